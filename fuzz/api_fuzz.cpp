// The whole API over a block that the fuzzer writes, as a broken or hostile driver
// might. The block is a real mapping of exactly 11792 bytes with an inaccessible page
// right behind it; the fuzzer's bytes fill it, then choose calls and their arguments
// (user indices, counts, lengths, scan codes, null pointers), and may rewrite parts of
// the block between calls or in the middle of a call's 200 ms wait. After every call:
//   - the result and every output are what the header documents for the block's
//     contents (a getter's value is its field, bit for bit; a copy is its area, clamped);
//   - caller's buffers, of exactly the documented sizes, have their guard bytes and every
//     byte past the count copied untouched;
//   - the call wrote no byte of the block but its own fields;
//   - a query waited 200 ms of the test clock (nothing while unconnected), no other call
//     waited at all;
//   - a saving setter left a profile file of the nineteen keys with the block's values.
// Not here: OZ_Initialize (each call would map a view for good) and OZ_Calibration (a
// window of its own).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "fuzz/GuardedBlock.h"
#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/testing.h"
#include "shared/SharedView.h"
#include "tests/support/GuardedBuffer.h"

namespace {

using ozmira::SharedData;
using ozmira::test::GuardedBuffer;

SharedData* block = nullptr;
std::string profileFile;
const char* call = "";             // the call under test, for the report of a failure
unsigned long long callsMade = 0;  // of the API, for the figures

std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(block); }

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "api: %s: %s\n", call, what);
  std::abort();
}

template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Connected() { return ozmira::SharedView != nullptr; }

// Byte offset of a field, or of entry `user` of a per-user field.
template <class T>
std::size_t OffsetOf(T SharedData::*field) {
  return static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(&(block->*field)) - Bytes());
}
template <class T, std::size_t N>
std::size_t OffsetOf(T (SharedData::*field)[N], int user) {
  return OffsetOf(field) + sizeof(T) * static_cast<std::size_t>(user);
}

std::size_t Clamped(std::int32_t length, std::size_t area) {
  return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), area);
}

bool IsUser(int user) { return user >= 0 && user < 4; }

// The block before a call, the bytes the call may change, and those the driver writes
// in the middle of the call's wait (which may overwrite what the call stored).
class BlockWatch {
 public:
  BlockWatch() : before_(Bytes(), Bytes() + ozmira::kSharedDataSize) {}
  void Allow(std::size_t offset, std::size_t size) { allowed_.push_back({offset, size}); }
  template <class T>
  void Allow(T SharedData::*field) {
    Allow(OffsetOf(field), sizeof(T));
  }
  void DriverWillWrite(std::size_t offset, std::size_t size) {
    Allow(offset, size);
    driverWrites_.push_back({offset, size});
  }
  // Whether the driver's writes overlap these bytes, so that the call's own store to
  // them can no longer be seen.
  bool DriverWrote(std::size_t offset, std::size_t size) const {
    for (const Range& range : driverWrites_)
      if (offset < range.offset + range.size && range.offset < offset + size) return true;
    return false;
  }
  void CheckOnlyAllowedChanged() const {
    // The block as it is, with the allowed bytes put back as they were.
    std::vector<std::uint8_t> now(Bytes(), Bytes() + ozmira::kSharedDataSize);
    for (const Range& range : allowed_)
      std::memcpy(now.data() + range.offset, before_.data() + range.offset, range.size);
    if (now == before_) return;
    auto differs = std::mismatch(now.begin(), now.end(), before_.begin()).first;
    std::fprintf(stderr, "api: %s: wrote byte %td of the block\n", call, differs - now.begin());
    std::abort();
  }

 private:
  struct Range {
    std::size_t offset, size;
  };
  std::vector<std::uint8_t> before_;
  std::vector<Range> allowed_, driverWrites_;
};

