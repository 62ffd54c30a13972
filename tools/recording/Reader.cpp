/*
 * Plays a recording back by keeping a sliding buffer over a byte source and decoding one frame
 * from it at a time into the shared prediction state. The constructor checks the header and leaves
 * the buffer at the first frame; each later step fills the buffer, decodes a frame against the
 * states before it, and then moves the buffer, the clock and the state on together. Frames build
 * on one another, so they can be played in file order alone, and going back means starting again
 * from a zero state.
 */
#include <algorithm>

#include "tools/recording/Bytes.h"
#include "tools/recording/File.h"
#include "tools/recording/Frames.h"
#include "tools/recording/Recording.h"

namespace ozmira::recording {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'O', 'Z', 'R', 'E', 'C', '\r', '\n'};
// Read ahead in pieces of this size: few reads, and little memory.
constexpr std::size_t kPiece = std::size_t{1} << 16;

class MemorySource : public RecordingSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    // at_ never passes the end, so the subtraction cannot wrap; at the end count is 0, which the
    // reader takes as the end of the input.
    const std::size_t count = std::min(size, bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, to);
    at_ += count;
    return count;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

RecordingReader::RecordingReader(std::unique_ptr<RecordingSource> source, std::string name)
    : source_(std::move(source)),
      name_(std::move(name)),
      prediction_(std::make_unique<Prediction>()) {
  const bool whole = Fill(kHeaderSize);
  // A short header gives an empty span, so a file of under 24 bytes is refused with the signature
  // message before any field is read.
  const std::span<const std::uint8_t> head(buffer_.data(), whole ? kHeaderSize : 0);
  if (head.empty() || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()))
    Refuse("not a recording of the block (its signature is missing)");
  const auto version = static_cast<std::uint16_t>(ReadFixed(head, 8, 2));
  if (version != kFormatVersion)
    Refuse("recording format version " + std::to_string(version) + "; this build reads version " +
           std::to_string(kFormatVersion) + " (the numbers before it were never released)");
  const std::uint64_t blockSize = ReadFixed(head, 12, 4);
  if (blockSize != kBlockSize)
    Refuse("recorded from a block of " + std::to_string(blockSize) + " bytes, not " +
           std::to_string(kBlockSize));
  startedMicros_ = ReadFixed(head, 16, 8);
  begin_ = offset_ = kHeaderSize;
}

// Defined here, where Prediction is a complete type, as destroying the unique_ptr to it requires.
RecordingReader::~RecordingReader() = default;
RecordingReader::RecordingReader(RecordingReader&&) noexcept = default;

RecordingReader RecordingReader::Open(const std::string& path) {
  const std::string name = "recording " + path;
  std::unique_ptr<RecordingSource> source;
  try {
    source = OpenRecordingFile(path);
  } catch (const RecordingError& error) {
    // No reader exists yet to name the file through Refuse, so the name is put in front here.
    throw RecordingError(name + ": " + error.what());
  }
  return RecordingReader(std::move(source), name);
}

RecordingReader RecordingReader::FromBytes(std::vector<std::uint8_t> bytes) {
  return RecordingReader(std::make_unique<MemorySource>(std::move(bytes)), "recording");
}

const Block& RecordingReader::state() const { return prediction_->Before(1); }

void RecordingReader::Refuse(const std::string& what) const {
  throw RecordingError(name_ + ": " + what);
}

// Makes at least `count` unread bytes available from begin_, or returns false if the input ends
// first, keeping what was read. It may move or reallocate the buffer, so spans taken before a call
// must not be used after it.
bool RecordingReader::Fill(std::size_t count) {
  if (end_ - begin_ >= count) return true;
  // Unread bytes move to the front when `count` would not fit behind begin_. Afterwards the loop
  // has room left whenever it reads, so a read of 0 means the end, not a full buffer.
  if (buffer_.size() - begin_ < count) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= begin_;
    begin_ = 0;
    if (buffer_.size() < count) buffer_.resize(std::max(count, kPiece));
  }
  while (end_ - begin_ < count) {
    std::size_t got = 0;
    try {
      got = source_->Read(buffer_.data() + end_, buffer_.size() - end_);
    } catch (const RecordingError& error) {
      Refuse(error.what());
    }
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

std::optional<std::uint64_t> RecordingReader::Next() {
  // Taken before anything is consumed: the first frame is "frame 1 (byte 24)".
  const std::string where =
      "frame " + std::to_string(frames_ + 1) + " (byte " + std::to_string(offset_) + "): ";
  if (!Fill(1)) {
    if (frames_ == 0) Refuse("the recording holds no update");
    return std::nullopt;
  }
  // The frame's length, then its time and body.
  Fill(10);
  ByteCursor cursor(std::span<const std::uint8_t>(buffer_).subspan(
      begin_, std::min<std::size_t>(end_ - begin_, 10)));
  const auto read = cursor.Varint();
  if (!read) Refuse(where + "the file ends inside it");
  const std::uint64_t length = *read;
  const std::size_t head = cursor.at();
  // Checked before Fill, so a false length cannot make the buffer grow: 1048576 passes, 1048577 is
  // refused.
  if (length > kLargestFrame)
    Refuse(where + "a frame of " + std::to_string(length) +
           " bytes, more than any recording holds");
  const auto size = static_cast<std::size_t>(length);  // at most kLargestFrame
  if (!Fill(head + size)) Refuse(where + "the file ends inside it");
  // Taken anew from begin_, which the Fill above may have changed.
  ByteCursor body(std::span<const std::uint8_t>(buffer_).subspan(begin_ + head, size));
  const auto change = body.Varint();
  if (!change) Refuse(where + "its time is cut short");
  // Counted modulo 2^64, as the writer counts: a time that went back wraps round.
  const std::uint64_t interval = interval_ + static_cast<std::uint64_t>(UnZigZag(*change));
  const std::uint64_t micros = micros_ + interval;
  if (micros < micros_) Refuse(where + "its time runs backwards");
  const std::span<const std::uint8_t> rest = body.Take(body.left());
  try {
    DecodeUnits(rest, *prediction_);
  } catch (const RecordingError& error) {
    Refuse(where + error.what());
  }
  // Reached once the whole frame has decoded; until then state() still returns the previous block,
  // and the clock and counters are unchanged.
  prediction_->Advance();
  micros_ = micros;
  interval_ = interval;
  ++frames_;
  begin_ += head + size;
  offset_ += head + size;
  return micros;
}

void RecordingReader::Rewind() {
  source_->Rewind();
  // Drops bytes read ahead from the old position, then reads the header again to step past it.
  begin_ = end_ = 0;
  if (!Fill(kHeaderSize)) Refuse("it was cut short while it was played");
  begin_ = offset_ = kHeaderSize;
  prediction_->Reset();
  frames_ = 0;
  // The first frame's time is a change from zero, so both must be cleared along with the
  // prediction.
  micros_ = interval_ = 0;
}

}  // namespace ozmira::recording
