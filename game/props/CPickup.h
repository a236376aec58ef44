// The pickup half mixed into prop pickups and sprite pickups: its type,
// value, progress bit and timers, the flight to the player and the hand-over,
// its removal and return. The manager keeps it on one of its lists.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "world/CFWorldNodeAdvanced.h"

class CPropMainCharacter;
struct TECPickupValues;
struct _TFDecalInfo;
struct _TBBody;

constexpr float FP_PICKUP_COLLECTED_TIME = 80.0f;  // sixtieths of a second
constexpr float FP_PICKUP_COLLECTED_ACCEL_FAC = 0.1f;
constexpr float FP_PICKUP_COLLECTED_Y_VEL = 15.0f;
constexpr float FP_PICKUP_COLLECTED_INERTIA = 0.95f;

extern uint8_t g_boPickupsHaveShadows;
constexpr float PICKUP_SHADOW_DIST_SQUARED = 4000000.0f;         // 2,000 units of the camera
constexpr float PICKUP_SHADOW_DIST_SQUARED_GROUP5 = 144000000.0f;  // 12,000 in the levels of group 5
constexpr float PICKUP_SHADOW_MIN_ALT = 50.0f;
constexpr float PICKUP_SHADOW_MAX_ALT = 250.0f;  // also the ground ray's reach below the raise
constexpr float PICKUP_SHADOW_MIN_SIZE = 60.0f;  // at the lowest altitude: the larger one
constexpr float PICKUP_SHADOW_MAX_SIZE = 20.0f;
constexpr unsigned int PICKUP_SHADOW_R = 127, PICKUP_SHADOW_G = 127, PICKUP_SHADOW_B = 127, PICKUP_SHADOW_A = 127;
constexpr float PICKUP_NO_GROUND = -1000000.0f;

class CPickup : public Util_CListEntry {
 public:
  ~CPickup() override = default;

  /// One frame; the pickup the manager's walk goes on from: this one, or its former successor when it left the
  /// list (null at the list's end).
  virtual CPickup* UpdatePickup();
  /// Taken by the player: collected, its progress bit cleared, the collect effect started.
  virtual void CollectPickup();
  /// Enabled and shown, with the warp-in effect.
  virtual void Appear();
  /// Starts the flight to the player; 0 when the player's stretch arms already fetch it.
  virtual int StartCollection();

  /// Level start: the list its progress bit calls for.
  void SetPickupStatus();
  /// The common registration of a placed or template pickup: node, values, progress bit, home position; `list`
  /// on the manager's active pickups. Refused (0, logged) when the type is none of the twelve.
  int RegisterPickup(CFWorldNodeAdvanced* owner, const TECPickupValues* values, int list);
  /// Measures the ground below when it is not known, then places, moves or drops the shadow decal.
  void CreateShadow();
  /// Hands the shadow decal back to the decal system.
  void DropShadow();
  /// The shadow's scale: the node's, or the sprite's size / 32.
  virtual float ShadowScale() const;
  /// One step of the flight towards the player.
  void CollectionFlight(CPropMainCharacter* player);
  /// The pickup half of `copy`, a clone of this pickup's node; null when it is none.
  virtual CPickup* PickupOfClone(CFWorldNode*) { return nullptr; }
  /// A pool's pickup put out at `position` (w = 1) with `velocity` in units per second, ignoring `spawner`'s body
  /// until its first hit.
  virtual void Launch(const float* position, const float* velocity, _TBBody* spawner);
  /// Its record of the level snapshot: the node's flags and the appear timer.
  void WriteSaveRecord();
  /// Reads the record back: a short one changes nothing (logged with `className`); the timer is brought within
  /// the delay, then the node is shown, enabled and listed as the record says.
  void ReadSaveRecord(const char* className);
  /// The values of the node's class, kept at registration.
  const TECPickupValues* Values() const { return values; }

  // What every frame reads of every idle pickup: node to castsShadow in the 32 bytes after the list links, one
  // cache line at the heap's 32-byte alignment.
  CFWorldNodeAdvanced* node = nullptr;
  _TFDecalInfo* shadowDecal = nullptr;
  float collectBlockTimer = 0.0f;
  int32_t collecting = 0;
  int32_t collected = 0;
  int8_t collectable = 1;
  int8_t castsShadow = 1;
  int32_t moving = 0;
  int32_t type = 0;
  int8_t value = 0;
  float appearDelay = 0.0f;
  float appearTimer = 0.0f;
  float lifetime = 0.0f;
  float baseHeight = 0.0f;
  float bobPhase = 0.0f;
  int32_t progressBit = -1;
  int32_t groundKnown = 0;
  float groundAltitude = 0.0f;
  float collectProgress = 0.0f;
  float riseSpeed = 0.0f;
  float homePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float groundNormal[4] = {0.0f, 1.0f, 0.0f, 0.0f};

 protected:
  /// The frame every pickup ends with: the collect block, the flight's progress, the hand-over of a taken one
  /// and the shadow. Inline: most pickups are idle and far from the camera, and for them it only looks.
  CPickup* commonUpdate();
  /// True when the common frame changes nothing: not blocked, in flight or taken, and no shadow to tend.
  bool commonIdle() const;
  /// The same for a pickup that is not: blocked, in flight, taken, or near enough or with a decal to tend.
  CPickup* tendedUpdate();

  const TECPickupValues* values = nullptr;
};

static_assert(PICKUP_SHADOW_DIST_SQUARED <= PICKUP_SHADOW_DIST_SQUARED_GROUP5);

inline bool CPickup::commonIdle() const {
  if (collectBlockTimer > 0.0f || collecting || collected) return false;
  // Beyond the larger shadow distance (or not a number) no level keeps a shadow, and without a decal there is
  // none to drop.
  if (!g_boPickupsHaveShadows || !castsShadow) return true;
  return !shadowDecal && !(node->cameraDistanceSquared < PICKUP_SHADOW_DIST_SQUARED_GROUP5);
}

inline CPickup* CPickup::commonUpdate() { return commonIdle() ? this : tendedUpdate(); }

/// The node is shown (asked for every pickup twice a frame: inline).
inline bool gPickupShown(const CPickup* p) { return p->node && (p->node->nodeFlags & FNODE_SHOWN); }