// A reading of one handset's entry of a per-user field.
template <class T>
struct PerUserGetter {
  const char* name;
  T (*get)(int);
  T (SharedData::*field)[ozmira::kUserCount];
};
constexpr PerUserGetter<double> kPerUserDoubles[] = {
    {"OZ_GetX", OZ_GetX, &SharedData::X},
    {"OZ_GetY", OZ_GetY, &SharedData::Y},
    {"OZ_GetRawX", OZ_GetRawX, &SharedData::RawX},
    {"OZ_GetRawY", OZ_GetRawY, &SharedData::RawY},
    {"OZ_GetRoll", OZ_GetRoll, &SharedData::Roll},
    {"OZ_GetDistance", OZ_GetDistance, &SharedData::Distance},
    {"OZ_GetThetaX", OZ_GetThetaX, &SharedData::ThetaX},
};
constexpr PerUserGetter<std::int32_t> kPerUserInts[] = {
    {"OZ_GetButton", OZ_GetButton, &SharedData::Buttons},
    {"OZ_GetXYCounter", OZ_GetXYCounter, &SharedData::XYCounter},
    {"OZ_GetPower1", OZ_GetPower1, &SharedData::Power1},
    {"OZ_GetPower2", OZ_GetPower2, &SharedData::Power2},
};
constexpr int kPerUserDoubleCount = static_cast<int>(std::size(kPerUserDoubles));
constexpr int kPerUserIntCount = static_cast<int>(std::size(kPerUserInts));

// The entry of `user`, bit for bit; 0 while unconnected or for a user outside 0 to 3.
template <class T>
void CheckPerUserGetter(const PerUserGetter<T>& getter, int user) {
  call = getter.name;
  const T expected = Connected() && IsUser(user) ? (block->*getter.field)[user] : T{};
  Check(SameBits(getter.get(user), expected), "not the field's value");
}

// A setting with its getter and its setter, which saves unless `saves` says not.
template <class T>
struct Setting {
  T SharedData::*field;
  const char* getterName;
  T (*get)();
  const char* setterName;
  int (*set)(T);
  bool saves = true;
};
constexpr Setting<double> kDoubleSettings[] = {
    {&SharedData::D0, "OZ_GetD0", OZ_GetD0, "OZ_SetD0", OZ_SetD0},
    {&SharedData::Mx, "OZ_GetMx", OZ_GetMx, "OZ_SetMx", OZ_SetMx},
    {&SharedData::Bx, "OZ_GetBx", OZ_GetBx, "OZ_SetBx", OZ_SetBx},
    {&SharedData::My, "OZ_GetMy", OZ_GetMy, "OZ_SetMy", OZ_SetMy},
    {&SharedData::By, "OZ_GetBy", OZ_GetBy, "OZ_SetBy", OZ_SetBy},
    {&SharedData::Cpixel, "OZ_GetCpixel", OZ_GetCpixel, "OZ_SetCpixel", OZ_SetCpixel},
    {&SharedData::StabThresh, "OZ_GetStabThresh", OZ_GetStabThresh, "OZ_SetStabThresh",
     OZ_SetStabThresh},
};
constexpr Setting<std::int32_t> kIntSettings[] = {
    {&SharedData::Sleepingfactor, "OZ_GetSleepingFactor", OZ_GetSleepingFactor,
     "OZ_SetSleepingFactor", OZ_SetSleepingFactor},
    {&SharedData::ActivateCursor, "OZ_GetActivateCursor", OZ_GetActivateCursor,
     "OZ_SetActivateCursor", OZ_SetActivateCursor},
    {&SharedData::XYCounterMax, "OZ_GetXYCounterMax", OZ_GetXYCounterMax, "OZ_SetXYCounterMax",
     OZ_SetXYCounterMax, false},
    {&SharedData::SubframeInterpolation, "OZ_GetSubframeInterpolation", OZ_GetSubframeInterpolation,
     "OZ_SetSubframeInterpolation", OZ_SetSubframeInterpolation},
    {&SharedData::ClickStill, "OZ_GetClickStill", OZ_GetClickStill, "OZ_SetClickStill",
     OZ_SetClickStill},
};
constexpr int kDoubleCount = static_cast<int>(std::size(kDoubleSettings));
constexpr int kIntCount = static_cast<int>(std::size(kIntSettings));

template <class T>
void CheckGetter(const Setting<T>& setting) {
  call = setting.getterName;
  const T expected = Connected() ? block->*setting.field : T{};
  Check(SameBits(setting.get(), expected), "not the field's value");
}

// Stores the value unchanged and returns 1; says whether it saves.
template <class T>
bool CheckSetter(const Setting<T>& setting, T value, BlockWatch& watch) {
  call = setting.setterName;
  watch.Allow(setting.field);
  Check(setting.set(value) == 1, "did not return 1");
  if (Connected()) Check(SameBits(block->*setting.field, value), "did not store the value");
  return setting.saves;
}

class Run {
 public:
  explicit Run(FuzzedDataProvider& input) : in_(input) {}

