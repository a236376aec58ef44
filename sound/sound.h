// Sound start-up and sample channels: the audio libraries brought up and
// down, and the table of 56 sample channels through which every sample of
// the engine plays, with the playback flags, level and pan conversion and the
// set-up of a voice for a sample in audio memory.
#pragma once
#include <cstdint>

struct AXVoice;
struct _TBSample;

enum EBSoundMode { BSOUNDMODE_MONO = 0, BSOUNDMODE_STEREO = 1, BSOUNDMODE_SURROUND = 2 };

struct TBSoundInfo {
  int32_t initialised;  // 1 once the audio hardware is up
  int32_t soundMode;    // EBSoundMode
  int32_t outputRate;   // Hz: 32000
};

typedef void (*TBSoundPositionCallback)(float* position, int, void* context);

struct TBSoundChannel {
  float position[4];
  int32_t state;  // 0 free, 1 playing, 2 paused
  _TBSample* sample;
  float* trackedPosition;  // caller-owned, read every frame by a tracking channel without a callback
  TBSoundPositionCallback positionCallback;
  void* callbackContext;
  uint32_t statusFlags;  // BSCHANNEL_*
  uint16_t volume;           // effective, 0–255
  uint16_t requestedVolume;  // 0–255
  uint16_t attenuation;      // 0–255 positional, 256 plain
  int16_t pan;               // -255 … 255
  float pitchShift;          // semitones
  float distancePitchShift;  // semitones at the far end of the range
  int32_t baseFrequency;     // Hz; 0: the sample's rate
  int32_t frequency;         // Hz last applied by a pitch computation
  float farRange;
  float nearRange;
  uint32_t playFlags;
  uint64_t startTime;  // timer ticks
  AXVoice* voice;
};

// Channel status flags.
enum : uint32_t {
  BSCHANNEL_RESERVED = 0x1,
  BSCHANNEL_POSITIONAL = 0x2,
  BSCHANNEL_PATCH = 0x8,
  BSCHANNEL_NOPAN = 0x10,
};

// Playback flags.
enum : uint32_t {
  BSPLAY_STOPSAME = 0x1,
  BSPLAY_IFNOTPLAYING = 0x2,
  BSPLAY_STOPGROUP = 0x4,
  BSPLAY_IFGROUPNOTPLAYING = 0x8,
  BSPLAY_LOOP = 0x10,
  BSPLAY_FORCELOOP = 0x20,
  BSPLAY_FORCENOLOOP = 0x40,
  BSPLAY_KEEPCHANNEL = 0x100,
  BSPLAY_NOSENDS = 0x200,
  BSPLAY_NOPAN = 0x400,
  BSPLAY_LOOPTOEND = 0x10000000,
};

constexpr int noofSampleChannels = 56;
constexpr int BSOUND_LEVEL_OFF = -904;  // mixer level of a send that is off

extern TBSoundInfo bSoundInfo;
extern TBSoundChannel bSoundChannel[64];
/// 0–255, starts at 255.
extern int32_t bGlobalSampleVolume;
/// Levels in millibels for volumes 0–255 (0: -10000; 254 and 255: 0).
extern int32_t bByteToDecibelLUT[256];
inline int32_t (&bLinearToMillibelsLUT)[256] = bByteToDecibelLUT;

/// 1 when the sound subsystem is up, 0 when the hardware layer could not start.
int bInitSound();
/// Puts the sound layer into the kernel's tables: its resource types (samples, streams, lip-sync, banks,
/// patches), the per-frame audio services and the stops a reset or disc error needs; from bInitSound.
void bsRegisterWithKernel();
/// Stops all channels and takes the audio libraries down.
void bShutdownSound();
/// The hardware layer of the start-up; 1 on success.
int bInitSpecificWave();

/// Plays on the first free channel; the channel, or -1.
int bsPlaySample(_TBSample* sample, int volume, int pan, int frequency, unsigned int flags);
/// Plays with volume and pan from the position; -2 when it is too far to hear.
int bsPlayPositionalSample(_TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                           float nearRange, float farRange);
/// Plays a sound whose position is re-read every frame (through the callback when one is given).
int bsPlayTrackingSample(_TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                         TBSoundPositionCallback callback, void* context, float nearRange, float farRange);
int bsPlaySampleOnChannel(int channel, _TBSample* sample, int volume, int pan, int frequency, unsigned int flags);
int bsPlayPositionalSampleOnChannel(int channel, _TBSample* sample, float* position, int volume, int frequency,
                                    unsigned int flags, float nearRange, float farRange);
int bsPlayTrackingSampleOnChannel(int channel, _TBSample* sample, float* position, int volume, int frequency,
                                  unsigned int flags, TBSoundPositionCallback callback, void* context,
                                  float nearRange, float farRange);

void bsStopChannel(int channel);
void bsStopAllChannels();
/// 1 pauses every playing channel, any other value resumes every paused one.
void bsPauseAllChannels(int pause);
/// The same for one channel.
void bsPauseChannel(int channel, int pause);
/// Sets requested and effective volume (0–255) and applies them.
void bsSetChannelVolume(int channel, int volume);
/// Sets the base frequency in Hz (0: the sample's rate) and applies it.
void bsSetChannelFrequency(int channel, int frequency);
int bsGetChannelFrequency(int channel);
/// Refreshes and returns the state: 0 free, 1 playing, 2 paused.
int bsGetChannelStatus(int channel);
/// 0–255; re-applies the volume of every busy channel.
void bsSetGlobalSampleVolume(int volume);

// Internal operations of the sound subsystem.
int bPlaySample(_TBSample* sample, int volume, int pan, int frequency, unsigned int flags, int channel);
void bStopChannel(int channel);
void bUpdateSoundChannelStatus(int channel);
void bPauseChannel(int channel, int pause);
void bUpdateChannelVolume(int channel);
void bSetChannelFrequency(int channel, int frequency);
int ProcessPlaybackFlags(_TBSample* sample, unsigned int flags);
/// The caller's flags combined with the sample's defaults and the loop overrides.
unsigned int bResolvePlaybackFlags(_TBSample* sample, unsigned int flags);
/// Mixer input level (tenths of a dB) of a volume 0–255 at the global sample volume.
int bSoundInputLevel(int volume);
/// Mixer pan 0–127 of a pan -255…255 in the current sound mode.
int bSoundMixerPan(int pan);
/// Aux A (reverb) and B (delay) send levels of a channel with these play flags.
int bSoundReverbSend(unsigned int flags);
int bSoundDelaySend(unsigned int flags);
/// The audio frame callback: applies the mixer's changes.
void bAXCallback();
/// Called by the audio library when it takes a channel's voice away.
void bDropVoiceCallback(AXVoice* voice);
