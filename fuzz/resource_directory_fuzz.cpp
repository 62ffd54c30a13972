// The resource directory reader on any bytes: it reads nothing outside them (the bytes
// sit in an allocation of exactly their size, so the address sanitizer sees any read
// past the end), and every directory it accepts names resources inside the bytes, each
// once, and writes back into a directory that reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/posix/base/resource_directory.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "resource directory: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ozmira::platform;
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::optional<std::vector<ResourceEntry>> entries = ReadResourceDirectory(bytes);
  if (!entries) return 0;

  std::set<std::pair<std::uint16_t, std::uint16_t>> names;
  std::vector<ResourceItem> items;
  for (const ResourceEntry& entry : *entries) {
    Check(entry.type != 0 && entry.id != 0, "a type or id of 0 accepted");
    Check(names.emplace(entry.type, entry.id).second, "a type and id accepted twice");
    Check(entry.offset <= size && entry.size <= size - entry.offset,
          "a resource outside the bytes");
    items.push_back({entry.type, entry.id,
                     std::vector<std::uint8_t>(bytes.begin() + entry.offset,
                                               bytes.begin() + entry.offset + entry.size)});
  }

  std::optional<std::vector<std::uint8_t>> written = WriteResourceDirectory(items);
  Check(written.has_value(), "an accepted directory cannot be written back");
  std::optional<std::vector<ResourceEntry>> reread = ReadResourceDirectory(*written);
  Check(reread && reread->size() == items.size(), "a written directory does not read back");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ResourceEntry& entry = (*reread)[i];
    Check(entry.type == items[i].type && entry.id == items[i].id &&
              entry.size == items[i].bytes.size() &&
              std::equal(items[i].bytes.begin(), items[i].bytes.end(),
                         written->begin() + entry.offset),
          "a written resource reads back different");
  }
  return 0;
}
