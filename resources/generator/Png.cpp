/*
 * Builds a whole PNG in memory and then writes it to disk in one call. The canvas is enlarged and
 * blended into raw RGBA rows, the rows are wrapped as a zlib stream, and each chunk is framed with
 * its length and checksum. The chunks must go out in the order header, data, end.
 */
#include "resources/generator/Png.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace ozmira::resources {
namespace {

using Bytes = std::vector<std::uint8_t>;

// CRC-32 worked bit by bit, without a table: `0u - (crc & 1)` is all ones when the low bit is set
// and 0 otherwise, so the polynomial is applied only for a set bit.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

void AppendBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is appended, because the checksum covers the type and the data but not
  // the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: previews need no compression.
Bytes StoredZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  // The body runs at least once, so empty input still gives the one final block that a stream
  // needs.
  do {
    // A block's length field has 16 bits. 70000 bytes become blocks of 65535 and 4465, and only
    // the second carries the final flag 1.
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    out.push_back(at + length == raw.size() ? 1 : 0);
    // The length and its complement go low byte first, unlike the big-endian numbers elsewhere in
    // a PNG.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes; the remainders keep both sums below 65536, so they pack
  // into one word.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  AppendBigEndian(out, b << 16 | a);
  return out;
}

}  // namespace

bool WritePreview(const Canvas& canvas, int scale, const std::string& path) {
  const int width = canvas.Width() * scale, height = canvas.Height() * scale;
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const Colour c = canvas.At(x / scale, y / scale);
      // Squares are 4 output pixels wide whatever the scale.
      const double board = ((x / 4 + y / 4) % 2) ? 0.8 : 0.6;
      for (double channel : {c.r, c.g, c.b})
        raw.push_back(Channel(channel * c.a + board * (1 - c.a)));
      raw.push_back(255);
    }
  }
  Bytes header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", StoredZlib(raw));
  AppendChunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace ozmira::resources
