// The driver's ten information replies, asked for through the library.
#pragma once

#include <string>

namespace ozmira::cli {

// Asks for all ten (about two seconds: each query waits 200 ms) and returns them as one
// JSON object, a missing reply as null; `missing` names the replies that did not come,
// separated by ", ". Needs the connection (ConnectToDriver).
std::string AskInfoRepliesJson(std::string& missing);

}  // namespace ozmira::cli
