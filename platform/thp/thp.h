// The console's movie player as the engine sees it: one active player that
// opens a movie through the engine's file layer, decodes its frames on a
// thread of its own into three texture sets (Y, U and V planes), advances the
// frame on display from the video retrace, and draws a set as a full-colour
// quad.
//
// Movie file layout (ours; big-endian, offsets in bytes):
//
//   header (64 bytes)
//     0x00  magic "THP\0"
//     0x04  version (1)
//     0x08  width in pixels (a multiple of 16, 16..1024)
//     0x0C  height in pixels (a multiple of 16, 16..1024)
//     0x10  frame rate in thousandths of a frame per second (e.g. 30000)
//     0x14  frame count (1..65536)
//     0x18  largest frame record size in bytes (at most 4 MB)
//     0x1C  audio format: 0 none, 1 PCM16 stereo, 2 ADPCM stereo
//     0x20  audio sample rate in Hz (32000, the only rate, when there is audio)
//     0x24  largest audio samples per frame (per channel, at most 8192; 0 without audio)
//     0x28  frame table offset
//     0x2C..0x3F  zero
//   frame table: frame count × {record offset, record size}, each record inside the file
//   frame record: {JPEG size, audio samples} then the JPEG (baseline, 4:2:0, the movie's size), then the
//                 frame's sound:
//     PCM16: the samples, left and right as signed 16-bit per sample
//     ADPCM: for the left channel, then the right: 8 predictor pairs (16 signed 16-bit, 5.11 fixed point),
//            then the samples as the console's 4-bit ADPCM (8-byte frames of a header byte
//            predictor << 4 | scale and 14 samples), decoded from a history of 0 at the record's start
//
// Sound: THPPlayerInit(1) puts the player's callback on the audio interface's DMA (keeping the one it
// replaces in OldAIDCallback); at the end of each transfer it runs the replaced callback, which sets up
// the next transfer, and adds the movie's sound, from the start of play on, to that transfer's buffer; the
// movie is played to its end when its last frame has been shown for its time and its sound is out. While a
// movie is prepared the kernel's frame service (which paces the mixer without an audio device) waits, so
// the player paces the mixer from the retrace instead.
//
// Reading: the frame records are read on the main thread as the retrace advances the movie (so the file
// layer's waits keep the console responsive), and their sound is unpacked there, ahead of the pictures;
// JPEG decoding runs on the decoder thread.
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

constexpr int THP_READ_BUFFERS = 10;
constexpr int THP_TEXTURE_SETS = 3;
constexpr int THP_AUDIO_BUFFERS = 6;
constexpr int THP_WORK_AREA_SIZE = 4096;
constexpr uint32_t THP_HEADER_SIZE = 64;
constexpr uint32_t THP_MAX_DIMENSION = 1024;
constexpr uint32_t THP_MAX_FRAMES = 65536;
constexpr uint32_t THP_MAX_FRAME_SIZE = 4u << 20;
constexpr uint32_t THP_MAX_AUDIO_SAMPLES = 8192;
/// The only sound rate: the audio interface plays 32 kHz.
constexpr uint32_t THP_AUDIO_RATE = 32000;

enum { THP_AUDIO_NONE = 0, THP_AUDIO_PCM16 = 1, THP_AUDIO_ADPCM = 2 };
/// Player states (state and internal state).
enum { THP_STATE_STOP = 0, THP_STATE_PREPARE = 1, THP_STATE_PLAY = 2, THP_STATE_PLAYED = 3, THP_STATE_PAUSE = 4,
       THP_STATE_ERROR = 5 };

struct THPHeader {
  uint32_t version;
  uint32_t width, height;
  uint32_t frameRateMilli;
  uint32_t frameCount;
  uint32_t bufSize;          // largest frame record
  uint32_t audioFormat;
  uint32_t audioRate;
  uint32_t audioMaxSamples;  // largest audio samples per frame
  uint32_t frameTableOffset;
};

struct THPVideoInfo {
  uint32_t xSize, ySize;
};

struct THPReadBuffer {
  uint8_t* ptr;
  int32_t frameNumber;
  int32_t size;
};

struct THPTextureSet {
  uint8_t* ytexture;
  uint8_t* utexture;
  uint8_t* vtexture;
  int32_t frameNumber;
};

