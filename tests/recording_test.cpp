// Recordings of the block: what is written plays back byte for byte at its times, a file
// is read only as far as the frame played, and a frame that breaks a rule is refused with
// a reason that names it, leaving the state of the frame before.
#include "tools/recording/Recording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "tools/recording/Curves.h"

namespace ozmira::recording {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Played {
  std::vector<std::uint64_t> times;
  std::vector<Block> states;
};

Played PlayBack(RecordingReader reader) {
  Played played;
  while (auto micros = reader.Next()) {
    played.times.push_back(*micros);
    played.states.push_back(reader.state());
  }
  return played;
}

Bytes Encode(const std::vector<Block>& blocks, std::uint64_t step = 16667) {
  Bytes bytes = EncodeHeader(1'700'000'000'000'000);
  FrameEncoder encoder;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto& frame = encoder.Encode(50 + i * step + (i % 3), blocks[i]);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

void PutDouble(Block& block, std::size_t at, double value) {
  std::memcpy(block.data() + at, &value, sizeof value);
}

// Updates such as a driver makes: readings that drift, copies of them (the pointer, the
// newest history slot) in a history that moves down by a slot, counters, a camera
// image, now and then a block of noise or a value that stops repeating another, a byte
// at either end, and updates that change nothing.
std::vector<Block> Session(int steps = 200) {
  std::mt19937 random(7);
  std::vector<Block> blocks;
  Block block{};
  for (int step = 0; step < steps; ++step) {
    for (int u = 0; u < 4; ++u) {
      PutDouble(block, 1672 + 8 * u, 500 + 300 * std::sin(step * 0.05 + u));     // RawX
      PutDouble(block, 1576 + 8 * u, 2 + 0.1 * std::cos(step * 0.03 + u));       // Distance
      std::memcpy(block.data() + 1608 + 8 * u, block.data() + 1672 + 8 * u, 8);  // X
      std::int32_t counter = (step + 7 * u) % 1000;
      std::memcpy(block.data() + 1252 + 4 * u, &counter, 4);
    }
    if (step % 70 == 69) PutDouble(block, 1608, -1.0);  // X no longer RawX
    std::memmove(block.data() + 2192 + 160, block.data() + 2192, 59 * 160);
    for (int u = 0; u < 4; ++u)
      std::memcpy(block.data() + 2192 + 40 * u + 16, block.data() + 1576 + 8 * u, 8);
    for (int i = 0; i < 20; ++i) block[656 + random() % 530] = static_cast<std::uint8_t>(random());
    if (step % 50 == 49)
      for (auto& byte : block) byte = static_cast<std::uint8_t>(random());
    block[0] ^= step % 3 == 0;
    block[kBlockSize - 1] ^= step % 5 == 0;
    blocks.push_back(block);
    if (step % 40 == 0) blocks.push_back(block);
  }
  return blocks;
}

TEST(RecordingTest, PlaysBackEveryStateByteForByteAtItsTime) {
  const std::vector<Block> blocks = Session();
  RecordingReader reader = RecordingReader::FromBytes(Encode(blocks));
  EXPECT_EQ(reader.startedMicros(), 1'700'000'000'000'000u);
  const Played played = PlayBack(std::move(reader));
  ASSERT_EQ(played.states.size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(played.times[i], 50 + i * 16667 + i % 3);
    ASSERT_TRUE(played.states[i] == blocks[i]) << "frame " << i;
  }
}

TEST(RecordingTest, AnUpdateOfSmoothReadingsAndAMovedHistoryCostsLittle) {
  std::vector<Block> blocks = Session(49);  // before the first block of noise
  const std::size_t whole = Encode(blocks).size();
  blocks.pop_back();
  const std::size_t one = whole - Encode(blocks).size();
  // Eight new readings close to the next values on their curves, the copies of them
  // linked once and for all, a counter that goes on, and twenty bytes of the image.
  EXPECT_LT(one, 88u);
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The curve through seven values whose next one is known exactly: polynomials of
// degree six at most, across powers of two and zero (where the slope of the bit patterns
// changes) and among the subnormals; and where there is no curve to follow.
TEST(RecordingTest, TheCurveOfAFieldGoesOnExactlyAcrossPowersOfTwoAndZero) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::array<double, kCurveOrder> past;  // the newest first
    double next;
  } rows[] = {
      {"a line across powers of two", {7, 6, 5, 4, 3, 2, 1}, 8},
      {"a line across zero", {3, 2, 1, 0, -1, -2, -3}, 4},
      {"halves falling across zero", {-2.5, -2, -1.5, -1, -0.5, 0, 0.5}, -3},
      {"a square", {49, 36, 25, 16, 9, 4, 1}, 64},
      {"degree six", {117649, 46656, 15625, 4096, 729, 64, 1}, 262144},
      {"a slow curve of small steps",
       {1.0 + 6 * 0x1p-40, 1.0 + 5 * 0x1p-40, 1.0 + 4 * 0x1p-40, 1.0 + 3 * 0x1p-40,
        1.0 + 2 * 0x1p-40, 1.0 + 0x1p-40, 1.0},
       1.0 + 7 * 0x1p-40},
      {"subnormals",
       {7 * kTiny, 6 * kTiny, 5 * kTiny, 4 * kTiny, 3 * kTiny, 2 * kTiny, kTiny},
       8 * kTiny},
      {"a line past the largest double",
       {kLargest, kLargest * 0.75, kLargest / 2, kLargest / 4, 0, -kLargest / 4, -kLargest / 2},
       kLargest},
      {"an infinity", {kInfinity, 5, 4, 3, 2, 1, 0}, kInfinity},
      {"a NaN", {5, 4, std::nan(""), 2, 1, 0, -1}, 5},
  };
  for (const auto& row : rows) {
    std::array<std::uint64_t, kCurveOrder> past;
    for (std::size_t j = 0; j < kCurveOrder; ++j) past[j] = Bits(row.past[j]);
    EXPECT_EQ(ExtrapolateCurve(past), Bits(row.next)) << row.what;
  }
}

// Two updates: the first writes bytes 96 to 127, the second copies them to 200.
Block FirstState() {
  Block first{};
  for (int i = 0; i < 32; ++i) first[96 + i] = static_cast<std::uint8_t>(i + 1);
  return first;
}
Block SecondState() {
  Block second = FirstState();
  std::memcpy(second.data() + 200, second.data() + 96, 32);
  return second;
}

void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

Bytes TwoFrames() { return Encode({FirstState(), SecondState()}); }

// Where the parts of the sample are: its first frame at 24 (length, time, flags, a run of
// 32 bytes from byte 96), its second at 63 and the end at 105.
constexpr std::size_t kFrame1 = kHeaderSize;
constexpr std::size_t kRun1 = kFrame1 + 3, kFrame2 = kRun1 + 4 + 32;

TEST(RecordingTest, TheSampleHasTheLayoutTheRowsBelowSpoil) {
  const Bytes bytes = TwoFrames();
  // 38 bytes, time 50, the history moved (all zero, it is as moved as not); the run: 96
  // units skipped (31 and 65 more), 32 of them (4 times 32 as a varint).
  EXPECT_EQ(Bytes(bytes.begin() + kFrame1, bytes.begin() + kRun1 + 4),
            Bytes({38, 100, 1, 0xFF, 65, 0x80, 1}));
  const Played played = PlayBack(RecordingReader::FromBytes(bytes));
  ASSERT_EQ(played.states.size(), 2u);
  EXPECT_EQ(played.times, std::vector<std::uint64_t>({50, 16718}));
  EXPECT_TRUE(played.states[0] == FirstState());
  EXPECT_TRUE(played.states[1] == SecondState());
}

// One way of spoiling a good recording, and the reason it must be refused for.
struct Spoiled {
  const char* what;
  std::function<void(Bytes&)> spoil;
  const char* reason;
};

TEST(RecordingTest, RefusesWhatIsNotAWholeRecording) {
  const std::vector<Spoiled> rows = {
      // The header.
      {"empty", [](auto& b) { b.clear(); }, "signature is missing"},
      {"text",
       [](auto& b) {
         b.assign({'0', ' ', 'u', 's', 'e', 'r'});
       },
       "signature is missing"},
      {"signature changed", [](auto& b) { b[1] = 'X'; }, "signature is missing"},
      {"header cut short", [](auto& b) { b.resize(20); }, "signature is missing"},
      {"version 2, never released", [](auto& b) { PutWord(b, 8, 2); },
       "version 2; this build reads version 3 (the numbers before it were never released)"},
      {"a newer version", [](auto& b) { PutWord(b, 8, 4); },
       "version 4; this build reads version 3"},
      {"version 0", [](auto& b) { PutWord(b, 8, 0); }, "version 0; this build reads version 3"},
      {"another block size", [](auto& b) { PutWord(b, 12, 4096); },
       "block of 4096 bytes, not 11792"},
      {"no frame", [](auto& b) { b.resize(kHeaderSize); }, "holds no update"},
      // The frames.
      {"cut inside the last frame", [](auto& b) { b.pop_back(); },
       "frame 2 (byte 63): the file ends inside it"},
      {"cut inside a frame's length", [](auto& b) { b.push_back(0x80); },
       "frame 3 (byte 105): the file ends inside it"},
      {"a length of more than ten bytes", [](auto& b) { b.insert(b.end(), 11, 0xFF); },
       "frame 3 (byte 105): the file ends inside it"},
      {"a frame larger than any",
       [](auto& b) {
         b[kFrame2] |= 0x80;
         b.insert(b.begin() + kFrame2 + 1, {0xFF, 0x7F});
       },
       "frame 2 (byte 63): a frame of"},
      {"frame length past the end", [](auto& b) { b[kFrame1] = 100; },
       "frame 1 (byte 24): the file ends inside it"},
      {"a run past the block's end", [](auto& b) { b[kRun1 + 3] = 0x7F; },
       "a run of 4064 units after 96 is not inside the block"},
      {"a run of no units", [](auto& b) { b[kRun1 + 2] = 0; }, "a run of 0 units"},
      {"a run of bytes into the numbers", [](auto& b) { b[kRun1 + 2] = 0xC0, b[kRun1 + 3] = 0x25; },
       "a run of bytes reaches into the numbers"},
      {"a run of unknown kind", [](auto& b) { b[kRun1 + 2] = 0x83; }, "unknown run 3"},
      {"a link of a byte", [](auto& b) { b[kRun1 + 2] = 0x81; },
       "a link of a unit that is not a 64-bit value"},
      {"a skip past the block", [](auto& b) { b[kRun1 + 1] = 0xFF, b[kRun1 + 2] = 0x7F; },
       "skips past the block"},
      {"unknown flags", [](auto& b) { b[kFrame1 + 2] = 2; }, "frame 1 (byte 24): unknown flags 2"},
      {"time running backwards",
       [](auto& b) {  // an interval of 50 - 60 microseconds, in as many bytes as before
         b[kFrame2 + 1] = 0xF7, b[kFrame2 + 2] = 0x80, b[kFrame2 + 3] = 0;
       },
       "frame 2 (byte 63): its time runs backwards"},
  };
  for (const Spoiled& row : rows) {
    Bytes bytes = TwoFrames();
    row.spoil(bytes);
    std::size_t frames = 0;
    Block before{};
    try {
      RecordingReader reader = RecordingReader::FromBytes(bytes);
      for (; reader.Next(); ++frames) before = reader.state();
      ADD_FAILURE() << row.what << ": accepted";
    } catch (const RecordingError& error) {
      EXPECT_NE(std::string(error.what()).find(row.reason), std::string::npos)
          << row.what << ": " << error.what();
      // What was played before the refused frame was right.
      if (frames > 0) {
        EXPECT_TRUE(before == (frames == 1 ? FirstState() : SecondState())) << row.what;
      }
    }
  }
}

// Counts what the reader asks of a long recording.
class CountingSource : public RecordingSource {
 public:
  CountingSource(const Bytes& frames, std::size_t repeats, std::size_t& read)
      : frames_(frames), repeats_(repeats), read_(read) {}
  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    const Bytes& piece = at_ < kHeaderSize ? header_ : frames_;
    const std::size_t from = at_ < kHeaderSize ? at_ : (at_ - kHeaderSize) % frames_.size();
    if (at_ >= kHeaderSize + frames_.size() * repeats_) return 0;
    const std::size_t count = std::min(size, piece.size() - from);
    std::memcpy(to, piece.data() + from, count);
    at_ += count;
    read_ += count;
    return count;
  }
  void Rewind() override { at_ = 0; }

 private:
  Bytes header_ = EncodeHeader(0);
  const Bytes& frames_;
  std::size_t repeats_, at_ = 0;
  std::size_t& read_;
};

TEST(RecordingTest, ReadsALongRecordingOnlyAsFarAsTheFramePlayed) {
  // A frame that changes nothing, time and again: four bytes each, a gigabyte in all.
  FrameEncoder encoder;
  Bytes still = encoder.Encode(0, Block{});
  std::size_t read = 0;
  RecordingReader reader(
      std::make_unique<CountingSource>(still, (std::size_t{1} << 30) / still.size(), read), "long");
  ASSERT_TRUE(reader.Next());
  EXPECT_LT(read, std::size_t{1} << 20);
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(reader.Next());
  EXPECT_LT(read, std::size_t{2} << 20);
  reader.Rewind();
  EXPECT_EQ(reader.frames(), 0u);
  EXPECT_TRUE(reader.Next());
}

TEST(RecordingTest, OpensOnlyRegularFilesAndNamesThem) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ozrecording" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string good = (folder / "good.ozrec").string();
  const Bytes bytes = TwoFrames();
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(PlayBack(RecordingReader::Open(good)).states.size(), 2u);
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const std::vector<std::pair<std::string, std::string>> refused = {
      {folder.string(), "recording " + folder.string() + ": not a regular file"},
      {"/dev/zero", "recording /dev/zero: not a regular file"},
      {fifo, "recording " + fifo + ": not a regular file"},  // and never waited for
      {(folder / "missing").string(),
       "recording " + (folder / "missing").string() + ": No such file or directory"},
  };
  for (const auto& [path, message] : refused) {
    try {
      RecordingReader::Open(path);
      ADD_FAILURE() << path << ": accepted";
    } catch (const RecordingError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ozmira::recording
