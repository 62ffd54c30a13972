// Basic Windows types and calling-convention names of the stand-in. Widths follow the
// platform's data model: 32-bit DWORD and LONG, pointer-width *_PTR types.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::int64_t LONGLONG;
typedef unsigned int UINT;
typedef std::size_t SIZE_T;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef void* HLOCAL;

// A 64-bit count; the system reads and writes it whole, through QuadPart.
union LARGE_INTEGER {
  LONGLONG QuadPart;
};

// Distinct handle types, so that passing one kind where another belongs fails to compile.
#define OZ_DECLARE_HANDLE(name) \
  struct name##__;              \
  typedef struct name##__* name
OZ_DECLARE_HANDLE(HWND);
OZ_DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;

// Handles of the user-interface and graphics services.
OZ_DECLARE_HANDLE(HDC);
typedef void* HGDIOBJ;
OZ_DECLARE_HANDLE(HBITMAP);
OZ_DECLARE_HANDLE(HBRUSH);
OZ_DECLARE_HANDLE(HRGN);
OZ_DECLARE_HANDLE(HFONT);
OZ_DECLARE_HANDLE(HICON);
OZ_DECLARE_HANDLE(HMENU);
OZ_DECLARE_HANDLE(HRSRC);
typedef HICON HCURSOR;
typedef void* HGLOBAL;

struct RECT {
  LONG left, top, right, bottom;
};
typedef RECT* LPRECT;
struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
typedef ULONG_PTR DWORD_PTR;
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
