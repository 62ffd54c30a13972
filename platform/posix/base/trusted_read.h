// Reading a file by the trust rule of trusted_path.h, for those who read a file on a
// user's behalf and may show it to others: the driver that loads the profile, the tool
// that copies it into a report. Every folder of the way is opened by the rule, the file
// itself without following a link, without waiting (a FIFO is refused), and only a
// regular file whose bytes are exactly what its size says is taken, so that a file of
// the system whose size says nothing (/proc/self/environ, 0 bytes and the whole
// environment) is refused too.
#pragma once

#include <cstddef>
#include <string>

namespace ozmira::platform {

struct TrustedText {
  std::string text;      // the whole file, when it was read
  bool missing = false;  // there is no such file (nor, perhaps, its folder)
  std::string problem;   // why it was not read ("/tmp/x is writable by others"), or ""
};

// The file at the absolute `path`, when it holds at most `limit` bytes.
TrustedText ReadTrustedFile(std::string path, std::size_t limit);

}  // namespace ozmira::platform
