// The uninstaller that the Windows installer lays beside the program. It removes what the
// installer put there (the program's files, its Start-menu shortcut and its entry in the list
// of installed programs) and returns only when they are gone, so that a script that runs it
// finds them gone. Its own running file cannot be deleted, but it can be moved: it moves
// itself into the temporary folder, where the system deletes it at the next restart.
//
// Usage: uninstall.exe [/S]   (/S: silent, no question and no message)
// Exit codes: 0 removed; 3010 removed, but uninstall.exe and the folder go only at the next
// restart (a temporary folder on another drive); 1 a file could not be removed (the message
// names it); 2 an unknown argument; 1602 the user said no.

#include <windows.h>
// After windows.h, which they build on.
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <string>

#include "platform/owned.h"
#include "platform/win32/win32_module_path.h"

namespace {

void free_local(wchar_t** memory) { ::LocalFree(memory); }
void free_task_memory(wchar_t* memory) { ::CoTaskMemFree(memory); }
using OwnedArguments = platform::Owned<wchar_t**, free_local>;
using OwnedTaskText = platform::Owned<wchar_t*, free_task_memory>;

constexpr int kCancelled = 1602;
constexpr int kRestartNeeded = 3010;
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrelon";
constexpr wchar_t kTitle[] = L"Tavrelon";

// What the installer puts beside this file, this one aside.
constexpr std::array<const wchar_t*, 5> kFiles = {L"tavrelon.exe", L"tavrelon.stt", L"digital.ttf", L"LICENSE.txt",
                                                  L"README.txt"};

std::wstring system_message(DWORD error) {
  wchar_t buffer[512] = {};
  ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer, 512, nullptr);
  std::wstring text = buffer;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text.empty() ? L"error " + std::to_wstring(error) : text;
}

// A file or key that is not there is already removed.
bool gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

class Removal {
 public:
  explicit Removal(bool silent) : silent_(silent) {}

  void remove_file(const std::wstring& path) {
    if (!::DeleteFileW(path.c_str()) && !gone(::GetLastError())) fail(path, ::GetLastError());
  }

  void remove_shortcut() {
    OwnedTaskText programs;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_CommonPrograms, 0, nullptr, programs.out()))) {
      fail(L"the Start menu's folder", ERROR_PATH_NOT_FOUND);
      return;
    }
    remove_file(std::wstring(programs.get()) + L"\\Tavrelon.lnk");
  }

  void remove_entry() {
    const LSTATUS status = ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY, 0);
    if (status != ERROR_SUCCESS && !gone(static_cast<DWORD>(status))) {
      fail(L"the entry in the list of installed programs", static_cast<DWORD>(status));
    }
  }

  // Moved into the temporary folder, this file is out of the way of the folder's removal; on
  // another drive, where it cannot be moved, both wait for the restart.
  void remove_self(const std::wstring& self, const std::wstring& folder) {
    wchar_t temp_folder[MAX_PATH + 1] = {};
    wchar_t moved[MAX_PATH + 1] = {};
    const bool have_name =
        ::GetTempPathW(MAX_PATH + 1, temp_folder) != 0 && ::GetTempFileNameW(temp_folder, L"tav", 0, moved) != 0;
    if (have_name && ::MoveFileExW(self.c_str(), moved, MOVEFILE_REPLACE_EXISTING)) {
      ::MoveFileExW(moved, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
      // Anything else in the folder is not the installer's, and keeps the folder.
      ::RemoveDirectoryW(folder.c_str());
      return;
    }
    if (have_name) ::DeleteFileW(moved);
    if (!::MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
      fail(self, ::GetLastError());
      return;
    }
    ::MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    restart_needed_ = true;
  }

  int finish(const std::wstring& folder) const {
    if (!failures_.empty()) {
      tell(L"Tavrelon could not be removed completely:\n" + failures_, MB_ICONERROR);
      return 1;
    }
    if (restart_needed_) {
      tell(folder + L"\\uninstall.exe and its folder are deleted when Windows restarts.", MB_ICONINFORMATION);
      return kRestartNeeded;
    }
    tell(L"Tavrelon is removed.", MB_ICONINFORMATION);
    return 0;
  }

 private:
  void fail(const std::wstring& what, DWORD error) { failures_ += what + L": " + system_message(error) + L"\n"; }

  // Silent, the exit code tells.
  void tell(const std::wstring& text, UINT icon) const {
    if (!silent_) ::MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | icon);
  }

  bool silent_;
  bool restart_needed_ = false;
  std::wstring failures_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  const OwnedArguments arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
  bool silent = false;
  for (int i = 1; arguments && i < count; ++i) {
    const std::wstring argument = arguments.get()[i];
    if (argument != L"/S" && argument != L"/s") {
      ::MessageBoxW(nullptr, (L"Unknown argument '" + argument + L"'. Usage: uninstall.exe [/S]").c_str(), kTitle,
                    MB_OK | MB_ICONERROR);
      return 2;
    }
    silent = true;
  }
  const std::wstring self = platform::win32::module_file_name();
  const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
  if (!silent && ::MessageBoxW(nullptr, (L"Remove Tavrelon from " + folder + L"?").c_str(), kTitle,
                               MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return kCancelled;
  }
  Removal removal(silent);
  for (const wchar_t* name : kFiles) removal.remove_file(folder + L"\\" + name);
  removal.remove_shortcut();
  removal.remove_entry();
  removal.remove_self(self, folder);
  return removal.finish(folder);
}
