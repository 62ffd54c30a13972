/*
 * Hands the URL straight to the shell's "open" action; no file is made, so `cleanup` is emptied
 * and RemoveOpened does nothing.
 */
#include "tools/cli/OpenBrowser.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace ozmira::cli {

bool OpenBrowser(const std::string& url, std::string& cleanup, std::string& error) {
  cleanup.clear();
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteA tells success by a value above 32.
  if (result > 32) return true;
  error = "the system opened no browser (code " + std::to_string(result) + ")";
  return false;
}

void RemoveOpened(const std::string&) {}

}  // namespace ozmira::cli
