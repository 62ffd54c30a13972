#include "tools/recording/Report.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "tools/recording/File.h"

namespace ozmira::recording {
namespace {

// No header line of ours comes near this; a longer one is no report of ours.
constexpr std::size_t kLongestHeader = 256;

// The bytes `begin` to `begin + size` of another source, read as a source of their own.
class SectionSource : public RecordingSource {
 public:
  // `file` has been read up to `begin` already.
  SectionSource(std::unique_ptr<RecordingSource> file, std::uint64_t begin, std::uint64_t size)
      : file_(std::move(file)), begin_(begin), size_(size), left_(size) {}

  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    const std::size_t got = wanted ? file_->Read(to, wanted) : 0;
    left_ -= got;
    return got;
  }
  void Rewind() override {
    file_->Rewind();
    Skip(*file_, begin_);
    left_ = size_;
  }

  // Reads and drops `count` bytes; throws at an early end.
  static void Skip(RecordingSource& source, std::uint64_t count) {
    std::uint8_t scratch[4096];
    while (count > 0) {
      const std::size_t got = source.Read(
          scratch, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof scratch)));
      if (got == 0) throw RecordingError("the report ends inside a section");
      count -= got;
    }
  }

 private:
  std::unique_ptr<RecordingSource> file_;
  std::uint64_t begin_, size_, left_ = 0;
};

// A source whose first bytes were read to look at them: gives them again, then the rest.
class Unread : public RecordingSource {
 public:
  Unread(std::vector<std::uint8_t> head, std::unique_ptr<RecordingSource> rest)
      : head_(std::move(head)), rest_(std::move(rest)) {}

  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    if (at_ == head_.size()) return rest_->Read(to, size);
    const std::size_t count = std::min(size, head_.size() - at_);
    std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(at_), count, to);
    at_ += count;
    return count;
  }
  void Rewind() override {
    rest_->Rewind();  // the file from its first byte, head and all
    head_.clear();
    at_ = 0;
  }

 private:
  std::vector<std::uint8_t> head_;
  std::size_t at_ = 0;
  std::unique_ptr<RecordingSource> rest_;
};

// The next line of the source, without its line break; "" at the end of the source.
std::string ReadLine(RecordingSource& source) {
  std::string line;
  std::uint8_t byte = 0;
  while (source.Read(&byte, 1) == 1 && byte != '\n') {
    if (line.size() == kLongestHeader) throw RecordingError("a section header is too long");
    line += static_cast<char>(byte);
  }
  return line;
}

// Where the recording section of the report starts and how long it is, the source read
// past the report's first line.
std::pair<std::uint64_t, std::uint64_t> FindRecording(RecordingSource& source) {
  std::uint64_t offset = kReportSignature.size();
  for (;;) {
    const std::string header = ReadLine(source);
    if (header.empty()) throw RecordingError("the report holds no recording");
    const std::size_t space = header.rfind(' ');
    std::uint64_t size = 0;
    const char* digits = header.data() + space + 1;
    const char* end = header.data() + header.size();
    if (header.rfind("== ", 0) != 0 || space < 3 || std::from_chars(digits, end, size).ptr != end ||
        digits == end)
      throw RecordingError("'" + header + "' is no section header");
    offset += header.size() + 1;
    if (header.substr(3, space - 3) == "recording") return {offset, size};
    SectionSource::Skip(source, size + 1);
    offset += size + 1;
  }
}

}  // namespace

std::vector<std::uint8_t> ReportSection(std::string_view name,
                                        const std::vector<std::uint8_t>& bytes) {
  const std::string header = "== " + std::string(name) + " " + std::to_string(bytes.size()) + "\n";
  std::vector<std::uint8_t> section(header.begin(), header.end());
  section.insert(section.end(), bytes.begin(), bytes.end());
  section.push_back('\n');
  return section;
}

RecordingReader OpenReplay(const std::string& path) {
  std::unique_ptr<RecordingSource> file;
  const std::string shown = path == "-" ? "from standard input" : path;
  std::string name = "recording " + shown;
  try {
    file = OpenRecordingFile(path);
    std::uint8_t first[kReportSignature.size()] = {};
    std::size_t got = 0;
    while (got < sizeof first) {
      const std::size_t more = file->Read(first + got, sizeof first - got);
      if (more == 0) break;
      got += more;
    }
    if (got == sizeof first &&
        std::equal(kReportSignature.begin(), kReportSignature.end(), first)) {
      name = "report " + shown;
      const auto [begin, size] = FindRecording(*file);
      file = std::make_unique<SectionSource>(std::move(file), begin, size);
    } else {
      file =
          std::make_unique<Unread>(std::vector<std::uint8_t>(first, first + got), std::move(file));
    }
  } catch (const RecordingError& error) {
    throw RecordingError(name + ": " + error.what());
  }
  return RecordingReader(std::move(file), name);
}

}  // namespace ozmira::recording
