// Extended dialog templates (DLGTEMPLATEEX with its DLGITEMTEMPLATEEX items) read from
// their bytes: a pure function over a byte span, so that it can be tested and fuzzed
// alone.
//
// Layout (little-endian; strings are NUL-terminated UTF-16):
//   0  WORD version 1, WORD signature 0xFFFF, DWORD help id, DWORD extended style,
//      DWORD style, WORD item count, short x, y, cx, cy (dialog units)
//   26 menu, window class (each: 0x0000 none, 0xFFFF + WORD ordinal, or a string), title
//      if the style has DS_SETFONT: WORD points, WORD weight, BYTE italic, BYTE charset,
//      face
//   then each item at the next multiple of 4 from the template's start: DWORD help id,
//   extended style, style, short x, y, cx, cy, DWORD id, class, title (as above), WORD
//   size of the creation data and that many bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/posix/types.h"

namespace ozmira::platform {

// A template's name-or-ordinal field; texts stay UTF-16, as the template holds them.
struct TemplateName {
  enum class Kind { None, Ordinal, Name };
  Kind kind = Kind::None;
  WORD ordinal = 0;
  std::u16string name;
  bool operator==(const TemplateName&) const = default;
};

struct TemplateFont {
  WORD points = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  bool operator==(const TemplateFont&) const = default;
};

// What a dialog and each of its items have alike: help id, styles, place and size in
// dialog units.
struct TemplateWindow {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const TemplateWindow&) const = default;
};

struct DialogItemTemplate : TemplateWindow {
  DWORD id = 0;
  TemplateName windowClass;
  TemplateName title;
  std::vector<std::uint8_t> creationData;
  bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate : TemplateWindow {
  TemplateName menu;
  TemplateName windowClass;
  std::u16string title;
  std::optional<TemplateFont> font;  // present exactly when the style has DS_SETFONT
  std::vector<DialogItemTemplate> items;
  bool operator==(const DialogTemplate&) const = default;
};

// The template in `bytes`, or nothing when they are not a whole extended template: a
// wrong version or signature (also the classic DLGTEMPLATE), or any field, string or
// item that would end past the last byte. Never reads outside `bytes`. Bytes after the
// last item are ignored.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes);

}  // namespace ozmira::platform
