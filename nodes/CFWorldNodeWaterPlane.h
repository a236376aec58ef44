// The water plane: a square grid of points joined by springs to their eight
// neighbours. A point's height is not integrated but recomputed every frame
// from how far its horizontal springs are stretched or compressed, so the
// grid's horizontal motion shows as ripples, drawn as shaded opaque strips.
// It takes no parameters; its settings are its own.
#pragma once
#include "nodes/CFWorldNodeEffect.h"

struct _TFWaterCell {
  float position[4];  // x and z horizontal, y the height, w = 1
  float velocity[4];  // per frame
  float force[4];     // this frame's spring force
};

class CFWorldNodeWaterPlane : public CFWorldNodeEffect {
 public:
  /// Finished, updated every frame and drawn in the foreground pass.
  CFWorldNodeWaterPlane();
  ~CFWorldNodeWaterPlane() override;
  /// Pass 0: the grid at rest and, unless the bounds were given, its box.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// One step of the springs, independent of the frame time, then the effect's life cycle.
  void Update() override;
  /// The effect's reset; every point back at rest.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The point in row r, column c.
  _TFWaterCell& Cell(int r, int c) { return cells[r * columns + c]; }

  int columns = 50;  // points along x
  int rows = 50;     // points along z
  float cellSize = 100.0f;
  float springStrength = 0.02f;
  float heightScale = 0.5f;  // height per unit of spring stretch
  float damping = 0.005f;    // velocity share lost per frame
  _TFWaterCell* cells = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeWaterPlane();
