// The writer: finds the units whose prediction fails, links those that
// repeat another unit's new value, and writes the rest as runs of values.
#include <algorithm>
#include <bit>

#include "tools/recording/Bytes.h"
#include "tools/recording/Frames.h"

namespace ozmira::recording {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'O', 'Z', 'R', 'E', 'C', '\r', '\n'};

// A unit the frame must name: a new value (the difference from its prediction, or the
// byte itself) or a link to the 64-bit unit it repeats.
struct Code {
  std::uint16_t unit;
  bool link;
  std::uint64_t value;
};

// How many bytes a difference takes, 0 to 8.
int Length(std::uint64_t zigzag) { return static_cast<int>(std::bit_width(zigzag) + 7) / 8; }

std::uint64_t Difference(std::uint64_t value, std::uint64_t predicted, int width) {
  const std::int64_t difference =
      width == 8 ? static_cast<std::int64_t>(value - predicted)
                 : static_cast<std::int32_t>(static_cast<std::uint32_t>(value - predicted));
  return ZigZag(difference);
}

}  // namespace

// The new values of this frame's mispredicted 64-bit units, to find which one a unit
// repeats: open addressing over a table that a new frame empties by its stamp alone.
class ValueIndex {
 public:
  void Clear() { ++stamp_; }
  void Add(std::uint64_t value, std::uint16_t wide) {
    for (std::size_t at = Slot(value);; at = (at + 1) % kSlots) {
      if (entries_[at].stamp != stamp_) {
        entries_[at] = {value, wide, stamp_};
        return;
      }
      if (entries_[at].value == value) return;  // the first unit of a value stays
    }
  }
  int Find(std::uint64_t value) const {
    for (std::size_t at = Slot(value); entries_[at].stamp == stamp_; at = (at + 1) % kSlots)
      if (entries_[at].value == value) return entries_[at].wide;
    return -1;
  }

 private:
  // Twice the 64-bit units: never full.
  static constexpr std::size_t kSlots = 4096;
  static_assert(kSlots > 2 * kWideUnits);
  static std::size_t Slot(std::uint64_t value) {
    return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15u) >> 52);
  }
  struct Entry {
    std::uint64_t value;
    std::uint16_t wide;
    std::uint32_t stamp = 0;
  };
  std::array<Entry, kSlots> entries_{};
  std::uint32_t stamp_ = 1;
};

struct EncoderState {
  Prediction prediction;
  ValueIndex index;
  std::array<std::uint16_t, kWideUnits> linkedTo{};  // how many units repeat each one
  std::vector<Code> codes;
  std::vector<std::uint16_t> missed;  // 64-bit units whose prediction failed
  std::vector<std::uint8_t> body;
};

std::vector<std::uint8_t> EncodeHeader(std::uint64_t startedMicros) {
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  AppendFixed(out, kFormatVersion, 2);
  AppendFixed(out, 0, 2);
  AppendFixed(out, kBlockSize, 4);
  AppendFixed(out, startedMicros, 8);
  return out;
}

