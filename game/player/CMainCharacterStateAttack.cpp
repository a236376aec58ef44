/*
 * Runs the player's attack on foot from its start to its end. StartAttack picks the kind from the
 * level and starts its overlay and effect prop; Update then tests a cylinder of changing radius
 * against the world and sends a hit to the props found, while Input chains blows or requests
 * another state. The shot takes another path: it is readied on gaining focus, the next Update
 * requests Move, and LoseFocus launches it. Both blows are timed by the state system's
 * timeInState, counted in 60ths.
 */
#include "game/player/CMainCharacterStateAttack.h"

#include <cmath>
#include <utility>

#include "framework/CFActorResource.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropProjectile.h"
#include "game/props/gSectorProps.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "actor/actorinstance.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"

// Indexed by costumeStep, which is advanced before use: from a step of 0 the first spin takes
// entry 1 (costume 2), then come 0, 3 and 0 again. Costume 1, the one with the attached neck and
// head props, is not in the cycle.
const int32_t CMainCharacterStateAttack::nCostumeSequence[4] = {0, 2, 0, 3};

namespace {
constexpr EQMVOverlayAnimID kPunchAnims[] = {5, 6};
constexpr EQMVOverlayAnimID kSpinAnim = 37;  // and 38: both "spinattack"
constexpr float kBlend = 0.2f;
constexpr float kSpinBlend = 0.1f;
constexpr float kTurnDivisor = 4.0f;
constexpr unsigned kAttachFlags = 0xC0000000u;
constexpr unsigned kMaxHits = 16;
constexpr float kPushTurn = -0.78539816f;  // the push swings a quarter of a half turn about y
constexpr int32_t kShotLevelKind = 2;
// The 2.5D shot: its projectile type, its held look, the least time between shots (the 29th tuning word, the
// sixth spare) and the launch sound's tracking flag.
constexpr EQMVProjectileType kShotType = 9;
constexpr float kShotScale = 2.5f;
constexpr float kShotRadius = 40.0f;
constexpr int kShotIntervalSpare = 5;
constexpr unsigned kTrackSound = 0x08000000u;
constexpr uint32_t kKeepVelocityFlag = 0x00200000u;
constexpr float kPi = 3.14159265f;
constexpr float kSpinGrow = 8.0f, kSpinHold = 26.0f, kSpinShrinkFrom = 34.0f;
constexpr uint32_t kTargetSectors = 0x04000000u;
constexpr uint32_t kTargetNodeFlags = FNODE_ENABLED | FNODE_SHOWN;
constexpr const char* kCapeNodes[] = {"rgtcape1", "rgtcape2", "lftcape1", "lftcape2"};
constexpr int32_t kCapeCostume = 1;

void stopOverlay(CPropCharacterAnimSystem* anims, EQMVOverlayAnimID id, float time) {
  if (anims && anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, time);
}

// The pointer to member chooses which prop of the settings is wanted, so one lookup serves the
// effect, spin, costume and sprint-breath props. Without settings the result is null, and callers
// skip that part.
CPropBase* settingsNode(const CPropMainCharacter* p, TFNodeValue TECMainCharacterParameters::*value) {
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  return m ? gPropBaseOf((m->*value).node) : nullptr;
}

void playSpinAttack(CPropBase* node) {
  node->PlayAnimOfType(bkStringCRC("spinattack", 0), FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.0f, 1.0f, 0.0f);
}

void showAttached(CPropBase* node, CPropMainCharacter* p, const char* at) {
  node->EnableNode(1);
  node->ShowNode(1);
  node->MakeAttachment(p, bkStringCRC(at, 0), kAttachFlags, nullptr);
}

void hideDetached(CPropBase* node) {
  node->BreakAttachment();
  node->EnableNode(0);
  node->ShowNode(0);
}

/// The kinds of prop the 2.5D shot aims at.
bool aimedAt(int type) {
  switch (type) {
    case QMVPROPTYPE_PLATFORMENEMY:
    case QMVPROPTYPE_RAMMINGENEMY:
    case QMVPROPTYPE_FLYINGENEMY:
    case 14:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

// Scales the four cape nodes evenly; 0 makes them vanish and 1 brings them back. A node the actor
// lacks is passed over.
void scaleCapes(CFActorResource* actor, float s) {
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  if (!instance) return;
  const float scale[4] = {s, s, s, 1.0f};
  for (const char* name : kCapeNodes)
    if (_TBActorNodeInstance* node = baFindNodeByCRC(instance->nodes, bkStringCRC(name, 0)))
      baSetActorNodeScale(node, scale, instance);
}
}  // namespace

float CMainCharacterStateAttack::PunchRadius(float t) {
  const float k = t < 2.0f ? t / 2.0f : std::fmax(0.0f, 1.0f - (t - 2.0f) / 38.0f);
  return ATTACK_BASE_RADIUS + ATTACK_RADIUS_GROWTH * k;
}

// Grows until t = 8, stays full, then shrinks between 34 and 42. From 26 to 34 the formula gives
// more than 1 and is clamped, so the radius is still 125 there; at t = 38 it is 75, and from 42 on
// 25.
float CMainCharacterStateAttack::SpinRadius(float t) {
  float k = 1.0f;
  if (t < kSpinGrow)
    k = t / kSpinGrow;
  else if (t > kSpinHold)
    k = std::fmin(1.0f, std::fmax(0.0f, 1.0f - (t - kSpinShrinkFrom) / kSpinGrow));
  return ATTACK_BASE_RADIUS + ATTACK_RADIUS_GROWTH * k;
}

void CMainCharacterStateAttack::GainFocus() { StartAttack(); }

// Called on gaining focus and again from chainOrLeave for a further blow, so everything started
// here must cope with the previous blow's overlay, attachment and flags still being in place.
void CMainCharacterStateAttack::StartAttack() {
  CPropMainCharacter* p = Player();
  CPropCharacterAnimSystem* anims = p->animSystem;
  const int32_t kind = p->LevelKind();
  if (kind == 0) {
    attackKind = ATTACK_PUNCH;
    if (anims && anims->IsOverlayAnimActive(kPunchAnims[0])) anims->OverlaySingleAnimFinalise(kPunchAnims[0], 0.0f, 0.0f);
  } else if (kind == 1) {
    // Advanced for each spin, chained ones included; the costume itself changes later, in Update,
    // once the cylinder has reached full size.
    costumeStep = (costumeStep + 1) % 4;
    attackKind = ATTACK_SPIN;
  } else if (kind == kShotLevelKind && CPropMainCharacter::WorldGameType() == MAINCHARACTER_SPLINE_TRAVEL) {
    attackKind = ATTACK_SHOT;
    readyShot();
    States()->timeInState = 0.0f;
    return;
  } else {
    States()->ChangeToState(&p->states.Move);
    return;
  }
  if (!anims) return;
  if (attackKind == ATTACK_PUNCH) {
    anims->OverlaySingleAnim(anims->IsOverlayAnimActive(kPunchAnims[0]) ? kPunchAnims[1] : kPunchAnims[0], 0.0f, kBlend,
                             0);
    if (CPropBase* node = settingsNode(p, &TECMainCharacterParameters::attackEffectProp)) {
      node->EnableNode(1);
      node->ShowNode(1);
      // A chained punch finds the prop still attached from the one before, as only LoseFocus
      // detaches it; the test keeps that attachment.
      if (!node->attachment) node->MakeAttachment(p, bkStringCRC("neck", 0), kAttachFlags, nullptr);
      playSpinAttack(node);
      node->ReattachNode(p->room, nullptr);
    }
  } else if (attackKind == ATTACK_SPIN) {
    // LoseFocus clears this flag again when the spin ends.
    p->movementFlags |= MOVEFLAG_SLOW_TURN;
    p->turnDivisor = kTurnDivisor;
    // Two overlay slots are used in turn, so a chained spin blends in on one while the other
    // blends out. With spinToggle at 0, overlay 37 is finalised if active and 38 is started; the
    // next spin does the reverse.
    stopOverlay(anims, kSpinAnim + spinToggle, kSpinBlend);
    spinToggle ^= 1;
    anims->OverlaySingleAnim(kSpinAnim + spinToggle, kSpinBlend, 0.0f, 0);
    if (CPropBase* node = settingsNode(p, &TECMainCharacterParameters::spinAttackProp)) {
      node->EnableNode(1);
      node->ShowNode(1);
      if (p->room) node->ReattachNode(p->room, nullptr);
      node->MakeAttachment(p, bkStringCRC("motion", 0), kAttachFlags, nullptr);
      playSpinAttack(node);
    }
  }
  States()->timeInState = 0.0f;
}

void CMainCharacterStateAttack::readyShot() {
  CPropMainCharacter* p = Player();
  // A shot already held is kept, and a new one is made only when strictly more than the tuned
  // interval has passed since lastShotTime. Otherwise nothing is held and the state ends without
  // firing.
  if (heldProjectile || !(p->flight.lastShotTime + p->tuning.spare[kShotIntervalSpare] < CFSystem::timeRunningSeconds))
    return;
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  CPropBase* holder = settingsNode(p, &TECMainCharacterParameters::sprintBreathProp);
  if (!projectiles || !holder) return;
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropProjectile* shot =
      projectiles->Create(kShotType, holder->room, origin, identity, 1, 1, PROJECTILE_TARGET_NONE, nullptr);
  if (!shot) return;
  // Kept out of the simulation while it rides on the holder; launchShot puts it back in.
  shot->ExcludeFromSimulation(1);
  CFTransform* offset = GAME_NEW CFTransform(0x40000000u);
  const TECProjectileParameters* c = shot->ProjectileSettings();
  if (offset && c)
    for (int k = 0; k < 3; ++k) offset->position[k] = c->AttachOffset[k];
  shot->MakeAttachment(holder, bkStringCRC("fxnode", 0), kAttachFlags, offset);
  // Gives up the reference held here; offset is not used after this.
  if (offset) offset->Release(FREF_STRONG);
  holder->UpdateAttachment();
  if (shot->currentTransform) {
    // The larger look applies to the transform only; the body's radius is set separately below.
    for (int k = 0; k < 3; ++k) shot->currentTransform->scale[k] = kShotScale;
    shot->currentTransform->flags |= FTRANSFORM_CHANGED;
  }
  if (_TBBody* body = *shot->bodyHandle; body && body->geometry) {
    // The geometry and its sphere shape each store a radius, so both are set to keep them in
    // agreement.
    body->geometry->radius = kShotRadius;
    if (body->geometry->type == BBODYTYPE_SPHERE && body->geometry->shape.sphere)
      body->geometry->shape.sphere->radius = kShotRadius;
  }
  heldProjectile = shot;
}

// Turns the held prop into a free projectile. The order matters: its place is read while it is
// still attached, it is detached and moved, its old motion is cleared, and only then does it
// rejoin the simulation, get its aim and start to move.
void CMainCharacterStateAttack::launchShot() {
  CPropMainCharacter* p = Player();
  CPropProjectile* shot = heldProjectile;
  // Cleared first, so the state no longer holds the shot whichever way this method ends.
  heldProjectile = nullptr;
  if (!shot->currentTransform) return;
  float at[4] = {shot->currentTransform->position[0], shot->currentTransform->position[1],
                 shot->currentTransform->position[2], 1.0f};
  // Moves the launch point from the node's origin to the centre of the body's geometry.
  if (const _TBBody* body = *shot->bodyHandle; body && body->geometry)
    for (int k = 0; k < 3; ++k) at[k] += body->geometry->geometricCentre[k];
  // Along the spline, turned back on side -1 (and on no side while the travel runs forward), as the player faces.
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (CSplineManager* m = p->splineTravel.manager) {
    m->GetCurrentSplinePosition(p->splineTravel.splinePosition, q, nullptr);
    // Side -1 turns the shot round whatever the travel direction, side 1 leaves it along the
    // spline, and any other side turns it only while the followed spline runs forward.
    if (p->splineSide == -1 || (p->splineSide != 1 && m->FollowedSpline()->forward)) {
      float half[4], turned[4];
      bmVanillaQuatYRotation(half, kPi);
      bmVanillaQuatMultiply(turned, half, q);
      for (int k = 0; k < 4; ++k) q[k] = turned[k];
    }
  }
  shot->BreakAttachment();
  for (int k = 0; k < 4; ++k) shot->currentTransform->rotation[k] = q[k];
  for (int k = 0; k < 3; ++k) shot->currentTransform->position[k] = at[k];
  shot->currentTransform->flags |= FTRANSFORM_CHANGED;
  shot->Teleport();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->currentRoom) {
    shot->ReattachNode(w->currentRoom, nullptr);
    // What rides on the shot (its trail, its glow) goes into the room with it.
    if (TFAttachment* first = shot->incomingAttachments) {
      TFAttachment* a = first;
      // The list may close on itself or end in null, and the loop stops at either. Testing at the
      // end lets the first entry be handled before it is compared with itself.
      do {
        if (a->owner && a->owner->room != w->currentRoom) a->owner->ReattachNode(w->currentRoom, nullptr);
        a = a->next;
      } while (a && a != first);
    }
  }
  if (*shot->bodyHandle) {
    shot->UpdatePositionInSimulation(1, 1, -1.0f);
    // Stops any motion left on the body, and below it the transform's velocity unless the node's
    // flag asks to keep it, so that the launch speed comes from SetProjectileMotion alone.
    bBodyStop(*shot->bodyHandle);
    if (float* v = shot->TransformVelocity(); v && !(shot->nodeFlags & kKeepVelocityFlag))
      for (int k = 0; k < 3; ++k) v[k] = 0.0f;
  }
  shot->ExcludeFromSimulation(0);
  // Rewrites q to point level at the nearest target, or along the shooting direction when there is
  // none. The result value is not needed, because q is usable in both cases.
  CalculateNearestProjectileTarget2_5D(at, q, 1);
  shot->SetProjectileMotion(at, q);
  // This is the time readyShot measures its interval from. It lives in the player's flight data,
  // so it outlasts this state.
  p->flight.lastShotTime = CFSystem::timeRunningSeconds;
  const unsigned int fire = bkStringCRC("s_snivvet_fire.wav", 0);
  if (w && w->soundContext) {
    if (p->currentTransform)
      w->soundContext->PlaySoundPositional(fire, 255, p->currentTransform->position, 300.0f, 3000.0f, kTrackSound);
    else
      w->soundContext->PlaySound(fire, 255, 0);
  }
}

// Handles the end of a blow: a new press restarts the attack, too long in the air requests Jump,
// and a punch may also go over into Sprint. These are only requests, so a later accepted one in
// the same frame replaces an earlier one.
void CMainCharacterStateAttack::chainOrLeave(bool withSprint) {
  CPropMainCharacter* p = Player();
  CStates& s = p->states;
  // Restarting rewinds timeInState, so an Update that follows sees a fresh blow and does not
  // request Move.
  if (p->inputWord & INPUT_ATTACK_PRESSED) StartAttack();
  const bool grounded = FallAfter(p->tuning.fallDelay);
  if (withSprint && p->SprintTestRevolution() && grounded && (p->grantedMoves & MOVE_SPRINT)) {
    States()->ChangeToState(&s.Sprint);
    s.Move.PlaySprintSound();
  }
}

void CMainCharacterStateAttack::Input() {
  const float t = States()->timeInState;
  if (attackKind == ATTACK_SHOT) return;
  if (attackKind == ATTACK_PUNCH && t > ATTACK_PUNCH_TIME) chainOrLeave(true);
  // A spin ignores all input until its last few 60ths: above 49 it can chain, and at 53 Update
  // ends it. A punch, in contrast, can be left by a jump at any time.
  if (attackKind == ATTACK_SPIN && t <= ATTACK_SPIN_CHAIN_TIME) return;
  if (attackKind == ATTACK_SPIN) chainOrLeave(false);
  JumpIfAsked(Player()->OnGround(nullptr, nullptr) != 0);
}

// Nothing here remembers earlier hits. As Update calls this each time with the current radius, a
// prop that stays inside is struck again on every update of the blow.
int CMainCharacterStateAttack::HitCylinder(float radius) {
  CPropMainCharacter* p = Player();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || !p->currentTransform) return 0;
  const float* at = p->currentTransform->position;
  const float centre[4] = {at[0], at[1] + ATTACK_LIFT, at[2], 1.0f};
  // The cylinder's point lies half its height below the centre. With the lift of 10 and a height
  // of 90 it spans from 35 below the player's position to 55 above it.
  _TBCollisionAACylinder cylinder = {{centre[0], centre[1] - 0.5f * ATTACK_HEIGHT, centre[2], 1.0f}, radius, ATTACK_HEIGHT};
  _UBGeometryType shape;
  shape.aaCylinder = &cylinder;
  CSweptVolumeCollisioninfo hits[kMaxHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_AACYLINDER, shape, nullptr, hits, kMaxHits, kMaxHits,
                                             *p->bodyHandle, 0, 0, 0);
  int count = 0;
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    // The player's body is handed to the trace too, but a hit that still leads back to the player
    // is dropped, as is a body without a prop.
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    float push[4] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2], 1.0f};
    const float d = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A hit at the centre itself has no direction to push in.
    for (int k = 0; k < 3; ++k) push[k] = d > 0.0f ? push[k] * ATTACK_PUSH / d : 0.0f;
    bmVanillaVectorRotateY(push, kPushTurn);
    prop->Hit(QMVHIT_ATTACK, p, push, point, 1.0f);
    p->StartHitFX(prop, point);
    ++count;
  }
  return count;
}

