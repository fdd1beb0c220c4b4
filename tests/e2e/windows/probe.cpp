// A small helper that the end-to-end tests run in the program's Wine prefix:
//   probe clock S      the time of day at S seconds after 1970-01-01 UTC, formatted as the
//                      program formats it, in UTF-8
//   probe locale       the user's and the system's locale and the system's code page
//   probe clipboard    the length of the text on the clipboard
//   probe state [X Y]  the program's windows, the whole text of its edit box and where the focus is;
//                      with X Y, of the shown windows the one whose top-left corner is there
//   probe shutdown     the forced shutdown request, as the program makes it
//   probe sleep N      another program of the prefix, which lives N seconds unless ended
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

// 100-nanosecond intervals between 1601-01-01, where file times count from, and 1970-01-01.
constexpr ULONGLONG kEpochInFileTime = 116'444'736'000'000'000ULL;

int clock_at(long long second) {
  ULARGE_INTEGER ticks{};
  ticks.QuadPart = static_cast<ULONGLONG>(second) * 10'000'000ULL + kEpochInFileTime;
  const FILETIME file{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  ::FileTimeToSystemTime(&file, &universal);
  ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
  wchar_t text[128] = {};
  ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, text, 128);
  std::printf("%s\n", utf8(text).c_str());
  return 0;
}

// The length of the text on the system's clipboard, as a program pastes it; -1 for none.
int clipboard() {
  long long length = -1;
  if (::OpenClipboard(nullptr)) {
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
        length = static_cast<long long>(std::wcslen(text));
        ::GlobalUnlock(data);
      }
    }
    ::CloseClipboard();
  }
  std::printf("length=%lld\n", length);
  return 0;
}

int locale() {
  wchar_t user[LOCALE_NAME_MAX_LENGTH] = {};
  wchar_t system[LOCALE_NAME_MAX_LENGTH] = {};
  ::GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH);
  ::GetSystemDefaultLocaleName(system, LOCALE_NAME_MAX_LENGTH);
  std::printf("user=%s\nsystem=%s\nacp=%u\n", utf8(user).c_str(), utf8(system).c_str(), ::GetACP());
  return 0;
}

struct Forms {
  int all = 0;
  int visible = 0;
  HWND shown = nullptr;
  bool at_place = false;  // only the one at this top-left corner counts as shown
  POINT place{};
};

BOOL CALLBACK count_form(HWND hwnd, LPARAM data) {
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  if (std::wcscmp(name, L"TavrelonForm") != 0) return TRUE;
  auto* forms = reinterpret_cast<Forms*>(data);
  ++forms->all;
  if (::IsWindowVisible(hwnd)) {
    ++forms->visible;
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    if (!forms->at_place || (r.left == forms->place.x && r.top == forms->place.y)) forms->shown = hwnd;
  }
  return TRUE;
}

Forms find_forms(int argc, char** argv) {
  Forms forms;
  if (argc > 3) {
    forms.at_place = true;
    forms.place = {std::atoi(argv[2]), std::atoi(argv[3])};
  }
  ::EnumWindows(count_form, reinterpret_cast<LPARAM>(&forms));
  return forms;
}

int state(const Forms& forms) {
  std::printf("forms=%d visible=%d\n", forms.all, forms.visible);
  if (forms.shown == nullptr) return 1;
  std::printf("iconic=%d\n", ::IsIconic(forms.shown) ? 1 : 0);
  if (const HWND edit = ::FindWindowExW(forms.shown, nullptr, L"Edit", nullptr)) {
    const LRESULT length = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    std::printf("text=%s\n", utf8(text.c_str()).c_str());
    std::printf("length=%lld\n", static_cast<long long>(length));
  }
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (::GetGUIThreadInfo(::GetWindowThreadProcessId(forms.shown, nullptr), &info) && info.hwndFocus != nullptr) {
    wchar_t name[64] = {};
    ::GetClassNameW(info.hwndFocus, name, 64);
    RECT r{};
    ::GetWindowRect(info.hwndFocus, &r);
    ::MapWindowPoints(nullptr, forms.shown, reinterpret_cast<POINT*>(&r), 2);
    std::printf("focus=%s@%ld,%ld,%ld,%ld\n", utf8(name).c_str(), r.left, r.top, r.right, r.bottom);
  } else {
    std::printf("focus=none\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const int number = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "clock") return clock_at(argc > 2 ? std::atoll(argv[2]) : 0);
  if (command == "locale") return locale();
  if (command == "clipboard") return clipboard();
  if (command == "state") return state(find_forms(argc, argv));
  if (command == "shutdown") {
    ::ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0);
    ::Sleep(30'000);  // ended long before, if the request is carried out
    return 0;
  }
  if (command == "sleep") {
    std::printf("sleeping\n");  // the tests wait for this line: from here on it runs
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(number) * 1000);
    return 0;
  }
  std::fprintf(stderr, "usage: probe clock S | locale | clipboard | state [X Y] | shutdown | sleep N\n");
  return 2;
}
