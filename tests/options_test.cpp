// The tools' option table: what each command line reads as, and the help and the
// completion words the same table gives.
#include "tools/common/Options.h"

#include <gtest/gtest.h>

namespace ozmira::tools {
namespace {

// An empty second field makes an option a flag; other text there is the placeholder of a value the
// option must have. The table holds both kinds, a description of two lines and a word with
// followers, and only the treatment of own words varies between cases.
OptionTable Table(OwnWords words) {
  return {.head = "usage: demo\n",
          .options = {{"--rate", "HZ", "updates per second"},
                      {"--json", "", "one object\nper line"},
                      {"--scenario", "FILE", "what to do"}},
          .tail = "end\n",
          .words = words,
          .actions = {"list"},
          .wordsAfter = {{"list", {"all", "some"}}}};
}

struct Case {
  OwnWords words;
  Words arguments;
  std::string error;  // empty when it reads
  // In the order given. A flag is recorded with an empty value, the same pair shape that
  // "--scenario=" yields.
  std::vector<std::pair<std::string, std::string>> given;
  Words own;
  bool help = false;
};

TEST(OptionsTest, ReadsEveryFormAndSaysWhatIsWrong) {
  using enum OwnWords;
  // Reading stops at the first error or at help, and what was read before it is kept: "--json
  // --help --bogus" gives --json and help without an error, while "--bogus --help" gives the error
  // and no help. A value is split off at the first '=', so "--rate=a=b" has the value "a=b".
  const Case cases[] = {
      {None, {"--rate", "30", "--json"}, "", {{"--rate", "30"}, {"--json", ""}}, {}},
      {None, {"--rate=30"}, "", {{"--rate", "30"}}, {}},
      {None, {"--rate=a=b"}, "", {{"--rate", "a=b"}}, {}},
      {None, {"--scenario="}, "", {{"--scenario", ""}}, {}},
      {None, {"--rate", "--json"}, "", {{"--rate", "--json"}}, {}},  // a value may look like one
      {None, {"--json", "--rate"}, "--rate wants a value", {{"--json", ""}}, {}},
      {None, {"--json=yes"}, "--json takes no value", {}, {}},
      {None, {"--bogus=1"}, "unknown argument '--bogus'", {}, {}},
      {None, {"now"}, "unknown argument 'now'", {}, {}},
      {Plain, {"a", "-x"}, "unknown argument '-x'", {}, {"a"}},
      {Plain, {"a", "--json", "b"}, "", {{"--json", ""}}, {"a", "b"}},
      {Signed, {"set", "Mx", "-7"}, "", {}, {"set", "Mx", "-7"}},
      {Signed, {"--bogus"}, "unknown option '--bogus'", {}, {}},
      {None, {"--json", "--help", "--bogus"}, "", {{"--json", ""}}, {}, true},
      {None, {"-h"}, "", {}, {}, true},
      {None, {"--bogus", "--help"}, "unknown argument '--bogus'", {}, {}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = ParseOptions(Table(c.words), c.arguments);
    // All rows share the same expectations, so the trace is what tells which arguments failed.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.given, c.given);
    EXPECT_EQ(parsed.words, c.own);
    EXPECT_EQ(parsed.help, c.help);
  }
}

TEST(OptionsTest, TheLastValueCountsAndMissingOnesAreNothing) {
  const ParsedOptions parsed = ParseOptions(Table(OwnWords::None), {"--rate", "1", "--rate=2"});
  EXPECT_EQ(parsed.Value("--rate"), "2");
  EXPECT_TRUE(parsed.Has("--rate"));
  EXPECT_FALSE(parsed.Has("--json"));
  // Nothing, as opposed to the empty string that "--scenario=" would give.
  EXPECT_EQ(parsed.Value("--scenario"), std::nullopt);
}

TEST(OptionsTest, HelpAndCompletionComeFromTheTable) {
  // Descriptions start in one column, set by the longest option: 2 for the indent, 15 for
  // "--scenario FILE" and 2 for the gap make 19, which is also the indent of a continued line.
  EXPECT_EQ(HelpText(Table(OwnWords::None)),
            "usage: demo\n"
            "  --rate HZ        updates per second\n"
            "  --json           one object\n"
            "                   per line\n"
            "  --scenario FILE  what to do\n"
            "end\n");
  // --help stands between the options and the actions although the table does not list it.
  EXPECT_EQ(CompletionWords(Table(OwnWords::None)),
            "--rate=HZ\n--json\n--scenario=FILE\n--help\nlist\n");
  EXPECT_EQ(CompletionWordsAfter(Table(OwnWords::None), "list"), "all\nsome\n");
  EXPECT_EQ(CompletionWordsAfter(Table(OwnWords::None), "--json"), "");
}

}  // namespace
}  // namespace ozmira::tools
