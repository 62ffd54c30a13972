/*
 * Picks the best image id out of an icon group's directory, then turns the bytes of such an image
 * into top-down colour, mask and alpha arrays. The two steps are separate calls: the caller
 * fetches the resource with the chosen id in between. Sizes are checked before the parts they
 * cover are read, and a failed check gives an empty result.
 */
#include "platform/posix/gdi/icon_format.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/posix/base/little_endian.h"
#include "platform/posix/gdi/dib_format.h"

namespace ozmira::platform::gdi {
namespace {

constexpr std::size_t kGroupHeaderBytes = 6;
constexpr std::size_t kGroupEntryBytes = 14;

// The colour depth of a group entry; old entries give only a colour count.
int DepthOf(std::span<const std::uint8_t> entry) {
  // The bit count wins when it is given. Otherwise 2 colours mean 1 bit, 16 mean 4, and any other
  // count, 0 included, is taken as 8.
  const int bitCount = ReadWord(entry, 6);
  if (bitCount) return bitCount;
  switch (entry[2]) {
    case 2:
      return 1;
    case 16:
      return 4;
    default:
      return 8;
  }
}

}  // namespace

std::optional<std::uint16_t> ChooseIconImage(const std::uint8_t* group, std::size_t size, int width,
                                             int height, int depth) {
  if (!group || size < kGroupHeaderBytes) return std::nullopt;
  const std::span<const std::uint8_t> bytes(group, size);
  if (ReadWord(bytes, 0) != 0 || ReadWord(bytes, 2) != 1) return std::nullopt;
  const std::size_t count = ReadWord(bytes, 4);
  // Two entries, for example, need 6 + 2 * 14 = 34 bytes.
  if (count == 0 || size < kGroupHeaderBytes + count * kGroupEntryBytes) return std::nullopt;

  // Smaller is better, compared in order: distance in size, smaller than asked, depth.
  using Score = std::tuple<int, bool, int>;
  std::optional<Score> best;
  std::uint16_t bestId = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::span<const std::uint8_t> entry =
        bytes.subspan(kGroupHeaderBytes + i * kGroupEntryBytes, kGroupEntryBytes);
    // A side of 256 does not fit in a byte and is stored as 0.
    const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
    const int bits = DepthOf(entry);
    // For a depth of 8, images of 8, 4 and 24 bits score 0, 4 and 1024, so one too deep loses to
    // those that fit.
    const int depthScore = bits <= depth ? depth - bits : 1000 + bits;
    // For 32 × 32, both 16 × 16 and 48 × 48 are 32 away; false sorts before true, so the larger
    // wins.
    const Score score(std::abs(w - width) + std::abs(h - height), w < width || h < height,
                      depthScore);
    // Strictly less, so the first of equal entries is kept.
    if (!best || score < *best) {
      best = score;
      bestId = ReadWord(entry, 12);
    }
  }
  return bestId;
}

std::optional<IconImage> DecodeIconImage(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (!data || (size >= 4 && std::memcmp(data, kPng, 4) == 0)) return std::nullopt;
  auto header = ReadDibHeader(data, size);
  if (!header || header->biHeight <= 0 || header->biHeight % 2 != 0) return std::nullopt;
  // Halved before CheckDibHeader, so that the layout's rows cover the colour image alone: a height
  // of 64 means 32 rows of each.
  header->biHeight /= 2;  // the colour image, then the mask of the same size
  const auto layout = CheckDibHeader(*header);
  if (!layout) return std::nullopt;
  // Mask rows are padded to 32 bits: 48 pixels take 79 / 32 * 4 = 8 bytes.
  const std::size_t maskStride = (static_cast<std::size_t>(layout->width) + 31) / 32 * 4;
  const std::size_t maskBytes = maskStride * layout->height;
  const std::size_t rowsAt = layout->RowsOffset();
  // Each subtraction is reached only after the test before it has ruled out wrapping below zero.
  if (rowsAt > size || layout->rowBytes > size - rowsAt ||
      maskBytes > size - rowsAt - layout->rowBytes)
    return std::nullopt;

  IconImage image;
  image.width = layout->width;
  image.height = layout->height;
  const std::uint8_t* rows = data + rowsAt;
  image.colour =
      DecodeDibRows(*layout, reinterpret_cast<const RGBQUAD*>(data + layout->headerBytes), rows);
  const std::size_t pixels = image.colour.size();
  image.transparent.resize(pixels);
  const std::uint8_t* mask = rows + layout->rowBytes;
  if (layout->bitsPerPixel == 32) image.alpha.resize(pixels);
  for (int y = 0; y < image.height; ++y) {
    // The rows are stored bottom-up: with 32 rows, y = 0 reads row 31.
    const std::size_t memoryRow = static_cast<std::size_t>(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
      image.transparent[at] = mask[memoryRow * maskStride + x / 8] >> (7 - x % 8) & 1;
      if (layout->bitsPerPixel == 32) {
        image.alpha[at] = rows[memoryRow * layout->stride + static_cast<std::size_t>(x) * 4 + 3];
        image.hasAlpha = image.hasAlpha || image.alpha[at] != 0;
      }
    }
  }
  // An alpha channel of zeros would make the whole icon invisible, so it is dropped and drawing
  // falls back to the mask.
  if (!image.hasAlpha) image.alpha.clear();
  return image;
}

}  // namespace ozmira::platform::gdi
