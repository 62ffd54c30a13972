// A block of exactly 11792 bytes for the fuzz harnesses, placed so that its last byte is
// the last byte before an inaccessible page: a read or write one byte past the end
// faults at once. The bytes between the page before it (inaccessible too) and its first
// byte are poisoned for the address sanitizer, so that a step before the start is seen
// as well.
#pragma once

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shared/SharedData.h"

namespace ozmira::fuzz {

inline SharedData* MapGuardedBlock() {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = (kSharedDataSize + page - 1) / page;
  auto* base = static_cast<std::uint8_t*>(
      mmap(nullptr, (pages + 2) * page, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (base == MAP_FAILED || mprotect(base, page, PROT_NONE) != 0 ||
      mprotect(base + (pages + 1) * page, page, PROT_NONE) != 0) {
    std::perror("guarded block");
    std::abort();
  }
  std::uint8_t* end = base + (pages + 1) * page;
  std::uint8_t* block = end - kSharedDataSize;
  ASAN_POISON_MEMORY_REGION(base + page, static_cast<std::size_t>(block - (base + page)));
  return reinterpret_cast<SharedData*>(block);
}

}  // namespace ozmira::fuzz
