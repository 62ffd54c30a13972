// The file a replay reads a recording from: opened without waiting (a FIFO or a device
// is refused before anything is read), checked to be a regular file, then read piece by
// piece. The platform's part of the recording reader.
#pragma once

#include <memory>
#include <string>

#include "tools/recording/Recording.h"

namespace ozmira::recording {

// Throws RecordingError with the reason ("not a regular file", the system's words). "-"
// is standard input, read as it comes (a pipe from `ozmira record -`): it cannot be
// played again, and a signal that interrupts a read ends it as the end of the input does,
// so that a stop request is never held up by a writer that sends nothing.
std::unique_ptr<RecordingSource> OpenRecordingFile(const std::string& path);

}  // namespace ozmira::recording
