/*
 * Serializes dialog templates and bitmaps into the byte layouts that Windows resources use, as
 * input for tests. Both writers append fields in file order to a Bytes buffer, which stores
 * numbers low byte first, and return its contents.
 */
#include "tests/support/DialogTemplateWriter.h"

namespace ozmira::test {
namespace {

using platform::TemplateName;

class Bytes {
 public:
  // Keeps the low 16 bits and silently drops the rest, so 0x1234 is stored as 34 12.
  void Word(std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void Dword(std::uint32_t value) {
    Word(value & 0xFFFF);
    Word(value >> 16);
  }
  void Byte(std::uint8_t value) { out.push_back(value); }
  void String(const std::u16string& text) {
    for (char16_t unit : text) Word(unit);
    Word(0);
  }
  // A name takes one of three forms: a lone zero word for none, 0xFFFF followed by a number, or
  // zero-terminated text. Empty text therefore comes out the same as none.
  void Name(const TemplateName& name) {
    if (name.kind == TemplateName::Kind::None) {
      Word(0);
    } else if (name.kind == TemplateName::Kind::Ordinal) {
      Word(0xFFFF);
      Word(name.ordinal);
    } else {
      String(name.name);
    }
  }
  // Counts from the start of the buffer, so the template has to begin at offset 0.
  void AlignTo4() {
    while (out.size() % 4) out.push_back(0);
  }
  std::vector<std::uint8_t> out;
};

}  // namespace

std::vector<std::uint8_t> WriteDialogTemplate(const platform::DialogTemplate& dialog) {
  Bytes b;
  b.Word(1);
  // This word marks the extended template format, which has the help ids, font weight and charset
  // written below.
  b.Word(0xFFFF);
  b.Dword(dialog.helpId);
  b.Dword(dialog.exStyle);
  b.Dword(dialog.style);
  b.Word(static_cast<std::uint32_t>(dialog.items.size()));
  for (short v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) b.Word(static_cast<std::uint16_t>(v));
  b.Name(dialog.menu);
  b.Name(dialog.windowClass);
  b.String(dialog.title);
  // The style is written as given, so it must itself carry the flag that announces a font.
  if (dialog.font) {
    b.Word(dialog.font->points);
    b.Word(dialog.font->weight);
    b.Byte(dialog.font->italic);
    b.Byte(dialog.font->charset);
    b.String(dialog.font->face);
  }
  for (const platform::DialogItemTemplate& item : dialog.items) {
    // Items start on a four-byte boundary; aligning before each one leaves no padding after the
    // last.
    b.AlignTo4();
    b.Dword(item.helpId);
    b.Dword(item.exStyle);
    b.Dword(item.style);
    for (short v : {item.x, item.y, item.cx, item.cy}) b.Word(static_cast<std::uint16_t>(v));
    b.Dword(item.id);
    b.Name(item.windowClass);
    b.Name(item.title);
    b.Word(static_cast<std::uint32_t>(item.creationData.size()));
    for (std::uint8_t byte : item.creationData) b.Byte(byte);
  }
  return b.out;
}

std::vector<std::uint8_t> WritePackedBitmap(int width, int height,
                                            const std::vector<std::uint32_t>& pixels) {
  Bytes b;
  // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and gets 12.
  int stride = (width * 3 + 3) / 4 * 4;
  b.Dword(40);
  b.Dword(static_cast<std::uint32_t>(width));
  b.Dword(static_cast<std::uint32_t>(height));  // bottom-up
  b.Word(1);
  b.Word(24);
  // These six zero fields complete the 40-byte header.
  for (int field = 0; field < 6; ++field) b.Dword(0);
  // The input lists the top row first but the bitmap stores the bottom row first, so the rows are
  // walked backwards.
  for (int row = height - 1; row >= 0; --row) {
    for (int column = 0; column < width; ++column) {
      std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * width + column];
      b.Byte(static_cast<std::uint8_t>(pixel));
      b.Byte(static_cast<std::uint8_t>(pixel >> 8));
      b.Byte(static_cast<std::uint8_t>(pixel >> 16));
    }
    for (int pad = width * 3; pad < stride; ++pad) b.Byte(0);
  }
  return b.out;
}

}  // namespace ozmira::test
