/*
 * Throws out both arms and does one of three things, chosen in GainFocus: swing from a grapple
 * target, fetch a pickup, or just reach. A swing first approaches under a jump, then moves the
 * player along a computed arc and launches it into Jump; a fetch draws the pickup along with the
 * returning hands. While the arms extend, CheckCollisions strikes what the hands meet and may turn
 * them back. Update leaves for Move once both arms are idle. LoseFocus restores gravity and
 * movement and collects a pickup still being carried, so an interrupted fetch is not lost.
 */
#include "game/player/CMainCharacterStateStretchArms.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CChaseCamera.h"
#include "game/core/CSFXManager.h"
#include "game/core/PowLookUpTables.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPickup.h"
#include "game/props/CPickupManager.h"
#include "game/props/CRefPointGrappleTarget.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

namespace {
constexpr EQMVOverlayAnimID kReachAnim = 30;
constexpr float kBlend = 0.2f;
constexpr float kTurnDivisor = 4.0f;
constexpr unsigned kMaxHits = 16;
constexpr uint32_t kHitGroups = 0x80000u;
constexpr const char* kOutSound = "s_ql_grapple_out.wav";
constexpr const char* kInSound = "s_grapple_in.wav";
constexpr const char* kWhooshSound = "s_ql_whoosh.wav";
constexpr EQMVOverlayAnimID kJumpAnim = 12, kSwingAnim = 31;
constexpr EQMVOverlayAnimID kFirstOverlay = 5, kLastOverlay = 103;
constexpr float kPi = 3.14159265f;
constexpr float kApproachRate = 0.25f;  // of the way to the goal per 60th
constexpr float kHintPitch = 0.17453292f, kHintPitchRate = 0.025f;
constexpr int32_t kHintSteeringFree = 3;

// Brings an angle into -pi up to but not including pi, so differences take the short way round:
// 1.5 pi becomes -0.5 pi. fmod keeps the sign of its input, hence the added turn for negative
// results.
float wrapAngle(float a) {
  a = std::fmod(a + kPi, 2.0f * kPi);
  if (a < 0.0f) a += 2.0f * kPi;
  return a - kPi;
}

/// The share of the way a blend at rate r per 60th goes in this frame: 1 - (1 - r)^dt60.
float blendFactor(float rate) {
  const float dt = CFSystem::deltaT60ths;
  const float keep = 1.0f - rate;
  return 1.0f - (dt >= 0.05f && dt < 2.05f ? PowLookUp(keep, dt) : std::pow(keep, dt));
}

const float* placeOfTarget(const CRefPointGrappleTarget* target) {
  return target && target->currentTransform ? target->currentTransform->position : nullptr;
}

CPickupManager* pickups() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? static_cast<CPickupManager*>(w->m_pxPickupManager) : nullptr;
}

void play(const char* name) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_pxSFXManager)
    w->m_pxSFXManager->PlayAdvancedSound(bkStringCRC(name, 0), 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}

/// The pickup's position, when it has a node with a transform.
float* placeOf(CPickup* pickup) {
  CFTransform* t = pickup && pickup->node ? pickup->node->currentTransform : nullptr;
  return t ? t->position : nullptr;
}

void putAt(CPickup* pickup, const float* at) {
  float* place = placeOf(pickup);
  if (!place) return;
  std::memcpy(place, at, 3 * sizeof(float));
  // The position is written straight into the transform, so the change has to be flagged by hand.
  pickup->node->currentTransform->flags |= FTRANSFORM_CHANGED;
}
}  // namespace

