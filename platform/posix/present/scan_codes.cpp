#include "platform/posix/present/scan_codes.h"

namespace ozmira::platform {
namespace {

constexpr int kEvdevSysRq = 99;

}  // namespace

int EvdevKeyOfScanCode(unsigned scanCode) {
  if ((scanCode >= 0x01 && scanCode <= 0x53) || (scanCode >= 0x56 && scanCode <= 0x58))
    return static_cast<int>(scanCode);
  if (scanCode == 0x54) return kEvdevSysRq;
  return 0;
}

}  // namespace ozmira::platform
