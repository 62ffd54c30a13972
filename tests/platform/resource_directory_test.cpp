// The embedded resource directory: what the writer lays out, and the reader's refusal of
// every directory that would make it read outside the bytes it is given.
#include "platform/posix/base/resource_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/base/little_endian.h"

namespace ozmira::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Directory(const std::vector<ResourceItem>& items) {
  std::optional<Bytes> directory = WriteResourceDirectory(items);
  EXPECT_TRUE(directory.has_value());
  return directory.value_or(Bytes{});
}

const std::vector<ResourceItem> kItems = {
    {2, 121, Bytes(10, 0x11)}, {5, 115, Bytes(3, 0x22)}, {14, 131, {}}, {3, 1, Bytes(9, 0x33)}};

TEST(ResourceDirectoryTest, WrittenDirectoryReadsBackWithAlignedData) {
  const Bytes directory = Directory(kItems);
  EXPECT_EQ(directory.size() % kResourceAlignment, 0u);
  std::optional<std::vector<ResourceEntry>> entries = ReadResourceDirectory(directory);
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), kItems.size());
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const ResourceEntry& entry = (*entries)[i];
    EXPECT_EQ(entry.type, kItems[i].type);
    EXPECT_EQ(entry.id, kItems[i].id);
    EXPECT_EQ(entry.offset % kResourceAlignment, 0u);
    ASSERT_EQ(entry.size, kItems[i].bytes.size());
    EXPECT_EQ(
        Bytes(directory.begin() + entry.offset, directory.begin() + entry.offset + entry.size),
        kItems[i].bytes);
  }
  // Bytes after the directory (a section padded by the linker) are not part of it.
  Bytes padded = directory;
  padded.resize(padded.size() + 16, 0xEE);
  EXPECT_EQ(ReadResourceDirectory(padded)->size(), kItems.size());
  // An empty directory is well formed.
  EXPECT_EQ(ReadResourceDirectory(Directory({}))->size(), 0u);
}

TEST(ResourceDirectoryTest, WriterRefusesItemsThatCannotBeToldApart) {
  EXPECT_FALSE(WriteResourceDirectory(std::vector<ResourceItem>{{2, 1, {}}, {2, 1, {1}}}));
  EXPECT_FALSE(WriteResourceDirectory(std::vector<ResourceItem>{{0, 1, {}}}));
  EXPECT_FALSE(WriteResourceDirectory(std::vector<ResourceItem>{{2, 0, {}}}));
}

TEST(ResourceDirectoryTest, EveryTruncationIsRefused) {
  const Bytes directory = Directory(kItems);
  for (std::size_t length = 0; length < directory.size(); ++length) {
    // A copy of exactly `length` bytes, so that a read past it is a fault under ASan.
    const Bytes prefix(directory.begin(), directory.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(ReadResourceDirectory(prefix)) << "first " << length << " bytes";
  }
}

TEST(ResourceDirectoryTest, HostileDirectoriesAreRefused) {
  // Entry i's fields: type at 12 + 12i, id at +2, offset at +4, size at +8.
  const Bytes good = Directory(kItems);
  const std::uint32_t total = static_cast<std::uint32_t>(good.size());
  struct Row {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  const Row rows[] = {
      {"wrong magic", [](Bytes& d) { d[0] = 'X'; }},
      {"unknown version", [](Bytes& d) { WriteWord(d, 4, 2); }},
      {"more entries than the size holds", [](Bytes& d) { WriteWord(d, 6, 0xFFFF); }},
      {"size beyond the bytes", [&](Bytes& d) { WriteDword(d, 8, total + 4); }},
      {"size 0xFFFFFFFF", [](Bytes& d) { WriteDword(d, 8, 0xFFFFFFFF); }},
      {"size smaller than the table", [](Bytes& d) { WriteDword(d, 8, 20); }},
      {"data inside the table", [](Bytes& d) { WriteDword(d, 12 + 4, 12); }},
      {"data at offset 0", [](Bytes& d) { WriteDword(d, 12 + 4, 0); }},
      {"misaligned data", [](Bytes& d) { WriteDword(d, 12 + 4, ReadDword(d, 12 + 4) + 2); }},
      {"data past the end", [&](Bytes& d) { WriteDword(d, 12 + 8, total); }},
      {"offset past the end", [&](Bytes& d) { WriteDword(d, 24 + 4, total + 8); }},
      {"offset and size wrapping around",
       [](Bytes& d) {
         WriteDword(d, 12 + 4, 0xFFFFFFF0);
         WriteDword(d, 12 + 8, 0x20);
       }},
      {"huge size", [](Bytes& d) { WriteDword(d, 12 + 8, 0xFFFFFFFF); }},
      {"type 0", [](Bytes& d) { WriteWord(d, 12, 0); }},
      {"id 0", [](Bytes& d) { WriteWord(d, 12 + 2, 0); }},
      {"the same resource twice",
       [](Bytes& d) {
         WriteWord(d, 24, ReadWord(d, 12));
         WriteWord(d, 24 + 2, ReadWord(d, 12 + 2));
       }},
  };
  ASSERT_TRUE(ReadResourceDirectory(good));
  for (const Row& row : rows) {
    Bytes hostile = good;
    row.change(hostile);
    EXPECT_FALSE(ReadResourceDirectory(hostile)) << row.what;
  }
  // The last byte of the directory may be data; one more may not.
  Bytes edge = good;
  WriteDword(edge, 12 + 8, total - ReadDword(edge, 12 + 4));
  EXPECT_TRUE(ReadResourceDirectory(edge)) << "data up to the last byte";
}

}  // namespace
}  // namespace ozmira::platform
