// ozmira request: every request and mode switch of the library, one per subcommand.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "tools/cli/Answered.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

using Values = std::vector<int>;
using Run = std::function<std::string(const Values&)>;

struct Subcommand {
  const char* name;
  const char* values;  // the names of its integer arguments, "" for none
  const char* help;
  Run run;  // returns the line that confirms it
  // The flag that the driver clears once it has taken the request; none for a switch,
  // which the driver reads as it stands.
  std::uint8_t SharedData::*flag = nullptr;
  // Why the driver would refuse these values, or "" when it takes them.
  std::string (*refusal)(const Values&) = nullptr;
};

std::string ChannelRefusal(const Values& v) {
  if (v[0] >= 0 && v[0] < kRadioChannelCount) return "";
  return "the driver refuses channel " + std::to_string(v[0]) + ": the POD's channels are 0 to " +
         std::to_string(kRadioChannelCount - 1);
}

// The request's own result is dropped, so the text confirms that the request was made, not that
// the device has acted on it.
Run Plain(int (*request)(), const char* done) {
  return [=](const Values&) {
    request();
    return std::string(done);
  };
}

// The confirmation names the value as the library stored it (a camera setting
// clamped), read back from the block right away: the driver leaves these fields alone.
template <class Field>
Run WithValue(int (*request)(int), Field SharedData::*stored, const char* what) {
  // v[0] exists because RunRequest has already matched the number of arguments against the row's
  // value names. With "threshold 200" the library stores 127, and the line reads "threshold 127
  // requested (200 given)"; with 100 the part in brackets is left out.
  return [=](const Values& v) {
    request(v[0]);
    const long long value = Load(ConnectedBlock()->*stored);
    return std::string(what) + " " + std::to_string(value) + " requested" +
           (value != v[0] ? " (" + std::to_string(v[0]) + " given)" : "");
  };
}

// Prints the state that the setter returns rather than the number given: "absolute 2" is confirmed
// as "absolute off", since only 1 switches it on. A function that returns something else needs its
// own lambda, as draw-bitmaps has.
Run Switch(bool (*set)(int), const char* what) {
  return [=](const Values& v) { return std::string(what) + (set(v[0]) ? " on" : " off"); };
}

const Subcommand kSubcommands[] = {
    {"stop", "", "stop the device", Plain(OZ_StopDevice, "stop requested"),
     &SharedData::StopRequest},
    {"blast", "", "send an infrared blast", Plain(OZ_SendIRBlast, "infrared blast requested"),
     &SharedData::IRBlastRequest},
    {"learn", "", "learn an infrared code ('ozmira ir get' fetches it)",
     Plain(OZ_LearnCode, "learning requested"), &SharedData::LearnCodeRequest},
    {"motor", "LEVEL AMOUNT VALUE",
     "run the motor: LEVEL 25, 50, 75 (anything else is 100), AMOUNT 0 to 2268 in steps of "
     "36, VALUE passed through",
     [](const Values& v) {
       OZ_StartMotor(v[0], v[1], v[2]);
       return std::string("motor start requested");
     },
     &SharedData::MotorRequest},
    {"motor-stop", "", "stop the motor", Plain(OZ_StopMotor, "motor stop requested"),
     &SharedData::MotorRequest},
    {"threshold", "N", "camera threshold, clamped to 0..127",
     WithValue(OZ_SetThreshold, &SharedData::Threshold, "threshold"),
     &SharedData::ThresholdRequest},
    {"gain", "N", "camera gain, clamped to 0..63", WithValue(OZ_SetGain, &SharedData::Gain, "gain"),
     &SharedData::GainRequest},
    {"exposure", "N", "camera exposure, clamped to 0..255",
     WithValue(OZ_SetExposure, &SharedData::Exposure, "exposure"), &SharedData::ExposureRequest},
    {"channel", "N", "move the POD to radio channel N, 0 to 15",
     WithValue(OZ_SetPODChannel, &SharedData::PODChannel, "channel"),
     &SharedData::PODChannelRequest, ChannelRefusal},
    {"debug", "N", "pass a debug value to the driver",
     WithValue(OZ_Debug, &SharedData::DebugValue, "debug value"), &SharedData::DebugRequest},
    {"absolute", "N", "switch absolute mode: on only for 1", Switch(OZ_SetAbsolute, "absolute")},
    {"move-at-boundary", "N", "switch moving at the boundary: on for N > 0",
     Switch(OZ_MoveAtBoundary, "move-at-boundary")},
    {"mouse-click", "N", "switch mouse clicks: on for N > 0", Switch(OZ_MouseClick, "mouse-click")},
    {"quick-click", "N", "switch quick clicks: on for N > 0", Switch(OZ_QuickClick, "quick-click")},
    {"draw-bitmaps", "N", "switch drawing bitmaps: on for N > 0",
     [](const Values& v) {
       OZ_SetDrawBitmaps(v[0]);  // returns its argument, not the switch
       return std::string("draw-bitmaps") + (v[0] > 0 ? " on" : " off");
     }},
};

