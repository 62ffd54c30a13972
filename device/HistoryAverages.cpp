// Averages over the first slots of the history that the driver keeps. The sum runs
// from slot 0 upwards, one addition per slot: a sum taken in another order could differ
// in its last bits.
#include "OzmiraDev.h"
#include "shared/SharedView.h"

using namespace ozmira;

namespace {

template <double HistorySample::*quantity>
double Average(int count, int user) {
  SharedData* view = CurrentView();
  if (!view || !IsUserIndex(user)) return 0.0;
  const int slots = count > kHistorySlotCount ? kHistorySlotCount : count < 1 ? 1 : count;
  double sum = 0.0;
  for (int s = 0; s < slots; ++s) sum += Load(view->History[s].Sample[user].*quantity);
  return sum / slots;
}

}  // namespace

extern "C" {

double OZ_GetAverageDistance(int count, int user) {
  return Average<&HistorySample::Distance>(count, user);
}
double OZ_GetAverageRoll(int count, int user) { return Average<&HistorySample::Roll>(count, user); }
double OZ_GetAverageThetaX(int count, int user) {
  return Average<&HistorySample::ThetaX>(count, user);
}

}  // extern "C"
