// Sound resource clients: a sample or sound patch of a package, played with a
// random start delay, repeats, fades and an optional position. The owner (the
// sound context, the world's sound emitters) keeps its sounds in a list and
// calls Update every frame.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFTransform;
struct _TBSample;
struct _TBSoundPatch;

// Sound flags.
enum : uint32_t {
  FSOUND_POSITIONAL = 0x80000000,
  FSOUND_RANGESET = 0x40000000,
  FSOUND_STARTED = 0x20000000,
  FSOUND_PLAYFLAG200 = 0x10000000,  // passed to the player as playback flag 0x200
  FSOUND_TRACKING = 0x08000000,
  FSOUND_PLAYFLAG400 = 0x04000000,  // passed to a positional player as playback flag 0x400
  FSOUND_SOUNDING = 0x02000000,
  FSOUND_HEARD = 0x01000000,
  FSOUND_SILENT = 0x00800000,
};

class CFSoundResource : public CFResourceClient {
 public:
  CFSoundResource(unsigned int packageCrc, unsigned int nameCrc);
  /// Releases the transform and leaves the owner's list.
  ~CFSoundResource() override;
  /// A sample of that name, else a sound patch; a started sound is scheduled again. 1 when either was found.
  int Load(_TBPackageIndex* index) override;
  /// Forgets sample and patch (the sound is not stopped); the handle becomes -1.
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  /// Schedules the sound: a random delay between the minimum and maximum, or at once.
  void Start();
  /// Plays the sound now unless it is silent or has nothing to play.
  void Trigger();
  /// The per-frame step: delay, fades, the end of a play and repeats; the argument is not used.
  void Update(float dt);
  /// Stops the playing sound (not while a fade-out runs) and clears *started*.
  void Stop();
  /// Near and far range (units), applied at once while started.
  void SetRange(float nearRange, float farRange);
  void SetPitchShift(float low, float high);
  /// Volume 0–255, applied at once while started.
  void SetVolume(int volume);
  /// Follows a transform (a reference is held); null: not positional.
  void SetPosition(CFTransform* transform);
  /// A fixed position (four floats), positional.
  void SetPosition(const float* position);
  /// Leaves the owner's list (links to itself).
  void fUnlinkSound();

  uint32_t soundFlags = 0;
  CFSoundResource* nextSound;
  CFSoundResource* prevSound;
  float position[4] = {0, 0, 0, 1};
  CFTransform* transform = nullptr;
  float nearRange = 900000.0f;
  float farRange = 1000000.0f;
  int32_t volume = 255;
  float minDelay = 0.0f, maxDelay = 0.0f;  // seconds
  int32_t repeatCount = 0;                 // -1: for ever
  int32_t repeatsLeft = 0;
  float currentDelay = 0.0f;  // ms
  uint64_t delayStart = 0, triggerTime = 0;
  float fadeInTime = 0.0f, fadeOutTime = 0.0f;  // ms, 0 = none
  uint64_t fadeOutStart = 0;                    // 0 = not begun
  float pitchLow = 0.0f, pitchHigh = 0.0f;
  _TBSample* sample = nullptr;
  _TBSoundPatch* patch = nullptr;
  int32_t handle = -1;  // sample channel (-1 none) or patch instance (0 none)

 private:
  bool fPlaying() const;
  void fApplyVolume(int v);
  void fStopPlaying();
};
