// A character's overlay animations: single animations laid over its body's
// animation by id, blended in and out. Least form: which overlays are on, the
// last one asked for and the updates it has had.
#pragma once
#include <cstdint>

class CPropCharacter;

/// Overlay ids run 0 to QMVOVERLAY_COUNT - 1.
constexpr int QMVOVERLAY_COUNT = 128;
typedef int32_t EQMVOverlayAnimID;

class CPropCharacterAnimSystem {
 public:
  explicit CPropCharacterAnimSystem(CPropCharacter* owner) : owner(owner) {}
  void Update() { ++updates; }
  /// Whether the overlay is on; 0 for an id out of range.
  int IsOverlayAnimActive(EQMVOverlayAnimID id) const { return inRange(id) ? active[id] : 0; }
  void OverlaySingleAnim(EQMVOverlayAnimID id, float blendIn, float blendOut, unsigned flags);
  void OverlaySingleAnimFinalise(EQMVOverlayAnimID id, float blendIn, float blendOut);

  CPropCharacter* owner;
  uint8_t active[QMVOVERLAY_COUNT] = {};
  EQMVOverlayAnimID lastOverlay = -1;
  float lastBlendIn = 0.0f;
  float lastBlendOut = 0.0f;
  unsigned lastFlags = 0;
  int32_t updates = 0;

 private:
  static bool inRange(EQMVOverlayAnimID id) { return id >= 0 && id < QMVOVERLAY_COUNT; }
};
