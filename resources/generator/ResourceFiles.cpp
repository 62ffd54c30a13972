#include "resources/generator/ResourceFiles.h"

#include <algorithm>
#include <cstdio>

#include "platform/posix/base/resource_directory.h"

namespace ozmira::resources {
namespace {
constexpr std::uint16_t kBitmap = 2, kIcon = 3, kDialog = 5, kGroupIcon = 14;
constexpr std::uint16_t kFirstIconImage = 1;
}  // namespace

std::optional<Bytes> ResourceDirectory(const std::vector<BitmapResource>& bitmaps,
                                       const IconResource& icon, std::uint16_t dialogId,
                                       const Bytes& dialog) {
  std::vector<platform::ResourceItem> items;
  for (const BitmapResource& bitmap : bitmaps) items.push_back({kBitmap, bitmap.id, bitmap.dib});
  for (std::size_t i = 0; i < icon.images.size(); ++i)
    items.push_back({kIcon, static_cast<std::uint16_t>(kFirstIconImage + i), icon.images[i].data});
  items.push_back({kDialog, dialogId, dialog});
  items.push_back({kGroupIcon, icon.id, GroupIconDirectory(icon.images, kFirstIconImage)});
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  return platform::WriteResourceDirectory(items);
}

std::string EmbeddedSource(const Bytes& directory) {
  std::string source =
      "// Written by ozmira-resource-generator at build time: the library's resource\n"
      "// directory, in the section that the module service reads.\n"
      "#include <cstdint>\n\n"
      "namespace ozmira::resources {\n"
      "[[gnu::section(\"ozmira_rsrc\"), gnu::used]] alignas(16) extern const std::uint8_t\n"
      "    kSection[] = {\n";
  char number[8];
  for (std::size_t i = 0; i < directory.size(); ++i) {
    std::snprintf(number, sizeof number, "0x%02x,", directory[i]);
    source += (i % 16 == 0 ? "    " : " ") + std::string(number);
    if (i % 16 == 15 || i + 1 == directory.size()) source += "\n";
  }
  source += "};\n}  // namespace ozmira::resources\n";
  return source;
}

std::string ResourceScript(const std::vector<BitmapResource>& bitmaps, const IconResource& icon,
                           const DialogDescription& dialog) {
  std::string script =
      "// Resources of OzmiraDev.dll. Written by the resource generator (resources/generator)\n"
      "// together with the files it names: regenerate them, do not edit.\n"
      "#include <windows.h>\n\n";
  for (const BitmapResource& bitmap : bitmaps)
    script += std::to_string(bitmap.id) + " BITMAP \"" + bitmap.file + "\"\n";
  script += std::to_string(icon.id) + " ICON \"" + icon.file + "\"\n\n";
  script += DialogScript(dialog);
  return script;
}

}  // namespace ozmira::resources
