#include "platform/posix/message_box.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/posix/record.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::string shownCaption = caption ? caption : "Error";
  std::string shownText = text ? text : "";
  ozmira::platform::RecordMessageBox(shownCaption, shownText);
  std::string line = shownCaption + ": " + shownText;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
  return IDOK;
}
