// The keep dialog's template, described once and written both as the extended dialog
// template (DLGTEMPLATEEX) the dialog service reads and as the DIALOGEX statement of the
// resource script, so that the two cannot disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira::resources {

struct DialogControl {
  std::uint32_t id;  // 0xFFFFFFFF: none
  std::uint32_t style;
  std::string styleText;  // the style as the resource script spells it
  short x, y, cx, cy;
  std::string text;           // used when picture is 0
  std::uint16_t picture = 0;  // the bitmap id of an SS_BITMAP control
};

struct DialogDescription {
  std::uint16_t id;
  std::uint32_t exStyle;
  std::string exStyleText;
  std::uint32_t style;
  std::string styleText;
  short x, y, cx, cy;
  std::uint16_t pointSize;
  std::uint16_t weight;
  std::uint8_t italic;
  std::uint8_t charset;
  std::string face;
  std::vector<DialogControl> controls;  // all of the static class
};

// The keep dialog, 115.
DialogDescription KeepDialog();

// The DLGTEMPLATEEX: UTF-16 strings, items aligned to 4 bytes from the template's start.
std::vector<std::uint8_t> DialogTemplateBytes(const DialogDescription& dialog);

// The DIALOGEX statement, ending in a line break.
std::string DialogScript(const DialogDescription& dialog);

}  // namespace ozmira::resources
