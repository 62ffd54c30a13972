// Text of the user's own (an argument, a path, a value read from a file) repeated in a
// one-line message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ozmira {

// `text` with what could break the line or steer the terminal escaped: "\n", "\t", "\r",
// other control characters as "\x1b" (C1 controls too, as "\xc2\x9b"), and every byte
// that is not part of well-formed UTF-8 as "\xff".
std::string EscapedForLine(std::string_view text);

// The same, of at most the first `most` bytes of `text` (cut where a character begins),
// followed by "... (N bytes)" when there was more: a value of megabytes read from a file
// is named, not repeated.
inline constexpr std::size_t kMostQuotedBytes = 120;
std::string ShortenedForLine(std::string_view text, std::size_t most = kMostQuotedBytes);

}  // namespace ozmira
