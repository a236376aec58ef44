// The console's audio library as the engine sees it: a pool of voices that
// play PCM8, PCM16 or the console's 4-bit ADPCM from audio memory with
// sample-rate conversion, mixed (through platform/mix) to 32 kHz stereo in
// 5 ms frames, with a frame callback and two auxiliary buses (A and B) for
// effects (platform/axfx), each returned into the main mix at its return
// volume. A third bus (C) has a return volume but no effect on the host.
//
// Addresses: the host has no physical memory, so voice addresses are offsets
// into one memory window (hostAxSetMemory; the sound start-up registers the
// emulated audio memory). PCM16 addresses count 16-bit samples, PCM8 bytes,
// ADPCM nibbles. ADPCM data is 8-byte frames: a header byte (predictor << 4 |
// scale) and 14 samples of 4 bits; nibbles 0 and 1 of a frame are its header.
// A read outside the window gives silence.
//
// Threads: every operation takes the OS interrupt lock (platform/os), and the
// mixer runs each frame at interrupt level, so frames never see a voice half
// set up. Callbacks (frame, aux, voice drop) run at interrupt level.
//
// Output: an SDL2 audio device (its thread mixes as the device asks), a WAV
// file, or nothing. With a WAV file or nothing the mixer is paced by the game
// instead of the clock: each hostAxGameFrame mixes the 5 ms frames owed for
// one game frame (60 per second by default), so a headless run writes the
// same audio on every machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int AX_MAX_VOICES = 96;
constexpr int AX_SAMPLE_RATE = 32000;
constexpr int AX_FRAME_SAMPLES = 160;  // 5 ms at 32 kHz
constexpr uint16_t AX_AUX_RETURN_UNITY = 0x8000;

enum { AX_PB_STATE_STOP = 0, AX_PB_STATE_RUN = 1 };
enum { AX_PB_FORMAT_ADPCM = 0, AX_PB_FORMAT_PCM16 = 10, AX_PB_FORMAT_PCM8 = 25 };
enum { AX_SRC_TYPE_NONE = 0, AX_SRC_TYPE_LINEAR = 1 };
enum { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 1, AX_MODE_DPL2 = 2 };
enum { AX_PRIORITY_FREE = 0, AX_PRIORITY_MAX = 31 };
// Voice types: a stream voice loops over a buffer refilled with continuous data, so its ADPCM decoder
// keeps its history across the loop instead of taking the loop context's.
enum { AX_PB_TYPE_NORMAL = 0, AX_PB_TYPE_STREAM = 1 };

struct AXVoiceAddr {
  uint16_t loopFlag;  // 1: jump to the loop address after the end address; 0: stop there
  uint16_t format;    // AX_PB_FORMAT_*
  uint16_t loopAddressHi, loopAddressLo;
  uint16_t endAddressHi, endAddressLo;  // the last sample played
  uint16_t currentAddressHi, currentAddressLo;
};

struct AXVoiceAdpcm {
  uint16_t coefficients[16];  // 8 predictor pairs, signed 5.11 fixed point
  uint16_t gain;              // not used by the host
  uint16_t predScale;         // predictor << 4 | scale of the current frame
  uint16_t history1, history2;  // the last two decoded samples (signed)
};

struct AXVoiceAdpcmLoop {
  uint16_t predScale;
  uint16_t history1, history2;  // decoder history to resume with at the loop address
};

struct AXVoiceSrc {
  uint16_t ratioHi, ratioLo;    // input samples per output sample, 16.16
  uint16_t currentAddressFrac;  // position between two input samples
  uint16_t lastSamples[4];      // not used by the host
};

// Bus indexes of a voice's mixer gains.
enum { AX_BUS_MAIN_L, AX_BUS_MAIN_R, AX_BUS_AUXA_L, AX_BUS_AUXA_R, AX_BUS_AUXB_L, AX_BUS_AUXB_R, AX_BUS_COUNT };

struct AXVoiceParams {
  uint16_t state;    // AX_PB_STATE_*
  uint16_t srcType;  // AX_SRC_TYPE_*
  AXVoiceAddr addr;
  AXVoiceAdpcm adpcm;
  AXVoiceAdpcmLoop adpcmLoop;
  uint16_t hasAdpcmLoop;  // set by AXSetVoiceAdpcmLoop
  uint16_t type;          // AX_PB_TYPE_*
  AXVoiceSrc src;
};

struct AXVoice;
typedef void (*AXVoiceCallback)(AXVoice* voice);

struct AXVoice {
  uint32_t index;
  uint32_t priority;         // AX_PRIORITY_FREE when not acquired
  AXVoiceCallback callback;  // called when the library takes the voice away
  uint32_t userContext;
  AXVoiceParams pb;
  float gain[AX_BUS_COUNT];      // targets set by the mixer (platform/mix)
  float lastGain[AX_BUS_COUNT];  // gains of the frame just mixed; the next frame ramps from them
  bool snapGain;                 // start the next frame at the targets (a fresh mixer channel)
  // Resampler: the input samples on either side of the output position.
  bool primed;
  float sample0, sample1;
};

