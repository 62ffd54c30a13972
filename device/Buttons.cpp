// Button decoding. The driver keeps each handset's buttons in a word in which a pressed
// button is a clear bit; each call reads the word once, so that all outputs of one call
// agree, and writes its outputs in ascending order of the bits they report (one
// variable passed for two outputs ends with the higher bit's flag).
#include <initializer_list>

#include "OzmiraDev.h"
#include "shared/SharedView.h"

using namespace ozmira;

namespace {

// A missing view or handset reads as a word with nothing pressed: every output is 0.
std::uint32_t ReadButtonWord(int user) {
  SharedData* view = SharedView;
  return view && IsUserIndex(user) ? static_cast<std::uint32_t>(Load(view->Buttons[user]))
                                   : 0xFFFFFFFFu;
}

unsigned char Pressed(std::uint32_t word, int bit) {
  return static_cast<unsigned char>(((word >> bit) & 1u) ^ 1u);
}

// A caller that does not want an output may pass null for it.
template <class T>
void Put(T* output, T value) {
  if (output) *output = value;
}

struct Output {
  unsigned char* to;
  int bit;
};

// Writes each output's pressed flag, in the order given.
void PutPressed(std::uint32_t word, std::initializer_list<Output> outputs) {
  for (const Output& output : outputs) Put(output.to, Pressed(word, output.bit));
}

}  // namespace

extern "C" {

int OZ_GetButtons(unsigned char* b2, unsigned char* b1, unsigned char* b0, unsigned char* b5,
                  unsigned char* centre, unsigned char* b3, unsigned char* b8, unsigned char* b7,
                  unsigned char* b6, unsigned char* b9, unsigned char* b12, unsigned char* b15,
                  int user) {
  const std::uint32_t word = ReadButtonWord(user);
  PutPressed(word, {{b0, 0},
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
  return Pressed(word, 15);
}

void OZ_GetClickWheel(unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3,
                      unsigned char* b4, int* wheel, unsigned char* b12, unsigned char* b15,
                      int user) {
  const std::uint32_t word = ReadButtonWord(user);
  PutPressed(word, {{b0, 0}, {b1, 1}, {b2, 2}, {b3, 3}, {b4, 4}});
  // Bits 5 to 10 with the weights 1, 2, 4, 16, 32, 64: weight 8 is never used.
  Put(wheel, Pressed(word, 5) * 1 + Pressed(word, 6) * 2 + Pressed(word, 7) * 4 +
                 Pressed(word, 8) * 16 + Pressed(word, 9) * 32 + Pressed(word, 10) * 64);
  PutPressed(word, {{b12, 12}, {b15, 15}});
}

// Each byte is read just before it is written, in argument order.
int OZ_GetVirtualButtons(unsigned char* g2, unsigned char* g3, unsigned char* g0, unsigned char* g1,
                         unsigned char* g4, unsigned char* g5, unsigned char* g6, unsigned char* g7,
                         int user) {
  SharedData* view = SharedView;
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
