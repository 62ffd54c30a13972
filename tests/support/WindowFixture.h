// Fixture for tests of the window services: headless (whatever display the session
// has), on the test clock from 0, with a window class whose procedure records what it
// gets and can be given handlers per message; every window the test left is destroyed
// and the queue emptied afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/gdi/surface.h"
#include "platform/win32.h"

namespace ozmira::test {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the recording class, whose brush is red.
  HWND MakeWindow(DWORD style = WS_POPUP, RECT place = {0, 0, 200, 100}, HWND parent = nullptr,
                  DWORD exStyle = 0, LPVOID parameter = nullptr);
  // A window of a class with its own brush colour.
  HWND MakeWindowWithBrush(COLORREF colour, RECT place, DWORD exStyle = 0);

  // Handler for one message of every recording window; its result is the procedure's.
  void On(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler);

  // Retrieves and dispatches with PeekMessageA until nothing waits; the messages seen.
  std::vector<UINT> Pump();

  // What the recording windows received, in order, only these messages.
  std::vector<Received> ReceivedOf(std::initializer_list<UINT> messages) const;

  std::vector<Received> received_;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers_;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::string ClassFor(COLORREF colour);
  std::map<COLORREF, std::string> classes_;
  std::vector<HBRUSH> brushes_;
};

// The colour of a pixel of a surface, 0x00RRGGBB.
std::uint32_t PixelOf(const platform::Surface& surface, int x, int y);
// 0x00RRGGBB of a COLORREF.
std::uint32_t Rgb(COLORREF colour);

}  // namespace ozmira::test
