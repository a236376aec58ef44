/*
 * Plays the console's flash memory on a host directory. An asynchronous call checks its arguments
 * and maps its path on the caller's thread, then submit queues a job, which the worker thread or
 * hostNandPump runs before passing the result to the callback at interrupt level. Safe writes go
 * to a copy under /tmp that a safe close renames over the file, and newly created files are at
 * first only remembered in a map. Queue, map, room and injected faults share one lock, which is
 * not held while a job runs. The file info, buffers and command block given to a call must live
 * until its callback.
 */
#include "platform/nand/nand.h"

#include "platform/host/host_options.h"
#include "platform/os/os_system.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* kCurrentDir = "/title/00010000/54455353/data";
constexpr const char* kTempDir = "/tmp";

// NANDCheckAsync compares against all four limits. The home blocks also bound how far a write may
// grow a file, and zero home files makes creation fail.
struct Room {
  uint32_t homeBlocks = 4096, homeFiles = 64, systemBlocks = 65536, systemFiles = 4096;
};

// The default room, with the title's share as --nand-room gives it.
Room optionRoom() {
  Room r;
  const HostOptions& o = hostOptions();
  // Both values must be given for either to count. Zero is a real setting, a full medium, which is
  // why -1 marks the default.
  if (o.nandRoomBlocks >= 0 && o.nandRoomFiles >= 0) {
    r.homeBlocks = uint32_t(o.nandRoomBlocks);
    r.homeFiles = uint32_t(o.nandRoomFiles);
  }
  return r;
}

// The lock is not recursive: the helpers below that take it, such as room and createdOnly, must be
// called without it.
struct State {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool manual = false;
  bool workerStarted = false;
  std::string root;
  // There are three kinds of injected fault. A refusal is returned by the call itself, with no job
  // and no callback, for a number of calls; a failure replaces the work of one job and reaches its
  // callback; a short transfer caps the bytes of one read or write.
  int refuseTimes[HOST_NAND_OPS] = {};
  int32_t refuseResult[HOST_NAND_OPS] = {};
  bool failPending[HOST_NAND_OPS] = {};
  int32_t failResult[HOST_NAND_OPS] = {};
  uint32_t shortBytes[HOST_NAND_OPS] = {};
  bool shortPending[HOST_NAND_OPS] = {};
  bool failBeforeRename = false;
  // Read when the state is first used, so options installed later reach it only through
  // hostNandResetControls.
  Room room = optionRoom();
  unsigned tempCounter = 0;
  // Files created and not yet written whole (host path, mode): they reach the medium with the first safe
  // close, so that a run stopped before it leaves no empty file.
  std::map<std::string, mode_t> created;
  bool prepared = false;  // the medium at root has been looked over (prepareMedium)
  int running = 0;        // jobs the worker has taken and not finished
  std::condition_variable idle;
};
State& state() {
  static State* s = new State;  // lives for the whole run (the worker uses it)
  return *s;
}

void workerLoop() {
  State& s = state();
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> guard(s.lock);
      s.wake.wait(guard, [&] { return !s.manual && !s.queue.empty(); });
      job = std::move(s.queue.front());
      s.queue.pop_front();
      // Counted under the same lock as the removal, so that hostNandWaitIdle cannot see an empty
      // queue and no running job while this one is still to be done.
      ++s.running;
    }
    // Runs unlocked, because jobs take the lock themselves and callbacks may queue further work.
    job();
    std::lock_guard<std::mutex> guard(s.lock);
    --s.running;
    if (s.queue.empty() && s.running == 0) s.idle.notify_all();
  }
}

// The --nand directory comes first, then XDG_DATA_HOME, then HOME, then the working directory; a
// variable set to nothing counts as unset.
std::string defaultRoot() {
  if (!hostOptions().nandDir.empty()) return hostOptions().nandDir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tessary/nand";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tessary/nand";
}

