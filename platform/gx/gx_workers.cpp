#include "platform/gx/gx_workers.h"

#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gxh {

namespace {

// Each helper sleeps on its own condition, so that a call wakes only the helpers it asks for (on a busy
// machine every woken thread costs a switch of processors).
class Pool {
 public:
  ~Pool() {
    for (auto& h : helpers_) {
      std::lock_guard<std::mutex> lock(mutex_);
      h->stop = true;
      h->wake.notify_one();
    }
    for (auto& h : helpers_) h->thread.join();
  }

  void run(int n, void (*fn)(int, void*), void* context) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (static_cast<int>(helpers_.size()) < n - 1) {
        helpers_.push_back(std::make_unique<Helper>());
        Helper* h = helpers_.back().get();
        const int index = static_cast<int>(helpers_.size());
        h->thread = std::thread([this, h, index] { work(*h, index); });
      }
      fn_ = fn;
      context_ = context;
      open_ = true;
      for (int k = 0; k < n - 1; ++k) {
        helpers_[k]->asked = true;
        helpers_[k]->wake.notify_one();
      }
    }
    fn(0, context);
    // The work is all taken: a helper not yet running now would find none, so it is not waited for (on a busy
    // machine a woken thread may wait milliseconds for a processor).
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    for (auto& h : helpers_) h->asked = false;
    done_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  struct Helper {
    std::thread thread;
    std::condition_variable wake;
    bool asked = false, stop = false;
  };

  void work(Helper& h, int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      h.wake.wait(lock, [&] { return h.asked || h.stop; });
      if (h.stop) return;
      h.asked = false;
      if (!open_) continue;
      void (*fn)(int, void*) = fn_;
      void* context = context_;
      ++running_;
      lock.unlock();
      fn(index, context);
      lock.lock();
      if (--running_ == 0 && !open_) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  void (*fn_)(int, void*) = nullptr;
  void* context_ = nullptr;
  int running_ = 0;
  bool open_ = false;
};

// Freed at exit only by the process that made it: a forked child's copy holds threads and waits that live
// in the parent alone, which the child can neither join nor destroy (it stays reachable, so it is no leak).
Pool& pool() {
  static Pool* const p = new Pool;
  static const struct Release {
    pid_t owner = getpid();
    ~Release() {
      if (getpid() == owner) delete p;
    }
  } release;
  return *p;
}

}  // namespace

void runParallel(int n, void (*fn)(int k, void* context), void* context) {
  if (n <= 1) {
    fn(0, context);
    return;
  }
  pool().run(n, fn, context);
}

}  // namespace gxh
