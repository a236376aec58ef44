// The effect node (type 5, "effect"): the life cycle every visual effect
// shares. Switched on, it runs for its lifetime, switches off, finishes and
// then hides, repeats after a delay or deletes itself; a callback hears of
// each change. It draws nothing itself: particle systems and the game's
// effects derive from it and call its Update at the end of their own.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFEntityClass;
class CFSaveCursor;

// Effect flags; the low 24 bits belong to subclasses.
enum : uint32_t {
  FEFFECT_NOLIFETIME = 0x80000000,
  FEFFECT_DELETEWHENFINISHED = 0x40000000,
  FEFFECT_RESETREQUEST = 0x20000000,
  FEFFECT_SWITCHINGOFF = 0x10000000,
  FEFFECT_LINGERING = 0x08000000,  // the subclass sets finished once nothing of it is left
  FEFFECT_FINISHED = 0x04000000,
  FEFFECT_REPEAT = 0x02000000,
  FEFFECT_WAITINGTOREPEAT = 0x01000000,
};

/// Why an effect's callback is called.
enum EFEffectCallbackReason : int32_t {
  FEFFECT_SWITCHEDON = 0,
  FEFFECT_SWITCHINGOFFREASON = 1,
  FEFFECT_FINISHEDREASON = 2,
  FEFFECT_DESTROYED = 3,
};

class CFWorldNodeEffect;
typedef void (*TFEffectCallback)(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);

class CFWorldNodeEffect : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeEffect(EFWorldNodeSubType subType = 0);
  /// Reports reason 3 and lets the parameters go.
  ~CFWorldNodeEffect() override;
  void ParseNode(CFMode_World* world) override;
  /// On the last pass a node placed enabled starts (reason 0) at its start time.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// The replica starts finished, its phase at the source's start time.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Clears the reset request, switching off, finished and waiting, and the phase timer.
  void Reset() override;
  /// The engine's part of a snapshot record (the game's progress appends it after the node's own state, and
  /// tests FNODE_SNAPSHOTTED): node and effect flags, the position and rotation of the current transform,
  /// phase timer, lifetime and restart delay. Read: 0, nothing changed, for a cursor that runs out.
  void WriteSnapshotState(CFSaveCursor* out) const;
  int ReadSnapshotState(CFSaveCursor* in);

  /// Runs the effect: a finished one resets and reports reason 0, any other runs on from its start time.
  void SwitchOn();
  /// Switches off (reason 1 unless finished or already switching off) from the start time.
  void SwitchOff();
  /// Starts again from Reset; reason 0 when it had been disabled or waiting to repeat.
  void Restart();

  /// 1 when the last effect Update deleted its node.
  static int deleted;

  TFEffectCallback effectCallback = nullptr;
  void* effectCallbackData = nullptr;
  uint32_t effectFlags = FEFFECT_FINISHED;
  float lifetime = 0.0f;
  float restartDelay = 0.0f;
  float phaseTimer = 0.0f;
  float startTime = 0.0f;
  CFEntityClass* currentParameters = nullptr;

 protected:
  void Report(EFEffectCallbackReason reason) {
    if (effectCallback) effectCallback(this, effectCallbackData, reason);
  }
};

CFWorldNode* NodeFactory_CFWorldNodeEffect();
