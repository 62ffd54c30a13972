#include "tests/windows/support/BoxWatcher.h"

namespace ozmira::test {
namespace {

// The system's class of dialog boxes, message boxes among them.
constexpr char kDialogClass[] = "#32770";
constexpr ULONGLONG kWait = 20000;

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (process != search.process || lstrcmpA(className, kDialogClass) != 0 ||
      !IsWindowVisible(window))
    return TRUE;
  search.found = window;
  return FALSE;
}

// The text of the box's static controls: its message (an icon's static has none).
BOOL CALLBACK CollectText(HWND child, LPARAM parameter) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  char text[1024] = "";
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0)
    *reinterpret_cast<std::string*>(parameter) += text;
  return TRUE;
}

}  // namespace

BoxWatcher::BoxWatcher() { thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }

BoxWatcher::~BoxWatcher() { Finish(); }

void BoxWatcher::Finish() {
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD WINAPI BoxWatcher::Run(void* self) {
  auto& watcher = *static_cast<BoxWatcher*>(self);
  Search search{GetCurrentProcessId(), nullptr};
  const ULONGLONG start = GetTickCount64();
  while (!search.found && GetTickCount64() - start < kWait) {
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(10);
  }
  if (!search.found) return 0;
  HWND box = search.found;
  watcher.seen_ = true;
  char caption[256] = "";
  GetWindowTextA(box, caption, sizeof caption);
  watcher.caption_ = caption;
  EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&watcher.text_));
  // The OK button, as a click on it sends it.
  watcher.okPressedAt_ = GetTickCount64();
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

}  // namespace ozmira::test
