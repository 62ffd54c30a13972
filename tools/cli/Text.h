// Number texts of the tool's output.
#pragma once

#include <cstdio>
#include <string>

namespace ozmira::cli {

template <class... T>
std::string Printf(const char* format, T... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The shortest text that reads back as the same double ("1.5", "1e+300", "inf", "nan").
std::string ShortestText(double value);

// A JSON number; JSON has no NaN or infinity, so they become null.
std::string JsonNumber(double value);

}  // namespace ozmira::cli
