#include "tools/common/Recording.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "tools/common/SmallFile.h"

namespace ozmira::recording {
namespace {

// Little-endian numbers, whatever the machine's own order.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t ReadDword(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadWord(bytes, at) | static_cast<std::uint32_t>(ReadWord(bytes, at + 2)) << 16;
}
std::uint64_t ReadQword(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadDword(bytes, at) | static_cast<std::uint64_t>(ReadDword(bytes, at + 4)) << 32;
}
void PutNumber(std::uint8_t* at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void AppendNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
  out.resize(out.size() + static_cast<std::size_t>(size));
  PutNumber(out.data() + out.size() - size, value, size);
}
void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  AppendNumber(out, value, 2);
}
void AppendDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendNumber(out, value, 4);
}
void AppendQword(std::vector<std::uint8_t>& out, std::uint64_t value) {
  AppendNumber(out, value, 8);
}

constexpr std::uint8_t kSignature[8] = {0x89, 'O', 'Z', 'R', 'E', 'C', '\r', '\n'};

// What an operation of a frame does to the block it builds.
enum Operation : std::uint8_t {
  kBytes = 1,         // offset, length, then that many bytes
  kCopyPrevious = 2,  // offset, length, source: bytes of the state before this frame
  kCopyCurrent = 3,   // offset, length, source: bytes this frame has already made
};
constexpr std::size_t kOperationHead = 5;  // kind, offset, length
constexpr std::size_t kFrameHead = 14;     // body length, time, operation count

// Copies pay for themselves from this length on; shorter matches stay bytes.
constexpr std::size_t kShortestCopy = 24;
// Unchanged bytes this close together are sent with the change around them: cheaper
// than a new operation.
constexpr std::size_t kJoinGap = kOperationHead;

std::uint64_t WordAt(const Block& block, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, block.data() + at, sizeof word);
  return word;
}

// Where each aligned eight-byte word of a block occurs, so that a run of changed bytes
// can be found among bytes already known: the history moving down by a slot, a reading
// repeated in the newest history slot.
class WordIndex {
 public:
  explicit WordIndex(const Block& block) {
    for (std::size_t at = 0; at < kBlockSize; at += 8) positions_[WordAt(block, at)].push_back(at);
  }
  const std::vector<std::size_t>* Find(std::uint64_t word) const {
    auto found = positions_.find(word);
    return found == positions_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> positions_;
};

struct Match {
  Operation kind;
  std::size_t source, length;
};

class Writer {
 public:
  Writer(const Block& previous, const Block& current, std::vector<std::uint8_t>& out)
      : previous_(previous),
        current_(current),
        out_(out),
        previousWords_(previous),
        currentWords_(current) {}

  // Encodes the changed bytes [begin, end) as copies where they repeat known bytes and
  // as bytes elsewhere. A copy may reach on past `end` over bytes that did not change
  // (the history moves down as a whole, unchanged reserved values and all); returns
  // where the encoded bytes end.
  std::size_t Run(std::size_t begin, std::size_t end) {
    std::size_t pending = begin;
    for (std::size_t at = begin; at < end;) {
      Match match = at % 8 == 0 ? Longest(at) : Match{kBytes, 0, 0};
      if (match.length < kShortestCopy) {
        ++at;
        continue;
      }
      Bytes(pending, at);
      Head(match.kind, at, match.length);
      AppendWord(out_, static_cast<std::uint16_t>(match.source));
      at += match.length;
      pending = at;
    }
    Bytes(pending, std::max(pending, end));
    return std::max(pending, end);
  }

  std::uint16_t count() const { return count_; }

