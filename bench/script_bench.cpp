// The cost of the script's limits: a Lua loop (arithmetic, a table write and
// a string concatenation per turn) called as a game callback, with the time
// limit's instruction-count hook and the budget's allocator against the
// same loop with no time limit (no hook). Prints the ratio and the
// machine's load.

#include "MachineLoad.h"
#include "script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const char* const WORK = R"(
function work()
  local t = {}
  local s = ""
  for i = 1, 200000 do
    t[i % 100 + 1] = i * 0.5
    if i % 1000 == 0 then s = s .. "x" end
  end
end
)";

std::map<std::string, double> millisecondsPerCall;

void runWork(benchmark::State& state, double timeLimitSeconds) {
  ScriptLimits limits;
  limits.timeLimitSeconds = timeLimitSeconds;
  std::unique_ptr<ScriptState> script = createScriptState(nullptr, nullptr, limits);
  for (auto _ : state) callGameCallback(script->get(), "work");
}

void BM_LoopWithoutTimeLimit(benchmark::State& state) { runWork(state, 0); }
void BM_LoopWithTimeLimit(benchmark::State& state) { runWork(state, 10); }

BENCHMARK(BM_LoopWithoutTimeLimit)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoopWithTimeLimit)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the median of each benchmark for the ratio.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") millisecondsPerCall[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char folder[] = "/tmp/cubeworld-script-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
  std::ofstream(std::string(folder) + "/world.lua") << WORK;
  std::ostream report(std::cout.rdbuf());
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  MedianCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout.rdbuf(report.rdbuf());
  std::remove((std::string(folder) + "/world.lua").c_str());
  rmdir(folder);
  const double without = millisecondsPerCall["BM_LoopWithoutTimeLimit"];
  const double with = millisecondsPerCall["BM_LoopWithTimeLimit"];
  std::printf("loop of 200000 turns: %.2f ms without a time limit, %.2f ms with one (medians of 5)\n", without, with);
  if (without > 0) std::printf("time limit hook: %.3f x the loop without it\n", with / without);
  std::printf("%s\n", machineLoad().c_str());
  return 0;
}
