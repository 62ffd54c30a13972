/*
 * Finds the two font files on the system, links them into a folder of their own and writes a
 * fontconfig file that names just that folder. The result carries the environment entry and the
 * family replacements for the caller to apply. If a font is not found, it carries the reason
 * instead.
 */
#include "tests/pictures/PinnedFonts.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
constexpr const char* kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr char kFamily[] = "DejaVu Sans";

// The installed file of that name, or "".
std::string Installed(const std::string& name) {
  for (const char* folder : kFontFolders) {
    std::error_code error;
    // Errors go into the code instead of being thrown: a folder that does not exist ends its loop
    // at once and the next one is searched.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().filename() == name && it->is_regular_file(error)) return it->path();
  }
  return "";
}

}  // namespace

PinnedFonts PinFonts(const std::string& folder) {
  PinnedFonts pinned;
  const fs::path files = fs::path(folder) / "fonts";
  // Starts empty, since creating a link throws when its name is taken.
  fs::remove_all(files);
  fs::create_directories(files);
  for (const char* name : kFiles) {
    const std::string found = Installed(name);
    if (found.empty()) {
      pinned.missing = std::string(name) + " is not installed under /usr/share/fonts (" + kFamily +
                       ", which scripts/setup.sh installs as fonts-dejavu-core)";
      return pinned;
    }
    fs::create_symlink(found, files / name);
  }
  const fs::path config = fs::path(folder) / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n  <dir>"
                        << files.string() << "</dir>\n  <cachedir>" << folder
                        << "/fonts-cache</cachedir>\n</fontconfig>\n";
  pinned.linuxEnvironment = "FONTCONFIG_FILE=" + config.string();
  pinned.wineReplacements = {{"VERDANA", kFamily}, {"Arial Rounded MT Bold", kFamily}};
  return pinned;
}

}  // namespace ozmira::test
