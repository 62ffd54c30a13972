/*
 * Tells the user a message: MessageBoxA replaces null strings, records the box and hands it to the
 * presentation backend, while PrintMessageBox writes the standard error form. An exception on the
 * way ends in a plain print that builds no strings, and IDOK is returned all the same.
 */
#include "platform/posix/user/message_box.h"

#include <cstdio>
#include <string>

#include "platform/posix/kernel/record.h"
#include "platform/posix/present/present.h"
#include "platform/posix/user/presentation_input.h"

namespace ozmira::platform {

void PrintMessageBox(const std::string& caption, const std::string& text) {
  std::string line = caption + ": " + text;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace ozmira::platform

namespace {

int ShowMessageBox(LPCSTR text, LPCSTR caption) {
  std::string shownCaption = caption ? caption : "Error";
  std::string shownText = text ? text : "";
  // Recorded first, because on a display the next call returns only once the box is closed.
  ozmira::platform::RecordMessageBox(shownCaption, shownText);
  ozmira::platform::Presentation().showMessageBox(shownCaption, shownText);
  return IDOK;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  try {
    return ShowMessageBox(text, caption);
  } catch (...) {
    // Without memory for a box, the message still reaches the user, as it stands.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    return IDOK;
  }
}
