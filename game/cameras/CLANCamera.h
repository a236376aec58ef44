// A camera that stands at an anchor node chosen in the level and looks from
// there at its target: beyond the anchor, on the line from the target, at a
// set distance, raised (or lowered) by a set angle. Fading props that block
// its view of the target, or that it stands inside, fade.
#pragma once
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

class CFTransform;

class CLANCamera : public CCameraBase {
 public:
  CLANCamera(const char* name, unsigned int flags) : CCameraBase(name, flags) {}
  ~CLANCamera() override = default;

  /// The base's update, then, current or not, the new place and the two fade tests.
  void Update(float weight) override;
  /// A non-null node becomes the target as in the base.
  void SetTarget(CFWorldNode* node) override;
  /// The base's reset, then the new place (both arguments unused).
  void Reset(EChaseCam_ResetState state, float value) override;
  /// The new place written out at once, then the base's set-up.
  void SetupCamera(int takeOver, int place) override;

  /// The working position beyond the anchor and the rotation facing the target; nothing without either.
  virtual void UpdateNewPosition(float weight);
  /// Fades every fading prop on the line from the camera to the target.
  virtual void CheckVisibilityFadeOff();
  /// Fades a fading prop within the near plane's distance (and 4 more) of the camera.
  virtual void CheckCollisionFadeOff();

  CFTransform* m_pxTargetTransform = nullptr;
  CFTransform* m_pxAnchorTransform = nullptr;
  CFWorldNode* m_pxAnchorNode = nullptr;
  float m_fAnchorDistance = 0.0f;  // world units beyond the anchor
  float m_fElevation = 0.0f;       // degrees above (or below) the line from the target
  int32_t m_boLower = 0;           // the elevation lowers the camera
};

class CLANCameraNode : public CCameraBaseNode {
 public:
  /// The camera base node's fix-up; on the first pass the class's anchor, distance and angle (checked).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A LAN camera.
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CLANCameraNode();
