// Icons behind their handles.
#pragma once

#include "platform/posix/gdi/icon_format.h"
#include "platform/posix/types.h"

namespace ozmira::platform::gdi {

// An icon of its own, kept for the life of the process. Null for an image without pixels.
HICON CreateIconFromImage(IconImage image);

}  // namespace ozmira::platform::gdi
