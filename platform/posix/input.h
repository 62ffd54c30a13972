// Input injection and the beep: SendInput, MessageBeep.
#pragma once

#include "platform/posix/types.h"
