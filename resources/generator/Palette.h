// Reduction of a picture's colours to a palette, for the 256-colour icon images.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ozmira::resources {

using Rgb = std::array<std::uint8_t, 3>;

// At most `count` colours that stand well for `colours` (median cut: the box of colours
// with the widest spread is split at its median until there are `count` boxes; each
// box gives its mean colour).
std::vector<Rgb> ReducedPalette(const std::vector<Rgb>& colours, std::size_t count);

// The index of the palette colour nearest to `colour` (squared distance), searched from
// `first` on.
std::size_t NearestIndex(const std::vector<Rgb>& palette, Rgb colour, std::size_t first);

}  // namespace ozmira::resources