void CMainCharacterStateAttack::Update() {
  CPropMainCharacter* p = Player();
  p->CommonMovement();
  const float t = States()->timeInState;
  if (attackKind == ATTACK_PUNCH) {
    HitCylinder(PunchRadius(t));
    if (t > ATTACK_PUNCH_TIME)
      for (EQMVOverlayAnimID id : kPunchAnims) stopOverlay(p->animSystem, id, kBlend);
    if (t >= ATTACK_PUNCH_TIME) States()->ChangeToState(&p->states.Move);
  } else if (attackKind == ATTACK_SPIN) {
    // The costume changes only while the cylinder is at full size. This runs on each update of
    // that span, and SetCostume returns at once when nothing changes.
    if (t >= kSpinGrow && t <= kSpinHold) SetCostume(nCostumeSequence[costumeStep]);
    HitCylinder(SpinRadius(t));
    if (t >= ATTACK_SPIN_TIME) States()->ChangeToState(&p->states.Move);
  } else {
    // A shot has no blow to time, so the state asks to leave straight away; losing focus then
    // fires it.
    States()->ChangeToState(&p->states.Move);
  }
}

void CMainCharacterStateAttack::LoseFocus() {
  CPropMainCharacter* p = Player();
  if (attackKind == ATTACK_PUNCH) {
    if (CPropBase* node = settingsNode(p, &TECMainCharacterParameters::attackEffectProp)) {
      hideDetached(node);
      UtilSwitchEffectsRecursive(node->firstChild, true);
    }
    for (EQMVOverlayAnimID id : kPunchAnims) stopOverlay(p->animSystem, id, kBlend);
  } else if (attackKind == ATTACK_SPIN) {
    p->movementFlags &= ~MOVEFLAG_SLOW_TURN;
    if (CPropBase* node = settingsNode(p, &TECMainCharacterParameters::spinAttackProp)) hideDetached(node);
  }
  // Decided by the held pointer and not by attackKind, so a readied shot is launched however the
  // state ends.
  if (heldProjectile) launchShot();
}

