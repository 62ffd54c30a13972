// The fonts the comparison draws with on both hosts, whatever else the machine has
// installed: DejaVu Sans and DejaVu Sans Bold. The Linux programs get a fontconfig setup
// of the comparison's own that holds those two files alone; the Wine prefix replaces the
// two families the pictures ask for (VERDANA, Arial Rounded MT Bold) with DejaVu Sans,
// which Wine would otherwise give whatever it finds (Liberation Sans where
// fonts-liberation is installed).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ozmira::test {

struct PinnedFonts {
  std::string missing;           // why the fonts cannot be pinned here, or ""
  std::string linuxEnvironment;  // FONTCONFIG_FILE=... for the Linux programs
  std::vector<std::pair<std::string, std::string>> wineReplacements;  // asked, given
};

// Makes the fontconfig setup in `folder`, from the DejaVu files found under the
// system's font folders.
PinnedFonts PinFonts(const std::string& folder);

}  // namespace ozmira::test
