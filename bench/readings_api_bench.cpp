// Live readings against their floor: a plain load of the same field through the view
// that OZ_Initialize returned, in the same loop. A call that does nothing shows how
// much of a getter's time is the call itself.
#include "OzmiraDev.h"
#include "bench/support/BenchBlock.h"
#include "bench/support/EmptyCalls.h"
#include "bench/support/Loop.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

template <auto getter>
void CallOfUser(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  TheBlock();
  RunLoop(state, [user] { return getter(user); });
}
BENCHMARK(CallOfUser<OZ_GetX>)->Name("OZ_GetX_User");
BENCHMARK(CallOfUser<OZ_GetPower1>)->Name("OZ_GetPower1_User");
BENCHMARK(CallOfUser<OzBenchEmptyUserGetter>)->Name("EmptyCallOfUser");

void OZ_GetIRActive_(benchmark::State& state) {
  TheBlock();
  RunLoop(state, [] { return OZ_GetIRActive(); });
}
BENCHMARK(OZ_GetIRActive_);

void LoadDoubleOfUser(benchmark::State& state) { RunLoadOfUser(state, &ozmira::SharedData::X); }
BENCHMARK(LoadDoubleOfUser);

void LoadIntOfUser(benchmark::State& state) { RunLoadOfUser(state, &ozmira::SharedData::Power1); }
BENCHMARK(LoadIntOfUser);

void LoadByte(benchmark::State& state) {
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view] { return static_cast<int>(view->IRActive); });
}
BENCHMARK(LoadByte);

const RatioRows rows{
    {"OZ_GetX_User", "LoadDoubleOfUser", 1.5}, {"OZ_GetPower1_User", "LoadIntOfUser", 1.5},
    {"OZ_GetIRActive_", "LoadByte", 1.5},      {"EmptyCallOfUser", "LoadDoubleOfUser", 0},
    {"OZ_GetX_User", "EmptyCallOfUser", 0},
};

}  // namespace
