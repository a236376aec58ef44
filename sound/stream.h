// Audio streams ("ASTR", resource type 8): one to four tracks of ADPCM audio,
// mono or stereo each, read block by block from the package file into a
// double buffer in main memory and copied into looping double buffers in
// audio memory that the voices play. Two stream slots; each has a loader
// channel ("AUDIO1", "AUDIO2") and a pair of events. bUpdateMusic, the
// kernel's per-frame music service, refills the buffers and reports markers.
//
// Stored headers are decoded into native records (the stored words marked
// "runtime" are ignored); marker and ADPCM records are copied out of the entry.
#pragma once
#include <cstdint>

#include "kernel/resource.h"
#include "sound/sample.h"

struct AXVoice;
struct _TARAMBlock;
struct _TBEventClient;
struct _TBFileHandleType;
struct _TBPackageIndex;

/// Stored header layout (offsets from the start of a header; big-endian).
namespace astr {
constexpr uint32_t kRate = 0x24, kFlags = 0x2C, kFirstBlock = 0x38, kTrackCount = 0x70, kBlockCount = 0x78,
                   kLengthMs = 0xAC, kTableWords = 0xC0, kTableOffset = 0xC4, kLength = 0xD8, kMarkers = 0xE0,
                   kMarkerCount = 0xE4, kAdpcm = 0xF0, kTable = 0x110;
constexpr uint32_t kHeaderSize = 0x110, kAdpcmRecordSize = 96, kMarkerSize = 64, kShortMarkerSize = 8;
}  // namespace astr

// Header and runtime flags.
enum : uint32_t {
  BSTREAM_LOOP = 0x1,
  BSTREAM_STEREO = 0x2,
  BSTREAM_OWNBUFFER = 0x8,  // the read buffer was attached by the caller
  BSTREAM_HALTED = 0x10,
  BSTREAM_PREPARE = 0x20,  // start prepared and halted: report "ready"
  BSTREAM_LONGMARKERS = 0x200,
  BSTREAM_DELETED = 0x400000,
  BSTREAM_INARRAY = 0x800000,
  BSTREAM_WRAPPED = 0x4000000,
  BSTREAM_STOPPING = 0x10000000,
  BSTREAM_READFAILED = 0x20000000,
};

enum { BSTREAM_STOPPED = 0, BSTREAM_PLAYING = 1, BSTREAM_HALTEDSTATE = 2, BSTREAM_STARTING = 3 };
constexpr uint32_t BSTREAM_NOSLOT = 4;
constexpr int BSTREAM_MAX_TRACKS = 4;

enum EBSoundStreamCallbackReason {
  BSTREAMCB_READY = 0,
  BSTREAMCB_STOPPED = 1,
  BSTREAMCB_LOOPED = 2,
  BSTREAMCB_MARKER = 3,
};

struct _TBAudioStream;
typedef void (*TBAudioStreamCallback)(_TBAudioStream* stream, EBSoundStreamCallbackReason reason, void* data,
                                      void* context);

/// A marker: its time, and the record's bytes as stored (64, or 8 for short records) handed to the callback.
struct TBStreamMarker {
  float timeMs;
  uint8_t record[astr::kMarkerSize];
};

/// One track's voices and their audio-memory buffers (channel 0 and 1).
struct TBStreamVoices {
  AXVoice* voice[2];
  _TARAMBlock* block[2];
};

struct _TBAudioStreamArray;

struct _TBAudioStream {
  _TBResourceInfo resource;  // package word, group, type 8, name CRC
  int32_t sampleRate;        // Hz
  uint32_t headerFlags;
  _TBPackageIndex* package;
  uint32_t firstBlock;  // × the package's block size: byte offset of block 0 in the package file
  uint8_t* readBuffer;
  TBStreamVoices* voices[BSTREAM_MAX_TRACKS];
  uint32_t volume[BSTREAM_MAX_TRACKS];  // 0–255
  int32_t pan[BSTREAM_MAX_TRACKS];      // -255…255
  uint32_t trackCount;                  // 1–4
  uint32_t blockCount;
  int32_t nextBlock;  // -1 end reached, -2 the silence after the end is playing
  uint32_t readHalf;
  _TBEventClient* uploadClient;
  uint32_t channels;   // per track, 1 or 2
  uint32_t unitsRead;  // 36 bytes per channel
  uint32_t skipService;  // the frame service passes the stream by while nonzero
  _TBEventClient* loadClient;
  _TBFileHandleType* file;
  uint32_t slot;  // 1 or 2 while active, BSTREAM_NOSLOT when not
  uint32_t state;
  uint32_t readsOutstanding;
  float lengthMs;
  uint32_t playbackRate;  // Hz
  uint32_t flags;         // runtime flags
  TBAudioStreamCallback callback;
  void* callbackContext;
  uint32_t slotIndex;  // 0 or 1
  uint32_t aramHalf;   // audio-memory half to fill next
  uint32_t length;     // units of 36 bytes per track (72 for two-channel tracks)
  TBStreamMarker* markers;
  uint32_t markerCount;
  float previousClock, clock;  // ms
  TBSampleADPCM adpcm[BSTREAM_MAX_TRACKS][2];
  _TBAudioStreamArray* array;  // NULL for a stream of its own entry
};

