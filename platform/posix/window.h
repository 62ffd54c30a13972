// The thread's message queue and timers, window classes, windows and painting.
#pragma once

#include "platform/posix/types.h"
