// The C++ API is C++20 throughout (std::span, std::bit_cast, designated initializers):
// on an older standard every header says so first and the compilation ends there,
// before the rest of the API piles up errors that hide the reason.
#pragma once

#if !(__cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L))
#error "the ozmira C++ API needs C++20: compile with -std=c++20 (MSVC: /std:c++20)"
// GCC and Clang go on after #error; a header that is not there ends the compilation.
#include <ozmira_needs_cpp20>
#endif