/// Current address of a voice's parameter block (read with interrupts disabled).
inline uint32_t axVoiceCurrentAddress(const AXVoice* v) {
  return uint32_t(v->pb.addr.currentAddressHi) << 16 | v->pb.addr.currentAddressLo;
}

typedef void (*AXFrameCallback)();
/// Aux buffers given to an aux callback: samples of one frame, processed in place.
struct AXAuxData {
  float* left;
  float* right;
  float* surround;
  int samples;  // AX_FRAME_SAMPLES
};
typedef void (*AXAuxCallback)(void* data, void* context);

/// Starts the library: frees every voice and opens the output chosen by hostAxSetOutput (or the options).
void AXInit();
/// Closes the output and frees every voice. Call with interrupts enabled.
void AXQuit();
/// Installs the callback run at the start of each 5 ms frame; returns the previous one.
AXFrameCallback AXRegisterCallback(AXFrameCallback callback);
/// Aux bus A/B effect callbacks (NULL: the bus is silent).
void AXRegisterAuxACallback(AXAuxCallback callback, void* context);
void AXRegisterAuxBCallback(AXAuxCallback callback, void* context);
/// Gain of an aux bus's return into the main mix: AX_AUX_RETURN_UNITY (0x8000) is 1.0, the value after AXInit.
uint16_t AXGetAuxAReturnVolume();
uint16_t AXGetAuxBReturnVolume();
uint16_t AXGetAuxCReturnVolume();
void AXSetAuxAReturnVolume(uint16_t volume);
void AXSetAuxBReturnVolume(uint16_t volume);
void AXSetAuxCReturnVolume(uint16_t volume);
/// Output mode: AX_MODE_STEREO or AX_MODE_DPL2 (the host always writes stereo).
void AXSetMode(uint32_t mode);
uint32_t AXGetMode();

/// A free voice, or one taken from a lower priority (its callback is called first); NULL when none.
AXVoice* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uint32_t userContext);
/// Stops a voice and returns it to the pool.
void AXFreeVoice(AXVoice* voice);
void AXSetVoiceAddr(AXVoice* voice, const AXVoiceAddr* addr);
void AXSetVoiceSrcType(AXVoice* voice, uint32_t type);
void AXSetVoiceSrc(AXVoice* voice, const AXVoiceSrc* src);
/// Input samples per output sample, usually rate ÷ 32000 (clamped to 0…8).
void AXSetVoiceSrcRatio(AXVoice* voice, float ratio);
void AXSetVoiceAdpcm(AXVoice* voice, const AXVoiceAdpcm* adpcm);
void AXSetVoiceAdpcmLoop(AXVoice* voice, const AXVoiceAdpcmLoop* loop);
/// AX_PB_TYPE_NORMAL or AX_PB_TYPE_STREAM.
void AXSetVoiceType(AXVoice* voice, uint16_t type);
/// AX_PB_STATE_RUN or AX_PB_STATE_STOP.
void AXSetVoiceState(AXVoice* voice, uint16_t state);

// --- host controls ---
enum HostAudioOutput { HOST_AUDIO_FROM_OPTIONS, HOST_AUDIO_NONE, HOST_AUDIO_DEVICE, HOST_AUDIO_WAV };
/// Chooses the output of the next AXInit. From options: --audio-out FILE writes a WAV, --headless
/// writes nothing, else the audio device (nothing when there is none).
void hostAxSetOutput(HostAudioOutput output, const std::string& wavPath = std::string());
/// The output AXInit opened (HOST_AUDIO_NONE when a device or file could not be opened).
HostAudioOutput hostAxOutput();
/// The memory window voice addresses refer to; NULL/0 for none (every read is silence).
void hostAxSetMemory(const void* base, uint32_t size);
/// One game frame has passed: without a device, mixes the frames owed for it.
void hostAxGameFrame();
/// Game frames per second that hostAxGameFrame stands for (usually 60; 50 for PAL).
void hostAxSetGameFrameRate(int hz);
/// Mixes frames now, whatever the output (tests, benchmarks); with a device open it does nothing.
void hostAxMixFrames(int frames);
/// Mixes one frame into out (2 × AX_FRAME_SAMPLES interleaved samples) without writing it anywhere.
void hostAxMixFrameInto(int16_t* out);
/// Keeps a copy of every mixed frame (interleaved stereo) while on.
void hostAxCapture(bool on);
/// The captured samples so far, emptying the buffer.
std::vector<int16_t> hostAxTakeCapture();
/// Frames mixed since AXInit.
uint64_t hostAxFramesMixed();
/// Plays count mono samples at AX_SAMPLE_RATE once on the main mix at full gain, in place of the one playing:
/// the host's voice for sounds that lie outside the memory window (the home-button menu's). The samples
/// must stay valid while it plays; NULL or 0 stops it.
void hostAxPlayOneShot(const int16_t* samples, uint32_t count);
/// True while a one-shot sound plays.
bool hostAxOneShotPlaying();
