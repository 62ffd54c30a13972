// ozmira report: one file for a bug report, which needs no device to be looked at or
// played back (tools/recording/Report.h).
#include "tools/recording/Report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "tools/cli/Account.h"
#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/InfoReplies.h"
#include "tools/cli/LibraryFile.h"
#include "tools/cli/ProfileCheck.h"
#include "tools/cli/RecordUpdates.h"
#include "tools/common/OutputFile.h"

namespace ozmira::cli {
namespace {

constexpr double kDefaultSeconds = 3;
// A profile file larger than this is no profile of ours: the report says so instead.
constexpr std::size_t kLargestProfile = 1 << 20;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The library line is written even when its file is unknown, so that a reader can tell this from a
// line left out.
std::string Versions() {
  const std::string library = LoadedLibraryFile();
  return Printf("tool ozmira %d.%d.%d\n", OZMIRADEV_VERSION_MAJOR, OZMIRADEV_VERSION_MINOR,
                OZMIRADEV_VERSION_PATCH) +
         "library " + (library.empty() ? "(its file cannot be told)" : library) + "\n";
}

// The profile's text as it is on disk, or a line saying why it is left out, which names
// no more of `account` than the rest of the report.
std::vector<std::uint8_t> ProfileBytes(const std::string& path, const Account& account) {
  // The section is still written when there is no folder, with this line in place of the file.
  if (path.empty()) return Bytes("(no profile folder)\n");
  const ProfileText profile = ReadProfileText(path, kLargestProfile);
  if (!profile.leftOut.empty())
    return Bytes(WithoutAccount("(left out: " + profile.leftOut + ")\n", account));
  return Bytes(profile.text);
}

// Sections stand in the report in the order of these calls, straight after one another.
void Append(std::vector<std::uint8_t>& report, std::string_view name,
            const std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint8_t> section = recording::ReportSection(name, bytes);
  report.insert(report.end(), section.begin(), section.end());
}

}  // namespace

const tools::OptionTable kReportOptions = {
    .head =
        "usage: ozmira report FILE [--seconds S]\n"
        "Writes one file for a bug report: the versions of the tool and the library, what\n"
        "status --json, settings --json and info --json print (the driver's own versions\n"
        "among them), the profile file, and a recording of S seconds (default 3) of the\n"
        "driver's updates. `ozmira-driver --replay FILE` plays the recording of the report\n"
        "back, with no device. FILE is replaced whole, never written through a link.\n"
        "The profile is read as a save reads it: one in a folder others may write, behind\n"
        "another user's link or no plain file is left out, with the reason. The report\n"
        "names no home folder (written ~) and no user name (written USER) unless --full.\n",
    .options = {SecondsOption(),
                {"--full", "", "keep the home folder and the user name where they appear"}},
    .tail =
        "Exit status: 0 written; 1 no driver, or the file cannot be written; 2 a wrong\n"
        "argument; 6 the driver stopped or ended while it was recorded (nothing written).\n",
    .words = tools::OwnWords::Plain,
};

// Gathers the whole report in memory and writes it in one step at the end. A missing driver, or
// one that ends during the recording, therefore leaves an earlier FILE untouched.
int RunReport(const Arguments& arguments) {
  FollowArguments options;
  if (int status = 0; !ReadFileArguments("report", arguments, kReportOptions,
                                         "which FILE to write the report to?", options, status))
    return status;
  // 0 stands for no --seconds. `ozmira record` then runs until it is stopped, but a report has to
  // end by itself, so it gets 3 seconds.
  if (options.seconds == 0) options.seconds = kDefaultSeconds;
  const std::string& path = options.words[0];
  if (!ConnectToDriver()) return 1;

  // An empty Account gives WithoutAccount nothing to replace, which is how --full keeps the names.
  const Account account = options.full ? Account{} : CurrentAccount();
  auto shown = [&](const std::string& text) { return Bytes(WithoutAccount(text, account)); };
  // The signature has to be the first bytes of the file; the sections are added behind it.
  std::vector<std::uint8_t> report(recording::kReportSignature.begin(),
                                   recording::kReportSignature.end());
  Append(report, "versions", shown(Versions()));
  Append(report, "status", shown(StatusJson()));
  Append(report, "settings", shown(SettingsJson()));
  // Not read afterwards: questions that got no answer do not stop the report.
  std::string unanswered;
  Append(report, "info", shown(AskInfoRepliesJson(unanswered) + "\n"));
  const ProfileCheck profile = CheckProfile();
  // The section's name shows the path without the account, while ProfileBytes needs the real path
  // to open the file.
  Append(report, "profile " + WithoutAccount(profile.path, account),
         ProfileBytes(profile.path, account));

  // Kept apart from the report, because a section is made from its complete bytes.
  std::vector<std::uint8_t> recorded;
  const RecordedUpdates run = RecordUpdates(
      [&](std::span<const std::uint8_t> bytes) {
        // The bytes are copied, as the span is only a view that need not outlast the call.
        // Returning true each time means run.written stays true, so it is not checked below.
        recorded.insert(recorded.end(), bytes.begin(), bytes.end());
        return true;
      },
      Deadline(options, std::chrono::steady_clock::now()), StopOnInterrupt());
  // `end` is "" unless the driver ended the run, so its first character tells. Its text starts
  // with "; " and reads on from the message: "not written; the driver ended". Ctrl-C leaves it
  // empty, so a recording cut short that way still goes into the report.
  if (*run.end) {
    std::fprintf(stderr, "ozmira report: not written%s\n", run.end);
    return kDriverGone;
  }
  Append(report, "recording", recorded);
  // WriteWholeFile answers with the reason for a failure, and "" means the report is in place.
  if (const std::string why = WriteWholeFile(path, report); !why.empty()) {
    std::fprintf(stderr, "ozmira report: %s\n", why.c_str());
    return 1;
  }
  // The time is that of the last frame, not the length asked for: micros of 2480000 prints as 2.5
  // s.
  std::fprintf(stderr, "ozmira report: %s (%zu bytes, %ld updates over %.1f s)\n", path.c_str(),
               report.size(), run.frames, static_cast<double>(run.micros) / 1e6);
  return 0;
}

}  // namespace ozmira::cli
