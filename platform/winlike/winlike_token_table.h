#pragma once

// The process token on a machine that keeps no privileges in its processes: the token calls
// answer as the system does for a user who holds the shutdown privilege, so that the
// caller's steps run as they would. Whether the privilege is enabled is kept, for a machine
// that lets it decide the shutdown.

#include <cstdint>
#include <map>
#include <string>

#include "platform/types.h"

namespace platform {

// What GetCurrentProcess gives: a pseudo handle that stands for the calling process.
inline constexpr Handle kCurrentProcess = static_cast<Handle>(-1);
inline constexpr Luid kShutdownLuid{19, 0};

class TokenTable {
 public:
  // Opens the current process's token under the handle `next`, which then moves on.
  bool open(Handle process, std::uint32_t desired_access, Handle* token, Handle& next) {
    if (process != kCurrentProcess || token == nullptr) return false;
    *token = next++;
    adjustable_[*token] = (desired_access & TOKEN_ADJUST_PRIVILEGES) != 0;
    return true;
  }

  bool close(Handle token) { return adjustable_.erase(token) == 1; }

  static bool lookup(const std::string& system_name, const std::string& name, Luid* luid) {
    if (!system_name.empty() || name != "SeShutdownPrivilege" || luid == nullptr) return false;
    *luid = kShutdownLuid;
    return true;
  }

  // Only a token opened for adjusting may be adjusted; the previous state is the shutdown
  // privilege's, the only one there is.
  bool adjust(Handle token, bool disable_all, const TokenPrivileges* new_state, TokenPrivileges* previous_state,
              std::uint32_t* return_length) {
    const auto found = adjustable_.find(token);
    if (found == adjustable_.end() || !found->second || new_state == nullptr) return false;
    if (previous_state != nullptr) {
      *previous_state = TokenPrivileges{};
      previous_state->count = 1;
      previous_state->privileges[0].luid = kShutdownLuid;
      previous_state->privileges[0].attributes = shutdown_enabled_ ? SE_PRIVILEGE_ENABLED : 0;
    }
    if (return_length != nullptr) *return_length = 16;  // one entry
    const LuidAndAttributes& entry = new_state->privileges[0];
    if (disable_all) {
      shutdown_enabled_ = false;
    } else if (new_state->count >= 1 && entry.luid.low == kShutdownLuid.low && entry.luid.high == kShutdownLuid.high) {
      shutdown_enabled_ = (entry.attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
    return true;
  }

  bool shutdown_enabled() const { return shutdown_enabled_; }

 private:
  std::map<Handle, bool> adjustable_;  // the open tokens: whether each was opened for adjusting
  bool shutdown_enabled_ = false;
};

}  // namespace platform
