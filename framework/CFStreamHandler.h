// The stream handler: music, speech and ambience on the kernel's two stream
// slots. Requests are queued as handles in named groups (a stack of levels
// per group), started when a slot is free, faded in and out, handed over from
// one stream to the next, ramped per channel, and driven by positional
// emitters that follow the listener. Stream packages (".rev" files of audio
// streams only) are opened here, into 16 slots.
#pragma once
#include <cstdint>

#include "sound/stream.h"

struct _TBPackageIndex;
struct _TFStreamGroup;

enum EFStreamPlayMode {
  EFSTREAMMODE_CROSSFADE = 0,   // fades in from silence; follows a fading-out stream at once
  EFSTREAMMODE_FADEIN = 1,      // fades in from silence once the group is silent
  EFSTREAMMODE_IMMEDIATE = 2,   // full level at once, no fade, once the group is silent
  EFSTREAMMODE_FOLLOW = 3,      // prepared halted; takes over without a gap when the current one stops
};

enum EFStreamHandleState {
  EFSTREAM_STOPPED = 0,
  EFSTREAM_QUEUED = 1,
  EFSTREAM_PREPARED = 2,
  EFSTREAM_READY = 3,
  EFSTREAM_FADINGIN = 4,
  EFSTREAM_FADINGOUT = 5,
  EFSTREAM_PLAYING = 6,
};

// Request flags of PlayStream.
enum : uint32_t {
  FSTREAMREQ_NOENDFADE = 0x2,
  FSTREAMREQ_STARTPAUSED = 0x4,
  FSTREAMREQ_YIELDING = 0x20,
  FSTREAMREQ_KEEPOTHERS = 0x40,  // the group's other streams are not stopped
  FSTREAMREQ_KERNEL80 = 0x80,
  FSTREAMREQ_KERNEL100 = 0x100,
};

// Handle flags.
enum : uint32_t {
  FSTREAMH_INUSE = 0x80000000,
  FSTREAMH_NOENDFADE = 0x40000000,
  FSTREAMH_STARTPAUSED = 0x20000000,
  FSTREAMH_KEEP = 0x10000000,
  FSTREAMH_YIELDING = 0x04000000,
  FSTREAMH_KERNEL80 = 0x02000000,
  FSTREAMH_KERNEL100 = 0x00800000,
};

// Emitter flags.
enum : uint32_t {
  FSTREAMEM_ENABLED = 0x80000000,
  FSTREAMEM_SOUNDING = 0x40000000,
  FSTREAMEM_APPLYVOLUME = 0x20000000,
  FSTREAMEM_APPLYPAN = 0x10000000,
  FSTREAMEM_NOENDFADE = 0x08000000,
  FSTREAMEM_SHAREABLE = 0x04000000,
  FSTREAMEM_SHARE = 0x02000000,
  FSTREAMEM_KERNEL80 = 0x01000000,
};

struct _TFStreamHandle;
typedef int (*TFStreamCallback)(_TFStreamHandle* handle, EBSoundStreamCallbackReason reason, void* data, void* user);

struct _TFStreamHandle {
  _TBAudioStream* stream;
  int32_t state;  // EFStreamHandleState
  int32_t groupLevel;
  _TFStreamGroup* group;
  int32_t tag;
  float fadeLevel;  // 0–1
  float fadeRate;   // per second
  float speed;
  float elapsed;    // seconds
  float volume[4], targetVolume[4], volumeRate[4];
  float pan[4], targetPan[4], panRate[4];
  int32_t mode;  // EFStreamPlayMode
  uint32_t flags;
  _TFStreamHandle* prev;
  _TFStreamHandle* next;
  TFStreamCallback callback;
  void* user;
};

struct _TFStreamGroup {
  char name[32];
  uint32_t crc;  // bkStringCRC(name, 0): case is kept
  int32_t level;
  int32_t pending;
  int32_t volume;  // 0–255, 127 when created
  int32_t paused;
  _TFStreamHandle* current;
  _TFStreamHandle* nextHandle;  // the prepared follow-on
  _TFStreamGroup* prev;
  _TFStreamGroup* next;
  void* staticData;  // lent to each stream of the group before it starts
};

struct _TFStreamEmitter {
  _TFStreamEmitter* next;
  _TFStreamEmitter* prev;
  _TFStreamEmitter* master;
  _TFStreamHandle* handle;
  float (*position)[4];
  float volumeA, volumeB;
  float innerRange, outerRange;
  uint32_t streamCrc;
  uint32_t groupCrc;
  int32_t channel;  // -1: every channel
  uint32_t flags;
};