void CMainCharacterStateAttack::SetCostume(int costume) {
  CPropMainCharacter* p = Player();
  if (costume == p->costume) return;
  // Refused before anything is touched, so the texture frame and the attached props stay in step
  // with p->costume.
  if (costume < 0 || costume >= ATTACK_COSTUMES) {
    bkPrintf("CMainCharacterStateAttack: costume %d is not one of the player's 0 to %d, left at %d\n", costume,
             ATTACK_COSTUMES - 1, int(p->costume));
    return;
  }
  CPropBase* spinNode = settingsNode(p, &TECMainCharacterParameters::spinAttackProp);
  for (CFActorResource* actor : {p->ActorResource(), spinNode ? spinNode->ActorResource() : nullptr}) {
    if (!actor) continue;
    // With the speed at zero the texture animation stands still, and the frame number selects the
    // costume. The spin prop gets the same frame so that it matches the player.
    actor->textureSpeed = 0.0f;
    actor->textureFrame = int16_t(costume);
  }
  CPropBase* neck = settingsNode(p, &TECMainCharacterParameters::attackCostumeNeck);
  CPropBase* head = settingsNode(p, &TECMainCharacterParameters::attackCostumeHead);
  if (costume == kCapeCostume) {
    // The actor's own cape nodes are scaled away while the separate neck and head props are shown;
    // leaving costume 1 reverses both.
    scaleCapes(p->ActorResource(), 0.0f);
    for (auto [node, at] : {std::pair{neck, "neck"}, std::pair{head, "head2"}}) {
      if (!node) continue;
      showAttached(node, p, at);
      if (p->room) node->ReattachNode(p->room, nullptr);
    }
  } else if (p->costume == kCapeCostume) {
    scaleCapes(p->ActorResource(), 1.0f);
    for (CPropBase* node : {neck, head})
      if (node) hideDetached(node);
  }
  p->costume = costume;
  bkPrintf("CMainCharacterStateAttack: costume %d\n", costume);
}

