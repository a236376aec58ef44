#include "kernel/file.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/reset.h"
#include "kernel/thread.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi.h"

int bFileSearchFlags = 0;
int bFileSearchPaths = 0;
const char* bFileSearchPath[4] = {};
char bDiskErrorString[2] = {'0', 0};
int bLoadFilenameTables = 1;
BKFileHooks bkFileHooks = {};

namespace {

// Services of the layers above (through bkFileHooks) and of the video host that a disc wait keeps running.
uint32_t retraceCount() { return VIGetRetraceCount(); }
void serviceReadDevices(float frameTime) {
  if (bkFileHooks.readDevices) bkFileHooks.readDevices(frameTime);
}
void serviceResetCheck() { bResetCheck(0); }
void serviceVideoPause() {
  if (bkFileHooks.videoPause) bkFileHooks.videoPause();
}
void serviceVideoContinue() {
  if (bkFileHooks.videoContinue) bkFileHooks.videoContinue();
}
void serviceStopAllAudioStreams() {
  if (bkFileHooks.stopAllAudioStreams) bkFileHooks.stopAllAudioStreams();
}

constexpr int kBounceSize = 64 * 1024;
constexpr int kDiscPriority = 2;

// Foreground request state: set by the completion callback at interrupt level, which then wakes the waiter.
std::atomic<int> fileRequestDone{0};
std::atomic<int32_t> fileRequestResult{0};
OSSemaphore fileRequestEnded;

void fileRequestCallback(int32_t result, DVDFileInfo*) {
  fileRequestResult.store(result);
  fileRequestDone.store(1);
  OSSignalSemaphore(&fileRequestEnded);
}

// Before a request is queued. A wake-up the last request gave after its waiter had gone costs one
// pass more of the next wait, no more.
void beginRequest() {
  fileRequestDone.store(0);
  OSInitSemaphore(&fileRequestEnded, 0);
}

// The console's services run at least this often while a request is waited for.
constexpr int64_t kServiceMilliseconds = 1;

// Waits for the queued request while the console stays responsive; the request's result.
int32_t waitForRequest() {
  uint32_t retrace = retraceCount();
  while (!fileRequestDone.load()) {
    hostThreadWaitSemaphoreFor(&fileRequestEnded, OSMillisecondsToTicks(kServiceMilliseconds));
    uint32_t now = retraceCount();
    if (now != retrace) {
      retrace = now;
      serviceReadDevices(1.0f / 60.0f);
    }
    bHandleDVDErrors(nullptr);
    serviceResetCheck();
  }
  return fileRequestResult.load();
}

int32_t syncRead(_TBFileHandleType* handle, void* buffer, int size, uint32_t offset) {
  beginRequest();
  if (!DVDReadAsyncPrio(&handle->info, buffer, size, int32_t(offset), fileRequestCallback, kDiscPriority))
    return DVD_RESULT_FATAL_ERROR;
  return waitForRequest();
}

void copyBounded(char* dst, const char* src, size_t size) {
  if (size) std::snprintf(dst, size, "%s", src);
}

// Composes the parts into out (BFILE_PATH_MAX); false when the path would not fit.
bool composePath(char* out, const char* a, const char* b = "", const char* c = "", const char* d = "") {
  int n = std::snprintf(out, BFILE_PATH_MAX, "%s%s%s%s", a, b, c, d);
  return n >= 0 && n < BFILE_PATH_MAX;
}

const char* homeDirectory() { return bHomeDirectory; }

thread_local const char* openFailure = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------- opening and closing

int bOpenFileReadOnly(const char* path, _TBFileHandleType** handle, int allocate) {
  openFailure = "not found";
  if (!path || !handle) return 0;
  char hostPath[BFILE_PATH_MAX];
  if (std::strlen(path) >= sizeof hostPath) return 0;
  copyBounded(hostPath, path, sizeof hostPath);
  std::replace(hostPath, hostPath + std::strlen(hostPath), '\\', '/');
  _TBFileHandleType* h = allocate ? static_cast<_TBFileHandleType*>(bkHeapAlloc(sizeof(_TBFileHandleType), "File", 0, BHEAPTAG_MALLOC_KERNEL))
                                  : *handle;
  if (!h) return 0;
  if (!DVDOpen(hostPath, &h->info)) {
    openFailure = hostDvdOpenFailure();
    if (allocate) bkHeapFree(h);
    return 0;
  }
  openFailure = nullptr;
  h->position = 0;
  *handle = h;
  return 1;
}

int bkOpenFileReadOnly(const char* path, _TBFileHandleType** handle) { return bOpenFileReadOnly(path, handle, 1); }

const char* bkFileOpenFailure() { return openFailure; }

void bCloseFile(_TBFileHandleType* handle, int allocated) {
  if (!handle) return;
  DVDClose(&handle->info);
  if (allocated) bkHeapFree(handle);
}

void bkCloseFile(_TBFileHandleType* handle) { bCloseFile(handle, 1); }

uint32_t bkFileLength(_TBFileHandleType* handle) { return handle ? DVDGetLength(&handle->info) : 0; }

void bkSetFileSearchPath(int mode, int count, ...) {
  bFileSearchFlags = mode;
  count = std::clamp(count, 0, 4);
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) bFileSearchPath[i] = va_arg(args, const char*);
  va_end(args);
  for (int i = count; i < 4; ++i) bFileSearchPath[i] = nullptr;
  bFileSearchPaths = count;
}

