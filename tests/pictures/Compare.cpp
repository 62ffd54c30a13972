/*
 * Finds the parts of two screenshots by their ink, the pixels that differ from a known background,
 * and compares the boxes around them. ComparePictures checks the sizes, dims the Linux picture
 * into Comparison::marked and passes both on to the function for their kind. For the calibration
 * and the dialog, areas without text are compared pixel by pixel and text by the edges of its
 * boxes; message boxes are each checked against layout rules. A Report collects the findings and
 * writes the summary when it is destroyed, so the Comparison is complete only after that function
 * returns.
 */
#include "tests/pictures/Compare.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

namespace ozmira::test {
namespace {

// The frame that the stand-in keeps around a box's client area for a window manager's
// title bar, which Xvfb does not draw.
constexpr Box kTitleBarFrame{3, 22, 3, 3};
constexpr std::uint32_t kBlack = 0x000000;

// Drops the top byte, so pixels that differ only there count as equal. The coordinates are not
// checked: callers keep them inside the picture.
std::uint32_t At(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * p.width + x] & 0xFFFFFF;
}

// All four edges belong to the box: a single pixel has left equal to right and top equal to
// bottom.
bool Inside(const Box& b, int x, int y) {
  return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

Box Union(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::string Edges(const Box& b) {
  std::ostringstream out;
  out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
  return out.str();
}

// Catches a change of size as well as a move: (10, 10)-(20, 20) against (11, 10)-(23, 20) gives 3,
// from the right edge.
int LargestEdgeShift(const Box& a, const Box& b) {
  return std::max({std::abs(a.left - b.left), std::abs(a.top - b.top), std::abs(a.right - b.right),
                   std::abs(a.bottom - b.bottom)});
}

// The box of the pixels in `area` that `isInk` takes, or nothing.
std::optional<Box> InkBox(const Picture& p, const Box& area,
                          const std::function<bool(std::uint32_t)>& isInk) {
  // Starts inside out, so that the first ink pixel's Union makes the box exactly that pixel. A
  // right edge still at -1 means that no ink was found.
  Box box{1 << 30, 1 << 30, -1, -1};
  // The area is clipped to the picture, so it may reach beyond the screen without At reading
  // outside the pixels.
  for (int y = std::max(0, area.top); y <= std::min(p.height - 1, area.bottom); ++y)
    for (int x = std::max(0, area.left); x <= std::min(p.width - 1, area.right); ++x)
      if (isInk(At(p, x, y))) box = Union(box, {x, y, x, y});
  if (box.right < 0) return std::nullopt;
  return box;
}

// The lines of ink in `area`, top to bottom: runs of rows with ink, apart by more than
// `gap` rows without.
std::vector<Box> InkLines(const Picture& p, const Box& area,
                          const std::function<bool(std::uint32_t)>& isInk, int gap = 2) {
  std::vector<Box> lines;
  int lastInkRow = -1 << 30;
  for (int y = area.top; y <= area.bottom; ++y) {
    std::optional<Box> row = InkBox(p, {area.left, y, area.right, y}, isInk);
    if (!row) continue;
    // With a gap of 2 and ink last seen in row 10, ink in row 13 still joins the line, while ink
    // in row 14 starts a new one. This keeps the separate parts of a letter, such as a dot above
    // its stem, in one line.
    if (lines.empty() || y - lastInkRow > gap + 1)
      lines.push_back(*row);
    else
      lines.back() = Union(lines.back(), *row);
    lastInkRow = y;
  }
  return lines;
}

// The pixels of the two pictures where `compared` holds must be the same; the ones that
// are not are marked and counted.
int CountDiffering(const Picture& wine, const Picture& linux,
                   const std::function<bool(int, int)>& compared, Picture& marked) {
  // Both pictures and `marked` must have the same size, since one pair of coordinates indexes all
  // three. The count is for this call alone, but the red marks of successive calls add up in
  // `marked`.
  int differing = 0;
  for (int y = 0; y < linux.height; ++y)
    for (int x = 0; x < linux.width; ++x)
      if (compared(x, y) && At(wine, x, y) != At(linux, x, y)) {
        ++differing;
        marked.pixels[static_cast<std::size_t>(y) * marked.width + x] = 0xFF0000;
      }
  return differing;
}

Picture Dimmed(const Picture& p) {
  Picture dimmed = p;
  // Quarters each channel; the mask removes the bits that slide into the channel below, as
  // 0x010000 shifts to 0x004000 and must become 0. No channel exceeds 0x3F afterwards, so the full
  // red of a marked pixel stands out.
  for (std::uint32_t& pixel : dimmed.pixels) pixel = (pixel >> 2) & 0x3F3F3F;
  return dimmed;
}

// Notes everything that was looked at, and adds to the differences only what broke a rule. The
// summary is written by the destructor, so a comparison that returns early still has one; the
// Comparison must outlive the Report.
class Report {
 public:
  explicit Report(Comparison& c) : c_(c) {}
  ~Report() { c_.summary = summary_.str(); }

  void Exact(const std::string& what, int differing) {
    Note(what + ": " + std::to_string(differing) + " pixels differ");
    if (differing)
      c_.differences.push_back(what + ": " + std::to_string(differing) + " pixels differ");
  }
  // A shift equal to the tolerance passes. The edges go into the summary either way, so a passing
  // run shows how close it came.
  void Layout(const std::string& what, const Box& wine, const Box& linux, int tolerance) {
    const int shift = LargestEdgeShift(wine, linux);
    Note(what + " " + Edges(wine) + " against " + Edges(linux) + ", edges within " +
         std::to_string(shift));
    if (shift > tolerance)
      c_.differences.push_back(what + " moved by " + std::to_string(shift) + " pixels (at most " +
                               std::to_string(tolerance) + "): " + Edges(wine) + " under Wine, " +
                               Edges(linux) + " here");
  }
  void Fail(const std::string& what) {
    Note(what);
    c_.differences.push_back(what);
  }
  // The separator goes in only once something has been written, so the summary does not begin with
  // one.
  void Note(const std::string& text) { summary_ << (summary_.tellp() > 0 ? "; " : "") << text; }

 private:
  Comparison& c_;
  std::ostringstream summary_;
};

bool IsNotBlue(std::uint32_t p) { return p != kCalibrationBlue; }

void CompareCalibration(const Picture& wine, const Picture& linux, Comparison& c) {
  Report report(c);
  // On a 1024x768 screen the band is rows 344 to 424 over the full width. Ink is whatever is not
  // the window's blue.
  const Box band = CalibrationPlaces{linux.width, linux.height}.InstructionBand();
  std::optional<Box> wineText = InkBox(wine, band, IsNotBlue);
  std::optional<Box> linuxText = InkBox(linux, band, IsNotBlue);
  if (!wineText || !linuxText) {
    report.Fail("no instruction drawn");
    return;
  }
  // Covers the text of both hosts, so that letters of either one do not count as differing
  // background. Everything outside this box must match exactly.
  const Box text = Union(*wineText, *linuxText);
  report.Exact("arrows, balls and background",
               CountDiffering(
                   wine, linux, [&](int x, int y) { return !Inside(text, x, y); }, c.marked));
  report.Layout("instruction", *wineText, *linuxText, kTextEdgeTolerance);
}

// The dialog: from the middle of the screen out to the window's blue.
Box DialogBox(const Picture& p) {
  const int x = p.width / 2, y = p.height / 2;
  // Grows along the middle row and the middle column only, until the next pixel is blue or the
  // screen ends. The dialog must therefore hold no pixel of that blue on these two lines. For a
  // dialog at (142, 233)-(881, 534) on 1024x768 it starts at (512, 384) and stops at exactly those
  // edges.
  Box box{x, y, x, y};
  while (box.left > 0 && At(p, box.left - 1, y) != kCalibrationBlue) --box.left;
  while (box.right < p.width - 1 && At(p, box.right + 1, y) != kCalibrationBlue) ++box.right;
  while (box.top > 0 && At(p, x, box.top - 1) != kCalibrationBlue) --box.top;
  while (box.bottom < p.height - 1 && At(p, x, box.bottom + 1) != kCalibrationBlue) ++box.bottom;
  return box;
}

// Each step rests on the one before: equal dialog boxes allow one set of coordinates for both
// pictures, equal faces allow one test for ink, and equal numbers of lines allow pairing them.
// Where such a condition fails, the comparison stops, as the later findings would only repeat the
// first.
void CompareDialog(const Picture& wine, const Picture& linux, Comparison& c) {
  Report report(c);
  const Box wineDialog = DialogBox(wine), linuxDialog = DialogBox(linux);
  report.Exact(
      "window and balls around the dialog",
      CountDiffering(
          wine, linux, [&](int x, int y) { return !Inside(Union(wineDialog, linuxDialog), x, y); },
          c.marked));
  // Laid out in dialog units, from the dialog font's size: the same font gives the same
  // place and size in pixels.
  report.Layout("dialog", wineDialog, linuxDialog, 0);
  if (LargestEdgeShift(wineDialog, linuxDialog) != 0) return;
  const Box& dialog = linuxDialog;
  // Each host's face, where no control stands: the rest is ink.
  const std::uint32_t wineFace = At(wine, dialog.left + 2, dialog.top + 2);
  // Two pixels in from the corner lies past a border one pixel wide.
  const std::uint32_t linuxFace = At(linux, dialog.left + 2, dialog.top + 2);
  // With different faces, one ink test would take the whole face of the other picture for ink.
  if (wineFace != linuxFace) {
    std::ostringstream faces;
    faces << std::hex << "the dialog's face is " << wineFace << " under Wine, " << linuxFace
          << " here";
    report.Fail(faces.str());
    return;
  }
  auto isInk = [face = linuxFace](std::uint32_t p) { return p != face; };
  // The handset picture stands in the dialog's right fifth, the texts to its left.
  const Box rightPart{dialog.left + (dialog.right - dialog.left) * 4 / 5, dialog.top + 1,
                      dialog.right - 1, dialog.bottom - 1};
  // For a dialog from 142 to 881 the right part starts at 142 + 739 * 4 / 5 = 733. It stays one
  // pixel inside the dialog, because the border differs from the face and would count as ink.
  std::optional<Box> wineHandset = InkBox(wine, rightPart, isInk);
  std::optional<Box> linuxHandset = InkBox(linux, rightPart, isInk);
  if (!wineHandset || !linuxHandset) {
    report.Fail("no handset picture");
    return;
  }
  report.Layout("handset picture", *wineHandset, *linuxHandset, 0);
  report.Exact(
      "handset picture",
      CountDiffering(
          wine, linux, [&](int x, int y) { return Inside(*linuxHandset, x, y); }, c.marked));
  // Ends just left of the handset picture, so that its rows do not run together with the lines of
  // text beside it.
  const Box textPart{dialog.left + 1, dialog.top + 1, linuxHandset->left - 1, dialog.bottom - 1};
  const std::vector<Box> wineLines = InkLines(wine, textPart, isInk);
  const std::vector<Box> linuxLines = InkLines(linux, textPart, isInk);
  if (wineLines.size() != linuxLines.size()) {
    report.Fail("lines of text: " + std::to_string(wineLines.size()) + " under Wine, " +
                std::to_string(linuxLines.size()) + " here");
    return;
  }
  // Uses one index for both lists, which the check of their sizes above makes valid.
  auto inAnyLine = [&](int x, int y) {
    for (std::size_t i = 0; i < linuxLines.size(); ++i)
      if (Inside(Union(wineLines[i], linuxLines[i]), x, y)) return true;
    return false;
  };
  // Whatever is left of the dialog once the handset picture and the lines of both hosts are taken
  // out must match exactly, so a stray mark between the lines is found here.
  report.Exact("face and border", CountDiffering(
                                      wine, linux,
                                      [&](int x, int y) {
                                        return Inside(dialog, x, y) &&
                                               !Inside(*linuxHandset, x, y) && !inAnyLine(x, y);
                                      },
                                      c.marked));
  for (std::size_t i = 0; i < linuxLines.size(); ++i)
    report.Layout("text line " + std::to_string(i + 1), wineLines[i], linuxLines[i],
                  kTextEdgeTolerance);
}

// The box's own layout on one host: in the middle of the screen, the text's lines under
// each other and aligned at the left, the button under them.
void CheckBoxLayout(const std::string& host, const Picture& p, const Box& frame, Report& report) {
  // These are sums of two edges, twice the middle, which avoids halves: a box centred on a screen
  // 1024 wide gives 1023. The limit of 2 thus allows the box to be one pixel off the centre.
  const int middleX = frame.left + frame.right, middleY = frame.top + frame.bottom;
  if (std::abs(middleX - (p.width - 1)) > 2 || std::abs(middleY - (p.height - 1)) > 2)
    report.Fail(host + ": the box " + Edges(frame) + " is not in the middle of the screen");
  // Dark ink under the title bar: the lines of text, then the button's.
  const Box body{frame.left + 4, frame.top + kTitleBarFrame.top + 2, frame.right - 4,
                 frame.bottom - 4};
  // A pixel is ink when its brightest channel is below 0x60, so a strong colour such as 0x0000C0
  // is not taken for text.
  const std::vector<Box> lines = InkLines(p, body, [](std::uint32_t c) {
    return std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) < 0x60;
  });
  std::ostringstream seen;
  for (const Box& line : lines) seen << " " << Edges(line);
  report.Note(host + ": box " + Edges(frame) + ", lines" + seen.str());
  if (lines.size() < 2) {
    report.Fail(host + ": no text above a button");
    return;
  }
  // Lines are held against the first one, with one pixel of play. The last is left out, as it is
  // the button's and need not start at the left.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i)
    if (std::abs(lines[i].left - lines[0].left) > 1)
      report.Fail(host + ": the text's lines are not aligned at the left");
}

// The two boxes are not compared with each other, so their sizes may differ. No pixel is marked
// either: `marked` stays the dimmed Linux picture.
void CompareMessageBox(const Picture& wine, const Picture& linux, Comparison& c) {
  Report report(c);
  auto notBlack = [](std::uint32_t p) { return p != kBlack; };
  const Box whole{0, 0, linux.width - 1, linux.height - 1};
  // The box is whatever is not black, which relies on the X server's black root around it. Wine's
  // box includes its own title bar; the other shows only its client area.
  std::optional<Box> wineBox = InkBox(wine, whole, notBlack);
  std::optional<Box> linuxClient = InkBox(linux, whole, notBlack);
  if (!wineBox || !linuxClient) {
    report.Fail("no box on the screen");
    return;
  }
  // Here the title bar is a window manager's, and Xvfb has none: the box's frame is
  // around the client area that shows.
  const Box linuxBox{linuxClient->left - kTitleBarFrame.left, linuxClient->top - kTitleBarFrame.top,
                     linuxClient->right + kTitleBarFrame.right,
                     linuxClient->bottom + kTitleBarFrame.bottom};
  // Both frames now mean the same thing. A client area at (400, 350)-(600, 420), for instance, has
  // become (397, 328)-(603, 423).
  CheckBoxLayout("Wine", wine, *wineBox, report);
  CheckBoxLayout("here", linux, linuxBox, report);
}

}  // namespace

Comparison ComparePictures(PictureKind kind, const Picture& wine, const Picture& linux) {
  Comparison c;
  c.marked = Dimmed(linux);
  // The comparisons read both pictures at the same coordinates, so pictures of different sizes
  // must not reach them.
  if (wine.width != linux.width || wine.height != linux.height) {
    c.differences.push_back("the screens differ in size");
    c.summary = c.differences.back();
    return c;
  }
  switch (kind) {
    case PictureKind::UpperLeft:
    case PictureKind::LowerRight:
      CompareCalibration(wine, linux, c);
      break;
    case PictureKind::KeepDialog:
      CompareDialog(wine, linux, c);
      break;
    case PictureKind::MessageBox:
      CompareMessageBox(wine, linux, c);
      break;
  }
  return c;
}

}  // namespace ozmira::test