// Counts the places where a word starts, that is, a character other than a space at the beginning
// or after a space. "LEVEL AMOUNT VALUE" gives 3 and "" gives 0. The test c == names comes first
// so that c[-1] never reads before the string.
int CountValues(const char* names) {
  int count = 0;
  for (const char* c = names; *c; ++c) count += *c != ' ' && (c == names || c[-1] == ' ');
  return count;
}

tools::OptionTable RequestOptions() {
  tools::OptionTable table = {
      .head =
          "usage: ozmira request WHAT [VALUE...]\n"
          "Asks the driver to act and waits until it has taken the request (a few of its\n"
          "updates at most; an earlier request of the same kind that is still waiting is\n"
          "waited for first), or sets a mode switch. Values are integers, decimal or 0x hex.\n",
      .words = tools::OwnWords::Signed,  // "-1" is a value
  };
  for (const Subcommand& s : kSubcommands) {
    std::string left = std::string(s.name) + (*s.values ? " " : "") + s.values;
    table.head += Printf("  %-26s %s\n", left.c_str(), s.help);
    table.actions.push_back(s.name);
  }
  return table;
}

}  // namespace

const tools::OptionTable kRequestOptions = RequestOptions();

int RunRequest(const Arguments& all) {
  const tools::ParsedOptions options = tools::ParseOptions(kRequestOptions, all);
  const Arguments& arguments = options.words;
  if (!options.error.empty()) return ArgumentError("request", options.error);
  if (options.help && arguments.empty()) {
    std::fputs(tools::HelpText(kRequestOptions).c_str(), stdout);
    return 0;
  }
  if (arguments.empty()) return ArgumentError("request", "say what to request");
  for (const Subcommand& s : kSubcommands) {
    if (arguments[0] != s.name) continue;
    std::size_t wanted = static_cast<std::size_t>(CountValues(s.values));
    if (options.help) {
      std::printf("usage: ozmira request %s %s\n%s\n", s.name, s.values, s.help);
      return 0;
    }
    if (arguments.size() - 1 != wanted)
      return ArgumentError("request", std::string(s.name) + " wants " +
                                          (wanted ? s.values : std::string("no values")));
    Values values;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      std::optional<int> value = ParseInteger(arguments[i]);
      if (!value) return ArgumentError("request", "'" + arguments[i] + "' is not an integer");
      values.push_back(*value);
    }
    if (s.refusal)
      if (const std::string refusal = s.refusal(values); !refusal.empty())
        return ArgumentError("request", refusal);
    if (!ConnectToDriver()) return 1;
    if (!s.flag) {
      std::puts(s.run(values).c_str());
      return 0;
    }
    return MakeRequest("request", s.name, s.flag, [&] { return s.run(values); });
  }
  return ArgumentError("request", "unknown request '" + arguments[0] + "'");
}

}  // namespace ozmira::cli
