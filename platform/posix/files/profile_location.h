// Where the stand-in keeps profile files. Never in the current directory: a bare file
// name lives in the profile folder (ProfileFolder of include/ozmira/detail/profile_rule.hpp).
#pragma once

#include <string>

#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {

// The path of the profile file `fileName`, or "" with `refusal` saying why:
//   - a bare name (the library's kProfileFileName) names a file in the profile folder,
//     which is created (owner-only, with missing parents, through the trust rule of
//     trusted_path.h) when absent; ENOENT when there is no profile folder at all, or the
//     refusal of the creation;
//   - an absolute path is used as it stands; its folder must exist;
//   - anything else fails with EINVAL: a relative path with a folder part ("a/b.ini",
//     "../b.ini") would depend on the current directory or leave the profile folder, a
//     backslash marks a Windows path that is not translated, and "", "." and ".." name
//     no file.
std::string ProfilePath(const char* fileName, Refusal& refusal);

}  // namespace ozmira::platform
