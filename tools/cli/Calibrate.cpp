// ozmira calibrate: the interactive two-point calibration of the current handset.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

const char kUsage[] =
    "usage: ozmira calibrate [--json]\n"
    "Calibrates the current handset to the screen. Point it at the upper-left corner and\n"
    "press the centre (\"OK\") button, then the same at the lower-right corner. The new\n"
    "mapping is in force at once; press the centre button again within ten seconds to\n"
    "keep it, or the discard button (or just wait) to go back to the mapping of before.\n"
    "Without a display (DISPLAY unset) the window exists only in memory.\n"
    "Prints the mapping in force afterwards, and whether it changed.\n"
    "  --json   print it as one JSON object: changed, mx, bx, my, by\n";

struct Mapping {
  double mx, bx, my, by;
};

// Bit for bit, so that a NaN of before compares equal to itself.
bool Same(const Mapping& a, const Mapping& b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return bits(a.mx) == bits(b.mx) && bits(a.bx) == bits(b.bx) && bits(a.my) == bits(b.my) &&
         bits(a.by) == bits(b.by);
}

Mapping MappingInForce() { return {OZ_GetMx(), OZ_GetBx(), OZ_GetMy(), OZ_GetBy()}; }

}  // namespace

int RunCalibrate(const Arguments& arguments) {
  bool json = false;
  if (auto status = ParseJsonOption("calibrate", kUsage, arguments, json)) return *status;
  if (!ConnectToDriver()) return 1;
  const Mapping before = MappingInForce();
  OZ_Calibration();
  const Mapping after = MappingInForce();
  // A calibration that was not kept has put the mapping of before back; one that was
  // kept shows as a change (unless it found the very mapping of before).
  const bool changed = !Same(after, before);
  if (json) {
    std::printf("{\"changed\":%s,\"mx\":%s,\"bx\":%s,\"my\":%s,\"by\":%s}\n",
                changed ? "true" : "false", JsonNumber(after.mx).c_str(),
                JsonNumber(after.bx).c_str(), JsonNumber(after.my).c_str(),
                JsonNumber(after.by).c_str());
  } else {
    std::printf("%s: Mx %f, Bx %f, My %f, By %f\n",
                changed ? "new mapping in force" : "mapping unchanged", after.mx, after.bx,
                after.my, after.by);
  }
  return 0;
}

}  // namespace ozmira::cli
