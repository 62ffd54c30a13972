// ozmira ir: learn, fetch and send infrared codes.
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Answered.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// Exit status of "get" when the wait ends without a code.
constexpr int kMissingReply = 3;

int Learn() {
  if (!ConnectToDriver()) return 1;
  // The function passed in makes the library call and returns the line that describes it.
  // MakeRequest gives the exit status.
  return MakeRequest("ir", "learn", &SharedData::LearnCodeRequest, [] {
    OZ_LearnCode();
    return std::string("learning requested ('ozmira ir get' fetches the code)");
  });
}

int Get(bool json) {
  if (!ConnectToDriver()) return 1;
  unsigned char code[kIRCodeSize];
  int length = 0;
  // The library writes the length through the pointer, so `length` and `code` are used only once
  // the query counts as answered.
  if (!QueryAnswered(&SharedData::IRCodeRequest, [&] { OZ_GetIRCode(code, &length); })) {
    // The missing code is told on stdout in the form asked for, so a JSON reader still gets an
    // object, and once more on stderr for a person.
    std::puts(json ? "{\"length\":null,\"code\":null}" : "missing: no code within 200 ms");
    std::fputs("ozmira ir: the driver did not answer within 200 ms\n", stderr);
    return kMissingReply;
  }
  std::string hex = HexBytes(code, static_cast<std::size_t>(length));
  // A code of no bytes prints as "0 bytes" without the colon, or as length 0 with an empty string
  // in JSON.
  if (json)
    std::printf("{\"length\":%d,\"code\":%s}\n", length, JsonString(hex).c_str());
  else
    std::printf("%d bytes%s%s\n", length, length ? ": " : "", hex.c_str());
  return 0;
}

// Joins the bytes of all words, so "26 5a 2d" as one word or as three gives the same code. Each
// word must hold whole bytes: "2" followed by "6" is refused at the first.
int Send(const Arguments& hexArguments) {
  std::vector<unsigned char> code;
  for (const std::string& arg : hexArguments) {
    auto bytes = ParseHexBytes(arg);
    if (!bytes) return ArgumentError("ir", "'" + arg + "' is not bytes in hex");
    code.insert(code.end(), bytes->begin(), bytes->end());
  }
  // Words that hold only blanks parse to no bytes, so this also catches a call that did have
  // arguments.
  if (code.empty()) return ArgumentError("ir", "send wants the code's bytes in hex");
  // Checked before the size is narrowed to int and before connecting, so a code that is too long
  // never reaches the library.
  if (code.size() > kIRCodeSize)
    return ArgumentError("ir", "a code has at most 512 bytes, not " + std::to_string(code.size()));
  if (!ConnectToDriver()) return 1;
  return MakeRequest("ir", "send", &SharedData::SendIRCodeRequest, [&] {
    OZ_SendIRCode(code.data(), static_cast<int>(code.size()));
    return "sent " + std::to_string(code.size()) + " bytes";
  });
}

}  // namespace

const tools::OptionTable kInfraredCodeOptions = {
    .head =
        "usage: ozmira ir learn\n"
        "       ozmira ir get [--json]\n"
        "       ozmira ir send HEX...\n"
        "  learn  ask the driver to learn a code (fetch it afterwards with get)\n"
        "  get    fetch the driver's code (waits 200 ms) and print its bytes in hex; a code\n"
        "         the driver did not give within the wait is missing (null in JSON), exit 3\n"
        "  send   send a code of 1 to 512 bytes, given in hex: 26 5a 2d, 265a2d or 0x26 ...\n",
    .options = {{"--json", "", "with get: one JSON object instead of the hex"}},
    .words = tools::OwnWords::Plain,
    .actions = {"learn", "get", "send"},
};

int RunInfraredCode(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("ir", kInfraredCodeOptions, arguments, options)) return *status;
  const Arguments& words = options.words;
  const std::string what = words.empty() ? "" : words[0];
  // Everything after the action word. The conditional keeps the start from passing the end when
  // there are no words.
  const Arguments rest(words.begin() + (words.empty() ? 0 : 1), words.end());
  // Tested before the action itself, so "ozmira ir --json" alone is told where --json belongs
  // rather than asked for an action.
  if (options.Has("--json") && what != "get")
    return ArgumentError("ir", "--json goes with get only");
  if ((what == "learn" || what == "get") && !rest.empty())
    return ArgumentError("ir", "unknown argument '" + rest[0] + "'");
  if (what == "learn") return Learn();
  if (what == "get") return Get(options.Has("--json"));
  if (what == "send") return Send(rest);
  // Reached only when no action matched: either none was given or the word is unknown.
  return ArgumentError("ir",
                       what.empty() ? "say learn, get or send" : "unknown action '" + what + "'");
}

}  // namespace ozmira::cli
