#include "platform/posix/module/system_library.h"

#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {

SystemLibrary::SystemLibrary(const char* fileName)
    // Local: the functions are reached through the table only, and a library loaded
    // after this one must not bind its own names to them.
    : fileName_(fileName), handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* reason = dlerror();
    failure_ = reason ? reason : std::string(fileName) + " cannot be loaded";
  }
}

void ReportMissingLibrary(const std::string& failure, const char* without) {
  OutputDebugStringA(("OzmiraDev: " + failure + "; " + without + "\n").c_str());
}

}  // namespace ozmira::platform
