#include "kernel/bkgload.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Never destroyed: a worker still parked at program exit must not wait on a destroyed condition.
std::mutex& runningMutex = *new std::mutex;
std::condition_variable& wakeCondition = *new std::condition_variable;
std::atomic<bool> workerRunning{false};
std::atomic<bool> workerWaiting{false};
std::atomic<bool> workerQuit{false};
std::atomic<bool> wakeRequested{false};

void bKernelWorkerThread() {
  std::unique_lock<std::mutex> lock(runningMutex);
  while (!workerQuit) {
    workerWaiting = true;
    wakeCondition.wait(lock);
    workerWaiting = false;
    // With no load queue yet, a run of the scheduler has nothing to do.
  }
  lock.unlock();
  workerRunning = false;
}

// The worker only hears a signal while it waits on the condition.
void signalWorker() {
  while (workerRunning && !workerWaiting) std::this_thread::yield();
  std::lock_guard<std::mutex> lock(runningMutex);
  wakeCondition.notify_one();
}
}  // namespace

void bKernelInitBkgLoad() {
  if (workerRunning) return;
  workerQuit = false;
  workerWaiting = false;
  wakeRequested = false;
  workerRunning = true;
  std::thread(bKernelWorkerThread).detach();
}

void bKernelShutdownBkgLoad() {
  if (!workerRunning) return;
  workerQuit = true;
  while (workerRunning) {
    signalWorker();
    std::this_thread::yield();
  }
}

void bUpdateBkgLoad() {
  if (wakeRequested.exchange(false) && workerRunning) signalWorker();
}

bool bKernelBkgLoadRunning() { return workerRunning; }
