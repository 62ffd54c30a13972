// Profile files: WritePrivateProfileStringA.
#pragma once

#include "platform/posix/types.h"