void makeDirs(const std::string& path) {
  // Makes every prefix in turn: "/a/b" gives "/a", then "/a/b". Results are ignored, since a
  // directory that is already there fails too; a real failure shows when the path is next used.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
  }
}

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The medium as the console presents it when the library starts: the title's data directory is there,
// and no copy of a safe write is left over from a program that was stopped during one. Copies carry the
// writer's process number ("safe<pid>_<n>"); those of a program still running are its own.
void prepareMedium(const std::string& root) {
  makeDirs(root + kCurrentDir);
  const std::string tempDir = root + kTempDir;
  DIR* dir = opendir(tempDir.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    if (std::strncmp(e->d_name, "safe", 4) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(e->d_name + 4, &end, 10);
    // The name must read as "safe", a positive number and an underscore: "safe123_4" yields 123,
    // while "safehouse" or "safe12" is passed over and kept.
    if (end == e->d_name + 4 || *end != '_' || pid <= 0) continue;
    // Signal 0 delivers nothing and just tests whether the process exists. EPERM also means that
    // it does, under another user.
    if (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    unlink((tempDir + "/" + e->d_name).c_str());
  }
  closedir(dir);
}

// Takes an injected refusal of op, if any: the result to return, or OK.
int32_t refused(HostNandOp op) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Checked on the caller's thread at the time of the call, unlike a failure, which waits for a
  // job to run.
  if (s.refuseTimes[op] <= 0) return NAND_RESULT_OK;
  --s.refuseTimes[op];
  return s.refuseResult[op];
}

bool takeFailure(HostNandOp op, int32_t* result) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Taken when a job starts, so it can strike one that was queued before the failure was asked
  // for.
  if (!s.failPending[op]) return false;
  s.failPending[op] = false;
  *result = s.failResult[op];
  return true;
}

uint32_t limitTransfer(HostNandOp op, uint32_t length) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.shortPending[op]) return length;
  // Used up by the next transfer of this kind, even one shorter than the cap. With a cap of 100, a
  // read of 4096 gets 100 and the one after it is whole again.
  s.shortPending[op] = false;
  return std::min(length, s.shortBytes[op]);
}

// Queues work (returning the result for the callback) unless op is refused.
int32_t submit(HostNandOp op, NANDCallback cb, NANDCommandBlock* block, std::function<int32_t()> work) {
  // Relies on NAND_RESULT_OK being zero: any other value is a refusal and nothing is queued.
  if (int32_t r = refused(op)) return r;
  State& s = state();
  std::function<void()> job = [op, cb, block, work = std::move(work)] {
    int32_t result;
    if (!takeFailure(op, &result)) result = work();
    struct Call {
      NANDCallback cb;
      int32_t result;
      NANDCommandBlock* block;
    } call{cb, result, block};
    // The call record lies on this job's stack, so the callback has to be finished when
    // hostOsRunAtInterruptLevel returns. Without a callback the work is still done and its result
    // dropped.
    if (cb)
      hostOsRunAtInterruptLevel([](void* c) {
        auto* k = static_cast<Call*>(c);
        k->cb(k->result, k->block);
      }, &call);
  };
  std::lock_guard<std::mutex> guard(s.lock);
  // The thread starts with the first job queued outside manual mode, so a run that stays manual
  // never has one.
  if (!s.manual && !s.workerStarted) {
    std::thread(workerLoop).detach();
    s.workerStarted = true;
  }
  s.queue.push_back(std::move(job));
  s.wake.notify_one();
  return NAND_RESULT_OK;
}

int32_t errnoResult(int e) {
  switch (e) {
    // A path that leads through a plain file names nothing, so it counts as missing too.
    case ENOENT: case ENOTDIR: return NAND_RESULT_NOEXISTS;
    case EEXIST: return NAND_RESULT_EXISTS;
    case EACCES: case EPERM: return NAND_RESULT_ACCESS;
    case ENOSPC: case EDQUOT: return NAND_RESULT_MAXBLOCKS;
    default: return NAND_RESULT_FATAL_ERROR;
  }
}

