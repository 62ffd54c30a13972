// Prints the current handset's pointer position and the buttons it holds, five times a
// second for a few seconds (3, or the number of seconds given), then exits.
// Start ozmira-driver first.
#include <OzmiraDev.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// The outputs of OZ_GetButtons, in argument order, by the names the tools use.
constexpr std::array<const char*, 12> kButtonNames = {"button1", "button2", "button3",  "button4",
                                                      "centre",  "button6", "button7",  "button8",
                                                      "button9", "discard", "button11", "button12"};

std::string PressedButtons(int user) {
  std::array<unsigned char, 12> p{};
  OZ_GetButtons(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10],
                &p[11], user);
  std::string names;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i]) names += std::string(" ") + kButtonNames[i];
  return names.empty() ? " none" : names;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 3;
  if (argc > 1) {
    const std::string text = argv[1];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (argc > 2 || error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > 3600) {
      std::fputs("usage: position_cpp [SECONDS, 1 to 3600, default 3]\n", stderr);
      return 2;
    }
  }
  if (!OZ_Initialize()) return 1;  // the library has said why
  for (int i = 0; i < 5 * seconds; ++i) {
    const int user = OZ_GetCurrentUser();
    std::printf("user %d: x %.1f y %.1f buttons:%s\n", user, OZ_GetX(user), OZ_GetY(user),
                PressedButtons(user).c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 0;
}
