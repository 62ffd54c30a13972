// ozmira info: the ten information replies of the driver, read through the library.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Answered.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/cli/InfoReplies.h"

namespace ozmira::cli {
namespace {

// Exit status when at least one reply is missing, kept apart from 1 for no connection.
constexpr int kMissingReply = 3;

// The bytes start as zero, so what a query leaves unwritten reads as zero. They are formatted only
// when `answered` is true.
struct Reply {
  unsigned char bytes[kInfoReplySize] = {};
  bool answered = false;
};

std::string Text(const Reply& reply) {
  const char* text = reinterpret_cast<const char*>(reply.bytes);
  // strnlen stops at the buffer's end, so a reply that fills it without a NUL is still read within
  // bounds.
  return std::string(text, strnlen(text, kInfoReplySize));
}

std::uint32_t Word(const Reply& reply, int index) {
  std::uint32_t value = 0;
  // `index` counts words, not bytes: index 3 reads bytes 12 to 15. memcpy is used because a byte
  // buffer need not be aligned for a 32-bit read.
  std::memcpy(&value, reply.bytes + 4 * index, 4);  // little-endian, as the host
  return value;
}

// A list of n items, each made by `item(i)`, joined by `separator`.
template <class Item>
std::string List(int n, const char* separator, Item item) {
  std::string out;
  // The separator goes before each item but the first, so one item stands alone and n = 0 gives
  // "". `item` must return a std::string for the + to join text.
  for (int i = 0; i < n; ++i) out += (i ? separator : "") + item(i);
  return out;
}

// A serial of 0 stands for a user without a handset and is printed as "none".
std::string AssignmentText(const Reply& r) {
  return List(kUserCount, "  ", [&](int u) {
    std::uint32_t serial = Word(r, u);
    return serial ? Printf("user %d: %08x", u, serial) : Printf("user %d: none", u);
  });
}
// One byte per user, printed as it came: nothing here limits it to 100.
std::string StrengthText(const Reply& r) {
  return List(kUserCount, "  ", [&](int u) { return Printf("user %d: %d%%", u, r.bytes[u]); });
}
std::string ChannelText(const Reply& r) {
  // The word is read as signed, so 0xffffffff prints as -1. The result is a bare number, which is
  // why the table of queries can use this function for JSON too.
  return std::to_string(static_cast<std::int32_t>(Word(r, 0)));
}
std::string EnergyText(const Reply& r) {
  return List(kRadioChannelCount, " ", [&](int c) { return std::to_string(r.bytes[c]); }) +
         "  (channels 0 to 15)";
}

// Serials are decimal here, as JSON has no hex numbers, and a user without a handset stays 0
// rather than becoming null.
std::string AssignmentJson(const Reply& r) {
  return "[" + List(kUserCount, ",", [&](int u) { return std::to_string(Word(r, u)); }) + "]";
}
std::string StrengthJson(const Reply& r) {
  return "[" + List(kUserCount, ",", [&](int u) { return std::to_string(r.bytes[u]); }) + "]";
}
std::string EnergyJson(const Reply& r) {
  return "[" + List(kRadioChannelCount, ",", [&](int c) { return std::to_string(r.bytes[c]); }) +
         "]";
}
std::string TextJson(const Reply& r) { return JsonString(Text(r)); }

// One query: the library call that fills a reply's bytes, and the two functions that turn them
// into text or JSON. A new reply needs only a new row in kQueries, as long as its bytes fit in
// kInfoReplySize.
struct Query {
  const char* label;
  const char* jsonKey;
  int (*ask)(unsigned char* buffer);
  std::string (*text)(const Reply&);
  std::string (*json)(const Reply&);
};

// A row's position here is also its position in the array of replies and in both outputs, so the
// replies must be filled and printed with the same index.
const Query kQueries[] = {
    {"handheld copyright", "handheldCopyright", OZ_GetHandheldCopyright, Text, TextJson},
    {"handheld version", "handheldVersion", OZ_GetHandheldVersion, Text, TextJson},
    {"handheld date", "handheldDate", OZ_GetHandheldDate, Text, TextJson},
    {"POD copyright", "podCopyright", OZ_GetPODCopyright, Text, TextJson},
    {"POD version", "podVersion", OZ_GetPODVersion, Text, TextJson},
    {"POD date", "podDate", OZ_GetPODDate, Text, TextJson},
    {"assignment table", "assignmentTable", OZ_GetHandsetAssignmentTable, AssignmentText,
     AssignmentJson},
    {"RF receive strength", "rfReceiveStrength", OZ_GetRFReceiveStrength, StrengthText,
     StrengthJson},
    {"POD channel", "podChannel", OZ_PODChannel, ChannelText, ChannelText},
    {"energy map", "energyMap", OZ_EnergyMap, EnergyText, EnergyJson},
};
// Taken from the table, so the arrays and loops follow when a row is added.
constexpr int kQueryCount = sizeof kQueries / sizeof kQueries[0];

// Taking the array by reference lets the compiler hold its length to kQueryCount. The longest
// label has 19 characters, so a width of 21 leaves at least two blanks before the value.
std::string Table(const Reply (&replies)[kQueryCount]) {
  std::string out;
  for (int i = 0; i < kQueryCount; ++i)
    out += Printf("%-21s", kQueries[i].label) +
           (replies[i].answered ? kQueries[i].text(replies[i])
                                : std::string("(missing: no reply within 200 ms)")) +
           "\n";
  return out;
}

std::string Json(const Reply (&replies)[kQueryCount]) {
  return "{" +
         List(kQueryCount, ",",
              [&](int i) {
                // The keys are put in quotes without escaping, so those in kQueries must stay
                // plain text. A missing reply keeps its key, with null as the value.
                return "\"" + std::string(kQueries[i].jsonKey) +
                       "\":" + (replies[i].answered ? kQueries[i].json(replies[i]) : "null");
              }) +
         "}";
}

// Asks every query and returns the names of those that were not answered.
std::string AskAll(Reply (&replies)[kQueryCount]) {
  std::string missing;
  // The queries run one after the other, as all of them are watched through the same InfoRequest
  // member. That is why their waits add up: ten times 200 ms.
  for (int i = 0; i < kQueryCount; ++i) {
    Reply& reply = replies[i];
    // Whether a reply came is decided by QueryAnswered; what the library call itself returns is
    // dropped.
    reply.answered = QueryAnswered(&SharedData::InfoRequest, [&] { kQueries[i].ask(reply.bytes); });
    if (!reply.answered) missing += (missing.empty() ? "" : ", ") + std::string(kQueries[i].label);
  }
  return missing;
}

}  // namespace

std::string AskInfoRepliesJson(std::string& missing) {
  Reply replies[kQueryCount];
  missing = AskAll(replies);
  return Json(replies);
}

const tools::OptionTable kInfoOptions = {
    .head =
        "usage: ozmira info [--json]\n"
        "Asks the driver for its ten information replies (about two seconds: each query\n"
        "waits 200 ms for its answer) and prints them. Texts are shown up to their NUL; the\n"
        "binary replies are read in the simulated driver's formats (see README). A reply the\n"
        "driver did not give within the wait is shown as missing (null in JSON).\n",
    .options = {{"--json", "", "one JSON object instead of the table"}},
    .tail = "Exit status: 0 every reply came; 1 no driver; 3 a reply is missing.\n",
};

int RunInfo(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("info", kInfoOptions, arguments, options)) return *status;
  const bool json = options.Has("--json");
  if (!ConnectToDriver()) return 1;
  Reply replies[kQueryCount];
  const std::string missing = AskAll(replies);
  // Replies that came are printed even when others are missing. The note about the missing ones
  // goes to stderr, so that stdout holds nothing but the table or the JSON object.
  std::fputs((json ? Json(replies) + "\n" : Table(replies)).c_str(), stdout);
  if (missing.empty()) return 0;
  std::fprintf(stderr, "ozmira info: the driver did not answer within 200 ms: %s\n",
               missing.c_str());
  return kMissingReply;
}

}  // namespace ozmira::cli
