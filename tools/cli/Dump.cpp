// ozmira dump: a recording as text, one JSON object per update with its time and the
// fields that changed, so that two sessions can be compared with diff and a recording
// read without a driver. Needs no driver and no library connection: it decodes the file.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "include/ozmira/values.hpp"
#include "shared/SharedData.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/common/LineText.h"
#include "tools/recording/Report.h"

namespace ozmira::cli {
namespace {

using recording::Block;

// A new kind needs its size in Bytes, which takes whatever it does not name for 8 bytes, and its
// printed form in ValueText.
enum class Width { byte, int32, float64 };

// A field of the block by the name the other commands give it: the device's values as
// `monitor --json` names them, the settings as `settings --json` does, and the rest by
// their names in the block's layout. `count` fields of one width follow each other.
struct Field {
  const char* name;
  std::size_t offset;
  // Must match the member's size in SharedData: At steps by it, and it decides how many bytes are
  // read and compared.
  Width width;
  int count = 1;
};

#define OZ_AT(field) offsetof(SharedData, field)
// The order of the rows is the order of the output, so moving one changes the text that diff
// compares. Reading and comparing go through the table, so a further plain field needs only a row.
constexpr Field kDeviceFields[] = {
    {"currentUser", OZ_AT(CurrentUser), Width::int32},
    {"irActive", OZ_AT(IRActive), Width::byte},
    {"lastError", OZ_AT(LastError), Width::int32},
    {"D0", OZ_AT(D0), Width::float64},
    {"Mx", OZ_AT(Mx), Width::float64},
    {"Bx", OZ_AT(Bx), Width::float64},
    {"My", OZ_AT(My), Width::float64},
    {"By", OZ_AT(By), Width::float64},
    {"Cpixel", OZ_AT(Cpixel), Width::float64},
    {"ActivateCursor", OZ_AT(ActivateCursor), Width::int32},
    {"XYCounterMax", OZ_AT(XYCounterMax), Width::int32},
    {"RollCounterMax", OZ_AT(RollCounterMax), Width::int32},
    {"DistanceCounterMax", OZ_AT(DistanceCounterMax), Width::float64},
    {"SubframeInterpolation", OZ_AT(SubframeInterpolation), Width::int32},
    {"RotationCompensation", OZ_AT(RotationCompensation), Width::byte},
    {"Sleepingfactor", OZ_AT(Sleepingfactor), Width::int32},
    {"DistanceThresh", OZ_AT(DistanceThresh), Width::float64},
    {"StabThresh", OZ_AT(StabThresh), Width::float64},
    {"PowerThresh", OZ_AT(PowerThresh), Width::int32},
    {"CThetaX", OZ_AT(CThetaX), Width::float64},
    {"ClickStill", OZ_AT(ClickStill), Width::int32},
    {"ReadBufferLengthDelay", OZ_AT(ReadBufferLengthDelay), Width::int32},
    {"Stabilize0", OZ_AT(Stabilize) + 0, Width::byte},
    {"Stabilize1", OZ_AT(Stabilize) + 1, Width::byte},
    {"Stabilize2", OZ_AT(Stabilize) + 2, Width::byte},
    {"Stabilize3", OZ_AT(Stabilize) + 3, Width::byte},
    {"StopRequest", OZ_AT(StopRequest), Width::byte},
    {"MotorCommand", OZ_AT(MotorCommand), Width::byte},
    {"Threshold", OZ_AT(Threshold), Width::byte},
    {"Gain", OZ_AT(Gain), Width::byte},
    {"Exposure", OZ_AT(Exposure), Width::byte},
    {"IRBlastRequest", OZ_AT(IRBlastRequest), Width::byte},
    {"LearnCodeRequest", OZ_AT(LearnCodeRequest), Width::byte},
    {"IRCodeRequest", OZ_AT(IRCodeRequest), Width::byte},
    {"MotorRequest", OZ_AT(MotorRequest), Width::byte},
    {"SendIRCodeRequest", OZ_AT(SendIRCodeRequest), Width::byte},
    {"ThresholdRequest", OZ_AT(ThresholdRequest), Width::byte},
    {"GainRequest", OZ_AT(GainRequest), Width::byte},
    {"ExposureRequest", OZ_AT(ExposureRequest), Width::byte},
    {"InfoRequest", OZ_AT(InfoRequest), Width::byte},
    {"DebugRequest", OZ_AT(DebugRequest), Width::byte},
    {"PODChannelRequest", OZ_AT(PODChannelRequest), Width::byte},
    {"DrawBitmaps", OZ_AT(DrawBitmaps), Width::byte},
    {"Absolute", OZ_AT(Absolute), Width::byte},
    {"MoveAtBoundary", OZ_AT(MoveAtBoundary), Width::byte},
    {"MouseClick", OZ_AT(MouseClick), Width::byte},
    {"QuickClick", OZ_AT(QuickClick), Width::byte},
    {"InfoSelector", OZ_AT(InfoSelector), Width::int32},
    {"InfoLength", OZ_AT(InfoLength), Width::int32},
    {"DebugValue", OZ_AT(DebugValue), Width::int32},
    {"ImageValue1", OZ_AT(ImageValue1), Width::int32},
    {"ImageValue2", OZ_AT(ImageValue2), Width::int32},
    {"ImageLength", OZ_AT(ImageLength), Width::int32},
    {"IRCodeLength", OZ_AT(IRCodeLength), Width::int32},
    {"PODChannel", OZ_AT(PODChannel), Width::int32},
    {"MotorValue", OZ_AT(MotorValue), Width::int32},
};
// A handset's fields: the first handset's offset; the others follow at the field's width.
constexpr Field kHandsetFields[] = {
    {"x", OZ_AT(X), Width::float64},
    {"y", OZ_AT(Y), Width::float64},
    {"rawX", OZ_AT(RawX), Width::float64},
    {"rawY", OZ_AT(RawY), Width::float64},
    {"roll", OZ_AT(Roll), Width::float64},
    {"distance", OZ_AT(Distance), Width::float64},
    {"thetaX", OZ_AT(ThetaX), Width::float64},
    {"power1", OZ_AT(Power1), Width::int32},
    {"power2", OZ_AT(Power2), Width::int32},
    {"counter", OZ_AT(XYCounter), Width::int32},
    {"buttons", OZ_AT(Buttons), Width::int32},
    // The eight groups of a handset, a handset's byte in each.
    {"virtualButtons", OZ_AT(VirtualButtons), Width::byte, kVirtualButtonGroupCount},
};
constexpr std::size_t kReplyAt = OZ_AT(InfoReply), kReplyLengthAt = OZ_AT(InfoLength);
// Also marks the buttons row of kHandsetFields, after which Members adds the pressed names.
constexpr std::size_t kButtonsAt = OZ_AT(Buttons);
#undef OZ_AT

constexpr std::size_t Bytes(Width width) {
  return width == Width::byte ? 1 : width == Width::int32 ? 4 : 8;
}

// Copies the bytes out because an offset into the block need not suit T's alignment, and reading
// through a cast pointer would break the language's aliasing rules.
template <class T>
T Load(const Block& block, std::size_t offset) {
  T value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

std::string ValueText(const Block& block, std::size_t offset, Width width) {
  switch (width) {
    case Width::byte:
      return std::to_string(block[offset]);
    case Width::int32:
      return std::to_string(Load<std::int32_t>(block, offset));
    case Width::float64:
      break;
  }
  return JsonNumber(Load<double>(block, offset));
}

bool Same(const Block& a, const Block& b, std::size_t offset, std::size_t size) {
  return std::memcmp(a.data() + offset, b.data() + offset, size) == 0;
}

// Where the `index`th of a field's values sits: a handset's values one width apart, a
// field of several (the groups) one handset's width apart.
std::size_t At(const Field& field, int user, int index) {
  const std::size_t width = Bytes(field.width);
  // With four handsets, x (8 bytes) of handset 2 sits at offset + 16, and group 2 of
  // virtualButtons (1 byte) of handset 1 at offset + 1 + 2 * 4 = offset + 9.
  return field.offset + width * static_cast<std::size_t>(user + index * kUserCount);
}

std::string FieldText(const Field& field, const Block& block, int user) {
  if (field.count == 1) return ValueText(block, At(field, user, 0), field.width);
  std::string list = "[";
  for (int i = 0; i < field.count; ++i)
    list += (i ? "," : "") + ValueText(block, At(field, user, i), field.width);
  return list + "]";
}

// One changed value of a field of several is enough; FieldText then prints the whole list again,
// so a reader need not merge single elements.
bool FieldChanged(const Field& field, const Block& was, const Block& is, int user) {
  for (int i = 0; i < field.count; ++i)
    if (!Same(was, is, At(field, user, i), Bytes(field.width))) return true;
  return false;
}

// The pressed buttons of a raw button word by the names `events` gives them.
std::string PressedText(const Block& block, int user) {
  const auto word = static_cast<std::uint32_t>(
      Load<std::int32_t>(block, kButtonsAt + 4 * static_cast<std::size_t>(user)));
  std::string list = "[";
  // A button is pressed while its bit is 0: a word of all ones gives [], and clearing just bit 3
  // lists the button whose bit is 3, if kButtons has one.
  for (const ButtonInfo& button : kButtons)
    if (!(word >> button.bit & 1u))
      list += (list.size() > 1 ? ",\"" : "\"") + std::string(button.name) + "\"";
  return list + "]";
}

// The driver's reply as far as its length says, cut to the reply area.
std::string ReplyText(const Block& block) {
  const std::int32_t length = Load<std::int32_t>(block, kReplyLengthAt);
  // Clamped while still signed: -1 becomes 0 and gives an empty string, where a direct cast to
  // std::size_t would ask for a huge one.
  const auto size = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, kInfoReplySize));
  return JsonString(std::string(reinterpret_cast<const char*>(block.data() + kReplyAt), size));
}

// The members of one update: every field on the first (`was` is null), the changed ones
// after.
std::string Members(const Block* was, const Block& is) {
  std::string out;
  auto add = [&out](const std::string& name, const std::string& value) {
    // Each member brings its own leading comma, which works because RunDump has already written
    // "time" before them.
    out += ",\"" + name + "\":" + value;
  };
  // User 0 makes At return the field's plain offset, as a device field has one value.
  for (const Field& field : kDeviceFields)
    if (!was || FieldChanged(field, *was, is, 0)) add(field.name, FieldText(field, is, 0));
  // The whole reply area is compared, so a change past InfoLength also prints infoReply, though
  // its text may be the same. A new length alone prints it too, since it moves the cut.
  if (!was || !Same(*was, is, kReplyAt, kInfoReplySize) ||
      !Same(*was, is, kReplyLengthAt, sizeof(std::int32_t)))
    add("infoReply", ReplyText(is));
  std::string handsets;
  for (int user = 0; user < kUserCount; ++user) {
    std::string members;
    for (const Field& field : kHandsetFields) {
      if (was && !FieldChanged(field, *was, is, user)) continue;
      members += ",\"" + std::string(field.name) + "\":" + FieldText(field, is, user);
      if (field.offset == kButtonsAt) members += ",\"pressed\":" + PressedText(is, user);
    }
    // A handset without changes is left out, so its place in the list does not tell which it is;
    // "user" does. If only handset 2's x changed, the list is [{"user":2,"x":...}].
    if (!members.empty())
      handsets +=
          (handsets.empty() ? "{\"user\":" : ",{\"user\":") + std::to_string(user) + members + "}";
  }
  if (!handsets.empty()) add("handsets", "[" + handsets + "]");
  return out;
}

}  // namespace

