// Reading extended dialog templates from their bytes, and refusing what is not one.
#include "platform/posix/user/dialog_template.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/win32.h"
#include "tests/support/DialogTemplateWriter.h"

namespace ozmira::test {
namespace {

using platform::DialogItemTemplate;
using platform::DialogTemplate;
using platform::ParseDialogTemplate;
using platform::TemplateFont;
using platform::TemplateName;

// The text stays empty here and the ordinal stays 0 in Named, so that two names of one kind differ
// only in the part that counts for it.
TemplateName Ordinal(WORD ordinal) {
  return TemplateName{TemplateName::Kind::Ordinal, ordinal, {}};
}
TemplateName Named(std::u16string name) {
  return TemplateName{TemplateName::Kind::Name, 0, std::move(name)};
}

// Gives the fields under test from outside and fixes the rest. The y of -3 is deliberate: a reader
// that took the 16-bit field as unsigned would give 65533 back and fail the comparison.
DialogItemTemplate Item(DWORD id, TemplateName windowClass, TemplateName title,
                        std::vector<std::uint8_t> creationData = {}) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE;
  item.x = 7;
  item.y = -3;
  item.cx = 100;
  item.cy = 8;
  item.id = id;
  item.windowClass = std::move(windowClass);
  item.title = std::move(title);
  item.creationData = std::move(creationData);
  return item;
}

struct Case {
  const char* name;
  DialogTemplate dialog;
};

// Builds the templates that the round trip and the cutting test share. The order matters:
// RefusesOtherFormsAndCountsTheDataCannotHold takes the first one and relies on its three items.
std::vector<Case> Cases() {
  DialogTemplate withFont;
  withFont.exStyle = WS_EX_TOPMOST;
  withFont.style = WS_POPUP | WS_BORDER | DS_SETFONT | DS_CENTER;
  withFont.cx = 246;
  withFont.cy = 109;
  withFont.title = u"Odd";  // three characters: the font that follows starts unaligned
  withFont.font = TemplateFont{14, 400, 0, 0, u"Arial Rounded MT Bold"};
  // The items mix both kinds of name in class and title, and use the largest id, 0xFFFFFFFF. Texts
  // of different lengths make the padding before the next item vary.
  withFont.items = {Item(1001, Ordinal(0x0082), Named(u"A")),
                    Item(0xFFFFFFFF, Ordinal(0x0082), Ordinal(124)),
                    Item(1003, Named(u"Static"), Named(u"WITHIN THE NEXT 10 SECONDS"))};

  DialogTemplate bare;
  bare.style = WS_POPUP;

  DialogTemplate creationData;
  creationData.style = WS_POPUP;
  creationData.menu = Ordinal(7);
  creationData.windowClass = Named(u"MyDialog");
  // The euro sign is 0x20AC, so a reader that kept only the low byte of a character would not give
  // this title back.
  creationData.title = u"\u00dcn\u00efcode\u20ac";
  // Three bytes of creation data end at an odd offset, so the second item is found only if the
  // padding after them is skipped.
  creationData.items = {Item(1, Named(u"Button"), Named(u"OK"), {1, 2, 3}),
                        Item(2, Ordinal(0x0080), Named(u"Cancel"), {9})};

  return {{"font, odd title, ordinal and named classes", withFont},
          {"no font, no items", bare},
          {"menu, class name, creation data of odd length", creationData}};
}

// Writes a template, parses it and compares the whole. A mistake made alike by writer and parser
// would pass here, which is why the next test spells its bytes out.
TEST(DialogTemplate, ReadsWhatWasWritten) {
  for (const Case& c : Cases()) {
    std::optional<DialogTemplate> parsed = ParseDialogTemplate(WriteDialogTemplate(c.dialog));
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_TRUE(*parsed == c.dialog) << c.name;
  }
}

// The fixed part fills bytes 0 to 25, menu and class are the empty words at 26 and 28, and the
// title starts at 30. The item runs from 40 to 75, its last word being a creation data size of 0.
TEST(DialogTemplate, ReadsTheFieldsAtTheirOffsets) {
  // By hand: no font, title "Abc" ending at 38, the item at the next multiple of 4.
  const std::vector<std::uint8_t> bytes = {
      0x01, 0x00, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0,    0,
      0x00, 0x00, 0x00, 0x80,                                                  // style
      0x01, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0x32, 0x00,              // 1 item, rect
      0x00, 0x00, 0x00, 0x00, 'A',  0,    'b',  0,    'c',  0,    0,    0,     // menu, class, title
      0x00, 0x00,                                                              // to 40
      0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x50,  // item style
      0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x0A, 0x00, 0xE9, 0x03, 0x00, 0x00,  // rect, id 1001
      0xFF, 0xFF, 0x82, 0x00, 'H',  0,    'i',  0,    0,    0,    0x00, 0x00};  // class, title
  std::optional<DialogTemplate> parsed = ParseDialogTemplate(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->style, WS_POPUP);
  EXPECT_EQ(parsed->x, 10);
  EXPECT_EQ(parsed->cy, 50);
  EXPECT_EQ(parsed->title, u"Abc");
  // The style has no DS_SETFONT, so the bytes after the title are padding and not a font.
  EXPECT_FALSE(parsed->font);
  ASSERT_EQ(parsed->items.size(), 1u);
  const DialogItemTemplate& item = parsed->items[0];
  EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(item.cy, 10);
  EXPECT_EQ(item.id, 1001u);
  EXPECT_TRUE(item.windowClass == Ordinal(0x0082));
  EXPECT_TRUE(item.title == Named(u"Hi"));
  EXPECT_TRUE(item.creationData.empty());
}

// Tries each proper prefix, from no bytes to one byte short, since a length check may be lacking
// at one field only. Bytes after a complete template do not matter.
TEST(DialogTemplate, RefusesEveryCutAndIgnoresWhatFollows) {
  for (const Case& c : Cases()) {
    std::vector<std::uint8_t> bytes = WriteDialogTemplate(c.dialog);
    for (std::size_t length = 0; length < bytes.size(); ++length)
      EXPECT_FALSE(ParseDialogTemplate(std::span(bytes.data(), length)))
          << c.name << ", cut to " << length << " of " << bytes.size();
    bytes.insert(bytes.end(), {0xAB, 0xCD, 0xEF});
    EXPECT_TRUE(ParseDialogTemplate(bytes)) << c.name;
  }
}

// Spoils one byte of a good template at a time, so a refusal can come from that byte alone. Offset
// 17 is the high byte of the item count: 3 items become 0xFE03, or 65027, far more than the data
// holds.
TEST(DialogTemplate, RefusesOtherFormsAndCountsTheDataCannotHold) {
  std::vector<std::uint8_t> good = WriteDialogTemplate(Cases()[0].dialog);
  struct Row {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
  };
  for (Row row :
       {Row{"version 0", 0, 0}, Row{"version 2", 0, 2},
        Row{"classic template (no signature)", 2, 0x00}, Row{"65000 and more items", 17, 0xFE}}) {
    std::vector<std::uint8_t> bad = good;
    bad[row.offset] = row.value;
    EXPECT_FALSE(ParseDialogTemplate(bad)) << row.name;
  }
}

// Expects nothing of the results, as random bytes may or may not parse; the test is that the call
// stays within its buffer. The fixed seed gives the same inputs in each run.
TEST(DialogTemplate, ArbitraryBytesNeverReadOutside) {
  std::mt19937 random(20260117);
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::uint8_t> bytes(random() % 160);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    if (bytes.size() >= 4 && round % 2) {  // half of them get past the signature
      bytes[0] = 1;
      bytes[1] = 0;
      bytes[2] = bytes[3] = 0xFF;
    }
    // Copied into a buffer of exactly its size, so that a read past the end is caught by
    // the sanitizers of the sanitized build.
    auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    (void)ParseDialogTemplate(std::span(exact.get(), bytes.size()));
  }
}

}  // namespace
}  // namespace ozmira::test
