// The text editing behind WritePrivateProfileStringA, kept apart from any file so that it
// can be tested and fuzzed on its own. The text is read by the profile's own rules
// (include/ozmira/detail/profile_rule.hpp), so that a value is found again where it was
// written; only a lone "\r" at the very end of a text whose first line ends otherwise is
// taken for an ending cut short, which a line added after it completes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira::platform {

// The text with `key` of `section` holding `value`; every other byte stays as it was:
//   - the first entry of that key in the first section of that name gets the new
//     value; its own spelling of the key, the blanks around its '=' (those after it
//     only when the value does not start with blanks of its own, so that writing a value
//     twice gives the same line) and its line ending stay; later duplicates are left
//     alone;
//   - a missing key is added after the section's last line that is neither blank nor a
//     comment (right after the header if there is none);
//   - a missing section is appended at the end as "[section]" and "key=value" lines;
//   - new lines end like the text's first line ("\r\n" when it has no line ending).
// nullopt when the arguments cannot be written as one line each and found again: a
// line break or NUL in any of them, an empty section or key, a ']' in the section, an
// '=' in the key, or a key that starts with '[' or ';'.
std::optional<std::string> EditProfileText(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value);

// The value of the entry that EditProfileText would change (for the driver, which loads
// the settings the library saved).
using detail::FindProfileValue;

}  // namespace ozmira::platform
