/*
 * Reduces a list of colours by median cut and matches single colours to a palette. The colours
 * start in one box; the box with the widest channel spread is split until there are enough, and
 * the boxes' means form the palette. Repeated colours are kept, so frequent ones pull medians and
 * means towards themselves.
 */
#include "resources/generator/Palette.h"

#include <algorithm>
#include <limits>

namespace ozmira::resources {
namespace {

struct Box {
  std::vector<Rgb> colours;

  // The channel of the widest spread and that spread.
  std::pair<int, int> Widest() const {
    // Starting at -1 lets a spread of 0 count, so a single-colour box reports channel 0 and spread
    // 0. On equal spreads the earlier channel stays.
    int best = 0, spread = -1;
    for (int channel = 0; channel < 3; ++channel) {
      auto [low, high] = std::minmax_element(
          colours.begin(), colours.end(),
          [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
      const int width = (*high)[channel] - (*low)[channel];
      if (width > spread) {
        spread = width;
        best = channel;
      }
    }
    return {best, spread};
  }

  Rgb Mean() const {
    long sum[3] = {0, 0, 0};
    for (const Rgb& c : colours)
      for (int channel = 0; channel < 3; ++channel) sum[channel] += c[channel];
    const long n = static_cast<long>(colours.size());
    Rgb mean{};
    // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 colours gives 3, not 2.
    for (int channel = 0; channel < 3; ++channel)
      mean[channel] = static_cast<std::uint8_t>((sum[channel] + n / 2) / n);
    return mean;
  }
};

}  // namespace

std::vector<Rgb> ReducedPalette(const std::vector<Rgb>& colours, std::size_t count) {
  std::vector<Box> boxes;
  if (!colours.empty()) boxes.push_back({colours});
  while (boxes.size() < count) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return a.Widest().second < b.Widest().second;
    });
    const std::pair<int, int> widestChannel = widest->Widest();
    const int channel = widestChannel.first;
    if (widestChannel.second <= 0) break;  // every box holds a single colour
    std::vector<Rgb>& all = widest->colours;
    std::sort(all.begin(), all.end(),
              [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
    // Split at the median, but never between two equal values of the channel.
    auto middle = all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2);
    const std::uint8_t value = (*middle)[channel];
    // Values 1, 5, 5, 5 split before the first 5. For 5, 5, 5, 9 that would leave the lower box
    // empty, so the split moves behind the 5s; the positive spread guarantees a larger value.
    auto split =
        std::find_if(all.begin(), all.end(), [&](const Rgb& c) { return c[channel] >= value; });
    if (split == all.begin())
      split =
          std::find_if(all.begin(), all.end(), [&](const Rgb& c) { return c[channel] > value; });
    Box upper{{split, all.end()}};
    // `all` refers into `boxes`, so it must be trimmed before push_back can move the boxes.
    all.erase(split, all.end());
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) palette.push_back(box.Mean());
  return palette;
}

std::size_t NearestIndex(const std::vector<Rgb>& palette, Rgb colour, std::size_t first) {
  std::size_t best = first;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = first; i < palette.size(); ++i) {
    int distance = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int d = palette[i][channel] - colour[channel];
      distance += d * d;
    }
    // Strictly less, so the lowest index wins a tie. A distance is at most 3 * 255 * 255 = 195075,
    // which fits an int.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace ozmira::resources
