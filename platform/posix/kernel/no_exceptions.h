// The platform's calls tell a failure by their result and the last error, never by an
// exception: a host written in C, or built without exceptions, could not catch one, and
// in C++ one would leave the library's own state half changed. A call of the stand-in
// whose work may allocate runs it through WithoutExceptions.
#pragma once

#include <cerrno>
#include <new>

#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {

// body()'s result; `failure`, with the last error ENOMEM (EIO for any other exception),
// when it throws.
template <class Result, class Body>
Result WithoutExceptions(Result failure, const Body& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ENOMEM);
  } catch (...) {
    SetLastError(EIO);
  }
  return failure;
}

}  // namespace ozmira::platform
