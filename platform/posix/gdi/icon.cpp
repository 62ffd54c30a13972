// Icons: the stand-in's own application icon, icons from a module's icon groups,
// DrawIcon.
#include "platform/posix/gdi/icon.h"

#include <map>
#include <string>

#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/module/module.h"
#include "platform/testing.h"

namespace ozmira::platform::gdi {
namespace {

// Icons are drawn at the platform's standard size, and chosen for the screen's depth.
constexpr int kIconSize = 32;
constexpr int kScreenDepth = 32;

struct Icon : Object {
  static constexpr Kind kKind = Kind::Icon;
  Icon() : Object(kKind) {}
  IconImage image;
};

bool Complete(const IconImage& image) {
  const auto pixels =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  return image.width > 0 && image.height > 0 && image.colour.size() == pixels &&
         image.transparent.size() == pixels && (!image.hasAlpha || image.alpha.size() == pixels);
}

std::unique_ptr<Icon> MakeIcon(IconImage image) {
  if (!Complete(image)) return nullptr;
  auto icon = std::make_unique<Icon>();
  icon->image = std::move(image);
  return icon;
}

// Icons that LoadIconA gives out are shared and live as long as the process.
HICON Share(IconImage image) {
  return static_cast<HICON>(RegisterStock(MakeIcon(std::move(image))));
}

// A small window: dark frame, blue title bar, white body, on a transparent ground.
IconImage ApplicationImage() {
  IconImage image;
  image.width = image.height = kIconSize;
  image.hasAlpha = true;
  const std::size_t pixels = kIconSize * kIconSize;
  image.colour.assign(pixels, kBlack);
  image.alpha.assign(pixels, 0);
  image.transparent.assign(pixels, 1);
  for (int y = 3; y < 29; ++y)
    for (int x = 2; x < 30; ++x) {
      const bool frame = x == 2 || x == 29 || y == 3 || y == 28;
      const bool title = y >= 4 && y < 10;
      const std::size_t at = static_cast<std::size_t>(y) * kIconSize + x;
      image.colour[at] = frame ? 0x404040 : title ? 0x0078D7 : 0xFFFFFF;
      image.alpha[at] = 255;
      image.transparent[at] = 0;
    }
  return image;
}

// The bytes of the RT_ICON image that the module's icon group `name` offers for the
// standard size.
std::optional<std::span<const std::uint8_t>> ModuleIconImage(HINSTANCE instance, LPCSTR name) {
  const auto group = ResourceBytes(instance, name, RT_GROUP_ICON);
  if (!group) return std::nullopt;
  const auto id = ChooseIconImage(group->data(), group->size(), kIconSize, kIconSize, kScreenDepth);
  if (!id) return std::nullopt;
  return ResourceBytes(instance, MAKEINTRESOURCEA(*id), RT_ICON);
}

void Draw(DeviceContext& dc, LONG x, LONG y, const IconImage& image) {
  for (const RECT& part : DrawableParts(dc, {x, y, x + kIconSize, y + kIconSize}))
    for (LONG row = part.top; row < part.bottom; ++row) {
      const std::size_t sourceRow = static_cast<std::size_t>((row - y) * image.height / kIconSize);
      Pixel* out = PixelAt(*dc.surface, 0, row);
      for (LONG column = part.left; column < part.right; ++column) {
        const std::size_t at = sourceRow * image.width +
                               static_cast<std::size_t>((column - x) * image.width / kIconSize);
        Pixel& pixel = out[column];
        if (image.hasAlpha) {
          // As the platform blends a picture with its own alpha: the colour premultiplied
          // by its alpha, plus what lies under it by the rest, each term rounded.
          const unsigned a = image.alpha[at];
          Pixel blended = 0;
          for (int shift = 0; shift <= 16; shift += 8) {
            const unsigned under = pixel >> shift & 0xFF, over = image.colour[at] >> shift & 0xFF;
            blended |= Pixel{(over * a + 127) / 255 + (under * (255 - a) + 127) / 255} << shift;
          }
          pixel = blended;
        } else {
          // The mask by SRCAND, then the colour image by SRCINVERT.
          pixel = ((image.transparent[at] ? pixel : kBlack) ^ image.colour[at]) & kPixelMask;
        }
        if (dc.monochrome) pixel = ToMonochrome(pixel);
      }
    }
}

}  // namespace

HICON CreateIconFromImage(IconImage image) { return Register<HICON>(MakeIcon(std::move(image))); }

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard guard(Lock());
  if (!instance) {
    static const HICON application = Share(ApplicationImage());
    return name == IDI_APPLICATION ? application : nullptr;
  }
  const auto bytes = ModuleIconImage(instance, name);
  if (!bytes) return nullptr;
  // Shared by content rather than by module and name: a module's handle may come back for
  // another module once the first is gone, but equal bytes are always the same icon.
  std::string key(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  static std::map<std::string, HICON> loaded;
  if (auto found = loaded.find(key); found != loaded.end()) return found->second;
  auto image = DecodeIconImage(bytes->data(), bytes->size());
  if (!image) return nullptr;
  HICON icon = Share(std::move(*image));
  if (icon) loaded.emplace(std::move(key), icon);
  return icon;
}

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  auto* found = Find<Icon>(icon);
  if (!dc || !found) return FALSE;
  Draw(*dc, x, y, found->image);
  return TRUE;
}

namespace ozmira::testing {

void ReleaseIcon(HICON icon) {
  std::lock_guard guard(Lock());
  auto* found = Find<Icon>(icon);
  if (found && !found->stock) Release(icon);
}

}  // namespace ozmira::testing
