/*
 * Builds one dialog description and serialises it in two ways, as template bytes and as script
 * text. Both writers walk the same fields in the order their format demands. Styles are held as
 * numbers for the bytes and as words for the script, so a style change must be made in both.
 */
#include "resources/generator/DialogTemplate.h"

#include <cstdio>

#include "platform/posix/base/little_endian.h"
#include "resources/ResourceIds.h"

namespace ozmira::resources {
namespace {

using platform::AppendDword;
using platform::AppendWord;

constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

void AppendText(std::vector<std::uint8_t>& out, const std::string& text) {
  // The texts are ASCII: each character is its own UTF-16 code unit.
  for (unsigned char c : text) AppendWord(out, c);
  AppendWord(out, 0);
}

// The cast keeps a negative value's two's complement bits, so -1 becomes 0xFFFF.
void AppendShorts(std::vector<std::uint8_t>& out, std::initializer_list<short> values) {
  for (short value : values) AppendWord(out, static_cast<std::uint16_t>(value));
}

// Padding counts from the start of `out`, so the template must begin at its first byte.
void Align(std::vector<std::uint8_t>& out, std::size_t alignment) {
  while (out.size() % alignment) out.push_back(0);
}

// Quotes inside the text are not escaped, so it must contain none.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

DialogDescription KeepDialog() {
  constexpr std::uint32_t kText = 0x50020000;  // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
  const std::string textStyle = "SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP";
  // The DS_SETFONT bit, 0x40, announces the font fields that DialogTemplateBytes writes
  // unconditionally, so it has to stay in the style.
  return {
      kKeepDialogTemplate,
      0x00000008,
      "WS_EX_TOPMOST",
      0x80800A42,
      "WS_POPUP | WS_BORDER | DS_CENTER | DS_SETFOREGROUND | DS_SETFONT | DS_SYSMODAL",
      0,
      0,
      246,
      109,
      14,
      400,
      0,
      0,
      "Arial Rounded MT Bold",
      {
          {1001, kText, textStyle, 7, 18, 198, 8,
           "DO YOU WANT TO KEEP THESE CALIBRATION SETTINGS ?"},
          {1002, kText, textStyle, 14, 38, 176, 8, "TO KEEP SETTINGS PRESS THE CENTRAL BUTTON"},
          {kCountdownTextControl, kText, textStyle, 64, 88, 107, 8, "WITHIN THE NEXT 10 SECONDS"},
          // WS_CHILD | WS_VISIBLE | SS_BITMAP; the control takes the bitmap's own size.
          {kNoId, 0x5000000E, "SS_BITMAP | WS_CHILD | WS_VISIBLE", 209, 7, 28, 73, "",
           kHandsetBitmap},
      },
  };
}

std::vector<std::uint8_t> DialogTemplateBytes(const DialogDescription& dialog) {
  std::vector<std::uint8_t> out;
  AppendWord(out, 1);       // version
  AppendWord(out, 0xFFFF);  // extended template
  AppendDword(out, 0);      // help id
  AppendDword(out, dialog.exStyle);
  AppendDword(out, dialog.style);
  // A reader takes the number of items from here, so it must equal what the loop below appends.
  AppendWord(out, static_cast<std::uint16_t>(dialog.controls.size()));
  AppendShorts(out, {dialog.x, dialog.y, dialog.cx, dialog.cy});
  AppendWord(out, 0);  // no menu
  AppendWord(out, 0);  // the platform's dialog class
  AppendText(out, "");
  AppendWord(out, dialog.pointSize);
  AppendWord(out, dialog.weight);
  out.push_back(dialog.italic);
  out.push_back(dialog.charset);
  AppendText(out, dialog.face);
  for (const DialogControl& control : dialog.controls) {
    // Item sizes vary with the text length, so the next start is realigned: at offset 90, two zero
    // bytes are added.
    Align(out, 4);
    AppendDword(out, 0);  // help id
    AppendDword(out, 0);  // extended style
    AppendDword(out, control.style);
    AppendShorts(out, {control.x, control.y, control.cx, control.cy});
    AppendDword(out, control.id);
    // 0xFFFF says that an ordinal follows in place of a string; the bitmap title below uses the
    // same form.
    AppendWord(out, 0xFFFF);
    AppendWord(out, kStaticClass);
    if (control.picture) {
      AppendWord(out, 0xFFFF);
      AppendWord(out, control.picture);
    } else {
      AppendText(out, control.text);
    }
    AppendWord(out, 0);  // no creation data
  }
  return out;
}

std::string DialogScript(const DialogDescription& dialog) {
  // snprintf cuts a line at 255 characters, so a longer text or style needs a larger buffer.
  char line[256];
  std::string script;
  std::snprintf(line, sizeof line, "%u DIALOGEX %d, %d, %d, %d\n", dialog.id, dialog.x, dialog.y,
                dialog.cx, dialog.cy);
  script += line;
  script += "STYLE " + dialog.styleText + "\n";
  script += "EXSTYLE " + dialog.exStyleText + "\n";
  std::snprintf(line, sizeof line, "FONT %u, %s, %u, %u, %u\n", dialog.pointSize,
                Quoted(dialog.face).c_str(), dialog.weight, dialog.italic, dialog.charset);
  script += line;
  // The class is given by its ordinal: a resource compiler may store a quoted class name
  // as a string.
  script += "BEGIN\n";
  for (const DialogControl& control : dialog.controls) {
    // The bitmap number stays unquoted, as in 124, so that it reads as an id and not as a name.
    const std::string title =
        control.picture ? std::to_string(control.picture) : Quoted(control.text);
    // The script spells the missing id as -1, the signed reading of 0xFFFFFFFF.
    const int id = control.id == kNoId ? -1 : static_cast<int>(control.id);
    std::snprintf(line, sizeof line, "    CONTROL %s, %d, 0x%04X, %s, %d, %d, %d, %d\n",
                  title.c_str(), id, kStaticClass, control.styleText.c_str(), control.x, control.y,
                  control.cx, control.cy);
    script += line;
  }
  script += "END\n";
  return script;
}

}  // namespace ozmira::resources
