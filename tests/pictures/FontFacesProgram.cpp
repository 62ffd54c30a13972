// font-faces: prints the faces and sizes this host gives the pictures' fonts, one line
// each (tests/pictures/FontFaces.h), for the comparison to show and to hold equal.
#include <cstdio>

#include "tests/pictures/FontFaces.h"

int main() {
  for (const std::string& line : ozmira::test::DescribePictureFonts())
    std::printf("%s\n", line.c_str());
  return 0;
}
