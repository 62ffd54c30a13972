// The one loop of every figure and every floor, so that a ratio compares like with
// like: each iteration's value must reach a register, and memory is clobbered, so that
// neither a library call nor a plain load can be hoisted out of the loop or dropped.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/support/BenchBlock.h"

namespace ozbench {

// benchmark::DoNotOptimize, held to a register. Its register-or-memory operand lets
// GCC name the field's own memory instead of loading it, which leaves a floor of an
// empty loop; a register operand needs the value itself.
template <class T>
inline __attribute__((always_inline)) void KeepInRegister(T value) {
  asm volatile("" : : "r"(value) : "memory");
}

template <class Read>
void RunLoop(benchmark::State& state, Read read) {
  for (auto _ : state) {
    KeepInRegister(read());
    benchmark::ClobberMemory();
  }
}

// A value the compiler cannot see through, such as the user index of a reading.
template <class T>
T Opaque(T value) {
  benchmark::DoNotOptimize(value);
  return value;
}

// The handset the readings benchmarks read: the last entry of each per-user array.
inline constexpr int kBenchUser = 3;

// The floor of a per-user reading: a plain load of the handset's entry through the view
// that OZ_Initialize returned.
template <class T>
void RunLoadOfUser(benchmark::State& state, T (ozmira::SharedData::*field)[ozmira::kUserCount]) {
  const int user = Opaque(kBenchUser);
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view, field, user] { return (view->*field)[user]; });
}

}  // namespace ozbench
