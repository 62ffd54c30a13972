// Infrared codes as the simulated device learns them: byte 0 is the carrier in kHz,
// then mark and space lengths alternate, one byte each, in units of 100 microseconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira::driver {

// The code learned on the `n`-th learn request (from 1): a lead-in, then the 16 bits
// of n, a short space for 0 and a long one for 1.
std::vector<std::uint8_t> LearnedCode(int n);

// The first bytes in hex for the log, "26 5a 2d ..." when there are more.
std::string HexPreview(const std::vector<std::uint8_t>& bytes);

}  // namespace ozmira::driver
