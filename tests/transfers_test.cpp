// Information queries, infrared codes and the camera image: what is asked, what is
// copied, and that no length from the block or from a caller ever moves a copy outside
// its area or the caller's buffer.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/BlockWrites.h"
#include "tests/support/GuardedBuffer.h"

namespace ozmira::test {
namespace {

// Byte offsets within the block. The code area starts 140 - 12 = 128 bytes into the information
// reply, so its 512 bytes are the last of the reply's 640.
constexpr std::size_t kInfoReplyOffset = 12, kIRCodeOffset = 140, kIRCodeLengthOffset = 1360,
                      kSendIRCodeRequestOffset = 1191;

// The reply the fake driver below gives for a selector: a text of its own length.
std::string ReplyFor(int selector) {
  // Each selector's reply differs in text and length: 19 bytes for selector 0, 19 + 9 * 7 = 82 for
  // selector 9. A reply mixed up with another, or copied with the wrong length, therefore shows.
  return "reply of selector " + std::to_string(selector) + std::string(selector * 7, '#');
}

// A driver in a thread: answers each information query after `delay` by writing the
// selector's reply and its length, then clears the flag, as the real driver does.
class AnsweringDriver {
 public:
  // `thread_` is declared last and so initialised last: Run() uses the other members from its
  // first moment, and they must exist by then.
  AnsweringDriver(SharedData* block, int delayMilliseconds)
      : block_(block), delay_(delayMilliseconds), thread_([this] { Run(); }) {}
  // The join lets an answer already begun run to its end, delay included, so the thread no longer
  // touches the block once the object is gone.
  ~AnsweringDriver() {
    stop_ = true;
    thread_.join();
  }
  std::vector<int> Selectors() {
    std::lock_guard lock(mutex_);
    return selectors_;
  }

