/*
 * Records each message first, then shows it in a window when on screen, and writes it to standard
 * error if that did not return IDOK.
 */
#include "platform/posix/message_box.h"

#include <cstdio>
#include <string>

#include "platform/posix/message_box_window.h"
#include "platform/posix/present.h"
#include "platform/posix/record.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::string shownCaption = caption ? caption : "Error";
  std::string shownText = text ? text : "";
  ozmira::platform::RecordMessageBox(shownCaption, shownText);
  if (ozmira::platform::Presentation().onScreen &&
      ozmira::platform::ShowMessageBoxWindow(shownCaption, shownText) == IDOK)
    return IDOK;
  // Headless, or when no box could be made: the message still reaches the user.
  std::string line = shownCaption + ": " + shownText;
  // Null text and caption give "Error: " and a line break.
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
  return IDOK;
}
