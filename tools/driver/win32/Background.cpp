#include "tools/driver/Background.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/driver/win32/DriverNames.h"

namespace ozmira::driver {
namespace {

// The detached driver finds the event it sets once ready, inherited from its caller, in
// this variable (and removes it, so that nothing it starts sees it).
constexpr char kReadyVariable[] = "OZMIRA_DRIVER_READY_EVENT";

HANDLE readyEvent = nullptr;

HANDLE Inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!handle || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "ozmira-driver: cannot start in the background: %s (error %lu)\n", what,
               GetLastError());
  std::exit(1);
}

// The caller's side: the same command line again, detached, with no input and no output
// but standard error; then a bounded wait for its block or its end.
[[noreturn]] void StartDetachedAndWait() {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE ready = CreateEventA(&inherited, TRUE, FALSE, nullptr);
  HANDLE nothing =
      CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  if (!ready || nothing == INVALID_HANDLE_VALUE) Fail("no event");
  SetEnvironmentVariableA(kReadyVariable,
                          std::to_string(reinterpret_cast<std::uintptr_t>(ready)).c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = nothing;
  HANDLE errors = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
  startup.hStdError = errors ? errors : nothing;
  PROCESS_INFORMATION driver{};
  std::string line = GetCommandLineA();
  char program[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, program, MAX_PATH) ||
      !CreateProcessA(program, line.data(), nullptr, nullptr, TRUE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                      &driver))
    Fail("no process");
  SetEnvironmentVariableA(kReadyVariable, nullptr);
  CloseHandle(driver.hThread);
  const HANDLE awaited[] = {ready, driver.hProcess};
  DWORD outcome = WaitForMultipleObjects(2, awaited, FALSE, kBackgroundWaitMilliseconds);
  if (outcome == WAIT_OBJECT_0) {
    std::printf("%lu\n", driver.dwProcessId);
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
  }
  DWORD status = 1;
  if (outcome == WAIT_OBJECT_0 + 1) {
    GetExitCodeProcess(driver.hProcess, &status);
  } else {
    std::fprintf(stderr, "ozmira-driver: no block within %d s; the driver is stopped\n",
                 kBackgroundWaitMilliseconds / 1000);
    TerminateProcess(driver.hProcess, 1);
  }
  std::exit(status ? static_cast<int>(status) : 1);
}

}  // namespace

void DetachIntoBackground() {
  char text[32] = "";
  DWORD length = GetEnvironmentVariableA(kReadyVariable, text, sizeof text);
  if (length == 0 || length >= sizeof text) StartDetachedAndWait();
  SetEnvironmentVariableA(kReadyVariable, nullptr);
  readyEvent =
      reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

void ReportReady() {
  if (!readyEvent) return;
  SetEvent(readyEvent);
  CloseHandle(readyEvent);
  readyEvent = nullptr;
}

int StopRunningDriver() {
  HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, kStopEventName);
  HANDLE alive = OpenMutexA(SYNCHRONIZE, FALSE, kDriverMutexName);
  if (!stop || !alive) {
    std::fprintf(stderr, "ozmira-driver: no driver is running (no block %s)\n", kBlockName);
    if (stop) CloseHandle(stop);
    if (alive) CloseHandle(alive);
    return 1;
  }
  SetEvent(stop);
  CloseHandle(stop);
  // The driver owns its mutex until its process ends, after it has closed the block.
  DWORD outcome = WaitForSingleObject(alive, kBackgroundWaitMilliseconds);
  const bool ended = outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED;
  if (ended) ReleaseMutex(alive);
  CloseHandle(alive);
  if (!ended) {
    std::fprintf(stderr, "ozmira-driver: the driver did not stop within %d s\n",
                 kBackgroundWaitMilliseconds / 1000);
    return 1;
  }
  std::fputs("ozmira-driver: stopped the driver\n", stderr);
  return 0;
}

}  // namespace ozmira::driver