 private:
  void Run() {
    while (!stop_) {
      if (IsFlagRaised(block_->InfoRequest)) {
        int selector = Load(block_->InfoSelector);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        std::string reply = ReplyFor(selector);
        // Not bounded here: the longest reply the tests ask for, 82 bytes, is far below the 640 of
        // the area.
        std::memcpy(block_->InfoReply, reply.data(), reply.size());
        Store(block_->InfoLength, static_cast<std::int32_t>(reply.size()));
        // Cleared after the reply and its length are written, because the cleared flag is what
        // announces them as complete.
        Store(block_->InfoRequest, std::uint8_t{0});
        std::lock_guard lock(mutex_);
        selectors_.push_back(selector);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  SharedData* block_;
  int delay_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<int> selectors_;
  std::thread thread_;
};

// One query function and the selector it has to put into the block; the name serves the failure
// messages.
struct QueryCase {
  const char* name;
  int (*query)(unsigned char*);
  int selector;
};

const QueryCase kQueries[] = {
    {"OZ_GetHandheldCopyright", OZ_GetHandheldCopyright, 0},
    {"OZ_GetHandheldVersion", OZ_GetHandheldVersion, 1},
    {"OZ_GetHandheldDate", OZ_GetHandheldDate, 2},
    {"OZ_GetPODCopyright", OZ_GetPODCopyright, 3},
    {"OZ_GetPODVersion", OZ_GetPODVersion, 4},
    {"OZ_GetPODDate", OZ_GetPODDate, 5},
    {"OZ_GetHandsetAssignmentTable", OZ_GetHandsetAssignmentTable, 6},
    {"OZ_GetRFReceiveStrength", OZ_GetRFReceiveStrength, 7},
    {"OZ_PODChannel", OZ_PODChannel, 8},
    {"OZ_EnergyMap", OZ_EnergyMap, 9},
};

// Connects before each test. The tests plant values in the block and read them back through
// `view_`.
class TransfersTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    view_ = Connect();
  }
  // The length is stored as given, whatever the number of bytes, so a test can plant one that does
  // not fit the area. `bytes` itself must not exceed the reply area.
  void PutInfoReply(const std::vector<std::uint8_t>& bytes, std::int32_t length) {
    std::memcpy(view_->InfoReply, bytes.data(), bytes.size());
    view_->InfoLength = length;
  }
  SharedData* view_ = nullptr;
};

// Steps of 3 wrap at 256 and repeat only after 256 bytes, so a copy that is shifted by a few bytes
// does not match. Pattern(4, 7) is 7, 10, 13, 16.
std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 3 * i);
  return bytes;
}

TEST_F(TransfersTest, EachQueryAsksForItsOwnSelectorAndCopiesExactlyTheReply) {
  AnsweringDriver driver(block(), 0);
  for (const QueryCase& q : kQueries) {
    // As large as the whole reply area, so there is room behind the short reply where surplus
    // bytes would show.
    GuardedBuffer buffer(640);
    EXPECT_EQ(q.query(buffer.data()), 1) << q.name;
    std::string reply = ReplyFor(q.selector);
    ASSERT_FALSE(driver.Selectors().empty());
    EXPECT_EQ(driver.Selectors().back(), q.selector) << q.name;
    EXPECT_EQ(view_->InfoSelector, q.selector) << q.name;
    EXPECT_TRUE(buffer.Holds(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()))
        << q.name;
    EXPECT_TRUE(buffer.UntouchedFrom(reply.size())) << q.name << " copied more than the reply";
  }
  EXPECT_EQ(driver.Selectors().size(), std::size(kQueries));
}

TEST_F(TransfersTest, OzmiraInfoRunsSelectorsZeroToSixIntoItsBuffersInOrder) {
  AnsweringDriver driver(block(), 0);
  std::vector<GuardedBuffer> buffers(7, GuardedBuffer(640));
  EXPECT_EQ(
      OZ_OzmiraInfo(buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(),
                    buffers[4].data(), buffers[5].data(), buffers[6].data()),
      1);
  EXPECT_EQ(driver.Selectors(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The selector stays in the block after a query, so the last of the seven is still there.
  EXPECT_EQ(view_->InfoSelector, 6);
  for (int s = 0; s < 7; ++s) {
    std::string reply = ReplyFor(s);
    EXPECT_TRUE(buffers[s].Holds(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()))
        << "buffer " << s;
    EXPECT_TRUE(buffers[s].UntouchedFrom(reply.size())) << "buffer " << s;
  }
}

TEST_F(TransfersTest, ALateDriverYieldsThePreviousReply) {
  PutInfoReply({'o', 'l', 'd'}, 3);
  // The answer comes 400 ms after the request is seen. The test holds only while the library gives
  // up sooner and copies what the area already contains, here the three bytes planted above.
  AnsweringDriver driver(block(), 400);
  GuardedBuffer buffer(640);
  OZ_GetPODVersion(buffer.data());
  const std::uint8_t old[] = {'o', 'l', 'd'};
  EXPECT_TRUE(buffer.Holds(old, 3));
  EXPECT_TRUE(buffer.UntouchedFrom(3));
}

// A length as planted in the block, or as passed by the caller in the sending test, and the number
// of bytes that may be copied for it.
struct LengthCase {
  std::int32_t inBlock;
  std::size_t copied;
};

// No driver answers: whatever length the block holds is what the library finds.
TEST_F(TransfersTest, InfoLengthIsClampedToTheReplyArea) {
  // Negative lengths count as 0 and those above 640 as 640. 640 and 641 stand on either side of
  // the limit, INT_MIN and INT_MAX at the ends of the type.
  const LengthCase cases[] = {{0, 0},  {5, 5},       {640, 640},     {641, 640},
                              {-1, 0}, {INT_MIN, 0}, {1 << 20, 640}, {INT_MAX, 640}};
  std::vector<std::uint8_t> area = Pattern(640, 7);  // its last 512 bytes are IRCode
  for (const LengthCase& c : cases) {
    PutInfoReply(area, c.inBlock);
    GuardedBuffer buffer(640);
    EXPECT_EQ(OZ_EnergyMap(buffer.data()), 1);
    EXPECT_TRUE(buffer.Holds(area.data(), c.copied)) << "InfoLength " << c.inBlock;
    EXPECT_TRUE(buffer.UntouchedFrom(c.copied))
        << "InfoLength " << c.inBlock << ": expected " << c.copied << " bytes copied";
  }
}

TEST_F(TransfersTest, GetIRCodeHandsBackTheNumberOfBytesItCopied) {
  // The same clamp as for the information reply, with the code area's 512 bytes as the limit.
  const LengthCase cases[] = {{3, 3},  {0, 0},       {512, 512},    {513, 512},
                              {-1, 0}, {INT_MIN, 0}, {INT_MAX, 512}};
  std::vector<std::uint8_t> code = Pattern(512, 40);
  for (const LengthCase& c : cases) {
    std::memcpy(view_->IRCode(), code.data(), code.size());
    view_->IRCodeLength = c.inBlock;
    // Lowered in each round, so that the flag found raised below was raised by this very call.
    view_->IRCodeRequest = 0;
    GuardedBuffer buffer(512);
    // A value no case expects, so a length the library failed to write cannot pass, not even where
    // 0 is due.
    int length = -777;
    EXPECT_EQ(OZ_GetIRCode(buffer.data(), &length), 1);
    EXPECT_EQ(view_->IRCodeRequest, 1);
    EXPECT_EQ(length, static_cast<int>(c.copied)) << "IRCodeLength " << c.inBlock;
    EXPECT_TRUE(buffer.Holds(code.data(), c.copied)) << "IRCodeLength " << c.inBlock;
    EXPECT_TRUE(buffer.UntouchedFrom(c.copied)) << "IRCodeLength " << c.inBlock;
    EXPECT_EQ(view_->IRCodeLength, c.inBlock) << "the library never writes it here";
  }
}

// The caller's code ends where an unreadable page begins, so reading one byte more
// than the area would crash the test.
class CodeAtPageEnd {
 public:
  CodeAtPageEnd() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    memory_ = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    // The second page allows no access. With pages of 4096 bytes the code lies at offset 3584 and
    // its last byte at 4095, right before that page.
    mprotect(memory_ + page_, page_, PROT_NONE);
    for (std::size_t i = 0; i < 512; ++i) data()[i] = static_cast<unsigned char>(0x80 + i);
  }
  ~CodeAtPageEnd() { munmap(memory_, 2 * page_); }
  // Counted back from the page border, so the 512 bytes end exactly there whatever the page size.
  unsigned char* data() { return memory_ + page_ - 512; }

 private:
  std::size_t page_;
  unsigned char* memory_;
};

TEST_F(TransfersTest, SendIRCodeClearsTheAreaStoresTheTakenLengthAndRaisesItsFlag) {
  const LengthCase cases[] = {{3, 3},  {0, 0},       {512, 512},    {513, 512},
                              {-1, 0}, {INT_MIN, 0}, {INT_MAX, 512}};
  CodeAtPageEnd code;
  const unsigned char* data = code.data();
  // Shorter codes are moved up against the unreadable page too: 3 bytes start at data + 509. For a
  // length of 0 or less the pointer is the start of that page itself, so not a single byte may be
  // read.
  for (const LengthCase& c : cases) {
    // A length beyond 512 takes the whole 512 bytes the caller owns, and no more.
    const unsigned char* from = c.copied < 512 ? data + 512 - c.copied : data;
    // Zero behind the copied bytes: the call has to clear the whole area, not just overwrite its
    // beginning.
    std::vector<std::uint8_t> area(512, 0);
    std::memcpy(area.data(), from, c.copied);
    // The whole list of changes the call may make to the block. The length expected there is the
    // clamped one: 513 is stored as 512, and -1 as 0.
    std::vector<ExpectedWrite> writes = {{kIRCodeOffset, area},
                                         Int32(kIRCodeLengthOffset, static_cast<int>(c.copied)),
                                         Byte(kSendIRCodeRequestOffset, 1)};
    int result = 0;
    EXPECT_EQ(UnexpectedBlockChanges(
                  block(), 0xA5, [&] { result = OZ_SendIRCode(from, c.inBlock); }, writes),
              "")
        << "OZ_SendIRCode(code, " << c.inBlock << ")";
    EXPECT_EQ(result, 1);
  }
}

TEST_F(TransfersTest, ACodeSentIsTheCodeFetchedWhenNoDriverAnswers) {
  // Fills the shared bytes with values other than the expected ones, so that the checks at the end
  // can tell what sending has written.
  PutInfoReply(Pattern(640, 1), 640);
  const unsigned char sent[] = {0x26, 0x0a, 0x14};
  OZ_SendIRCode(sent, 3);
  GuardedBuffer buffer(512);
  int length = 0;
  // With nobody to answer the request, the area and the length still hold what OZ_SendIRCode left
  // there.
  OZ_GetIRCode(buffer.data(), &length);
  EXPECT_EQ(length, 3);
  EXPECT_TRUE(buffer.Holds(sent, 3));
  EXPECT_TRUE(buffer.UntouchedFrom(3));
  // The code shares its bytes with the tail of the information reply.
  EXPECT_EQ(view_->InfoReply[128], 0x26);
  // The first byte behind the three sent ones. The pattern had (1 + 3 * 131) mod 256 = 138 here,
  // so the 0 comes from the clearing.
  EXPECT_EQ(view_->InfoReply[131], 0);
  // The last byte before the code area keeps its pattern value, 126: the clearing starts no
  // earlier than the code does.
  EXPECT_EQ(view_->InfoReply[127], Pattern(640, 1)[127]);
}

TEST_F(TransfersTest, ImageCopiesAtMostTheImageAreaAndHandsBackTheCount) {
  // The limit here is the image area's 530 bytes, and the count handed back is the clamped one.
  const LengthCase cases[] = {{432, 432}, {0, 0},       {530, 530},    {531, 530},
                              {-5, 0},    {INT_MIN, 0}, {INT_MAX, 530}};
  std::vector<std::uint8_t> image = Pattern(530, 99);
  std::memcpy(view_->ImageData, image.data(), image.size());
  view_->ImageValue1 = 24;
  // Negative, so that a loss of the sign on the way to the caller would show.
  view_->ImageValue2 = -18;
  for (const LengthCase& c : cases) {
    view_->ImageLength = c.inBlock;
    GuardedBuffer buffer(530);
    int value1 = 0, value2 = 0, length = -777;
    EXPECT_EQ(OZ_Image(&value1, &value2, &length, buffer.data()), 1);
    EXPECT_EQ(value1, 24);
    EXPECT_EQ(value2, -18);
    EXPECT_EQ(length, static_cast<int>(c.copied)) << "ImageLength " << c.inBlock;
    EXPECT_TRUE(buffer.Holds(image.data(), c.copied)) << "ImageLength " << c.inBlock;
    EXPECT_TRUE(buffer.UntouchedFrom(c.copied)) << "ImageLength " << c.inBlock;
  }
}

TEST_F(TransfersTest, UnconnectedTransfersReturnOneAndTouchNothing) {
  // Without this pointer the library counts as unconnected, while the fixture's block stays
  // accessible for the comparison at the end.
  SharedView = nullptr;
  std::memset(block(), 0x5A, kSharedDataSize);
  GuardedBuffer buffer(640);
  for (const QueryCase& q : kQueries) EXPECT_EQ(q.query(buffer.data()), 1) << q.name;
  unsigned char* b = buffer.data();
  // One buffer can serve for all seven parameters, since nothing may be written to it.
  EXPECT_EQ(OZ_OzmiraInfo(b, b, b, b, b, b, b), 1);
  // None starts at 0, so the zeros expected below must have been written by the calls.
  int length = -1, value1 = -1, value2 = -1;
  EXPECT_EQ(OZ_GetIRCode(b, &length), 1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(OZ_Image(&value1, &value2, &length, b), 1);
  EXPECT_EQ(value1, 0);
  EXPECT_EQ(value2, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(OZ_SendIRCode(b, 10), 1);
  EXPECT_TRUE(buffer.UntouchedFrom(0));
  // Compares the entire block, so a request flag raised or a selector stored without a connection
  // fails the test as well.
  std::vector<std::uint8_t> all(kSharedDataSize, 0x5A);
  EXPECT_EQ(std::memcmp(block(), all.data(), kSharedDataSize), 0);
}

}  // namespace
}  // namespace ozmira::test
