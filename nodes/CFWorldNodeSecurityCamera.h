// The security camera: a camera node that pans to and fro about its own
// vertical axis, resting at both ends. Its class gives the arc, the time of
// one sweep and the rest; the pan is a transform applied over a copy of the
// node's placement.
#pragma once
#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeCamera.h"

/// The pan over a base placement: rest at one end, sweep, rest at the other, sweep back.
class CFSecurityTransform : public CFTransform {
 public:
  CFSecurityTransform() : CFTransform(FTRANSFORM_HAS_ROTATION) {}
  /// Releases the base placement.
  ~CFSecurityTransform() override;
  /// The rotation about Y at time t (seconds, folded into one cycle) followed by the base placement.
  void Evaluate(float t);

  CFTransform* baseTransform = nullptr;  // one reference held
  float sweepTime = 1.0f;
  float pauseTime = 1.0f;
  float sweepAngle = 1.0f;
  float time = 0.0f;
};

class CFWorldNodeSecurityCamera : public CFWorldNodeCamera {
 public:
  CFWorldNodeSecurityCamera();
  ~CFWorldNodeSecurityCamera() override;
  /// On pass 0 the pan replaces the node's transform, over a copy of it, and the camera follows the pan.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The node's update, then the pan at the time run so far.
  void Update() override;
  /// The camera node's copy; the copy builds its own pan at its fix-up.
  void fReplicateNodeData(CFWorldNode* copy) override;

  CFSecurityTransform* securityTransform = nullptr;  // one reference held
  float time = 0.0f;
};

CFWorldNode* NodeFactory_CFWorldNodeSecurityCamera();
