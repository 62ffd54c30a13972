// The files the tools write (a camera image, a recording), made so that nothing another
// user planted can turn the write into a write of someone else's file. A file is only
// ever created, exclusively and without following a link (O_CREAT|O_EXCL|O_NOFOLLOW on
// POSIX, CREATE_NEW on Windows), never opened because it is there, and never checked
// first and opened after. A symbolic link, FIFO, folder or other non-file at the name is
// refused with one line naming it, and whatever it points to stays untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ozmira {

// Writes `bytes` as the whole file at `path`: into a temporary file created beside it
// under an unpredictable name (".NAME.<12 random letters>.tmp"), flushed to the disk and
// renamed over `path`, then the folder flushed, so that a reader, or a crash at any
// instant, finds the old file or the new one, each whole. An existing regular file is
// replaced; the new one gets 0666 less the umask. "" when written; otherwise one line
// saying why, naming the path ("/tmp/x.png is a symbolic link, not written through"),
// with the old file as it was and no temporary left behind.
std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes);

// A file made new at `path`, and written as it grows (a recording). Nothing may have the
// name yet: an existing file, even a dangling link, is refused.
class GrowingFile {
 public:
  GrowingFile();
  ~GrowingFile();
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;

  // "" when made; otherwise one line saying why, naming the path.
  std::string Create(const std::string& path);
  // Appends all of `bytes`; false, with errno set, when they cannot all be written.
  bool Append(std::span<const unsigned char> bytes);
  // Cuts the file back to its first `size` bytes (after a failed append).
  void CutTo(std::uint64_t size);
  // Takes the file away again (nothing worth keeping reached it): only the file this
  // object made, never another one put at the name since.
  void Remove();

 private:
  struct Handle;  // the platform's open file
  std::unique_ptr<Handle> handle_;
};

}  // namespace ozmira