class CFStreamHandler {
 public:
  CFStreamHandler();
  ~CFStreamHandler();
  CFStreamHandler(const CFStreamHandler&) = delete;
  CFStreamHandler& operator=(const CFStreamHandler&) = delete;

  /// Reads maxstreams and allocates the handle pool.
  void fInitialise();
  /// The frame step, after the package handler's update.
  void fUpdate();

  /// Opens name as a stream package into a free slot and registers its streams; 0 when no slot or no package.
  int LoadStreamPackage(const char* name);
  /// Deletes the package's resources and closes it; 0 when it is not open.
  int RemoveStreamPackage(const char* name);

  /// Queues a request; the handle, or null (no group, stream or free handle).
  _TFStreamHandle* PlayStream(unsigned int streamCrc, unsigned int groupCrc, EFStreamPlayMode mode, unsigned int flags,
                              float fadeTime, float speed, TFStreamCallback callback, void* user, int tag);
  /// fStopStream(handle, fadeTime, 0).
  void StopStream(_TFStreamHandle* handle, float fadeTime);
  /// Stops or fades out a handle; 0 when refused (null, not in use, or inside another stop).
  int fStopStream(_TFStreamHandle* handle, float fadeTime, bool keep);
  /// Target volume 0–1 of one channel (-1: all) reached over time seconds (0: at once). Returns 1.
  int SetStreamVolume(_TFStreamHandle* handle, float volume, int channel, float time);
  /// Target pan -1…1 of one channel (-1: all) reached over time seconds (0: at once). Returns 1.
  int SetStreamPan(_TFStreamHandle* handle, float pan, int channel, float time);
  /// Seconds at the handle's speed.
  float GetStreamLength(_TFStreamHandle* handle);
  float GetStreamTimeLeft(_TFStreamHandle* handle);

  /// Raises an existing group's level (suspending its streams) or creates the group. Returns 1.
  int PushStreamGroup(const char* name, float fadeTime, int unused);
  /// Ends the group's current level; 0 when no group has the CRC.
  int PopStreamGroup(unsigned int crc, float fadeTime);
  int PauseStreamGroup(const char* name);
  int UnpauseStreamGroup(const char* name);
  /// Pauses or unpauses the named group.
  int SetStreamGroupPaused(const char* name, bool paused) {
    return paused ? PauseStreamGroup(name) : UnpauseStreamGroup(name);
  }
  void SetStreamGroupStaticData(const char* name, void* data);
  /// 0 when no group has the CRC.
  int SetGroupVolume(unsigned int crc, int volume);
  _TFStreamGroup* FindGroup(unsigned int crc);
  /// Applies the volume of each playing stream again at once (after a group volume changed outside the update).
  void UpdateAllStreamVolumes();

  /// A new emitter at the front of the list, no flags set; null when out of memory.
  _TFStreamEmitter* AddStreamEmitter(float (*position)[4], unsigned int streamCrc, unsigned int groupCrc,
                                     unsigned int channel, float innerRange, float outerRange);
  /// Stops its stream over 1 s, unlinks and frees it; 0 for null.
  int RemoveStreamEmitter(_TFStreamEmitter* emitter);

  /// The kernel callback of every started stream; user is the handle.
  static void TessaryStreamCallback(_TBAudioStream* stream, EBSoundStreamCallbackReason reason, void* data,
                                    void* user);

  _TFStreamHandle* handles = nullptr;
  int16_t maxs = 0;
  int32_t activeStreams = 0;
  _TBPackageIndex* packages[16] = {};
  uint32_t packageCrcs[16] = {};
  _TFStreamHandle ring;  // sentinel of the handles in use, in request order
  _TFStreamGroup groups;  // sentinel of the group list
  _TFStreamEmitter emitters;  // sentinel of the emitter list
  /// Asks whether packages are loading (null: the package handler's IsLoading, when there is one).
  int (*isPackageLoading)() = nullptr;

 private:
  void fUpdateStreamVolume(_TFStreamHandle* h, float dt);
  void updateGroupHandle(_TFStreamGroup* g, _TFStreamHandle* h, bool isCurrent, float dt);
  void updateEmitters();
  void startStreams();
  void stopKernelStream(_TFStreamHandle* h);
  void releaseEmitter(_TFStreamEmitter* e);
  _TFStreamHandle* firstQueued(_TFStreamGroup* g);
  int stopping = 0;  // the re-entry guard of fStopStream
  bool fadeCompleteKeep = false;  // the fade that ends re-queues its kept handle
};

extern CFStreamHandler* feStreamHandler;
