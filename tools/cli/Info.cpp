// ozmira info: the ten information replies of the driver, read through the library.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

const char kUsage[] =
    "usage: ozmira info [--json]\n"
    "Asks the driver for its ten information replies (about two seconds: each query\n"
    "waits 200 ms for its answer) and prints them. Texts are shown up to their NUL; the\n"
    "binary replies are read in the simulated driver's formats (see docs/driver.md).\n"
    "  --json   one JSON object instead of the table\n";

constexpr int kRadioChannels = 16;

struct Reply {
  unsigned char bytes[kInfoReplySize] = {};
};

std::string Text(const Reply& reply) {
  const char* text = reinterpret_cast<const char*>(reply.bytes);
  return std::string(text, strnlen(text, kInfoReplySize));
}

std::uint32_t Word(const Reply& reply, int index) {
  std::uint32_t value = 0;
  std::memcpy(&value, reply.bytes + 4 * index, 4);  // little-endian, as the host
  return value;
}

struct Replies {
  Reply texts[6];
  Reply assignment, strength, channel, energy;
};

const char* const kTextNames[6][2] = {
    {"handheld copyright", "handheldCopyright"},
    {"handheld version", "handheldVersion"},
    {"handheld date", "handheldDate"},
    {"POD copyright", "podCopyright"},
    {"POD version", "podVersion"},
    {"POD date", "podDate"},
};

// A list of n numbers, each printed by `item(i)`, joined by `separator`.
template <class Item>
std::string List(int n, const char* separator, Item item) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? separator : "") + item(i);
  return out;
}

std::string Table(const Replies& r) {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%-21s", kTextNames[i][0]);
    out += name + Text(r.texts[i]) + "\n";
  }
  out += "assignment table     " +
         List(kUserCount, "  ",
              [&](int u) {
                std::uint32_t serial = Word(r.assignment, u);
                char item[32];
                std::snprintf(item, sizeof item, serial ? "user %d: %08x" : "user %d: none", u,
                              serial);
                return std::string(item);
              }) +
         "\n";
  out +=
      "RF receive strength  " +
      List(kUserCount, "  ",
           [&](int u) {
             return "user " + std::to_string(u) + ": " + std::to_string(r.strength.bytes[u]) + "%";
           }) +
      "\n";
  out += "POD channel          " + std::to_string(static_cast<std::int32_t>(Word(r.channel, 0))) +
         "\n";
  out += "energy map           " +
         List(kRadioChannels, " ", [&](int c) { return std::to_string(r.energy.bytes[c]); }) +
         "  (channels 0 to 15)\n";
  return out;
}

std::string Json(const Replies& r) {
  std::string out = "{";
  for (int i = 0; i < 6; ++i)
    out += "\"" + std::string(kTextNames[i][1]) + "\":" + JsonString(Text(r.texts[i])) + ",";
  out += "\"assignmentTable\":[" +
         List(kUserCount, ",", [&](int u) { return std::to_string(Word(r.assignment, u)); }) + "],";
  out += "\"rfReceiveStrength\":[" +
         List(kUserCount, ",", [&](int u) { return std::to_string(r.strength.bytes[u]); }) + "],";
  out += "\"podChannel\":" + std::to_string(static_cast<std::int32_t>(Word(r.channel, 0))) + ",";
  out += "\"energyMap\":[" +
         List(kRadioChannels, ",", [&](int c) { return std::to_string(r.energy.bytes[c]); }) + "]}";
  return out;
}

}  // namespace

int RunInfo(const Arguments& arguments) {
  bool json = false;
  if (auto status = ParseJsonOption("info", kUsage, arguments, json)) return *status;
  if (!ConnectToDriver()) return 1;
  Replies r;
  OZ_OzmiraInfo(r.texts[0].bytes, r.texts[1].bytes, r.texts[2].bytes, r.texts[3].bytes,
                r.texts[4].bytes, r.texts[5].bytes, r.assignment.bytes);
  OZ_GetRFReceiveStrength(r.strength.bytes);
  OZ_PODChannel(r.channel.bytes);
  OZ_EnergyMap(r.energy.bytes);
  std::fputs((json ? Json(r) + "\n" : Table(r)).c_str(), stdout);
  return 0;
}

}  // namespace ozmira::cli
