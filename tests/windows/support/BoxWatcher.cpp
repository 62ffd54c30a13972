/*
 * A second thread polls for a dialog of this process, copies its caption and texts and then posts
 * the OK click. The findings are plain members without a lock, so they are read only after Finish
 * has waited for that thread.
 */
#include "tests/windows/support/BoxWatcher.h"

#include "tests/windows/support/Dialogs.h"

namespace ozmira::test {
namespace {

constexpr ULONGLONG kWait = 20000;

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
  const ULONGLONG start = GetTickCount64();
  HWND box = nullptr;
  while (!(box = FindDialogOfThisProcess()) && GetTickCount64() - start < kWait) Sleep(10);
  if (!box) return 0;
  watcher.seen_ = true;
  char caption[256] = "";
  GetWindowTextA(box, caption, sizeof caption);
  watcher.caption_ = caption;
  watcher.text_ = StaticTexts(box);
  // The OK button, as a click on it sends it.
  watcher.okPressedAt_ = GetTickCount64();
  // Posted rather than sent, so this thread doesn't wait for the box to handle the click.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

}  // namespace ozmira::test
