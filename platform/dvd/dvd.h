// The disc: a host directory stands for the disc root (--disc DIR, default the
// built demo disc). Paths are relative to the root, '/'-separated, matched
// without regard to letter case as on the disc; ".." is refused. Asynchronous
// requests run one at a time on a worker thread and call back at interrupt
// level (platform/os). The drive status can be injected for tests.
#pragma once
#include <cstdint>
#include <string>

typedef int BOOL;

// Drive and command-block states.
enum {
  DVD_STATE_FATAL_ERROR = -1,
  DVD_STATE_END = 0,  // idle / request done
  DVD_STATE_BUSY = 1,
  DVD_STATE_WAITING = 2,
  DVD_STATE_COVER_CLOSED = 3,
  DVD_STATE_NO_DISK = 4,
  DVD_STATE_COVER_OPEN = 5,
  DVD_STATE_WRONG_DISK = 6,
  DVD_STATE_MOTOR_STOPPED = 7,
  DVD_STATE_PAUSING = 8,
  DVD_STATE_IGNORED = 9,
  DVD_STATE_CANCELED = 10,
  DVD_STATE_RETRY = 11,
};
// Results of requests (a read's result is otherwise the byte count).
enum { DVD_RESULT_GOOD = 0, DVD_RESULT_FATAL_ERROR = -1, DVD_RESULT_IGNORED = -2, DVD_RESULT_CANCELED = -3 };

struct DVDCommandBlock;
struct DVDFileInfo;
typedef void (*DVDCBCallback)(int32_t result, DVDCommandBlock* block);
typedef void (*DVDCallback)(int32_t result, DVDFileInfo* fileInfo);

struct DVDCommandBlock {
  volatile int32_t state;  // DVD_STATE_END when done, BUSY/WAITING while queued or running
  int32_t result;          // last result
  DVDCBCallback callback;
  void* userData;
};

struct DVDFileInfo {
  DVDCommandBlock cb;  // first, so a block pointer given back by a callback is the file's
  uint32_t length;     // file length in bytes
  DVDCallback callback;
  int fd;              // host file descriptor, -1 when closed
};

/// Starts the disc library (the worker thread). Safe to call twice.
void DVDInit();
/// Opens path (relative to the disc root) for reading; false when absent, outside the root, not a regular
/// file or unreadable (hostDvdOpenFailure says which). Never blocks: a FIFO is refused before it is opened.
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);
/// Closes the file; false when it was not open.
BOOL DVDClose(DVDFileInfo* fileInfo);
/// File length in bytes.
inline uint32_t DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }
/// Synchronous read of length bytes at offset into addr; bytes read or a negative DVD_RESULT.
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio);
/// Queues a read; callback(bytes or negative result, fileInfo) runs at interrupt level when done.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t prio);
/// Queues a seek (a check that offset lies inside the file); callback(0 or negative result).
BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, int32_t offset, DVDCallback callback, int32_t prio);
/// Queues a check that the disc in the drive is the game's: callback(1 same disc, 0 another, negative error).
BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback);
/// Cancels a queued request (its callback gets DVD_RESULT_CANCELED); a running one finishes. Returns 0.
int32_t DVDCancel(DVDCommandBlock* block);
/// The state of a request.
int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block);
/// The drive's state: DVD_STATE_END when idle, BUSY while a request runs, or the injected state.
int32_t DVDGetDriveStatus();

// --- host controls ---
/// The directory that stands for the disc (tests; DVDInit takes it from the host options).
void hostDvdSetRoot(const std::string& dir);
const std::string& hostDvdRoot();
/// Injects a drive state (DVD_STATE_COVER_OPEN, ...); DVD_STATE_END removes it. While a cover-open,
/// no-disc, wrong-disc or retry state is injected, requests wait; with a fatal error they fail.
void hostDvdSetDriveStatus(int32_t status);
/// Makes the disc check report another disc (false) or the game's (true, the default).
void hostDvdSetDiskIsGame(bool same);
/// Waits until every queued request has finished and its callback returned, or the
/// injected drive status stalls the queue (tests, and each retrace of a repeatable run).
void hostDvdWaitIdle();
/// Why the calling thread's last DVDOpen failed: "not found", "is not a regular file" (a directory, FIFO or
/// device) or "cannot be read" (no permission, a dangling link); nullptr when it succeeded.
const char* hostDvdOpenFailure();
/// Resolves a disc path to a host path (case-insensitive per component); empty when not found or refused.
std::string hostDvdResolve(const char* path);