namespace {

// The bytes and integers whose prediction failed.
void FindNarrowCodes(const Prediction& prediction, const Block& block, std::vector<Code>& codes) {
  const Block& last = prediction.Before(1);
  for (std::size_t at = 0; at < kByteUnits; at += 8) {
    // Eight bytes at a time, compared as one word.
    const std::size_t end = std::min(at + 8, kByteUnits);
    if (end == at + 8 && std::memcmp(block.data() + at, last.data() + at, 8) == 0) continue;
    for (std::size_t unit = at; unit < end; ++unit)
      if (block[unit] != last[unit])
        codes.push_back({static_cast<std::uint16_t>(unit), false, block[unit]});
  }
  for (std::size_t unit = kByteUnits; unit < WideUnit(0); ++unit) {
    const std::uint64_t value = UnitValue(block, unit),
                        predicted = prediction.Predicted(unit, false);
    if (value != predicted)
      codes.push_back({static_cast<std::uint16_t>(unit), false, Difference(value, predicted, 4)});
  }
}

// The 64-bit units that neither their prediction nor their link gets right.
void FindMissedWides(const Prediction& prediction, const Block& block, bool moved,
                     std::vector<std::uint16_t>& missed) {
  // A history that moved is its prediction from its second slot on (that is what moved
  // means): there, only a linked value can miss.
  const std::size_t predictedFrom = moved ? kFirstHistoryWide + kHistorySlot / 8 : kWideUnits;
  for (std::size_t wide = 0; wide < kWideUnits; ++wide) {
    const std::int16_t link = prediction.links[wide];
    if (link < 0 && wide >= predictedFrom) continue;
    const std::size_t unit = WideUnit(wide);
    const std::uint64_t value = UnitValue(block, unit);
    const bool right = link >= 0
                           ? UnitValue(block, WideUnit(static_cast<std::size_t>(link))) == value
                           : prediction.Predicted(unit, moved) == value;
    if (!right) missed.push_back(static_cast<std::uint16_t>(wide));
  }
}

bool InBytes(std::size_t unit) { return unit < kByteUnits; }

// Whether units (after, before) can join the run that ends at `after`: cheaper than a
// new run's head, and written as what they are (bytes) or as no difference (numbers
// with no link, which a value would undo).
bool Joins(const Prediction& prediction, std::size_t after, std::size_t before) {
  const std::size_t gap = before - after;
  if (InBytes(after)) return gap <= 1;
  if (gap > 3) return false;
  for (std::size_t unit = after; unit < before; ++unit)
    if (UnitWidth(unit) == 8 && prediction.links[unit - WideUnit(0)] >= 0) return false;
  return true;
}

// Runs of codes of one kind over consecutive units, each run among the bytes or among
// the numbers: a head (RunHead), then for links each source, for bytes each byte, and for numbers a
// byte of two half-byte lengths before each two differences.
void WriteRuns(const std::vector<Code>& codes, const Prediction& prediction, const Block& block,
               std::vector<std::uint8_t>& out) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < codes.size();) {
    const std::size_t first = codes[i].unit;
    const bool link = codes[i].link;
    std::size_t j = i + 1, end = first + 1;
    for (; j < codes.size() && codes[j].link == link && InBytes(codes[j].unit) == InBytes(first);
         ++j) {
      if (codes[j].unit != end && (link || !Joins(prediction, end, codes[j].unit))) break;
      end = codes[j].unit + 1u;
    }
    const std::uint64_t skip = first - next, count = end - first;
    const bool small = !link && count <= kManyUnits;
    out.push_back(static_cast<std::uint8_t>(std::min(skip, kManySkipped) |
                                            (small ? count - 1 : kManyUnits) << 5));
    if (skip >= kManySkipped) AppendVarint(out, skip - kManySkipped);
    if (!small) AppendVarint(out, count << 2 | (link ? 1 : 0));
    if (link) {
      for (std::size_t k = i; k < j; ++k) AppendVarint(out, codes[k].value);
    } else if (InBytes(first)) {
      out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(first),
                 block.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      // The units in between keep their prediction: a difference of 0, no bytes.
      std::size_t k = i;
      auto zigzag = [&](std::size_t unit) {
        return k < j && codes[k].unit == unit ? codes[k++].value : 0;
      };
      for (std::size_t unit = first; unit < end; unit += 2) {
        const std::uint64_t a = zigzag(unit), b = unit + 1 < end ? zigzag(unit + 1) : 0;
        const int lengthA = Length(a), lengthB = Length(b);
        out.push_back(static_cast<std::uint8_t>(lengthA | lengthB << 4));
        AppendFixed(out, a, lengthA);
        AppendFixed(out, b, lengthB);
      }
    }
    next = end;
    i = j;
  }
}

}  // namespace

FrameEncoder::FrameEncoder() : state_(std::make_unique<EncoderState>()) {}
FrameEncoder::~FrameEncoder() = default;

const std::vector<std::uint8_t>& FrameEncoder::Encode(std::uint64_t micros, const Block& block) {
  EncoderState& s = *state_;
  Prediction& prediction = s.prediction;
  prediction.Begin();
  const Block& last = prediction.Before(1);
  const bool moved = std::memcmp(block.data() + kHistoryAt + kHistorySlot, last.data() + kHistoryAt,
                                 kBlockSize - kHistoryAt - kHistorySlot) == 0;
  s.codes.clear();
  s.missed.clear();
  FindNarrowCodes(prediction, block, s.codes);
  FindMissedWides(prediction, block, moved, s.missed);

  // A missed unit that repeats another missed unit's new value links to it, unless that
  // unit repeats one itself or is repeated: links never chain.
  s.index.Clear();
  for (std::uint16_t wide : s.missed) s.index.Add(UnitValue(block, WideUnit(wide)), wide);
  for (std::uint16_t wide : s.missed) {
    const std::uint64_t value = UnitValue(block, WideUnit(wide));
    const int source = s.index.Find(value);
    std::int16_t& link = prediction.links[wide];
    if (link >= 0) --s.linkedTo[static_cast<std::size_t>(link)];
    link = -1;
    if (source >= 0 && source != wide && prediction.links[static_cast<std::size_t>(source)] < 0 &&
        s.linkedTo[wide] == 0) {
      link = static_cast<std::int16_t>(source);
      ++s.linkedTo[static_cast<std::size_t>(source)];
      s.codes.push_back(
          {static_cast<std::uint16_t>(WideUnit(wide)), true, static_cast<std::uint64_t>(source)});
    } else {
      const std::size_t unit = WideUnit(wide);
      s.codes.push_back({static_cast<std::uint16_t>(unit), false,
                         Difference(value, prediction.Predicted(unit, moved), 8)});
    }
  }
  s.body.clear();
  const std::uint64_t interval = micros - micros_;
  AppendVarint(s.body, ZigZag(static_cast<std::int64_t>(interval - interval_)));
  micros_ = micros;
  interval_ = interval;
  s.body.push_back(moved ? kHistoryMoved : 0);
  WriteRuns(s.codes, prediction, block, s.body);
  prediction.Making() = block;
  prediction.Advance();

  frame_.clear();
  AppendVarint(frame_, s.body.size());
  frame_.insert(frame_.end(), s.body.begin(), s.body.end());
  return frame_;
}

}  // namespace ozmira::recording
