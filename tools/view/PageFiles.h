// The page's files, compiled into the program: the server serves these and nothing
// else of the machine.
#pragma once

#include <string_view>
#include <vector>

namespace ozmira::view {

struct PageFile {
  std::string_view path;  // "/index.html"
  std::string_view bytes;
};

const std::vector<PageFile>& PageFiles();

}  // namespace ozmira::view
