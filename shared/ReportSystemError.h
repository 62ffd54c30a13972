#pragma once

namespace ozmira {

// Shows "<description> failed with error <code>: <system text>" in a message box
// captioned "Error", with the calling thread's last-error code, and waits until the
// user closes it. Call it right after the failing platform call.
//
// When the system has no text for the code, the text reads "unknown error" and a line
// break; when the message cannot be composed for lack of memory, the box shows the
// description alone, so the user still learns which step failed.
void ReportSystemError(const char* description);

}  // namespace ozmira
