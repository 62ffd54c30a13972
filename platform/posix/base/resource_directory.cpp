/*
 * Converts between a list of items, keyed by type and id, and one block: a 12-byte header, a table
 * of 12-byte entries, then the items' bytes at aligned offsets. Reading yields only the checked
 * entries, whose offsets count from the start of the block. Both directions refuse a zero type or
 * id and a repeated pair, and give nothing rather than a partial result.
 */
#include "platform/posix/base/resource_directory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "platform/posix/base/little_endian.h"

namespace ozmira::platform {
namespace {

constexpr std::uint8_t kMagic[4] = {'O', 'Z', 'R', 'S'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kEntrySize = 12;

// Integer division drops the remainder: with alignment 4, 13 becomes 16 and 12 stays 12. The
// alignment must not be zero.
std::size_t RoundUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

std::optional<std::vector<ResourceEntry>> ReadResourceDirectory(
    std::span<const std::uint8_t> bytes) {
  // The size test comes first, since the reads after it need a whole header.
  if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin()) ||
      ReadWord(bytes, 4) != kVersion)
    return std::nullopt;
  const std::size_t count = ReadWord(bytes, 6);
  const std::size_t total = ReadDword(bytes, 8);
  // A 16-bit count keeps this at or below 12 + 65535 * 12 = 786432. Bytes beyond the stated total
  // are tolerated.
  const std::size_t tableEnd = kHeaderSize + count * kEntrySize;
  if (total > bytes.size() || tableEnd > total) return std::nullopt;

  std::vector<ResourceEntry> entries;
  std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
  for (std::size_t i = 0; i < count; ++i) {
    // In bounds because the table was found to end within the total. An empty entry may start
    // exactly at the total.
    const std::size_t at = kHeaderSize + i * kEntrySize;
    ResourceEntry entry{ReadWord(bytes, at), ReadWord(bytes, at + 2), ReadDword(bytes, at + 4),
                        ReadDword(bytes, at + 8)};
    // Compared as differences, so that a hostile offset or size cannot wrap around.
    if (entry.type == 0 || entry.id == 0 || entry.offset % 4 != 0 || entry.offset < tableEnd ||
        entry.offset > total || entry.size > total - entry.offset ||
        !seen.emplace(entry.type, entry.id).second)
      return std::nullopt;
    entries.push_back(entry);
  }
  return entries;
}

std::optional<std::vector<std::uint8_t>> WriteResourceDirectory(
    std::span<const ResourceItem> items) {
  if (items.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
  // First pass: checks the items and finds the final size. With alignment 4, items of 5 and 3
  // bytes give 36, then 44, then 48.
  std::size_t total = RoundUp(kHeaderSize + items.size() * kEntrySize, kResourceAlignment);
  for (const ResourceItem& item : items) {
    if (item.type == 0 || item.id == 0 || !seen.emplace(item.type, item.id).second)
      return std::nullopt;
    total = RoundUp(total + item.bytes.size(), kResourceAlignment);
    // Keeps every offset and size within its 32-bit field, so the casts below lose nothing.
    if (total > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }

  // Zero-filled, so the padding between items is zero.
  std::vector<std::uint8_t> out(total, 0);
  std::copy(kMagic, kMagic + 4, out.begin());
  WriteWord(out, 4, kVersion);
  WriteWord(out, 6, static_cast<std::uint16_t>(items.size()));
  WriteDword(out, 8, static_cast<std::uint32_t>(total));
  // Must round exactly as the first pass did, or the copies would miss the space reserved.
  std::size_t offset = RoundUp(kHeaderSize + items.size() * kEntrySize, kResourceAlignment);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ResourceItem& item = items[i];
    const std::size_t at = kHeaderSize + i * kEntrySize;
    WriteWord(out, at, item.type);
    WriteWord(out, at + 2, item.id);
    WriteDword(out, at + 4, static_cast<std::uint32_t>(offset));
    WriteDword(out, at + 8, static_cast<std::uint32_t>(item.bytes.size()));
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (!item.bytes.empty()) std::memcpy(out.data() + offset, item.bytes.data(), item.bytes.size());
    offset = RoundUp(offset + item.bytes.size(), kResourceAlignment);
  }
  return out;
}

}  // namespace ozmira::platform
