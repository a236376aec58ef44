// The destruction object: a reactive object whose destruction counts. Once
// it is destroyed and its destroy animation has played out, a final step
// records it in the level's progress, shakes the camera, sounds, hides it
// unless it has a destroyed mesh, throws a ring of pickups, switches the
// effects attached to it and starts two pooled destroy effects. Derived
// props (the turrets) hook the end of that step through Destroyed().
#pragma once
#include <cstdint>

#include "game/props/CPropReactiveObject.h"
#include "world/CFEntityClass.h"

struct TECPropDestructableObjectParameters;

/// Chain effects stay on through a destruction; their class id.
constexpr EFEntityClassId DESTRUCTION_CHAIN_EFFECT_CLASS = 155;
/// The nodes attached to an object that a destruction switches, at most.
constexpr int DESTRUCTION_MAX_ATTACHED = 16;

class CPropDestructionObject : public CPropReactiveObject {
 public:
  CPropDestructionObject();
  ~CPropDestructionObject() override = default;

  /// The reactive object's; last pass: the next progress index of its type when it tracks progress.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The reactive object's; then, once asked and the actor idle, the final step.
  void Update() override;
  /// The reactive record, then the two request words; 0.
  int UserFunction1(void* cursor) override;
  /// Reads them back; 0.
  int UserFunction2(void* cursor) override;
  void CanDestroy() override { m_bDestroyRequested = 1; }

  /// Called once at the end of the final step; nothing here.
  virtual void Destroyed() {}

  /// The destructable values of the node's class, or null.
  TECPropDestructableObjectParameters* DestructionSettings() const;

  int32_t m_bDestroyRequested = 0;
  int32_t m_bDestructionDone = 0;

 protected:
  /// Progress, shake, sound, visibility, pickups, attached effects and destroy effects, then Destroyed().
  void finalStep();

 private:
  void recordProgress(const TECPropDestructableObjectParameters& s);
  /// The attached effects switched, the crowds of attached waypoints withdrawn.
  void switchAttachedEffects();
  /// 1 when the progress type indexes the per-type blocks (logged once when it does not).
  int progressTypeValid(int32_t type);
  int32_t m_bProgressTypeLogged = 0;
};

CFWorldNode* NodeFactory_CPropDestructionObject();
/// The node as a destruction object: a destructable class (165 or derived) and its factory made it; else null.
CPropDestructionObject* gDestructionObjectOf(CFWorldNode* node);
