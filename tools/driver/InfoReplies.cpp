/*
 * Builds the bytes that answer an information query, chosen by selector. Texts come from a fixed
 * table, while the binary records are put together from constants, the block's current signal
 * levels, the device state and the time. Nothing is written to the block here.
 */
#include "tools/driver/InfoReplies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "shared/FieldAccess.h"

namespace ozmira::driver {
namespace {

// Selectors 0 to 5, in order.
const char* const kFirmwareTexts[] = {
    "Copyright (c) Ozmira simulated handheld", "Handheld firmware 2.4.1 (simulated)", "2024-03-18",
    "Copyright (c) Ozmira simulated POD",      "POD firmware 1.7.0 (simulated)",      "2024-02-05",
};

// Handset u reports this number plus u, so the four serials are consecutive and none is 0.
constexpr std::uint32_t kFirstHandsetSerial = 0x0A110001;

// Shifting gives little-endian order on any host: 0x0A110001 is appended as 01 00 11 0A.
void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Clamped first, because converting a double outside the byte's range is undefined. Fractions are
// dropped.
std::uint8_t Level(double value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

std::vector<std::uint8_t> InfoReply(int selector, SharedData& block, const DeviceState& state,
                                    double seconds) {
  std::vector<std::uint8_t> reply;
  if (selector >= 0 && selector <= 5) {
    const char* text = kFirmwareTexts[selector];
    // The extra one takes in the closing NUL: "2024-03-18" gives 11 bytes.
    reply.assign(text, text + std::strlen(text) + 1);
  } else if (selector == 6) {
    for (int u = 0; u < kUserCount; ++u)
      Append32(reply, kFirstHandsetSerial + static_cast<std::uint32_t>(u));
  } else if (selector == 7) {
    // Strength follows the handset's first signal level, which drops to 0 out of view.
    for (int u = 0; u < kUserCount; ++u)
      reply.push_back(Level(std::min(100.0, 1.25 * Load(block.Power1[u]))));
  } else if (selector == 8) {
    Append32(reply, static_cast<std::uint32_t>(state.channel));
  } else if (selector == 9) {
    // Background noise wandering over the band, and the POD's own traffic on its channel.
    for (int c = 0; c < kRadioChannelCount; ++c)
      reply.push_back(
          Level(30 + 20 * std::sin(0.7 * seconds + c) + (c == state.channel ? 180 : 0)));
  }
  return reply;
}

}  // namespace ozmira::driver
