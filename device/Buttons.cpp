// Button decoding. The driver keeps each handset's buttons in a word in which a pressed
// button is a clear bit; each call reads the word once, so that all outputs of one call
// agree, and writes its outputs in ascending order of the bits they report (one
// variable passed for two outputs ends with the higher bit's flag).
#include <cstddef>

#include "OzmiraDev.h"
#include "shared/SharedView.h"

using namespace ozmira;

namespace {

// The pressed buttons of the handset as set bits (the word inverted); none, 0, for a
// missing view or handset. The empty statement at the end hides the value from the
// optimiser, which would otherwise decode the missing handset's 0 separately and merge
// the two decodings through a dozen spilled flags: one decoding, straight through.
std::uint32_t ReadPressed(int user) {
  SharedData* view = CurrentView();
  std::uint32_t pressed = 0;
  if (view && IsUserIndex(user)) [[likely]]
    pressed = ~static_cast<std::uint32_t>(Load(view->Buttons[user]));
  asm("" : "+r"(pressed));
  return pressed;
}

unsigned char Pressed(std::uint32_t pressed, int bit) {
  return static_cast<unsigned char>((pressed >> bit) & 1u);
}

// A caller that does not want an output may pass null for it. One test and jump per
// output, which a caller's loop predicts every time (it passes the same outputs at every
// call): cheaper than selecting a local's address for the unwanted ones, whose selects
// sit in the chain of every store.
template <class T>
[[gnu::always_inline]] inline void Put(T* output, T value) {
  if (output) *output = value;
}

struct Output {
  unsigned char* to;
  int bit;
};

// Writes each output's pressed flag, in the order given. Unrolled and inlined, so that
// the list never exists at run time: built on the stack and walked, it cost more than
// the decoding itself.
template <std::size_t count>
[[gnu::always_inline]] inline void PutPressed(std::uint32_t pressed,
                                              const Output (&outputs)[count]) {
#pragma GCC unroll 16
  for (const Output& output : outputs) Put(output.to, Pressed(pressed, output.bit));
}

}  // namespace

extern "C" {

int OZ_GetButtons(unsigned char* b2, unsigned char* b1, unsigned char* b0, unsigned char* b5,
                  unsigned char* centre, unsigned char* b3, unsigned char* b8, unsigned char* b7,
                  unsigned char* b6, unsigned char* b9, unsigned char* b12, unsigned char* b15,
                  int user) {
  const std::uint32_t pressed = ReadPressed(user);
  PutPressed(pressed, {{b0, 0},
                       {b1, 1},
                       {b2, 2},
                       {b3, 3},
                       {centre, 4},
                       {b5, 5},
                       {b6, 6},
                       {b7, 7},
                       {b8, 8},
                       {b9, 9},
                       {b12, 12},
                       {b15, 15}});
  return Pressed(pressed, 15);
}

void OZ_GetClickWheel(unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3,
                      unsigned char* b4, int* wheel, unsigned char* b12, unsigned char* b15,
                      int user) {
  const std::uint32_t pressed = ReadPressed(user);
  PutPressed(pressed, {{b0, 0}, {b1, 1}, {b2, 2}, {b3, 3}, {b4, 4}});
  // Bits 5 to 10 with the weights 1, 2, 4, 16, 32, 64 (weight 8 is never used): bits 5
  // to 7 become bits 0 to 2 of the value, bits 8 to 10 its bits 4 to 6.
  Put(wheel, static_cast<int>(((pressed >> 5) & 0x7u) | ((pressed >> 4) & 0x70u)));
  PutPressed(pressed, {{b12, 12}, {b15, 15}});
}

// Each byte is read just before it is written, in argument order.
int OZ_GetVirtualButtons(unsigned char* g2, unsigned char* g3, unsigned char* g0, unsigned char* g1,
                         unsigned char* g4, unsigned char* g5, unsigned char* g6, unsigned char* g7,
                         int user) {
  SharedData* view = CurrentView();
  auto read = [&](int group) -> unsigned char {
    return view && IsUserIndex(user) ? Load(view->VirtualButtons[group][user]) : 0;
  };
  Put(g2, read(2));
  Put(g3, read(3));
  Put(g0, read(0));
  Put(g1, read(1));
  Put(g4, read(4));
  Put(g5, read(5));
  Put(g6, read(6));
  const unsigned char last = read(7);
  Put(g7, last);
  return last;
}

}  // extern "C"
