// The follow camera: a camera node that trails a node of its class, keeping
// within a band of horizontal distances and heights of a look point on the
// node and within an angle of the direction behind it, eased into those bands
// by per-second smoothings, steered by the sticks of controller port 0 and
// held in front of walls by a ray from the look point.
#pragma once
#include "nodes/CFWorldNodeCamera.h"

class CFController;
class CFTransform;

class CFWorldNodeFollowCamera : public CFWorldNodeCamera {
 public:
  CFWorldNodeFollowCamera();
  /// Deletes the controller and releases the followed transform.
  ~CFWorldNodeFollowCamera() override;
  /// On pass 0 the camera follows the node's transform, the controller is made and the followed node found.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The controller, the look point and the camera's place behind it, then the node's update.
  void Update() override;
  /// The camera node's copy; the copy finds its own target at its fix-up.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Jumps to the resting place behind the target: one update with every band closed at once.
  void Reset() override;

  CFTransform* targetTransform = nullptr;  // one reference held
  float focus[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CFController* controller = nullptr;  // owned

 private:
  /// The look point's goal on the followed transform.
  void goal(float* out) const;
  /// Takes the transform of the class's node when it is another than the one held; true when it changed.
  bool followTarget();
};

CFWorldNode* NodeFactory_CFWorldNodeFollowCamera();
