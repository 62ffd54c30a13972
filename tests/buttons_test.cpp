// Button decoding as one table of raw words and the outputs each operation gives them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "OzmiraDev.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"

namespace ozmira::test {
namespace {

// The outputs of one call, as a string of flags in argument order ("000010000000"),
// so that a failing row shows which output differs.
struct Decoded {
  std::string buttons;     // OZ_GetButtons' twelve outputs
  int result;              // OZ_GetButtons' result
  std::string wheelFlags;  // OZ_GetClickWheel's outputs 1 to 5, 7 and 8
  int wheel;               // its output 6
  // Compares all four members, so one EXPECT_EQ checks both operations at once.
  bool operator==(const Decoded&) const = default;
};

// GoogleTest prints a failing value through this operator; without it a failure would not show the
// flags in readable form.
std::ostream& operator<<(std::ostream& out, const Decoded& d) {
  return out << "buttons " << d.buttons << " result " << d.result << ", wheel flags "
             << d.wheelFlags << " wheel " << d.wheel;
}

// A value above 1 becomes '?', so an output left at its 0xAA filling, or one not reduced to 0 or
// 1, can never match an expected string.
std::string Flags(const unsigned char* flags, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += flags[i] > 1 ? '?' : static_cast<char>('0' + flags[i]);
  return text;
}

Decoded Decode(int user) {
  unsigned char o[12], w[7];
  std::memset(o, 0xAA, sizeof o);  // every output must be written
  std::memset(w, 0xAA, sizeof w);
  // No row expects -1, so a wheel output that is never written is noticed.
  int wheel = -1;
  Decoded d;
  d.result = OZ_GetButtons(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9],
                           &o[10], &o[11], user);
  // The wheel is the sixth argument and has its own variable, so w[5] and w[6] hold outputs 7 and
  // 8.
  OZ_GetClickWheel(&w[0], &w[1], &w[2], &w[3], &w[4], &wheel, &w[5], &w[6], user);
  d.buttons = Flags(o, 12);
  d.wheelFlags = Flags(w, 7);
  d.wheel = wheel;
  return d;
}

// Buttons are active low: a set bit is a released button. Press clears a single bit, so Press(4)
// is 0xFFEF.
constexpr std::uint32_t kReleased = 0xFFFF;
constexpr std::uint32_t Press(int bit) { return kReleased & ~(1u << bit); }

class ButtonsTest : public BlockTest {
 protected:
  // The override replaces the base class's set-up, so that has to be called explicitly before
  // connecting.
  void SetUp() override {
    BlockTest::SetUp();
    Connect();
  }
};

TEST_F(ButtonsTest, EachOperationReadsTheWordItsOwnWay) {
  struct Row {
    const char* what;
    std::uint32_t word;
    Decoded expected;
  };
  // Each single-bit row ties one bit to its place in both calls. With everything pressed the wheel
  // is 1 + 2 + 4 + 16 + 32 + 64 = 119: the 8 is missing because bit 8 counts 16.
  const Row rows[] = {
      {"nothing pressed", kReleased, {"000000000000", 0, "0000000", 0}},
      {"everything pressed", 0, {"111111111111", 1, "1111111", 119}},
      {"the centre button, bit 4", Press(4), {"000010000000", 0, "0000100", 0}},
      {"bit 0: third output, first of the wheel call", Press(0), {"001000000000", 0, "1000000", 0}},
      {"bit 2: first output", Press(2), {"100000000000", 0, "0010000", 0}},
      {"bit 3: sixth output", Press(3), {"000001000000", 0, "0001000", 0}},
      {"bit 5: fourth output, wheel 1", Press(5), {"000100000000", 0, "0000000", 1}},
      {"bit 6: ninth output, wheel 2", Press(6), {"000000001000", 0, "0000000", 2}},
      {"bit 7: eighth output, wheel 4", Press(7), {"000000010000", 0, "0000000", 4}},
      {"bit 8: seventh output, wheel 16 not 8", Press(8), {"000000100000", 0, "0000000", 16}},
      {"bit 9: the discard button, wheel 32", Press(9), {"000000000100", 0, "0000000", 32}},
      {"bit 10: no button, wheel 64", Press(10), {"000000000000", 0, "0000000", 64}},
      {"bits 10, 11, 13, 14 reach no button",
       kReleased & ~0x6C00u,
       {"000000000000", 0, "0000000", 64}},
      {"bit 12", Press(12), {"000000000010", 0, "0000010", 0}},
      {"bit 15 is the result too", Press(15), {"000000000001", 1, "0000001", 0}},
      {"bits 16 to 31 set change nothing", 0xFFFFFFFFu, {"000000000000", 0, "0000000", 0}},
      {"bits 16 to 31 clear change nothing",
       0x0000FFFFu & Press(4),
       {"000010000000", 0, "0000100", 0}},
  };
  for (const Row& row : rows) {
    // The cast keeps the bit pattern: 0xFFFFFFFF is stored as -1.
    block()->Buttons[2] = static_cast<std::int32_t>(row.word);
    EXPECT_EQ(Decode(2), row.expected) << row.what << std::hex << " (word 0x" << row.word << ")";
  }
}

// One variable serves as the first output (bit 2) and the eleventh (bit 12). With only bit 2
// pressed it must end as 0, because the write for bit 12 comes later; this fixes the order in
// which the operation writes its outputs.
TEST_F(ButtonsTest, OneVariableForTwoOutputsEndsWithTheHigherBit) {
  for (auto [word, expected] : {std::pair{Press(2), 0}, std::pair{Press(12), 1}}) {
    block()->Buttons[0] = static_cast<std::int32_t>(word);
    unsigned char shared = 0xAA, o[10];
    OZ_GetButtons(&shared, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &shared,
                  &o[9], 0);
    EXPECT_EQ(shared, expected) << std::hex << word;
  }
}

TEST_F(ButtonsTest, VirtualButtonsComeInTheirGroupOrderUnchanged) {
  // 10 * g + u differs for every pair of group and user, so a mixed-up group or index cannot pass
  // by chance.
  for (int g = 0; g < 8; ++g)
    for (int u = 0; u < 4; ++u)
      block()->VirtualButtons[g][u] = static_cast<std::uint8_t>(10 * g + u);
  // 255 and 7 show that the bytes are handed on as they are, not turned into 0 or 1. As a result,
  // 255 must also not come back as -1.
  block()->VirtualButtons[7][3] = 255;
  block()->VirtualButtons[0][1] = 7;
  // The first four outputs do not follow the group numbers: output 1 comes from group 2 and output
  // 3 from group 0.
  const int groupOfOutput[8] = {2, 3, 0, 1, 4, 5, 6, 7};
  for (int u = 0; u < 4; ++u) {
    unsigned char o[8];
    std::memset(o, 0xAA, sizeof o);
    int result = OZ_GetVirtualButtons(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], u);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(o[i], block()->VirtualButtons[groupOfOutput[i]][u])
          << "output " << i + 1 << " user " << u;
    EXPECT_EQ(result, block()->VirtualButtons[7][u]) << "user " << u;
  }
  unsigned char o[8];
  EXPECT_EQ(OZ_GetVirtualButtons(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], 3), 255);
  OZ_GetVirtualButtons(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], 1);
  EXPECT_EQ(o[2], 7);  // group 0 of user 1, as it is: not 1
}

