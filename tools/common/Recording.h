// Recordings of the block: every update of the driver as a frame of the bytes that
// changed, with its time. `ozmira record` writes them, `ozmira-driver --replay` plays
// them back. The file format is described in docs/recording-format.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ozmira::recording {

inline constexpr std::size_t kBlockSize = 11792;
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
// The largest file a replay reads: about thirty hours of a busy session.
inline constexpr std::size_t kMaximumFileSize = std::size_t{1} << 30;

using Block = std::array<std::uint8_t, kBlockSize>;

// The file's first bytes: the signature, the version, the block size and when the
// recording began (microseconds since the Unix epoch, for the reader's information).
std::vector<std::uint8_t> EncodeHeader(std::uint64_t startedMicros);

// Turns successive states of the block into frames. The first frame is against an
// all-zero block, so a recording needs nothing but its own bytes.
class FrameEncoder {
 public:
  FrameEncoder();
  // The frame that turns the previous state into `block`, `micros` after the start.
  std::vector<std::uint8_t> Encode(std::uint64_t micros, const Block& block);

 private:
  Block previous_;
};

// One frame of a recording that has been read and checked.
struct Frame {
  std::uint64_t micros;  // since the recording began; never less than the frame before
  std::size_t body;      // where its operations start in the file's bytes
  std::uint16_t operationCount;
};

// A whole recording, read and checked: every operation of every frame lies inside the
// block, so playing it cannot fail.
struct Recording {
  std::uint64_t startedMicros = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<Frame> frames;
};

// Why a recording was refused: says where and what, in one line.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the bytes of a recording and indexes its frames; throws RecordingError for
// anything that is not a whole recording of this version (wrong signature, newer
// version, other block size, no frames, a frame cut short or reaching outside the block,
// time running backwards).
Recording ParseRecording(std::vector<std::uint8_t> bytes);

// Reads a file of at most kMaximumFileSize bytes (a regular file, never a device or a
// folder) and parses it; the error names the file.
Recording LoadRecording(const std::string& path);

// Applies frame `index` of a parsed recording to `state`, the state after the frame
// before it (all zero before frame 0).
void ApplyFrame(const Recording& recording, std::size_t index, Block& state);

}  // namespace ozmira::recording