int bkOpenFileReadOnlyWithSearch(const char* name, _TBFileHandleType** handle, char* foundPath, int foundPathSize,
                                 int flags) {
  if (!name || !handle) return 0;
  const size_t foundSize = foundPath && foundPathSize > 0 ? size_t(foundPathSize) : 0;
  if (foundSize && (flags & 1)) foundPath[0] = 0;
  bkPrintf("bkOpenFileReadOnlyWithSearch: %s\n", name);

  const char* home = homeDirectory();
  char path[BFILE_PATH_MAX];
  const char* telling = nullptr;  // a place that holds the file but cannot give it says more than a later miss
  auto tryOpen = [&](const char* format) {
    bkPrintf(format, path);
    if (bkOpenFileReadOnly(path, handle)) return true;
    if (openFailure && std::strcmp(openFailure, "not found") != 0 && !telling) telling = openFailure;
    return false;
  };
  bool opened = false;
  const size_t homeLength = std::strlen(home);
  if (std::strncmp(name, home, homeLength) == 0 && (homeLength > 0 || name[0] == 0)) {
    opened = composePath(path, name) && tryOpen("bkOpenFileReadOnlyWithSearch: Absolute path: %s\n");
  } else if (name[0] && name[1] == ':') {
    opened = composePath(path, name) && tryOpen("bkOpenFileReadOnlyWithSearch: Absolute file: %s\n");
  } else if (name[0] == '\\') {
    opened = composePath(path, home, name) && tryOpen("bkOpenFileReadOnlyWithSearch: parent file: %s\n");
  } else {
    if (bFileSearchFlags == 0)
      opened = composePath(path, home, name) && tryOpen("bkOpenFileReadOnlyWithSearch: search first: %s\n");
    for (int i = 0; !opened && i < bFileSearchPaths; ++i) {
      const char* dir = bFileSearchPath[i];
      if (!dir) continue;
      bool fits = (dir[0] && dir[1] == ':') ? composePath(path, dir, "\\", name) : composePath(path, home, dir, "\\", name);
      opened = fits && tryOpen("bkOpenFileReadOnlyWithSearch: search: %s\n");
      if (opened && foundSize && (flags & 1)) {
        size_t used = std::strlen(foundPath);
        if (used + 1 < foundSize) copyBounded(foundPath + used, dir, foundSize - used);
      }
    }
    if (!opened && bFileSearchFlags == 1)
      opened = composePath(path, home, name) && tryOpen("bkOpenFileReadOnlyWithSearch: search last: %s\n");
  }
  if (opened && foundSize && !(flags & 1)) copyBounded(foundPath, path, foundSize);
  if (!opened) openFailure = telling ? telling : "not found";
  return opened ? 1 : 0;
}

// ------------------------------------------------------------------------------------------------ reads and seeks

int bkReadFromFile(_TBFileHandleType* handle, void* buffer, int size) {
  if (!handle || !buffer || size <= 0) return 0;
  if ((reinterpret_cast<uintptr_t>(buffer) & 31) == 0 && (size & 31) == 0) {
    int32_t got = syncRead(handle, buffer, size, handle->position);
    if (got < 0) return 0;
    handle->position += uint32_t(got);
    return got;
  }
  // Unaligned: through a bounce buffer, in 64 KB pieces padded to whole 32-byte sectors.
  uint8_t* bounce = static_cast<uint8_t*>(bkHeapAllocEx(kBounceSize, "File", 0, BHEAPTAG_MALLOC_KERNEL, bGetCurrentGroup(), 32));
  if (!bounce) return 0;
  int copied = 0;
  while (copied < size) {
    const int want = std::min(kBounceSize, size - copied);
    // Whole sectors, but never past the sector that holds the file's end.
    const uint32_t length = DVDGetLength(&handle->info);
    const uint32_t toSectorEnd = handle->position < length ? ((length + 31) & ~31u) - handle->position : 0;
    const int request = int(std::min<uint32_t>(uint32_t((want + 31) & ~31), std::max<uint32_t>(toSectorEnd, uint32_t(want))));
    int32_t got = syncRead(handle, bounce, request, handle->position);
    if (got <= 0) break;
    const int take = std::min<int>(want, got);
    std::memcpy(static_cast<uint8_t*>(buffer) + copied, bounce, size_t(take));
    copied += take;
    handle->position += uint32_t(take);
    if (take < want) break;
  }
  bkHeapFree(bounce);
  return copied;
}

