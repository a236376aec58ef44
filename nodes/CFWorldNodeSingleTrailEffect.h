// The single trail effect: a ribbon left behind the node as it moves. A point
// is dropped at a fixed interval (several in one frame lie on a curve from the
// last one), drifts, widens, ages and fades; a camera-facing strip runs
// through the live points. Switched off it drops no more and finishes once
// none is left.
#pragma once
#include "nodes/CFWorldNodeEffect.h"

struct _TFTrailPoint {
  float position[4];  // w = 1
  float velocity[4];  // per second
  float life;         // seconds left; <= 0 dead
  float width;        // full ribbon width
};

class CFWorldNodeSingleTrailEffect : public CFWorldNodeEffect {
 public:
  /// Finished and lingering, updated every frame, drawn in the foreground pass without a visibility test.
  CFWorldNodeSingleTrailEffect();
  ~CFWorldNodeSingleTrailEffect() override;
  /// Pass 0: the ring, every point dead at the node's position.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// The effect's reset; every point dead, the head and the emission timer kept.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  int hasRandomVelocity = 0;
  int pointCount = 0;
  int headIndex = 0;  // the oldest point, the next to be written
  _TFTrailPoint* trailPoints = nullptr;
  float emissionTimer = 0.0f;  // seconds to the next point
};

CFWorldNode* NodeFactory_CFWorldNodeSingleTrailEffect();
