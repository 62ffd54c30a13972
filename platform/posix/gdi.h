// The software graphics engine: device contexts, bitmaps, raster-operation blits, brushes, regions, icons, fonts and text.
#pragma once

#include "platform/posix/types.h"
