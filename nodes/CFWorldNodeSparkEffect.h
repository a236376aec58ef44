// The spark effect: bursts of sparks thrown from the node, each flying under
// gravity and drag (or moved by a rigid-body particle system) and drawn as a
// screen-space streak through its last few projected positions, every spark
// in one strip. Switched off it throws no more and finishes once none is
// left.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct _TBSimParticle;
struct _TBSimParticleSystem;

struct _TFSpark {
  float position[4];
  float velocity[4];
  float life;  // seconds; <= 0 free
  float totalLife;
  float size;  // streak width in world units
  uint8_t headIndex;  // newest history entry
  int8_t tailIndex;   // oldest history entry
  _TBSimParticle* simParticle;
  float (*screenHistory)[4];  // screen x, y, depth, screen width of one world unit there
};

class CFWorldNodeSparkEffect : public CFWorldNodeEffect {
 public:
  /// Finished and lingering, updated every frame, drawn in the foreground pass and always counted visible.
  CFWorldNodeSparkEffect();
  ~CFWorldNodeSparkEffect() override;
  /// Pass 0: the slots with their histories and, for simulated sparks, the particle system.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Shutdown pass 0: the particle system leaves its simulation and goes.
  void PreShutdown(int pass) override;
  void Update() override;
  /// The effect's reset, the emission timer 0 and every slot free.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Draws the sparks with blending held off.
  virtual void DebugRenderExtended();

  _TBSimParticleSystem* simSystem = nullptr;
  int historyLength = 0;
  int sparkCount = 0;
  _TFSpark* sparks = nullptr;  // the slots, then every slot's history, in one block
  float previousEmitterPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float emissionTimer = 0.0f;  // seconds to the next burst

 private:
  void emit(const float rotation[4][4]);
  void deleteSystem();
};

CFWorldNode* NodeFactory_CFWorldNodeSparkEffect();
