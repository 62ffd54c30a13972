// Which shared-memory objects are trusted as the block. The rule lives in the public C++
// header, so that the stand-in, which refuses the others, the tools and every
// application that looks before it connects judge a block alike.
#pragma once

#include "include/ozmira/block.hpp"

using ozmira::detail::IsOwnedByUsOrRoot;
using ozmira::detail::IsTrustworthySharedMemory;
using ozmira::detail::IsWritableByOthers;
