// A character's overlay animations: single animations laid over its body's
// animation by id, blended in and out. An id whose clip the character's
// animation tree holds plays that clip once, layered over the body, and is
// over when the clip has finished or faded out; an id without one is only
// marked on until something finalises or stops it. Per overlay the tree node
// played for it and whether that node plays; an overlay without a node fades
// by a weight of its own over the game's running time.
#pragma once
#include <cstdint>

class CPropCharacter;
struct _TBAnimTreeNode;

/// Overlay ids run 0 to QMVOVERLAY_COUNT - 1.
constexpr int QMVOVERLAY_COUNT = 128;
typedef int32_t EQMVOverlayAnimID;
/// A stop over 0 seconds takes this long.
constexpr float OVERLAY_MIN_STOP_TIME = 0.01f;

/// The clip an overlay id plays, or null for an id that names none.
const char* OverlayAnimName(EQMVOverlayAnimID id);

class CPropCharacterAnimSystem {
 public:
  explicit CPropCharacterAnimSystem(CPropCharacter* owner) : owner(owner) {}
  /// Once a frame: the overlays whose clips have finished or faded out are over.
  void Update();
  /// Whether the overlay is on; 0 for an id out of range.
  int IsOverlayAnimActive(EQMVOverlayAnimID id) const { return inRange(id) ? active[id] : 0; }
  /// The id's clip when the character's tree holds it (1), else the overlay is only marked on (0).
  int OverlaySingleAnim(EQMVOverlayAnimID id, float blendIn, float blendOut, unsigned flags);
  /// The named clip played once as the overlay, in place of whatever played there (it fades out over
  /// blendIn); null, and nothing changed, when the character's tree has no such clip.
  _TBAnimTreeNode* PlayOverlayClip(EQMVOverlayAnimID id, uint32_t animCrc, float blendIn, float blendOut);
  /// With a node in the overlay's slot: that node is the overlay, now on and playing. Without one the overlay
  /// is off.
  void OverlaySingleAnimFinalise(EQMVOverlayAnimID id, float blendIn, float blendOut);
  /// An overlay that is on with a node: the node blends to weight 0 over `time` seconds (0: 0.01) and stops
  /// playing; a clip this system played then goes, and the overlay with it.
  void StopOverlayAnim(EQMVOverlayAnimID id, float time);
  /// Ends the overlay over `time`: a node playing in its slot fades out and goes, a slot with none is over at once.
  void EndOverlay(EQMVOverlayAnimID id, float time);
  /// Every overlay that plays blends out over `seconds` (0: 0.01): a node in its slot to weight 0, and one only
  /// marked on by its own weight; each is over once its weight is 0.
  void BlendOutPlaying(float seconds);
  /// The overlay's weight: its node's, else 1 while it is on and falling to 0 as it fades; 0 when it is off.
  float OverlayWeight(EQMVOverlayAnimID id) const;
  /// How far the overlay's own clip has played, 0 to 1; 0 without one.
  float OverlayProgress(EQMVOverlayAnimID id) const;
  /// The overlay's node slot, or null for an id out of range.
  _TBAnimTreeNode** OverlayNodeSlot(EQMVOverlayAnimID id) { return inRange(id) ? &overlayNodes[id] : nullptr; }

  CPropCharacter* owner;
  uint8_t active[QMVOVERLAY_COUNT] = {};
  uint8_t playing[QMVOVERLAY_COUNT] = {};
  uint8_t ownClip[QMVOVERLAY_COUNT] = {};  // the slot's node is a clip this system played
  _TBAnimTreeNode* overlayNodes[QMVOVERLAY_COUNT] = {};
  _TBAnimTreeNode* firstNode = nullptr;  // the parent of new overlay nodes; null: the tree's root
  float fadeStart[QMVOVERLAY_COUNT] = {};  // the running time its own fade began
  float fadeTime[QMVOVERLAY_COUNT] = {};   // seconds; 0: not fading
  EQMVOverlayAnimID lastOverlay = -1;
  float lastBlendIn = 0.0f;
  float lastBlendOut = 0.0f;
  unsigned lastFlags = 0;
  int32_t updates = 0;

 private:
  static bool inRange(EQMVOverlayAnimID id) { return id >= 0 && id < QMVOVERLAY_COUNT; }
  /// The slot's own clip is still the node this system made and still playing.
  bool clipRunning(EQMVOverlayAnimID id) const;
  void forget(EQMVOverlayAnimID id);
  /// An overlay marked on without a node, fading: its weight now.
  float fadeWeight(EQMVOverlayAnimID id) const;
};