/// The streams of one "__audiostreamarray__" entry, freed when every one is deleted.
struct _TBAudioStreamArray {
  _TBResourceInfo terminator;  // the array's end record: package word, type 8, the array name's CRC
  _TBAudioStream* first;
  uint32_t count;
  uint32_t deleted;
};

extern _TBAudioStream* bActiveAudioStream[2];
extern int32_t bNoofActiveAudioStreams;
extern uint64_t bStreamLastUpdateTime[2];
extern uint32_t bStreamNextMarkerEx[2];
/// 0–255, starts at 255.
extern int32_t bGlobalStreamVolume;
/// The CRC of "__audiostreamarray__" (set by bInitAudioStreams).
extern uint32_t bStreamArrayName;

/// Start-up of the stream layer (from bInitSound): empty slots, full stream volume.
void bInitAudioStreams();

/// Loads the package's "__audiostreamarray__" and registers every stream in it; the count (0 when none).
int bLoadAudioStreamArray(_TBPackageIndex* package);
/// Loads one stream header entry; NULL when missing or bad.
_TBAudioStream* bLoadAudioStreamByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes the headers of an array entry's bytes (or one header when single); NULL when bad. Not registered.
_TBAudioStreamArray* bDecodeAudioStreams(const uint8_t* entry, uint32_t size, _TBPackageIndex* package,
                                         bool array, uint32_t crc);
/// Stops and releases a stream.
void bDeleteAudioStream(_TBAudioStream* stream);

/// 1 started, 0 not. startFlags 0x1 inverts the header's loop flag, 0x20 prepares and halts; frequency 0: the
/// header's rate.
int bsPlayAudioStream(_TBAudioStream* stream, unsigned int startFlags, unsigned int volume, int pan,
                      unsigned int frequency, TBAudioStreamCallback callback, void* context, int tag);
/// Stops a playing stream (nothing for one that is not); the callback gets reason 1.
void bsStopAudioStream(_TBAudioStream* stream);
/// Stops the streams of both slots.
void bStopAllAudioStreams();
/// Volume 0–255 and pan -255…255 of one track (-1: every track); 0 when not playing or the track has no voices.
int bsSetAudioStreamVolume(_TBAudioStream* stream, unsigned int volume, int pan, int track);
/// 0 restores the header's rate; else clamped to 8000–48000 Hz. Returns 1.
int bsSetAudioStreamFrequency(_TBAudioStream* stream, unsigned int frequency);
/// 0x10 halts a playing stream, 0x1 sets looping. Returns 1.
int bsSetAudioStreamFlags(_TBAudioStream* stream, unsigned int flags);
/// 0x10 resumes a halted stream, 0x1 clears looping. Returns 1.
int bsClearAudioStreamFlags(_TBAudioStream* stream, unsigned int flags);
/// Attaches a caller's engine-heap block as the read buffer (NULL detaches); 0 for a NULL stream or a small block.
int bsSetAudioStreamData(_TBAudioStream* stream, void* buffer);
/// Bytes of the read buffer: two blocks.
uint32_t bStreamReadBufferSize(const _TBAudioStream* stream);
/// The per-frame service: refills the audio buffers, advances the clock and reports markers.
void bUpdateMusic();

// Internal operations shared by the stream files.
/// Bytes per track and block: 128 KB for one track, 64 KB for more.
uint32_t bStreamTrackBlockSize(const _TBAudioStream* stream);
void bNotifyADPCM();
void GetNextBlock(_TBAudioStream* stream);
void UploadToARAM(_TBAudioStream* stream);
/// Every voice of the stream set running (1) or stopped (0).
void bSetStreamVoiceState(_TBAudioStream* stream, uint16_t state);
/// Mixer input level (tenths of a dB) and pan 0–127 of a track's channel.
void GetChannelVolumePan(_TBAudioStream* stream, int track, int channel, int* input, int* pan);
/// Called by the audio library when it takes a stream voice away.
void bDropStreamCallback(AXVoice* voice);
