// Speed streaks: short coloured lines or thin camera-facing quads that rush
// toward the camera inside a sphere, most often one carried ahead of the
// camera; a streak that leaves the sphere is born again inside it. An
// intensity that game code sets (the driving player's speed, say) fades their
// alpha, number and length, and the area finishes when it reaches 0.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECSpeedStreakAreaEffectParameters;

class CFxSpeedStreakArea : public CFWorldNodeEffect {
 public:
  struct SStreak {
    float head[4];
    float tail[4];
    float speed;        // toward the camera, units per second
    float driftFactor;  // 0.5 to 1.5
  };

  /// Updated and drawn every frame without a visibility test; intensity, target and rate 1. Sets the shared
  /// render-state block up again.
  CFxSpeedStreakArea();
  ~CFxSpeedStreakArea() override;
  /// At the first pass: the count, width, radius and drift from the block, the vertex buffer and the streaks.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The intensity toward its target, the area's place, then the streaks. Without a camera nothing moves.
  void Update() override;
  /// The new target intensity from the float pointed to (0 for null); a target above 0 switches the effect on.
  /// Returns 1.
  int UserFunction4(void* data) override;
  /// The streaks' positions into the buffer and one draw. Without a camera nothing is drawn.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The head and tail colours into the buffer, once.
  void InitVerts();

  /// A fresh streak at a random point of the sphere about centre; five draws or more of the generator.
  void Spawn(SStreak& streak, const float* centre);
  /// How many streaks the intensity lets draw.
  int DrawnCount() const;

  static TBRenderStateBlock ms_xRenderStateBlock_SpeedStreakArea;

  int32_t streakCount = 0;
  _TBVertexBuffer* vertexBuffer = nullptr;
  float radius = 0.0f;
  float radiusSquared = 0.0f;
  SStreak* streaks = nullptr;
  int32_t firstUpdate = 0;
  float drift[4] = {};
  float intensity = 1.0f;
  float targetIntensity = 1.0f;
  float intensityRate = 1.0f;  // per second
  float width = 0.0f;

 private:
  const TECSpeedStreakAreaEffectParameters* Values() const;
};

CFWorldNode* NodeFactory_CFxSpeedStreakArea();
