// A C++ shared library that does nothing, built as libOzmiraDev.so is built (hidden
// symbols, the C++ runtime linked, the same linker options): the floor of what loading
// any C++ library costs, apart from what ours holds.
#include <stdexcept>

// Uses the C++ runtime (exceptions), so that the library needs it as ours does.
extern "C" __attribute__((visibility("default"))) int OzBenchEmptyLibraryEntry(int code) {
  try {
    if (code < 0) throw std::runtime_error("negative");
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}
