/*
 * Opens an optional library and keeps the reason when that fails, for the debug text.
 */
#include "platform/posix/module/system_library.h"

#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {

SystemLibrary::SystemLibrary(const OptionalLibrary& which)
    : fileName_(which.fileName), handle_(OpenOptionalLibrary(which)) {
  if (!handle_) {
    // dlerror forgets its message once read, so the one result is tested and kept.
    const char* reason = dlerror();
    failure_ = reason ? reason : std::string(fileName_) + " cannot be loaded";
  }
}

void ReportMissingLibrary(const std::string& failure, const char* without) {
  OutputDebugStringA(("OzmiraDev: " + failure + "; " + without + "\n").c_str());
}

}  // namespace ozmira::platform
