// Background loader: one queue of up to 16 load commands over three channels,
// served by a worker thread that runs at most one disc read at a time, in
// fixed-size chunks, one chunk per frame update. Finished loads are completed
// on the main thread (package images fixed up) and reported by the event the
// caller named.
#pragma once
#include <atomic>
#include <cstdint>

struct _TBFileHandleType;
struct _TBPackageIndex;

enum EBBkgChannel { BKGCHANNEL_DATA = 0, BKGCHANNEL_AUDIO1 = 1, BKGCHANNEL_AUDIO2 = 2, BKGCHANNEL_COUNT = 3 };

constexpr int BKGLOAD_MAX_COMMANDS = 16;

// Result codes handed back with the completion event.
enum {
  BKGLOAD_OK = 0,
  BKGLOAD_CANNOT_OPEN = 1,
  BKGLOAD_NO_DESTINATION = 2,
  BKGLOAD_CANNOT_READ = 3,
  BKGLOAD_BAD_PACKAGE = 4,
  BKGLOAD_READ_FAILED = 5,
  BKGLOAD_CANCELLED = 6,
};

// Command options: low byte the kind; 0x100 the destination is the caller's.
constexpr int BKGLOAD_KIND_DATA = 0, BKGLOAD_KIND_PACKAGE = 1, BKGLOAD_CALLER_DESTINATION = 0x100;
// Command state flags.
constexpr int BKGLOAD_SCHEDULED = 0x4, BKGLOAD_CANCEL = 0x20;
// Channel flags.
constexpr uint32_t BKGCHANNEL_OWNFILE = 0x2, BKGCHANNEL_FINISHED = 0x10;

struct _TBkgSchedulerChannel {
  char fileName[256];
  _TBFileHandleType* file;     // the command's handle copy or the channel's own open file; NULL: open by name
  uint32_t offset;
  uint8_t* destination;
  uint32_t remaining;
  uint32_t chunkSize;
  uint32_t inFlight;           // size of the chunk being read
  int index;
  const char* name;
  void (*callback)(int id, void* context);
  void* context;
  uint32_t transferred;
  uint32_t total;
  std::atomic<uint32_t> flags;  // set at interrupt level
  std::atomic<uint32_t> busy;
  int id;
  int result;
  int chunksRead;              // reads completed for the current request
};

struct _TBBkgLoadCmd {
  char fileName[512];
  char eventName[128];
  char entryName[256];
  int options;
  uint8_t* destination;
  int id;
  uint32_t offset;
  uint32_t size;
  _TBFileHandleType* file;
  int channel;
  int stateFlags;
  int result;
  unsigned int parameter;
};

/// The data of a completion event: the result code and the parameter; for a package image loaded from its own
/// file or a container file, the fixed-up package (NULL otherwise).
struct _TBBkgLoadEventData {
  int code;
  unsigned int parameter;
  _TBPackageIndex* package;
};

extern _TBkgSchedulerChannel bkgChannel[BKGCHANNEL_COUNT];
extern _TBBkgLoadCmd bkgLoadQueue[BKGLOAD_MAX_COMMANDS];
extern int bkgLoadQueueCount;
/// The package of the world sector parsed last (written by the world runtime); its loads may use the world block.
extern char bLastWorldSectorParsedPackageName[256];

/// Sets up channels and queue and starts the worker thread (called by bkInit). A worker still running when the
/// process exits is stopped first.
void bKernelInitBkgLoad();
/// Tells the worker to quit, waits until it has stopped, and deletes the loader's mutexes (called by bkShutdown).
void bKernelShutdownBkgLoad();
/// Wakes the worker when a wake-up was asked for, then completes each channel's finished request (bkUpdate 0x08).
void bUpdateBkgLoad();
/// True while the worker thread runs.
bool bKernelBkgLoadRunning();
/// True while the worker is parked on its condition (between scheduler runs).
bool bKernelBkgLoadWaiting();

/// Appends a load command; 0 when 16 are queued already or the channel is not one of the three, else 1.
int bQueueBackgroundLoad(EBBkgChannel channel, uint8_t* destination, _TBFileHandleType* file, const char* fileName,
                         const char* entryName, unsigned int parameter, int offset, int size, int stateFlags,
                         const char* eventName, int options);
/// Loads a whole file on the DATA channel into destination (a heap block) or a block of its own; NULL on failure.
uint8_t* LoadSingleFileBkg(const char* fileName, uint8_t* destination, int* size, const char* eventName, int options,
                           unsigned int parameter);
/// Loads name + ".rev" from the container package or its own file; the image's address, or NULL.
uint8_t* bkLoadPackageBkg(_TBPackageIndex* container, const char* name, const char* eventName, int* size,
                          uint8_t* destination);
/// Marks the queued package load into image as cancelled; 1 if one was found.
int bkCancelLoadPackageBkg(const void* image);
