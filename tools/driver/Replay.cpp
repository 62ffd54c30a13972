#include "tools/driver/Replay.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <span>

#include "shared/DriverNote.h"

namespace ozmira::driver {
namespace {

using recording::Block;
using recording::kBlockSize;

constexpr std::uint64_t kFramesBetweenLooks = 4096;

struct FieldRange {
  std::size_t offset, size;
};
#define OZ_FIELD(name) \
  FieldRange { offsetof(SharedData, name), sizeof(SharedData::name) }

// The flags by which the library asks for something: never replayed, or the replay
// would ask itself what the recorded application asked.
constexpr FieldRange kRequestFlags[] = {
    OZ_FIELD(StopRequest),      OZ_FIELD(IRBlastRequest), OZ_FIELD(LearnCodeRequest),
    OZ_FIELD(IRCodeRequest),    OZ_FIELD(MotorRequest),   OZ_FIELD(SendIRCodeRequest),
    OZ_FIELD(ThresholdRequest), OZ_FIELD(GainRequest),    OZ_FIELD(ExposureRequest),
    OZ_FIELD(InfoRequest),      OZ_FIELD(DebugRequest),   OZ_FIELD(PODChannelRequest)};

// The driver's own word to the tools, which a recording of a replay may hold: never
// replayed, or a replay would start as ended.
constexpr FieldRange kDriverOwn[] = {{kDriverNoteOffset, 1}};

// After the first frame these belong to whoever uses the replay: what the library
// writes (request parameters, switches, settings) and the reply areas, which the
// replay's request service answers.
constexpr FieldRange kLeftToTheLibrary[] = {OZ_FIELD(MotorCommand),
                                            OZ_FIELD(Threshold),
                                            OZ_FIELD(Gain),
                                            OZ_FIELD(Exposure),
                                            OZ_FIELD(DrawBitmaps),
                                            OZ_FIELD(Absolute),
                                            OZ_FIELD(MoveAtBoundary),
                                            OZ_FIELD(MouseClick),
                                            OZ_FIELD(QuickClick),
                                            OZ_FIELD(InfoSelector),
                                            OZ_FIELD(DebugValue),
                                            OZ_FIELD(PODChannel),
                                            OZ_FIELD(MotorValue),
                                            OZ_FIELD(Sleepingfactor),
                                            OZ_FIELD(RotationCompensation),
                                            OZ_FIELD(Stabilize),
                                            OZ_FIELD(ActivateCursor),
                                            OZ_FIELD(XYCounterMax),
                                            OZ_FIELD(ClickStill),
                                            OZ_FIELD(SubframeInterpolation),
                                            OZ_FIELD(Mx),
                                            OZ_FIELD(Bx),
                                            OZ_FIELD(My),
                                            OZ_FIELD(By),
                                            OZ_FIELD(D0),
                                            OZ_FIELD(Cpixel),
                                            OZ_FIELD(StabThresh),
                                            OZ_FIELD(InfoReply),
                                            OZ_FIELD(InfoLength),
                                            OZ_FIELD(IRCodeLength)};

// The counters go in last, so that a reader who waits for them to move finds the rest
// of the update already in place.
constexpr FieldRange kCounters = OZ_FIELD(XYCounter);
#undef OZ_FIELD

using ByteMask = std::array<bool, kBlockSize>;

ByteMask Without(std::initializer_list<std::span<const FieldRange>> lists) {
  ByteMask mask;
  mask.fill(true);
  for (auto list : lists)
    for (const FieldRange& field : list)
      std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, false);
  return mask;
}

const ByteMask& StartBytes() {
  static const ByteMask mask = Without({kRequestFlags, kDriverOwn});
  return mask;
}
const ByteMask& PlayedBytes() {
  static const ByteMask mask = Without({kRequestFlags, kDriverOwn, kLeftToTheLibrary});
  return mask;
}

template <class T>
void StoreUnit(std::uint8_t* block, const std::uint8_t* from, std::size_t at,
               std::memory_order order) {
  T value;
  std::memcpy(&value, from + at, sizeof value);
  std::atomic_ref<T>(*reinterpret_cast<T*>(block + at)).store(value, order);
}

bool All(const ByteMask& mask, std::size_t at, std::size_t count) {
  return std::all_of(mask.begin() + static_cast<std::ptrdiff_t>(at),
                     mask.begin() + static_cast<std::ptrdiff_t>(at + count),
                     [](bool b) { return b; });
}

bool Changed(const Block& a, const Block& b, std::size_t at, std::size_t count) {
  return std::memcmp(a.data() + at, b.data() + at, count) != 0;
}

// Writes the masked bytes of [at, at + 8) that differ from `written`, each field with
// one store of its own width: a field never straddles an aligned word, so a word all of
// whose bytes are written is stored whole, a half likewise, and what is left are bytes.
void WriteWord(std::uint8_t* block, const Block& state, Block& written, const ByteMask& mask,
               std::size_t at, std::memory_order order) {
  if (!Changed(state, written, at, 8)) return;
  if (All(mask, at, 8)) {
    StoreUnit<std::uint64_t>(block, state.data(), at, order);
  } else {
    for (std::size_t half = at; half < at + 8; half += 4) {
      if (All(mask, half, 4)) {
        StoreUnit<std::uint32_t>(block, state.data(), half, order);
      } else {
        for (std::size_t b = half; b < half + 4; ++b)
          if (mask[b]) StoreUnit<std::uint8_t>(block, state.data(), b, order);
      }
    }
  }
  for (std::size_t b = at; b < at + 8; ++b)
    if (mask[b]) written[b] = state[b];
}

bool InCounters(std::size_t word) {
  return word + 8 > kCounters.offset && word < kCounters.offset + kCounters.size;
}

}  // namespace

