// A character's overlay animations: single animations laid over its body's
// animation by id, blended in and out. Least form: which overlays are on, the
// last one asked for and the updates it has had; per overlay the tree node a
// caller attached for it and whether that node plays.
#pragma once
#include <cstdint>

class CPropCharacter;
struct _TBAnimTreeNode;

/// Overlay ids run 0 to QMVOVERLAY_COUNT - 1.
constexpr int QMVOVERLAY_COUNT = 128;
typedef int32_t EQMVOverlayAnimID;
/// A stop over 0 seconds takes this long.
constexpr float OVERLAY_MIN_STOP_TIME = 0.01f;

class CPropCharacterAnimSystem {
 public:
  explicit CPropCharacterAnimSystem(CPropCharacter* owner) : owner(owner) {}
  void Update() { ++updates; }
  /// Whether the overlay is on; 0 for an id out of range.
  int IsOverlayAnimActive(EQMVOverlayAnimID id) const { return inRange(id) ? active[id] : 0; }
  void OverlaySingleAnim(EQMVOverlayAnimID id, float blendIn, float blendOut, unsigned flags);
  /// With a node in the overlay's slot: that node is the overlay, now on and playing. Without one the overlay
  /// is off.
  void OverlaySingleAnimFinalise(EQMVOverlayAnimID id, float blendIn, float blendOut);
  /// An overlay that is on with a node: the node blends to weight 0 over `time` seconds (0: 0.01) and stops
  /// playing.
  void StopOverlayAnim(EQMVOverlayAnimID id, float time);
  /// The overlay's node slot, or null for an id out of range.
  _TBAnimTreeNode** OverlayNodeSlot(EQMVOverlayAnimID id) { return inRange(id) ? &overlayNodes[id] : nullptr; }

  CPropCharacter* owner;
  uint8_t active[QMVOVERLAY_COUNT] = {};
  uint8_t playing[QMVOVERLAY_COUNT] = {};
  _TBAnimTreeNode* overlayNodes[QMVOVERLAY_COUNT] = {};
  _TBAnimTreeNode* firstNode = nullptr;  // the parent of new overlay nodes; null: the tree's root
  EQMVOverlayAnimID lastOverlay = -1;
  float lastBlendIn = 0.0f;
  float lastBlendOut = 0.0f;
  unsigned lastFlags = 0;
  int32_t updates = 0;

 private:
  static bool inRange(EQMVOverlayAnimID id) { return id >= 0 && id < QMVOVERLAY_COUNT; }
};
