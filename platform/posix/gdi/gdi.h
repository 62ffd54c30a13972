// The software graphics engine: device contexts, bitmaps, raster-operation blits,
// brushes, regions, icons, fonts and text. Everything is drawn in memory, by shared
// code; the presentation backends only put finished surfaces on the screen.
//
// Colour device contexts and bitmaps hold 32-bit pixels like the screen; monochrome ones
// hold black and white only. Objects are handles checked on every call: a null, deleted
// or wrong-kind handle makes the call fail harmlessly (FALSE, null, 0 or CLR_INVALID as
// each function says) and never touches memory. All calls may be made from any thread;
// one lock serialises them.
#pragma once

#include "platform/posix/types.h"

// ---- Colours and device contexts ----------------------------------------------------

#define CLR_INVALID 0xFFFFFFFF

#define TRANSPARENT 1
#define OPAQUE 2

// A memory context compatible with `dc` (with a null `dc`, with the screen). It starts
// with a 1×1 monochrome bitmap selected, black text, white background, OPAQUE mode, the
// white stock brush and the system font. Null on failure.
HDC CreateCompatibleDC(HDC dc);
// Releases a memory or surface context (never the surface); the objects selected into it
// stay valid and become free again. FALSE for a bad handle.
BOOL DeleteDC(HDC dc);

// Selects a bitmap (memory contexts only), brush or font into the context and returns the
// one it replaces. Null when the handle is bad, when the object is a region, when a
// bitmap is already selected into another context, or when a bitmap goes to a surface
// context. A memory context takes the depth of the bitmap selected into it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Releases a bitmap, brush, font or region. FALSE, and the object kept, while it is
// selected into a context, for a bad handle, and for contexts and icons (DeleteDC releases
// a context; icons live as long as the process). Stock objects are never released (TRUE, nothing
// happens).
BOOL DeleteObject(HGDIOBJ object);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
// A process-wide object that lives forever; null for another index.
HGDIOBJ GetStockObject(int index);

// Old value on success; CLR_INVALID (colours) or 0 (mode) for a bad context or mode.
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);

// The pixel's colour; CLR_INVALID outside the context's surface or clip region, or with
// no bitmap (a memory context reads its 1×1 default bitmap). Monochrome pixels read as
// black or white.
COLORREF GetPixel(HDC dc, int x, int y);

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90
// LOGPIXELSX/LOGPIXELSY: 96. BITSPIXEL: 32, the screen's depth, for every context
// (memory contexts are compatible with the screen whatever bitmap they hold). PLANES: 1.
// HORZRES/VERTRES: the size of the context's surface (of its selected bitmap for a
// memory context). 0 for another index or a bad context.
int GetDeviceCaps(HDC dc, int index);

// ---- Bitmaps ---------------------------------------------------------------------------

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

#define BI_RGB 0
#define BI_BITFIELDS 3
#define CBM_INIT 4
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// A bitmap of width × height, both at least 1. One plane of 1 bit per pixel gives a
// monochrome bitmap, 32 bits a colour one; other formats are refused (null). `bits`, if
// not null, holds the rows top row first, each padded to 16 bits (monochrome: most
// significant bit leftmost, 1 = white; colour: B, G, R, unused); else the bitmap is
// black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap of the context's depth (colour for a surface context, the depth of the selected
// bitmap for a memory context, monochrome for a fresh one) of the header's size; with
// CBM_INIT filled from the device-independent rows `bits` described by `info` (header and
// colour table). Accepted: BI_RGB at 1, 4 and 8 bits per pixel with a colour table, 24
// and 32 bits per pixel; bottom-up (positive height) and top-down rows; DIB_RGB_COLORS.
// Colours reaching a monochrome bitmap become white when nearer white than black. A null
// context stands for the screen. Null, with nothing created, for any other header, a side
// above 16384 or an area above 2^26 pixels, DIB_PAL_COLORS, or (with CBM_INIT) rows whose
// description in `info` differs in size from `header`. `bits` must hold the rows the
// header describes; CreateDIBitmapFromPacked takes data whose size is known.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

// For bitmaps: fills a BITMAP (bmType 0, bmWidthBytes padded to 16 bits, bmBits null) and
// returns its size; with a null buffer returns the size only. For fonts: a LOGFONTA. 0 for
// a bad handle, another kind of object or a buffer smaller than the structure.
int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer);

// ---- Raster operations -----------------------------------------------------------------

