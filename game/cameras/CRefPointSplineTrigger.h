// A point on a spline manager's timeline: placed as a child of the manager,
// it never runs its action list on its own; the manager restarts the list
// when its time passes the trigger's, in either direction.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CSplineManager;

class CRefPointSplineTrigger : public CFWorldNodeRefPoint, public Util_CListEntry {
 public:
  CRefPointSplineTrigger() = default;
  /// Leaves the trigger list it is in.
  ~CRefPointSplineTrigger() override;

  /// The list stays still until fired; the node is polled so that a fired list runs.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The node's flag word, aligned.
  int UserFunction1(void* cursor) override;
  /// The flag word back; only the enabled and running bits are taken from the stream.
  int UserFunction2(void* cursor) override;

  /// Restarts the action list and lets the node's update run it.
  void Fire();

  float triggerTime = 0.0f;          // distance along the spline
  float bestSampledDistance = -1.0f;  // -1 until sampled
  CSplineManager* owner = nullptr;
};

/// The node as a spline trigger (made by its factory), else null.
CRefPointSplineTrigger* gSplineTriggerOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CRefPointSplineTrigger();
