// The console's flash-memory library as the save layer uses it: asynchronous
// file operations on absolute NAND paths, completed through a callback at
// interrupt level. A host directory stands for the medium (--nand DIR, else
// $XDG_DATA_HOME/tessary/nand). Safe writes go to a temporary file that the
// safe close flushes and renames into place.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t NAND_RESULT_OK = 0;
constexpr int32_t NAND_RESULT_ACCESS = -1;
constexpr int32_t NAND_RESULT_ALLOC_FAILED = -2;
constexpr int32_t NAND_RESULT_BUSY = -3;
constexpr int32_t NAND_RESULT_CORRUPT = -4;
constexpr int32_t NAND_RESULT_EXISTS = -6;
constexpr int32_t NAND_RESULT_INVALID = -8;
constexpr int32_t NAND_RESULT_MAXBLOCKS = -9;
constexpr int32_t NAND_RESULT_MAXFILES = -11;
constexpr int32_t NAND_RESULT_NOEXISTS = -12;
constexpr int32_t NAND_RESULT_FATAL_ERROR = -128;

enum : uint8_t { NAND_ACCESS_READ = 1, NAND_ACCESS_WRITE = 2, NAND_ACCESS_RW = 3 };
constexpr int32_t NAND_SEEK_SET = 0, NAND_SEEK_CUR = 1, NAND_SEEK_END = 2;

// Answer bits of NANDCheckAsync.
enum : uint32_t {
  NAND_CHECK_HOME_NOSPACE = 0x1,
  NAND_CHECK_HOME_NOINODE = 0x2,
  NAND_CHECK_SYS_NOSPACE = 0x4,
  NAND_CHECK_SYS_NOINODE = 0x8,
};

constexpr uint32_t NAND_FS_BLOCK_SIZE = 16384;
constexpr int NAND_MAX_PATH = 64;  // characters, without the terminator
constexpr int NAND_MAX_NAME = 12;

struct NANDFileInfo {
  int fd = -1;
  uint8_t access = 0;
  bool safe = false;
  std::string path;  // host path of the file
  std::string temp;  // host path written by a safe open
  uint32_t heldBlocks = 0;  // blocks the file held when opened: writing within them needs no room
};

struct NANDCommandBlock;
typedef void (*NANDCallback)(int32_t result, NANDCommandBlock* block);
struct NANDCommandBlock {
  void* userData = nullptr;
};

// The banner file: a header with the flag, title and comment, the banner image and up to 8 icons.
// The header's numbers and texts are big-endian bytes, as the file holds them.
struct NANDBanner {
  uint8_t signature[4];
  uint8_t flag[4];
  uint8_t iconSpeed[2];
  uint8_t reserved[22];
  uint8_t comment[2][64];  // title, then comment: 32 UTF-16 characters each
  uint8_t bannerTexture[0x6000];
  uint8_t iconTexture[8][0x1200];
};
static_assert(sizeof(NANDBanner) == 0xF0A0);

/// The title's data directory (at most 64 characters); NAND_RESULT_OK.
int32_t NANDGetCurrentDir(char path[NAND_MAX_PATH + 1]);
/// Fills the banner header: signature, flag, the title and comment (UTF-16, at most 31 characters).
void NANDInitBanner(NANDBanner* banner, uint32_t flag, const uint16_t* title, const uint16_t* comment);

// Each returns NAND_RESULT_OK when the call was accepted (the callback follows),
// else the reason (NAND_RESULT_BUSY: try again later). Paths are absolute.
int32_t NANDOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, NANDCallback cb, NANDCommandBlock* block);
int32_t NANDCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block);
/// Completes with the bytes read.
int32_t NANDReadAsync(NANDFileInfo* info, void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block);
/// Completes with the bytes written.
int32_t NANDWriteAsync(NANDFileInfo* info, const void* buffer, uint32_t length, NANDCallback cb,
                       NANDCommandBlock* block);
/// Completes with the new position.
int32_t NANDSeekAsync(NANDFileInfo* info, int32_t offset, int32_t whence, NANDCallback cb, NANDCommandBlock* block);
/// Without a buffer *count receives the number of entries; with one, up to *count names, each
/// zero-terminated (13 bytes at most each), are written and *count is set to how many.
int32_t NANDReadDirAsync(const char* path, char* names, uint32_t* count, NANDCallback cb, NANDCommandBlock* block);
/// The new file reaches the medium whole: with the first safe close of a write to it (or empty, when it is
/// opened plainly for writing); until then it reads empty, and a run stopped before leaves nothing.
int32_t NANDCreateAsync(const char* path, uint8_t permission, uint8_t attributes, NANDCallback cb,
                        NANDCommandBlock* block);
int32_t NANDDeleteAsync(const char* path, NANDCallback cb, NANDCommandBlock* block);
/// Opens for a safe write: writes go to a copy (empty when opened write-only) that NANDSafeCloseAsync
/// puts in place; NANDCloseAsync instead drops the copy and leaves the file as it was.
int32_t NANDSafeOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, void* buffer, uint32_t length,
                          NANDCallback cb, NANDCommandBlock* block);
int32_t NANDSafeCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block);
/// Whether fsBlocks more blocks and inodes more files fit; *answer gets NAND_CHECK_… bits (0: they fit).
int32_t NANDCheckAsync(uint32_t fsBlocks, uint32_t inodes, uint32_t* answer, NANDCallback cb, NANDCommandBlock* block);

// --- host controls ---
enum HostNandOp {
  HOST_NAND_OPEN, HOST_NAND_CLOSE, HOST_NAND_READ, HOST_NAND_WRITE, HOST_NAND_SEEK, HOST_NAND_READDIR,
  HOST_NAND_CREATE, HOST_NAND_DELETE, HOST_NAND_SAFEOPEN, HOST_NAND_SAFECLOSE, HOST_NAND_CHECK, HOST_NAND_OPS
};
/// The host directory of the medium (the --nand option, else $XDG_DATA_HOME/tessary/nand); tests set their own.
/// Its first use makes the title's data directory and removes copies that stopped safe writes left behind.
void hostNandSetRoot(const std::string& dir);
std::string hostNandRoot();
/// The host path of a NAND path ("" when the path is not valid).
std::string hostNandHostPath(const char* nandPath);
/// Manual mode (tests): operations wait until hostNandPump; off: a worker thread runs them.
void hostNandSetManual(bool on);
/// Waits until the worker has run every operation queued so far and its callback (manual mode: at once).
void hostNandWaitIdle();
/// Runs every queued operation and its callback (at interrupt level) on the calling thread; the number run.
int hostNandPump();
/// The next `times` calls of op are not accepted and return result (NAND_RESULT_BUSY, say).
void hostNandRefuseNext(HostNandOp op, int32_t result, int times = 1);
/// The next call of op is accepted and completes with result instead of doing its work.
void hostNandFailNext(HostNandOp op, int32_t result);
/// The next read or write moves at most bytes.
void hostNandShortNext(HostNandOp op, uint32_t bytes);
/// Room on the medium: blocks and files the title may still use, and the system's free blocks and files.
void hostNandSetRoom(uint32_t homeBlocks, uint32_t homeFiles, uint32_t systemBlocks, uint32_t systemFiles);
/// The next safe close writes and flushes its copy but fails before the rename (the old file stays).
void hostNandFailBeforeRename();
/// Clears every injected result and puts the room back to its defaults (the title's as --nand-room gives it).
void hostNandResetControls();
