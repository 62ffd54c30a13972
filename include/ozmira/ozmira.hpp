// The C++20 API of libOzmiraDev, header-only over the library's 80 exports (no export of
// its own, so the library's binary interface stays as it is). docs/cpp.md shows it in use.
//
//   auto device = ozmira::Device::connect();   // never a message box
//   if (!device) { std::cerr << device.error().message << "\n"; return 1; }
//   ozmira::HandsetState hand = device->handset(device->current_user());
//   ozmira::EventStream events(*device);
//   while (auto event = events.next_for(std::chrono::seconds(5))) ...
//
// Errors: Device::connect() returns its failure as a value (the block's name, why, and
// the system's error as a std::error_code); ConnectResult::value() throws ConnectError,
// a std::system_error, for those who prefer an exception. Other misuse throws the
// standard exceptions: std::out_of_range for a user index outside 0 to 3,
// std::length_error for an infrared code longer than 512 bytes.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include "block.hpp"
#include "calibration.hpp"
#include "connect_error.hpp"
#include "device.hpp"
#include "event_stream.hpp"
#include "settings.hpp"
#include "update_watch.hpp"
#include "values.hpp"
