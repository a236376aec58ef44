// A cloud of point stars about the camera: fixed in the world while the
// camera moves through them, and each star that falls out of the cube about
// the point ahead of the camera is placed again inside it, so the field never
// ends.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFMode_World;

constexpr int STARFIELD_MAX_STARS = 300;

class CFxStarField : public CFWorldNodeRefPoint {
 public:
  CFxStarField();
  /// Every pass: shown, updated and drawn every frame. The last pass takes the block's radius, count (at most
  /// 300) and alpha and scatters the stars in the cube of half-size R about the node.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Places again each star farther than R on an axis from the point R ahead of the camera's view.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  float stars[STARFIELD_MAX_STARS][4] = {};
  _TBPrimVertex starVertices[STARFIELD_MAX_STARS] = {};
  float radius = 0.0f;
  int32_t count = 0;
  int32_t alpha = 0;
};

CFWorldNode* NodeFactory_CFxStarField();
