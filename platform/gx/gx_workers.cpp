#include "platform/gx/gx_workers.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace gxh {

namespace {

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      ++generation_;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void run(int n, void (*fn)(int, void*), void* context) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (static_cast<int>(threads_.size()) < n - 1) {
        const int index = static_cast<int>(threads_.size()) + 1;
        threads_.emplace_back([this, index] { work(index); });
      }
      fn_ = fn;
      context_ = context;
      active_ = n;
      open_ = true;
      ++generation_;
    }
    start_.notify_all();
    fn(0, context);
    // The work is all taken: a helper not yet running now would find none, so it is not waited for (on a busy
    // machine a woken thread may wait milliseconds for a processor).
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void work(int index) {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      start_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (stop_) return;
      if (index >= active_ || !open_) continue;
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
  std::condition_variable start_, done_;
  std::vector<std::thread> threads_;
  void (*fn_)(int, void*) = nullptr;
  void* context_ = nullptr;
  int active_ = 0, running_ = 0;
  unsigned generation_ = 0;
  bool open_ = false, stop_ = false;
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
