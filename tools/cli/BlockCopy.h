// A copy of the whole block as the driver left it after an update.
#pragma once

#include "tools/recording/Recording.h"

namespace ozmira::cli {

// Copies the connected block into `copy` once the driver has finished writing it: two
// copies in a row must agree (a copy is a couple of microseconds, an update's writes
// come in a burst). Each field is read whole, never half old and half new. False when
// the block kept changing, in which case `copy` holds the latest copy.
bool CopySettledBlock(recording::Block& copy);

}  // namespace ozmira::cli