int bkSeekFile(_TBFileHandleType* handle, int offset, EBHostSeekMode mode) {
  if (!handle) return 0;
  int64_t target;
  switch (mode) {
    case BHOSTSEEK_SET: target = offset; break;
    case BHOSTSEEK_CURRENT: target = int64_t(handle->position) + offset; break;
    case BHOSTSEEK_END: target = int64_t(DVDGetLength(&handle->info)) + offset; break;
    default: return 0;
  }
  if (target < 0 || target > INT32_MAX) return 0;
  beginRequest();
  if (!DVDSeekAsyncPrio(&handle->info, int32_t(target), fileRequestCallback, kDiscPriority)) return 0;
  if (waitForRequest() < 0) return 0;
  handle->position = uint32_t(target);
  return 1;
}

// ---------------------------------------------------------------------------------------------------- disc errors

namespace {

// Reads the drive and stores its code; pausing the movie for the states that stop the drive.
int readDiscErrorCode(char* codeBuffer, int* paused) {
  int code;
  switch (DVDGetDriveStatus()) {
    case DVD_STATE_FATAL_ERROR: code = BDISKERR_FATAL; break;
    case DVD_STATE_NO_DISK: code = BDISKERR_NODISC; break;
    case DVD_STATE_COVER_OPEN: code = BDISKERR_COVEROPEN; break;
    case DVD_STATE_WRONG_DISK: code = BDISKERR_WRONGDISC; break;
    case DVD_STATE_RETRY: code = BDISKERR_RETRY; break;
    default: code = BDISKERR_NONE; break;
  }
  if (code == BDISKERR_FATAL || code == BDISKERR_COVEROPEN || code == BDISKERR_RETRY) {
    serviceVideoPause();
    *paused = 1;
  }
  codeBuffer[0] = char('0' + code);
  codeBuffer[1] = 0;
  return code;
}

}  // namespace

namespace {
int standingError = BDISKERR_NONE;  // the code the wait reports, until the drive is ready again
int standingPasses = 0;
}  // namespace

int bkDiskErrorCode() { return bDiskErrorString[0] - '0'; }
int bkDiskErrorPasses() { return standingPasses; }

int bHandleDVDErrors(char* codeBuffer) {
  // Once a run has done its frames the drive is no longer waited for: its reads fail and the program ends.
  if (bInsideEventCallback || hostOsRunEnded()) return 0;
  if (!codeBuffer) codeBuffer = bDiskErrorString;
  int paused = 0;
  int code;
  while ((code = readDiscErrorCode(codeBuffer, &paused)) != BDISKERR_NONE) {
    standingPasses = code == standingError ? standingPasses + 1 : 1;
    standingError = code;
    bkGenerateEvent("_DiskError", codeBuffer, nullptr, 1);
    serviceReadDevices(1.0f / 60.0f);
    serviceResetCheck();
    serviceStopAllAudioStreams();
    // Each pass of the wait is a frame of the run: a run of N frames ends after N, the error standing or not.
    if (hostOsHeldPass()) break;
  }
  if (code == BDISKERR_NONE && standingError != BDISKERR_NONE) {
    bkPrintf("bHandleDVDErrors: disc error %d cleared after %d passes\n", standingError, standingPasses);
    standingError = BDISKERR_NONE;
  }
  standingPasses = 0;
  if (paused) serviceVideoContinue();
  return paused;
}

// ------------------------------------------------------------------------------------------------ filename tables

namespace {

struct _TBFilenameTable {
  uint32_t package;  // package ID word
  _TBFilenameTable* next;
  _TBFilenameTable* prev;
  int refCount;
  uint32_t entryCount;
  char name[256];
  uint32_t* pairs;   // (name CRC, name offset) per entry, in entry-table order
  char* names;       // copy of the package's filename block
  uint32_t namesSize;
};

OSMutex filenameTableMutex;
_TBFilenameTable* filenameTables = nullptr;  // doubly linked, appended at the tail
unsigned filenameTablesGeneration = 0;       // the heap generation the tables were taken in

// The tables are heap blocks: once the heap has been emptied under them their memory belongs to others,
// so the list is forgotten rather than walked. Called with the mutex held.
void forgetTablesOfAnOldHeap() {
  const unsigned now = bkHeapGeneration();
  if (filenameTablesGeneration == now) return;
  filenameTables = nullptr;
  filenameTablesGeneration = now;
}

_TBFilenameTable* findTable(_TBPackageID package) {
  forgetTablesOfAnOldHeap();
  for (_TBFilenameTable* t = filenameTables; t; t = t->next)
    if (bkPackageIDEqual(t->package, package)) return t;
  return nullptr;
}

void unlinkTable(_TBFilenameTable* t) {
  if (t->prev) t->prev->next = t->next;
  else filenameTables = t->next;
  if (t->next) t->next->prev = t->prev;
  bkHeapFree(t);
}

}  // namespace

