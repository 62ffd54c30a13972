#include "bench/support/RatioTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ozbench {

namespace {

std::vector<Ratio>& Rows() {
  static std::vector<Ratio> rows;
  return rows;
}

std::vector<Limit>& Limits() {
  static std::vector<Limit> limits;
  return limits;
}

// The console's report, and beside it each benchmark's figures: the time per iteration
// in nanoseconds (measure "") and every counter, each as the median that the library
// computed over the repetitions, or as the median of the repetitions passed one by one.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failed_ = true;
        continue;
      }
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      const bool median = aggregate && run.aggregate_name == "median";
      const bool worst = aggregate && run.aggregate_name == "max";
      if (aggregate && !median && !worst) continue;
      Figures& figures = worst    ? worsts_[run.run_name.function_name]
                         : median ? medians_[run.run_name.function_name]
                                  : samples_[run.run_name.function_name];
      figures[""].push_back(Nanoseconds(run));
      for (const auto& [name, counter] : run.counters) figures[name].push_back(counter.value);
    }
  }

  // Whether a benchmark ended with an error.
  bool failed() const { return failed_; }

  // The median of a benchmark's measure; negative when it did not run.
  double Median(const std::string& name, const std::string& measure) const {
    const std::vector<double>* values = Find(medians_, name, measure);
    return values ? MedianOf(*values) : -1.0;
  }

  // The largest repetition of a benchmark's measure; negative when it did not run.
  double Worst(const std::string& name, const std::string& measure) const {
    const std::vector<double>* values = Find(worsts_, name, measure);
    return values ? *std::max_element(values->begin(), values->end()) : -1.0;
  }

 private:
  using Figures = std::map<std::string, std::vector<double>>;

  // A benchmark's values of a measure from the aggregates, else from the repetitions one
  // by one; null when it did not run.
  const std::vector<double>* Find(const std::map<std::string, Figures>& aggregates,
                                  const std::string& name, const std::string& measure) const {
    for (const auto* source : {&aggregates, &samples_}) {
      auto figures = source->find(name);
      if (figures == source->end()) continue;
      auto values = figures->second.find(measure);
      if (values != figures->second.end() && !values->second.empty()) return &values->second;
    }
    return nullptr;
  }

  static double Nanoseconds(const Run& run) {
    return run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  static double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  }

  std::map<std::string, Figures> medians_;
  std::map<std::string, Figures> samples_;
  std::map<std::string, Figures> worsts_;
  bool failed_ = false;
};

// The file OZBENCH_RESULTS names, opened to append, or null.
std::FILE* ResultsFile() {
  const char* path = std::getenv("OZBENCH_RESULTS");
  return path && *path ? std::fopen(path, "a") : nullptr;
}

void PrintRatios(const CollectingReporter& reporter, const char* program, std::FILE* results) {
  if (Rows().empty()) return;
  std::printf("\n%-30s %-30s %-12s %12s %12s %8s %7s\n", "figure", "floor", "measure", "figure",
              "floor", "ratio", "target");
  for (const Ratio& row : Rows()) {
    const std::string measure = row.measure ? row.measure : "";
    const double figure = reporter.Median(row.figure, measure);
    const double floor = reporter.Median(row.floor, measure);
    if (figure < 0 || floor < 0) continue;  // filtered out of this run
    std::printf("%-30s %-30s %-12s %12.2f %12.2f", row.figure, row.floor,
                measure.empty() ? "ns" : measure.c_str(), figure, floor);
    if (floor > 0) std::printf(" %7.2fx", figure / floor);
    if (floor > 0 && row.target > 0)
      std::printf(" %6.1fx %s", row.target, figure / floor <= row.target ? "met" : "MISSED");
    std::printf("\n");
    if (results)
      std::fprintf(results, "ratio\t%s\t%s\t%s\t%s\t%.6g\t%.6g\t%.6g\t%g\n", program, row.figure,
                   row.floor, measure.empty() ? "ns" : measure.c_str(), figure, floor,
                   floor > 0 ? figure / floor : 0.0, row.target);
  }
}

void PrintLimits(const CollectingReporter& reporter, const char* program, std::FILE* results) {
  if (Limits().empty()) return;
  std::printf("\n%-30s %-20s %20s %12s\n", "figure", "measure", "worst repetition", "limit");
  for (const Limit& row : Limits()) {
    const double worst = reporter.Worst(row.figure, row.measure);
    if (worst < 0) continue;
    std::printf("%-30s %-20s %20.2f", row.figure, row.measure, worst);
    if (row.most > 0) std::printf(" %12.2f %s", row.most, worst <= row.most ? "met" : "MISSED");
    std::printf("\n");
    if (results)
      std::fprintf(results, "limit\t%s\t%s\t-\t%s\t%.6g\t-\t-\t%g\n", program, row.figure,
                   row.measure, worst, row.most);
  }
}

}  // namespace

RatioRows::RatioRows(std::initializer_list<Ratio> rows) {
  Rows().insert(Rows().end(), rows.begin(), rows.end());
}

LimitRows::LimitRows(std::initializer_list<Limit> rows) {
  Limits().insert(Limits().end(), rows.begin(), rows.end());
}

void WorstOfRepetitions(benchmark::internal::Benchmark* benchmark) {
  benchmark->ComputeStatistics("max", [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
  });
}

}  // namespace ozbench

// Repetitions with medians, interleaved at random so that a slow spell of the machine
// does not fall on one side of a ratio only. Arguments given on the command line come
// after these and win. Exit status 1 when a benchmark ended with an error.
int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  char repetitions[] = "--benchmark_repetitions=9";
  char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char minTime[] = "--benchmark_min_time=0.1";
  arguments.insert(arguments.end(), {repetitions, aggregatesOnly, interleaving, minTime});
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  ozbench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  std::FILE* results = ozbench::ResultsFile();
  ozbench::PrintRatios(reporter, program.c_str(), results);
  ozbench::PrintLimits(reporter, program.c_str(), results);
  if (results) std::fclose(results);
  if (reporter.failed()) std::fprintf(stderr, "%s: a benchmark failed\n", program.c_str());
  return reporter.failed() ? 1 : 0;
}
