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

void OZ_GetX_User(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  TheBlock();
  RunLoop(state, [user] { return OZ_GetX(user); });
}
BENCHMARK(OZ_GetX_User);

void OZ_GetPower1_User(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  TheBlock();
  RunLoop(state, [user] { return OZ_GetPower1(user); });
}
BENCHMARK(OZ_GetPower1_User);

void OZ_GetIRActive_(benchmark::State& state) {
  TheBlock();
  RunLoop(state, [] { return OZ_GetIRActive(); });
}
BENCHMARK(OZ_GetIRActive_);

void LoadDoubleOfUser(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view, user] { return view->X[user]; });
}
BENCHMARK(LoadDoubleOfUser);

void LoadIntOfUser(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view, user] { return view->Power1[user]; });
}
BENCHMARK(LoadIntOfUser);

void LoadByte(benchmark::State& state) {
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view] { return static_cast<int>(view->IRActive); });
}
BENCHMARK(LoadByte);

void EmptyCallOfUser(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  RunLoop(state, [user] { return OzBenchEmptyUserGetter(user); });
}
BENCHMARK(EmptyCallOfUser);

const RatioRows rows{
    {"OZ_GetX_User", "LoadDoubleOfUser", 1.5}, {"OZ_GetPower1_User", "LoadIntOfUser", 1.5},
    {"OZ_GetIRActive_", "LoadByte", 1.5},      {"EmptyCallOfUser", "LoadDoubleOfUser", 0},
    {"OZ_GetX_User", "EmptyCallOfUser", 0},
};

}  // namespace
