// Dialogs from extended templates: DialogBoxParamA, EndDialog, SetDlgItemTextA.
#pragma once

#include "platform/posix/types.h"