void bInitFilenameTables() {
  bkCreateMutex(&filenameTableMutex);
  filenameTables = nullptr;
  filenameTablesGeneration = bkHeapGeneration();
}

void bShutdownFilenameTables() {
  int was = bkEnableFilenameTables(1);
  bkDeleteFilenameTable(0);
  bkEnableFilenameTables(was);
  bkDeleteMutex(&filenameTableMutex);
}

int bkEnableFilenameTables(int on) {
  int previous = bLoadFilenameTables;
  bLoadFilenameTables = on;
  return previous;
}

int bkLoadFilenameTable(_TBPackageIndex* package, const char* name) {
  if (!bLoadFilenameTables || !package || !package->filenameBlock || !package->filenameSize) return 0;
  bkWaitMutex(&filenameTableMutex);
  if (_TBFilenameTable* existing = findTable(package->id)) {
    ++existing->refCount;
    bkReleaseMutex(&filenameTableMutex);
    return 0;
  }
  // The package's opening checked the block against the file or image, and the entry count against the table.
  const size_t pairBytes = size_t(package->entryCount) * 8;
  const size_t total = sizeof(_TBFilenameTable) + pairBytes + package->filenameSize + 1;
  auto* t = static_cast<_TBFilenameTable*>(
      bkHeapAllocEx(unsigned(total), "File", 0, BHEAPTAG_MALLOC_USER, "Filename Table", 0));
  if (!t) {
    bkReleaseMutex(&filenameTableMutex);
    return -1;
  }
  std::memset(t, 0, sizeof *t);
  t->package = package->id;
  t->refCount = 1;
  t->entryCount = package->entryCount;
  copyBounded(t->name, name ? name : "", sizeof t->name);
  t->pairs = reinterpret_cast<uint32_t*>(t + 1);
  t->names = reinterpret_cast<char*>(t->pairs) + pairBytes;
  t->namesSize = package->filenameSize;
  for (uint32_t i = 0; i < package->entryCount; ++i) {
    t->pairs[2 * i] = package->entries[i].crc();
    t->pairs[2 * i + 1] = package->entries[i].nameOffset();
  }
  const uint64_t offset = uint64_t(package->filenameBlock) * package->blockSize;
  bool ok;
  if (package->id & BPACKAGE_IMAGE) {
    std::memcpy(t->names, package->image + offset, package->filenameSize);
    ok = true;
  } else {
    ok = bkSeekFile(package->file, int(offset), BHOSTSEEK_SET) &&
         bkReadFromFile(package->file, t->names, int(package->filenameSize)) == int(package->filenameSize);
  }
  if (!ok) {
    bkHeapFree(t);
    bkReleaseMutex(&filenameTableMutex);
    return -1;
  }
  t->names[t->namesSize] = 0;
  _TBFilenameTable** tail = &filenameTables;
  _TBFilenameTable* prev = nullptr;
  while (*tail) prev = *tail, tail = &(*tail)->next;
  t->prev = prev;
  *tail = t;
  bkReleaseMutex(&filenameTableMutex);
  return 1;
}

int bkDeleteFilenameTable(_TBPackageID package) {
  if (!bLoadFilenameTables) return 0;
  bkWaitMutex(&filenameTableMutex);
  int left = 0;
  forgetTablesOfAnOldHeap();
  if (package == 0) {
    while (filenameTables) unlinkTable(filenameTables);
  } else if (_TBFilenameTable* t = findTable(package)) {
    left = --t->refCount;
    if (left <= 0) {
      unlinkTable(t);
      left = 0;
    }
  }
  bkReleaseMutex(&filenameTableMutex);
  return left;
}

const char* bkFilenameFromCRC(_TBPackageID package, unsigned int crc) {
  bkWaitMutex(&filenameTableMutex);
  const char* found = nullptr;
  if (_TBFilenameTable* t = findTable(package)) {
    for (uint32_t i = 0; i < t->entryCount && !found; ++i)
      if (t->pairs[2 * i] == crc && t->pairs[2 * i + 1] < t->namesSize) found = t->names + t->pairs[2 * i + 1];
  }
  bkReleaseMutex(&filenameTableMutex);
  return found;
}
