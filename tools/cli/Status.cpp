// ozmira status: in one screen, what the library would find: the block, its owner and
// whether it is accepted, whether a driver is alive, where the profile goes and
// whether it can be written, and whether the display and key injection are there.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/cli/BlockWords.h"
#include "tools/cli/Commands.h"
#include "tools/cli/DisplayCheck.h"
#include "tools/cli/Formats.h"
#include "tools/cli/ProfileCheck.h"

namespace ozmira::cli {
namespace {

// These numbers are what scripts rely on. They are also spelled out in kUsage and repeated as
// exitStatus in the JSON, so a change here has to be made in the usage text too.
enum Exit { kAllWell = 0, kProfileUnwritable = 1, kNoBlock = 3, kRefused = 4, kStale = 5 };

// Whether the driver's counters advance: watched until the first update, or for the
// liveness window.
bool DriverAlive() {
  UpdateWatch watch(ConnectedDevice());
  const auto deadline = UpdateWatch::Clock::now() + kLivenessWindow + std::chrono::seconds(1);
  const std::optional<Update> update = watch.next(deadline);
  return update && (update->kind == UpdateKind::update || update->kind == UpdateKind::resumed ||
                    update->kind == UpdateKind::restarted);
}

struct Findings {
  BlockProbe block;
  bool alive = false;        // meaningful only for an accepted block
  bool replayEnded = false;  // the driver's replay has played its recording to the end
  ProfileCheck profile;
  DisplayCheck display;
};

Exit ExitOf(const Findings& s) {
  if (!s.block.exists()) return kNoBlock;
  if (!s.block.acceptable()) return kRefused;
  if (!s.alive && !s.replayEnded) return kStale;
  return s.profile.problem.empty() ? kAllWell : kProfileUnwritable;
}

const char* DriverWord(const Findings& s) {
  if (!s.block.exists()) return "none";
  if (!s.block.acceptable()) return "unknown";
  return s.alive ? "alive" : s.replayEnded ? "replay-ended" : "stale";
}

std::string Text(const Findings& s) {
  const BlockProbe& b = s.block;
  const std::string owner = OwnerText(b), refusal = RefusalText(b);
  std::string out = "block          " + b.name + "\n";
  if (!b.exists()) {
    out += "exists         no: no driver is running (start ozmira-driver)\n";
  } else {
    out += "exists         yes, " +
           (!owner.empty() ? "owner " + owner + Printf(", mode %04o, ", b.mode) : "") +
           Printf("%lld bytes\n", b.size);
    out += "accepted       " + (refusal.empty() ? std::string("yes") : "no: " + refusal) + "\n";
  }
  if (b.acceptable())
    out += s.alive ? "driver         alive: the counters advance\n"
           : s.replayEnded
               ? "driver         replay ended: the block keeps the recording's last "
                 "update, and requests are served\n"
               : Printf(
                     "driver         stale: no counter moved in %lld s (driver killed, or "
                     "device stopped)\n",
                     static_cast<long long>(kLivenessWindow.count() / 1000));
  out += "profile        " + (s.profile.path.empty() ? std::string("none") : s.profile.path) +
         (s.profile.problem.empty() ? ", can be written\n" : ": " + s.profile.problem + "\n");
  const DisplayCheck& d = s.display;
  out += "display        " +
         (d.headlessAsked  ? std::string("none (OZMIRA_HEADLESS=1): windows stay in memory")
          : d.name.empty() ? std::string("none (DISPLAY unset): windows stay in memory")
                           : d.name + (d.reachable ? " reachable" : " not reachable: headless")) +
         "\n";
  out +=
      std::string("key injection  ") +
      (d.keyInjection ? "available (" + d.keyInjectionBy + ")"
       : d.reachable ? std::string("unavailable: the display has no XTest extension, or no libXtst")
                     : "unavailable: no display") +
      "\n";
  if (d.missingLibraries.empty()) out += "libraries      " + d.librariesPresent + "\n";
  for (const MissingLibrary& missing : d.missingLibraries)
    out += "libraries      " + missing.fileName + " missing: " + missing.without + "\n";
  return out;
}

std::string Json(const Findings& s) {
  const BlockProbe& b = s.block;
  const std::string refusal = RefusalText(b);
  std::string out =
      "{\"block\":" + JsonString(b.name) + ",\"blockExists\":" + (b.exists() ? "true" : "false");
  if (b.exists())
    out += (!OwnerText(b).empty()
                ? Printf(",\"blockOwner\":%u,\"blockMode\":\"%04o\"", b.owner, b.mode)
                : "") +
           Printf(",\"blockSize\":%lld", b.size) +
           ",\"blockAccepted\":" + (refusal.empty() ? "true" : "false") +
           ",\"blockRefusal\":" + JsonString(refusal);
  out += ",\"driver\":" + JsonString(DriverWord(s));
  out += ",\"profile\":" + JsonString(s.profile.path) +
         ",\"profileWritable\":" + (s.profile.problem.empty() ? "true" : "false") +
         ",\"profileProblem\":" + JsonString(s.profile.problem);
  out += std::string(",\"headless\":") + (s.display.headlessAsked ? "true" : "false") +
         ",\"display\":" + JsonString(s.display.name) +
         ",\"displayReachable\":" + (s.display.reachable ? "true" : "false") +
         ",\"keyInjection\":" + (s.display.keyInjection ? "true" : "false");
  out += ",\"missingLibraries\":[";
  for (std::size_t i = 0; i < s.display.missingLibraries.size(); ++i)
    out += (i ? "," : "") + JsonString(s.display.missingLibraries[i].fileName);
  out += "]";
  return out + Printf(",\"exitStatus\":%d}\n", ExitOf(s));
}

Findings Find() {
  Findings s;
  s.block = probe_block();
  if (s.block.acceptable() && ConnectToDriver()) {
    // An ended replay says so at once; its counters would only stand still.
    s.replayEnded = ReplayEnded();
    if (!s.replayEnded) s.alive = DriverAlive();
  }
  s.profile = CheckProfile();
  s.display = CheckDisplay();
  return s;
}

}  // namespace

const tools::OptionTable kStatusOptions = {
    .head =
        "usage: ozmira status [--json]\n"
        "Says what the library would find: the block it looks for (its name includes\n"
        "OZMIRA_NAMESPACE), whether it exists, its owner, mode and size, whether the library\n"
        "would accept it and why not, whether a driver is alive (its counters advance within\n"
        "3 s), its replay has ended, or the block is stale (a killed driver leaves it), the\n"
        "profile file and whether it can be written safely, and whether the display and key\n"
        "injection are there.\n",
    .options = {{"--json", "", "one JSON object instead of the lines"}},
    .tail =
        "Exit status: 0 all is well; 1 the driver is well but the profile cannot be written;\n"
        "3 no block; 4 the library refuses the block; 5 the block is stale (no live driver).\n",
};

std::string StatusJson() { return Json(Find()); }

int RunStatus(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("status", kStatusOptions, arguments, options)) return *status;
  const Findings s = Find();
  std::fputs((options.Has("--json") ? Json(s) : Text(s)).c_str(), stdout);
  return ExitOf(s);
}

}  // namespace ozmira::cli