Replay::Replay(recording::RecordingReader reader, double speed, bool loop)
    : reader_(std::move(reader)), speed_(speed), loop_(loop) {
  pending_ = reader_.Next();
  firstMicros_ = *pending_;
}

std::uint64_t Replay::DueAt(std::uint64_t micros, std::uint64_t pass) const {
  const double since = static_cast<double>(pass) * static_cast<double>(passMicros_) +
                       static_cast<double>(micros - firstMicros_);
  // Far beyond any session: a hostile time waits for ever, it never wraps round.
  return static_cast<std::uint64_t>(std::min(since / speed_, 0x1p60));
}

void Replay::Start(SharedData& block) {
  state_ = reader_.state();
  ReadAhead();
  Write(block, true);
}

bool Replay::ReadAhead() {
  try {
    const std::uint64_t last = *pending_;
    pending_ = reader_.Next();
    if (pending_ || !loop_) return pending_.has_value();
    if (pass_ == 0) {
      // One pass lasts up to the last frame and one mean interval more; a recording of
      // a single moment has no interval and stays as it is.
      const std::uint64_t span = last - firstMicros_, frames = reader_.frames();
      if (frames > 1) passMicros_ = span + span / (frames - 1);
      if (passMicros_ == 0) return loop_ = false;
    }
    reader_.Rewind();
    pending_ = reader_.Next();
    ++pass_;
    return true;
  } catch (const recording::RecordingError& error) {
    failure_ = error.what();
    pending_.reset();
    return false;
  }
}

std::optional<std::uint64_t> Replay::Play(SharedData& block, std::uint64_t now,
                                          const std::function<bool()>& enough) {
  // At most one pass at a time, so that a recording far shorter than the driver's
  // wake-ups, looped, cannot hold it up.
  const std::uint64_t pass = pass_;
  bool played = false;
  for (std::uint64_t frames = 1; pending_ && pass_ <= pass + 1 && DueAt(*pending_, pass_) <= now;
       ++frames) {
    state_ = reader_.state();
    played = true;
    ReadAhead();
    // Millions of frames may fall due at once; looking now and then costs nothing.
    if (frames % kFramesBetweenLooks == 0 && enough && enough()) break;
  }
  if (played) Write(block, false);
  if (!pending_) return std::nullopt;
  return DueAt(*pending_, pass_);
}

void Replay::Write(SharedData& block, bool everything) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
  const ByteMask& mask = everything ? StartBytes() : PlayedBytes();
  for (std::size_t at = 0; at < kBlockSize; at += 8)
    if (!InCounters(at)) WriteWord(bytes, state_, written_, mask, at, std::memory_order_relaxed);
  // Released: whoever sees the counters move sees what was written before them.
  for (std::size_t at = 0; at < kBlockSize; at += 8)
    if (InCounters(at)) WriteWord(bytes, state_, written_, mask, at, std::memory_order_release);
}

}  // namespace ozmira::driver
