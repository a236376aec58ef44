// The place a cutscene drives a prop through: when the cutscene starts it takes
// the prop its class names over (lends its actor the class's animations, plays
// the cutscene's clip, or hides and disables it instead), places it and takes
// its attachment off; at the end it gives all of that back and places the prop
// as its class says. A cut holds the prop's animation still for its time.
#pragma once

#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

class CPropBase;
class CFAnimationResource;
class CFTransform;
class CFWorldNodeRoom;
struct TECRefPointCutsceneActorParameters;

class CRefPointCutsceneActor : public CFWorldNodeRefPoint {
 public:
  CRefPointCutsceneActor() = default;
  /// Holds the actor for `sixtieths` (0 or less: no hold); the update counts it down.
  void SetCutTime(float sixtieths);
  /// Counts the hold down by the frame time; the node stops updating when it is over.
  void Update() override;
  /// The actor is held across a cut.
  bool IsCut() const { return cutTime > 0.0f; }

  /// The prop the class names, or null (no class, no prop, or no prop base).
  CPropBase* Prop() const;
  /// Takes `prop` over for the cutscene playing `animCrc`, placed at `transform` (the origin without one) in
  /// `room` when the class asks; 0 without a prop.
  int SetupActor(CPropBase* prop, unsigned int animCrc, CFTransform* transform, CFWorldNodeRoom* room);
  /// Gives the prop back as the class says; nothing when no prop is taken over.
  void ResetActor();
  /// A prop is taken over.
  bool IsActing() const { return acting != nullptr; }

  float cutTime = 0.0f;  // sixtieths of a second

 private:
  const TECRefPointCutsceneActorParameters* Settings() const;
  void HoldAnimation(bool hold);

  CPropBase* acting = nullptr;
  uint32_t savedFlags = 0;
  float savedPosition[4] = {};
  float savedRotation[4] = {};
  float savedScale[4] = {};
  CFAnimationResource* savedAnimation = nullptr;  // one reference, while the class's animations are lent
  bool lent = false;
  // The attachment taken off for the cutscene.
  CFWorldNode* attachedTo = nullptr;
  uint32_t attachedSubNode = 0;
  uint32_t attachedFlags = 0;
  CFTransform* attachedOffset = nullptr;  // one strong reference
  bool detached = false;
  bool animationHeld = false;
};

/// The node as a cutscene actor (made by its factory), else null.
CRefPointCutsceneActor* gCutsceneActorOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CRefPointCutsceneActor();
