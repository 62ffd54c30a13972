// Button decoding against its floor: one load of the handset's button word through the
// view that OZ_Initialize returned. Two more baselines take the figure apart: calls
// that do nothing, with the same arguments (the call and its thirteen or nine
// arguments), and the same twelve flags decoded and written inline (the work itself).
#include <cstdint>

#include "OzmiraDev.h"
#include "bench/support/BenchBlock.h"
#include "bench/support/EmptyCalls.h"
#include "bench/support/Loop.h"
#include "bench/support/PlainDecoder.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

// Every output asked for, as the calibration and a game loop ask for them. Reachable
// from outside, as a caller's variables are, so that no store to them can be dropped
// where the call is inlined.
struct Outputs {
  unsigned char flags[12] = {};
  int wheel = 0;
  Outputs() { benchmark::DoNotOptimize(this); }
};

// Runs call(flags, wheel, user) with outputs of the kind above.
template <class Call>
void RunWithOutputs(benchmark::State& state, Call call) {
  const int user = Opaque(kBenchUser);
  TheBlock();
  Outputs out;
  RunLoop(state, [&] { return call(out.flags, out.wheel, user); });
}

template <auto getButtons>
void CallLikeGetButtons(benchmark::State& state) {
  RunWithOutputs(state, [](unsigned char* f, int&, int user) {
    return getButtons(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10],
                      &f[11], user);
  });
}
BENCHMARK(CallLikeGetButtons<OZ_GetButtons>)->Name("OZ_GetButtons_AllOutputs");
BENCHMARK(CallLikeGetButtons<OzBenchEmptyButtons>)->Name("EmptyCallLikeGetButtons");

void PlainCDecoder(benchmark::State& state) {
  OzBenchSetPlainView(TheBlock().view());
  CallLikeGetButtons<OzBenchPlainButtons>(state);
}
BENCHMARK(PlainCDecoder);

template <auto getClickWheel>
void CallLikeGetClickWheel(benchmark::State& state) {
  RunWithOutputs(state, [](unsigned char* f, int& wheel, int user) {
    getClickWheel(&f[0], &f[1], &f[2], &f[3], &f[4], &wheel, &f[5], &f[6], user);
    return wheel;
  });
}
BENCHMARK(CallLikeGetClickWheel<OZ_GetClickWheel>)->Name("OZ_GetClickWheel_AllOutputs");
BENCHMARK(CallLikeGetClickWheel<OzBenchEmptyClickWheel>)->Name("EmptyCallLikeGetClickWheel");

void LoadButtonWord(benchmark::State& state) { RunLoadOfUser(state, &ozmira::SharedData::Buttons); }
BENCHMARK(LoadButtonWord);

// The outputs of OZ_GetButtons in argument order, by bit.
constexpr int kButtonBits[12] = {2, 1, 0, 5, 4, 3, 8, 7, 6, 9, 12, 15};

// Twelve separate byte stores, as the library makes them: through volatile, or the
// compiler would merge them into a few wide ones that it assembles at greater cost.
void DecodeTwelveFlagsInline(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  ozmira::SharedData* view = TheBlock().view();
  Outputs out;
  volatile unsigned char* flags = out.flags;
  RunLoop(state, [&] {
    const auto pressed = ~static_cast<std::uint32_t>(view->Buttons[user]);
#pragma GCC unroll 12
    for (int i = 0; i < 12; ++i)
      flags[i] = static_cast<unsigned char>((pressed >> kButtonBits[i]) & 1u);
    return pressed;
  });
}
BENCHMARK(DecodeTwelveFlagsInline);

const RatioRows rows{
    {"OZ_GetButtons_AllOutputs", "PlainCDecoder", 1.05},
    {"OZ_GetButtons_AllOutputs", "LoadButtonWord", 3},
    {"OZ_GetClickWheel_AllOutputs", "LoadButtonWord", 3},
    {"EmptyCallLikeGetButtons", "LoadButtonWord", 0},
    {"EmptyCallLikeGetClickWheel", "LoadButtonWord", 0},
    {"DecodeTwelveFlagsInline", "LoadButtonWord", 0},
    {"OZ_GetButtons_AllOutputs", "EmptyCallLikeGetButtons", 0},
    {"OZ_GetButtons_AllOutputs", "DecodeTwelveFlagsInline", 0},
    {"OZ_GetClickWheel_AllOutputs", "EmptyCallLikeGetClickWheel", 0},
};

}  // namespace
