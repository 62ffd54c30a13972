// Modules and their embedded resources: LoadLibraryA, FreeLibrary, FindResourceA, LoadResource, LockResource, FreeResource.
#pragma once

#include "platform/posix/types.h"
