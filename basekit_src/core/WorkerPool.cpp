/*
 * Spreads indexed tasks over worker threads and hands their logs back in index order on the thread
 * that called run(). run() publishes a Job from its own stack through the shared job pointer;
 * workers claim slots, run them unlocked and signal slotDone, while run() walks the slots from 0
 * upward. One mutex guards the job pointer, its counters and the done flags, and is released
 * around tasks and callbacks. A failed check becomes an exception that marks its slot, which run()
 * acts on when it reaches that index.
 */
#include "core/WorkerPool.h"

#include "core/Fatal.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

// Thrown through a task by its failed check, caught by the worker.
struct TaskAbandoned {};

}  // namespace

struct WorkerPool::Slot {
  std::ostringstream log;
  bool done = false;
  bool failed = false;
  std::string report;
};

struct WorkerPool::Job {
  const Task* task = nullptr;
  std::vector<Slot> slots;
  size_t next = 0;
  bool stop = false;
};

namespace {

// The slot of the task the current worker runs (null elsewhere).
thread_local std::string* runningReport = nullptr;

}  // namespace

int WorkerPool::threadsForMachine() {
  const char* one = std::getenv("CUBEWORLD_ONE_THREAD");
  if (one != nullptr && one[0] != '\0') return 1;
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

WorkerPool::WorkerPool(int nbThreads) {
  CHECK(nbThreads >= 1);
  threads.reserve(static_cast<size_t>(nbThreads));
  for (int i = 0; i < nbThreads; ++i) threads.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the mutex, so a worker cannot miss it between testing quitting and starting to
    // wait.
    quitting = true;
  }
  workAvailable.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::deferFatalReport(const std::string& report) {
  *runningReport = report;
  // Unwinds the task to runOneTask(), which marks the slot as failed and lets the worker thread
  // carry on.
  throw TaskAbandoned{};
}

void WorkerPool::workerLoop() {
  setThreadFatalDeferHandler(deferFatalReport);
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    if (runOneTask(lock)) continue;
    if (quitting) return;
    workAvailable.wait(lock);
  }
}

// With the lock held: takes the next task of the job, if any, and runs it
// without the lock.
bool WorkerPool::runOneTask(std::unique_lock<std::mutex>& lock) {
  if (job == nullptr || job->stop || job->next >= job->slots.size()) return false;
  Job& current = *job;
  const size_t index = current.next++;
  Slot& slot = current.slots[index];
  // Counted before unlocking, so run() cannot see nbBusy == 0 and drop the job while this task
  // still uses it.
  nbBusy += 1;
  lock.unlock();
  bool failed = false;
  runningReport = &slot.report;
  try {
    (*current.task)(index, slot.log);
  } catch (const TaskAbandoned&) {
    failed = true;
  }
  runningReport = nullptr;
  lock.lock();
  slot.done = true;
  slot.failed = failed;
  nbBusy -= 1;
  slotDone.notify_all();
  return true;
}

void WorkerPool::run(size_t nbTasks, const Task& task, const Finished& finished, const Waiting& waiting,
                     int tickMilliseconds) {
  Job current;
  current.task = &task;
  current.slots = std::vector<Slot>(nbTasks);
  std::unique_lock<std::mutex> lock(mutex);
  // One job at a time: a nested run() from a task or a callback fails here.
  CHECK(job == nullptr);
  job = &current;
  workAvailable.notify_all();
  // However run() is left (a callback may unwind), no worker touches the
  // job afterwards.
  struct Retire {
    WorkerPool& pool;
    std::unique_lock<std::mutex>& lock;
    ~Retire() {
      // A callback that unwinds arrives here without the lock, a normal return with it.
      if (!lock.owns_lock()) lock.lock();
      pool.job->stop = true;
      // The job and its slots live on the stack of run(), so no task may outlast this wait.
      pool.slotDone.wait(lock, [this] { return pool.nbBusy == 0; });
      pool.job = nullptr;
    }
  } retire{*this, lock};

  using Clock = std::chrono::steady_clock;
  const auto tick = std::chrono::milliseconds(tickMilliseconds);
  auto lastTick = Clock::now();
  size_t nbFinished = 0;
  while (nbFinished < nbTasks) {
    if (waiting && Clock::now() - lastTick >= tick) {
      lock.unlock();
      waiting(nbFinished);
      lock.lock();
      lastTick = Clock::now();
    }
    Slot& slot = current.slots[nbFinished];
    if (!slot.done) {
      if (waiting)
        slotDone.wait_until(lock, lastTick + tick);
      else
        slotDone.wait(lock);
      // Any finished task signals slotDone, so the loop tests this slot again after each wakeup.
      continue;
    }
    if (slot.failed) {
      // The tasks after it may still run; they finish (or fail) unseen.
      current.stop = true;
      slotDone.wait(lock, [this] { return nbBusy == 0; });
      lock.unlock();
      finished(nbFinished, slot.log.str());
      endWithFatalReport(slot.report);
    }
    lock.unlock();
    finished(nbFinished, slot.log.str());
    slot.log.str(std::string());
    nbFinished += 1;
    lock.lock();
  }
}
