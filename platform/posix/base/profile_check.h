// The checks a save of a profile file makes before it writes, shared by the save itself
// (files/file_rewrite.h) and by `ozmira status` and `ozmira settings set`, so that the
// tool never says a profile can be written where a save would refuse it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {

// The largest file the profile service reads.
using detail::kMostProfileBytes;

// Why the existing file `info`, named `name` in the open `folder` and at `path`, is not
// to be rewritten: a folder (EISDIR) or other non-file (EINVAL), a file not to be trusted
// (trusted_path.h), read-only (no write permission for anyone: left alone by root too, as
// Windows leaves a read-only profile) or not writable by the caller (EACCES), larger than
// kMostProfileBytes (EFBIG). No refusal when it may be.
Refusal CheckExistingProfile(int folder, const std::string& name, const struct stat& info,
                             const std::string& path);

// Why a save of the profile file at the absolute `path` would be refused by those checks,
// the trust rule for every folder of the way and a folder that may not be written (or,
// when missing, made); no refusal when it would go ahead (a full disk shows only when
// the save writes).
Refusal CheckProfileWrite(std::string path);

}  // namespace ozmira::platform
