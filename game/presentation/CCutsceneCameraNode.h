// The camera of a full cutscene: an actor camera views the scene from the node
// "cameranode" of the cutscene's animated camera actor, and keeps its last
// view while the actor is held across a cut.
#pragma once
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

class CCameraActorResource;

class CActorCamera : public CCameraBase {
 public:
  CActorCamera() : CCameraBase(kCameraBaseName, FCAMERA_DEFAULT_FLAGS) {}
  ~CActorCamera() override = default;

  /// Takes the camera actor's view (unless held by a cut), then the base's update.
  void Update(float weight) override;
  /// The base's reset, then at once on the camera actor's view.
  void Reset(EChaseCam_ResetState state, float value) override;
  /// No longer current: the camera actor's playback starts again next time.
  void UnsetAsCurrentCamera() override;

  /// Copies the camera actor's view into the working values; 0 without a view (no actor, held, or no node).
  int TakeActorView();

  /// The camera actor of the owner node's class, or null.
  CCameraActorResource* Actor() const;
};

class CCutsceneCameraNode : public CCameraBaseNode {
 public:
  /// An actor camera, which views through the camera actor of this node's class.
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CCutsceneCameraNode();
