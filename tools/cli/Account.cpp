/*
 * Rewrites a text in two passes: the home folder first, as plain text wherever it occurs, then the
 * account's name where it stands as a folder in a path.
 */
#include "tools/cli/Account.h"

namespace ozmira::cli {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& by) {
  // The search resumes behind the inserted text, so a replacement is not replaced again; an empty
  // `what` would match forever.
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
    text.replace(at, what.size(), by);
}

}  // namespace

std::string WithoutAccount(std::string text, const Account& account) {
  // A home of "/" says nothing, and replacing it would turn every path into "~".
  if (account.home.size() > 1) ReplaceAll(text, account.home, "~");
  if (account.name.empty()) return text;
  for (std::size_t at = 0; (at = text.find(account.name, at)) != std::string::npos;) {
    const std::size_t end = at + account.name.size();
    // With the name "ann", "/srv/ann/x" becomes "/srv/USER/x", while "/srv/anna" stays.
    const bool folder = at > 0 && IsSeparator(text[at - 1]) &&
                        (end == text.size() || IsSeparator(text[end]) || text[end] == '"' ||
                         text[end] == '\n' || text[end] == ' ');
    if (folder) {
      text.replace(at, account.name.size(), "USER");
      at += 4;
    } else {
      at = end;
    }
  }
  return text;
}

}  // namespace ozmira::cli