TEST_F(ButtonsTest, MissingHandsetOrViewReadsAsNothingPressed) {
  // Zero words mean pressed, so a call that read the block despite a bad index would give ones and
  // fail, while the expected zeros can only come from the missing handset.
  std::memset(block(), 0, kSharedDataSize);  // in the block, everything pressed
  // -1 and 4 lie just outside the valid range 0 to 3; the two extremes would expose an index
  // calculation done before the range check.
  for (int user : {-1, 4, INT_MAX, INT_MIN}) {
    EXPECT_EQ(Decode(user), (Decoded{"000000000000", 0, "0000000", 0})) << "user " << user;
    unsigned char o[8];
    std::memset(o, 0xAA, sizeof o);
    EXPECT_EQ(OZ_GetVirtualButtons(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], user),
              0);
    EXPECT_EQ(Flags(o, 8), "00000000") << "user " << user;
  }
  // User 0 is valid and its word still says pressed, so only the missing view can explain the
  // zeros.
  SharedView = nullptr;
  EXPECT_EQ(Decode(0), (Decoded{"000000000000", 0, "0000000", 0}));
}

// A caller may pass null for what it does not need: the remaining output and the result must still
// be right, even when all eight virtual button outputs are null.
TEST_F(ButtonsTest, NullOutputsAreSkipped) {
  block()->Buttons[1] = 0;
  unsigned char centre = 0;
  int wheel = 0;
  EXPECT_EQ(OZ_GetButtons(nullptr, nullptr, nullptr, nullptr, &centre, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, 1),
            1);
  EXPECT_EQ(centre, 1);
  OZ_GetClickWheel(nullptr, nullptr, nullptr, nullptr, nullptr, &wheel, nullptr, nullptr, 1);
  EXPECT_EQ(wheel, 119);
  EXPECT_EQ(OZ_GetVirtualButtons(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, 1),
            0);
}

}  // namespace
}  // namespace ozmira::test
