// Recordings of the block: what is encoded plays back byte for byte, and a file that is
// not a whole recording of this version is refused with a reason, never read past.
#include "tools/common/Recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace ozmira::recording {
namespace {

// The states a recording of `blocks` plays back, frame by frame.
std::vector<Block> PlayBack(const Recording& recording) {
  std::vector<Block> states;
  Block state{};
  for (std::size_t i = 0; i < recording.frames.size(); ++i) {
    ApplyFrame(recording, i, state);
    states.push_back(state);
  }
  return states;
}

std::vector<std::uint8_t> Encode(const std::vector<Block>& blocks, std::uint64_t step = 16667) {
  std::vector<std::uint8_t> bytes = EncodeHeader(1'700'000'000'000'000);
  FrameEncoder encoder;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto frame = encoder.Encode(i * step, blocks[i]);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

void PutDouble(Block& block, std::size_t at, double value) {
  std::memcpy(block.data() + at, &value, sizeof value);
}

// Updates such as a driver makes: readings that drift, a history that moves down by a
// slot with the newest readings on top, a counter, a camera image, now and then a block
// of noise, a byte at either end, and an update that changes nothing.
std::vector<Block> Session() {
  std::mt19937 random(7);
  std::vector<Block> blocks;
  Block block{};
  for (int step = 0; step < 200; ++step) {
    for (int u = 0; u < 4; ++u) {
      PutDouble(block, 1608 + 8 * u, 500 + 300 * std::sin(step * 0.05 + u));
      PutDouble(block, 1576 + 8 * u, 2 + 0.1 * std::cos(step * 0.03 + u));
    }
    std::memmove(block.data() + 2192 + 160, block.data() + 2192, 59 * 160);
    for (int u = 0; u < 4; ++u)
      std::memcpy(block.data() + 2192 + 40 * u + 16, block.data() + 1576 + 8 * u, 8);
    block[1252] = static_cast<std::uint8_t>(step);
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

TEST(RecordingTest, PlaysBackEveryStateByteForByte) {
  const std::vector<Block> blocks = Session();
  const Recording recording = ParseRecording(Encode(blocks));
  ASSERT_EQ(recording.frames.size(), blocks.size());
  EXPECT_EQ(recording.startedMicros, 1'700'000'000'000'000u);
  const std::vector<Block> states = PlayBack(recording);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(recording.frames[i].micros, i * 16667);
    ASSERT_TRUE(states[i] == blocks[i]) << "frame " << i;
  }
}

TEST(RecordingTest, AnUpdateThatMovesTheHistoryCostsLittleMoreThanItsNewValues) {
  std::vector<Block> blocks = Session();
  blocks.resize(49);  // before the first block of noise
  const std::size_t whole = Encode(blocks).size();
  blocks.pop_back();
  const std::size_t one = whole - Encode(blocks).size();
  // Eight new readings and four new history values, 96 bytes, plus the image bytes.
  EXPECT_LT(one, 400u);
}

// One way of spoiling a good recording, and the reason it must be refused for.
struct Spoiled {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* reason;
};

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A recording of two updates, each of one operation at a known place: the first frame
// writes bytes 96 to 127, the second copies them to 200 from the state before it.
std::vector<std::uint8_t> TwoFrames() {
  Block first{};
  for (int i = 0; i < 32; ++i) first[96 + i] = static_cast<std::uint8_t>(i + 1);
  Block second = first;
  std::memcpy(second.data() + 200, first.data() + 96, 32);
  return Encode({first, second});
}

constexpr std::size_t kFirstFrame = kHeaderSize;
constexpr std::size_t kFirstOperation = kFirstFrame + 14;
constexpr std::size_t kSecondFrame = kFirstOperation + 5 + 32;
constexpr std::size_t kCopy = kSecondFrame + 14;

TEST(RecordingTest, TheSampleHasTheLayoutTheRowsBelowSpoil) {
  const std::vector<std::uint8_t> bytes = TwoFrames();
  ASSERT_EQ(bytes.size(), kCopy + 7);
  EXPECT_EQ(bytes[kFirstOperation], 1);  // bytes
  EXPECT_EQ(bytes[kFirstOperation + 1], 96);
  EXPECT_EQ(bytes[kFirstOperation + 3], 32);
  EXPECT_EQ(bytes[kCopy], 2);  // a copy from the state before
  EXPECT_EQ(bytes[kCopy + 1], 200);
  EXPECT_EQ(bytes[kCopy + 5], 96);
  EXPECT_NO_THROW(ParseRecording(bytes));
}

TEST(RecordingTest, RefusesWhatIsNotAWholeRecording) {
  const std::vector<Spoiled> rows = {
      {"empty", [](auto& b) { b.clear(); }, "signature is missing"},
      {"text",
       [](auto& b) {
         b.assign({'0', ' ', 'u', 's', 'e', 'r'});
       },
       "signature is missing"},
      {"signature changed", [](auto& b) { b[1] = 'X'; }, "signature is missing"},
      {"header cut short", [](auto& b) { b.resize(20); }, "signature is missing"},
      {"a newer version", [](auto& b) { PutWord(b, 8, 2); },
       "version 2; this build reads version 1"},
      {"another block size", [](auto& b) { PutWord(b, 12, 4096); },
       "block of 4096 bytes, not 11792"},
      {"no frame", [](auto& b) { b.resize(kHeaderSize); }, "holds no update"},
      {"cut inside a frame's head", [](auto& b) { b.resize(kFirstFrame + 9); },
       "frame 1 (byte 24): the file ends inside it"},
      {"cut inside a frame's operations", [](auto& b) { b.resize(b.size() - 1); },
       "frame 2 (byte 75): the file ends inside it"},
      {"frame length past the end", [](auto& b) { b[kFirstFrame + 3] = 0x7F; },
       "frame 1 (byte 24): the file ends inside it"},
      {"frame length below its head", [](auto& b) { PutWord(b, kFirstFrame, 3); },
       "frame 1 (byte 24): the file ends inside it"},
      {"bytes past the block's end", [](auto& b) { PutWord(b, kFirstOperation + 1, 11770); },
       "bytes 11770 to 11802 are not inside the block"},
      {"an offset far past the block", [](auto& b) { PutWord(b, kFirstOperation + 1, 65535); },
       "bytes 65535 to 65567 are not inside the block"},
      {"no bytes at all", [](auto& b) { PutWord(b, kFirstOperation + 3, 0); },
       "bytes 96 to 96 are not inside the block"},
      {"more bytes than the frame holds", [](auto& b) { PutWord(b, kFirstOperation + 3, 40); },
       "its bytes are cut short"},
      {"unknown operation", [](auto& b) { b[kFirstOperation] = 7; }, "unknown operation 7"},
      {"operation zero", [](auto& b) { b[kFirstOperation] = 0; }, "unknown operation 0"},
      {"a copy from past the block", [](auto& b) { PutWord(b, kCopy + 5, 11780); },
       "a copy from bytes 11780 to"},
      {"more operations than there are", [](auto& b) { PutWord(b, kFirstFrame + 12, 2); },
       "frame 1 (byte 24): an operation is cut short"},
      {"fewer operations than there are", [](auto& b) { PutWord(b, kFirstFrame + 12, 0); },
       "frame 1 (byte 24): 37 bytes after its operations"},
      {"time running backwards", [](auto& b) { PutWord(b, kFirstFrame + 4, 50000); },
       "frame 2 (byte 75): its time runs backwards"},
  };
  for (const Spoiled& row : rows) {
    std::vector<std::uint8_t> bytes = TwoFrames();
    row.spoil(bytes);
    try {
      ParseRecording(bytes);
      ADD_FAILURE() << row.what << ": accepted";
    } catch (const RecordingError& error) {
      EXPECT_NE(std::string(error.what()).find(row.reason), std::string::npos)
          << row.what << ": " << error.what();
    }
  }
}

TEST(RecordingTest, LoadsOnlyRegularFilesAndNamesThem) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ozrecording" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string good = (folder / "good.ozrec").string();
  const std::vector<std::uint8_t> bytes = TwoFrames();
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(LoadRecording(good).frames.size(), 2u);

  const std::vector<std::pair<std::string, std::string>> refused = {
      {folder.string(), "recording " + folder.string() + ": not a regular file"},
      {"/dev/zero", "recording /dev/zero: not a regular file"},
      {(folder / "missing").string(),
       "recording " + (folder / "missing").string() + ": No such file or directory"},
  };
  for (const auto& [path, message] : refused) {
    try {
      LoadRecording(path);
      ADD_FAILURE() << path << ": accepted";
    } catch (const RecordingError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ozmira::recording
