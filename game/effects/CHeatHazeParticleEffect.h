// Heat haze: camera-facing square patches drift inside a trigger box and
// each redraws the screen behind it through a small grid whose inner points
// have shifted texture coordinates, so the scenery seen through it ripples.
// The shift may fade toward the box's bottom and top, and may be drawn anew
// every frame. The screen is copied into the screen wobble's texture at the
// moment the haze draws (foreground layer 66), so it shows what came before.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeEffect.h"

class CFWorldNodeTriggerBox;

/// The most vertices the patches' buffer may hold; a larger set-up makes none.
constexpr uint64_t HEATHAZE_MAX_VERTICES = 65536;

class CHeatHazeParticleEffect : public CFWorldNodeEffect {
 public:
  struct TPARTICLE {
    float placement[4][4];  // only the translation row is used: the patch centre
    float drift[4];         // world units per second
    float (*uvOffsets)[2];  // (columns + 1) × (rows + 1), row by row
    TPARTICLE* previous;
    TPARTICLE* next;
  };

  CHeatHazeParticleEffect();
  ~CHeatHazeParticleEffect() override;
  /// On the first pass: the values, the buffer, the patches and their set-up.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// On the last pass: every patch and the buffer freed.
  void PreShutdown(int pass) override;
  /// Drifts the patches round the box; visible exactly when the box is.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Takes a free patch into use at a random place in the box; 1 when one was set up.
  int SetupNewParticle();
  /// New random offsets for the patch's inner grid points; the border stays at 0.
  void WarpInnerUVs(TPARTICLE* patch);
  /// The slots the patches need: count × rows × (2 × columns + 4) + 1 (0 and 0 taken as 1).
  static uint64_t VertexCountFor(uint64_t patches, uint32_t columns, uint32_t rows);
  /// The height fade's factor at world height y: 0 at the box's bottom and top, 1 a third of the way up,
  /// negative outside; 1 for a box without height.
  static float HeightFade(float y, float bottom, float height);

  float quadTemplate[4][4] = {};
  CFWorldNodeTriggerBox* volume = nullptr;
  TPARTICLE* activeList = nullptr;
  TPARTICLE* freeList = nullptr;
  uint32_t patchCount = 0;
  uint32_t activeCount = 0;
  _TBVertexBuffer* vertexBuffer = nullptr;
  int32_t vertexCount = 0;
  float driftRange[6] = {};  // x low, x high, y low, y high, z low, z high
  float patchSize = 0.0f;
  float warpAmount = 0.0f;
  uint32_t columns = 1;
  uint32_t rows = 1;
  uint8_t heightFade = 1;
  uint8_t warpEveryFrame = 0;

 private:
  void freePatches();
};

CFWorldNode* NodeFactory_CHeatHazeParticleEffect();
