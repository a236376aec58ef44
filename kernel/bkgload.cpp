#include "kernel/bkgload.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/revHeap.h"
#include "kernel/thread.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"


_TBkgSchedulerChannel bkgChannel[BKGCHANNEL_COUNT];
_TBBkgLoadCmd bkgLoadQueue[BKGLOAD_MAX_COMMANDS];
int bkgLoadQueueCount = 0;
char bLastWorldSectorParsedPackageName[256] = "";

namespace {

constexpr int kDiscPriority = 2;
constexpr uint32_t kChunkSize[BKGCHANNEL_COUNT] = {0x40000, 0x20000, 0x20000};
const char* const kChannelName[BKGCHANNEL_COUNT] = {"DATA", "AUDIO1", "AUDIO2"};

OSMutex queueMutex;
OSMutex runningMutex;
OSCond wakeCondition;
OSSemaphore passEnded;  // a count for each pass whose caller waits for its end
OSThread workerThread;
std::atomic<bool> workerRunning{false};
std::atomic<bool> workerWaiting{false};
std::atomic<bool> workerQuit{false};
std::atomic<bool> wakeRequested{false};
bool passRequested = false;  // under runningMutex: a signal asks the worker for one pass
bool passAwaited = false;    // under runningMutex: its caller waits for the pass to end
std::atomic<bool> readInFlight{false};
std::atomic<int> inFlightChannel{-1};
int startChannel = 0;
int commandCounter = 0;
int channelCommands[BKGCHANNEL_COUNT];
// Copies of callers' file records, so the loader's reads have a request block of their own.
_TBFileHandleType channelHandle[BKGCHANNEL_COUNT];

// Bounded copy of a C string (truncated to size - 1 characters).
void copyName(char* dst, size_t size, const char* src) {
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

const char* homeDirectory() { return bHomeDirectory; }

const char* loadGroup() {
  const char* group = bGetCurrentGroup();
  return (!group || std::strcmp(group, "Default") == 0) ? "Package" : group;
}

// Ends the channel's request with a code: closes a file it opened, calls the callback, clears busy.
void endRequest(_TBkgSchedulerChannel& ch, int code) {
  ch.result = code;
  if ((ch.flags & BKGCHANNEL_OWNFILE) && ch.file) {
    DVDClose(&ch.file->info);
    ch.flags &= ~BKGCHANNEL_OWNFILE;
  }
  ch.file = nullptr;
  if (ch.callback) ch.callback(ch.id, ch.context);
  ch.busy = 0;
}

void BackgroundLoadComplete(int, void* context) {
  auto* ch = static_cast<_TBkgSchedulerChannel*>(context);
  ch->flags |= BKGCHANNEL_FINISHED;
  wakeRequested = true;
}

void scheduleCommand(_TBBkgLoadCmd& cmd) {
  _TBkgSchedulerChannel& ch = bkgChannel[cmd.channel];
  copyName(ch.fileName, sizeof ch.fileName, cmd.fileName);
  ch.file = nullptr;
  ch.flags = 0;
  if (cmd.file) {
    channelHandle[cmd.channel].info = cmd.file->info;
    channelHandle[cmd.channel].info.cb = DVDCommandBlock{DVD_STATE_END, 0, nullptr, nullptr};
    ch.file = &channelHandle[cmd.channel];
  }
  ch.offset = cmd.offset;
  ch.destination = cmd.destination;
  ch.remaining = cmd.size;
  ch.total = cmd.size;
  ch.transferred = 0;
  ch.inFlight = 0;
  ch.chunksRead = 0;
  ch.callback = BackgroundLoadComplete;
  ch.context = &ch;
  ch.id = cmd.id;
  ch.result = 0;
  ch.busy = 1;
  cmd.stateFlags |= BKGLOAD_SCHEDULED;
  wakeRequested = true;
}

// Disc completion, at interrupt level.
void chunkRead(int32_t result, DVDFileInfo*) {
  _TBkgSchedulerChannel& ch = bkgChannel[inFlightChannel.load()];
  if (result < 0 || uint32_t(result) < ch.inFlight) {
    endRequest(ch, BKGLOAD_READ_FAILED);
  } else {
    ch.offset += ch.inFlight;
    ch.destination += ch.inFlight;
    ch.remaining -= ch.inFlight;
    ch.transferred += ch.inFlight;
    ++ch.chunksRead;
    if (ch.remaining == 0) endRequest(ch, BKGLOAD_OK);
  }
  inFlightChannel = -1;
  readInFlight = false;
  wakeRequested = true;
}

bool channelCancelled(int channel) {
  for (int i = 0; i < bkgLoadQueueCount; ++i)
    if (bkgLoadQueue[i].channel == channel && (bkgLoadQueue[i].stateFlags & BKGLOAD_CANCEL)) return true;
  return false;
}

// The worker's run: starts the next chunk of the first channel, from the rotating start, that has work.
void runScheduler() {
  if (readInFlight) return;
  bkWaitMutex(&queueMutex);
  startChannel = (startChannel + 1) % BKGCHANNEL_COUNT;
  for (int k = 0; k < BKGCHANNEL_COUNT; ++k) {
    const int c = (startChannel + k) % BKGCHANNEL_COUNT;
    _TBkgSchedulerChannel& ch = bkgChannel[c];
    if ((ch.flags & BKGCHANNEL_FINISHED) || !ch.busy) continue;
    if (!ch.file) {
      _TBFileHandleType* own = &channelHandle[c];
      if (!bOpenFileReadOnly(ch.fileName, &own, 0)) {
        endRequest(ch, BKGLOAD_CANNOT_OPEN);
        continue;
      }
      ch.file = own;
      ch.flags |= BKGCHANNEL_OWNFILE;
      const uint32_t length = bkFileLength(own);
      const uint32_t need = ch.remaining ? ch.remaining : length;
      if (!ch.destination) {
        endRequest(ch, BKGLOAD_NO_DESTINATION);
        continue;
      }
      if (bRvlIsMem2Pointer(ch.destination)) {
        // Second-bank blocks are measured by their own heap (the world block by its size).
        if (uint32_t(bRvlMem2GetBlockSize(ch.destination)) < need) {
          bkPrintf("bkgOpenFile: ERROR - %s (%u bytes) does not fit its Mem2 block (%d bytes)\n", ch.fileName, need,
                   bRvlMem2GetBlockSize(ch.destination));
          endRequest(ch, BKGLOAD_NO_DESTINATION);
          continue;
        }
        bkPrintf("bkgOpenFile: Mem2 load size valid\n");
      } else if (uint32_t(bkHeapGetBlockSize(ch.destination)) < need) {
        endRequest(ch, BKGLOAD_NO_DESTINATION);
        continue;
      }
      if (ch.remaining == 0) ch.remaining = ch.total = length;
    }
    if (channelCancelled(c)) {
      endRequest(ch, BKGLOAD_CANCELLED);
      break;
    }
    if (ch.remaining == 0) {
      endRequest(ch, BKGLOAD_OK);
      continue;
    }
    ch.inFlight = ch.remaining < ch.chunkSize ? ch.remaining : ch.chunkSize;
    inFlightChannel = c;
    readInFlight = true;
    if (!DVDReadAsyncPrio(&ch.file->info, ch.destination, int32_t(ch.inFlight), int32_t(ch.offset), chunkRead,
                          kDiscPriority)) {
      readInFlight = false;
      inFlightChannel = -1;
      endRequest(ch, BKGLOAD_CANNOT_READ);
      continue;
    }
    break;
  }
  bkReleaseMutex(&queueMutex);
}

void* bKernelWorkerThread(void*) {
  OSLockMutex(&runningMutex);
  bool awaited = false;
  while (!workerQuit) {
    // A pass asked for before the worker first came here is still to run: it is not waiting yet.
    if (!passRequested) workerWaiting = true;
    if (awaited) OSSignalSemaphore(&passEnded);
    // A wait can end without a signal; only a signal starts a pass.
    while (!passRequested && !workerQuit) OSWaitCond(&wakeCondition, &runningMutex);
    passRequested = false;
    awaited = std::exchange(passAwaited, false);
    if (workerQuit) break;
    runScheduler();
  }
  workerWaiting = false;
  workerRunning = false;
  OSUnlockMutex(&runningMutex);
  if (awaited) OSSignalSemaphore(&passEnded);  // a pass asked for as the worker was told to stop
  return nullptr;
}

// The worker holds the running mutex except while it waits, so a pass asked for under it is never
// missed; the signal comes after the unlock, so that the worker wakes to a free mutex.
// In a repeatable run the pass, and the disc read it starts, end before the caller goes
// on: the pass sees the queue as it stands at the signal, and the finished loads that
// the caller then frees do not depend on how fast the disc's thread was.
void signalWorker() {
  OSLockMutex(&runningMutex);
  const bool wait = workerRunning && hostClockIsFake();
  workerWaiting = false;
  passRequested = true;
  passAwaited = wait;
  OSUnlockMutex(&runningMutex);
  OSSignalCond(&wakeCondition);
  if (!wait) return;
  OSWaitSemaphore(&passEnded);
  hostDvdWaitIdle();
}

// Main thread: completes the channel's finished command, raises its event, removes it, schedules the next.
void freeFinished(int c) {
  _TBkgSchedulerChannel& ch = bkgChannel[c];
  bkWaitMutex(&queueMutex);
  int index = -1;
  for (int i = 0; i < bkgLoadQueueCount && index < 0; ++i)
    if (bkgLoadQueue[i].id == ch.id) index = i;
  if (index < 0) {
    ch.flags &= ~BKGCHANNEL_FINISHED;
    bkReleaseMutex(&queueMutex);
    return;
  }
  _TBBkgLoadCmd cmd = bkgLoadQueue[index];
  bkReleaseMutex(&queueMutex);

  cmd.result = ch.result;
  if (cmd.stateFlags & BKGLOAD_CANCEL) cmd.result = BKGLOAD_CANCELLED;
  const bool callers = (cmd.options & BKGLOAD_CALLER_DESTINATION) != 0;
  _TBPackageIndex* package = nullptr;
  if (cmd.result == BKGLOAD_OK && (cmd.options & 0xFF) == BKGLOAD_KIND_PACKAGE) {
    // A failed fix-up frees an image it owns.
    package = bFixupPackage(cmd.entryName, cmd.options & BFIXUP_NOTOWNED, cmd.destination, ch.total);
    if (!package) cmd.result = BKGLOAD_BAD_PACKAGE;
  } else if (cmd.result != BKGLOAD_OK && !callers && cmd.destination) {
    if (cmd.destination == bRvlMem2World) --bRvlMem2WorldRefCount;
    else bkHeapFree(cmd.destination);
  }
  if ((cmd.options & 0xFF) == BKGLOAD_KIND_PACKAGE)
    if (char* dot = std::strrchr(cmd.entryName, '.')) *dot = 0;
  _TBBkgLoadEventData data{cmd.result, cmd.parameter, package};
  if (cmd.eventName[0]) bkGenerateEvent(cmd.eventName, cmd.entryName, &data, 1);

  bkWaitMutex(&queueMutex);
  for (int i = 0; i < bkgLoadQueueCount; ++i) {
    if (bkgLoadQueue[i].id != cmd.id) continue;
    for (int j = i; j + 1 < bkgLoadQueueCount; ++j) bkgLoadQueue[j] = bkgLoadQueue[j + 1];
    --bkgLoadQueueCount;
    --channelCommands[cmd.channel];
    break;
  }
  ch.flags &= ~BKGCHANNEL_FINISHED;
  for (int i = 0; i < bkgLoadQueueCount; ++i) {
    _TBBkgLoadCmd& next = bkgLoadQueue[i];
    const _TBkgSchedulerChannel& nc = bkgChannel[next.channel];
    if (!nc.busy && !(nc.flags & BKGCHANNEL_FINISHED) && !(next.stateFlags & BKGLOAD_SCHEDULED)) {
      scheduleCommand(next);
      break;
    }
  }
  bkReleaseMutex(&queueMutex);
}

// Checks a destination or takes one for length bytes: the world block for the last sector's big package.
uint8_t* takeDestination(const char* fileName, uint8_t* destination, uint32_t length, bool* taken) {
  *taken = false;
  if (destination) {
    if (bRvlIsMem2Pointer(destination))
      return uint32_t(bRvlMem2GetBlockSize(destination)) >= length ? destination : nullptr;
    return uint32_t(bkHeapGetBlockSize(destination)) >= length ? destination : nullptr;
  }
  char world[sizeof bLastWorldSectorParsedPackageName + 8];
  std::snprintf(world, sizeof world, "%s.rev", bLastWorldSectorParsedPackageName);
  const char* base = std::strrchr(fileName, '\\');
  const char* slash = std::strrchr(fileName, '/');
  if (slash > base) base = slash;
  base = base ? base + 1 : fileName;
  if (bLastWorldSectorParsedPackageName[0] && bRvlMem2World && length > bRvlMem2WorldSizeThreshold &&
      (std::strcmp(world, fileName) == 0 || std::strcmp(world, base) == 0)) {
    if (length > bRvlMem2WorldSize) {
      bkPrintf("EnsureAllocBkg: ERROR - %s (%u bytes) is larger than the Mem2 world block (%u bytes)\n", fileName,
               length, bRvlMem2WorldSize);
      return nullptr;
    }
    bkPrintf("EnsureAllocBkg: Allocation for World from Mem2\n");
    ++bRvlMem2WorldRefCount;
    bLastWorldSectorParsedPackageName[0] = 0;
    *taken = true;
    return static_cast<uint8_t*>(bRvlMem2World);
  }
  *taken = true;
  return static_cast<uint8_t*>(bkHeapAllocEx(length ? length : 1, "File", 0, BHEAPTAG_MALLOC_USER, loadGroup(), 0));
}

void releaseTaken(uint8_t* destination) {
  if (destination == bRvlMem2World) --bRvlMem2WorldRefCount;
  else bkHeapFree(destination);
}

// Whatever way the process ends in order (the end of the program, a panic after a clean shutdown, a test
// program's return), the worker is stopped before the static record holding its thread goes: a thread
// still joinable there ends the process with an abort.
void stopAtExit() {
  if (workerRunning) bKernelShutdownBkgLoad();
}

}  // namespace

void bKernelInitBkgLoad() {
  if (workerRunning) return;
  static bool stopsAtExit = false;
  if (!stopsAtExit) stopsAtExit = std::atexit(stopAtExit) == 0;
  for (int c = 0; c < BKGCHANNEL_COUNT; ++c) {
    _TBkgSchedulerChannel& ch = bkgChannel[c];
    ch.fileName[0] = 0;
    ch.file = nullptr;
    ch.offset = ch.remaining = ch.inFlight = ch.transferred = ch.total = 0;
    ch.destination = nullptr;
    ch.callback = nullptr;
    ch.context = nullptr;
    ch.flags = 0;
    ch.busy = 0;
    ch.id = ch.result = ch.chunksRead = 0;
    bkgChannel[c].index = c;
    bkgChannel[c].name = kChannelName[c];
    bkgChannel[c].chunkSize = kChunkSize[c];
    channelCommands[c] = 0;
  }
  bkgLoadQueueCount = 0;
  bkCreateMutex(&queueMutex);
  OSInitMutex(&runningMutex);
  OSInitCond(&wakeCondition);
  OSInitSemaphore(&passEnded, 0);
  workerQuit = false;
  passRequested = false;
  passAwaited = false;
  workerWaiting = false;
  wakeRequested = false;
  readInFlight = false;
  workerRunning = true;
  // Joinable rather than detached, so that shutdown returns only once the thread is wholly gone.
  if (!OSCreateThread(&workerThread, bKernelWorkerThread, nullptr, nullptr, 4096, 16, 0) ||
      !OSResumeThread(&workerThread))
    workerRunning = false;
}

void bKernelShutdownBkgLoad() {
  if (workerRunning) {
    // Asked under the mutex, so a worker about to wait sees it first.
    OSLockMutex(&runningMutex);
    workerQuit = true;
    OSSignalCond(&wakeCondition);
    OSUnlockMutex(&runningMutex);
    OSJoinThread(&workerThread, nullptr);
  }
  bkDeleteMutex(&runningMutex);
  bkDeleteMutex(&queueMutex);
}

void bUpdateBkgLoad() {
  if (wakeRequested.exchange(false) && workerRunning) signalWorker();
  for (int c = 0; c < BKGCHANNEL_COUNT; ++c)
    if (bkgChannel[c].flags & BKGCHANNEL_FINISHED) freeFinished(c);
}

bool bKernelBkgLoadRunning() { return workerRunning; }
bool bKernelBkgLoadWaiting() { return workerWaiting; }

int bQueueBackgroundLoad(EBBkgChannel channel, uint8_t* destination, _TBFileHandleType* file, const char* fileName,
                         const char* entryName, unsigned int parameter, int offset, int size, int stateFlags,
                         const char* eventName, int options) {
  if (channel < 0 || channel >= BKGCHANNEL_COUNT || offset < 0 || size < 0) return 0;
  bkWaitMutex(&queueMutex);
  if (bkgLoadQueueCount >= BKGLOAD_MAX_COMMANDS) {
    bkReleaseMutex(&queueMutex);
    return 0;
  }
  _TBBkgLoadCmd& cmd = bkgLoadQueue[bkgLoadQueueCount];
  cmd = _TBBkgLoadCmd{};
  if (file && !fileName) std::snprintf(cmd.fileName, sizeof cmd.fileName, "FP = 0x%lX", (unsigned long)(uintptr_t)file);
  else copyName(cmd.fileName, sizeof cmd.fileName, fileName);
  copyName(cmd.eventName, sizeof cmd.eventName, eventName);
  copyName(cmd.entryName, sizeof cmd.entryName, entryName);
  cmd.options = options;
  cmd.destination = destination;
  cmd.id = ++commandCounter;
  cmd.offset = uint32_t(offset);
  cmd.size = uint32_t(size);
  cmd.file = file;
  cmd.channel = channel;
  cmd.stateFlags = stateFlags & ~(BKGLOAD_SCHEDULED | BKGLOAD_CANCEL);
  cmd.parameter = parameter;
  ++bkgLoadQueueCount;
  if (++channelCommands[channel] == 1 && !bkgChannel[channel].busy && !(bkgChannel[channel].flags & BKGCHANNEL_FINISHED))
    scheduleCommand(cmd);
  bkReleaseMutex(&queueMutex);
  return 1;
}

uint8_t* LoadSingleFileBkg(const char* fileName, uint8_t* destination, int* size, const char* eventName, int options,
                           unsigned int parameter) {
  if (!fileName) return nullptr;
  char found[BFILE_PATH_MAX];
  copyName(found, sizeof found, fileName);
  uint32_t length = 0;
  if (!destination || size) {
    _TBFileHandleType* file = nullptr;
    if (!bkOpenFileReadOnlyWithSearch(fileName, &file, found, sizeof found, 0)) return nullptr;
    length = bkFileLength(file);
    bkCloseFile(file);
    if (size) *size = int(length);
  }
  bool taken;
  uint8_t* target = takeDestination(fileName, destination, length, &taken);
  if (!target) return nullptr;
  if (!bQueueBackgroundLoad(BKGCHANNEL_DATA, target, nullptr, found, fileName, parameter, 0, int(length), 1,
                            eventName, options)) {
    if (taken) releaseTaken(target);
    return nullptr;
  }
  return target;
}

uint8_t* bkLoadPackageBkg(_TBPackageIndex* container, const char* name, const char* eventName, int* size,
                          uint8_t* destination) {
  if (!name) return nullptr;
  const unsigned int parameter = bkStringCRC(name, 0);
  char fileName[BFILE_PATH_MAX];
  int n = std::snprintf(fileName, sizeof fileName, "%s.rev", name);
  if (n < 0 || n >= int(sizeof fileName)) return nullptr;
  const int options = BKGLOAD_KIND_PACKAGE | (destination ? BKGLOAD_CALLER_DESTINATION : 0);
  if (!container) return LoadSingleFileBkg(fileName, destination, size, eventName, options, parameter);

  _TBPackageEntry* e = bFindIndexFileByCRC(container, bkStringCRC(fileName, 0));
  if (!e) return nullptr;
  if (size) *size = int(e->size());
  const uint64_t offset = uint64_t(e->block()) * container->blockSize;
  if (container->id & BPACKAGE_IMAGE) {
    _TBBkgLoadEventData data{BKGLOAD_OK, parameter, nullptr};
    bkGenerateEvent(eventName, fileName, &data, 1);
    return container->image + offset;
  }
  if (offset > 0x7FFFFFFF || !container->file) return nullptr;
  char display[2 * BFILE_PATH_MAX + 8];
  n = std::snprintf(display, sizeof display, "%s%s.rev", homeDirectory(), container->path);
  if (n < 0 || n >= BFILE_PATH_MAX) return nullptr;
  bool taken;
  uint8_t* target = takeDestination(fileName, destination, e->size(), &taken);
  if (!target) return nullptr;
  if (!bQueueBackgroundLoad(BKGCHANNEL_DATA, target, container->file, display, fileName, parameter, int(offset),
                            int(e->size()), 1, eventName, options)) {
    if (taken) releaseTaken(target);
    return nullptr;
  }
  return target;
}

int bkCancelLoadPackageBkg(const void* image) {
  if (!image) return 0;
  int found = 0;
  bkWaitMutex(&queueMutex);
  for (int i = 0; i < bkgLoadQueueCount; ++i) {
    if (bkgLoadQueue[i].destination == image && (bkgLoadQueue[i].options & 0xFF) == BKGLOAD_KIND_PACKAGE) {
      bkgLoadQueue[i].stateFlags |= BKGLOAD_CANCEL;
      found = 1;
    }
  }
  bkReleaseMutex(&queueMutex);
  if (found) wakeRequested = true;
  return found;
}
