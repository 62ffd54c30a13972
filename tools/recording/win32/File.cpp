/*
 * Opens a recording for reading on Windows, through a binary file stream or the C library's stdin.
 * A path is checked to be a regular file before it is opened; standard input is taken as it is and
 * refuses to rewind.
 */
#include "tools/recording/File.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ozmira::recording {
namespace {

class StreamFile : public RecordingSource {
 public:
  explicit StreamFile(const std::string& path) : in_(path, std::ios::binary) {}
  // The stream's constructor does not throw when opening fails, so OpenRecordingFile must ask.
  bool opened() const { return in_.is_open(); }

  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    in_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(size));
    // Reaching the end sets the end and fail bits but not this one, so a short last read still
    // returns its bytes, and the next returns 0.
    if (in_.bad()) throw RecordingError("cannot be read");
    return static_cast<std::size_t>(in_.gcount());
  }
  void Rewind() override {
    // After a read to the end the fail bit is still set, and seekg would do nothing.
    in_.clear();
    in_.seekg(0);
    if (!in_) throw RecordingError("cannot be read");
  }

 private:
  std::ifstream in_;
};

class StandardInput : public RecordingSource {
 public:
  // In text mode the C library would turn CR LF into LF and take a Ctrl-Z byte for the end.
  StandardInput() { _setmode(_fileno(stdin), _O_BINARY); }
  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    const std::size_t got = std::fread(to, 1, size, stdin);
    if (got == 0 && std::ferror(stdin)) throw RecordingError("standard input cannot be read");
    return got;
  }
  void Rewind() override { throw RecordingError("standard input cannot be played again"); }
};

}  // namespace

std::unique_ptr<RecordingSource> OpenRecordingFile(const std::string& path) {
  if (path == "-") return std::make_unique<StandardInput>();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Comes before the test of `error`, so that a missing path gets this message whether or not
  // `error` is set too.
  if (status.type() == std::filesystem::file_type::not_found)
    throw RecordingError(std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (error) throw RecordingError(error.message());
  if (!std::filesystem::is_regular_file(status)) throw RecordingError("not a regular file");
  auto file = std::make_unique<StreamFile>(path);
  if (!file->opened()) throw RecordingError("cannot be opened");
  return file;
}

}  // namespace ozmira::recording
