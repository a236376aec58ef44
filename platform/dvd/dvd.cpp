#include "platform/dvd/dvd.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/host/host_options.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"

namespace {
enum Kind { READ, SEEK, CHECK };
struct Command {
  Kind kind;
  DVDCommandBlock* block;
  DVDFileInfo* file;
  void* addr;
  int32_t length;
  int32_t offset;
};

struct Drive {
  std::mutex lock;
  std::condition_variable wake;  // new work, a status change, or quit
  std::condition_variable idle;  // the queue ran empty
  std::deque<Command> queue;
  bool running = false;  // a command is being carried out
  bool quit = false;
  std::thread worker;
  std::string root;
  std::atomic<int32_t> injected{DVD_STATE_END};
  std::atomic<bool> sameDisc{true};

  ~Drive() {
    {
      std::lock_guard<std::mutex> g(lock);
      quit = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
  }
};
Drive& drive() {
  static Drive d;
  return d;
}

// Once the run has done its frames nothing waits for the drive any more: held requests go on, so that
// every wait of the program's end finishes.
bool stalls(int32_t s) {
  return (s == DVD_STATE_COVER_OPEN || s == DVD_STATE_NO_DISK || s == DVD_STATE_WRONG_DISK || s == DVD_STATE_RETRY) &&
         !hostOsRunEnded();
}

int32_t readAt(DVDFileInfo* f, void* addr, int32_t length, int32_t offset) {
  if (!f || f->fd < 0 || length < 0 || offset < 0 || (length > 0 && !addr)) return DVD_RESULT_FATAL_ERROR;
  // The drive reads whole 32-byte sectors: a read may run up to 31 bytes past
  // the end of the file (those bytes read as 0), but no further.
  uint64_t padded = (uint64_t(f->length) + 31) & ~uint64_t(31);
  if (uint64_t(offset) + uint64_t(length) > padded) return DVD_RESULT_FATAL_ERROR;
  auto* out = static_cast<uint8_t*>(addr);
  int32_t done = 0;
  while (done < length) {
    ssize_t n = pread(f->fd, out + done, size_t(length - done), off_t(offset) + done);
    if (n < 0) return DVD_RESULT_FATAL_ERROR;
    if (n == 0) break;
    done += int32_t(n);
  }
  // Only the bytes past the end of the file read as 0; a file that yields less
  // than its length (changed on the host after it was opened) is a failed read.
  if (uint64_t(offset) + uint64_t(done) < std::min<uint64_t>(f->length, uint64_t(offset) + uint64_t(length)))
    return DVD_RESULT_FATAL_ERROR;
  if (done < length) std::memset(out + done, 0, size_t(length - done));
  return length;
}

void finish(DVDCommandBlock* block, int32_t result, DVDFileInfo* file) {
  block->result = result;
  block->state = result == DVD_RESULT_CANCELED ? DVD_STATE_CANCELED : DVD_STATE_END;
  BOOL level = OSDisableInterrupts();
  if (file && file->callback) file->callback(result, file);
  else if (!file && block->callback) block->callback(result, block);
  OSRestoreInterrupts(level);
}

void run(Command c) {
  int32_t result;
  switch (c.kind) {
    case READ:
      result = readAt(c.file, c.addr, c.length, c.offset);
      break;
    case SEEK:
      result = (c.file && c.file->fd >= 0 && c.offset >= 0 && uint32_t(c.offset) <= c.file->length)
                   ? DVD_RESULT_GOOD
                   : DVD_RESULT_FATAL_ERROR;
      break;
    default:
      result = drive().sameDisc ? 1 : 0;
      break;
  }
  finish(c.block, result, c.kind == CHECK ? nullptr : c.file);
}

void workerLoop() {
  Drive& d = drive();
  std::unique_lock<std::mutex> g(d.lock);
  for (;;) {
    // Looked at again now and then while held: the end of the run comes with no call here.
    d.wake.wait_for(g, std::chrono::milliseconds(10), [&] { return d.quit || (!d.queue.empty() && !stalls(d.injected)); });
    if (!d.quit && (d.queue.empty() || stalls(d.injected))) continue;
    if (d.quit) return;
    Command c = d.queue.front();
    d.queue.pop_front();
    d.running = true;
    c.block->state = DVD_STATE_BUSY;
    g.unlock();
    if (d.injected == DVD_STATE_FATAL_ERROR) finish(c.block, DVD_RESULT_FATAL_ERROR, c.kind == CHECK ? nullptr : c.file);
    else run(c);
    g.lock();
    d.running = false;
    if (d.queue.empty()) {
      // Told with the lock let go, so that the woken waiter does not wait again for it.
      g.unlock();
      d.idle.notify_all();
      g.lock();
    }
  }
}

BOOL enqueue(const Command& c) {
  Drive& d = drive();
  DVDInit();
  {
    std::lock_guard<std::mutex> g(d.lock);
    c.block->state = DVD_STATE_WAITING;
    d.queue.push_back(c);
  }
  d.wake.notify_all();
  return 1;
}

constexpr const char* kNotFound = "not found";
constexpr const char* kNotRegular = "is not a regular file";
constexpr const char* kUnreadable = "cannot be read";
thread_local const char* openFailure = nullptr;
std::atomic<uint64_t> filesOpened{0};

// A run that read nothing at all from its disc ran on no disc.
void checkTheDiscWasRead() {
  if (filesOpened == 0) hostOsFailRun(HOST_EXIT_NO_DISC, "nothing could be read from the disc at %s", hostDvdRoot().c_str());
}

// Finds one name in a directory, exactly or else without regard to case.
bool findEntry(const std::string& dir, const std::string& name, std::string& out) {
  struct stat st;
  if (stat((dir + "/" + name).c_str(), &st) == 0) return out = name, true;
  DIR* dp = opendir(dir.c_str());
  if (!dp) return false;
  bool found = false;
  while (dirent* e = readdir(dp)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      out = e->d_name;
      found = true;
      break;
    }
  }
  closedir(dp);
  return found;
}
}  // namespace

