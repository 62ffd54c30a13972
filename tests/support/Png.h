// Screenshots of tests, saved for a person to look at.
#pragma once

#include "tools/common/Png.h"

namespace ozmira::test {
using ozmira::WritePng;
}  // namespace ozmira::test
