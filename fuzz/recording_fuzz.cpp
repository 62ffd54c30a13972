// The recording reader on any bytes: it reads nothing outside them
// (the reader's buffer is sized to what it reads, so the address sanitizer sees any read
// past the end), and every state it plays back, recorded again, reads back as the same
// states at the same times.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/recording/Recording.h"

namespace {

using namespace ozmira::recording;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "recording: %s\n", what);
  std::abort();
}

// The states of every frame up to the first refused one, and their times; `whole` says
// whether the reader came to the end without refusing anything.
struct Played {
  std::vector<std::pair<std::uint64_t, Block>> states;
  bool whole = false;
};

Played PlayBack(RecordingReader& reader) {
  Played played;
  try {
    while (auto micros = reader.Next()) played.states.emplace_back(*micros, reader.state());
    played.whole = true;
  } catch (const RecordingError&) {
    Check(reader.frames() == played.states.size(), "a refused frame was counted");
    Check(played.states.empty() || reader.state() == played.states.back().second,
          "a refused frame changed the state");
  }
  return played;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t started = 0;
  Played played;
  try {
    RecordingReader reader =
        RecordingReader::FromBytes(std::vector<std::uint8_t>(data, data + size));
    started = reader.startedMicros();
    played = PlayBack(reader);
    if (played.whole && !played.states.empty()) {
      // Played again from the start, the same.
      reader.Rewind();
      Check(PlayBack(reader).states == played.states, "played again, the states differ");
    }
  } catch (const RecordingError&) {
    return 0;  // the header is refused
  }
  if (played.states.empty()) return 0;

  std::vector<std::uint8_t> again = EncodeHeader(started);
  FrameEncoder encoder;
  for (const auto& [micros, state] : played.states) {
    const auto& frame = encoder.Encode(micros, state);
    again.insert(again.end(), frame.begin(), frame.end());
  }
  RecordingReader reread = RecordingReader::FromBytes(std::move(again));
  Check(reread.startedMicros() == started, "the start changed");
  const Played replayed = PlayBack(reread);
  Check(replayed.whole, "a recording of the writer's was refused");
  Check(replayed.states == played.states, "recorded again, the states or times differ");
  return 0;
}