// What the medium holds under a name is a file or nothing: a FIFO, folder or device put in a save's place
// cannot be opened (a FIFO held open() until a writer came, a device gave reads without end).
int32_t notAFile(const std::string& host) {
  struct stat st;
  // A missing file passes, leaving the open that follows to report it. Links are followed, so one
  // to a regular file is accepted.
  return stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? NAND_RESULT_ACCESS : NAND_RESULT_OK;
}

// Rounds up: 0 bytes take no block, 1 byte takes one, and one byte past a full block takes two.
uint32_t blocksOf(uint64_t bytes) { return uint32_t((bytes + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE); }

// The blocks the file at host holds (0: none, or no file).
uint32_t heldBlocksOf(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 ? blocksOf(uint64_t(st.st_size)) : 0;
}

Room room() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.room;
}

// Whether host is a created file not yet on the medium; with take, it is no longer held so.
bool createdOnly(const std::string& host, bool take, mode_t* mode = nullptr) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  const auto it = s.created.find(host);
  if (it == s.created.end()) return false;
  // Written only on a hit, so a caller's default mode survives a miss.
  if (mode) *mode = it->second;
  if (take) s.created.erase(it);
  return true;
}
}  // namespace

void hostNandSetRoot(const std::string& dir) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().root = dir;
  state().prepared = false;
  // The remembered files carry host paths under the old root, so they are forgotten with it.
  state().created.clear();
}

std::string hostNandRoot() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.root.empty()) s.root = defaultRoot();
  // Done under the lock so that two first callers cannot both clean the medium. For the same
  // reason prepareMedium must not call anything that takes the lock.
  if (!s.prepared) {
    prepareMedium(s.root);
    s.prepared = true;
  }
  return s.root;
}

std::string hostNandHostPath(const char* nandPath) {
  // An empty result means a refused path, which callers turn into NAND_RESULT_INVALID.
  if (!nandPath || nandPath[0] != '/') return "";
  const size_t length = std::strlen(nandPath);
  if (length > NAND_MAX_PATH) return "";
  // Every component is a plain name of at most 12 characters.
  size_t start = 1;
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && nandPath[i] != '/') continue;
    const std::string part(nandPath + start, i - start);
    // An empty part is allowed just at the end, so "/" and "/a/" pass while "/a//b" does not.
    // Refusing "." and ".." keeps a path from climbing above the root by name.
    if ((part.empty() && i < length) || part.size() > NAND_MAX_NAME || part == "." || part == "..") return "";
    start = i + 1;
  }
  // Asking for the root may prepare the medium, so the first valid path already creates the data
  // directory on the caller's thread.
  return hostNandRoot() + nandPath;
}

void hostNandSetManual(bool on) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.manual = on;
  // The worker's wait condition reads manual, so it must be woken to take up jobs left in the
  // queue when the mode goes off.
  s.wake.notify_all();
}

void hostNandWaitIdle() {
  State& s = state();
  std::unique_lock<std::mutex> guard(s.lock);
  // Nothing would signal idle in these cases, so waiting could last forever.
  if (s.manual || !s.workerStarted) return;
  // A job counts as running until its callback returns, so a callback on the worker must not wait
  // here: it would wait for itself.
  s.idle.wait(guard, [&] { return s.queue.empty() && s.running == 0; });
}

int hostNandPump() {
  State& s = state();
  int ran = 0;
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      // The queue is looked at afresh each time round, so jobs that callbacks add are run and
      // counted as well.
      if (s.queue.empty()) return ran;
      job = std::move(s.queue.front());
      s.queue.pop_front();
    }
    job();
    ++ran;
  }
}

void hostNandRefuseNext(HostNandOp op, int32_t result, int times) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().refuseTimes[op] = times;
  state().refuseResult[op] = result;
}

void hostNandFailNext(HostNandOp op, int32_t result) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().failPending[op] = true;
  state().failResult[op] = result;
}

