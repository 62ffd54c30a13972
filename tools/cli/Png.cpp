#include "tools/cli/Png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace ozmira::cli {
namespace {

void Append32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// length, type, data, and the CRC of type and data
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  Append32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = type + data;
  out += body;
  Append32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

}  // namespace

bool WriteGreyPng(const std::string& path, const std::vector<unsigned char>& grey, int width,
                  int height, int scale, std::string& error) {
  const int outWidth = width * scale, outHeight = height * scale;
  // Each row starts with its filter byte, 0 (none).
  std::string raw;
  raw.reserve(static_cast<std::size_t>((outWidth + 1) * outHeight));
  for (int y = 0; y < outHeight; ++y) {
    raw += '\0';
    for (int x = 0; x < outWidth; ++x)
      raw += static_cast<char>(grey[static_cast<std::size_t>((y / scale) * width + x / scale)]);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    error = "cannot compress the picture";
    return false;
  }
  packed.resize(packedSize);

  std::string header;
  Append32(header, static_cast<std::uint32_t>(outWidth));
  Append32(header, static_cast<std::uint32_t>(outHeight));
  header +=
      std::string("\x08\x00\x00\x00\x00", 5);  // depth 8, grey, deflate, no filter, no interlace
  std::string file = "\x89PNG\r\n\x1a\n";
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "IDAT", packed);
  AppendChunk(file, "IEND", "");

  // Written beside the target and renamed over it, so that a failed write never
  // leaves half a picture in place of an earlier one.
  std::string partial = path + ".partial";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  bool written =
      out && out.write(file.data(), static_cast<std::streamsize>(file.size())) && out.flush();
  out.close();
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace ozmira::cli
