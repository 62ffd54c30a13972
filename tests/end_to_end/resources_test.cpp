// The shared library carries its resources itself: the section "ozmira_rsrc" of
// libOzmiraDev.so is mapped read-only together with the library's code and holds the
// resource directory the calibration reads, and the library's own view of the section
// cannot be taken over by another file's.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OzmiraDev.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

template <class T>
T At(const Bytes& file, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= file.size()) std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

struct Section {
  std::string name;
  Elf64_Shdr header;
};

std::vector<Section> Sections(const Bytes& file) {
  const auto elf = At<Elf64_Ehdr>(file, 0);
  std::vector<Section> sections;
  if (std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 || elf.e_ident[EI_CLASS] != ELFCLASS64)
    return sections;
  const auto names = At<Elf64_Shdr>(file, elf.e_shoff + elf.e_shstrndx * sizeof(Elf64_Shdr));
  for (std::size_t i = 0; i < elf.e_shnum; ++i) {
    const auto header = At<Elf64_Shdr>(file, elf.e_shoff + i * sizeof(Elf64_Shdr));
    const std::size_t name = names.sh_offset + header.sh_name;
    sections.push_back(
        {name < file.size() ? reinterpret_cast<const char*>(file.data() + name) : "", header});
  }
  return sections;
}

const Section* Named(const std::vector<Section>& sections, const std::string& name) {
  for (const Section& section : sections)
    if (section.name == name) return &section;
  return nullptr;
}

TEST(SharedLibraryResourcesTest, SectionIsMappedWithTheCodeAndHoldsEveryResource) {
  const Bytes file = ReadFile(OZMIRA_LIBRARY);
  const std::vector<Section> sections = Sections(file);
  const Section* resources = Named(sections, "ozmira_rsrc");
  ASSERT_NE(resources, nullptr) << OZMIRA_LIBRARY << " has no section ozmira_rsrc";
  EXPECT_EQ(resources->header.sh_type, static_cast<Elf64_Word>(SHT_PROGBITS));
  EXPECT_TRUE(resources->header.sh_flags & SHF_ALLOC) << "loaded with the library";
  EXPECT_FALSE(resources->header.sh_flags & SHF_WRITE) << "read-only";

  // The library this program runs with is that file; its section in memory holds the
  // file's bytes.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&OZ_Initialize), &info), 0);
  ASSERT_TRUE(std::filesystem::equivalent(info.dli_fname, OZMIRA_LIBRARY));
  const auto* mapped = static_cast<const std::uint8_t*>(info.dli_fbase) + resources->header.sh_addr;
  const auto size = static_cast<std::size_t>(resources->header.sh_size);
  ASSERT_LE(resources->header.sh_offset + size, file.size());
  EXPECT_EQ(std::memcmp(mapped, file.data() + resources->header.sh_offset, size), 0);

  // The directory: "OZRS", version 1, then (type, id, offset, size) entries.
  const Bytes directory(mapped, mapped + size);
  ASSERT_GE(directory.size(), 12u);
  EXPECT_EQ(std::string(directory.begin(), directory.begin() + 4), "OZRS");
  EXPECT_EQ(At<std::uint16_t>(directory, 4), 1);
  std::set<std::pair<int, int>> found;
  for (std::size_t i = 0; i < At<std::uint16_t>(directory, 6); ++i) {
    const std::size_t entry = 12 + 12 * i;
    found.emplace(At<std::uint16_t>(directory, entry), At<std::uint16_t>(directory, entry + 2));
    EXPECT_LE(std::size_t{At<std::uint32_t>(directory, entry + 4)} +
                  At<std::uint32_t>(directory, entry + 8),
              size);
  }
  std::set<std::pair<int, int>> expected = {{2, 119}, {2, 121}, {2, 124}, {5, 115}, {14, 131}};
  for (int image = 1; image <= 8; ++image) expected.emplace(3, image);
  EXPECT_EQ(found, expected);
}

TEST(SharedLibraryResourcesTest, SectionBoundsAreNotExported) {
  // Were the linker's bounds of the section exported, a program with a section of the same
  // name could interpose them and the library would read the program's resources.
  const Bytes file = ReadFile(OZMIRA_LIBRARY);
  const std::vector<Section> sections = Sections(file);
  const Section* symbols = Named(sections, ".dynsym");
  ASSERT_NE(symbols, nullptr);
  ASSERT_LT(symbols->header.sh_link, sections.size());
  const Elf64_Shdr& strings = sections[symbols->header.sh_link].header;
  std::size_t exported = 0;
  for (std::size_t at = symbols->header.sh_offset;
       at + sizeof(Elf64_Sym) <= symbols->header.sh_offset + symbols->header.sh_size;
       at += sizeof(Elf64_Sym)) {
    const auto symbol = At<Elf64_Sym>(file, at);
    const std::size_t name = strings.sh_offset + symbol.st_name;
    ASSERT_LT(name, file.size());
    const std::string text = reinterpret_cast<const char*>(file.data() + name);
    EXPECT_EQ(text.find("ozmira_rsrc"), std::string::npos) << text;
    exported += symbol.st_shndx != SHN_UNDEF && !text.empty();
  }
  EXPECT_GT(exported, 0u) << "the dynamic symbols were read";
}

}  // namespace