void hostNandShortNext(HostNandOp op, uint32_t bytes) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().shortPending[op] = true;
  state().shortBytes[op] = bytes;
}

void hostNandSetRoom(uint32_t homeBlocks, uint32_t homeFiles, uint32_t systemBlocks, uint32_t systemFiles) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().room = {homeBlocks, homeFiles, systemBlocks, systemFiles};
}

void hostNandFailBeforeRename() {
  std::lock_guard<std::mutex> guard(state().lock);
  state().failBeforeRename = true;
}

void hostNandResetControls() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  for (int i = 0; i < HOST_NAND_OPS; ++i) {
    // Clearing the counts and flags is enough, as the stored results and byte caps are read only
    // when these are set. The root, the manual mode and the created files are left alone.
    s.refuseTimes[i] = 0;
    s.failPending[i] = s.shortPending[i] = false;
  }
  s.failBeforeRename = false;
  s.room = optionRoom();
}

int32_t NANDGetCurrentDir(char path[NAND_MAX_PATH + 1]) {
  hostNandRoot();  // the save layer's first call, at start-up: the medium is looked over now
  std::snprintf(path, NAND_MAX_PATH + 1, "%s", kCurrentDir);
  return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, uint32_t flag, const uint16_t* title, const uint16_t* comment) {
  // Clears everything in front of the texture and leaves the texture bytes to the caller.
  std::memset(banner, 0, offsetof(NANDBanner, bannerTexture));
  auto put32 = [](uint8_t* p, uint32_t v) {
    // Stores the highest byte first whatever the host's byte order: the signature becomes 57 49 42
    // 4E.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
  };
  put32(banner->signature, 0x5749424Eu);  // "WIBN"
  put32(banner->flag, flag);
  const uint16_t* texts[2] = {title, comment};
  for (int t = 0; t < 2; ++t) {
    // At most 31 units are copied, stopping at a zero. A null text leaves its line cleared.
    for (int i = 0; i < 31 && texts[t] && texts[t][i]; ++i) {
      banner->comment[t][2 * i] = uint8_t(texts[t][i] >> 8);
      banner->comment[t][2 * i + 1] = uint8_t(texts[t][i]);
    }
  }
}

int32_t NANDOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, NANDCallback cb, NANDCommandBlock* block) {
  const std::string host = hostNandHostPath(path);
  if (host.empty() || !info || !access) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_OPEN, cb, block, [info, access, host] {
    if (const int32_t refused = notAFile(host)) return refused;
    // A created file opened plainly reads empty; opened to be written in place it goes on the medium, empty.
    mode_t mode = 0644;
    if (access == NAND_ACCESS_READ && createdOnly(host, false)) {
      // Reading /dev/null ends at once, which looks like an empty file while the created entry
      // stays pending. The held blocks are not set because only writes use them, and this access
      // rules writes out.
      const int fd = open("/dev/null", O_RDONLY);
      if (fd < 0) return errnoResult(errno);
      info->fd = fd;
      info->access = access;
      info->safe = false;
      info->path = host;
      info->temp.clear();
      return NAND_RESULT_OK;
    }
    if (createdOnly(host, true, &mode)) {
      // O_EXCL makes the open fail if something has appeared under the name since the file was
      // created.
      const int made = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
      if (made < 0) return errnoResult(errno);
      close(made);
    }
    const int flags = access == NAND_ACCESS_READ ? O_RDONLY : access == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
    // O_NONBLOCK covers a FIFO put in place after the check above, which could otherwise stall the
    // worker; it makes no difference to regular files. Nothing is truncated, so a plain write
    // changes the file in place.
    const int fd = open(host.c_str(), flags | O_NONBLOCK);
    if (fd < 0) return errnoResult(errno);
    info->fd = fd;
    info->access = access;
    info->safe = false;
    info->path = host;
    info->temp.clear();
    info->heldBlocks = heldBlocksOf(host);
    return NAND_RESULT_OK;
  });
}

