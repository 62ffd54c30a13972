// The profile service's text editing as a table of (old text, section, key, value) ->
// new text, the file left out.
#include "platform/posix/base/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ozmira::platform {
namespace {

// One call of EditProfileText and its outcome; an empty `expected` means that the edit must be
// refused. The inputs are std::string and not char pointers, so that a row can carry a NUL inside
// a name.
struct EditRow {
  const char* what;
  std::string text, section, key, value;
  std::optional<std::string> expected;
};

// Shows line endings, so that a failing row tells CRLF from LF.
std::string Visible(const std::optional<std::string>& text) {
  // A refusal gets a text of its own, because an empty result would print as nothing and the two
  // would look alike.
  if (!text) return "(refused)";
  std::string out;
  // An LF prints as a visible \n followed by a real line break, a CR as a visible \r alone.
  // "A=1\r\n" so shows both marks and then moves to the next line, while a lone CR stays in the
  // middle of its line.
  for (char c : *text)
    out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n\n") : std::string(1, c);
  return out;
}

// Comparing the optionals checks refusal and text in one step: nullopt equals nothing but nullopt.
// EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a failure.
void RunEditRows(const std::vector<EditRow>& rows) {
  for (const EditRow& row : rows) {
    std::optional<std::string> actual = EditProfileText(row.text, row.section, row.key, row.value);
    EXPECT_EQ(actual, row.expected)
        << row.what << "\n  input:    " << Visible(row.text) << "\n  set [" << row.section << "] "
        << row.key << "=" << row.value << "\n  expected: " << Visible(row.expected)
        << "\n  actual:   " << Visible(actual);
  }
}

TEST(ProfileTextTest, CreatesWhatIsMissingAndReplacesInPlace) {
  // A new line takes its ending from the file: LF after "A=1\n", CRLF in an empty file. A key new
  // to a section goes below its last entry, or right below the header if it has none, thus above
  // "; none yet". For "D0 =  7" the value "8" keeps the two blanks, but "  7" brings its own two
  // and replaces them, so saving it again does not pile up blanks.
  RunEditRows({
      {"new file", "", "Settings", "D0", "1.500000", "[Settings]\r\nD0=1.500000\r\n"},
      {"new section after the others, CRLF file", "[Other]\r\nA=1\r\n", "Settings", "D0", "2",
       "[Other]\r\nA=1\r\n[Settings]\r\nD0=2\r\n"},
      {"new section in an LF file", "[Other]\nA=1\n", "Settings", "D0", "2",
       "[Other]\nA=1\n[Settings]\nD0=2\n"},
      {"new section after a last line without ending", "[Other]\r\nA=1", "Settings", "D0", "2",
       "[Other]\r\nA=1\r\n[Settings]\r\nD0=2\r\n"},
      {"new key after the section's last entry, before blanks and the next section",
       "[Settings]\r\nD0=1\r\n\r\n[Other]\r\nA=1\r\n", "Settings", "Mx", "3",
       "[Settings]\r\nD0=1\r\nMx=3\r\n\r\n[Other]\r\nA=1\r\n"},
      {"new key in a section that has only a header", "[Settings]\n; none yet\n\n[B]\n", "Settings",
       "Mx", "3", "[Settings]\nMx=3\n; none yet\n\n[B]\n"},
      {"new key after a last line without ending", "[Settings]\nD0=1", "Settings", "Mx", "3",
       "[Settings]\nD0=1\nMx=3\n"},
      {"existing key replaced, other case, file's spelling kept",
       "[settings]\r\nd0=1.000000\r\nMx=2\r\n", "SETTINGS", "D0", "1.500000",
       "[settings]\r\nd0=1.500000\r\nMx=2\r\n"},
      {"blanks around the key and '=' kept", "[ Settings ]\n  D0 =  7\n", "Settings", "D0", "8",
       "[ Settings ]\n  D0 =  8\n"},
      {"a longer value than before", "[Settings]\r\nD0=1\r\nMx=2\r\n", "Settings", "D0",
       "123456789.000000", "[Settings]\r\nD0=123456789.000000\r\nMx=2\r\n"},
      {"an empty value", "[Settings]\r\nD0=1\r\n", "Settings", "D0", "", "[Settings]\r\nD0=\r\n"},
      {"a value with blanks of its own replaces those after '=', so a rewrite changes nothing",
       "[Settings]\r\nD0 =  1\r\n", "Settings", "D0", "  7", "[Settings]\r\nD0 =  7\r\n"},
      {"a last line ending in a lone CR only gains the LF", "[Settings]\r\nD0=1\r", "Settings",
       "Mx", "3", "[Settings]\r\nD0=1\r\nMx=3\r\n"},
  });
}

TEST(ProfileTextTest, ALoneCREndsALineAndAFileOfThemKeepsThem) {
  // In the last row the file's first ending is a CR, but the line after the new entry is a bare
  // "\n". "Mx=3\r" in front of it would join with it into one CRLF and swallow the empty line, so
  // the entry is expected to end in "\r\n", with the "\n" still behind it.
  RunEditRows({
      {"key added in its section", "[Settings]\rD0=1\r[Other]\rA=1\r", "Settings", "Mx", "3",
       "[Settings]\rD0=1\rMx=3\r[Other]\rA=1\r"},
      {"key replaced in place", "[Settings]\rD0=1\rMx=2\r", "Settings", "D0", "5",
       "[Settings]\rD0=5\rMx=2\r"},
      {"section added at the end", "[Other]\rA=1\r", "Settings", "D0", "2",
       "[Other]\rA=1\r[Settings]\rD0=2\r"},
      {"a last line without ending gets a CR", "[Settings]\rD0=1", "Settings", "Mx", "3",
       "[Settings]\rD0=1\rMx=3\r"},
      {"a lone CR inside a CRLF file ends its line", "[Settings]\r\nD0=1\rMx=2\r\n", "Settings",
       "Mx", "4", "[Settings]\r\nD0=1\rMx=4\r\n"},
      {"a line added before an LF line keeps it apart", "[Settings]\rD0=1\n\n;c\r", "Settings",
       "Mx", "3", "[Settings]\rD0=1\nMx=3\r\n\n;c\r"},
  });
}

TEST(ProfileTextTest, LeavesEveryOtherLineAsItWas) {
  // The lines ahead of "D0=first" are the near misses an edit must pass over: the key in another
  // section, in a comment and without an '='. Those behind it are duplicates, which stay because
  // the first match takes the value.
  const std::string other =
      "; the user's own notes\r\n"
      "\r\n"
      "[Display]\r\n"
      "D0=same key, other section\r\n"
      "Size = 10 ; comment belongs to the value\r\n"
      "[Settings]\r\n"
      "; D0=commented out\r\n"
      "D0\r\n"
      "Mx=5\r\n"
      "D0=first\r\n"
      "D0=second\r\n"
      "[Settings]\r\n"
      "D0=in a second section of the same name\r\n";
  std::string updated = other;
  // "D0=first" is eight characters long and occurs once, so `updated` differs from `other` in that
  // entry alone.
  updated.replace(updated.find("D0=first"), 8, "D0=9");
  RunEditRows({
      {"comments, other sections, a line without '=' and later duplicates untouched", other,
       "Settings", "D0", "9", updated},
      {"a line without '=' is no key: the key is added", "[Settings]\nD0\n", "Settings", "D0", "1",
       "[Settings]\nD0\nD0=1\n"},
      {"lines before the first section are no keys", "D0=0\n[Settings]\n", "Settings", "D0", "1",
       "D0=0\n[Settings]\nD0=1\n"},
      {"a mixed file keeps each line's own ending", "[Settings]\r\nA=1\nD0=2\r\nB=3\n", "Settings",
       "D0", "4", "[Settings]\r\nA=1\nD0=4\r\nB=3\n"},
      {"a byte-order mark is kept and the header behind it found", "\xEF\xBB\xBF[Settings]\r\n",
       "Settings", "D0", "1", "\xEF\xBB\xBF[Settings]\r\nD0=1\r\n"},
      {"a file of only a byte-order mark", "\xEF\xBB\xBF", "Settings", "D0", "1",
       "\xEF\xBB\xBF[Settings]\r\nD0=1\r\n"},
  });
}

TEST(ProfileTextTest, RefusesWhatWouldNotReadBackAsOneEntry) {
  const std::string text = "[Settings]\r\nD0=1\r\n";
  // The rows share one well-formed text, so a refusal can come only from the section, key or
  // value. The length 9 in the NUL row counts "Set", the NUL and "tings"; without it the string
  // would end at "Set" and test nothing. The key " " shows that a name of blanks counts as empty.
  RunEditRows({
      {"a line break in the value would plant a section", text, "Settings", "D0",
       "1\r\n[Evil]\r\nX=1", std::nullopt},
      {"a line feed in the key", text, "Settings", "D\n0", "1", std::nullopt},
      {"a NUL in the section", text, std::string("Set\0tings", 9), "D0", "1", std::nullopt},
      {"an '=' in the key", text, "Settings", "D=0", "1", std::nullopt},
      {"a key that reads as a section", text, "Settings", "[D0]", "1", std::nullopt},
      {"a key that reads as a comment", text, "Settings", ";D0", "1", std::nullopt},
      {"a ']' in the section", text, "Set]tings", "D0", "1", std::nullopt},
      {"an empty key", text, "Settings", " ", "1", std::nullopt},
      {"an empty section", text, "", "D0", "1", std::nullopt},
  });
}

}  // namespace
}  // namespace ozmira::platform
