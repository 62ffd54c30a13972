// The one header through which the system's code reaches platform services. On
// Windows it is the real API. Everywhere else it declares our stand-in (posix/):
// exactly the types, constants and functions the system uses, with the behaviour it
// relies on, each documented in the stand-in's own header.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "platform/posix/files/profile.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/shared_memory.h"
#include "platform/posix/module/module.h"
#include "platform/posix/types.h"
#include "platform/posix/user/dialog.h"
#include "platform/posix/user/input.h"
#include "platform/posix/user/message_box.h"
#include "platform/posix/user/window.h"
#endif
