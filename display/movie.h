// Full-screen movie playback: bdVideoPlayStream drives the movie player from
// its own loop (the main loop and the kernel's frame service wait), hands it
// every buffer from the caller's callback or the heap, draws each frame centred
// with the subtitles over it, watches the skip buttons, stop requests and disc
// errors, and reports through one callback with a reason code.
#pragma once
#include <cstdint>

struct _TBIChannelMap;

enum EBVideoReasonCode {
  EBVIDEOREASON_START = 0,
  EBVIDEOREASON_END = 1,
  EBVIDEOREASON_UNUSED = 2,
  EBVIDEOREASON_FRAME_DRAWN = 3,
  EBVIDEOREASON_CONTINUE = 4,
  EBVIDEOREASON_BUFFER_REQUEST = 5,
  EBVIDEOREASON_BUFFER_RELEASE = 6,
};

/// Flags of bdVideoPlayStream.
constexpr uint32_t BVIDEOFLAG_NOSKIP = 0x1;
constexpr uint32_t BVIDEOFLAG_LOGSIZE = 0x2;
constexpr uint32_t BVIDEOFLAG_NOT_EXCLUSIVE = 0x4;
constexpr uint32_t BVIDEOFLAG_PLAY = 0x40;
constexpr uint32_t BVIDEOFLAG_OPEN = 0x80;
constexpr uint32_t BVIDEOFLAG_PAUSED = 0x100;
constexpr uint32_t BVIDEOFLAG_NOINPUT = 0x8000;

/// Results of bdVideoPlayStream.
enum {
  BVIDEORESULT_END = 0,
  BVIDEORESULT_STOPPED = 3,
  BVIDEORESULT_CALLBACK_STOP = 4,
  BVIDEORESULT_REFUSED = 5,
  BVIDEORESULT_CANNOT_PLAY = 6,
  // the movie ended early: the player reported an error, or a disc error came while subtitles were on
  BVIDEORESULT_FAILED = 7,
};

/// Buffer kinds of the reason-5 and reason-6 records.
enum { BVIDEOBUF_AUDIO_OUT = 0, BVIDEOBUF_READ = 1, BVIDEOBUF_TEXTURE1 = 2, BVIDEOBUF_TEXTURE2 = 3,
       BVIDEOBUF_TEXTURE3 = 4, BVIDEOBUF_AUDIO = 5, BVIDEOBUF_WORK = 6, BVIDEOBUF_KINDS = 7 };

typedef int (*TBVideoCallback)(EBVideoReasonCode reason, int count, void* record, void* context);

struct TBVideoSizeRecord {
  int32_t width, height, reserved;
};
struct TBVideoFrameRecord {
  int32_t zero, width, height, reserved;
};
struct TBVideoBufferRecord {
  int32_t kind;
  void* pointer;
  int32_t size;
};

constexpr int BVIDEO_AUDIO_HALF = 4096;

/// The movie record (bVideoInfo while a movie plays).
struct TBVideoInfo {
  uint32_t flags;
  int32_t width, height;
  int32_t reserved;  // -1 once the file is open
  uint8_t* audioHalf[2];
  int32_t audioHalfIndex;
  void (*oldAudioCallback)();
  TBVideoCallback callback;
  void* context;
  void* buffer[BVIDEOBUF_KINDS];    // kind 0 the audio output block
  int32_t provided[BVIDEOBUF_KINDS];  // the callback gave the block
  int16_t x, y;                     // where the movie is drawn
  _TBIChannelMap* skipMap;
};

extern TBVideoInfo* bVideoInfo;
extern TBVideoCallback videoUserCallback;
extern void* videoUserCallbackContext;
extern int bGlobalVideoVolume;
extern int bStopVideo;
extern int bVideoFrameCount;
extern const int quitButton[6];

/// Plays the movie at path full screen and returns when it is over: a BVIDEORESULT_* value.
int bdVideoPlayStream(char* path, unsigned int flags, TBVideoCallback callback, void* context, unsigned int volume,
                      int reserved);
/// Gives the movie player the kernel's file layer and log to read movies through (display start-up).
void bdRegisterMovieFiles();
/// Pauses a playing movie (the disc-error handler); otherwise nothing.
void bVideoPause();
/// Resumes a movie paused by bVideoPause with its timing restarted; otherwise nothing.
void bVideoContinue();
/// Sets up the movie's audio output double buffer.
void bVideoAudioInit();
/// The audio output transfer's end: starts the other half with the movie's sound in it.
void bVideoAudioCallBack();
/// Gives the player every buffer; 1 when all were had, 0 at the first that could not be.
int allocAndSetTHPBuffers();
/// Releases every buffer the player was given.
void freeTHPBuffers();
/// Brings the engine's graphics state back after the player has drawn.
void THPGXReset();
/// The size of buffer kind for the open movie in bytes, or 0 when it would be too large.
uint32_t bVideoBufferSize(int kind);
