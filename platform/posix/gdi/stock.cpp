// Stock objects and the system colours.
#include <array>

#include "platform/posix/gdi/brush.h"
#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/gdi.h"

namespace ozmira::platform::gdi {
namespace {

// Indexed by the COLOR_ constants, so the entries must stay in their numeric order. The size is
// fixed by COLOR_BTNTEXT: a surplus entry does not compile, but a missing one would silently leave
// a zero, black, at the end.
constexpr std::array<COLORREF, COLOR_BTNTEXT + 1> kSystemColours = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
};

// The engine owns the brush from here on and never releases it, which is why the static arrays
// below can keep bare pointers.
Brush* StockBrush(COLORREF colour, bool hollow = false) {
  auto brush = std::make_unique<Brush>();
  brush->colour = colour;
  brush->hollow = hollow;
  return static_cast<Brush*>(RegisterStock(std::move(brush)));
}

}  // namespace

Brush* DefaultBrush() { return static_cast<Brush*>(GetStockObject(WHITE_BRUSH)); }

std::optional<COLORREF> SystemColour(int index) {
  // The index is signed, so both ends need a test before the cast to size_t.
  if (index < 0 || index >= static_cast<int>(kSystemColours.size())) return std::nullopt;
  return kSystemColours[static_cast<std::size_t>(index)];
}

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

HGDIOBJ GetStockObject(int index) {
  std::lock_guard guard(Lock());
  // Made on the first call. The position is the stock index, so the order has to match the
  // constants, with the hollow brush last at NULL_BRUSH.
  static const std::array<Brush*, NULL_BRUSH + 1> brushes = {
      StockBrush(RGB(255, 255, 255)), StockBrush(RGB(192, 192, 192)),
      StockBrush(RGB(128, 128, 128)), StockBrush(RGB(64, 64, 64)),
      StockBrush(RGB(0, 0, 0)),       StockBrush(RGB(0, 0, 0), /*hollow=*/true)};
  if (index >= 0 && index <= NULL_BRUSH) return brushes[static_cast<std::size_t>(index)];
  // Both font indexes share one object.
  if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return DefaultFont();
  return nullptr;
}

// An unknown index gives 0, the same value as black; SystemColour tells the two apart.
DWORD GetSysColor(int index) { return SystemColour(index).value_or(0); }

HBRUSH GetSysColorBrush(int index) {
  std::lock_guard guard(Lock());
  // All brushes are made together on the first call, so an index yields the same handle every
  // time. The caller does not own it.
  static const auto brushes = [] {
    std::array<Brush*, kSystemColours.size()> made{};
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = StockBrush(kSystemColours[i]);
    return made;
  }();
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  return reinterpret_cast<HBRUSH>(brushes[static_cast<std::size_t>(index)]);
}
