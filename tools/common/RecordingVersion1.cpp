// Frames of version 1: operations that write bytes, or copy them from the state before
// or from what the frame has already made. Read only; the writer writes version 3.
#include <string>

#include "tools/common/RecordingBytes.h"
#include "tools/common/RecordingFrames.h"

namespace ozmira::recording {
namespace {

enum Operation : std::uint8_t {
  kBytes = 1,         // offset, length, then that many bytes
  kCopyPrevious = 2,  // offset, length, source: bytes of the state before this frame
  kCopyCurrent = 3,   // offset, length, source: bytes this frame has already made
};

[[noreturn]] void Refuse(const std::string& what) { throw RecordingError(what); }

std::string Range(std::size_t from, std::size_t to) {
  return "bytes " + std::to_string(from) + " to " + std::to_string(to);
}

}  // namespace

void DecodeVersion1(std::span<const std::uint8_t> body, Prediction& prediction) {
  ByteCursor cursor(body);
  const auto count = cursor.Fixed(2);
  if (!count) Refuse("the file ends inside it");
  const Block& before = prediction.Before(1);
  Block& state = prediction.Making();
  state = before;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto kind = cursor.Fixed(1), offsetField = cursor.Fixed(2), lengthField = cursor.Fixed(2);
    if (!lengthField) Refuse("an operation is cut short");
    // Two-byte fields: sizes on any host.
    const auto offset = static_cast<std::size_t>(*offsetField);
    const auto length = static_cast<std::size_t>(*lengthField);
    if (*kind != kBytes && *kind != kCopyPrevious && *kind != kCopyCurrent)
      Refuse("unknown operation " + std::to_string(*kind));
    if (length == 0 || offset + length > kBlockSize)
      Refuse(Range(offset, offset + length) + " are not inside the block");
    if (*kind == kBytes) {
      if (cursor.left() < length) Refuse("its bytes are cut short");
      const auto bytes = cursor.Take(length);
      std::memcpy(state.data() + offset, bytes.data(), bytes.size());
      continue;
    }
    const auto sourceField = cursor.Fixed(2);
    if (!sourceField) Refuse("a copy is cut short");
    const auto source = static_cast<std::size_t>(*sourceField);
    if (source + length > kBlockSize)
      Refuse("a copy from " + Range(source, source + length) + " reaches outside the block");
    const Block& from = *kind == kCopyPrevious ? before : state;
    std::memmove(state.data() + offset, from.data() + source, length);
  }
  if (cursor.left()) Refuse(std::to_string(cursor.left()) + " bytes after its operations");
}

}  // namespace ozmira::recording