// Ternary raster operations: bits 16 to 23 are the truth table of the operation over
// pattern P (the selected brush), source S and destination D: result bit =
// (table >> (4P + 2S + D)) & 1. Every one of the 256 tables works; the low word is not
// looked at.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Combines the width × height source rectangle at (sourceX, sourceY) of `source` with the
// destination rectangle at (x, y) of `dc` by `rop`. A source of another depth is converted
// to the destination's first: colour to monochrome gives 1 (white) where the pixel equals
// the source context's background colour and 0 elsewhere; monochrome to colour gives the
// destination context's background colour for 1 and its text colour for 0. Only pixels
// inside the destination surface and clip region, whose source pixel lies inside the
// source surface, change. `source` may be null for operations that do not read it. FALSE
// for a bad context, a missing needed source, or a negative size.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

// ---- Brushes ---------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_3DFACE COLOR_BTNFACE
// The system colours of the stand-in (a light grey dialog face, white windows, black
// text); 0 for an unknown index.
DWORD GetSysColor(int index);
// A stock brush of that colour; null for an unknown index.
HBRUSH GetSysColorBrush(int index);

// Fills the rectangle (right and bottom exclusive), within the clip region, with the
// brush. The brush may also be a system colour index plus one, (HBRUSH)(COLOR_x + 1).
// Nonzero on success; 0 for a bad context or brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// ---- Regions ---------------------------------------------------------------------------

// Region kinds returned by the calls below.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// The rectangle from (left, top) to (right, bottom), right and bottom exclusive; the
// corners are put in order first; an empty rectangle gives an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// destination := first `mode` second (RGN_COPY: first alone). The destination may be one
// of the sources. Returns the kind of the result, RGN_ERROR for a bad handle or mode.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
// The smallest rectangle around the region (all zero when empty); returns its kind.
int GetRgnBox(HRGN region, LPRECT box);

// ---- Icons -----------------------------------------------------------------------------

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// With a null instance, IDI_APPLICATION: the stand-in's own application icon. With an
// instance: the icon group `name` of that module (RT_GROUP_ICON), its image best fitting
// 32 × 32 at the screen's depth (exact size first, then the nearest; then the deepest
// colour up to 32 bits). Icons are shared: the same instance and name give the same
// handle (equal images share one), which lives as long as the process, even past the
// module's release. Null when there is no such icon or its data is malformed; PNG images
// are not read.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Draws the icon with its top-left corner at (x, y), always at 32 × 32 (scaled when its
// image has another size): 32-bit images by their alpha, others through their AND mask
// (1 = transparent) and colour image. FALSE for a bad context or icon.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- Fonts and text --------------------------------------------------------------------

#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// A font after the description: the face is found through fontconfig by name (the
// family's sans-serif, serif or monospace default added from lfPitchAndFamily), weight
// and slant; a family that is not installed gives fontconfig's substitute. lfHeight < 0
// asks for a character (em) height of -lfHeight pixels, > 0 for a cell height (ascent
// plus descent), 0 for a 16-pixel cell. Text is drawn anti-aliased; lfWidth, escapement,
// orientation, precision and quality are not looked at. Null when no font at all can be
// opened.
HFONT CreateFontIndirectA(const LOGFONTA* description);

// Metrics of the selected font in pixels: tmHeight = tmAscent + tmDescent (the cell),
// tmInternalLeading = tmHeight - character height, tmAveCharWidth = the width of "x".
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The advance width of the first `count` bytes of `text` and the cell height. Text is
// Windows-1252.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// Draws `count` bytes of `text` (-1: up to its NUL) in `rect` with the selected font, text
// colour and background mode. Lines end at "\n" (a "\r" before it is dropped) unless
// DT_SINGLELINE; DT_WORDBREAK also breaks them between words that would pass the right
// edge (a word wider than the rectangle keeps its own line). DT_LEFT, DT_CENTER, DT_RIGHT
// place each line; DT_TOP, and with DT_SINGLELINE DT_VCENTER and DT_BOTTOM, place the
// block; centring rounds towards the top left. Without DT_NOPREFIX "&x" underlines x and
// "&&" is "&". Without DT_NOCLIP drawing stays inside `rect`. DT_CALCRECT draws nothing and
// sets rect's right and bottom to bound the text. Returns the height of the text (lines ×
// tmHeight), with DT_SINGLELINE and DT_VCENTER or DT_BOTTOM the distance from rect's top
// to the text's bottom; 0 on failure or for an empty text. Control characters other than
// line ends draw nothing and take no room.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

namespace ozmira::platform {

// CreateDIBitmap with CBM_INIT and DIB_RGB_COLORS of a packed device-independent bitmap as
// a bitmap resource holds it: header, colour table, rows, `size` bytes in all. Null when
// the header is refused or its colour table or rows do not fit in `size`.
HBITMAP CreateDIBitmapFromPacked(HDC dc, const void* data, std::size_t size);

}  // namespace ozmira::platform