int32_t NANDCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block) {
  // The descriptor is looked at now, not when the job runs, so the open's callback must have come
  // before a close, read, write or seek is issued.
  if (!info || info->fd < 0) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_CLOSE, cb, block, [info] {
    const int r = close(info->fd);
    // Cleared even if close fails, so a second close is turned down instead of hitting a
    // descriptor number that has been reused.
    info->fd = -1;
    // A plain close of a safe-opened file abandons the copy; the file stays as it was.
    if (info->safe) {
      unlink(info->temp.c_str());
      info->safe = false;
    }
    return r == 0 ? NAND_RESULT_OK : errnoResult(errno);
  });
}

int32_t NANDReadAsync(NANDFileInfo* info, void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block) {
  if (!info || info->fd < 0 || !(info->access & NAND_ACCESS_READ) || (!buffer && length)) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_READ, cb, block, [info, buffer, length] {
    const uint32_t want = limitTransfer(HOST_NAND_READ, length);
    uint32_t done = 0;
    while (done < want) {
      const ssize_t n = read(info->fd, static_cast<char*>(buffer) + done, want - done);
      if (n < 0) return errnoResult(errno);
      // The end of the file gives a short count, and 0 when already there; the loop otherwise goes
      // on because one read may return less than asked.
      if (n == 0) break;
      done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
  });
}

int32_t NANDWriteAsync(NANDFileInfo* info, const void* buffer, uint32_t length, NANDCallback cb,
                       NANDCommandBlock* block) {
  if (!info || info->fd < 0 || !(info->access & NAND_ACCESS_WRITE) || (!buffer && length))
    return NAND_RESULT_INVALID;
  return submit(HOST_NAND_WRITE, cb, block, [info, buffer, length] {
    const uint32_t want = limitTransfer(HOST_NAND_WRITE, length);
    // Only blocks past those the file held when opened need room.
    const off_t at = lseek(info->fd, 0, SEEK_CUR);
    // With 3 blocks held at opening and a room of 2, a write may end in block 5; one that would
    // reach block 6 is refused whole. The sum is 64-bit so a large room cannot wrap it. The room
    // is not reduced by what other files take.
    if (at >= 0 && blocksOf(uint64_t(at) + want) > info->heldBlocks + uint64_t(room().homeBlocks))
      return NAND_RESULT_MAXBLOCKS;
    uint32_t done = 0;
    while (done < want) {
      const ssize_t n = write(info->fd, static_cast<const char*>(buffer) + done, want - done);
      // Bytes from earlier rounds stay in the file, though the callback gets only the error.
      if (n < 0) return errnoResult(errno);
      done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
  });
}

int32_t NANDSeekAsync(NANDFileInfo* info, int32_t offset, int32_t whence, NANDCallback cb, NANDCommandBlock* block) {
  if (!info || info->fd < 0 || whence < NAND_SEEK_SET || whence > NAND_SEEK_END) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_SEEK, cb, block, [info, offset, whence] {
    const int how = whence == NAND_SEEK_SET ? SEEK_SET : whence == NAND_SEEK_CUR ? SEEK_CUR : SEEK_END;
    // A position before the start fails and leaves the old one; otherwise the callback gets the
    // new position from the start of the file.
    const off_t at = lseek(info->fd, offset, how);
    if (at < 0) return errnoResult(errno);
    return static_cast<int32_t>(at);
  });
}

