// The flash: a camera-facing sprite at the node in up to four layers of one
// texture. Each layer waits its delay, then lives through three timed stages
// in which its size moves to the stage's target (by gain, by decay, or along
// a straight or eased ramp), fading in at the start of its life and out at
// the end, its texture frame running at its rate; a looping layer starts
// again after its loop delay unless the effect is switching off. The node
// finishes once it is switching off and no layer shows, or once every layer
// has ended for good.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECFlashEffectParameters;
struct TFlashLayer;

constexpr int FLASH_EFFECT_LAYERS = 4;

/// Where one layer is in its life.
struct TFlashLayerState {
  enum : uint8_t { WAITING, SHOWING, LOOPING, ENDED };
  uint8_t state = WAITING;
  int8_t stage = 0;        // 0 to 2 while showing
  float clock = 0.0f;      // seconds into the delay, the life or the loop delay
  float stageClock = 0.0f; // seconds into the stage
  float stageFrom = 0.0f;  // size at the stage's start
  float size = 0.0f;
  float alpha = 0.0f;      // 0 to 1
  int32_t startFrame = 0;
  int32_t frame = 0;
};

class CFlashEffect : public CFWorldNodeEffect {
 public:
  CFlashEffect();
  /// At pass 0: a block with a negative size or time, or a frame count of 0, is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Every layer steps; then the effect's life cycle.
  void Update() override;
  /// Every layer waits its delay again.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Seconds of a layer's life: the sum of its stage durations.
  static float LayerLife(const TFlashLayer& layer);
  /// One layer's step of dt seconds; switchingOff keeps a finished layer from looping.
  static void StepLayer(const TFlashLayer& layer, int frameCount, TFlashLayerState& s, float dt, bool switchingOff);

  TFlashLayerState layers[FLASH_EFFECT_LAYERS];
  uint8_t refused = 0;

 private:
  TECFlashEffectParameters* Values() const;
};

CFWorldNode* NodeFactory_CFlashEffect();
