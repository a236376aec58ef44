// The teleport beam: camera-facing (or axial) quads cut from one texture
// atlas: the beam, a burst and a glow on the ground below. Without its cycle
// it shows the beam at once and finishes when the hold time has passed; with
// it the node loops through a flickering charge-up (0.2 s, 1.5 s, 0.2 s),
// the beam for the hold time, a wind-down of 1.5 s in which the burst and
// glow fade, and a pause of 0.8 s. The quads can be pulled along the line
// from the camera, scaled so that their apparent size stays.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECTeleportEffectParameters;
struct _TBPrimVertex;

enum ETeleportStage : int32_t {
  TELEPORT_WAITING = 0,  // the delayed start
  TELEPORT_CHARGE_GROW,
  TELEPORT_CHARGE_FLICKER,
  TELEPORT_CHARGE_SHRINK,
  TELEPORT_BEAM,
  TELEPORT_WINDDOWN,
  TELEPORT_PAUSE,
  TELEPORT_DONE,
};

constexpr float TELEPORT_DELAYED_START = 2.1f;
constexpr float TELEPORT_WINDDOWN_TIME = 1.5f;
constexpr float TELEPORT_PAUSE_TIME = 0.8f;
constexpr float TELEPORT_CHARGE_SIZE = 0.3f;  // of the full beam

class CTeleportEffect : public CFWorldNodeEffect {
 public:
  CTeleportEffect();
  /// At pass 0: the atlas's texture coordinates, the burst width from its height when 0, the bounds; a block
  /// with a size, hold time or atlas side of 0 or less is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The stage clock; then the effect's life cycle.
  void Update() override;
  /// Back to the start: the delayed wait or the first stage.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Seconds the stage lasts under the block.
  static float StageTime(const TECTeleportEffectParameters& v, int stage);
  /// The quads of this frame into out (at most 3); their count.
  int PlotQuads(_TBPrimVertex* out);

  int32_t stage = TELEPORT_BEAM;
  float clock = 0.0f;  // seconds into the stage
  float beamUV[4] = {}, glowUV[4] = {}, burstUV[4] = {};
  float ground[3] = {};
  uint8_t groundFound = 0;
  uint8_t refused = 0;

 private:
  TECTeleportEffectParameters* Values() const;
  int FirstStage() const;
};

CFWorldNode* NodeFactory_CTeleportEffect();
