// Target points: markers that spin and pulse between two colours and sizes
// (smoothly on a cosine, or flashing at each half period), and the list that
// draws the target points among its children as camera-facing sprites, in
// one pass or two. Electric arcs end on them and the HUD's pointers aim at
// them like at any node; the list is only how they are seen.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECTargetPointEffectParameters;
struct TECTargetPointListEffectParameters;
struct _TBPrimVertex;

class CFxTargetPoint : public CFWorldNodeEffect {
 public:
  /// At pass 0: a negative size, or a pulse of negative half period, is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The spin and the pulse step; then the effect's life cycle.
  void Update() override;
  /// The node as a target point when its class is one ("Target Point Effect", 235) and this class built it.
  static CFxTargetPoint* From(CFWorldNode* node);

  float angle = 0.0f;  // radians, 0 to 2 pi
  float pulseTime = 0.0f;
  float size = 0.0f;
  uint8_t colour[4] = {};
  uint8_t refused = 0;
};

class CFxTargetPointList : public CFWorldNodeEffect {
 public:
  CFxTargetPointList();
  /// At pass 0: the visibility test as the block asks; a list with no target point among its children is
  /// refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A refused list finishes; then the effect's life cycle.
  void Update() override;
  /// Every shown target point child as a sprite, with the first blend mode and then, unless it is 4, the second.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The sprites of at most max target points into out (4 vertices each); the count of points written.
  int PlotPoints(_TBPrimVertex* out, int max);

  uint8_t refused = 0;
};

CFWorldNode* NodeFactory_CFxTargetPoint();
CFWorldNode* NodeFactory_CFxTargetPointList();