void DVDInit() {
  Drive& d = drive();
  std::lock_guard<std::mutex> g(d.lock);
  if (d.root.empty()) d.root = hostDiscDir();
  if (!d.worker.joinable()) d.worker = std::thread(workerLoop);
  hostOsAtOrderedEnd(checkTheDiscWasRead);
}

std::string hostDvdResolve(const char* path) {
  if (!path) return {};
  std::string root = hostDvdRoot();
  if (root.empty()) root = hostDiscDir();
  std::string out = root;
  const char* p = path;
  while (*p) {
    while (*p == '/' || *p == '\\') ++p;
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    if (end == p) break;
    std::string part(p, end);
    if (part == "..") return {};
    if (part != ".") {
      std::string found;
      if (!findEntry(out, part, found)) return {};
      out += "/" + found;
    }
    p = end;
  }
  return out;
}

BOOL DVDOpen(const char* path, DVDFileInfo* f) {
  if (!f) return 0;
  f->fd = -1;
  f->length = 0;
  f->callback = nullptr;
  f->cb = DVDCommandBlock{DVD_STATE_END, 0, nullptr, nullptr};
  auto refuse = [](const char* why) {
    openFailure = why;
    return 0;
  };
  std::string host = hostDvdResolve(path);
  if (host.empty()) return refuse(kNotFound);
  // Looked at before it is opened, and opened without blocking: a FIFO in place of a file would hold
  // open() until a writer came, a device would give reads without end. A name that stat cannot follow
  // (a dangling link) or open refuses (no read permission) exists but cannot be read.
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return refuse(kUnreadable);
  if (!S_ISREG(st.st_mode)) return refuse(kNotRegular);
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refuse(kUnreadable);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFFll) {  // changed since the stat
    close(fd);
    return refuse(S_ISREG(st.st_mode) ? kUnreadable : kNotRegular);
  }
  f->fd = fd;
  f->length = uint32_t(st.st_size);
  openFailure = nullptr;
  ++filesOpened;
  return 1;
}

const char* hostDvdOpenFailure() { return openFailure; }

BOOL DVDClose(DVDFileInfo* f) {
  if (!f || f->fd < 0) return 0;
  close(f->fd);
  f->fd = -1;
  return 1;
}

int32_t DVDReadPrio(DVDFileInfo* f, void* addr, int32_t length, int32_t offset, int32_t) {
  if (drive().injected == DVD_STATE_FATAL_ERROR) return DVD_RESULT_FATAL_ERROR;
  return readAt(f, addr, length, offset);
}

BOOL DVDReadAsyncPrio(DVDFileInfo* f, void* addr, int32_t length, int32_t offset, DVDCallback callback, int32_t) {
  if (!f || f->fd < 0) return 0;
  f->callback = callback;
  return enqueue({READ, &f->cb, f, addr, length, offset});
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* f, int32_t offset, DVDCallback callback, int32_t) {
  if (!f || f->fd < 0) return 0;
  f->callback = callback;
  return enqueue({SEEK, &f->cb, f, nullptr, 0, offset});
}

BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  if (!block) return 0;
  block->callback = callback;
  return enqueue({CHECK, block, nullptr, nullptr, 0, 0});
}

int32_t DVDCancel(DVDCommandBlock* block) {
  Drive& d = drive();
  Command cancelled{};
  bool found = false;
  {
    std::lock_guard<std::mutex> g(d.lock);
    for (auto it = d.queue.begin(); it != d.queue.end(); ++it) {
      if (it->block == block) {
        cancelled = *it;
        d.queue.erase(it);
        found = true;
        break;
      }
    }
    if (found && d.queue.empty() && !d.running) d.idle.notify_all();
  }
  if (found) finish(block, DVD_RESULT_CANCELED, cancelled.kind == CHECK ? nullptr : cancelled.file);
  return 0;
}

int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block) { return block ? block->state : DVD_STATE_END; }

int32_t DVDGetDriveStatus() {
  Drive& d = drive();
  int32_t s = d.injected;
  if (s != DVD_STATE_END) return s;
  std::lock_guard<std::mutex> g(d.lock);
  return (d.running || !d.queue.empty()) ? DVD_STATE_BUSY : DVD_STATE_END;
}

void hostDvdSetRoot(const std::string& dir) {
  Drive& d = drive();
  std::lock_guard<std::mutex> g(d.lock);
  d.root = dir;
}

const std::string& hostDvdRoot() { return drive().root; }

void hostDvdSetDriveStatus(int32_t status) {
  Drive& d = drive();
  {
    std::lock_guard<std::mutex> g(d.lock);
    d.injected = status;
  }
  d.wake.notify_all();
  d.idle.notify_all();
}

void hostDvdSetDiskIsGame(bool same) { drive().sameDisc = same; }

void hostDvdWaitIdle() {
  Drive& d = drive();
  std::unique_lock<std::mutex> g(d.lock);
  // A stalled drive holds its queue; waiting for it would never end.
  d.idle.wait(g, [&] { return (d.queue.empty() || stalls(d.injected)) && !d.running; });
}
