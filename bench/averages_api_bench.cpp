// The history average over all 60 slots against the same 60 loads and additions
// written inline, through the view that OZ_Initialize returned.
#include "OzmiraDev.h"
#include "bench/support/BenchBlock.h"
#include "bench/support/Loop.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

void OZ_GetAverageThetaX_60Slots(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  const int count = Opaque(ozmira::kHistorySlotCount);
  TheBlock();
  RunLoop(state, [user, count] { return OZ_GetAverageThetaX(count, user); });
}
BENCHMARK(OZ_GetAverageThetaX_60Slots);

void SumOf60SlotsInline(benchmark::State& state) {
  const int user = Opaque(kBenchUser);
  const int count = Opaque(ozmira::kHistorySlotCount);
  ozmira::SharedData* view = TheBlock().view();
  RunLoop(state, [view, user, count] {
    double sum = 0.0;
    for (int s = 0; s < count; ++s) sum += view->History[s].Sample[user].ThetaX;
    return sum / count;
  });
}
BENCHMARK(SumOf60SlotsInline);

const RatioRows rows{{"OZ_GetAverageThetaX_60Slots", "SumOf60SlotsInline", 1.5}};

}  // namespace
