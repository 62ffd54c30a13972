// Loading the library loads nothing but the C++ runtime: the display and font libraries
// are opened when a window, a key stroke or a text first needs them, so none of them is
// a NEEDED entry of the library's dynamic section.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ozmira::test {
namespace {

template <typename Record>
Record At(const std::vector<char>& file, std::size_t offset) {
  Record record{};
  if (offset + sizeof record <= file.size())
    std::memcpy(&record, file.data() + offset, sizeof record);
  return record;
}

// The NEEDED entries of a 64-bit ELF file, read from its dynamic section and the string
// table that section links to.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
  const auto header = At<Elf64_Ehdr>(file, 0);
  EXPECT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0) << path << " is not an ELF file";
  EXPECT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  std::vector<std::string> needed;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    const auto section = At<Elf64_Shdr>(file, header.e_shoff + i * std::size_t{header.e_shentsize});
    if (section.sh_type != SHT_DYNAMIC) continue;
    const auto strings =
        At<Elf64_Shdr>(file, header.e_shoff + section.sh_link * std::size_t{header.e_shentsize});
    for (std::size_t at = section.sh_offset;
         at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size; at += sizeof(Elf64_Dyn)) {
      const auto entry = At<Elf64_Dyn>(file, at);
      if (entry.d_tag == DT_NULL) break;
      const std::size_t name = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name < file.size())
        needed.emplace_back(file.data() + name, strnlen(file.data() + name, file.size() - name));
    }
  }
  return needed;
}

TEST(Dependencies, NoDisplayOrFontLibraryIsLoadedWithTheLibrary) {
  const std::vector<std::string> needed = NeededLibraries(OZMIRA_LIBRARY);
  std::string list;
  for (const std::string& name : needed) list += " " + name;
  ASSERT_FALSE(needed.empty()) << "no dynamic section read";
  for (const char* opened : {"libX11", "libXtst", "libxcb", "libfreetype", "libfontconfig"})
    for (const std::string& name : needed)
      EXPECT_NE(name.rfind(opened, 0), 0u) << name << " is needed at load time; all:" << list;
  for (const char* runtime : {"libstdc++.so.6", "libc.so.6"})
    EXPECT_NE(std::find(needed.begin(), needed.end(), runtime), needed.end())
        << runtime << " missing from" << list;
}

}  // namespace
}  // namespace ozmira::test
