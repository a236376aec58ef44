// Deferred mode: a worker thread that waits on its semaphore and steps the
// simulation with a request stored in the deferred block. Nothing posts such
// a request; shutdown stops the worker, servicing the kernel while it waits.
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/thread.h"
#include "kernel/timer.h"
#include "simulation/simulation.h"

namespace {
constexpr int kStackSize = 4096;
}

int bDeferredSimulationInit(_TBSimulation* s) {
  _TBDeferredSimulation* d = s->deferred;
  d->threadCreated = 0;
  d->stack = nullptr;
  if (!bkSemaphoreCreate(&d->semaphore, "PhysicsSema")) return 0;
  d->semaphoreCreated = 1;
  d->stack = bkHeapAlloc(kStackSize, __FILE__, __LINE__, 0x2009);
  if (!d->stack || !bkCreateThread(&d->thread, bcSimulationThread, s, 0, 16, d->stack, kStackSize,
                                   const_cast<char*>("SimulationThread"))) {
    bkSemaphoreDelete(&d->semaphore);
    bkHeapFree(d->stack);
    d->stack = nullptr;
    d->semaphoreCreated = 0;
    d->threadCreated = 0;
    return 0;
  }
  d->threadCreated = 1;
  d->busy = 0;
  d->quit = 0;
  d->stepRequest = 0;
  d->frameTime = 0.0f;
  d->flags = d->solverOptions = d->integrationMethod = 0;
  return 1;
}

void* bcSimulationThread(void* argument) {
  auto* s = static_cast<_TBSimulation*>(argument);
  _TBDeferredSimulation* d = s->deferred;
  while (!d->quit) {
    bkSemaphoreWait(&d->semaphore);
    if (d->quit) break;
    d->busy = 1;
    bcSimulationStep(s, d->frameTime, d->flags, d->solverOptions, d->integrationMethod);
    d->busy = 0;
    d->stepRequest = 0;
  }
  d->busy = 0;
  d->stepRequest = 0;
  d->quit = 0;  // last: shutdown frees the block once it sees this
  return reinterpret_cast<void*>(1);
}

int bDeferredSimulationShutdown(_TBSimulation* s) {
  _TBDeferredSimulation* d = s->deferred;
  if (d->threadCreated) {
    d->quit = 1;
    bkSemaphoreSignal(&d->semaphore);
    while (d->quit) {
      bkUpdate(8);
      bkSleep(10, 1);
    }
    d->threadCreated = 0;
  }
  if (d->semaphoreCreated) bkSemaphoreDelete(&d->semaphore);
  d->semaphoreCreated = 0;
  bkHeapFree(d->stack);
  d->stack = nullptr;
  return 1;
}
