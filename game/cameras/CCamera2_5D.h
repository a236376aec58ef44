// The side-on camera of the 2.5D sections: it keeps a smoothed copy of its
// target's track point, stands off to one side of the track at a set distance
// and height, looks at a point a set height above the track point, and fades
// a prop that blocks its view. Scripts offset and turn its view and scale its
// distance, which eases to the new scale.
#pragma once
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

/// Where a side-on camera's target is along its track and which way the track runs.
struct TCamera2_5DTrack {
  float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float direction[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // unit, level
};

class CCamera2_5D : public CCameraBase {
 public:
  CCamera2_5D(const char* name, unsigned int flags) : CCameraBase(name, flags) {}
  ~CCamera2_5D() override = default;

  /// The base's activation, then placed at once on the target's track.
  void SetAsCurrentCamera() override;
  /// Nearer the track point by 5%, the view test, the base's update, then the distance scale's easing.
  void Update(float weight) override;
  /// A new target: the track point snaps to it.
  void SetTarget(CFWorldNode* node) override;
  /// The base's reset, no tracking, on the target, then placed at once (both arguments unused).
  void Reset(EChaseCam_ResetState state, float value) override;
  /// On the target's track at once and written out, then the base's set-up.
  void SetupCamera(int takeOver, int place) override;
  ECameraKind Kind() const override { return CAMERAKIND_2_5D; }

  /// Places the camera, the track point moving the share `f` of the way to the target's (1 snaps).
  void SetCameraPosition(float f);
  /// Fades the prop that blocks the view from the camera to the look-at point.
  void CheckCameraLOS();
  /// The target's track: a player riding a spline its point on it and the way the spline runs (a jump pad's
  /// turn while one carries it); any other target its position and the level direction it faces (none: +Z).
  void ReadTrack(TCamera2_5DTrack* track) const;

  int32_t m_boOtherSide = 0;
  float m_afTrackPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afLookAtPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afViewOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};    // in the camera's own frame
  float m_afViewRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // after looking at the point
  float m_fDistanceScale = 1.0f;
  float m_fTargetDistanceScale = 1.0f;
  float m_fDistanceRate = 1.0f;   // share of the remaining change per sixtieth
  float m_fDistanceLimit = 1.0f;  // most change per sixtieth
  float m_fDistance = 1000.0f;
  float m_fHeight = 400.0f;
  float m_fLookHeight = 150.0f;

 private:
  /// `SetCameraPosition(1)` and one update counting as current (written out).
  void placeAtOnce();
  /// Placed at once, then the room and sector from the target.
  void snap();
};

class CCamera2_5DNode : public CCameraBaseNode {
 public:
  /// The camera base node's fix-up; on the first pass the class's side, distance and heights (checked).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A side-on camera.
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CCamera2_5DNode();
