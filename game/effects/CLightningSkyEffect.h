// The lightning sky: bolts that flicker on a sky sphere of radius 500 around
// the camera. A new bolt starts after each interval, drawn evenly between
// the shortest and longest of the block (or as the scripts set them), with a
// random heading, an elevation and size between the block's bounds, in one
// of the records the block's count allows. Bolts near the view's centre
// light a front flash over the screen and a sky glow when the camera looks
// up; bolts behind, near the camera's heading, an unseen flash. The sum of
// their flickers is the flash brightness that darkens the sky dome's lit
// layers. With a light node, a new bolt may become a big flash, drawn five
// times larger, that lights the world through the sky's own lighting rig:
// the flash light, pointed along the bolt and flickering with it, and the
// world's lights, until the bolt ends. A sky fixed up without its block
// keeps the least behaviour: one quarter-second flash 1.5 s into every period.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECLightningSkyEffectParameters;
struct TFLightingRig;
class CFWorldNodeLightBase;
struct _TBPrimVertex;

constexpr float LIGHTNINGSKY_FLASH_PERIOD = 5.0f;
constexpr float LIGHTNINGSKY_FLASH_AT = 1.5f;  // seconds into each period
constexpr float LIGHTNINGSKY_FLASH_SECONDS = 0.25f;
constexpr int32_t LIGHTNINGSKY_FLASH_BRIGHTNESS = 255;
constexpr float LIGHTNINGSKY_RADIUS = 500.0f;
constexpr int LIGHTNINGSKY_MOST_BOLTS = 64;
constexpr float LIGHTNINGSKY_MOST_FLICKER = 768.0f;
constexpr float LIGHTNINGSKY_BIGFLASH_SCALE = 5.0f;
constexpr float LIGHTNINGSKY_BIGFLASH_UP = 0.1f;  // of the bolt's upward component, in the light's direction

struct TLightningBolt {
  float direction[3];  // from the camera, unit length
  float size;          // world units
  float age, life;     // seconds
  float intensity;     // 0 to 256, this frame's flicker
  uint8_t alive;
};

class CLightningSkyEffect : public CFWorldNodeEffect {
 public:
  CLightningSkyEffect();
  ~CLightningSkyEffect() override;
  /// At pass 0: the bolt records from the block's count and its intervals, and the lighting rig of big
  /// flashes when the block names a light node; a count of 0 or less, or bounds of a negative size, is refused
  /// (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// While a big flash is under way: the flash light along the bolt at its flicker, and the world lit through
  /// the sky's rig; the frame after, the world's own rig again.
  void PreRender() override;
  /// With bolt records: bolts start, flicker and end, and the brightness follows. Without: the flash cycle (none
  /// at a period of 0, the brightness then left as set). Then the effect's life cycle.
  void Update() override;
  /// The bolts grey at their flicker.
  void Render_Background(TFRoomViewInfo* view) override;
  /// The bolts in their colour, then the full-screen flashes.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The node as a lightning sky when its class is one (id 266), else null.
  static CLightningSkyEffect* From(CFWorldNode* node);

  /// The bolt quads around the eye into out (4 each), grey or in the block's colour; their count.
  int PlotBolts(_TBPrimVertex* out, bool coloured) const;
  /// A new bolt in a free record, a big flash by the block's chance when the sky has its rig and no big flash
  /// is under way; false when every record is in use.
  bool StartBolt();

  int32_t flashBrightness = 0;  // 0 while no flash shows
  float flashPeriod = LIGHTNINGSKY_FLASH_PERIOD;
  float flashClock = 0.0f;  // seconds into the period
  // Shortest and longest interval: the block's, or as the scripts set them; while the longest is above 0 each
  // next interval is drawn between them.
  float minInterval = 0.0f;
  float maxInterval = 0.0f;
  TLightningBolt* bolts = nullptr;
  int32_t boltRecords = 0;
  float untilNext = 0.0f;  // seconds to the next bolt
  float frontSum = 0.0f, unseenSum = 0.0f, glowUp = 0.0f;
  TFLightingRig* flashRig = nullptr;  // the big flashes' rig: null without a light node
  CFWorldNodeLightBase* flashLight = nullptr;
  int32_t bigFlash = -1;  // the record of the big flash under way, or -1
  uint8_t rigApplied = 0;  // the world was lit through the sky's rig this frame
  uint8_t refused = 0;

 private:
  TECLightningSkyEffectParameters* Values() const;
  void UpdateBolts();
  void UpdateFlashCycle();
  float NextInterval() const;
  void AimFlashLight(const TLightningBolt& bolt) const;
};

CFWorldNode* NodeFactory_CLightningSkyEffect();
