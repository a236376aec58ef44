// The ledge hang: the character hangs from a ledge that the ledge test found,
// shimmies along it with the stick where the ledge allows, and climbs up with
// the jump button, after which it returns to Move.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"
#include "game/player/PlayerLedgeGrab.h"
#include "game/presentation/CPropCharacterAnimSystem.h"

class CFActorResource;
struct _TBActorNodeInstance;

/// Collision groups the hanging player stops colliding with.
constexpr uint32_t GRAB_COLLISION_BITS = 0x130000u;
// Phases.
constexpr int32_t GRAB_INACTIVE = 0;
constexpr int32_t GRAB_HANGING = 1;
constexpr int32_t GRAB_CLIMB_STARTING = 2;
constexpr int32_t GRAB_CLIMBING = 3;
// Shimmy directions.
constexpr int32_t GRAB_STILL = 0;
constexpr int32_t GRAB_RIGHT = 1;
constexpr int32_t GRAB_LEFT = 2;
// Flags.
constexpr uint32_t GRAB_CLIMB_ALLOWED = 0x80000000u;
constexpr uint32_t GRAB_LEDGE_FOUND = 0x40000000u;
// Overlays.
constexpr EQMVOverlayAnimID GRAB_HANG = 54;
constexpr EQMVOverlayAnimID GRAB_HANG_PLAIN = 55;  // on a ledge that cannot be shimmied along
constexpr EQMVOverlayAnimID GRAB_SHIMMY_RIGHT = 56;
constexpr EQMVOverlayAnimID GRAB_SHIMMY_LEFT = 57;
constexpr EQMVOverlayAnimID GRAB_CLIMB_START = 58;
constexpr EQMVOverlayAnimID GRAB_CLIMB = 59;
/// Stick deflection in x beyond which the hang shimmies.
constexpr float GRAB_SHIMMY_DEAD_ZONE = 0.25f;
/// Units a 60th that a shimmy moves along the ledge.
constexpr float GRAB_SHIMMY_STEP = 3.0f;

class CMainCharacterStateGrab : public CMainCharacterState {
 public:
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  /// The ledge to hang from, as the ledge test filled it (its point, normal and kind).
  void SetLedge(const float* point, const float* normal, int32_t kind);

  float hangOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float hangPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float ledgePoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float ledgeNormal[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float ledgeTopNormal[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float climbStart[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the actor's "origin" node as the climb starts
  _TBActorNodeInstance* originNode = nullptr;
  CFActorResource* actor = nullptr;
  int32_t phase = GRAB_INACTIVE;
  int32_t ledgeKind = 0;
  EQMVOverlayAnimID anims[3] = {GRAB_HANG, GRAB_SHIMMY_RIGHT, GRAB_SHIMMY_LEFT};  // by shimmy direction
  int32_t shimmyDirection = GRAB_STILL;
  uint32_t flags = 0;

 private:
  /// The hang's orientation and place from the ledge.
  void hangFromLedge();
  /// The ledge test at `side` units along the hang, 20 out from the wall; true when it finds a near-level top.
  bool probeAlong(float side, TLedgeGrabData* record);
  void shimmy();
  void startAnim(EQMVOverlayAnimID id);
  void endAnim(EQMVOverlayAnimID id);
  /// The player's transform without velocity.
  void stopTransform();
};
