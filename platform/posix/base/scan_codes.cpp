#include "platform/posix/base/scan_codes.h"

#include <array>

namespace ozmira::platform {
namespace {

// Linux input key codes (linux/input-event-codes.h) of the keys past the 84-key layout.
enum EvdevKey : unsigned char {
  kSysRq = 99,
  kKeypadEqual = 117,
  kKeypadJpComma = 95,
  kF13 = 183,
  kF24 = 194,
  kKatakanaHiragana = 93,
  kHiragana = 91,
  kKatakana = 90,
  kHenkan = 92,
  kMuhenkan = 94,
  kYen = 124,
  kRo = 89,
  kKeypadComma = 121,
};

constexpr unsigned kScanCodes = 0x80;

// Each key's evdev code is the number of its scan code up to F12, and comes from the
// key's meaning above it (the layouts that added keys gave them codes of their own).
constexpr std::array<unsigned char, kScanCodes> MakeTable() {
  std::array<unsigned char, kScanCodes> table{};
  for (unsigned code = 0x01; code <= 0x53; ++code) table[code] = static_cast<unsigned char>(code);
  for (unsigned code = 0x56; code <= 0x58; ++code) table[code] = static_cast<unsigned char>(code);
  table[0x54] = kSysRq;
  table[0x59] = kKeypadEqual;
  table[0x5C] = kKeypadJpComma;
  for (unsigned code = 0x64; code <= 0x6E; ++code)
    table[code] = static_cast<unsigned char>(kF13 + (code - 0x64));
  table[0x70] = kKatakanaHiragana;
  table[0x73] = kRo;
  table[0x76] = kF24;
  table[0x77] = kHiragana;
  table[0x78] = kKatakana;
  table[0x79] = kHenkan;
  table[0x7B] = kMuhenkan;
  table[0x7D] = kYen;
  table[0x7E] = kKeypadComma;
  return table;
}

constexpr std::array<unsigned char, kScanCodes> kEvdevKeys = MakeTable();

struct ExtendedKey {
  unsigned char secondByte, evdev;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {0x1C, 96},  {0x1D, 97},  {0x35, 98},  {0x38, 100}, {0x47, 102}, {0x48, 103},
    {0x49, 104}, {0x4B, 105}, {0x4D, 106}, {0x4F, 107}, {0x50, 108}, {0x51, 109},
    {0x52, 110}, {0x53, 111}, {0x5B, 125}, {0x5C, 126}, {0x5D, 127},
};

}  // namespace

int EvdevKeyOfScanCode(unsigned scanCode) {
  return scanCode < kScanCodes ? kEvdevKeys[scanCode] : 0;
}

int EvdevKeyOfExtendedScanCode(unsigned secondByte) {
  for (const ExtendedKey& key : kExtendedKeys)
    if (key.secondByte == secondByte) return key.evdev;
  return 0;
}

}  // namespace ozmira::platform