int32_t NANDReadDirAsync(const char* path, char* names, uint32_t* count, NANDCallback cb, NANDCommandBlock* block) {
  const std::string host = hostNandHostPath(path);
  if (host.empty() || !count) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_READDIR, cb, block, [host, names, count] {
    DIR* dir = opendir(host.c_str());
    if (!dir) return errnoResult(errno);
    std::vector<std::string> found;
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      // Longer names could not be opened through hostNandHostPath, so they are not listed.
      if (name == "." || name == ".." || name.size() > NAND_MAX_NAME) continue;
      found.push_back(name);
    }
    closedir(dir);
    {
      // Files created but not yet on the medium are missing from the host directory and are added
      // from the map.
      std::lock_guard<std::mutex> guard(state().lock);
      for (const auto& [path, mode] : state().created)
        if (parentOf(path) == host) found.push_back(path.substr(host.size() + 1));
    }
    // The host gives entries in no fixed order; sorting makes the list repeatable.
    std::sort(found.begin(), found.end());
    // Without a name buffer, the call only counts. Otherwise the count going in is the most names
    // wanted, and coming out the number written.
    if (!names) {
      *count = static_cast<uint32_t>(found.size());
      return NAND_RESULT_OK;
    }
    const uint32_t n = std::min<uint32_t>(*count, static_cast<uint32_t>(found.size()));
    char* out = names;
    for (uint32_t i = 0; i < n; ++i) {
      // Names are packed with their terminators: "a" and "bc" take 2 + 3 = 5 bytes. The buffer
      // must allow NAND_MAX_NAME + 1 bytes for each name asked for.
      std::memcpy(out, found[i].c_str(), found[i].size() + 1);
      out += found[i].size() + 1;
    }
    *count = n;
    return NAND_RESULT_OK;
  });
}

int32_t NANDCreateAsync(const char* path, uint8_t permission, uint8_t, NANDCallback cb, NANDCommandBlock* block) {
  const std::string host = hostNandHostPath(path);
  if (host.empty()) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_CREATE, cb, block, [host, permission] {
    if (room().homeFiles == 0) return NAND_RESULT_MAXFILES;
    // The parent directories are made at once, although the file itself is not.
    makeDirs(parentOf(host));
    const mode_t mode = (permission & 0x30) ? 0644 : 0444;
    struct stat st;
    // lstat sees a link even if its target is gone, so such a name counts as taken.
    if (lstat(host.c_str(), &st) == 0 || createdOnly(host, false)) return NAND_RESULT_EXISTS;
    if (errno != ENOENT) return errnoResult(errno);
    std::lock_guard<std::mutex> guard(state().lock);
    // The entry is all that creation leaves; a safe close, or a plain open for writing, puts the
    // file on the medium with this mode.
    state().created[host] = mode;
    return NAND_RESULT_OK;
  });
}

int32_t NANDDeleteAsync(const char* path, NANDCallback cb, NANDCommandBlock* block) {
  const std::string host = hostNandHostPath(path);
  if (host.empty()) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_DELETE, cb, block, [host] {
    // Such a file is nowhere on the medium, so forgetting the entry deletes it.
    if (createdOnly(host, true)) return NAND_RESULT_OK;
    return unlink(host.c_str()) == 0 ? NAND_RESULT_OK : errnoResult(errno);
  });
}

