// The flying camera of the flight levels: its view rides the tracking
// transform of a spline manager, a set distance behind the point the craft
// steers about, turning a tenth of the way per 60th. It saves the flight's
// place for checkpoints, and gives the flight checkpoint action its work.
#pragma once
#include "game/cameras/CCameraBaseNode.h"
#include "game/core/SaveRecordItems.h"

class CFTrackingTransform;
class CSplineManager;

/// The node's record before and after its manager's: the current room's name, and, with pointer steering, the
/// view's orientation.
extern const TSaveItem gSplineCameraRoomRecord[1];
extern const TSaveItem gSplineCameraViewRecord[1];

class CSplineCamera : public CCameraBaseNode {
 public:
  /// Releases the view transform.
  ~CSplineCamera() override;
  /// First pass: the view transform and the manager (switched off); last pass: the view placed at the start of
  /// the manager's spline, no trigger fired.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The view, then the node's own update (only while it is the active camera node).
  void Update() override;
  /// The manager follows the node; switched off, the pointer reticule is hidden.
  void EnableNode(int enable) override;
  /// The save record: the room, the manager's time 0.5 ahead and its record, the view with pointer steering.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// Places the view transform for the frame.
  void UpdateCameraPosition();
  /// The flight checkpoint run by the node running the action list: nothing while the player dies; a spline
  /// trigger counts once. The level saved, message 6 shown, the sound, and the fuel moved on.
  static void SetActiveSplineCheckpoint();

  CFTrackingTransform* viewTransform = nullptr;
  CSplineManager* splineManager = nullptr;

 private:
  /// The manager at the start of its spline with nothing fired, and the view turned as it is.
  void placeAtStart();
};

/// The node as a spline camera, or null.
CSplineCamera* gSplineCameraOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CSplineCamera();
