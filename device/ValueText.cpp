#include "device/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ozmira {
namespace {

// to_chars never fails here: the buffer holds every finite double in full.
template <class... Format>
const char* Compose(ValueTextBuffer& text, Format... format) {
  std::to_chars_result result = std::to_chars(text, text + kValueTextSize - 1, format...);
  *result.ptr = '\0';
  return text;
}

}  // namespace

const char* ComposeValueText(double value, ValueTextBuffer& text) {
  // One spelling for every not-a-number, whatever its sign or payload.
  if (std::isnan(value)) return std::strcpy(text, "nan");
  return Compose(text, value, std::chars_format::fixed, 6);
}

const char* ComposeValueText(std::int32_t value, ValueTextBuffer& text) {
  return Compose(text, value);
}

}  // namespace ozmira
