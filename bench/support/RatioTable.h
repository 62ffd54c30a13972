// Ratios to floors, computed from the run itself. A bench program lists which of its
// benchmarks is measured against which baseline; after the run the shared main prints
// the median of each against the median of its floor, both from the same run, and
// whether the ratio meets its target.
#pragma once

#include <initializer_list>

namespace ozbench {

struct Ratio {
  const char* figure;             // the benchmark measured
  const char* floor;              // the benchmark it is divided by
  double target;                  // the ratio it should stay within; 0 when there is none
  const char* measure = nullptr;  // a counter of both; null for the time per iteration
};

// Adds rows to the table, in the order given; meant for a namespace-scope object.
struct RatioRows {
  RatioRows(std::initializer_list<Ratio> rows);
};

}  // namespace ozbench
