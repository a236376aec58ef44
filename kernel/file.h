// Files on the disc: exact-path and searched opens, synchronous reads and
// seeks that keep the console responsive while they wait (input, disc errors,
// reset), the disc-error check that raises "_DiskError", and the optional
// per-package filename tables.
#pragma once
#include <cstdint>

#include "platform/dvd/dvd.h"

struct _TBPackageIndex;
typedef uint32_t _TBPackageID;

/// An open file: the disc library's record and the current byte position.
struct _TBFileHandleType {
  DVDFileInfo info;
  uint32_t position;
};

enum EBHostSeekMode { BHOSTSEEK_SET = 0, BHOSTSEEK_CURRENT = 1, BHOSTSEEK_END = 2 };

constexpr int BFILE_PATH_MAX = 256;  // names, directories and composed paths

/// Disc-error codes held in bDiskErrorString[0].
enum { BDISKERR_NONE = 0, BDISKERR_COVEROPEN = 1, BDISKERR_NODISC = 2, BDISKERR_WRONGDISC = 3,
       BDISKERR_RETRY = 4, BDISKERR_FATAL = 5 };

extern int bFileSearchFlags;
extern int bFileSearchPaths;
extern const char* bFileSearchPath[4];
extern char bDiskErrorString[2];
extern int bLoadFilenameTables;

/// What a disc wait and the disc-error check keep running in the layers above, filled by their start-ups
/// (input: the devices; display: the movie's pause; sound: the streams). An operation left null is skipped.
struct BKFileHooks {
  int (*readDevices)(float frameTime);  // biReadDevices, once per retrace while a read waits
  void (*videoPause)();                 // bVideoPause while a disc error shows
  void (*videoContinue)();              // bVideoContinue once it has gone
  void (*stopAllAudioStreams)();        // bStopAllAudioStreams while a disc error shows
};
extern BKFileHooks bkFileHooks;

/// Opens exactly that path into a new handle; 1 on success, else 0 (nothing allocated).
int bkOpenFileReadOnly(const char* path, _TBFileHandleType** handle);
/// As bkOpenFileReadOnly; with allocate 0 the caller's *handle is used and never freed. "\" becomes "/".
int bOpenFileReadOnly(const char* path, _TBFileHandleType** handle, int allocate);
/// Sets the search mode (0 home first, 1 home last, other: directories only) and up to 4 directories (not copied).
void bkSetFileSearchPath(int mode, int count, ...);
/// Opens name through the home directory and the search directories; 1 when a file was opened. With flags bit 0
/// foundPath receives the directory it was found in, else the full path (at most foundPathSize characters).
int bkOpenFileReadOnlyWithSearch(const char* name, _TBFileHandleType** handle, char* foundPath, int foundPathSize,
                                 int flags);
/// Why the calling thread's last open failed ("not found", "is not a regular file", "cannot be read"; of a
/// search, a place that holds the file but cannot give it before any miss); nullptr after an open succeeded.
const char* bkFileOpenFailure();
/// Reads size bytes at the position; the bytes read (0 on failure).
int bkReadFromFile(_TBFileHandleType* handle, void* buffer, int size);
/// Moves the position; 1 on success, 0 (position unchanged) on failure.
int bkSeekFile(_TBFileHandleType* handle, int offset, EBHostSeekMode mode);
/// Closes the file and frees the handle.
void bkCloseFile(_TBFileHandleType* handle);
/// Closes the file; the handle is freed only when the open allocated it (allocate 1).
void bCloseFile(_TBFileHandleType* handle, int allocated);
/// The file's length in bytes.
uint32_t bkFileLength(_TBFileHandleType* handle);

/// The current disc-error code (BDISKERR_…) held in bDiskErrorString as a digit.
int bkDiskErrorCode();
/// The passes the drive wait has reported its standing error so far: 1 at the first report of a code, 0 outside a wait.
int bkDiskErrorPasses();
/// The disc-error check: raises "_DiskError" with the code until the drive is well again; 1 when it paused a movie.
int bHandleDVDErrors(char* codeBuffer);

/// Start-up: the filename-table mutex.
void bInitFilenameTables();
/// Shutdown: deletes every filename table and the mutex.
void bShutdownFilenameTables();
/// Enables or disables filename tables; the previous setting.
int bkEnableFilenameTables(int on);
/// Registers the package's filename table: 1 new, 0 shared or none, -1 on failure.
int bkLoadFilenameTable(_TBPackageIndex* package, const char* name);
/// Releases one reference of the package's table (ID 0: frees all); the references left.
int bkDeleteFilenameTable(_TBPackageID package);
/// The name of a package entry from its filename table, or NULL.
const char* bkFilenameFromCRC(_TBPackageID package, unsigned int crc);