 private:
  Match Longest(std::size_t at) const {
    Match best{kBytes, 0, 0};
    const std::uint64_t word = WordAt(current_, at);
    auto consider = [&](const WordIndex& index, const Block& from, Operation kind) {
      const std::vector<std::size_t>* sources = index.Find(word);
      if (!sources) return;
      // A word found everywhere (zeros, say) is not worth trying everywhere.
      const std::size_t tries = std::min<std::size_t>(sources->size(), 8);
      for (std::size_t i = 0; i < tries; ++i) {
        const std::size_t source = (*sources)[i];
        // This frame's own bytes are final only before the one being written.
        if (kind == kCopyCurrent && source >= at) continue;
        // Inside the block at both ends, and before `at` when from this frame's bytes.
        std::size_t limit = std::min(kBlockSize - at, kBlockSize - source);
        if (kind == kCopyCurrent) limit = std::min(limit, at - source);
        std::size_t length = 0;
        while (length < limit && current_[at + length] == from[source + length]) ++length;
        if (length > best.length) best = {kind, source, length};
      }
    };
    consider(previousWords_, previous_, kCopyPrevious);
    consider(currentWords_, current_, kCopyCurrent);
    return best;
  }

  void Head(Operation kind, std::size_t at, std::size_t length) {
    out_.push_back(kind);
    AppendWord(out_, static_cast<std::uint16_t>(at));
    AppendWord(out_, static_cast<std::uint16_t>(length));
    ++count_;
  }

  void Bytes(std::size_t begin, std::size_t end) {
    if (begin == end) return;
    Head(kBytes, begin, end - begin);
    out_.insert(out_.end(), current_.begin() + static_cast<std::ptrdiff_t>(begin),
                current_.begin() + static_cast<std::ptrdiff_t>(end));
  }

  const Block& previous_;
  const Block& current_;
  std::vector<std::uint8_t>& out_;
  WordIndex previousWords_, currentWords_;
  std::uint16_t count_ = 0;
};

[[noreturn]] void Refuse(const std::string& what) { throw RecordingError(what); }

std::string FrameAt(std::size_t index, std::size_t at) {
  return "frame " + std::to_string(index + 1) + " (byte " + std::to_string(at) + "): ";
}

// Checks the operations of one frame body, [at, end) of the bytes.
void CheckOperations(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t end,
                     std::uint16_t count, const std::string& where) {
  for (std::uint16_t i = 0; i < count; ++i) {
    if (end - at < kOperationHead) Refuse(where + "an operation is cut short");
    const std::uint8_t kind = bytes[at];
    const std::size_t offset = ReadWord(bytes, at + 1), length = ReadWord(bytes, at + 3);
    at += kOperationHead;
    if (kind != kBytes && kind != kCopyPrevious && kind != kCopyCurrent)
      Refuse(where + "unknown operation " + std::to_string(kind));
    if (length == 0 || offset + length > kBlockSize)
      Refuse(where + "bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
             " are not inside the block");
    if (kind == kBytes) {
      if (end - at < length) Refuse(where + "its bytes are cut short");
      at += length;
      continue;
    }
    if (end - at < 2) Refuse(where + "a copy is cut short");
    const std::size_t source = ReadWord(bytes, at);
    at += 2;
    if (source + length > kBlockSize)
      Refuse(where + "a copy from bytes " + std::to_string(source) + " to " +
             std::to_string(source + length) + " reaches outside the block");
  }
  if (at != end) Refuse(where + std::to_string(end - at) + " bytes after its operations");
}

// The whole recording file, refused unless it is a regular file of at most
// kMaximumFileSize bytes that did not grow while it was read.
std::vector<std::uint8_t> ReadRecordingFile(const std::string& path) {
  SmallFile file = ReadSmallFile(path, kMaximumFileSize);
  switch (file.refusal) {
    case SmallFile::Refusal::None:
      break;
    case SmallFile::Refusal::CannotRead:
      Refuse(file.reason);
    case SmallFile::Refusal::Folder:
    case SmallFile::Refusal::NotRegular:
      Refuse("not a regular file");
    case SmallFile::Refusal::TooLarge:
      Refuse("larger than " + std::to_string(kMaximumFileSize >> 20) + " MiB");
  }
  if (file.grew) Refuse("it grew while it was read");
  return std::move(file.bytes);
}
}  // namespace

