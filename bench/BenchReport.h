#pragma once

// The console report of the benchmarks, keeping each run's time so that
// ratios between runs can be printed after them.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median stands for the benchmark.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

inline void printRatio(std::ostream& out, const CapturingReporter& r, const char* what, const char* numerator,
                       const char* denominator, const char* goal) {
  auto n = r.times.find(numerator);
  auto d = r.times.find(denominator);
  out << what << ": ";
  if (n == r.times.end() || d == r.times.end() || d->second <= 0)
    out << "n/a";
  else
    out << n->second / d->second;
  out << " (goal " << goal << ")\n";
}

// The same against a lower bound, saying whether it is met.
inline void printRatio(std::ostream& out, const CapturingReporter& r, const char* what, const char* numerator,
                       const char* denominator, double atLeast) {
  auto n = r.times.find(numerator);
  auto d = r.times.find(denominator);
  out << what << ": ";
  if (n == r.times.end() || d == r.times.end() || d->second <= 0) {
    out << "n/a (goal >= " << atLeast << ")\n";
    return;
  }
  const double ratio = n->second / d->second;
  out << ratio << " (goal >= " << atLeast << ": " << (ratio >= atLeast ? "met" : "NOT met") << ")\n";
}
