// The icon resource readers on any bytes: choosing an image from an icon group, and
// decoding an icon image (header, colour table, colour rows, mask rows), each held in an
// allocation of exactly its size. The image chosen is one the group lists; a decoded
// image has all its pixels and draws.
//
// Input: the group's bytes, then the image's bytes; the last byte of the input says how
// many of the bytes before it are the group's, the two bytes before it the size and the
// depth asked for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/icon.h"
#include "platform/posix/gdi/icon_format.h"
#include "platform/testing.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "icon: %s\n", what);
  std::abort();
}

// Whether the group, read from its own layout, lists an image of that id.
bool GroupLists(const std::vector<std::uint8_t>& group, std::uint16_t id) {
  const std::size_t count = group[4] | group[5] << 8;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 14 * i + 12;
    if ((group[at] | group[at + 1] << 8) == id) return true;
  }
  return false;
}

void CheckChoice(const std::vector<std::uint8_t>& group, int side, int depth) {
  using ozmira::platform::gdi::ChooseIconImage;
  std::optional<std::uint16_t> id = ChooseIconImage(group.data(), group.size(), side, side, depth);
  if (!id) return;
  Check(GroupLists(group, *id), "an image the group does not list was chosen");
  Check(ChooseIconImage(group.data(), group.size(), side, side, depth) == id,
        "the choice is not the same twice");
}

void CheckImage(const std::vector<std::uint8_t>& bytes) {
  using namespace ozmira::platform::gdi;
  std::optional<IconImage> image = DecodeIconImage(bytes.data(), bytes.size());
  if (!image) return;
  const std::size_t pixels =
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  Check(image->width > 0 && image->height > 0 && image->colour.size() == pixels &&
            image->transparent.size() == pixels &&
            (image->hasAlpha ? image->alpha.size() == pixels : image->alpha.empty()),
        "a decoded image lacks pixels");
  HICON icon = CreateIconFromImage(std::move(*image));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(40, 40, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  Check(DrawIcon(dc, 4, 4, icon) && DrawIcon(dc, -20, 30, icon), "a decoded image does not draw");
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ozmira::testing::ReleaseIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t groupSize = input.ConsumeIntegral<std::uint8_t>();
  const int side = input.ConsumeIntegralInRange(1, 256);
  const int depth = input.PickValueInArray({1, 4, 8, 24, 32});
  const std::vector<std::uint8_t> group = input.ConsumeBytes<std::uint8_t>(groupSize);
  const std::vector<std::uint8_t> image = input.ConsumeRemainingBytes<std::uint8_t>();
  CheckChoice(group, side, depth);
  CheckImage(image);
  return 0;
}
