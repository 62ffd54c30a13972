#include "tools/cli/BlockCopy.h"

#include <atomic>
#include <cstring>

#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {

constexpr int kAttempts = 50;

// Every field lies inside one aligned eight-byte word (the block starts on a page), so
// word-wide loads read each field with a single access.
void CopyWords(recording::Block& copy) {
  auto* words = reinterpret_cast<std::uint64_t*>(ConnectedBlock());
  for (std::size_t i = 0; i < recording::kBlockSize / 8; ++i) {
    const std::uint64_t word =
        std::atomic_ref<std::uint64_t>(words[i]).load(std::memory_order_relaxed);
    std::memcpy(copy.data() + 8 * i, &word, 8);
  }
}

}  // namespace

bool CopySettledBlock(recording::Block& copy) {
  recording::Block again;
  CopyWords(copy);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    CopyWords(again);
    if (again == copy) return true;
    copy = again;
  }
  return false;
}

}  // namespace ozmira::cli
