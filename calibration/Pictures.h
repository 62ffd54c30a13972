// The calibration window's pictures: the two arrows from the library's bitmap
// resources, each with the mask that draws it with its background left out.
#pragma once

#include "platform/win32.h"

namespace ozmira {

struct CalibrationPictures {
  HBITMAP UpperLeftArrow = nullptr;
  HBITMAP UpperLeftMask = nullptr;
  HBITMAP LowerRightArrow = nullptr;
  HBITMAP LowerRightMask = nullptr;
};

// A bitmap compatible with the screen from bitmap resource `id` of `instance`; null
// when there is no module, no such resource, or its data does not hold the picture its
// header describes.
HBITMAP LoadBitmapResource(HINSTANCE instance, int id);

// Returns a monochrome mask of `picture`, white where the picture has `colour` and
// black elsewhere, and blackens those pixels of the picture itself, so that the mask
// (AND) and then the picture (OR) draw it with that colour transparent.
HBITMAP MakeTransparentMask(HBITMAP picture, COLORREF colour);

// MakeTransparentMask with the colour of the arrow's top-left pixel, its background.
// Null for a null arrow.
HBITMAP MakeArrowMask(HBITMAP arrow);

}  // namespace ozmira
