#pragma once

// The one owner type for the system's handles: each kind frees its handle with the call
// that kind needs, once, when the owner goes out of scope or takes another handle.

#include <utility>

namespace platform {

// Null is the value that holds nothing (a descriptor's is -1).
template <typename T, void (*Free)(T), T Null = T{}>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Null)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, Null);
    }
    return *this;
  }
  ~Owned() { reset(); }

  T get() const { return handle_; }
  // For calls that return a handle through a pointer; the owner must be empty.
  T* out() { return &handle_; }
  explicit operator bool() const { return handle_ != Null; }
  void reset(T handle = Null) {
    if (handle_ != Null) Free(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = Null;
};

}  // namespace platform
