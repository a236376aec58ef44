// Sound patch instances and their control: plays queue part and sequence
// instances in fixed tables (48 parts, 32 sequences), which the per-frame
// update (bUpdateSoundPatches) starts on sample channels and drives.
#pragma once
#include <cstdint>

#include "sound/sound.h"
#include "sound/soundbank.h"

struct _TBSoundPatch3dInfo {
  float position[4];
  float* trackedPosition;  // caller's vector of a tracking sound
  float nearRange, farRange;
  uint32_t flags;     // playback flags of the positional channel
  int32_t volume;     // 0–255
  int32_t frequency;  // 0: the sample's rate
  int32_t kind;       // 0 plain, 1 positional, 2 tracking
  float pitchShift;
  float distancePitchShift;
  TBSoundPositionCallback callback;
  void* context;
};

struct _TBSoundPatchUserParams {
  uint32_t flags;
  float oscDepthScale[3];  // volume, pitch, pan
  float oscFrequency[3];
  float curveScale[3];
};
// User parameter flags for envelope which (0 volume, 1 pitch, 2 pan).
constexpr uint32_t bsUserOscDepthFlag(int which) { return 0x80000000u >> which; }
constexpr uint32_t bsUserOscFrequencyFlag(int which) { return 0x10000000u >> which; }
constexpr uint32_t bsUserCurveScaleFlag(int which) { return 0x02000000u >> which; }

enum { BSPATCH_FREE = 0, BSPATCH_NEW = 1, BSPATCH_PLAYING = 2, BSPATCH_PAUSED = 3, BSPATCH_FINISHING = 4 };

struct _TBSoundPartInstance {
  _TBSoundPatch3dInfo info;
  float startTime, lastTime, elapsedTime, progressTime, progress;
  int32_t baseFrequency, baseVolume, basePan;
  int32_t currentFrequency, currentVolume, currentPan;
  int32_t playVolume, playPan, playFrequency;
  uint32_t playFlags;
  uint32_t effectiveFrequency;
  float pitchShift;
  uint32_t id;
  int32_t state, savedState;
  _TBSoundPart* part;
  _TBSoundPatch* patch;
  int* trackCounter;
  uint32_t enableBits;
  _TBSample* sample;
  int32_t channel;  // -1 none, -2 positional and out of hearing
  _TBSoundPatchUserParams user;
  int32_t positionalPan;  // pan of a positional part's channel, as its range gave it
};

struct TBSoundTrackState {
  _TBSoundTrack* track;
  _TBSoundStep* step;
  uint32_t stepIndex;
  int runningParts;
  uint32_t handledEvents;
  float stepStart, stepLastTime, stepTime, previousStepTime, remainingDelay;
  int started;
};

struct _TBSoundSequenceInstance {
  float startTime, lastTime, sequenceTime, previousSequenceTime;
  uint32_t id;
  int32_t state, savedState;
  _TBSoundPatch* patch;
  TBSoundTrackState tracks[64];
  _TBSoundPatch3dInfo info;
  int32_t volume, pan, frequency;
  uint32_t flags;
  float pitchShift;
};

constexpr int BSOUND_MAX_PARTS = 48;
constexpr int BSOUND_MAX_SEQUENCES = 32;

extern _TBSoundPartInstance bPlayingParts[BSOUND_MAX_PARTS];
extern _TBSoundSequenceInstance bPlayingSequences[BSOUND_MAX_SEQUENCES];
extern int bNumPlayingParts, bNumPlayingSequences;
/// The next instance ID: starts at 1, never 0.
extern uint32_t bSoundPartHandle;
extern int bSoundPatchesInitialised;

/// Empties both tables (sound start-up); stops everything first when they were in use.
void bInitSoundPatches();

/// Queues a patch; the instance ID, 0 when nothing could be started.
unsigned int bsPlaySoundPatch(_TBSoundPatch* patch, int volume, int pan, int frequency, unsigned int flags,
                              _TBSoundPatch3dInfo* info, int* trackCounter);
/// A positional patch; 0 when the position is beyond the far range.
unsigned int bsPlayPositionalSoundPatch(_TBSoundPatch* patch, float* position, int volume, int frequency,
                                        unsigned int flags, float nearRange, float farRange, int* unused);
/// A patch whose position is re-read every frame.
unsigned int bsPlayTrackingSoundPatch(_TBSoundPatch* patch, float* position, int volume, int frequency,
                                      unsigned int flags, TBSoundPositionCallback callback, void* context,
                                      float nearRange, float farRange, int* unused);
/// Stops the sequences and parts of an ID (0: all); how many were stopped.
int bsStopSoundPatch(unsigned int id);
int bsStopAllSoundPatches();
/// Pauses (nonzero) or resumes (0) an ID (0: all); how many changed.
int bsPauseSoundPatch(unsigned int id, int pause);
int bsPauseAllSoundPatches(int pause);
/// 0 not playing, 2 playing, 3 paused.
int bsGetSoundPatchIDStatus(unsigned int id);
void bsSetPatchVolume(unsigned int id, int volume);
void bsSetPatchRange(unsigned int id, float nearRange, float farRange);
/// The pitch shift parts and sequences of the ID use from the next update.
void bsSetPatchPitchShift(unsigned int id, float pitchShift);
/// Sets both pitch shifts of the ID's channels at once.
void bsSetPatchPitchShift(unsigned int id, float pitchShift, float distancePitchShift);
/// Copies the parameters into the ID's parts (0: all); the count, 0 for NULL.
int bsSetSoundPatchUserParams(unsigned int id, _TBSoundPatchUserParams* params);
/// Stops every instance of one patch (its bank is going).
void bsStopPatchInstances(_TBSoundPatch* patch);

// Playback.
/// The per-frame update with the sound clock in ms; the number of parts updated.
int bUpdateSoundPatches(unsigned int time);
void bInitPartInstance(_TBSoundPartInstance* instance, _TBSoundPart* part);
int bEvaluateSoundEnvelope(_TBSoundPartInstance* instance, float time, int which);
int bAllowPatchPlay(_TBSoundPartInstance* instance);
int bStartPatchPart(_TBSoundPartInstance* instance);
int bFindChannelToCull(_TBSoundPartInstance* instance);
int bUpdatePatchPart(_TBSoundPartInstance* instance);
/// frequency × the factor of the semitones (clamped to ±24).
float bSoundPatchShiftPitch(float frequency, float semitones);
/// Releases a part instance and its channel.
void bReleasePartInstance(_TBSoundPartInstance* instance, bool countPlay);
