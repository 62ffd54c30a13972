// Reading a whole small file that comes from outside (a driver scenario, a recording):
// what the platform must do so that a folder, a device or a FIFO in its place is refused
// before anything is read, and no more than a bounded number of bytes is ever read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ozmira {

struct SmallFile {
  enum class Refusal { None, CannotRead, Folder, NotRegular, TooLarge };
  Refusal refusal = Refusal::None;
  std::string reason;  // the system's words, for CannotRead
  std::vector<unsigned char> bytes;
  bool grew = false;  // more bytes came than the file held when it was opened
};

// The whole of the regular file at `path` when it holds at most `limit` bytes; opening
// never waits (a FIFO is refused), and at most `limit` + 1 bytes are read, so that a file
// that grows past the limit meanwhile is TooLarge. Throws nothing but std::bad_alloc.
SmallFile ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace ozmira
