// The game's form of the engine's decal system, made for every decal-system
// node a world file leaves without a node class. Props keep their shadows in
// it: a decal taken once and laid anew every frame with SetDecalInfo.
#pragma once
#include "nodes/CFWorldNodeDecalSystem.h"

class CDecalSystemBase : public CFWorldNodeDecalSystem {
 public:
  ~CDecalSystemBase() override = default;
  /// The engine's update; then a held decal gives up its hold and its permanence, so that it ages from the
  /// next frame unless its owner holds it again.
  void Update() override;
  /// Sets the ambient light of the world at the node when lighting is on, then the engine's one strip.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Re-lays a simple decal as a square of side size in the plane through point perpendicular to normal (of
  /// unit length); coordinates, colour, life and flags stay. Size 0, or a normal straight down, collapses it.
  void SetDecalInfo(_TFDecalInfo* decal, const float* point, const float* normal, float size);
};

/// Moves a prop's shadow decal: in the game's decal system by SetDecalInfo, in an engine decal system of
/// another kind (a class's own) by that system's adjust.
void gMoveShadowDecal(CFWorldNodeDecalSystem* system, _TFDecalInfo* decal, const float* point, const float* normal,
                      float size);

CFWorldNode* NodeFactory_CDecalSystemBase();
