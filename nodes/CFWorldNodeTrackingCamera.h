// The tracking camera: a camera node that sits on a source and looks at a
// target, each a spline it travels along, a bone of a prop, or a node whose
// transform it shares. Without a source it keeps its own place; without a
// target it looks the way its source faces.
#pragma once
#include "nodes/CFWorldNodeCamera.h"

class CFActorNodeTransform;
class CFSplineTransform;
class CFTrackingTransform;
class CFTransform;

class CFWorldNodeTrackingCamera : public CFWorldNodeCamera {
 public:
  CFWorldNodeTrackingCamera();
  /// Releases the five transforms.
  ~CFWorldNodeTrackingCamera() override;
  /// On pass 0 the tracking transform replaces the node's, over the class's source and target.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The node's update, then the splines at the time run so far, the bones, and the tracking.
  void Update() override;
  /// The camera node's copy; the copy builds its own transforms at its fix-up.
  void fReplicateNodeData(CFWorldNode* copy) override;

  CFSplineTransform* sourceSpline = nullptr;          // one reference held each
  CFActorNodeTransform* sourceActorNode = nullptr;
  CFSplineTransform* targetSpline = nullptr;
  CFActorNodeTransform* targetActorNode = nullptr;
  CFTrackingTransform* tracking = nullptr;
  float time = 0.0f;

 private:
  CFTransform* end(CFWorldNode* node, const char* boneName, CFSplineTransform** spline, CFActorNodeTransform** bone);
};

CFWorldNode* NodeFactory_CFWorldNodeTrackingCamera();
