// A bug report of `ozmira report`: one file a user can send without a device on the
// other side. It opens with a line that says what it is, then sections, each a header
// line "== NAME BYTES" and exactly BYTES bytes and a line break: the versions, status,
// settings, information replies and profile file as text, and last a recording, which
// `ozmira-driver --replay` plays as it plays a recording file. The format:
// docs/recording-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/recording/Recording.h"

namespace ozmira::recording {

inline constexpr std::string_view kReportSignature = "OzmiraDev bug report\n";

// One section, header and bytes, to append to the report.
std::vector<std::uint8_t> ReportSection(std::string_view name,
                                        const std::vector<std::uint8_t>& bytes);

// The recording of the file at `path`: the file itself, or the recording section of a
// report. Throws RecordingError naming the file.
RecordingReader OpenReplay(const std::string& path);

}  // namespace ozmira::recording
