/*
 * Reads the state of the four handsets through the library into one plain struct and renders that
 * struct as a text table or as JSON. TakeSnapshot does all the reading; the two renderers work
 * from the struct alone and call no library getter, so a snapshot can be kept, or rendered both
 * ways with the same numbers. The table is laid out for a terminal and rounds its values, while
 * the JSON also carries the raw button word.
 */
#include "tools/cli/Snapshot.h"

#include "OzmiraDev.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// The twelve button outputs as a strip, '#' for pressed: "----#-------" is the centre.
std::string PressedStrip(const unsigned char (&pressed)[12]) {
  // Any flag other than 0 counts as pressed. The array reference in the parameter fixes the length
  // at twelve, so the strip keeps its column width.
  std::string strip;
  for (unsigned char flag : pressed) strip += flag ? '#' : '-';
  return strip;
}

// Gives the flags as numbers, in output order. to_string turns the unsigned char into an int, so a
// flag of 1 becomes the digit "1" and not a control character.
std::string PressedJson(const unsigned char (&pressed)[12]) {
  std::string list = "[";
  for (int i = 0; i < 12; ++i) list += (i ? "," : "") + std::to_string(pressed[i]);
  return list + "]";
}

// p[0] is output 1 and p[11] is output 12. Of the click wheel only the sixth output is wanted, so
// the others are passed as null.
void ReadButtons(HandsetReading& h, int user) {
  unsigned char* p = h.pressed;
  OZ_GetButtons(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10],
                &p[11], user);
  OZ_GetClickWheel(nullptr, nullptr, nullptr, nullptr, nullptr, &h.wheel, nullptr, nullptr, user);
}

}  // namespace

Snapshot TakeSnapshot() {
  Snapshot s{};
  s.currentUser = OZ_GetCurrentUser();
  s.irActive = OZ_GetIRActive();
  s.lastError = OZ_GetLastError();
  for (int u = 0; u < 4; ++u) {
    // The eleven values fill the fields from x to buttons by position, so their order must follow
    // the declaration in HandsetReading. The assignment replaces the whole reading and sets
    // pressed and wheel back to zero, which is why ReadButtons has to come after it.
    s.handsets[u] = {OZ_GetX(u),      OZ_GetY(u),         OZ_GetRawX(u),   OZ_GetRawY(u),
                     OZ_GetRoll(u),   OZ_GetDistance(u),  OZ_GetThetaX(u), OZ_GetPower1(u),
                     OZ_GetPower2(u), OZ_GetXYCounter(u), OZ_GetButton(u)};
    ReadButtons(s.handsets[u], u);
  }
  return s;
}

std::string SnapshotTable(const Snapshot& s) {
  // Fits 80 columns: the raw button word is left to --json, the decoded buttons show.
  std::string out = Printf("Ozmira handsets  (current %d, IRActive %d, LastError %d)\n\n",
                           s.currentUser, s.irActive, s.lastError);
  // The headings are spaced by hand to match the widths in the row format below. Both come to 79
  // columns, so a changed width has to be changed in both places.
  out += " u       X       Y   RawX   RawY   Roll  Dist Theta  P1  P2 Cnt Pressed      Wh\n";
  for (int u = 0; u < 4; ++u) {
    const HandsetReading& h = s.handsets[u];
    out +=
        Printf("%s%d%8.1f%8.1f%7.1f%7.1f%7.1f%6.2f%6.2f%4d%4d%4d %s%3d\n",
               u == s.currentUser ? ">" : " ", u, h.x, h.y, h.rawX, h.rawY, h.roll, h.distance,
               h.thetaX, h.power1, h.power2, h.counter, PressedStrip(h.pressed).c_str(), h.wheel);
  }
  return out + "\nPressed: outputs 1-12 of OZ_GetButtons, # pressed (5 OK, 10 discard); Wh wheel\n";
}

std::string SnapshotJson(const Snapshot& s, const char* driver) {
  std::string out = Printf("{\"currentUser\":%d,\"irActive\":%d,\"lastError\":%d,", s.currentUser,
                           s.irActive, s.lastError);
  // Without a driver word the key is left out altogether rather than written as null.
  if (driver) out += "\"driver\":" + JsonString(driver) + ",";
  out += "\"handsets\":[";
  for (int u = 0; u < 4; ++u) {
    const HandsetReading& h = s.handsets[u];
    out += u ? "," : "";
    out += "{\"user\":" + std::to_string(u) + ",\"x\":" + JsonNumber(h.x) +
           ",\"y\":" + JsonNumber(h.y) + ",\"rawX\":" + JsonNumber(h.rawX) +
           ",\"rawY\":" + JsonNumber(h.rawY) + ",\"roll\":" + JsonNumber(h.roll) +
           ",\"distance\":" + JsonNumber(h.distance) + ",\"thetaX\":" + JsonNumber(h.thetaX) +
           Printf(",\"power1\":%d,\"power2\":%d,\"counter\":%d,\"buttons\":%d", h.power1, h.power2,
                  h.counter, h.buttons) +
           ",\"pressed\":" + PressedJson(h.pressed) + ",\"wheel\":" + std::to_string(h.wheel) + "}";
  }
  return out + "]}";
}

}  // namespace ozmira::cli
