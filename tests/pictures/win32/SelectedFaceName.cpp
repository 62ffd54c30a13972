#include <vector>

#include "tests/pictures/FontFaces.h"

namespace ozmira::test {

// The full name that the font file gives its face: GetTextFaceA would tell the name
// asked for where the prefix replaces it.
std::string SelectedFaceName(HDC dc) {
  const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
  if (size < sizeof(OUTLINETEXTMETRICA)) return "";
  std::vector<char> bytes(size);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(bytes.data());
  if (GetOutlineTextMetricsA(dc, size, metrics) == 0) return "";
  auto text = [&](PSTR offset) {
    return std::string(bytes.data() + reinterpret_cast<std::uintptr_t>(offset));
  };
  return text(metrics->otmpFaceName);
}

}  // namespace ozmira::test
