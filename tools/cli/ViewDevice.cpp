/*
 * Answers the page's calls and builds the JSON it draws from. Calls are parked in a queue under a
 * mutex, then taken out together and answered one by one on the thread that runs AnswerQueued. A
 * POST becomes a setting change, the names image and info go to the camera and the information
 * replies, and any other call gets the settings list. The state text takes a separate path: it is
 * put together from a fresh snapshot and does not touch the queue.
 */
#include "tools/cli/ViewDevice.h"

#include <chrono>
#include <optional>
#include <string_view>

#include "OzmiraDev.h"
#include "include/ozmira/setting_rule.hpp"
#include "include/ozmira/values.hpp"
#include "shared/SharedData.h"
#include "tools/cli/CameraFrame.h"
#include "tools/cli/Formats.h"
#include "tools/cli/InfoReplies.h"
#include "tools/cli/ProfileCheck.h"
#include "tools/cli/SettingKeys.h"
#include "tools/cli/SettingSave.h"
#include "tools/cli/Snapshot.h"

namespace ozmira::cli {
namespace {

view::Reply Failure(int status, const std::string& why) {
  return {status, "{\"error\":" + JsonString(why) + "}"};
}

// The string member `name` of a flat JSON object of strings, such as the page sends; no
// escapes, which no key and no number needs.
std::optional<std::string> StringMember(std::string_view body, std::string_view name) {
  // The quotes are part of the search, so a name does not match inside a longer one. For {"key":
  // "A", "value": "5"} and the name value, the search steps over the colon and the blank to the
  // opening quote, and returns 5.
  const std::string quoted = "\"" + std::string(name) + "\"";
  std::size_t at = body.find(quoted);
  if (at == std::string_view::npos) return std::nullopt;
  at = body.find_first_not_of(" \t\r\n", at + quoted.size());
  if (at == std::string_view::npos || body[at] != ':') return std::nullopt;
  at = body.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string_view::npos || body[at] != '"') return std::nullopt;
  const std::size_t end = body.find('"', at + 1);
  if (end == std::string_view::npos) return std::nullopt;
  // Both positions are on quotes: with the opening one at 10 and the closing one at 13, two
  // characters are copied, from 11 on.
  std::string value(body.substr(at + 1, end - at - 1));
  // After a backslash the quote found above may be an escaped one, which would cut the value
  // short, so such a value is refused.
  if (value.find('\\') != std::string::npos) return std::nullopt;
  return value;
}

std::string NamesJson() {
  std::string out = "[";
  for (const ButtonInfo& button : kButtons)
    out += (out.size() > 1 ? ",\"" : "\"") + std::string(button.name) + "\"";
  return out + "]";
}

std::string VirtualButtonsJson(int user) {
  // The places in this array are the order the page receives, which differs from the parameter
  // order: the call's first two outputs go to places 2 and 3, its next two to 0 and 1. Places that
  // the call does not fill stay 0.
  unsigned char g[8] = {};
  OZ_GetVirtualButtons(&g[2], &g[3], &g[0], &g[1], &g[4], &g[5], &g[6], &g[7], user);
  std::string out = "[";
  for (int i = 0; i < 8; ++i) out += (i ? "," : "") + std::to_string(g[i]);
  return out + "]";
}

view::Reply ImageReply() {
  const CameraFrame frame = ReadCameraFrame();
  if (!frame.problem.empty()) return Failure(502, frame.problem);
  std::string grey;
  for (unsigned char byte : frame.grey) grey += (grey.empty() ? "" : ",") + std::to_string(byte);
  return {200, Printf("{\"width\":%d,\"height\":%d,\"grey\":[", frame.width, frame.height) + grey +
                   "]}"};
}

view::Reply InfoReply() {
  std::string missing;
  const std::string replies = AskInfoRepliesJson(missing);
  return {200, "{\"replies\":" + replies + ",\"missing\":" + JsonString(missing) + "}"};
}

}  // namespace

void ViewDevice::Queue(view::DeviceCall call, view::Answer answer) {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::move(call), std::move(answer));
}

void ViewDevice::AnswerQueued() {
  std::deque<std::pair<view::DeviceCall, view::Answer>> calls;
  {
    // The lock covers just the swap, so a slow camera or settings call does not block a thread in
    // Queue. Calls that arrive while these are answered wait for the next round.
    std::lock_guard lock(mutex_);
    calls.swap(queue_);
  }
  for (auto& [call, answer] : calls) answer(Answer(call));
}

// The method is tested before the name, so a POST is a change whatever it is called.
view::Reply ViewDevice::Answer(const view::DeviceCall& call) {
  if (call.method == "POST") return Change(call.body);
  if (call.name == "image") return ImageReply();
  if (call.name == "info") return InfoReply();
  return SettingsReply();
}

view::Reply ViewDevice::SettingsReply() const {
  const ProfileCheck profile = CheckProfile();
  std::string list;
  for (const Setting& setting : AllSettings())
    list += (list.empty() ? "" : ",") + std::string("{\"key\":") + JsonString(setting.key()) +
            ",\"value\":" + JsonString(setting.Text()) +
            ",\"integer\":" + (setting.integer() ? "true" : "false") +
            ",\"writable\":" + (setting.set ? "true" : "false") +
            ",\"note\":" + JsonString(setting.note) + "}";
  return {200, std::string("{\"changes\":") + (allowChanges_ ? "true" : "false") + ",\"profile\":" +
                   JsonString(profile.path) + ",\"profileProblem\":" + JsonString(profile.problem) +
                   ",\"settings\":[" + list + "]}"};
}

view::Reply ViewDevice::Change(const std::string& body) {
  const std::optional<std::string> key = StringMember(body, "key");
  const std::optional<std::string> text = StringMember(body, "value");
  if (!key || !text) return Failure(400, "a change is {\"key\": KEY, \"value\": VALUE}");
  const SettingValue value = read_setting_value(*key, *text);
  const Setting* setting = FindSetting(*key);
  if (!value || !setting) return Failure(400, value.problem);
  const SaveOutcome outcome = SetAndSave(*setting, value.value);
  // The reply is 200 even when the profile was not written, because the value is stored by then;
  // "written" and the message tell the two cases apart.
  const bool written = outcome.state == SaveOutcome::State::Written;
  const std::string message =
      written ? "saved to " + outcome.path
      : outcome.state == SaveOutcome::State::Later
          ? "stored; XYCounterMax is saved with the next change of another setting"
          : "stored, but the profile was NOT written: " + outcome.why;
  // The value is read back from the setting after the change, not echoed from the request.
  return {200, "{\"key\":" + JsonString(setting->key()) + ",\"value\":" +
                   JsonString(setting->Text()) + ",\"written\":" + (written ? "true" : "false") +
                   ",\"message\":" + JsonString(message) + "}"};
}

std::string ViewDevice::State(const char* driver, const std::string& block, int missed) const {
  // Fractional milliseconds: printed with three decimals, the time keeps its microseconds.
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // The bracket opened here is closed by the text before "device" in the return below.
  std::string virtualButtons = "[";
  for (int u = 0; u < kUserCount; ++u) virtualButtons += (u ? "," : "") + VirtualButtonsJson(u);
  // Built on the first call and kept, since the button table is the same for every state.
  static const std::string names = NamesJson();
  return Printf("{\"time\":%.3f,\"missed\":%d,\"block\":", now, missed) + JsonString(block) +
         ",\"buttonNames\":" + names + ",\"virtualButtons\":" + virtualButtons +
         "],\"device\":" + SnapshotJson(TakeSnapshot(), driver) + "}";
}

}  // namespace ozmira::cli
