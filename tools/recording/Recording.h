// Recordings of the block: every update of the driver as a frame of what changed, with
// its time. `ozmira record` writes them, `ozmira-driver --replay` plays them back. The
// file format is described in docs/recording-format.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ozmira::recording {

inline constexpr std::size_t kBlockSize = 11792;
// What the writer writes and the one version the reader plays.
inline constexpr std::uint16_t kFormatVersion = 3;
inline constexpr std::size_t kHeaderSize = 24;
// No frame comes near this: a larger one is refused rather than
// buffered, so that a replay's memory stays bounded whatever the file says.
inline constexpr std::size_t kLargestFrame = std::size_t{1} << 20;

using Block = std::array<std::uint8_t, kBlockSize>;

// What the frames predict from: the states of the updates before,
// the history's move, the fields' curves and which values repeat another one. The writer
// and the reader keep the same, frame by frame.
struct Prediction;
struct EncoderState;

// The file's first bytes: the signature, the version, the block size and when the
// recording began (microseconds since the Unix epoch, for the reader's information).
std::vector<std::uint8_t> EncodeHeader(std::uint64_t startedMicros);

// Turns successive states of the block into frames. The first
// frame is against an all-zero block, so a recording needs nothing but its own bytes.
class FrameEncoder {
 public:
  FrameEncoder();
  ~FrameEncoder();
  FrameEncoder(const FrameEncoder&) = delete;
  FrameEncoder& operator=(const FrameEncoder&) = delete;
  // The frame that turns the previous state into `block`, `micros` after the start.
  // `micros` never goes back.
  const std::vector<std::uint8_t>& Encode(std::uint64_t micros, const Block& block);

 private:
  std::unique_ptr<EncoderState> state_;
  std::vector<std::uint8_t> frame_;
  std::uint64_t micros_ = 0, interval_ = 0;
};

// Why a recording was refused: says where and what, in one line.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the bytes of a recording come from, piece by piece.
class RecordingSource {
 public:
  virtual ~RecordingSource() = default;
  // Up to `size` bytes into `to`; 0 at the end. Throws RecordingError when it cannot read.
  virtual std::size_t Read(std::uint8_t* to, std::size_t size) = 0;
  // Back to the first byte.
  virtual void Rewind() = 0;
};

// Plays a recording frame by frame, reading only as far as the frame it decodes: memory
// stays bounded by the largest frame, and the first frame is there at once however long
// the file is. Each frame is checked as it is read: one that breaks a rule is refused
// with a reason that names it and its byte offset, and the state stays the one before.
class RecordingReader {
 public:
  // Checks the header and reads nothing more. Throws RecordingError (wrong signature,
  // unknown version, other block size); `name` begins every error's text.
  RecordingReader(std::unique_ptr<RecordingSource> source, std::string name);
  ~RecordingReader();
  RecordingReader(RecordingReader&&) noexcept;

  // A regular file (never a device, a FIFO or a folder); errors name the file.
  static RecordingReader Open(const std::string& path);
  // Bytes in memory, for tests and the fuzz harness.
  static RecordingReader FromBytes(std::vector<std::uint8_t> bytes);

  std::uint64_t startedMicros() const { return startedMicros_; }

  // Decodes the next frame into state() and returns its time, microseconds since the
  // recording began (never less than the frame before's); nothing at the end of the file.
  // A file with no frame at all is refused at its end.
  std::optional<std::uint64_t> Next();
  const Block& state() const;
  // Frames decoded since the start (or the last Rewind).
  std::size_t frames() const { return frames_; }

  // Back to before the first frame, with an all-zero state.
  void Rewind();

 private:
  bool Fill(std::size_t count);
  [[noreturn]] void Refuse(const std::string& what) const;

  std::unique_ptr<RecordingSource> source_;
  std::string name_;
  std::uint64_t startedMicros_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // of the bytes read but not yet decoded
  std::size_t offset_ = 0;           // in the file, of buffer_[begin_]
  std::size_t frames_ = 0;
  std::uint64_t micros_ = 0, interval_ = 0;
  std::unique_ptr<Prediction> prediction_;
};

}  // namespace ozmira::recording