// The order sets the priority: a grapple target wins over a pickup, and with neither the arms
// still go out. A negative result from either search means nothing was found.
void CMainCharacterStateStretchArms::GainFocus() {
  CPropMainCharacter* p = Player();
  const float length = p->tuning.spare[0];
  pickup = nullptr;
  grappleTarget = nullptr;
  CGrappleTargetManager* grapples = gGrappleTargetManagerOf(g_globalData.m_pxCurrentWorld);
  CRefPointGrappleTarget* target = nullptr;
  int side = 0;
  // A target without a transform is passed over; the swing needs the move granted.
  if (grapples && p->currentTransform &&
      grapples->GetNearestGrappleTarget(&target, p->currentTransform, STRETCHARMS_RANGE, &side) >= 0.0f &&
      placeOfTarget(target) && (p->grantedMoves & STRETCHARMS_SWING_MOVE)) {
    startSwing(target, side);
    return;
  }
  CPickupManager* manager = pickups();
  CPickup* nearest = nullptr;
  // A pickup without a transform is passed over.
  if (manager && p->currentTransform && manager->GetNearestPickupTarget(&nearest, p->currentTransform, STRETCHARMS_RANGE) >= 0.0f &&
      placeOf(nearest)) {
    pickup = nearest;
    // Kept because the fetch overwrites the pickup's position; it is put back there when the fetch
    // ends.
    std::memcpy(pickupStart, placeOf(nearest), 3 * sizeof(float));
    pickupStart[3] = 1.0f;
    p->stretchArmsTarget = nearest;
    for (CStretchArm& arm : p->arms) arm.StartArm(length, nullptr, nearest);
    mode = STRETCHARMS_FETCH;
  } else {
    for (CStretchArm& arm : p->arms) arm.StartArm(length, nullptr, nullptr);
    mode = STRETCHARMS_REACH;
  }
  play(kOutSound);
  p->movementFlags |= MOVEFLAG_SLOW_TURN;
  p->turnDivisor = kTurnDivisor;
  if (p->animSystem) p->animSystem->OverlaySingleAnim(kReachAnim, 0.0f, kBlend, 0);
}

// Both sides of the target share one set of formulas, with approachSide 1 mirroring hands, heading
// and swing direction.
void CMainCharacterStateStretchArms::startSwing(CRefPointGrappleTarget* target, int side) {
  CPropMainCharacter* p = Player();
  grappleTarget = target;
  approachSide = side == 1 ? 1 : 0;
  p->movementFlags &= ~MOVEFLAG_ENABLED;
  const float* at = target->currentTransform->position;
  const float spread[4] = {STRETCHARMS_HAND_SPREAD, 0.0f, 0.0f, 1.0f};
  float r[4];
  bmVanillaQuatRotateVector2(r, target->currentTransform->rotation, spread);
  float hands[2][4];
  for (int k = 0; k < 3; ++k) {
    // The hand points lie either side of the target along its own x axis. They swap with the side,
    // so the arms don't cross when the player comes from the other one.
    hands[0][k] = approachSide == 0 ? at[k] + r[k] : at[k] - r[k];
    hands[1][k] = approachSide == 0 ? at[k] - r[k] : at[k] + r[k];
  }
  hands[0][3] = hands[1][3] = 1.0f;
  CPropCharacterAnimSystem* anims = p->animSystem;
  // From the ground the player first needs height, so running overlays are ended, planar motion is
  // cleared and a jump is given. In the air the motion it already has is used.
  if (!p->OnGround(nullptr, nullptr)) {
    if (anims) anims->OverlaySingleAnim(kReachAnim, 0.0f, kBlend, 0);
  } else {
    if (anims)
      for (EQMVOverlayAnimID id = kFirstOverlay; id <= kLastOverlay; ++id)
        if (anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, kBlend);
    for (int k = 0; k < 3; ++k) p->planarVelocity[k] = 0.0f;
    // jumpSpeed is per 60th and the velocity per second: 0.2 becomes 12.
    const float jump[4] = {0.0f, 60.0f * p->tuning.jumpSpeed, 0.0f, 1.0f};
    p->Character_SetVelocity(jump, 0, 0);
    if (anims) {
      anims->OverlaySingleAnim(kReachAnim, 0.0f, kBlend, 0);
      anims->OverlaySingleAnim(kJumpAnim, kBlend, kBlend, 0);
    }
  }
  const float length = p->tuning.spare[0];
  for (int a = 0; a < 2; ++a) p->arms[a].StartArm(length, hands[a], nullptr);
  play(kOutSound);
  mode = STRETCHARMS_APPROACH;
  const float* from = p->currentTransform->position;
  float dx = at[0] - from[0], dz = at[2] - from[2];
  // For side 0 the heading runs from the player to the target, for side 1 from the target to the
  // player. Either way it can then be turned towards the target's forward direction. A yaw of 0 is
  // +z and pi / 2 is +x.
  if (approachSide == 1) dx = -dx, dz = -dz;
  heading = wrapAngle(std::atan2(dx, dz));
  const float ahead[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float forward[4];
  bmVanillaQuatRotateVector2(forward, target->currentTransform->rotation, ahead);
  headingTarget = std::atan2(forward[0], forward[2]);
  headingFollowRate = approachSide == 0 ? 0.6f : 1.0f;
  headingMaxStep = 0.01f;
}

void CMainCharacterStateStretchArms::hintCamera() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CCameraManager* cameras = w ? w->m_pxCameraManager : nullptr;
  auto* chase = cameras ? dynamic_cast<CChaseCamera*>(CCameraBase::OfNode(cameras->GetActiveCamera())) : nullptr;
  if (!chase) return;
  // Reset first, then set: the other way round the reset would clear the new hint.
  chase->ResetHintInfo();
  chase->m_boHintActive = 1;
  chase->m_boHintPitchActive = 1;
  chase->m_fHintPitch = kHintPitch;
  chase->m_fHintPitchRate = kHintPitchRate;
  chase->m_nHintSteering = kHintSteeringFree;
}