struct THPAudioBuffer {
  int16_t* buffer;
  int16_t* curPtr;
  uint32_t validSample;
};

struct THPFrameEntry {
  uint32_t offset, size;
};

/// The player record (one, ActivePlayer).
struct THPPlayer {
  void* fileInfo;  // the file layer's handle (THPFileOps)
  THPHeader header;
  THPVideoInfo videoInfo;
  uint32_t fileLength;
  THPFrameEntry* frameTable;  // host allocation, frame count entries
  int32_t open;
  int32_t state;
  int32_t internalState;
  int32_t audioExist;
  // play timing: the two counts restart at 0 and the two retrace marks at -1 when play starts
  int32_t curVideoNumber;   // frames shown since play started
  int32_t curAudioNumber;   // audio buffers played since play started
  int64_t retraceCount;     // retraces since play started, -1 before the first
  int64_t prevCount;        // the retrace at which the shown frame came up, -1 before the first
  int32_t nextReadFrame;    // the next frame record to read
  THPReadBuffer readBuffer[THP_READ_BUFFERS];
  THPTextureSet textureSet[THP_TEXTURE_SETS];
  THPAudioBuffer audioBuffer[THP_AUDIO_BUFFERS];
  uint8_t* thpWork;
  THPTextureSet* dispTextureSet;
  int32_t volume;           // 0..127
};

/// A queue of texture sets (the player's used and free queues).
struct THPTextureSetQueue;

extern THPPlayer ActivePlayer;
extern int Initialized;
extern void (*OldAIDCallback)();
extern THPTextureSetQueue* UsedTextureSetQueue;
extern THPTextureSetQueue* FreeTextureSetQueue;

/// The file layer the player reads movies through (the engine's, with its search paths and disc-error
/// handling) and the log its refusals go to; set by the display's start-up. Without it no movie opens.
struct THPFileOps {
  void* (*open)(const char* path);                  // null when the file cannot be opened
  uint32_t (*length)(void* file);
  int (*seek)(void* file, uint32_t offset);         // 1 when done
  int (*read)(void* file, void* buffer, int size);  // the bytes read
  void (*close)(void* file);
  void (*log)(const char* text);
};
void THPPlayerSetFileOps(const THPFileOps& ops);
/// The file layer in use (tests wrap it).
const THPFileOps& THPPlayerFileOps();

/// Brings the player up (audio 1: the movie's sound joins the audio DMA, see above); 1 on success.
int THPPlayerInit(int audioSystem);
/// Opens and checks the movie; non-zero on success (a bad header is refused with a log line).
int THPPlayerOpen(const char* path, int onMemory);
/// Closes the movie and stops the decoder (the file is left to the caller when already closed).
int THPPlayerClose();
/// Reads and decodes the first frames into the buffers the caller set; non-zero on success.
int THPPlayerPrepare(int frame, int playFlag, int audioTrack);
/// Stops playback and the decoder thread; the state becomes 0.
void THPPlayerStop();
/// Movie sound volume 0..127, the fade time in milliseconds (not used).
int THPPlayerSetVolume(int volume, int time);
/// Restarts the play timing (two counts 0, two retrace marks -1) and plays from prepared or paused.
void THPPlayerRestartTiming();

/// Takes a texture set off the queue without waiting; null when empty.
THPTextureSet* THPQueueReceive(THPTextureSetQueue* queue);
/// Puts a texture set on the queue (wakes the decoder when it is the free queue).
void THPQueueSend(THPTextureSetQueue* queue, THPTextureSet* set);

/// Sets up the graphics processor for drawing YUV sets with the render mode.
void THPGXYuv2RgbSetup(const GXRenderModeObj* mode);
/// Draws the planes (texture size width × height) as a polygon at x, y of polygonWidth × polygonHeight pixels.
void THPGXYuv2RgbDraw(const uint8_t* y, const uint8_t* u, const uint8_t* v, int16_t x, int16_t yPos,
                      int16_t textureWidth, int16_t textureHeight, int16_t polygonWidth, int16_t polygonHeight);
/// Undoes the player's graphics set-up, then runs the restore hook (the engine's graphics restore).
void THPGXRestore();
/// The engine's graphics restore that THPGXRestore runs last (null for none).
void hostThpSetRestoreHook(void (*hook)());

/// Test control: makes the next reads of the open movie fail as a decoding error (state 5).
void hostThpForceError();
