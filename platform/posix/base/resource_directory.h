// The resource directory embedded in a module: a small table of (type, id, offset, size)
// in front of the resources' bytes. The library's file carries one in its section
// "ozmira_rsrc"; the resource generator writes it, the module service reads it.
//
// Layout, all numbers little-endian:
//   0   4 bytes  "OZRS"
//   4   WORD     version, 1
//   6   WORD     number of entries, n
//   8   DWORD    size of the whole directory in bytes, data included
//   12  n entries of 12 bytes: WORD type, WORD id, DWORD offset, DWORD size
//   then the resources' bytes; each offset counts from the directory's first byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ozmira::platform {

struct ResourceEntry {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct ResourceItem {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::vector<std::uint8_t> bytes;
};

// Every resource's data starts at a multiple of this from the directory's start.
inline constexpr std::uint32_t kResourceAlignment = 8;

// The entries of the directory at the start of `bytes`, or nothing when it is not a
// well-formed directory: wrong magic or version, a table or a size that does not fit in
// `bytes`, data outside the directory or overlapping its table, an offset that is not
// 4-byte aligned, a type or id of 0, or the same type and id twice. Every entry returned
// lies inside `bytes`. Reads nothing outside `bytes`, whatever they hold.
std::optional<std::vector<ResourceEntry>> ReadResourceDirectory(
    std::span<const std::uint8_t> bytes);

// A directory holding `items` in their order, each resource's data aligned to
// kResourceAlignment; nothing when two items share type and id, a type or id is 0, or the
// whole would not fit its 32-bit sizes.
std::optional<std::vector<std::uint8_t>> WriteResourceDirectory(
    std::span<const ResourceItem> items);

}  // namespace ozmira::platform
