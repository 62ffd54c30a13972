// The frames: each unit of the block is predicted from the states before it (see
// Prediction), and a frame holds only the units
// whose prediction failed, as runs of new values or of links to another unit whose value
// they repeat.
#include <algorithm>
#include <string>

#include "tools/recording/Bytes.h"
#include "tools/recording/Frames.h"

namespace ozmira::recording {
namespace {

// A run's head has two bits for its kind, so 2 and 3 can be read as well; DecodeUnits refuses
// them.
enum RunKind : std::uint64_t {
  kValues = 0,  // bytes as they are; numbers as what they differ from their prediction by
  kLinks = 1,   // for each unit, the 64-bit unit it repeats from now on
};

[[noreturn]] void Refuse(const std::string& what) { throw RecordingError(what); }

// The bits that a number of this unit's width can hold: 0xFFFF for a width of 2. Width 8 is a case
// of its own because shifting a 64-bit value by 64 is undefined.
std::uint64_t Mask(std::size_t unit) {
  return UnitWidth(unit) == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * UnitWidth(unit))) - 1;
}

// Fills the state being made from the one before it, so that the runs need to touch only what
// turned out differently. Must come before any run is read: ReadValues adds its differences to
// what stands here.
void PredictAll(Prediction& prediction, bool moved) {
  prediction.Begin();
  Block& state = prediction.Making();
  const Block& last = prediction.Before(1);
  std::memcpy(state.data(), last.data(), kByteUnits);
  for (std::size_t unit = kByteUnits; unit < WideUnit(kFirstHistoryWide); ++unit)
    SetUnit(state, unit, prediction.Predicted(unit, moved));
  const std::size_t history = kBlockSize - kHistoryAt;
  // A moved history shifts by one slot: old slot 0 goes to slot 1, old slot 1 to slot 2, and the
  // last slot falls off the end. Slot 0 also keeps its old contents, as the guess for the new
  // entry.
  if (moved) {
    std::memcpy(state.data() + kHistoryAt, last.data() + kHistoryAt, kHistorySlot);
    std::memcpy(state.data() + kHistoryAt + kHistorySlot, last.data() + kHistoryAt,
                history - kHistorySlot);
  } else {
    std::memcpy(state.data() + kHistoryAt, last.data() + kHistoryAt, history);
  }
}

void ReadValues(ByteCursor& cursor, std::size_t first, std::size_t count, Prediction& prediction) {
  Block& state = prediction.Making();
  if (first < kByteUnits) {
    if (first + count > kByteUnits) Refuse("a run of bytes reaches into the numbers");
    if (cursor.left() < count) Refuse("its bytes are cut short");
    const auto bytes = cursor.Take(count);
    std::memcpy(state.data() + first, bytes.data(), count);
    return;
  }
  // Numbers come in pairs behind one byte with both lengths, the low four bits for the first: 0x21
  // means a difference of one byte, then one of two. With an odd count the last high half has no
  // number and must be zero.
  for (std::size_t i = 0; i < count; i += 2) {
    const auto lengths = cursor.Fixed(1);
    if (!lengths) Refuse("its numbers are cut short");
    if (i + 1 == count && *lengths >> 4) Refuse("a length after its last number");
    for (std::size_t j = i; j < std::min(count, i + 2); ++j) {
      const std::size_t unit = first + j;
      const int length = static_cast<int>(*lengths >> (4 * (j - i)) & 0xF);
      if (length > UnitWidth(unit))
        Refuse("a difference of " + std::to_string(length) + " bytes for a number of " +
               std::to_string(UnitWidth(unit)));
      const auto zigzag = cursor.Fixed(length);
      if (!zigzag) Refuse("its numbers are cut short");
      // The state still holds the prediction. A predicted 10 with a stored 3, which is -2 in
      // zigzag, gives 8. The sum may wrap around, and the mask cuts it to the unit's width.
      const std::uint64_t value =
          UnitValue(state, unit) + static_cast<std::uint64_t>(UnZigZag(*zigzag));
      SetUnit(state, unit, value & Mask(unit));
      // A value of its own ends the unit's link; otherwise the copying at the end of DecodeUnits
      // would overwrite it.
      if (UnitWidth(unit) == 8) prediction.links[unit - WideUnit(0)] = -1;
    }
  }
}

