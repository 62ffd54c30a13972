// What the stand-in shows the user (message boxes, debug texts, beeps), kept for
// tests when platform/testing.h has switched recording on.
#pragma once

#include <string>

namespace ozmira::testing {
struct InputEventSent;
}

namespace ozmira::platform {

void RecordMessageBox(const std::string& caption, const std::string& text);
void RecordDebugText(const std::string& text);
void RecordBeep(unsigned type);
// Every event handed to SendInput, taken or refused.
void RecordInputEvent(const testing::InputEventSent& event);

}  // namespace ozmira::platform
