// Ratios to floors, computed from the run itself. A bench program lists which of its
// benchmarks is measured against which baseline; after the run the shared main prints
// the median of each against the median of its floor, both from the same run, and
// whether the ratio meets its target. A program may also hold a figure to a limit of its
// own, judged on the worst of its repetitions (the benchmark must compute the "max"
// statistic: WorstOfRepetitions).
//
// With OZBENCH_RESULTS naming a file, each row is also appended to it as one line of
// tab-separated fields, for scripts/bench.sh to write the figures up:
//   ratio <program> <figure> <floor> <measure> <figure's median> <floor's median> <ratio> <target>
//   limit <program> <figure> - <measure> <worst> - - <limit>
#pragma once

#include <benchmark/benchmark.h>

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

struct Limit {
  const char* figure;   // the benchmark measured
  const char* measure;  // a counter of it
  double most;          // the most its worst repetition may give; 0 to show it alone
};

struct LimitRows {
  LimitRows(std::initializer_list<Limit> rows);
};

// Has the benchmark report the largest of its repetitions too, for a Limit row.
void WorstOfRepetitions(benchmark::internal::Benchmark* benchmark);

}  // namespace ozbench
