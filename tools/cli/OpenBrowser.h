// Opens a page in the user's browser, for `ozmira view --open`.
#pragma once

#include <string>

namespace ozmira::cli {

// Starts the browser on `url` and returns at once; false with `error` set when it could
// not be started. On POSIX the browser is $OZMIRA_BROWSER, else xdg-open, and it is given
// a private file that leads to the page, so that the token does not show in the list of
// processes that every user may read; `cleanup` is then that file, for RemoveOpened
// once the page is no longer served.
bool OpenBrowser(const std::string& url, std::string& cleanup, std::string& error);

// Removes what OpenBrowser left (nothing for "").
void RemoveOpened(const std::string& cleanup);

}  // namespace ozmira::cli