int32_t NANDSafeOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, void*, uint32_t, NANDCallback cb,
                          NANDCommandBlock* block) {
  const std::string host = hostNandHostPath(path);
  if (host.empty() || !info || !access) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_SAFEOPEN, cb, block, [info, access, host] {
    struct stat st;
    const bool fresh = createdOnly(host, false);  // its copy starts empty
    if (!fresh && stat(host.c_str(), &st) != 0) return errnoResult(errno);
    if (!fresh && !S_ISREG(st.st_mode)) return NAND_RESULT_ACCESS;  // as for a plain open
    State& s = state();
    unsigned serial;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      serial = ++s.tempCounter;
    }
    // Keeping the copies under the same root normally puts them on the file's own file system,
    // which rename needs.
    const std::string tempDir = hostNandRoot() + kTempDir;
    makeDirs(tempDir);
    // The process number and serial keep names apart between programs and between opens.
    // prepareMedium parses this form, so the two must change together.
    const std::string temp = tempDir + "/safe" + std::to_string(getpid()) + "_" + std::to_string(serial);
    // The copy starts as the file is now, so reads and partial writes see its contents;
    // opened for writing only it starts empty, to be written whole.
    const int in = access == NAND_ACCESS_WRITE || fresh ? open("/dev/null", O_RDONLY)
                                                        : open(host.c_str(), O_RDONLY | O_NONBLOCK);
    // Opened for reading and writing whatever the access asked for, since the contents are copied
    // in below; the access kept in info is what later calls check.
    const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || fd < 0) {
      const int32_t r = errnoResult(errno);
      if (in >= 0) close(in);
      if (fd >= 0) close(fd);
      return r;
    }
    char chunk[4096];
    ssize_t n;
    while ((n = read(in, chunk, sizeof chunk)) > 0)
      if (write(fd, chunk, static_cast<size_t>(n)) != n) break;
    close(in);
    // Copying moved the position to the end, and the caller expects to start at 0.
    lseek(fd, 0, SEEK_SET);
    info->fd = fd;
    info->access = access;
    info->safe = true;
    info->path = host;
    info->temp = temp;
    // The copy takes the file's place: the blocks the file holds are the copy's to fill.
    info->heldBlocks = fresh ? 0 : heldBlocksOf(host);
    return NAND_RESULT_OK;
  });
}

int32_t NANDSafeCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block) {
  if (!info || info->fd < 0 || !info->safe) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_SAFECLOSE, cb, block, [info] {
    // The data must reach the disk before the rename, or a crash could leave the file's name on
    // incomplete contents.
    const bool synced = fsync(info->fd) == 0;
    close(info->fd);
    info->fd = -1;
    bool failBeforeRename;
    {
      std::lock_guard<std::mutex> guard(state().lock);
      failBeforeRename = state().failBeforeRename;
      // One request spoils one safe close.
      state().failBeforeRename = false;
    }
    if (!synced || failBeforeRename) {
      // Only the copy goes; the file under its real name has not been touched.
      unlink(info->temp.c_str());
      return NAND_RESULT_FATAL_ERROR;
    }
    mode_t mode = 0;
    // The copy was made with 0644, so a new file gets the mode from its creation here. The entry
    // is not taken yet: if the rename fails, the file is still known as created.
    if (createdOnly(info->path, false, &mode)) chmod(info->temp.c_str(), mode);
    // The rename replaces the old file in one step, so anyone opening the name finds either the
    // old contents or the new.
    if (rename(info->temp.c_str(), info->path.c_str()) != 0) {
      const int32_t r = errnoResult(errno);
      unlink(info->temp.c_str());
      return r;
    }
    createdOnly(info->path, true);
    // The rename itself is made durable by syncing the directory.
    const int dir = open(parentOf(info->path).c_str(), O_RDONLY | O_DIRECTORY);
    // By now the file is in place, so failing to open or sync the directory does not change the
    // result.
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return NAND_RESULT_OK;
  });
}

int32_t NANDCheckAsync(uint32_t fsBlocks, uint32_t inodes, uint32_t* answer, NANDCallback cb,
                       NANDCommandBlock* block) {
  if (!answer) return NAND_RESULT_INVALID;
  return submit(HOST_NAND_CHECK, cb, block, [fsBlocks, inodes, answer] {
    // The answer comes from the set limits, not from the host disk. At the default room, 5000
    // blocks and 1 file set just the home block bit, as 5000 is over 4096 but under 65536; asking
    // for exactly 4096 sets none.
    const Room r = room();
    uint32_t bits = 0;
    if (fsBlocks > r.homeBlocks) bits |= NAND_CHECK_HOME_NOSPACE;
    if (inodes > r.homeFiles) bits |= NAND_CHECK_HOME_NOINODE;
    if (fsBlocks > r.systemBlocks) bits |= NAND_CHECK_SYS_NOSPACE;
    if (inodes > r.systemFiles) bits |= NAND_CHECK_SYS_NOINODE;
    *answer = bits;
    return NAND_RESULT_OK;
  });
}