int CMainCharacterStateAttack::CalculateNearestProjectileTarget2_5D(const float* origin, float* orientation,
                                                                    int flatten) {
  // Normalised in place, so the caller's orientation changes even before a target is looked for.
  bmVanillaQuatNorm(orientation, orientation);
  const float ahead[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float f[4];
  bmVanillaQuatRotateVector2(f, orientation, ahead);
  // The shooting direction is levelled and brought back to unit length, so the angle test below
  // works with a horizontal heading.
  f[1] = 0.0f;
  const float fl = std::sqrt(f[0] * f[0] + f[2] * f[2]);
  if (fl > 0.0f) f[0] /= fl, f[2] /= fl;
  const float cosLimit = std::cos(ATTACK_AIM_HALF_ANGLE);
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  float best[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Starts at the square of the range, so one comparison both enforces the range and keeps the
  // nearest candidate.
  float bestD2 = ATTACK_AIM_RANGE * ATTACK_AIM_RANGE;
  bool found = false;
  if (world && world->sectorTable)
    gForEachSectorProp(
        world, kTargetSectors,
        [&](CPropBase* prop) {
          // The kind first: it is the class's, read from the line the node starts with, and most props are no
          // target; the flags and placement lie apart and are read only for a target. None of it has an effect.
          if (!aimedAt(prop->GetType())) return;
          if ((prop->nodeFlags & kTargetNodeFlags) != kTargetNodeFlags || !prop->currentTransform) return;
          const float* at = prop->currentTransform->position;
          // From the target back to the origin: it lies ahead when this points against the shooting direction.
          float d[4] = {origin[0] - at[0], origin[1] - at[1], origin[2] - at[2], 1.0f};
          const _TBBody* body = *prop->bodyHandle;
          // Aims one body radius above the target's position by treating the target as that much
          // higher.
          if (body && body->geometry) d[1] -= body->geometry->radius;
          const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
          const float along = -(d[0] * f[0] + d[2] * f[2]);
          // Compares cosines without a division: along / distance must exceed cos 50 degrees,
          // about 0.643. A target 300 ahead and 300 aside gives 300 against 273 and passes; 300
          // ahead and 400 aside gives 300 against 321 and fails. The distance includes height, so
          // a height difference narrows the cone. A target exactly at the origin has no direction
          // and is left out.
          if (d2 < bestD2 && d2 > 0.0f && along > cosLimit * std::sqrt(d2)) {
            bestD2 = d2;
            for (int k = 0; k < 3; ++k) best[k] = d[k];
            found = true;
          }
        });
  float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  if (found) {
    if (flatten) best[1] = 0.0f;
    bmVanillaDirectionToQuat(orientation, best, up);
    return 1;
  }
  // The found vector runs from the target back to the origin, so the fallback is reversed as well;
  // both results then follow the same convention.
  const float back[4] = {-f[0], 0.0f, -f[2], 1.0f};
  bmVanillaDirectionToQuat(orientation, back, up);
  return 0;
}
