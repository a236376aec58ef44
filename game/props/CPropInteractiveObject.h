// The interactive object: the base of everything the player sets off by a
// deed. Each frame, while not activated, it tests whether the player counts
// (always, or within its range), asks its kind whether the deed happened and
// then activates: it records progress, arms its reactivation timer and starts
// a pooled effect. One that reactivates by itself runs its reactivation list
// when the timer runs out and is ready again.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct TECInteractiveObjectParameters;

// m_uInteractiveFlags
constexpr uint32_t INTERACTIVE_IN_ACTIVATION_ZONE = 0x80000000u;
constexpr uint32_t INTERACTIVE_ACTIVATION_READY = 0x40000000u;
constexpr uint32_t INTERACTIVE_ACTIVATED = 0x20000000u;
constexpr uint32_t INTERACTIVE_AUTO_REACTIVATE = 0x10000000u;

/// Activation modes; any other value is never a candidate.
constexpr int32_t INTERACTIVE_MODE_ALWAYS = 0;
constexpr int32_t INTERACTIVE_MODE_FIRST_TARGET = 1;
constexpr int32_t INTERACTIVE_MODE_SECOND_TARGET = 2;
constexpr int32_t INTERACTIVE_MODE_IN_RANGE = 3;
constexpr int32_t INTERACTIVE_MODE_NONE = 4;

class CPropInteractiveObject : public CPropGameObject {
 public:
  CPropInteractiveObject();

  /// The game object's; at the first pass the mode, target, range and reactivation; at the last the progress
  /// index (a progress type outside the twelve is logged and records nothing).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, the candidate test and the deed, then the reactivation timer.
  void Update() override;
  /// The common prop record, then flags, timer, body flags and mesh, each on a 4-byte boundary.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote.
  int UserFunction2(void* cursor) override;
  int GetType() override { return QMVPROPTYPE_INTERACTIVEOBJECT; }

  /// Whether the activating deed happened; a plain interactive object never activates by itself.
  virtual int UpdateActivationChecks() { return 0; }
  /// Sets or clears the activated state; activating records progress, arms the timer and starts the effect.
  virtual void Activate(int activate);
  /// The reactivation list at once, re-armed, then Activate(0).
  virtual void Reactivate();

  bool IsActivated() const { return (m_uInteractiveFlags & INTERACTIVE_ACTIVATED) != 0; }
  /// The interactive values of the node's class, or null.
  TECInteractiveObjectParameters* InteractiveSettings() const;

  CFWorldNode* m_pActivationTarget = nullptr;
  float m_fActivationRange = 0.0f;
  float m_fActivationRangeSq = 0.0f;
  float m_fReactivationDelay = 0.0f;
  float m_fReactivationTimer = 0.0f;
  int32_t m_nActivationMode = INTERACTIVE_MODE_NONE;
  uint32_t m_uInteractiveFlags = 0;

 protected:
  /// The progress record of an activation; nothing for an untracked object or a type outside the twelve.
  void recordProgress();
  /// The class's activation effect at the object plus its offset, from the first pool that has one.
  void startActivationEffect();

 private:
  int32_t m_bProgressTypeValid = 0;
};

/// The node as an interactive object (a built factory of class 159 or derived made it), else null.
CPropInteractiveObject* gInteractiveObjectOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropInteractiveObject();