void ReadLinks(ByteCursor& cursor, std::size_t first, std::size_t count, Prediction& prediction) {
  if (first < WideUnit(0)) Refuse("a link of a unit that is not a 64-bit value");
  for (std::size_t i = 0; i < count; ++i) {
    const auto source = cursor.Varint();
    if (!source) Refuse("its links are cut short");
    const std::size_t wide = first + i - WideUnit(0);
    // Sources count among the 64-bit units only, as the indexes of `links` do, not from the start
    // of the block.
    if (*source >= kWideUnits || *source == wide)
      Refuse("a link of unit " + std::to_string(first + i) + " to " + std::to_string(*source));
    prediction.links[wide] = static_cast<std::int16_t>(*source);
  }
}

// The top three bits of the first byte are the count less one: 0x45 >> 5 is 2, so three units. The
// largest skip and the largest count mean that a varint follows, the skip's first.
RunHead ReadHead(ByteCursor& cursor) {
  const auto byte = cursor.Fixed(1);
  if (!byte) Refuse("a run is cut short");
  RunHead head{*byte & kManySkipped, (*byte >> 5) + 1, kValues};
  if (head.skip == kManySkipped) {
    const auto more = cursor.Varint();
    // Bounded before it is added, so that the sum cannot wrap to a small skip.
    if (!more || *more > kUnits) Refuse("a run is cut short or skips past the block");
    head.skip += *more;
  }
  if (head.count == kManyUnits + 1) {
    const auto countAndKind = cursor.Varint();
    if (!countAndKind) Refuse("a run is cut short");
    // Unlike the skip, this count replaces the short one. 41 is ten units of kind 1, a run of
    // links; the short form can only say kValues.
    head.count = *countAndKind >> 2;
    head.kind = *countAndKind & 3;
  }
  return head;
}

}  // namespace

// Makes the next state from one frame's body: the prediction first, then the runs over it, then
// the links. A throw part way leaves the state half made.
void DecodeUnits(std::span<const std::uint8_t> body, Prediction& prediction) {
  ByteCursor cursor(body);
  const auto flags = cursor.Fixed(1);
  if (!flags) Refuse("the file ends inside it");
  if (*flags & ~std::uint64_t{kHistoryMoved}) Refuse("unknown flags " + std::to_string(*flags));
  PredictAll(prediction, *flags & kHistoryMoved);
  for (std::size_t next = 0; cursor.left();) {
    const RunHead head = ReadHead(cursor);
    const std::uint64_t skip = head.skip, count = head.count;
    // `skip` is tested alone first: with it and `next` at most kUnits and a count of at most 62
    // bits, the sum cannot overflow.
    if (count == 0 || skip > kUnits || next + skip + count > kUnits)
      Refuse("a run of " + std::to_string(count) + " units after " +
             std::to_string(next + std::min<std::uint64_t>(skip, kUnits)) +
             " is not inside the block");
    // Inside the block: sizes on any host.
    const auto first = static_cast<std::size_t>(next + skip);
    const auto units = static_cast<std::size_t>(count);
    if (head.kind == kValues)
      ReadValues(cursor, first, units, prediction);
    else if (head.kind == kLinks)
      ReadLinks(cursor, first, units, prediction);
    else
      Refuse("unknown run " + std::to_string(head.kind));
    next = first + units;
  }
  Block& state = prediction.Making();
  // Links are followed after all runs, since a later run may still change a source. The order
  // counts too: a source at a lower index has already followed its own link, one at a higher index
  // has not.
  for (std::size_t wide = 0; wide < kWideUnits; ++wide)
    if (prediction.links[wide] >= 0)
      std::memcpy(
          state.data() + UnitOffset(WideUnit(wide)),
          state.data() + UnitOffset(WideUnit(static_cast<std::size_t>(prediction.links[wide]))), 8);
}

}  // namespace ozmira::recording
