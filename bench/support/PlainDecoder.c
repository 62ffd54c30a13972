/*
 * Turns one user's button word in a block into separate 0 or 1 bytes, through a shared pointer
 * that must be set first.
 */
#include "bench/support/PlainDecoder.h"

#include <stdatomic.h>
#include <stddef.h>

enum { kButtonsOffset = 1400, kUsers = 4 };

static const unsigned char* _Atomic view;

void OzBenchSetPlainView(const void* block) {
  /* Release pairs with the acquire load below, so a reader that sees the pointer also sees block
     contents written before it. */
  atomic_store_explicit(&view, (const unsigned char*)block, memory_order_release);
}

int OzBenchPlainButtons(unsigned char* b2, unsigned char* b1, unsigned char* b0,
                        unsigned char* b5, unsigned char* centre, unsigned char* b3,
                        unsigned char* b8, unsigned char* b7, unsigned char* b6,
                        unsigned char* b9, unsigned char* b12, unsigned char* b15, int user) {
  const unsigned char* block = atomic_load_explicit(&view, memory_order_acquire);
  unsigned pressed = 0;
  /* Without a block or with a user outside 0 to 3, pressed stays 0 and so do all outputs.
     Otherwise a clear bit means 1: 0xFFFFFFFE inverts to 1, setting only b0. */
  if (block && user >= 0 && user < kUsers)
    pressed = ~(unsigned)*(const volatile int*)(block + kButtonsOffset + 4 * user);
  if (b0) *b0 = pressed & 1;
  if (b1) *b1 = (pressed >> 1) & 1;
  if (b2) *b2 = (pressed >> 2) & 1;
  if (b3) *b3 = (pressed >> 3) & 1;
  if (centre) *centre = (pressed >> 4) & 1;
  if (b5) *b5 = (pressed >> 5) & 1;
  if (b6) *b6 = (pressed >> 6) & 1;
  if (b7) *b7 = (pressed >> 7) & 1;
  if (b8) *b8 = (pressed >> 8) & 1;
  if (b9) *b9 = (pressed >> 9) & 1;
  if (b12) *b12 = (pressed >> 12) & 1;
  if (b15) *b15 = (pressed >> 15) & 1;
  /* Bit 15 is returned even when b15 is null. */
  return (pressed >> 15) & 1;
}
