/*
 * Checks that a batch run on several threads looks to the caller as if it had run on one: log
 * texts arrive in task order on the calling thread, and a failed CHECK is reported at its place in
 * that order. The tests force awkward timings, with work that shrinks by index and atomic flags
 * that hold one task back until something else has happened. Pools are also reused, even after a
 * report that unwinds.
 */
#include "core/Fatal.h"
#include "core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tasks whose work shrinks with the index, so that later ones tend to end
// first.
void busyWork(size_t index, size_t nbTasks, std::ostream& log) {
  // volatile keeps the compiler from dropping the loop. With 40 tasks, task 0 does 800000 steps
  // and task 39 does 20000.
  volatile uint64_t sum = 0;
  for (size_t i = 0; i < (nbTasks - index) * 20000; ++i) sum = sum + i;
  log << "task " << index << ";";
}

struct UnwindFromReport {};
[[noreturn]] void throwUnwind() { throw UnwindFromReport{}; }

}  // namespace

TEST(WorkerPool, FinishedLogsComeInTaskOrderOnTheCallingThread) {
  for (int nbThreads : {1, 2, 7}) {
    WorkerPool pool(nbThreads);
    EXPECT_EQ(pool.size(), nbThreads);
    // The same pool takes the three batches in turn; the empty one must return without handing
    // over a log.
    for (size_t nbTasks : {size_t(0), size_t(1), size_t(40)}) {
      std::vector<std::atomic<int>> runs(nbTasks);
      std::vector<size_t> order;
      std::string log;
      const std::thread::id caller = std::this_thread::get_id();
      pool.run(
          nbTasks,
          [&](size_t i, std::ostream& out) {
            runs[i] += 1;
            busyWork(i, nbTasks, out);
          },
          [&](size_t i, const std::string& text) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
            log += text;
          });
      std::string expected;
      for (size_t i = 0; i < nbTasks; ++i) {
        EXPECT_EQ(runs[i], 1) << i;
        EXPECT_EQ(order[i], i);
        expected += "task " + std::to_string(i) + ";";
      }
      EXPECT_EQ(order.size(), nbTasks);
      EXPECT_EQ(log, expected) << nbThreads << " threads";
    }
  }
}

TEST(WorkerPool, WaitingRunsOnTheCallingThreadWhileATaskIsBusy) {
  WorkerPool pool(2);
  std::atomic<int> nbWaits{0};
  std::vector<size_t> finishedSoFar;
  const std::thread::id caller = std::this_thread::get_id();
  // Task 0 holds back the batch, so the first two wait reports must say 0 finished, even if the
  // other thread has already ended tasks 1 and 2.
  pool.run(
      3,
      [&](size_t i, std::ostream&) {
        // The first task ends only once the caller has waited twice.
        if (i == 0)
          while (nbWaits.load() < 2) std::this_thread::yield();
      },
      [](size_t, const std::string&) {},
      [&](size_t nbFinished) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        finishedSoFar.push_back(nbFinished);
        nbWaits += 1;
      },
      1);
  ASSERT_GE(finishedSoFar.size(), 2u);
  EXPECT_EQ(finishedSoFar[0], 0u);
  EXPECT_EQ(finishedSoFar[1], 0u);
}

// Task 7 fails first, while task 5 waits for it; then task 5 fails too.
// The report is task 5's, after the logs of tasks 0 to 4 and the part of
// task 5's before its check, as on one thread.
TEST(WorkerPoolDeathTest, TheFirstFailedTaskInOrderIsReportedAfterTheLogsBeforeIt) {
  // The pool is made inside the lambda so that its threads start in the child process of the death
  // test. With four threads, task 5 can spin while another thread goes on to task 7.
  auto failing = [] {
    WorkerPool pool(4);
    std::atomic<bool> sevenFailed{false};
    pool.run(
        12,
        [&](size_t i, std::ostream& log) {
          log << "[" << i;
          if (i == 5)
            while (!sevenFailed.load()) std::this_thread::yield();
          if (i == 7) sevenFailed = true;
          CHECK(i != 5 && i != 7);
          log << "]";
        },
        [](size_t, const std::string& text) { std::fprintf(stderr, "%s", text.c_str()); });
  };
  EXPECT_EXIT(failing(), ::testing::ExitedWithCode(1),
              "\\[0\\]\\[1\\]\\[2\\]\\[3\\]\\[4\\]\\[5ERROR : .*Condition: i != 5 && i != 7");
}

TEST(WorkerPool, AReportThatUnwindsLeavesThePoolUsable) {
  // The handler throws where the process would otherwise end, so the failed check leaves run() as
  // an exception on this thread.
  setFatalEndHandler(throwUnwind);
  WorkerPool pool(3);
  std::string log;
  testing::internal::CaptureStderr();
  EXPECT_THROW(pool.run(
                   6, [](size_t i, std::ostream& out) {
                     out << i;
                     CHECK(i != 2);
                   },
                   [&](size_t, const std::string& text) { log += text; }),
               UnwindFromReport);
  const std::string report = testing::internal::GetCapturedStderr();
  setFatalEndHandler(nullptr);
  // Tasks 3 to 5 may have run too, but their logs are not handed over; task 2 adds the "2" it
  // wrote before its check.
  EXPECT_EQ(log, "012");
  EXPECT_NE(report.find("Condition: i != 2"), std::string::npos) << report;
  size_t nbRun = 0;
  pool.run(4, [](size_t, std::ostream&) {}, [&](size_t, const std::string&) { nbRun += 1; });
  EXPECT_EQ(nbRun, 4u);
}
