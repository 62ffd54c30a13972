// One full-screen paint of the calibration window at 1920 × 1080 through the graphics
// engine (erase with the blue brush, two 60 × 60 arrows drawn through their masks, the
// instruction line) against the floor: what any paint of that frame reads and writes,
// by hand: every pixel written once with the blue, and the two arrows' pixels combined
// through their masks (the paint reads nothing else but the glyphs of its line).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/RatioTable.h"
#include "platform/posix/gdi/surface.h"
#include "platform/win32.h"

namespace {

using ozmira::platform::Surface;

constexpr int kWidth = 1920, kHeight = 1080, kArrow = 60;

// An arrow picture on its navy key colour and the mask made from it, as the window makes
// them when it is created.
struct Arrow {
  HBITMAP picture = nullptr;
  HBITMAP mask = nullptr;

  explicit Arrow(bool pointsUpLeft) {
    // Rows of B, G, R, unused bytes, as CreateBitmap takes them at 32 bits per pixel.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kArrow; ++y)
      for (int x = 0; x < kArrow; ++x) {
        const bool body = pointsUpLeft ? x + y < kArrow : x + y >= kArrow;
        pixels.push_back(body ? 0xFF0000u | static_cast<std::uint32_t>(120 + x) << 8 : 0x000080u);
      }
    picture = CreateBitmap(kArrow, kArrow, 1, 32, pixels.data());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, picture);
    mask = CreateBitmap(kArrow, kArrow, 1, 1, nullptr);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HGDIOBJ maskPrevious = SelectObject(maskDc, mask);
    SetBkColor(dc, GetPixel(dc, pointsUpLeft ? kArrow - 1 : 0, pointsUpLeft ? kArrow - 1 : 0));
    BitBlt(maskDc, 0, 0, kArrow, kArrow, dc, 0, 0, SRCCOPY);
    BitBlt(dc, 0, 0, kArrow, kArrow, maskDc, 0, 0, 0x00220326);
    SelectObject(maskDc, maskPrevious);
    SelectObject(dc, previous);
    DeleteDC(maskDc);
    DeleteDC(dc);
  }
};

struct Window {
  Surface surface;
  HDC dc;
  HBRUSH background = CreateSolidBrush(0xA71E1E);
  Arrow upperLeft{true}, lowerRight{false};

  Window() {
    surface.width = kWidth;
    surface.height = kHeight;
    surface.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    dc = ozmira::platform::CreateSurfaceDC(&surface);
  }

  void Paint() {
    RECT client = {0, 0, kWidth, kHeight};
    FillRect(dc, &client, background);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, upperLeft.mask);
    BitBlt(dc, 10, 10, kArrow, kArrow, memory, 0, 0, SRCAND);
    SelectObject(memory, lowerRight.mask);
    BitBlt(dc, kWidth - kArrow - 10, kHeight - kArrow - 10, kArrow, kArrow, memory, 0, 0, SRCAND);
    DrawInstruction();
    SelectObject(memory, upperLeft.picture);
    BitBlt(dc, 10, 10, kArrow, kArrow, memory, 0, 0, SRCPAINT);
    SelectObject(memory, lowerRight.picture);
    BitBlt(dc, kWidth - kArrow - 10, kHeight - kArrow - 10, kArrow, kArrow, memory, 0, 0, SRCPAINT);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }

  // As the window does it at every paint: make the font, draw, release the font.
  void DrawInstruction() {
    LOGFONTA description{};
    description.lfHeight = -MulDiv(24, GetDeviceCaps(dc, LOGPIXELSY), 84);
    description.lfWeight = FW_BOLD;
    description.lfPitchAndFamily = 0x20;
    std::strcpy(description.lfFaceName, "VERDANA");
    HFONT font = CreateFontIndirectA(&description);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, RGB(220, 220, 220));
    RECT client = {0, 0, kWidth, kHeight};
    DrawTextA(dc,
              "Point the device to the upper left corner, press and hold down the center \"OK\" "
              "button",
              -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, previous);
    DeleteObject(font);
    SetTextColor(dc, RGB(0, 0, 0));
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

void FullScreenPaint(benchmark::State& state) {
  Window& window = TheWindow();
  for (auto _ : state) {
    window.Paint();
    benchmark::DoNotOptimize(window.surface.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullScreenPaint)->Unit(benchmark::kMicrosecond);

// The floor: the frame filled with the window's blue, then each arrow's square kept
// where its mask is set and its picture's pixels put in, as plain loops over words.
void FillTheFrameAndArrows(benchmark::State& state) {
  Window& window = TheWindow();
  std::vector<std::uint32_t>& pixels = window.surface.pixels;
  // The arrows as the paint combines them: a mask word (all ones where the blue shows)
  // and the picture's word (zero there), for each pixel of the square.
  std::vector<std::uint32_t> masks(kArrow * kArrow), pictures(kArrow * kArrow);
  for (int y = 0; y < kArrow; ++y)
    for (int x = 0; x < kArrow; ++x) {
      const bool body = x + y < kArrow;
      masks[y * kArrow + x] = body ? 0 : ~0u;
      pictures[y * kArrow + x] = body ? 0xFF0000u | static_cast<std::uint32_t>(120 + x) << 8 : 0;
    }
  auto arrow = [&](int left, int top) {
    for (int y = 0; y < kArrow; ++y) {
      std::uint32_t* row = pixels.data() + static_cast<std::size_t>(top + y) * kWidth + left;
      for (int x = 0; x < kArrow; ++x)
        row[x] = (row[x] & masks[y * kArrow + x]) | pictures[y * kArrow + x];
    }
  };
  for (auto _ : state) {
    // The fastest store there is: one row by a loop, the others copied from it.
    std::fill_n(pixels.data(), kWidth, 0x1E1EA7u);
    for (int y = 1; y < kHeight; ++y)
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kWidth, pixels.data(),
                  kWidth * sizeof(std::uint32_t));
    arrow(10, 10);
    arrow(kWidth - kArrow - 10, kHeight - kArrow - 10);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FillTheFrameAndArrows)->Unit(benchmark::kMicrosecond);

const ozbench::RatioRows rows{{"FullScreenPaint", "FillTheFrameAndArrows", 0}};

}  // namespace
