// The streak behind a flying projectile: two crossed, untextured triangles
// from the projectile back to a tail that lags at most the block's length
// behind it, the tail end fading to nothing. The cross keeps the orientation
// the projectile had when the trail was last reset (at launch).
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECProjectileTrailEffectParameters;

class CFxProjectileTrail : public CFWorldNodeEffect {
 public:
  CFxProjectileTrail();
  ~CFxProjectileTrail() override = default;
  /// First pass: the half width and the length; last pass: the vertex colours.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Restarts the streak at the projectile's placement, in its orientation; the next frame draws nothing.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Always drawn: the streak reaches far from the node.
  int TestVisibility(const CFFrustum*, const TFRoomViewInfo*) override { return 1; }

  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float crossOffsets[4][4] = {};
  _TBPrimVertex vertices[6] = {};
  float tail[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t skipDraw = 0;
  float halfWidth = 0.0f;
  float length = 0.0f;

 private:
  const TECProjectileTrailEffectParameters& Values() const;
};

CFWorldNode* NodeFactory_CFxProjectileTrail();
