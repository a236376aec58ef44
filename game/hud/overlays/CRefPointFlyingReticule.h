// The aiming guide of the spline-travel sections: three translucent squares,
// 200 units across, 500, 1000 and 2000 units ahead of the player along the
// spline-travel camera's axis, fading with distance. The node follows the
// player every frame and draws, depth-tested without writing depth, only
// while the player has a spline-travel camera and the class's texture is in.
#pragma once
#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeRefPoint.h"

constexpr float fRing0 = 500.0f;
constexpr float fRing1 = 1000.0f;
constexpr float fRing2 = 2000.0f;

class CRefPointFlyingReticule : public CFWorldNodeRefPoint {
 public:
  /// The class-wide render-state block filled again.
  CRefPointFlyingReticule();
  ~CRefPointFlyingReticule() override = default;
  /// First pass: hidden and disabled in levels of reference 21, 28 and 31; the squares built, foreground layer
  /// 120, polled for Update and the foreground pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Takes the player's position and orientation, then the base step.
  void Update() override;
  /// The three squares in the spline-travel camera's orientation about the node's position.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Writes the twelve vertices.
  void SetupVerts();

  static TBRenderStateBlock ms_xRenderStateBlock_FlyingReticule;
  _TBPrimVertex verts[12]{};
};

CFWorldNode* NodeFactory_CRefPointFlyingReticule();
