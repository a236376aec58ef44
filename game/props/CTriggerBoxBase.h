// The game's trigger boxes: an engine box volume that is also an entry of the
// world's trigger-box manager. A box answers whether a watcher's node is in
// it; the death box makes the watcher wait out its delay first, the operator
// box names the mechanism the player may take hold of. Checkpoint boxes are
// in CTriggerBoxCheckpoint.h.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "game/props/CTriggerBoxManager.h"
#include "nodes/CFWorldNodeTrigger.h"

class CTriggerBoxBase : public Util_CListEntry, public CFWorldNodeTriggerBox {
 public:
  CTriggerBoxBase() = default;
  /// Leaves the manager's box list when linked.
  ~CTriggerBoxBase() override;
  /// The world node's; at the first pass the class's type and active flag, an active box joining the list.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override { CFWorldNodeTriggerBox::PreShutdown(pass); }

  /// 2 when the box is active and the node's world position lies inside it, else 0; the timer is not used.
  virtual ETriggerState IsNodeInTriggerBox(CFWorldNode* node, float* timer);
  /// What a watcher's timer starts at when it meets the box: 0.0, a death box's delay. A field, not a virtual
  /// call: the manager asks every box it tests.
  float GetTimer() const { return m_fTimerStart; }

  /// Switches the box on (into the manager's list) or off (out of it).
  void SetActive(int on);
  /// The manager of the box's world, or null.
  CTriggerBoxManager* Manager() const;

  int32_t m_eTriggerType = 4;  // EQMVTriggerType once fixed up
  int32_t m_bActive = 0;

 protected:
  float m_fTimerStart = 0.0f;
};

class CTriggerBoxDeathbox : public CTriggerBoxBase {
 public:
  /// The base's; at the first pass the class's delay, into both fields and the watchers' timer start.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Inside as the base decides: 1 while the watcher's timer is above 0 (lowered by the frame time), then 2.
  ETriggerState IsNodeInTriggerBox(CFWorldNode* node, float* timer) override;

  float m_fDeathDelay = 0.0f;  // seconds
  float m_fDeathDelayCopy = 0.0f;  // read by nothing
};

class CTriggerBoxOperator : public CTriggerBoxBase {
 public:
  /// The base's; at the first pass the class's operated object and stand node.
  void PostLoadFixup(CFMode_World* world, int pass) override;

  CFWorldNode* m_pOperatedObject = nullptr;  // the object mover the player operates
  CFWorldNode* m_pStandNode = nullptr;       // where the player stands to operate it
};

/// The box of a node: the node when it is a trigger box of the game (its class "Trigger Box" or derived from it),
/// else null (null is allowed).
CTriggerBoxBase* gTriggerBoxOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CTriggerBoxBase();
CFWorldNode* NodeFactory_CTriggerBoxDeathbox();
CFWorldNode* NodeFactory_CTriggerBoxOperator();
