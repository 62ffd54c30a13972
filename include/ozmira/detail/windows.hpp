// <windows.h> as the C++ API's headers take it on Windows: without its rarely used parts
// and without the min and max macros, which would break std::min and std::max in the
// application's code. Elsewhere it holds nothing.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
