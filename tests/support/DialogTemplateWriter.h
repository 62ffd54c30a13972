// Writes extended dialog templates byte by byte, as a resource compiler lays them out,
// for tests that need templates of their own (and bitmaps to go with them).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/posix/user/dialog_template.h"

namespace ozmira::test {

// The DLGTEMPLATEEX bytes of `dialog` (its font is written when present, whatever the
// style says, so that a test can also make an inconsistent template).
std::vector<std::uint8_t> WriteDialogTemplate(const platform::DialogTemplate& dialog);

// A packed 24-bit bottom-up device-independent bitmap (header and rows), as a bitmap
// resource holds it; `pixels` are 0x00RRGGBB, top row first.
std::vector<std::uint8_t> WritePackedBitmap(int width, int height,
                                            const std::vector<std::uint32_t>& pixels);

}  // namespace ozmira::test
