#include "tools/cli/UpdateFollower.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "OzmiraDev.h"
#include "platform/posix/shared_memory_name.h"
#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {

// A driver is taken as stopped when no update came for this long, or for ten of its
// update periods if that is longer.
constexpr std::uint64_t kShortestStall = 250'000;
// How often a stopped driver's block is looked at for its end or its replacement.
constexpr std::uint64_t kBlockCheck = 100'000;

const std::chrono::steady_clock::time_point kEpoch = std::chrono::steady_clock::now();

}  // namespace

std::uint64_t MonotonicMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - kEpoch)
                                        .count());
}

UpdateFollower::UpdateFollower() {
  Attach();
  counters_ = ReadCounters();
  lastUpdate_ = MonotonicMicros();
}

UpdateFollower::~UpdateFollower() {
  if (fd_ >= 0) close(fd_);
}

std::array<int, 4> UpdateFollower::ReadCounters() const {
  return {OZ_GetXYCounter(0), OZ_GetXYCounter(1), OZ_GetXYCounter(2), OZ_GetXYCounter(3)};
}

bool UpdateFollower::Attach() {
  if (fd_ >= 0) close(fd_);
  fd_ = shm_open(PosixSharedMemoryName("OZ_SharedData").c_str(), O_RDONLY | O_CLOEXEC, 0);
  struct stat status {};
  inode_ = fd_ >= 0 && fstat(fd_, &status) == 0 ? status.st_ino : 0;
  return fd_ >= 0;
}

bool UpdateFollower::BlockReplaced() const {
  struct stat ours {
  }, named{};
  if (fd_ >= 0 && fstat(fd_, &ours) == 0 && ours.st_nlink > 0) return false;
  int fd = shm_open(PosixSharedMemoryName("OZ_SharedData").c_str(), O_RDONLY | O_CLOEXEC, 0);
  bool replaced = fd >= 0 && fstat(fd, &named) == 0 && named.st_ino != inode_;
  if (fd >= 0) close(fd);
  return replaced;
}

std::uint64_t UpdateFollower::PollMicros() const {
  // A quarter of the update period, so that an update is seen soon after it is made
  // and never confused with the next; a millisecond until the period is known.
  if (meanPeriod_ <= 0) return 1000;
  return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(meanPeriod_ / 4), 200, 1000);
}

UpdateFollower::Event UpdateFollower::Next(std::uint64_t deadline,
                                           const volatile std::sig_atomic_t& interrupted) {
  std::uint64_t lastBlockCheck = 0;
  for (;;) {
    const std::uint64_t now = MonotonicMicros();
    if (interrupted || now >= deadline) return {Kind::Deadline, now};

    if (stopped_ && now - lastBlockCheck >= kBlockCheck) {
      lastBlockCheck = now;
      struct stat ours {};
      if (!ended_ && fd_ >= 0 && fstat(fd_, &ours) == 0 && ours.st_nlink == 0) {
        ended_ = true;
        return {Kind::Ended, now};
      }
      if (BlockReplaced() && ConnectToDriver()) {
        Attach();
        counters_ = ReadCounters();
        stopped_ = ended_ = false;
        meanPeriod_ = 0;
        lastUpdate_ = now;
        return {Kind::Restarted, now};
      }
    }

    const std::array<int, 4> counters = ReadCounters();
    if (counters != counters_) {
      // Each counter moves on by one per update; the largest step tells how many
      // updates there were since the last one seen. A counter that went back has
      // wrapped round, and its step is unknown: it counts as one.
      int updates = 1;
      for (int u = 0; u < 4; ++u)
        if (counters[u] > counters_[u]) updates = std::max(updates, counters[u] - counters_[u]);
      counters_ = counters;
      const double interval = static_cast<double>(now - lastUpdate_) / updates;
      meanPeriod_ = meanPeriod_ <= 0 ? interval : 0.9 * meanPeriod_ + 0.1 * interval;
      lastUpdate_ = now;
      if (stopped_) {
        stopped_ = false;
        return {Kind::Resumed, now};
      }
      return {Kind::Update, now, updates - 1};
    }

    const auto stall = std::max(kShortestStall, static_cast<std::uint64_t>(10 * meanPeriod_));
    if (!stopped_ && now - lastUpdate_ > stall) {
      stopped_ = true;
      return {Kind::Stopped, now};
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(PollMicros(), deadline - now)));
  }
}

}  // namespace ozmira::cli
