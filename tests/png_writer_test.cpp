// The PNG writer of the tools and the tests, read back through libpng: the pixels come
// back exactly, and a write that cannot be made leaves neither half a file nor a
// temporary behind.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/Png.h"

namespace ozmira::test {
namespace {

// The file's pixels as 0x00RRGGBB, or nothing when libpng does not read it as a PNG.
std::vector<std::uint32_t> ReadBack(const std::string& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure the sizes stay as the caller set them and the result is empty, so a comparison with
  // expected pixels fails.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE computes
  // the buffer from it, 3 bytes a pixel, so 4 by 2 pixels take 24 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels;
  // Bytes 0x12, 0x34, 0x56 become 0x123456.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return pixels;
}

// Gives each test an empty folder of its own, named after the process and the test, so that runs
// side by side do not meet and a listing shows only what the test wrote.
class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("png_writer_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left under the same name would add entries to the listings the tests compare.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(PngWriterTest, PixelsReadBackExactly) {
  // Unequal sides reveal a swapped width and height, and 0x123456 reveals swapped channels.
  const std::vector<std::uint32_t> pixels = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                             0x0000FF, 0x123456, 0xFEDCBA, 0x808080};
  const std::string path = (folder_ / "picture.png").string();
  ASSERT_TRUE(WritePng(path, 4, 2, pixels));
  int width = 0, height = 0;
  EXPECT_EQ(ReadBack(path, &width, &height), pixels);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  // The whole listing is compared, so a leftover temporary would show as a second entry.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder_), {}),
            std::vector<std::filesystem::path>{path});
}

TEST_F(PngWriterTest, RefusedWritesLeaveTheEarlierFileAndNoTemporary) {
  const std::string path = (folder_ / "picture.png").string();
  ASSERT_TRUE(WritePng(path, 1, 1, {0xABCDEF}));
  // The first two rows aim at the existing picture: 2 by 2 needs four pixels but gets three, while
  // 0 by 1 agrees with its empty list and must be refused all the same.
  struct Row {
    const char* name;
    std::string path;
    int width, height;
    std::vector<std::uint32_t> pixels;
    const char* why;
  } rows[] = {
      {"fewer pixels than the size", path, 2, 2, {1, 2, 3}, "does not match its pixels"},
      {"no width", path, 0, 1, {}, "does not match its pixels"},
      {"a folder that does not exist",
       (folder_ / "gone" / "x.png").string(),
       1,
       1,
       {1},
       "gone: No such file or directory"},
  };
  for (const Row& row : rows) {
    std::string why;
    EXPECT_FALSE(WritePng(row.path, row.width, row.height, row.pixels, &why)) << row.name;
    EXPECT_NE(why.find(row.why), std::string::npos) << row.name << ": " << why;
  }
  // The one pixel written before the rows must have survived them all.
  int width = 0, height = 0;
  EXPECT_EQ(ReadBack(path, &width, &height), std::vector<std::uint32_t>{0xABCDEF});
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder_), {}),
            std::vector<std::filesystem::path>{folder_ / "picture.png"});
}

}  // namespace
}  // namespace ozmira::test
