// The library's resources gathered into the two forms the builds take: the embedded
// resource directory (as a C++ source) and the Windows resource script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/generator/DialogTemplate.h"
#include "resources/generator/Dib.h"

namespace ozmira::resources {

struct BitmapResource {
  std::uint16_t id;
  std::string file;  // the .bmp the resource script names
  Bytes dib;
};

struct IconResource {
  std::uint16_t id;
  std::string file;  // the .ico the resource script names
  std::vector<IconImage> images;
};

// The embedded directory: the bitmaps, the icon's images as RT_ICON 1, 2, ... and its
// RT_GROUP_ICON (the ids a resource compiler gives the images of the script's one icon),
// and the dialog template; ordered by type, then id.
std::optional<Bytes> ResourceDirectory(const std::vector<BitmapResource>& bitmaps,
                                       const IconResource& icon, std::uint16_t dialogId,
                                       const Bytes& dialog);

// A C++ source defining ozmira::resources::kSection, the directory's bytes, in the
// section "ozmira_rsrc".
std::string EmbeddedSource(const Bytes& directory);

// OzmiraDev.rc: the same resources for the Windows build.
std::string ResourceScript(const std::vector<BitmapResource>& bitmaps, const IconResource& icon,
                           const DialogDescription& dialog);

}  // namespace ozmira::resources
