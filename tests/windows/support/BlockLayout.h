// The block's layout as this build's compiler lays it out: every field of SharedData
// with its offset and size, and the history's sample, one line each. A build of each
// width prints it (block-layout.exe), so that a test can hold one width's layout to the
// other's.
#pragma once

#include <string>

namespace ozmira::test {

// "SharedData 11792 8\nStopRequest 0 1\n...": the name, then offset and size in bytes (for
// a struct, its size and alignment).
std::string BlockLayoutText();

}  // namespace ozmira::test
