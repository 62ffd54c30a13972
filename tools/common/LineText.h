// Text of the user's own (an argument, a path) repeated in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace ozmira {

// `text` with its control characters escaped ("\n", "\t", "\r", "\x1b" for ESC), so
// that a message that repeats it stays one line and cannot steer the terminal.
std::string EscapedForLine(std::string_view text);

}  // namespace ozmira
