/*
 * Asks GDI for each font in a fixed table and turns what it reports into a line of text. One
 * memory device context serves all fonts in turn: each is created, selected, measured and
 * deselected before the next. A font that cannot be measured still gets its line, ending in "no
 * font", so the number of lines stays the same.
 */
#include "tests/pictures/FontFaces.h"

#include <cstring>

namespace ozmira::test {
namespace {

struct FontAsked {
  const char* what;
  const char* family;
  LONG weight;
  LONG pixels;  // the em
  BYTE pitchAndFamily;
};

// As calibration/Paint.cpp and the dialog's template ask for them.
constexpr FontAsked kPictureFonts[] = {
    {"instruction", "VERDANA", FW_BOLD, 27, FF_SWISS | DEFAULT_PITCH},
    {"keep dialog", "Arial Rounded MT Bold", FW_NORMAL, 19, 0}};

// A line of every letter, whose width shows the advances of the face at that size.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";

std::string Describe(HDC dc, const FontAsked& asked) {
  LOGFONTA description{};
  // Negative asks for the em height; a positive value would mean the whole cell.
  description.lfHeight = -asked.pixels;
  description.lfWeight = asked.weight;
  description.lfCharSet = ANSI_CHARSET;
  description.lfPitchAndFamily = asked.pitchAndFamily;
  // The structure starts zeroed and its last byte is not written, so the name stays terminated.
  std::strncpy(description.lfFaceName, asked.family, sizeof description.lfFaceName - 1);
  HFONT font = CreateFontIndirectA(&description);
  HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  SIZE alphabet{};
  const bool measured =
      font && GetTextMetricsA(dc, &metrics) &&
      GetTextExtentPoint32A(dc, kAlphabet, static_cast<int>(std::strlen(kAlphabet)), &alphabet);
  const std::string face = SelectedFaceName(dc);
  // A font must not be deleted while it is selected.
  SelectObject(dc, before);
  if (font) DeleteObject(font);
  std::string line = std::string(asked.what) + " (" + asked.family + ", weight " +
                     std::to_string(asked.weight) + ", " + std::to_string(asked.pixels) + " px): ";
  if (!measured) return line + "no font";
  // Cell height less internal leading is the em: 31 - 4 = 27.
  return line + (face.empty() ? "an unnamed face" : face) + ", " +
         std::to_string(metrics.tmHeight - metrics.tmInternalLeading) + " px em, " +
         std::to_string(metrics.tmHeight) + " px cell, " + std::to_string(alphabet.cx) +
         " px for the alphabet";
}

}  // namespace

std::vector<std::string> DescribePictureFonts() {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::string> lines;
  for (const FontAsked& asked : kPictureFonts) lines.push_back(Describe(dc, asked));
  DeleteDC(dc);
  return lines;
}

}  // namespace ozmira::test
