#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// A fixed set of worker threads for one long computation, joined when the
// pool goes. run() hands tasks 0 .. n - 1 out in index order to whichever
// worker is free; every task writes its log into a buffer of its own, and
// the calling thread receives the buffers in index order, so that what it
// prints does not depend on the number of workers or their timing.
//
// A failed check inside a task does not end the process from the worker:
// the report waits until every task before it has been handed over, then
// the calling thread hands over the failed task's log up to the check and
// ends through the fatal report, as a run on one thread would.
class WorkerPool {
 public:
  // hardware_concurrency (at least 1), or 1 with CUBEWORLD_ONE_THREAD=1 in
  // the environment (to compare against one thread).
  static int threadsForMachine();

  explicit WorkerPool(int nbThreads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(threads.size()); }

  using Task = std::function<void(size_t index, std::ostream& log)>;
  using Finished = std::function<void(size_t index, const std::string& log)>;
  using Waiting = std::function<void(size_t nbFinished)>;

  // Runs every task and returns when all are done. finished (index, log)
  // runs on this thread as soon as the tasks up to that index are done;
  // while none is ready, waiting (number finished so far) runs on this
  // thread about every tickMilliseconds. Tasks must not share what they
  // write.
  void run(size_t nbTasks, const Task& task, const Finished& finished, const Waiting& waiting = nullptr,
           int tickMilliseconds = 100);

 private:
  struct Slot;
  struct Job;
  void workerLoop();
  bool runOneTask(std::unique_lock<std::mutex>& lock);
  [[noreturn]] static void deferFatalReport(const std::string& report);

  std::mutex mutex;
  std::condition_variable workAvailable;
  std::condition_variable slotDone;
  Job* job = nullptr;
  int nbBusy = 0;
  bool quitting = false;
  std::vector<std::thread> threads;
};
