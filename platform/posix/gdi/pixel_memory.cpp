// The one block of pixel memory kept for the next window or bitmap (surface.h).
#include <algorithm>
#include <mutex>

#include "platform/posix/gdi/surface.h"

namespace ozmira::platform {
namespace {

// Smaller blocks come quickly enough: a quarter of a million pixels is 1 MB.
constexpr std::size_t kWorthKeeping = std::size_t{1} << 18;

struct KeptMemory {
  std::mutex lock;
  std::vector<std::uint32_t> pixels;  // all zero, as large as its capacity
};

KeptMemory& Kept() {
  static KeptMemory kept;
  return kept;
}

}  // namespace

std::vector<std::uint32_t> ZeroPixels(std::size_t count, std::size_t room) {
  room = std::max(room, count);
  std::vector<std::uint32_t> pixels;
  {
    KeptMemory& kept = Kept();
    std::lock_guard guard(kept.lock);
    // A much smaller picture leaves the block for the frame it was kept for.
    if (kept.pixels.size() >= room && room >= kept.pixels.size() / 2) pixels.swap(kept.pixels);
  }
  if (pixels.empty()) {
    pixels.reserve(room);
    pixels.assign(count, 0);
  } else {
    pixels.resize(count);  // zero already: only the length changes
  }
  return pixels;
}

void KeepPixels(std::vector<std::uint32_t>&& pixels) {
  if (pixels.size() < kWorthKeeping) return;
  // Cleared now, while the program lets the bitmap go, not when a window needs it.
  std::fill(pixels.begin(), pixels.end(), 0u);
  pixels.resize(pixels.capacity());
  KeptMemory& kept = Kept();
  std::lock_guard guard(kept.lock);
  if (pixels.size() > kept.pixels.size()) kept.pixels.swap(pixels);
}

}  // namespace ozmira::platform