std::vector<std::uint8_t> EncodeHeader(std::uint64_t startedMicros) {
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  AppendWord(out, kFormatVersion);
  AppendWord(out, 0);
  AppendDword(out, static_cast<std::uint32_t>(kBlockSize));
  AppendQword(out, startedMicros);
  return out;
}

FrameEncoder::FrameEncoder() : previous_{} {}

std::vector<std::uint8_t> FrameEncoder::Encode(std::uint64_t micros, const Block& block) {
  std::vector<std::uint8_t> out(kFrameHead);
  Writer writer(previous_, block, out);
  for (std::size_t at = 0; at < kBlockSize;) {
    if (block[at] == previous_[at]) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    for (std::size_t same = 0; end < kBlockSize && same <= kJoinGap; ++end)
      same = block[end] == previous_[end] ? same + 1 : 0;
    while (block[end - 1] == previous_[end - 1]) --end;
    at = writer.Run(at, end);
  }
  PutNumber(out.data(), out.size() - 4, 4);
  PutNumber(out.data() + 4, micros, 8);
  PutNumber(out.data() + 12, writer.count(), 2);
  previous_ = block;
  return out;
}

Recording ParseRecording(std::vector<std::uint8_t> bytes) {
  Recording recording;
  const std::span<const std::uint8_t> all(bytes);
  if (all.size() < kHeaderSize ||
      !std::equal(std::begin(kSignature), std::end(kSignature), all.begin()))
    Refuse("not a recording of the block (its signature is missing)");
  const std::uint16_t version = ReadWord(all, 8);
  if (version != kFormatVersion)
    Refuse("recording format version " + std::to_string(version) + "; this build reads version " +
           std::to_string(kFormatVersion));
  const std::uint32_t blockSize = ReadDword(all, 12);
  if (blockSize != kBlockSize)
    Refuse("recorded from a block of " + std::to_string(blockSize) + " bytes, not " +
           std::to_string(kBlockSize));
  recording.startedMicros = ReadQword(all, 16);

  std::uint64_t previousMicros = 0;
  for (std::size_t at = kHeaderSize; at < all.size();) {
    const std::string where = FrameAt(recording.frames.size(), at);
    if (all.size() - at < kFrameHead) Refuse(where + "the file ends inside it");
    const std::size_t length = ReadDword(all, at);
    if (length < kFrameHead - 4 || all.size() - at - 4 < length)
      Refuse(where + "the file ends inside it");
    const std::uint64_t micros = ReadQword(all, at + 4);
    if (micros < previousMicros) Refuse(where + "its time runs backwards");
    const std::uint16_t count = ReadWord(all, at + 12);
    CheckOperations(all, at + kFrameHead, at + 4 + length, count, where);
    recording.frames.push_back({micros, at + kFrameHead, count});
    previousMicros = micros;
    at += 4 + length;
  }
  if (recording.frames.empty()) Refuse("the recording holds no update");
  recording.bytes = std::move(bytes);
  return recording;
}

Recording LoadRecording(const std::string& path) {
  try {
    return ParseRecording(ReadRecordingFile(path));
  } catch (const RecordingError& error) {
    throw RecordingError("recording " + path + ": " + error.what());
  }
}

void ApplyFrame(const Recording& recording, std::size_t index, Block& state) {
  const std::span<const std::uint8_t> all(recording.bytes);
  const Frame& frame = recording.frames[index];
  const Block before = state;
  std::size_t at = frame.body;
  for (std::uint16_t i = 0; i < frame.operationCount; ++i) {
    const std::uint8_t kind = all[at];
    const std::size_t offset = ReadWord(all, at + 1), length = ReadWord(all, at + 3);
    at += kOperationHead;
    if (kind == kBytes) {
      std::memcpy(state.data() + offset, all.data() + at, length);
      at += length;
    } else {
      const std::size_t source = ReadWord(all, at);
      at += 2;
      const Block& from = kind == kCopyPrevious ? before : state;
      std::memmove(state.data() + offset, from.data() + source, length);
    }
  }
}

}  // namespace ozmira::recording