const tools::OptionTable kDumpOptions = {
    .head =
        "usage: ozmira dump FILE\n"
        "Prints the recording FILE (or a bug report's recording; - for standard input) as\n"
        "text, one JSON object per update: \"time\" (seconds since the recording began) and\n"
        "the fields that changed, by the names of `ozmira monitor --json` and `ozmira\n"
        "settings --json`, a handset's under \"handsets\"; the first update has them all.\n"
        "The camera's pixels and the history are left out. Needs no driver.\n",
    .options = {},
    .tail =
        "Exit status: 0 the whole recording was printed; 1 the file cannot be read, or a\n"
        "frame is refused (the updates before it are printed, the reason follows); 2 a\n"
        "wrong argument.\n",
    .words = tools::OwnWords::Plain,
};

// Prints the first update in full and each later one as its difference from the one before, so the
// loop keeps just one earlier Block however long the recording is.
int RunDump(const Arguments& arguments) {
  tools::ParsedOptions parsed;
  if (auto status = ReadOptions("dump", kDumpOptions, arguments, parsed)) return *status;
  if (parsed.words.size() != 1)
    return ArgumentError("dump", parsed.words.empty() ? "which FILE to print?"
                                                      : "unknown argument '" +
                                                            EscapedForLine(parsed.words[1]) + "'");
  try {
    recording::RecordingReader reader = recording::OpenReplay(parsed.words[0]);
    Block was{};
    // Makes the first update compare with nothing; against the zeroed `was`, fields that are 0
    // would be missing from it.
    bool first = true;
    // The loop ends on an empty optional, not on a zero: an update at 0 microseconds is printed
    // like the others.
    while (const auto micros = reader.Next()) {
      // A recorded 1500000 becomes 1.500000, the six decimals keeping the microseconds. The brace
      // opened here is closed after Members, so an update that changed no listed field still gives
      // a whole object with its time alone.
      const std::string line = Printf("{\"time\":%.6f", static_cast<double>(*micros) / 1e6) +
                               Members(first ? nullptr : &was, reader.state()) + "}\n";
      std::fputs(line.c_str(), stdout);
      was = reader.state();
      first = false;
    }
  } catch (const recording::RecordingError& error) {
    // Sends the buffered updates out first, so that the reason comes after them where both streams
    // end up in one place.
    std::fflush(stdout);
    std::fprintf(stderr, "ozmira dump: %s\n", EscapedForLine(error.what()).c_str());
    return 1;
  }
  // A failed last write, as on a full disk, makes the exit status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace ozmira::cli
