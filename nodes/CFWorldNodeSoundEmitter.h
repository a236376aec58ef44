// The sound emitter (type 20, "sound_emitter"): one sound of the world's
// sound context, played while the node is enabled and the listener is within
// its outer range, at a fixed point or following the node, panned or centred.
// The node is never drawn.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

class CFSoundResource;

/// Where the sound sits: fixed at the fix-up position or following the node, centred or panned.
enum EFSoundEmitterPosition : int32_t {
  FSOUNDEMITTER_FIXED = 0,
  FSOUNDEMITTER_FOLLOW = 1,
  FSOUNDEMITTER_FIXEDPANNED = 2,
  FSOUNDEMITTER_FOLLOWPANNED = 3,
};

/// The record InitialiseFromStructure copies, for emitters made by code.
struct TFSoundEmitterStructure {
  int32_t positionMode;
  uint32_t soundCrc;
  int32_t volume;
  float minRange, maxRange, minInterval, maxInterval;
  float unused[2];
  int32_t repeatCount;
  uint8_t noEffects;
};

class CFWorldNodeSoundEmitter : public CFWorldNode {
 public:
  explicit CFWorldNodeSoundEmitter(EFWorldNodeSubType subType = 0);
  /// Releases a sound still held.
  ~CFWorldNodeSoundEmitter() override;
  void ParseNode(CFMode_World* world) override;
  /// Pass 0 makes and sets up the sound; it starts at once when the node is enabled and in range.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Pass 0 stops (when enabled) and releases the sound.
  void PreShutdown(int pass) override;
  /// The action list (only when there is one), the start delay, then range start and stop.
  void Update() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Stops on disabling, starts on enabling whatever the listener's distance.
  void EnableNode(int enable) override;
  void InitialiseFromStructure(void* data) override;
  /// 1 when the listener is nearer than maxRange.
  virtual int IsInListenerRange();

  int32_t volume = 0;
  float minRange = 100.0f;
  float maxRange = 200.0f;
  float minInterval = 0.0f, maxInterval = 0.0f;  // seconds
  float pitchShift = 0.0f;                       // semitones
  float distancePitchShift = 0.0f;
  int32_t repeatCount = 0;
  uint8_t noEffects = 0;  // non-zero: no reverb and delay sends
  uint8_t playing = 0;
  uint8_t startDelay = 20;  // Update calls before the range checks begin
  int32_t positionMode = FSOUNDEMITTER_FIXED;
  uint32_t soundCrc = 0;  // case kept; 0: no sound
  CFSoundResource* sound = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeSoundEmitter();
