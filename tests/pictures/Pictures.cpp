#include "tests/pictures/Pictures.h"

namespace ozmira::test {
namespace {

constexpr int kArrowOrange = 300;  // an arrow shows well over this many orange pixels
constexpr int kBallRed = 50;       // a ball well over this many red ones

bool HasArrow(const Picture& shot, Box where) { return LookAt(shot, where).orange > kArrowOrange; }
bool HasBall(const Picture& shot, Box where) { return LookAt(shot, where).red > kBallRed; }

std::uint32_t Middle(const Picture& shot) {
  return shot.pixels[static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2];
}

}  // namespace

bool ShowsPicture(PictureKind kind, const Picture& shot) {
  if (shot.width == 0) return false;
  const CalibrationPlaces places{shot.width, shot.height};
  switch (kind) {
    case PictureKind::UpperLeft:
      return HasArrow(shot, places.UpperLeftArrow()) && HasBall(shot, places.LeftBall()) &&
             !LookAt(shot, places.RightBall()).any;
    case PictureKind::LowerRight:
      return HasArrow(shot, places.LowerRightArrow()) && HasBall(shot, places.LeftBall()) &&
             HasBall(shot, places.RightBall());
    case PictureKind::KeepDialog:
      // Confirming: neither arrow, the dialog in the middle.
      return !HasArrow(shot, places.UpperLeftArrow()) &&
             !HasArrow(shot, places.LowerRightArrow()) && HasBall(shot, places.RightBall()) &&
             Middle(shot) != kCalibrationBlue && Middle(shot) != 0;
    case PictureKind::MessageBox:
      return Middle(shot) != 0;  // on the X server's black root
  }
  return false;
}

}  // namespace ozmira::test
