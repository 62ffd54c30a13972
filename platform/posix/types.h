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
