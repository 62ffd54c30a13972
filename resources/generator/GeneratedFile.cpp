/*
 * Puts one block of bytes on disk and checks the stream once, after opening, writing and closing.
 */
#include "resources/generator/GeneratedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace ozmira::resources {

bool WriteGeneratedFile(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the stream is
  // tested afterwards.
  file.close();
  if (file) return true;
  std::fprintf(stderr, "ozmira-resource-generator: cannot write %s: %s\n", path.c_str(),
               errno ? std::strerror(errno) : "write failed");
  return false;
}

}  // namespace ozmira::resources
