// The faces and sizes a host gives the two fonts of the pictures: the instruction's
// (VERDANA bold at its full 27 pixels) and the keep dialog's (Arial Rounded MT Bold, 14
// points at 96 pixels per inch: 19 pixels), as the host's own GDI reports them.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace ozmira::test {

// One line per font, e.g. "instruction (VERDANA, weight 700, 27 px): DejaVu Sans Bold,
// 27 px em, 31 px cell, 984 px for the alphabet".
std::vector<std::string> DescribePictureFonts();

// The full name of the face selected in `dc` as its file gives it ("DejaVu Sans Bold"),
// as the host tells it (posix/, win32/).
std::string SelectedFaceName(HDC dc);

}  // namespace ozmira::test
