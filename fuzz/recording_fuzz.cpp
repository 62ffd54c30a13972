// The recording reader on any bytes: it reads nothing outside them (the bytes sit in an
// allocation of exactly their size, so the address sanitizer sees any read past the
// end), and a recording it accepts plays back states that, recorded again, read back
// as the same states at the same times.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/common/Recording.h"

namespace {

using namespace ozmira::recording;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "recording: %s\n", what);
  std::abort();
}

// The states of every frame, and their times.
std::vector<std::pair<std::uint64_t, Block>> PlayBack(const Recording& recording) {
  std::vector<std::pair<std::uint64_t, Block>> states;
  Block state{};
  for (std::size_t i = 0; i < recording.frames.size(); ++i) {
    ApplyFrame(recording, i, state);
    states.emplace_back(recording.frames[i].micros, state);
  }
  return states;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Recording recording;
  try {
    recording = ParseRecording(std::vector<std::uint8_t>(data, data + size));
  } catch (const RecordingError&) {
    return 0;
  }
  Check(!recording.frames.empty(), "a recording without frames was accepted");
  const auto states = PlayBack(recording);

  std::vector<std::uint8_t> again = EncodeHeader(recording.startedMicros);
  FrameEncoder encoder;
  for (const auto& [micros, state] : states) {
    const auto frame = encoder.Encode(micros, state);
    again.insert(again.end(), frame.begin(), frame.end());
  }
  const Recording reread = ParseRecording(std::move(again));
  Check(reread.startedMicros == recording.startedMicros, "the start changed");
  Check(PlayBack(reread) == states, "recorded again, the states or times differ");
  return 0;
}
