// The audio-stream emitter (type 25, "audiostream_emitter"): a positional
// emitter of the stream handler, which streams a named stream from the disc
// while the listener is in range. The node registers it once, on its first
// polled frame, and drives only its enabled flag afterwards.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

struct _TFStreamEmitter;

/// The record InitialiseFromStructure copies, for emitters made by code.
struct TFAudioStreamEmitterStructure {
  int32_t attenuationMode;
  uint32_t streamCrc;
  uint32_t groupCrc;
};

class CFWorldNodeAudioStreamEmitter : public CFWorldNode {
 public:
  explicit CFWorldNodeAudioStreamEmitter(EFWorldNodeSubType subType = 0);
  /// Refuses the script when the volume is outside 0 to 255.
  void ParseNode(CFMode_World* world) override;
  /// Pass 0 removes the stream emitter.
  void PreShutdown(int pass) override;
  /// The action list (only when there is one), then the registration until it is made.
  void Update() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  void EnableNode(int enable) override;
  void InitialiseFromStructure(void* data) override;

  float volume = 0.0f;  // 0 to 1
  int32_t channel = -1;  // -1: every channel
  float minRange = 0.0f, maxRange = 0.0f;
  float unusedValues[2] = {};  // read and copied; nothing reads them
  int32_t attenuationMode = 4;  // 0, 1 volume; 2, 3 volume and pan; others neither
  uint8_t shareable = 0;
  uint8_t joinShared = 0;
  uint8_t streamFlag2 = 0;
  uint8_t streamFlag80 = 0;
  uint32_t streamCrc = 0;
  uint32_t groupCrc = 0;
  _TFStreamEmitter* streamEmitter = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeAudioStreamEmitter();