void CMainCharacterStateStretchArms::UpdateSwing() {
  CPropMainCharacter* p = Player();
  const float* at = placeOfTarget(grappleTarget);
  CFTransform* t = p->currentTransform;
  if (!at || !t) return;
  const float dt = CFSystem::deltaT60ths;
  float step = wrapAngle(headingTarget - heading) * blendFactor(headingFollowRate);
  // The clamp limits the turn to 0.01 radians per 60th, about 34 degrees a second. An error of 1
  // radian at follow rate 1 asks for the full radian and still gets 0.01.
  step = std::fmax(-headingMaxStep * dt, std::fmin(headingMaxStep * dt, step));
  heading = wrapAngle(heading + step);
  CFTransform* pending = p->nextTransform ? p->nextTransform : t;
  float facing[4];
  bmVanillaQuatYRotation(facing, -heading + (approachSide == 0 ? kPi : 0.0f));
  bmVanillaQuatSlerp(pending->rotation, pending->rotation, facing, 0.5f);
  pending->flags |= FTRANSFORM_CHANGED;
  _TBBody* body = *p->bodyHandle;
  const float* pos = t->position;
  if (mode == STRETCHARMS_APPROACH) {
    float v[4] = {pos[0] - at[0], pos[1] - at[1], pos[2] - at[2], 1.0f};
    // The player's present bearing about the target, measured the same way round as heading.
    // Turning the offset by the difference moves the goal onto the heading's line at the same
    // distance and height.
    const float own = approachSide == 0 ? std::atan2(-v[0], -v[2]) : std::atan2(v[0], v[2]);
    bmVanillaVectorRotateY(v, wrapAngle(heading - own));
    const float vertical = body ? body->velocity[1] / 60.0f : 0.0f;
    const float desired[3] = {(at[0] + v[0] - pos[0]) * kApproachRate, vertical, (at[2] + v[2] - pos[2]) * kApproachRate};
    const float share = blendFactor(kApproachRate);
    for (int k = 0; k < 3; ++k) p->planarVelocity[k] += (desired[k] - p->planarVelocity[k]) * share;
    // The approach lasts as long as the player rises. The swing takes over at the top of the jump,
    // or on the first update if the player was already falling.
    if (vertical > 0.0f) return;
    mode = STRETCHARMS_SWING;
    if (CPropCharacterAnimSystem* anims = p->animSystem) {
      if (anims->IsOverlayAnimActive(kJumpAnim)) anims->OverlaySingleAnimFinalise(kJumpAnim, 0.0f, 0.01f);
      anims->OverlaySingleAnim(kSwingAnim, kBlend, kBlend, 0);
    }
    // The arc sets the height from here on, and gravity would pull against it. Both the release
    // and LoseFocus clear the flag again.
    if (body) body->flags |= BBODYFLAG_NOGRAVITY;
    p->movementFlags &= ~MOVEFLAG_KEEP_VERTICAL;
    ropeTargetLength = p->tuning.spare[0];
    ropeLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    ropeRate = STRETCHARMS_ROPE_RATE;
    // Measured from straight up, so hanging right below the target is pi. A player 3 out and 3
    // below has atan2(3, -3), or 135 degrees, and -135 on side 1.
    swingAngle = std::atan2(std::sqrt(v[0] * v[0] + v[2] * v[2]), v[1]);
    if (approachSide == 1) swingAngle = -swingAngle;
    // vertical is zero or negative here, so falling speed becomes swing speed in the side's own
    // direction: -0.5 gives 0.005 on side 0 and -0.005 on side 1.
    swingRate = approachSide == 0 ? -0.01f * vertical : 0.01f * vertical;
    play(kWhooshSound);
    return;
  }
  if (mode != STRETCHARMS_SWING) return;
  const float pull = ropeRate * dt;
  // Eases the rope from its length at the catch to the tuned one, at most ropeRate per 60th and
  // without overshooting, so the player isn't jerked inwards or outwards.
  ropeLength += std::fmax(-pull, std::fmin(pull, ropeTargetLength - ropeLength));
  swingRate += (approachSide == 0 ? STRETCHARMS_SWING_ACCEL : -STRETCHARMS_SWING_ACCEL) * dt;
  swingRate = std::fmax(-STRETCHARMS_SWING_MAX_RATE, std::fmin(STRETCHARMS_SWING_MAX_RATE, swingRate));
  swingAngle = wrapAngle(swingAngle + swingRate * dt);
  float point[4] = {0.0f, -ropeLength, 0.0f, 1.0f};
  // An angle of pi gives no rotation and leaves the point straight below the target, matching how
  // swingAngle was measured.
  bmVanillaVectorRotateX(point, kPi - swingAngle);
  bmVanillaVectorRotateY(point, heading);
  float input[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Steers towards the arc instead of jumping onto it: a quarter of the gap per 60th, times 60 for
  // a speed per second. A gap of 0.4 gives 6.
  for (int k = 0; k < 3; ++k) input[k] = (point[k] + at[k] - pos[k]) * kApproachRate * 60.0f;
  p->Character_SetInputVelocity(input, 0);
  if (p->character) p->character->characterFlags &= ~FSIMCHAR_KEEPVERTICAL;
  // Side 0 swings upwards in angle through pi at the bottom, where the wrap turns it to -pi, and
  // lets go past -0.75 pi, 45 degrees beyond the bottom. Side 1 is the mirror image. The test
  // depends on that wrap: before the bottom the angle still has the other sign.
  const bool release = approachSide == 0 ? swingAngle > -0.75f * kPi && swingAngle <= 0.0f
                                         : swingAngle >= 0.0f && swingAngle < 0.75f * kPi;
  if (!release) return;
  float launch[4] = {0.0f, -10.0f * p->tuning.spare[2], 0.0f, 1.0f};
  // spare[1] is in degrees and tilts a downward vector: 0 would launch straight down, 90 level and
  // 180 straight up. The player's rotation then turns it to the facing.
  bmVanillaVectorRotateX(launch, p->tuning.spare[1] * 0.017453292f);
  float turned[4];
  bmVanillaQuatRotateVector2(turned, t->rotation, launch);
  if (p->character) p->character->characterFlags |= FSIMCHAR_KEEPVERTICAL;
  p->Character_SetExtraVelocity(turned, 0, 0.05f);
  for (CStretchArm& arm : p->arms) arm.Retract();
  // Set before the change is requested, so that Jump is entered as a fall and not as a fresh jump.
  States()->changeParameter = MAINCHARACTER_CHANGE_FALL;
  p->states.Jump.secondJumpAllowed = 1;
  States()->ChangeToState(&p->states.Jump);
  if (body) body->flags &= ~BBODYFLAG_NOGRAVITY;
  p->movementFlags |= MOVEFLAG_KEEP_VERTICAL;
  play(kInSound);
}

void CMainCharacterStateStretchArms::Input() { Player()->CommonMovement(); }

void CMainCharacterStateStretchArms::Update() {
  CPropMainCharacter* p = Player();
  if (mode == STRETCHARMS_FETCH) UpdateCollection();
  if (Swinging()) {
    UpdateSwing();
    hintCamera();
  }
  CheckCollisions();
  // Both arms must be back before the state ends; one still out keeps it going.
  if (p->arms[0].phase != STRETCHARM_IDLE || p->arms[1].phase != STRETCHARM_IDLE) return;
  States()->ChangeToState(&p->states.Move);
  FallAfter(p->tuning.fallDelay);
}

bool CMainCharacterStateStretchArms::handsMidpoint(float* out) const {
  const CPropMainCharacter* p = Player();
  const CFTransform* a = p->arms[0].hand ? p->arms[0].hand->currentTransform : nullptr;
  const CFTransform* b = p->arms[1].hand ? p->arms[1].hand->currentTransform : nullptr;
  if (!a || !b) return false;
  for (int k = 0; k < 3; ++k) out[k] = 0.5f * (a->position[k] + b->position[k]);
  out[3] = 1.0f;
  return true;
}

// Clears the arms, the player and this state together, so none of them keeps a pointer to a pickup
// that may go away. The player's pointer is left alone if it already names another pickup.
void CMainCharacterStateStretchArms::forgetPickup() {
  CPropMainCharacter* p = Player();
  for (CStretchArm& arm : p->arms) arm.pickup = nullptr;
  if (p->stretchArmsTarget == pickup) p->stretchArmsTarget = nullptr;
  pickup = nullptr;
}

void CMainCharacterStateStretchArms::UpdateCollection() {
  CPropMainCharacter* p = Player();
  if (!pickup || p->arms[0].phase != STRETCHARM_RETRACTING) return;
  CPickupManager* manager = pickups();
  // Still on the active list means not yet collected, so it rides between the hands. Once it has
  // left the list, its position is restored and it is forgotten.
  if (manager && pickup->list == &manager->m_xActive) {
    float mid[4];
    if (handsMidpoint(mid)) putAt(pickup, mid);
    return;
  }
  putAt(pickup, pickupStart);
  forgetPickup();
}

void CMainCharacterStateStretchArms::StopArms() {
  CPropMainCharacter* p = Player();
  forgetPickup();
  for (CStretchArm& arm : p->arms) {
    // Read before time is reset below. The return sound plays for the first arm alone, and only if
    // the arms were out long enough.
    const bool late = arm.time > STRETCHARM_SOUND_AFTER;
    arm.phase = arm.hasTarget ? STRETCHARM_HOLDING : STRETCHARM_RETRACTING;
    if (&arm == &p->arms[0] && arm.phase == STRETCHARM_RETRACTING && late) play(kInSound);
    arm.time = 0.0f;
  }
}

void CMainCharacterStateStretchArms::CheckCollisions() {
  CPropMainCharacter* p = Player();
  const CStretchArm& right = p->arms[0];
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  float mid[4];
  // Only the outward stroke hits things, and the first arm stands for both; the returning hands
  // pass through.
  if (!w || right.phase != STRETCHARM_EXTENDING || !right.hand || !(right.hand->nodeFlags & FNODE_ENABLED) ||
      !handsMidpoint(mid))
    return;
  _TBCollisionSphere sphere = {{mid[0], mid[1], mid[2], 1.0f}, STRETCHARMS_HIT_RADIUS};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo hits[kMaxHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, nullptr, hits, kMaxHits, kMaxHits,
                                             *p->bodyHandle, 0, kHitGroups, kHitGroups);
  bool stop = false;
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    float push[4] = {point[0] - mid[0], point[1] - mid[1], point[2] - mid[2], 1.0f};
    const float d = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A hit at the hands' midpoint has no direction to push in.
    for (int k = 0; k < 3; ++k) push[k] = d > 0.0f ? push[k] * STRETCHARMS_PUSH / d : 0.0f;
    // The push has a fixed length whatever the distance: a point 2 away has its offset halved,
    // then scaled by STRETCHARMS_PUSH.
    prop->Hit(QMVHIT_ATTACK, p, push, point, 1.0f);
    // Any other type stops the arms. A plain prop does so only when its origin is near the hands'
    // height, so one well below or above is struck but doesn't block the reach.
    if (prop->GetType() != QMVPROPTYPE_PROPBASE)
      stop = true;
    else if (prop->currentTransform && std::fabs(prop->currentTransform->position[1] - mid[1]) < STRETCHARMS_LEVEL_STOP)
      stop = true;
  }
  // Left until after the loop so that all the hits found get their blow before the arms turn back.
  if (stop) StopArms();
}

void CMainCharacterStateStretchArms::LoseFocus() {
  CPropMainCharacter* p = Player();
  // Restored whatever the mode was, since a swing can be cut short before its release has put
  // these back.
  p->movementFlags |= MOVEFLAG_ENABLED | MOVEFLAG_KEEP_VERTICAL;
  if (_TBBody* body = *p->bodyHandle) body->flags &= ~BBODYFLAG_NOGRAVITY;
  if (p->character) p->character->characterFlags |= FSIMCHAR_KEEPVERTICAL;
  if (pickup) {
    // A pickup still held here was not yet collected, so leaving early counts as fetching it. Its
    // position goes back before forgetPickup, which clears the pointer.
    pickup->CollectPickup();
    putAt(pickup, pickupStart);
    forgetPickup();
  }
  for (CStretchArm& arm : p->arms) arm.Retract();
}