  void Step() {
    BlockWatch watch;
    const std::uint64_t start = ozmira::testing::VirtualNow();
    waits_ = 0;
    ChooseAndCall(watch);
    callsMade += std::strncmp(call, "OZ_", 3) == 0;
    watch.CheckOnlyAllowedChanged();
    Check(ozmira::testing::VirtualNow() - start == waits_, "waited other than documented");
  }

 private:
  // ---- Arguments ---------------------------------------------------------------------

  int AnyInt() {
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return in_.ConsumeIntegralInRange(-2, 5);
      case 1:
        return in_.PickValueInArray({INT_MIN, INT_MAX, -1, 0, 1, 25, 50, 75, 100, 640, 2268});
      default:
        return in_.ConsumeIntegral<int>();
    }
  }
  double AnyDouble() {
    if (in_.ConsumeBool())
      return in_.PickValueInArray({0.0, -0.0, 1.5, 2.0 / 3.0, 1e300, -1e-7, HUGE_VAL, -HUGE_VAL,
                                   std::nan(""), -std::nan("")});
    std::uint64_t bits = in_.ConsumeIntegral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // An output of one of a few variables (so that two outputs may share one), or null.
  unsigned char* ByteOutput() {
    int which = in_.ConsumeIntegralInRange(0, 4);
    return which == 4 ? nullptr : bytes_[static_cast<std::size_t>(which)].data();
  }
  int* IntOutput() {
    int which = in_.ConsumeIntegralInRange(0, 3);
    return which == 3 ? nullptr
                      : reinterpret_cast<int*>(ints_[static_cast<std::size_t>(which)].data());
  }
  void ResetOutputs() {
    bytes_.assign(4, GuardedBuffer(1));
    ints_.assign(3, GuardedBuffer(sizeof(int)));
  }
  // Every output variable keeps its guards, and each one written holds the value of the
  // last write to it; `writes` lists them in the order of writing (null ones are skipped).
  template <class T>
  static void CheckOutputs(std::vector<GuardedBuffer>& variables,
                           const std::vector<std::pair<T*, T>>& writes) {
    for (GuardedBuffer& variable : variables) {
      const T* last = nullptr;
      for (const auto& [to, value] : writes)
        if (reinterpret_cast<unsigned char*>(to) == variable.data()) last = &value;
      Check(variable.UntouchedFrom(last ? sizeof(T) : 0), "wrote outside an output variable");
      if (last)
        Check(SameBits(*reinterpret_cast<const T*>(variable.data()), *last),
              "an output holds the wrong value");
    }
  }

  // The driver rewriting part of the block, now or in the middle of the next wait.
  void DriverWrites(BlockWatch& watch, bool duringWait) {
    std::size_t offset = in_.ConsumeIntegralInRange<std::size_t>(0, ozmira::kSharedDataSize - 1);
    std::vector<std::uint8_t> bytes =
        in_.ConsumeBytes<std::uint8_t>(in_.ConsumeIntegralInRange<std::size_t>(1, 16));
    bytes.resize(std::min(bytes.size(), ozmira::kSharedDataSize - offset));
    if (bytes.empty()) return;
    watch.DriverWillWrite(offset, bytes.size());
    auto write = [offset, bytes] { std::memcpy(Bytes() + offset, bytes.data(), bytes.size()); };
    // Only a connected query waits; unconnected, the driver writes at once.
    if (duringWait && Connected())
      ozmira::testing::ScheduleAt(ozmira::testing::VirtualNow() + 100, write);
    else
      write();
  }

  // ---- The calls ---------------------------------------------------------------------

  void ChooseAndCall(BlockWatch& watch) {
    ResetOutputs();
    switch (in_.ConsumeIntegralInRange(0, 13)) {
      case 0:
        call = "driver writes";
        return DriverWrites(watch, false);
      case 1:
        call = "driver writes during the next wait";
        DriverWrites(watch, true);
        return Queries(watch);
      case 2:
        call = "connection";
        ozmira::SharedView = in_.ConsumeBool() ? block : nullptr;
        return;
      case 3:
        return Readings();
      case 4:
        return SettingGetters();
      case 5:
        return Setters(watch);
      case 6:
        return Buttons();
      case 7:
        return Averages();
      case 8:
        return Requests(watch);
      case 9:
        return Switches(watch);
      case 10:
        return Queries(watch);
      case 11:
        return Codes(watch);
      case 12:
        return Image();
      default:
        return Key();
    }
  }

  void Readings() {
    const int user = AnyInt();
    const int which = in_.ConsumeIntegralInRange(0, kPerUserDoubleCount + kPerUserIntCount + 2);
    if (which < kPerUserDoubleCount) {
      CheckPerUserGetter(kPerUserDoubles[which], user);
    } else if (which < kPerUserDoubleCount + kPerUserIntCount) {
      CheckPerUserGetter(kPerUserInts[which - kPerUserDoubleCount], user);
    } else if (which == kPerUserDoubleCount + kPerUserIntCount) {
      call = "OZ_GetCurrentUser";
      Check(OZ_GetCurrentUser() == (Connected() ? block->CurrentUser : 0), "not the field's value");
    } else if (which == kPerUserDoubleCount + kPerUserIntCount + 1) {
      call = "OZ_GetIRActive";
      Check(OZ_GetIRActive() == (Connected() ? block->IRActive : 0), "not the field's value");
    } else {
      call = "OZ_GetLastError";
      Check(OZ_GetLastError() == (Connected() ? block->LastError : 0), "not the field's value");
    }
  }

  void SettingGetters() {
    const int which = in_.ConsumeIntegralInRange(0, kDoubleCount + kIntCount + 1);
    if (which < kDoubleCount) {
      CheckGetter(kDoubleSettings[which]);
    } else if (which < kDoubleCount + kIntCount) {
      CheckGetter(kIntSettings[which - kDoubleCount]);
    } else if (which == kDoubleCount + kIntCount) {
      call = "OZ_GetRotationCompensation";
      Check(OZ_GetRotationCompensation() == (Connected() ? block->RotationCompensation : 0),
            "not the byte, widened without sign");
    } else {
      call = "OZ_GetStabilize";
      const int index = AnyInt();
      const int expected = Connected() && IsUser(index) ? block->Stabilize[index] : 0;
      Check(OZ_GetStabilize(index) == expected, "not the byte of that handset");
    }
  }

  void Setters(BlockWatch& watch) {
    const int which = in_.ConsumeIntegralInRange(0, kDoubleCount + kIntCount + 1);
    const std::string fileBefore = ProfileText();
    bool saves = true;
    if (which < kDoubleCount) {
      saves = CheckSetter(kDoubleSettings[which], AnyDouble(), watch);
    } else if (which < kDoubleCount + kIntCount) {
      saves = CheckSetter(kIntSettings[which - kDoubleCount], AnyInt(), watch);
    } else if (which == kDoubleCount + kIntCount) {
      call = "OZ_SetRotationCompensation";
      const int value = AnyInt();
      watch.Allow(&SharedData::RotationCompensation);
      Check(OZ_SetRotationCompensation(value) == 1, "did not return 1");
      if (Connected()) Check(block->RotationCompensation == (value > 0), "did not store 0 or 1");
    } else {
      call = "OZ_SetStabilize";
      const int value = AnyInt(), index = AnyInt();
      if (IsUser(index)) watch.Allow(OffsetOf(&SharedData::Stabilize, index), 1);
      Check(OZ_SetStabilize(value, index) == 1, "did not return 1");
      if (Connected() && IsUser(index))
        Check(block->Stabilize[index] == (value > 0), "did not store 0 or 1");
      saves = IsUser(index);
    }
    if (Connected() && saves)
      CheckSavedSettings();
    else
      Check(ProfileText() == fileBefore, "wrote the profile file without saving");
  }

  std::string ProfileText() const {
    std::ifstream in(profileFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The file holds the nineteen keys, each with the value text of its field: "%f" of
  // the C locale for a double ("nan" for every not-a-number), "%d" for an integer, the
  // byte as an unsigned number.
  void CheckSavedSettings() const {
    auto Double = [](double value) {
      char text[400];
      std::snprintf(text, sizeof text, "%f", value);
      return std::isnan(value) ? std::string("nan") : std::string(text);
    };
    auto Int = [](long value) { return std::to_string(value); };
    const SharedData& b = *block;
    const std::string expected =
        "[Settings]\r\nD0=" + Double(b.D0) + "\r\nMx=" + Double(b.Mx) + "\r\nBx=" + Double(b.Bx) +
        "\r\nMy=" + Double(b.My) + "\r\nBy=" + Double(b.By) + "\r\nCpixel=" + Double(b.Cpixel) +
        "\r\nActivateCursor=" + Int(b.ActivateCursor) + "\r\nXYCounterMax=" + Int(b.XYCounterMax) +
        "\r\nRollCounterMax=" + Int(b.RollCounterMax) +
        "\r\nDistanceCounterMax=" + Double(b.DistanceCounterMax) +
        "\r\nSubframeInterpolation=" + Int(b.SubframeInterpolation) +
        "\r\nRotationCompensation=" + Int(b.RotationCompensation) +
        "\r\nSleepingfactor=" + Int(b.Sleepingfactor) +
        "\r\nDistanceThresh=" + Double(b.DistanceThresh) +
        "\r\nStabThresh=" + Double(b.StabThresh) + "\r\nPowerThresh=" + Int(b.PowerThresh) +
        "\r\nCThetaX=" + Double(b.CThetaX) + "\r\nClickStill=" + Int(b.ClickStill) +
        "\r\nReadBufferLengthDelay=" + Int(b.ReadBufferLengthDelay) + "\r\n";
    Check(ProfileText() == expected, "the profile file does not hold the block's settings");
  }

  // The pressed flag of `bit` in the word; a missing view or handset reads as nothing
  // pressed.
  static unsigned char Pressed(std::uint32_t word, int bit) { return ((word >> bit) & 1u) ^ 1u; }

  void Buttons() {
    const int user = AnyInt();
    const std::uint32_t word = Connected() && IsUser(user)
                                   ? static_cast<std::uint32_t>(block->Buttons[user])
                                   : 0xFFFFFFFFu;
    const int which = in_.ConsumeIntegralInRange(0, 2);
    std::vector<std::pair<unsigned char*, unsigned char>> writes;  // in the order of writing
    if (which == 0) {
      call = "OZ_GetButtons";
      static const int bits[12] = {2, 1, 0, 5, 4, 3, 8, 7, 6, 9, 12, 15};
      unsigned char* out[12];
      for (unsigned char*& o : out) o = ByteOutput();
      int result = OZ_GetButtons(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7],
                                 out[8], out[9], out[10], out[11], user);
      Check(result == Pressed(word, 15), "did not return the flag of bit 15");
      for (int bit = 0; bit < 16; ++bit)
        for (int i = 0; i < 12; ++i)
          if (bits[i] == bit && out[i]) writes.emplace_back(out[i], Pressed(word, bit));
      CheckOutputs(bytes_, writes);
    } else if (which == 1) {
      call = "OZ_GetClickWheel";
      unsigned char* out[7];
      for (unsigned char*& o : out) o = ByteOutput();
      int* wheel = IntOutput();
      OZ_GetClickWheel(out[0], out[1], out[2], out[3], out[4], wheel, out[5], out[6], user);
      static const int bits[7] = {0, 1, 2, 3, 4, 12, 15};
      for (int i = 0; i < 7; ++i)
        if (out[i]) writes.emplace_back(out[i], Pressed(word, bits[i]));
      CheckOutputs(bytes_, writes);
      const int value = Pressed(word, 5) + 2 * Pressed(word, 6) + 4 * Pressed(word, 7) +
                        16 * Pressed(word, 8) + 32 * Pressed(word, 9) + 64 * Pressed(word, 10);
      CheckOutputs<int>(ints_, {{wheel, value}});
    } else {
      call = "OZ_GetVirtualButtons";
      unsigned char* out[8];
      for (unsigned char*& o : out) o = ByteOutput();
      static const int groups[8] = {2, 3, 0, 1, 4, 5, 6, 7};
      auto group = [&](int g) -> unsigned char {
        return Connected() && IsUser(user) ? block->VirtualButtons[g][user] : 0;
      };
      int result = OZ_GetVirtualButtons(out[0], out[1], out[2], out[3], out[4], out[5], out[6],
                                        out[7], user);
      Check(result == group(7), "did not return the byte of group 7");
      for (int i = 0; i < 8; ++i)
        if (out[i]) writes.emplace_back(out[i], group(groups[i]));
      CheckOutputs(bytes_, writes);
    }
  }

  void Averages() {
    using Average = double (*)(int, int);
    static const std::pair<Average, double ozmira::HistorySample::*> kinds[] = {
        {OZ_GetAverageDistance, &ozmira::HistorySample::Distance},
        {OZ_GetAverageRoll, &ozmira::HistorySample::Roll},
        {OZ_GetAverageThetaX, &ozmira::HistorySample::ThetaX},
    };
    static const char* const names[] = {"OZ_GetAverageDistance", "OZ_GetAverageRoll",
                                        "OZ_GetAverageThetaX"};
    const int which = in_.ConsumeIntegralInRange(0, 2);
    call = names[which];
    const int count = AnyInt(), user = AnyInt();
    double expected = 0.0;
    if (Connected() && IsUser(user)) {
      const int slots = std::clamp(count, 1, 60);
      double sum = 0.0;
      for (int s = 0; s < slots; ++s) sum += block->History[s].Sample[user].*kinds[which].second;
      expected = sum / slots;
    }
    const double got = kinds[which].first(count, user);
    Check(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)),
          "not the mean of the first slots");
  }

  void Requests(BlockWatch& watch) {
    struct FlagOnly {
      const char* name;
      int (*request)();
      std::uint8_t SharedData::*flag;
    };
    static const FlagOnly flagOnly[] = {
        {"OZ_StopDevice", OZ_StopDevice, &SharedData::StopRequest},
        {"OZ_SendIRBlast", OZ_SendIRBlast, &SharedData::IRBlastRequest},
        {"OZ_LearnCode", OZ_LearnCode, &SharedData::LearnCodeRequest},
        {"OZ_StopMotor", OZ_StopMotor, &SharedData::MotorRequest},
    };
    struct Camera {
      const char* name;
      int (*request)(int);
      std::uint8_t SharedData::*setting;
      std::uint8_t SharedData::*flag;
      int upper;
    };
    static const Camera cameras[] = {
        {"OZ_SetThreshold", OZ_SetThreshold, &SharedData::Threshold, &SharedData::ThresholdRequest,
         127},
        {"OZ_SetGain", OZ_SetGain, &SharedData::Gain, &SharedData::GainRequest, 63},
        {"OZ_SetExposure", OZ_SetExposure, &SharedData::Exposure, &SharedData::ExposureRequest,
         255},
    };
    struct Passed {
      const char* name;
      int (*request)(int);
      std::int32_t SharedData::*field;
      std::uint8_t SharedData::*flag;
    };
    static const Passed passed[] = {
        {"OZ_SetPODChannel", OZ_SetPODChannel, &SharedData::PODChannel,
         &SharedData::PODChannelRequest},
        {"OZ_Debug", OZ_Debug, &SharedData::DebugValue, &SharedData::DebugRequest},
    };
    const int which = in_.ConsumeIntegralInRange(0, 9);
    std::uint8_t SharedData::*flag = nullptr;
    if (which < 4) {
      call = flagOnly[which].name;
      flag = flagOnly[which].flag;
      watch.Allow(flag);
      Check(flagOnly[which].request() == 1, "did not return 1");
    } else if (which < 7) {
      const Camera& c = cameras[which - 4];
      call = c.name;
      flag = c.flag;
      const int value = AnyInt();
      watch.Allow(c.setting);
      watch.Allow(flag);
      Check(c.request(value) == 1, "did not return 1");
      if (Connected()) Check(block->*c.setting == std::clamp(value, 0, c.upper), "not clamped");
    } else if (which < 9) {
      const Passed& p = passed[which - 7];
      call = p.name;
      flag = p.flag;
      const int value = AnyInt();
      watch.Allow(p.field);
      watch.Allow(flag);
      Check(p.request(value) == 1, "did not return 1");
      if (Connected()) Check(block->*p.field == value, "did not pass the value unchanged");
    } else {
      call = "OZ_StartMotor";
      flag = &SharedData::MotorRequest;
      const int level = AnyInt(), amount = AnyInt(), value = AnyInt();
      watch.Allow(&SharedData::MotorCommand);
      watch.Allow(&SharedData::MotorValue);
      watch.Allow(flag);
      Check(OZ_StartMotor(level, amount, value) == 1, "did not return 1");
      const int code = level == 25 ? 0 : level == 50 ? 1 : level == 75 ? 2 : 3;
      if (Connected())
        Check(block->MotorValue == value &&
                  block->MotorCommand == code * 64 + std::clamp(amount, 0, 2268) / 36,
              "not the documented command byte and value");
    }
    if (Connected()) Check(block->*flag == 1, "did not raise its flag");
  }

  void Switches(BlockWatch& watch) {
    struct Switch {
      const char* name;
      bool (*set)(int);
      std::uint8_t SharedData::*field;
      bool exactlyOne;
    };
    static const Switch switches[] = {
        {"OZ_SetAbsolute", OZ_SetAbsolute, &SharedData::Absolute, true},
        {"OZ_MoveAtBoundary", OZ_MoveAtBoundary, &SharedData::MoveAtBoundary, false},
        {"OZ_MouseClick", OZ_MouseClick, &SharedData::MouseClick, false},
        {"OZ_QuickClick", OZ_QuickClick, &SharedData::QuickClick, false},
    };
    const int which = in_.ConsumeIntegralInRange(0, 4), value = AnyInt();
    if (which == 4) {
      call = "OZ_SetDrawBitmaps";
      watch.Allow(&SharedData::DrawBitmaps);
      Check(OZ_SetDrawBitmaps(value) == value, "did not return its argument");
      if (Connected()) Check(block->DrawBitmaps == (value > 0), "did not store 0 or 1");
      return;
    }
    const Switch& s = switches[which];
    call = s.name;
    const bool on = s.exactlyOne ? value == 1 : value > 0;
    watch.Allow(s.field);
    Check(s.set(value) == on, "did not return what it stored");
    if (Connected()) Check(block->*s.field == on, "did not store 0 or 1");
  }

  // A query stores its selector, raises its flag, waits, and copies the reply as the
  // block holds it after the wait; the driver may have rewritten any of it meanwhile.
  void Queries(BlockWatch& watch) {
    using Query = int (*)(unsigned char*);
    static const std::pair<const char*, Query> queries[] = {
        {"OZ_GetHandheldCopyright", OZ_GetHandheldCopyright},
        {"OZ_GetHandheldVersion", OZ_GetHandheldVersion},
        {"OZ_GetHandheldDate", OZ_GetHandheldDate},
        {"OZ_GetPODCopyright", OZ_GetPODCopyright},
        {"OZ_GetPODVersion", OZ_GetPODVersion},
        {"OZ_GetPODDate", OZ_GetPODDate},
        {"OZ_GetHandsetAssignmentTable", OZ_GetHandsetAssignmentTable},
        {"OZ_GetRFReceiveStrength", OZ_GetRFReceiveStrength},
        {"OZ_PODChannel", OZ_PODChannel},
        {"OZ_EnergyMap", OZ_EnergyMap},
    };
    watch.Allow(&SharedData::InfoSelector);
    watch.Allow(&SharedData::InfoRequest);
    const int which = in_.ConsumeIntegralInRange(0, 10);
    const bool connected = Connected();
    if (which == 10) {
      call = "OZ_OzmiraInfo";
      std::vector<GuardedBuffer> buffers(7, GuardedBuffer(640));
      std::vector<unsigned char*> to;
      for (GuardedBuffer& buffer : buffers)
        to.push_back(in_.ConsumeBool() ? buffer.data() : nullptr);
      Check(OZ_OzmiraInfo(to[0], to[1], to[2], to[3], to[4], to[5], to[6]) == 1,
            "did not return 1");
      waits_ = connected ? 1400 : 0;
      // The driver writes at most during the first wait, so every buffer holds the reply
      // that the block holds now.
      for (std::size_t i = 0; i < 7; ++i) {
        if (connected && to[i])
          CheckReply(buffers[i]);
        else
          Check(buffers[i].UntouchedFrom(0), "wrote a buffer it was not to write");
      }
      if (connected && !watch.DriverWrote(OffsetOf(&SharedData::InfoSelector), 4))
        Check(block->InfoSelector == 6, "did not leave selector 6");
      return;
    }
    call = queries[which].first;
    GuardedBuffer buffer(640);
    const bool given = in_.ConsumeBool();
    Check(queries[which].second(given ? buffer.data() : nullptr) == 1, "did not return 1");
    waits_ = connected ? 200 : 0;
    if (!connected || !given) {
      Check(buffer.UntouchedFrom(0), "wrote a buffer it was not to write");
      return;
    }
    CheckReply(buffer);
    if (!watch.DriverWrote(OffsetOf(&SharedData::InfoSelector), 4))
      Check(block->InfoSelector == which, "did not store its selector");
    if (!watch.DriverWrote(OffsetOf(&SharedData::InfoRequest), 1))
      Check(block->InfoRequest == 1, "did not raise its flag");
  }

  static void CheckReply(GuardedBuffer& buffer) {
    const std::size_t count = Clamped(block->InfoLength, 640);
    Check(buffer.Holds(block->InfoReply, count), "did not copy the reply");
    Check(buffer.UntouchedFrom(count), "copied more than the clamped length");
  }

  void Codes(BlockWatch& watch) {
    const bool connected = Connected();
    if (in_.ConsumeBool()) {
      call = "OZ_GetIRCode";
      watch.Allow(&SharedData::IRCodeRequest);
      GuardedBuffer buffer(512);
      unsigned char* to = in_.ConsumeBool() ? buffer.data() : nullptr;
      int* length = IntOutput();
      Check(OZ_GetIRCode(to, length) == 1, "did not return 1");
      waits_ = connected ? 200 : 0;
      const std::size_t count = connected && to ? Clamped(block->IRCodeLength, 512) : 0;
      if (count) Check(buffer.Holds(block->IRCode(), count), "did not copy the code");
      Check(buffer.UntouchedFrom(count), "copied more than the clamped length");
      CheckOutputs<int>(ints_, {{length, static_cast<int>(count)}});
      return;
    }
    call = "OZ_SendIRCode";
    // An allocation of exactly the most it may read, so that the sanitizer sees a read
    // past it.
    const std::vector<unsigned char> code = in_.ConsumeBytes<unsigned char>(512);
    auto data = std::make_unique<unsigned char[]>(512);
    std::copy(code.begin(), code.end(), data.get());
    const bool given = in_.ConsumeBool();
    const int length = AnyInt();
    watch.Allow(OffsetOf(&SharedData::InfoReply) + ozmira::kIRCodeOffsetInInfoReply, 512);
    watch.Allow(&SharedData::IRCodeLength);
    watch.Allow(&SharedData::SendIRCodeRequest);
    Check(OZ_SendIRCode(given ? data.get() : nullptr, length) == 1, "did not return 1");
    if (!connected) return;
    const std::size_t count = given ? Clamped(length, 512) : 0;
    Check(block->IRCodeLength == static_cast<std::int32_t>(count), "did not store the count taken");
    Check(std::memcmp(block->IRCode(), data.get(), count) == 0, "did not copy the code");
    for (std::size_t i = count; i < 512; ++i) Check(block->IRCode()[i] == 0, "left old bytes");
    Check(block->SendIRCodeRequest == 1, "did not raise its flag");
  }

  void Image() {
    call = "OZ_Image";
    GuardedBuffer buffer(530);
    int* value1 = IntOutput();
    int* value2 = IntOutput();
    int* length = IntOutput();
    unsigned char* to = in_.ConsumeBool() ? buffer.data() : nullptr;
    Check(OZ_Image(value1, value2, length, to) == 1, "did not return 1");
    const bool connected = Connected();
    const std::size_t count = connected && to ? Clamped(block->ImageLength, 530) : 0;
    if (count) Check(buffer.Holds(block->ImageData, count), "did not copy the image");
    Check(buffer.UntouchedFrom(count), "copied more than the clamped length");
    // Written in this order; outputs may share a variable.
    CheckOutputs<int>(ints_, {{value1, connected ? block->ImageValue1 : 0},
                              {value2, connected ? block->ImageValue2 : 0},
                              {length, static_cast<int>(count)}});
  }

  void Key() {
    call = "OZ_SendKeyEvent";
    // Headless the system refuses the press: -1 at once, without the hold.
    Check(OZ_SendKeyEvent(AnyInt(), AnyInt()) == -1, "did not report the refusal");
  }

  FuzzedDataProvider& in_;
  std::vector<GuardedBuffer> bytes_, ints_;
  std::uint64_t waits_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unsetenv("DISPLAY");  // key strokes must never reach a real display
  // A folder in memory where there is one: every saving setter rewrites the file.
  std::string folder =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path()) /
      "ozfuzzXXXXXX";
  if (!mkdtemp(folder.data())) {
    std::perror("profile folder");
    std::abort();
  }
  setenv("OZMIRA_PROFILE_DIR", folder.c_str(), 1);
  profileFile = folder + "/" + ozmira::detail::kProfileFileName;
  static const std::string made = folder;
  std::atexit([] {
    std::fprintf(stderr, "api: %llu calls made\n", callsMade);
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  block = ozmira::fuzz::MapGuardedBlock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The block: the first bytes of the input, repeated to fill it.
  const std::vector<std::uint8_t> fill = input.ConsumeBytes<std::uint8_t>(
      input.ConsumeIntegralInRange<std::size_t>(0, ozmira::kSharedDataSize));
  std::memset(Bytes(), 0, ozmira::kSharedDataSize);
  for (std::size_t at = 0; !fill.empty() && at < ozmira::kSharedDataSize; at += fill.size())
    std::memcpy(Bytes() + at, fill.data(), std::min(fill.size(), ozmira::kSharedDataSize - at));
  ozmira::SharedView = block;
  ozmira::testing::UseVirtualClock();
  std::remove(profileFile.c_str());

  Run run(input);
  for (int calls = 0; calls < 64 && input.remaining_bytes() > 0; ++calls) run.Step();
  ozmira::SharedView = nullptr;
  return 0;
}
