/*
 * Defines the do-nothing calls apart from the benchmarks, whose compilation sees only declarations
 * and so cannot inline them away.
 */
#include "bench/support/EmptyCalls.h"

extern "C" {

double OzBenchEmptyUserGetter(int) { return 0.0; }

int OzBenchEmptyButtons(unsigned char*, unsigned char*, unsigned char*, unsigned char*,
                        unsigned char*, unsigned char*, unsigned char*, unsigned char*,
                        unsigned char*, unsigned char*, unsigned char*, unsigned char*, int) {
  return 0;
}

// Leaves the caller's wheel untouched, so the benchmark reads back its initial 0.
void OzBenchEmptyClickWheel(unsigned char*, unsigned char*, unsigned char*, unsigned char*,
                            unsigned char*, int*, unsigned char*, unsigned char*, int) {}

}  // extern "C"
