#include "tools/driver/DriverBlock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "tools/driver/win32/DriverNames.h"

namespace ozmira::driver {
namespace {

std::runtime_error Failure(const std::string& what) {
  char reason[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, reason, sizeof reason, nullptr);
  // The system's texts end in a line break.
  std::string text = reason;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return std::runtime_error(what + ": " + text);
}

}  // namespace

// A named mapping cannot be renamed: the block is prepared in private memory and copied
// into the mapping as it is created, so that a library connecting at that moment finds
// it complete but for an instant. The name lasts while a handle of the mapping is open
// (views keep the memory, not the name): after a driver that ended, the next one makes a
// new block, or takes over the very block that a client's open handle kept.
struct DriverBlock::Handles {
  SharedData draft{};
  HANDLE driverMutex = nullptr;
  HANDLE mapping = nullptr;
  void* view = nullptr;
};

DriverBlock::DriverBlock() : name_(kBlockName), handles_(std::make_unique<Handles>()) {
  data_ = &handles_->draft;
}

void DriverBlock::Publish() {
  HANDLE driverMutex = CreateMutexA(nullptr, TRUE, kDriverMutexName);
  if (!driverMutex) throw Failure("cannot create " + std::string(kDriverMutexName));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(driverMutex);
    throw std::runtime_error("another ozmira-driver is already running (block " + name_ + ")");
  }
  handles_->driverMutex = driverMutex;
  // The default security of the driver's own process: its user and the system only.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kSharedDataSize), kBlockName);
  if (!mapping) throw Failure("cannot create " + name_);
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSharedDataSize);
  if (!view) {
    std::runtime_error failure = Failure("cannot map " + name_);
    CloseHandle(mapping);
    throw failure;
  }
  std::memcpy(view, &handles_->draft, kSharedDataSize);
  handles_->mapping = mapping;
  handles_->view = view;
  data_ = static_cast<SharedData*>(view);
}

void DriverBlock::WatchForClients() {
  // A file mapping tells nobody who opens it.
  throw std::runtime_error("--start-on-connect needs a POSIX system");
}

bool DriverBlock::FirstClientCame() { return true; }

DriverBlock::~DriverBlock() {
  if (handles_->view) UnmapViewOfFile(handles_->view);
  if (handles_->mapping) CloseHandle(handles_->mapping);
  if (handles_->driverMutex) CloseHandle(handles_->driverMutex);
}

}  // namespace ozmira::driver
