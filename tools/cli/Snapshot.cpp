#include "tools/cli/Snapshot.h"

#include <cmath>
#include <cstdio>

#include "OzmiraDev.h"

namespace ozmira::cli {
namespace {

template <class... T>
std::string Printf(const char* format, T... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// JSON has no NaN or infinity; they become null.
std::string JsonNumber(double value) {
  return std::isfinite(value) ? Printf("%.17g", value) : std::string("null");
}

}  // namespace

Snapshot TakeSnapshot() {
  Snapshot s{};
  s.currentUser = OZ_GetCurrentUser();
  s.irActive = OZ_GetIRActive();
  s.lastError = OZ_GetLastError();
  for (int u = 0; u < 4; ++u) {
    s.handsets[u] = {OZ_GetX(u),        OZ_GetY(u),        OZ_GetRawX(u),     OZ_GetRawY(u),
                     OZ_GetRoll(u),     OZ_GetDistance(u), OZ_GetThetaX(u),   OZ_GetPower1(u),
                     OZ_GetPower2(u),   OZ_GetXYCounter(u), OZ_GetButton(u)};
  }
  return s;
}

std::string SnapshotTable(const Snapshot& s) {
  std::string out = Printf("Ozmira handsets  (current %d, IRActive %d, LastError %d)\n\n",
                           s.currentUser, s.irActive, s.lastError);
  out += "  user        X        Y     RawX     RawY     Roll  Distance  ThetaX  Power1 Power2 Counter  Buttons\n";
  for (int u = 0; u < 4; ++u) {
    const HandsetReading& h = s.handsets[u];
    out += Printf("%s %d   %8.1f %8.1f %8.1f %8.1f %8.2f %9.3f %7.3f  %6d %6d %7d  %08X\n",
                  u == s.currentUser ? ">" : " ", u, h.x, h.y, h.rawX, h.rawY, h.roll, h.distance,
                  h.thetaX, h.power1, h.power2, h.counter, static_cast<unsigned>(h.buttons));
  }
  return out;
}

std::string SnapshotJson(const Snapshot& s) {
  std::string out = Printf("{\"currentUser\":%d,\"irActive\":%d,\"lastError\":%d,\"handsets\":[",
                           s.currentUser, s.irActive, s.lastError);
  for (int u = 0; u < 4; ++u) {
    const HandsetReading& h = s.handsets[u];
    out += u ? "," : "";
    out += "{\"user\":" + std::to_string(u) + ",\"x\":" + JsonNumber(h.x) + ",\"y\":" + JsonNumber(h.y) +
           ",\"rawX\":" + JsonNumber(h.rawX) + ",\"rawY\":" + JsonNumber(h.rawY) +
           ",\"roll\":" + JsonNumber(h.roll) + ",\"distance\":" + JsonNumber(h.distance) +
           ",\"thetaX\":" + JsonNumber(h.thetaX) +
           Printf(",\"power1\":%d,\"power2\":%d,\"counter\":%d,\"buttons\":%d}", h.power1, h.power2,
                  h.counter, h.buttons);
  }
  return out + "]}";
}

}  // namespace ozmira::cli
