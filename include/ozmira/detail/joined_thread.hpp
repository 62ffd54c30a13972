// A function run on a thread of its own beside the caller, joined at the latest when the
// object goes: std::thread on POSIX, a Win32 thread on Windows, so that the header builds
// with both thread models of mingw-w64 (the win32 model's C++ library has no std::thread).
// A thread that cannot be started throws std::system_error, as std::thread does.
#pragma once

#include <functional>
#include <system_error>
#include <utility>

#include "windows.hpp"

#if !defined(_WIN32)
#include <thread>
#endif

namespace ozmira::detail {

class JoinedThread {
 public:
  explicit JoinedThread(std::function<void()> body) : body_(std::move(body)) {
#if defined(_WIN32)
    handle_ = CreateThread(nullptr, 0, &JoinedThread::Run, this, 0, nullptr);
    if (!handle_)
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                              "CreateThread");
#else
    thread_ = std::thread(body_);
#endif
  }
  ~JoinedThread() { join(); }
  JoinedThread(const JoinedThread&) = delete;
  JoinedThread& operator=(const JoinedThread&) = delete;

  void join() {
#if defined(_WIN32)
    if (!handle_) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
#else
    if (thread_.joinable()) thread_.join();
#endif
  }

 private:
  std::function<void()> body_;
#if defined(_WIN32)
  static DWORD WINAPI Run(void* self) {
    static_cast<JoinedThread*>(self)->body_();
    return 0;
  }
  HANDLE handle_ = nullptr;
#else
  std::thread thread_;
#endif
};

}  // namespace ozmira::detail
