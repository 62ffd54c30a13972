/*
 * Shows a URL by writing a small redirect page into a fresh folder and starting a browser program
 * on that page, so the program's arguments hold the page's path and not the URL. The path goes
 * back to the caller as `cleanup`, which RemoveOpened later takes to delete page and folder.
 * Nothing here waits for the browser, so the caller must leave the page in place until it has been
 * read.
 */
#include "tools/cli/OpenBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "tools/common/OutputFile.h"

extern char** environ;

namespace ozmira::cli {
namespace {

// A page in a new folder only the user may enter, that sends the browser on to the view.
bool WriteRedirect(const std::string& url, std::string& path, std::string& error) {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base == '/' ? base : "/tmp") + "/ozmira-view-XXXXXX";
  if (!mkdtemp(folder.data())) {
    error = "cannot make a private folder in " + folder.substr(0, folder.rfind('/')) + ": " +
            std::strerror(errno);
    return false;
  }
  // Set before the write, so that after a failed write the caller still learns which folder to
  // remove.
  path = folder + "/open.html";
  const std::string page =
      "<!DOCTYPE html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" "
      "content=\"0;url=" +
      url + "\"><a href=\"" + url + "\">ozmira view</a>\n";
  error = WriteWholeFile(
      path, std::span(reinterpret_cast<const unsigned char*>(page.data()), page.size()));
  return error.empty();
}

}  // namespace

bool OpenBrowser(const std::string& url, std::string& cleanup, std::string& error) {
  std::string page;
  const bool written = WriteRedirect(url, page, error);
  // Handed over on failure too; empty when no folder was made, which RemoveOpened takes as nothing
  // to do.
  cleanup = page;
  if (!written) return false;
  const char* chosen = std::getenv("OZMIRA_BROWSER");
  const std::string browser = chosen && *chosen ? chosen : "xdg-open";
  char* const arguments[] = {const_cast<char*>(browser.c_str()), const_cast<char*>(page.c_str()),
                             nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // Looks the program up in PATH, and returns the error code itself, so errno is not consulted.
  const int failed = posix_spawnp(&child, browser.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed == 0) return true;
  error = "cannot start " + browser + ": " + std::strerror(failed);
  return false;
}

void RemoveOpened(const std::string& cleanup) {
  if (cleanup.empty()) return;
  unlink(cleanup.c_str());
  // Comes after the unlink, since rmdir takes away only an empty folder.
  rmdir(cleanup.substr(0, cleanup.rfind('/')).c_str());
}

}  // namespace ozmira::cli
