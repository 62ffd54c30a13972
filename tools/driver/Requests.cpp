#include "tools/driver/Requests.h"

#include <algorithm>

#include "shared/FieldAccess.h"
#include "tools/driver/HostileLengths.h"
#include "tools/driver/InfoReplies.h"
#include "tools/driver/InfraredCodes.h"
#include "tools/driver/Log.h"

namespace ozmira::driver {
namespace {

struct Context {
  SharedData& block;
  DeviceState& state;
  const DriverOptions& options;
  double seconds;
};

// The length to write for a reply of `size` bytes in an area of `area` bytes.
std::int32_t ReplyLength(Context& c, std::size_t size, std::size_t area) {
  if (c.options.hostileLengths) return HostileLength(area, c.state.hostileTurn++);
  return static_cast<std::int32_t>(size);
}

void Stop(Context& c) {
  c.state.stopped = true;
  for (int u = 0; u < kUserCount; ++u) {
    Store(c.block.Power1[u], 0);
    Store(c.block.Power2[u], 0);
  }
  Store(c.block.IRActive, std::uint8_t{0});
  Log("device stopped: the handsets stay still until ozmira-driver is started again");
}

void Blast(Context&) { Log("infrared blast sent"); }

void Learn(Context& c) {
  c.state.infraredCode = LearnedCode(++c.state.codesLearned);
  Log("learned infrared code %d (%zu bytes): %s", c.state.codesLearned, c.state.infraredCode.size(),
      HexPreview(c.state.infraredCode).c_str());
}

// A start leaves a non-zero command; once taken, the command is set back to 0, so that
// a request finding 0 (OZ_StopMotor raises the flag alone) is a stop.
void Motor(Context& c) {
  int command = Load(c.block.MotorCommand);
  int value = Load(c.block.MotorValue);
  if (command == 0) {
    Log("motor stop");
    return;
  }
  Store(c.block.MotorCommand, std::uint8_t{0});
  int levelCode = command >> 6, step = command & 63;
  Log("motor start: level code %d (%d%%), amount step %d (%d), value %d", levelCode,
      25 * (levelCode + 1), step, 36 * step, value);
}

void Threshold(Context& c) {
  c.state.camera.threshold = Load(c.block.Threshold);
  Log("camera threshold %d", c.state.camera.threshold);
}

void Gain(Context& c) {
  c.state.camera.gain = Load(c.block.Gain);
  Log("camera gain %d", c.state.camera.gain);
}

void Exposure(Context& c) {
  c.state.camera.exposure = Load(c.block.Exposure);
  Log("camera exposure %d", c.state.camera.exposure);
}

void Channel(Context& c) {
  int channel = Load(c.block.PODChannel);
  if (channel < 0 || channel >= kRadioChannelCount) {
    Log("POD channel %d refused (0 to %d); staying on %d", channel, kRadioChannelCount - 1,
        c.state.channel);
    return;
  }
  c.state.channel = channel;
  Log("POD channel %d", channel);
}

void Debug(Context& c) { Log("debug value %d", static_cast<int>(Load(c.block.DebugValue))); }

// The code the library put into IRCode becomes the device's code.
void SendCode(Context& c) {
  std::int32_t length = Load(c.block.IRCodeLength);
  std::size_t count =
      length <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), kIRCodeSize);
  const std::uint8_t* code = c.block.IRCode();
  c.state.infraredCode.assign(code, code + count);
  Log("sent infrared code (%zu bytes): %s", count, HexPreview(c.state.infraredCode).c_str());
}

void AnswerInfo(Context& c) {
  int selector = Load(c.block.InfoSelector);
  std::vector<std::uint8_t> reply = InfoReply(selector, c.block, c.state, c.seconds);
  // Copied element-wise: the reply of an unknown selector has no bytes at all.
  std::copy(reply.begin(), reply.end(), c.block.InfoReply);
  Store(c.block.InfoLength, ReplyLength(c, reply.size(), kInfoReplySize));
  if (reply.empty()) Log("information selector %d is unknown: empty reply", selector);
}

void AnswerCode(Context& c) {
  const std::vector<std::uint8_t>& code = c.state.infraredCode;
  // Copied element-wise: an empty code (none learned or sent yet) has no bytes at all.
  std::copy(code.begin(), code.end(), c.block.IRCode());
  Store(c.block.IRCodeLength, ReplyLength(c, code.size(), kIRCodeSize));
}

struct Action {
  std::uint8_t SharedData::*flag;
  void (*act)(Context&);
};

const Action kActions[] = {
    {&SharedData::StopRequest, Stop},           {&SharedData::IRBlastRequest, Blast},
    {&SharedData::LearnCodeRequest, Learn},     {&SharedData::MotorRequest, Motor},
    {&SharedData::ThresholdRequest, Threshold}, {&SharedData::GainRequest, Gain},
    {&SharedData::ExposureRequest, Exposure},   {&SharedData::PODChannelRequest, Channel},
    {&SharedData::DebugRequest, Debug},         {&SharedData::SendIRCodeRequest, SendCode},
};

// A reply is written once its time has come, and only then is its flag cleared.
void ServeReply(Context& c, std::uint8_t& flag, std::optional<std::uint64_t>& due,
                std::uint64_t now, void (*answer)(Context&)) {
  if (c.options.noReplies || !IsFlagRaised(flag)) return;
  if (!due) due = now + static_cast<std::uint64_t>(c.options.replyDelayMilliseconds);
  if (now < *due) return;
  answer(c);
  Store(flag, std::uint8_t{0});
  due.reset();
}

}  // namespace

void ServeRequests(SharedData& block, DeviceState& state, const DriverOptions& options,
                   std::uint64_t now, double seconds) {
  Context c{block, state, options, seconds};
  for (const Action& action : kActions) {
    std::uint8_t& flag = block.*action.flag;
    if (!IsFlagRaised(flag)) continue;
    action.act(c);
    Store(flag, std::uint8_t{0});
  }
  ServeReply(c, block.InfoRequest, state.infoDue, now, AnswerInfo);
  ServeReply(c, block.IRCodeRequest, state.infraredCodeDue, now, AnswerCode);
}

}  // namespace ozmira::driver
