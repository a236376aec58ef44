// The place a cutscene drives a prop through. Least form until the
// presentation's cutscenes play: the hold across a cut, counted down in
// sixtieths of a second while it lasts.
#pragma once

#include "nodes/CFWorldNodeRefPoint.h"

class CRefPointCutsceneActor : public CFWorldNodeRefPoint {
 public:
  CRefPointCutsceneActor() = default;
  /// Holds the actor for `sixtieths` (0 or less: no hold); the update counts it down.
  void SetCutTime(float sixtieths);
  /// Counts the hold down by the frame time; the node stops updating when it is over.
  void Update() override;
  /// The actor is held across a cut.
  bool IsCut() const { return cutTime > 0.0f; }

  float cutTime = 0.0f;  // sixtieths of a second
};

/// The node as a cutscene actor (made by its factory), else null.
CRefPointCutsceneActor* gCutsceneActorOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CRefPointCutsceneActor();
