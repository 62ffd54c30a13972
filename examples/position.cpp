// Prints the current handset's pointer position and the buttons it holds, five times a
// second for a few seconds (3, or the number of seconds given), then exits.
// Start ozmira-driver first.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ozmira/ozmira.hpp>
#include <string>
#include <thread>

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
  // Quiet: no message box, the failure says which block and why.
  auto device = ozmira::Device::connect();
  if (!device) {
    std::fprintf(stderr, "position_cpp: %s\n", device.error().message.c_str());
    return 1;
  }
  for (int i = 0; i < 5 * seconds; ++i) {
    const int user = device->current_user();
    if (user < 0 || user >= ozmira::kHandsetCount) continue;  // the driver's own business
    // Position and buttons from one update of the driver.
    const ozmira::HandsetState hand = device->handset(user);
    std::string names;
    for (ozmira::Button button : hand.buttons) names += " " + std::string(ozmira::name(button));
    std::printf("user %d: x %.1f y %.1f buttons:%s\n", user, hand.pointer.x, hand.pointer.y,
                names.empty() ? " none" : names.c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 0;
}
