/*
 * Formats doubles for output, in a plain and a JSON form.
 */
#include "tools/cli/Text.h"

#include <charconv>
#include <cmath>

namespace ozmira::cli {

std::string ShortestText(double value) {
  // A NaN with its sign bit set could otherwise come out as "-nan".
  if (std::isnan(value)) return "nan";
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string JsonNumber(double value) {
  return std::isfinite(value) ? ShortestText(value) : std::string("null");
}

}  // namespace ozmira::cli
