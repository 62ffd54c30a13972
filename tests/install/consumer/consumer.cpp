// An application from outside the project, in C++: the installed header-only API,
// connected to the running driver, reads the current handset in one consistent state.
#include <cstdio>
#include <ozmira/ozmira.hpp>

int main() {
  auto device = ozmira::Device::connect();
  if (!device) {
    std::fprintf(stderr, "%s\n", device.error().message.c_str());
    return 1;
  }
  const ozmira::HandsetState hand = device->handset(device->current_user());
  std::printf("current user %d, %s\n", hand.user, hand.consistent ? "consistent" : "torn");
  return 0;
}
