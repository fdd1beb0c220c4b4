// A program of the window subsystem has no console of its own: its text goes to the
// handles it was given (a pipe or a file when redirected), else to the console of the
// command prompt that started it, else into a message box.

#include "platform/backend.h"

#include "platform/win32/win32_system_api.h"

#include <string>

#include "platform/win32/win32_utf16.h"

namespace platform {

namespace {

// An owner for file handles, whose "none" is INVALID_HANDLE_VALUE rather than null.
class OwnedFile {
 public:
  explicit OwnedFile(HANDLE handle) : handle_(handle) {}
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool write_console(HANDLE console, const std::wstring& text) {
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) return false;
  DWORD written = 0;
  return ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

// A console takes UTF-16; a pipe or a file takes the bytes as they are.
bool write_to(HANDLE handle, std::string_view text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (::GetFileType(handle) == FILE_TYPE_UNKNOWN) return false;
  if (write_console(handle, win32::utf16(text))) return true;
  DWORD written = 0;
  return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

bool show_text(std::string_view text, bool is_error) {
  if (write_to(::GetStdHandle(is_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text)) return true;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    const OwnedFile console(
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    // The prompt was printed when the program started; the text begins on a line of its own.
    const bool shown = write_console(console.get(), L"\r\n" + win32::utf16(text));
    ::FreeConsole();
    if (shown) return true;
  }
  // A box needs no closing line break.
  if (text.ends_with('\n')) text.remove_suffix(1);
  return ::MessageBoxW(nullptr, win32::utf16(text).c_str(), L"Tavrelon",
                       MB_OK | (is_error ? MB_ICONERROR : MB_ICONINFORMATION)) != 0;
}

FileToEdit file_to_edit(std::string_view name) {
  std::string path = app_path();
  if (!path.ends_with('\\')) path += '\\';
  path += name;
  return {path, path};
}

bool rejects_unknown_arguments() { return false; }

}  // namespace platform
