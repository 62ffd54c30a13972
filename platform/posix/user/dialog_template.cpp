/*
 * Turns the bytes of an extended dialog template into a DialogTemplate, or nothing at all if a
 * field is cut short or the header does not match. One Reader moves forward through the bytes, and
 * the fields are read in chains of && whose order is the order of the data: the header, the font
 * if the style has one, then the items. The first failed read stops the chain. Strings and
 * creation data are copied, so the result does not depend on the input bytes afterwards.
 */
#include "platform/posix/user/dialog_template.h"

#include "platform/posix/base/little_endian.h"
#include "platform/posix/user/dialog.h"

namespace ozmira::platform {
namespace {

constexpr WORD kExtendedSignature = 0xFFFF;
constexpr WORD kOrdinalMark = 0xFFFF;

// Reads little-endian fields in order; every read checks first that the field ends
// inside the bytes.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Word(WORD* value) {
    if (!Fits(2)) return false;
    *value = ReadWord(bytes_, offset_);
    offset_ += 2;
    return true;
  }

  bool Dword(DWORD* value) {
    if (!Fits(4)) return false;
    *value = ReadDword(bytes_, offset_);
    offset_ += 4;
    return true;
  }

  // Coordinates are signed: the word 0xFFFF becomes -1.
  bool Short(short* value) {
    WORD word = 0;
    if (!Word(&word)) return false;
    *value = static_cast<short>(word);
    return true;
  }

  bool Byte(BYTE* value) {
    if (!Fits(1)) return false;
    *value = bytes_[offset_++];
    return true;
  }

  // Moves on to the next multiple of `alignment` from the template's start.
  bool Align(std::size_t alignment) {
    // Rounds up: with an alignment of 4, offset 26 becomes 28 and 28 stays.
    std::size_t aligned = (offset_ + alignment - 1) / alignment * alignment;
    if (aligned > bytes_.size()) return false;
    offset_ = aligned;
    return true;
  }

  // A NUL-terminated UTF-16 string whose first unit was already read.
  bool RestOfString(char16_t first, std::u16string* text) {
    text->clear();
    // The terminating zero is consumed too, so the next read starts after the string. A first unit
    // of zero gives an empty text without a further read.
    for (WORD unit = first; unit != 0;) {
      *text += static_cast<char16_t>(unit);
      if (!Word(&unit)) return false;
    }
    return true;
  }

  bool String(std::u16string* text) {
    WORD first = 0;
    return Word(&first) && RestOfString(static_cast<char16_t>(first), text);
  }

  bool Name(TemplateName* name) {
    WORD first = 0;
    if (!Word(&first)) return false;
    *name = TemplateName{};
    // A lone zero word means no name, 0xFFFF is followed by one ordinal word, and any other word
    // is already the first character of a string.
    if (first == 0) return true;
    if (first == kOrdinalMark) {
      name->kind = TemplateName::Kind::Ordinal;
      return Word(&name->ordinal);
    }
    name->kind = TemplateName::Kind::Name;
    return RestOfString(static_cast<char16_t>(first), &name->name);
  }

  bool Bytes(std::size_t count, std::vector<std::uint8_t>* out) {
    if (!Fits(count)) return false;
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + count));
    offset_ += count;
    return true;
  }

 private:
  // The offset never passes the end, so the subtraction cannot wrap, while offset_ + count could
  // for a huge count.
  bool Fits(std::size_t count) const { return count <= bytes_.size() - offset_; }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

bool ReadFont(Reader& reader, TemplateFont* font) {
  return reader.Word(&font->points) && reader.Word(&font->weight) && reader.Byte(&font->italic) &&
         reader.Byte(&font->charset) && reader.String(&font->face);
}

// Each item starts at a multiple of 4, so padding after the previous item's creation data is
// skipped here.
bool ReadItem(Reader& reader, DialogItemTemplate* item) {
  WORD extraCount = 0;
  return reader.Align(4) && reader.Dword(&item->helpId) && reader.Dword(&item->exStyle) &&
         reader.Dword(&item->style) && reader.Short(&item->x) && reader.Short(&item->y) &&
         reader.Short(&item->cx) && reader.Short(&item->cy) && reader.Dword(&item->id) &&
         reader.Name(&item->windowClass) && reader.Name(&item->title) && reader.Word(&extraCount) &&
         reader.Bytes(extraCount, &item->creationData);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  DialogTemplate dialog;
  WORD version = 0, signature = 0, count = 0;
  bool header = reader.Word(&version) && reader.Word(&signature) && version == 1 &&
                signature == kExtendedSignature && reader.Dword(&dialog.helpId) &&
                reader.Dword(&dialog.exStyle) && reader.Dword(&dialog.style) &&
                reader.Word(&count) && reader.Short(&dialog.x) && reader.Short(&dialog.y) &&
                reader.Short(&dialog.cx) && reader.Short(&dialog.cy) && reader.Name(&dialog.menu) &&
                reader.Name(&dialog.windowClass) && reader.String(&dialog.title);
  if (!header) return std::nullopt;
  // The font fields exist only with this style bit; read without it, they would swallow the start
  // of the first item.
  if (dialog.style & DS_SETFONT) {
    TemplateFont font;
    if (!ReadFont(reader, &font)) return std::nullopt;
    dialog.font = std::move(font);
  }
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    if (!ReadItem(reader, &item)) return std::nullopt;
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace ozmira::platform
