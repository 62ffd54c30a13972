// ozmira-resource-generator OUTPUT_DIR: draws the library's resources and writes them
// into OUTPUT_DIR:
//   EmbeddedResources.cpp   the resource directory, compiled into the library's file
//   OzmiraDev.rc            the resource script of the Windows build, with the files it
//   arrow_upper_left.bmp    names: bitmaps 121, 119 and 124, icon 131
//   arrow_lower_right.bmp
//   handset.bmp
//   ball.ico
//   keep_dialog.bin         dialog template 115 as the library holds it
//   previews/*.png          every picture and icon image, enlarged, to look at
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/posix/base/resource_directory.h"
#include "resources/ResourceIds.h"
#include "resources/generator/DecodeDib.h"
#include "resources/generator/DialogTemplate.h"
#include "resources/generator/Dib.h"
#include "resources/generator/GeneratedFile.h"
#include "resources/generator/Pictures.h"
#include "resources/generator/Png.h"
#include "resources/generator/ResourceFiles.h"

namespace {

using namespace ozmira::resources;

// Views the characters as bytes without copying them; size() leaves out the terminating zero, so
// none reaches the file.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  return WriteGeneratedFile(path,
                            {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Makes OUTPUT_DIR too if it is absent. This must come before the writes, because opening an
  // output stream creates no folders.
  std::filesystem::create_directories(out / "previews");

  const Bytes upperLeft = Dib24(DrawArrow(Corner::UpperLeft));
  const Bytes lowerRight = Dib24(DrawArrow(Corner::LowerRight));
  const Bytes handset = Dib24(DrawHandset());
  std::vector<IconImage> ball;
  // Each size adds its 32-bit image, then its 8-bit one. The order decides the RT_ICON ids, which
  // count up from 1: the images of size 24 become 3 and 4.
  for (int size : {16, 24, 32, 48}) {
    const Canvas picture = DrawBall(size);
    ball.push_back(IconImage32(picture));
    ball.push_back(IconImage8(picture));
  }
  const DialogDescription keepDialog = KeepDialog();
  const Bytes dialog = DialogTemplateBytes(keepDialog);

  const std::vector<BitmapResource> bitmaps = {
      {kUpperLeftArrowBitmap, "arrow_upper_left.bmp", upperLeft},
      {kLowerRightArrowBitmap, "arrow_lower_right.bmp", lowerRight},
      {kHandsetBitmap, "handset.bmp", handset},
  };
  const IconResource icon{kRedBallIcon, "ball.ico", ball};

  // The directory and the script take the same bitmaps, icon and dialog description, so both
  // builds get the same resources. Without a directory, ok starts false and nothing below is
  // written.
  std::optional<Bytes> directory = ResourceDirectory(bitmaps, icon, keepDialog.id, dialog);
  bool ok = directory.has_value();
  if (ok) ok = WriteFile(out / "EmbeddedResources.cpp", EmbeddedSource(*directory));
  ok = ok && WriteFile(out / "OzmiraDev.rc", ResourceScript(bitmaps, icon, keepDialog));
  // From here on `ok &&` skips every write after the first failure, though the loops run to their
  // end. Files already written stay in the folder.
  for (const BitmapResource& bitmap : bitmaps) {
    ok = ok && WriteGeneratedFile(out / bitmap.file, BitmapFile(bitmap.dib));
    const std::string name = std::filesystem::path(bitmap.file).stem().string();
    // The preview takes the .bmp's stem, so handset.bmp gives handset.png; at scale 4 a 60-pixel
    // arrow becomes 240 pixels wide.
    ok = ok && WritePreview(DecodeDib(bitmap.dib, false), 4, out / "previews" / (name + ".png"));
  }
  ok = ok && WriteGeneratedFile(out / icon.file, IconFile(icon.images));
  for (const IconImage& image : icon.images) {
    // The depth keeps the two images of one size apart: ball_16_32.png and ball_16_8.png.
    const std::string name =
        "ball_" + std::to_string(image.size) + "_" + std::to_string(image.bitsPerPixel) + ".png";
    ok = ok && WritePreview(DecodeDib(image.data, true), 8, out / "previews" / name);
  }
  ok = ok && WriteGeneratedFile(out / "keep_dialog.bin", dialog);
  // Status 1 stands for a failed directory or write, 2 for a wrong argument count.
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the resources into %s\n", argv[0], out.c_str());
    return 1;
  }
  return 0;
}
