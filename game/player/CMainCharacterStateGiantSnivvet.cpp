/*
 * Drives the giant form: its walk, run and boost, and its laser, punch combo, growl and stomp.
 * Input turns the stick, button, swipes and shakes into a speed from 0 to 1 and request bits in
 * flags; Update turns the speed into a gait and a velocity and then runs the attacks that are not
 * idle. Each attack has an idle bit, and testing these bits keeps attacks from starting on top of
 * each other. GainFocus must run first, since it sets the player, effects and swipe detectors that
 * the rest uses. Collisions and hits come in from outside and can slow the giant or change its
 * state.
 */
#include "game/player/CMainCharacterStateGiantSnivvet.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/CRevolutionController.h"
#include "game/effects/CFxScorch.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/player/GiantSnivvetHelpers.h"
#include "game/props/CPropReactiveObject.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/simulation_contact.h"
#include "world/CFWorldSector.h"

// One row per punch, indexed by comboStep. Rows one and two leave the second sweep slot at 0,
// which comboDamage skips; the third row fills both slots and so can strike twice per frame.
const CMainCharacterStateGiantSnivvet::THitComboInfo CMainCharacterStateGiantSnivvet::m_axHitComboInfo[3] = {
    {81, 84, {bkConstStringCRC("relbow"), 0}, {bkConstStringCRC("rf1"), 0}, 1.0f},
    {82, 85, {bkConstStringCRC("lelbow"), 0}, {bkConstStringCRC("lf1"), 0}, 2.0f},
    {83, 86, {bkConstStringCRC("relbow"), bkConstStringCRC("relbow")}, {bkConstStringCRC("rf1"), bkConstStringCRC("lf1")},
     3.0f},
};

namespace {
constexpr float kBumpLimit = 1.0471976f;  // 60 degrees off the facing
constexpr float kPunchSweepRadius = 200.0f;
constexpr float kPunchImpactOffset = 10.0f;
// Distances per sixtieth of a second. Update multiplies by 60 for the velocity, so a walk is
// 893.75 per second, a full run 2800 and a boost 3270.
constexpr float kWalkStep = 14.895833f;
constexpr float kRunStep = 46.666668f;
constexpr float kBoostStep = 54.5f;
constexpr float kBoostSeconds = 5.0f;
constexpr EQMVOverlayAnimID kResetOverlays[] = {11, 4, 26};
constexpr EQMVOverlayAnimID kResetQuickOverlay = 79;
constexpr int32_t kGrowlMoving = 23, kGrowlStanding = 22;

// Does nothing without an animation system or when the overlay is not playing, so callers can ask
// for a stop freely.
void stopOverlay(CPropCharacterAnimSystem* a, EQMVOverlayAnimID id, float time) {
  if (a && a->IsOverlayAnimActive(id)) a->EndOverlay(id, time);
}
}  // namespace

CMainCharacterStateGiantSnivvet::CMainCharacterStateGiantSnivvet()
    : stompWibble{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 127.0f, 127.0f, 127.0f, 127.0f, 0.25f, 0.0f}} {}

CMainCharacterStateGiantSnivvet::~CMainCharacterStateGiantSnivvet() = default;

float CMainCharacterStateGiantSnivvet::stick() const { return player ? player->stickMagnitude : 0.0f; }

void CMainCharacterStateGiantSnivvet::Input() {
  CPropMainCharacter* p = player;
  if (!p || !p->controller) return;
  // While movement is disabled the giant is brought to a stand once; inputDisabled keeps the
  // following frames from repeating the reset.
  if (!(p->movementFlags & MOVEFLAG_ENABLED)) {
    if (!inputDisabled) {
      inputDisabled = 1;
      speed = 0.0f;
      p->moveState = MAINCHARACTER_IDLE;
      gait = GIANT_STAND;
      boostActive = 0;
      boostTime = 0.0f;
    }
    return;
  }
  inputDisabled = 0;
  CPropCharacterAnimSystem* anims = p->animSystem;
  // The bump animation blocks all input, so after running into a wall the giant cannot pick up
  // speed or attack until it ends.
  if (anims && anims->IsOverlayAnimActive(GIANT_BUMP_OVERLAY)) return;

  const float dt = CFSystem::deltaT60ths;
  // Tuning values are stored in thousandths of full speed: a startSpeed of 200 means 0.2.
  const float start = startSpeed / 1000.0f;
  const float slowDown = deceleration / 1000.0f * dt;
  const float m = p->stickMagnitude;
  if (m == 0.0f) {
    if (!boostActive) speed = std::fmax(0.0f, speed - slowDown);
  } else {
    // Without a transform the target is compared with itself, which counts as already facing the
    // right way.
    const float* q = p->currentTransform ? p->currentTransform->rotation : p->targetFacing;
    const float d = bmVanillaQuatDot(q, p->targetFacing);
    // The dot of two unit quaternions is the cosine of half the angle between them, so 0.5 stands
    // for a turn of 120 degrees. A giant that must turn that far slows down before it speeds up
    // again.
    if (speed < 0.5f * start || d <= 0.5f) {
      // With a start of 0.2, a full stick lifts the giant from rest straight to 0.2, and the next
      // frame accelerates. A stick at 0.3 gives 0.06, which is under half of start, so the giant
      // stays at that speed.
      if (!boostActive) speed = speed < start ? start * m : std::fmax(0.0f, speed - slowDown);
    } else {
      // The stick's size plays no part here: once past the start, any push leads up to full speed.
      speed = std::fmin(1.0f, speed + acceleration / 1000.0f * 0.25f * dt);
    }
  }

  const _TBIInputChannel* fire = p->controller->Channel(4);
  // The laser needs all four attacks idle. Clearing its idle bit at once makes the tests below, in
  // this same call, see it as busy.
  if (LaserIdle() && ComboIdle() && GrowlIdle() && StompIdle() && fire && fire->edge == 2) {
    flags = (flags & ~GIANT_LASER_IDLE) | GIANT_LASER_START | GIANT_LASER_FIRING;
    if (laserReadyOverlay) laserReadyOverlay->AlterToAlpha(0, 1.0f, 0);
  }

  const int port = p->controller->pad;
  CRevolutionController* remote =
      port >= 0 && port < 4 ? &CRevolutionController::ms_Controllers[port] : nullptr;
  // A released detector has index -1, so the range test comes before the array access.
  const bool swiped = remote && punchDetector >= 0 && punchDetector < 2 &&
                      remote->swipeDetectors[punchDetector].swipedThisFrame;
  // A swipe has two meanings: with no combo running it starts one, and inside the open window of a
  // running punch it asks for the next. Outside the window it is dropped. Moving the stick can
  // instead cut the punch short once that is allowed.
  if (ComboIdle()) {
    if (!(flags & GIANT_LASER_FIRING) && !boostActive && GrowlIdle() && StompIdle() && swiped)
      flags = (flags & ~(GIANT_COMBO_IDLE | GIANT_STANDING_PUSH | GIANT_RUNNING_PUNCH)) | GIANT_COMBO_START;
  } else if ((flags & GIANT_COMBO_WINDOW) && !(flags & GIANT_NEXT_PUNCH) && swiped) {
    flags |= GIANT_NEXT_PUNCH;
  } else if ((flags & GIANT_EARLY_OUT_ALLOWED) && speed > 0.0f) {
    flags |= GIANT_EARLY_OUT;
  }
  if (ComboIdle()) flags &= ~GIANT_STANDING_PUSH;

  // The nunchuk of the first controller charges the growl.
  const int32_t shaking = CRevolutionController::ms_Controllers[0].shakeDuration[CONTROLLERPART_NUNCHUK];
  // A ratio to the trigger time, not limited to 1: a shake twice as long as the trigger gives 2.
  shakeCharge = float(shaking) / float(GIANT_SHAKE_TRIGGER);
  fullyCharged = shaking >= GIANT_FULLY_CHARGED ? 1 : 0;
  // Without both effects a growl could never run its course and would block every other attack for good.
  const bool growlCanRun = shockwaveEffect && growlEffect;
  if (growlCanRun && growlCharge > 0.0f && GrowlIdle() && !boostActive && !(flags & GIANT_LASER_FIRING) &&
      ComboIdle() && StompIdle() && shaking > GIANT_SHAKE_TRIGGER && growlCooldown <= 0.0f) {
    flags = (flags & ~GIANT_GROWL_IDLE) | GIANT_GROWL_REQUEST;
    // A growl begun on the run drops the giant to at most its start speed.
    speed = std::fmin(speed, start);
  }
  if (!StompIdle()) speed = 0.0f;
}

void CMainCharacterStateGiantSnivvet::Update() {
  CPropMainCharacter* p = player;
  if (!p) return;
  const float dt = CFSystem::deltaT60ths;
  growlCooldown = std::fmax(0.0f, growlCooldown - CFSystem::deltaTSeconds);

  CFTransform* next = p->nextTransform ? p->nextTransform : p->currentTransform;
  // A growl or stomp begun while standing roots the giant: boost and speed are cleared, and as the
  // turn is in the other branch, it cannot rotate either. A growl on the move still allows
  // turning.
  if (gait == GIANT_STAND && (!GrowlIdle() || !StompIdle())) {
    boostActive = 0;
    boostTime = 0.0f;
    speed = 0.0f;
  } else if (stick() > 0.0f && next) {
    // The share of the remaining turn made this frame, smaller at speed. With a turnRate of 10 and
    // dt of 1 it is 0.175 at rest and 0.035 at full speed. The cap at 1 keeps a long frame from
    // turning past the target.
    const float t = std::fmin(1.0f, dt * 0.017453292f * turnRate * (1.0f - 0.8f * speed));
    float q[4];
    bmVanillaQuatSlerp(q, next->rotation, p->targetFacing, t);
    bmVanillaQuatNorm(next->rotation, q);
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (p->currentTransform) {
    // step begins as the facing direction and is scaled by the gait further down.
    p->facingDirection(step);
    step[3] = 1.0f;
  }

  if (boostActive) {
    // HandleCollision ends a boost by setting boostTime to 0; the boost is then switched off here
    // on the next update.
    boostTime -= CFSystem::deltaTSeconds;
    if (boostTime <= 0.0f) {
      boostTime = 0.0f;
      boostActive = 0;
    }
  }

  if (!ComboIdle()) {
    // A punch thrown while standing holds the giant in place even if the stick is pushed, and
    // remembers the push for the choice of the next animation. A running punch is kept at full
    // speed instead.
    if (!(flags & GIANT_RUNNING_PUNCH)) {
      if (stick() > 0.0f) {
        flags |= GIANT_STANDING_PUSH;
        speed = 0.0f;
        step[0] = step[1] = step[2] = 0.0f;
        step[3] = 1.0f;
      }
    } else {
      speed = 1.0f;
    }
  }

  const float walk = walkThreshold / 1000.0f, run = runThreshold / 1000.0f;
  unsigned laserArg = GIANT_LASER_MOVING, growlArg = kGrowlMoving;
  float scale = 0.0f;
  // The gait moves by one stage per update, and the scale is that of the gait held before the
  // change. After ChargeBoost on a standing giant, successive updates go to walk, run and boost,
  // and the fourth is the first to use the boost step. A speed exactly on a threshold changes
  // nothing.
  switch (gait) {
    case GIANT_STAND:
      if (speed > walk) {
        p->moveState = MAINCHARACTER_WALK;
        gait = GIANT_WALK;
      }
      laserArg = GIANT_LASER_STANDING;
      growlArg = kGrowlStanding;
      break;
    case GIANT_WALK:
      if (speed < walk) {
        p->moveState = MAINCHARACTER_IDLE;
        speed = 0.0f;
        gait = GIANT_STAND;
      } else if (speed > run) {
        p->moveState = MAINCHARACTER_RUN;
        gait = GIANT_RUN;
      }
      scale = kWalkStep;
      break;
    case GIANT_RUN:
      if (speed < run) {
        p->moveState = MAINCHARACTER_WALK;
        gait = GIANT_WALK;
      } else if (boostActive) {
        p->moveState = GIANT_MOVE_BOOST;
        gait = GIANT_BOOST;
      }
      // The run step grows from 75% at the threshold to 100% at full speed. With a threshold of
      // 0.6, speed 0.6 gives 35, 0.8 gives 40.8 and 1.0 gives 46.7.
      scale = kRunStep * (0.75f + 0.25f * (speed - run) / (1.0f - run));
      break;
    case GIANT_BOOST:
      if (!boostActive) {
        gait = GIANT_RUN;
        p->moveState = MAINCHARACTER_RUN;
      }
      scale = kBoostStep;
      break;
    default:
      break;
  }
  if (scale == 0.0f) {
    // Standing (or before the first gait): no step.
    step[0] = step[1] = step[2] = 0.0f;
  } else {
    for (int k = 0; k < 3; ++k) step[k] *= scale;
  }
  step[3] = 1.0f;

  // The attacks run after the gait switch because the laser and growl take a different argument
  // for standing and moving.
  if (!LaserIdle()) UpdateLazer(laserArg);
  if (!ComboIdle()) UpdateCombo();
  if (!GrowlIdle()) UpdateGrowl(growlArg);
  if (!StompIdle()) UpdateStomp();
  if (!boostActive && !(flags & GIANT_LASER_FIRING) && ComboIdle() && GrowlIdle()) UpdateStompDetect();

  // step is a distance per sixtieth, so the factor 60 makes it a velocity per second that does not
  // depend on the frame time.
  const float input[4] = {step[0] * 60.0f, step[1] * 60.0f, step[2] * 60.0f, 1.0f};
  p->Character_SetInputVelocity(input, 0);

  if (!p->OnGround(nullptr, nullptr)) {
    // Time off the ground adds up over consecutive frames; a single frame on the ground starts it
    // again from 0.
    airborneTime += CFSystem::deltaTSeconds;
    if (airborneTime > GIANT_AIRBORNE_DEATH) {
      States()->changeParameter = MAINCHARACTER_CHANGE_FALLING_DEATH;
      States()->ChangeToState(&p->states.Death);
      // Cleared so that the time already counted does not carry over into the next stay in this
      // state.
      airborneTime = 0.0f;
    }
  } else {
    airborneTime = 0.0f;
  }
}

// Steps the combo through its phases: start plays a punch, playing waits, closed decides between
// the next punch and the end, and finishing waits for the animation to run out and then sets the
// idle bit. The move to closed is made by HitComboCheck, not here.
void CMainCharacterStateGiantSnivvet::UpdateCombo() {
  CPropMainCharacter* p = player;
  CPropCharacterAnimSystem* anims = p ? p->animSystem : nullptr;
  if (flags & GIANT_COMBO_START) {
    comboStep = 0;
    flags &= ~GIANT_COMBO_START;
    stepPhase = GIANT_STEP_START;
  }
  switch (stepPhase) {
    case GIANT_STEP_START:
      // After the third punch a further request raises comboStep to 3, which has no row in the
      // table, so the combo finishes.
      if (comboStep < 3) {
        flags &= ~(GIANT_EARLY_OUT_ALLOWED | GIANT_EARLY_OUT | GIANT_PUNCH_BLENDING);
        if (comboStep > 0) stopOverlay(anims, comboAnim, 0.01f);
        const THitComboInfo& row = m_axHitComboInfo[comboStep];
        bool standing = gait == GIANT_STAND && !(flags & GIANT_STANDING_PUSH);
        // A running combo whose stick has been let go carries on with the standing animation.
        // Dropping the running bit also stops Update from forcing full speed.
        if (!standing && (flags & GIANT_RUNNING_PUNCH) && stick() == 0.0f) {
          standing = true;
          flags &= ~GIANT_RUNNING_PUNCH;
        }
        if (standing) {
          comboAnim = row.standingAnim;
        } else {
          comboAnim = row.movingAnim;
          flags |= GIANT_RUNNING_PUNCH;
        }
        punchLanded = 0;
        if (anims) anims->OverlaySingleAnim(comboAnim, 0.01f, 0.2f, 0);
        // If the overlay did not start, the combo goes idle at once; otherwise it would wait for
        // an animation that is not there.
        if (!anims || !anims->IsOverlayAnimActive(comboAnim)) {
          flags |= GIANT_COMBO_IDLE;
        } else {
          stepPhase = GIANT_STEP_PLAYING;
          gLogComboStep(comboStep + 1, comboAnim);
        }
      } else {
        stepPhase = GIANT_STEP_FINISHING;
      }
      break;
    case GIANT_STEP_PLAYING:
      if ((flags & GIANT_EARLY_OUT_ALLOWED) || !anims || !anims->IsOverlayAnimActive(comboAnim))
        stepPhase = GIANT_STEP_FINISHING;
      break;
    case GIANT_STEP_CLOSED:
      // The request bit is not cleared here but when HitComboCheck opens the next window.
      if (flags & GIANT_NEXT_PUNCH) {
        stepPhase = GIANT_STEP_START;
        ++comboStep;
      } else {
        stepPhase = GIANT_STEP_FINISHING;
      }
      break;
    case GIANT_STEP_FINISHING:
      // Without an early out the punch plays to its end. With one, the overlay is faded over 0.2
      // seconds, and the blending bit makes sure that the fade is asked for once and the later
      // frames just wait.
      if (!(flags & GIANT_EARLY_OUT) || (flags & GIANT_PUNCH_BLENDING)) {
        if (!anims || !anims->IsOverlayAnimActive(comboAnim)) flags |= GIANT_COMBO_IDLE;
      } else {
        flags |= GIANT_PUNCH_BLENDING;
        stopOverlay(anims, comboAnim, 0.2f);
      }
      break;
    default:
      break;
  }
  // The damage bit can still be set when comboStep has reached 3, so the index is tested before
  // the table is read.
  if ((flags & GIANT_COMBO_DAMAGE) && comboStep < 3) comboDamage();
}

// Sweeps a sphere from one bone to another for each filled slot of the row and hits the prop it
// meets. It runs on each update while the damage bit is set, so one punch can hit the same prop on
// several frames.
void CMainCharacterStateGiantSnivvet::comboDamage() {
  CPropMainCharacter* p = player;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!p || !w || !p->currentTransform) return;
  const THitComboInfo& row = m_axHitComboInfo[comboStep];
  for (int s = 0; s < 2; ++s) {
    if (!row.sweepStart[s] || !row.sweepEnd[s]) continue;
    float from[4], to[4], dir[4];
    if (!gGiantBoneWorld(p, row.sweepStart[s], from, dir) || !gGiantBoneWorld(p, row.sweepEnd[s], to, dir)) continue;
    _TBCollisionSphere sphere = {{from[0], from[1], from[2], 1.0f}, kPunchSweepRadius};
    _UBGeometryType shape;
    shape.sphere = &sphere;
    float sweep[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 1.0f};
    CSweptVolumeCollisioninfo hit{};
    const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep, &hit, 1, 1, *p->bodyHandle, 0, 0,
                                               MAINCHARACTER_COLLISION_GROUP);
    CPropBase* prop = n ? PropOfBody(hit.m_pxBody) : nullptr;
    if (!prop || prop == p) continue;
    float* point = hit.m_xCollision.point;
    // The strength is scaled by the frame time, so the total does not depend on the frame rate:
    // the third punch gives 3 per frame at dt 1 and 6 at dt 2.
    prop->Hit(QMVHIT_ATTACK, p, sweep, point, CFSystem::deltaT60ths * row.multiplier);
    // Rumble and impact effect come once per punch and from the first sweep alone, while the hits
    // above go on.
    if (s != 0 || punchLanded) continue;
    gGiantRumble(p, 1.0f, 0.25f, 0.0f, 0.0f);
    punchLanded = 1;
    const TECMainCharacterParameters* m = p->MainCharacterSettings();
    CFWorldNode* impact = m ? m->giantComboEffect.node : nullptr;
    if (impact && !(impact->nodeFlags & FNODE_ENABLED)) {
      const float* at = p->currentTransform->position;
      float away[4] = {point[0] - at[0], 0.0f, point[2] - at[2], 1.0f};
      const float l = std::sqrt(away[0] * away[0] + away[2] * away[2]);
      float place[4] = {point[0], point[1], point[2], 1.0f};
      // Pushes the effect 10 units away from the giant on the ground plane. With the giant at the
      // origin and a contact at (30, 50, 40), the distance is 50 and the effect goes to (36, 50,
      // 48). A contact straight above or below has no direction and stays put.
      if (l > 0.0f) place[0] += away[0] / l * kPunchImpactOffset, place[2] += away[2] / l * kPunchImpactOffset;
      UtilSwitchOnEffectRecursive(impact, place, p->currentTransform->rotation, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    }
  }
}

// Works out how hard a contact strikes the other object and slows the giant to match. Contacts
// more than 60 degrees off the facing give 0, intact reactive objects and hazards give 1, and
// other obstacles give 0.25 or the bump strength.
float CMainCharacterStateGiantSnivvet::HandleCollision(_TBSimulationCollision* c) {
  CPropMainCharacter* p = player;
  if (!p || !c) return 0.25f;
  const bool second = c->bodyB && c->bodyB == *p->bodyHandle;
  float n[4] = {c->collision.normal[0], c->collision.normal[1], c->collision.normal[2], 1.0f};
  // The giant may be either body of the pair; flipping the normal when it is the second lets the
  // rest use one sign.
  if (second)
    for (int k = 0; k < 3; ++k) n[k] = -n[k];
  _TBBody* otherBody = second ? c->bodyA : c->bodyB;
  float forward[4];
  p->facingDirection(forward);
  // The orientation's own axis points behind the giant, so a wall met head-on has its normal along it.
  float along = -(forward[0] * n[0] + forward[1] * n[1] + forward[2] * n[2]);
  // Rounding can push the product slightly past 1, for which acos has no result.
  along = std::fmax(-1.0f, std::fmin(1.0f, along));
  if (std::acos(along) > kBumpLimit) return 0.0f;
  CFWorldNode* otherNode = otherBody ? static_cast<CFWorldNode*>(otherBody->owner) : nullptr;
  CFEntityClass* cls = otherNode ? otherNode->entityClass : nullptr;
  if (gIsClassOrDerived(cls, FENTCLASS_REACTIVEOBJECT)) {
    const CPropReactiveObject* r = gReactiveObjectOf(otherNode);
    // An intact reactive object returns before the wall handling, so the giant keeps its speed and
    // boost through it. A destroyed one is handled like a wall.
    if (r && r->ReactiveSettings() && !r->IsDestroyed()) return 1.0f;
  } else if (gIsClassOrDerived(cls, FENTCLASS_HAZARD)) {
    boostTime = 0.0f;
    return 1.0f;
  }
  const float d = -along;
  if (d < -0.5f) {
    // f is 0 for a head-on contact and 1 at 60 degrees. At 30 degrees along is 0.866 and f is
    // 0.27, so a walking giant keeps 27% of its speed.
    const float f = (1.0f - std::fabs(d)) / 0.5f;
    float result = 0.25f;
    // An f below 0.5 means within about 41 degrees of head-on. Only a running or boosting giant
    // that is neither punching nor firing is stopped by the bump.
    if ((gait == GIANT_RUN || gait == GIANT_BOOST) && f < 0.5f && ComboIdle() && !(flags & GIANT_LASER_FIRING)) {
      if (p->animSystem) p->animSystem->OverlaySingleAnim(GIANT_BUMP_OVERLAY, 0.01f, 0.01f, 0);
      CGameMode_World* w = g_globalData.m_pxCurrentWorld;
      if (w && w->cameraContext) w->cameraContext->Wobble(20.0f, 1.5f, 3, 4.0f);
      speed = 0.0f;
      result = GIANT_BUMP_STRENGTH;
    } else {
      speed *= f;
    }
    boostTime = 0.0f;
    return result;
  }
  return 0.25f;
}

// Passes the first contact on to HandleCollision and its result to the prop that was struck. It
// returns early if the player is no longer in this state, since the state's data would then not
// apply.
int CMainCharacterStateGiantSnivvet::SnivvetCollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other,
                                                             _TBSimulationCollision* collisions, int count) {
  CPropBase* self = PropOfBody(own);
  if (!self || self->GetType() != QMVPROPTYPE_MAINCHARACTER || !collisions || count <= 0) return 1;
  auto* p = static_cast<CPropMainCharacter*>(self);
  auto* state = static_cast<CMainCharacterState*>(p->stateSystem.currentState);
  if (state != &p->states.GiantSnivvet) return 1;
  // Called before the other prop is looked up, so that a wall without a prop still slows the
  // giant.
  const float result = p->states.GiantSnivvet.HandleCollision(&collisions[0]);
  CPropBase* prop = PropOfBody(other);
  if (!prop || prop == p || !p->currentTransform) return 1;
  float* point = collisions[0].collision.point;
  float offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) offset[k] = point[k] - p->currentTransform->position[k];
  prop->Hit(QMVHIT_CONTACT, p, offset, point, result);
  return 1;
}

// Turns trips, shocks and nets into a change of state; other kinds have no effect. giantHitTaken
// is set so that GainFocus knows, on the way back, that the stay was broken off by a hit.
int CMainCharacterStateGiantSnivvet::Hit(EQMVHitType kind, CPropBase*, float* vector, float* point, float) {
  CPropMainCharacter* p = player;
  if (!active || !p) return 1;
  CStates& s = p->states;
  if (kind == QMVHIT_TRIP) {
    giantHitTaken = 1;
    States()->ChangeToState(&s.Trip);
  } else if (kind == QMVHIT_SHOCK) {
    giantHitTaken = 1;
    // GiantHit reads these fields as it gains focus, so they are filled before the change. Three
    // floats are copied, which leaves the fourth as it was, and a null pointer leaves the earlier
    // values.
    if (vector) std::memcpy(s.GiantHit.hitVector, vector, 3 * sizeof(float));
    if (point) std::memcpy(s.GiantHit.hitPoint, point, 3 * sizeof(float));
    s.GiantHit.hitKind = MAINCHARACTER_GIANTHIT_THROWN;
    States()->ChangeToState(&s.GiantHit);
    const TECMainCharacterParameters* m = p->MainCharacterSettings();
    if (CFWorldNode* effect = m ? m->giantShockEffect.node : nullptr)
      UtilSwitchOnEffectRecursive(effect, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    if (w && w->soundContext && p->currentTransform)
      w->soundContext->PlaySoundPositional(bkStringCRC("s_snivvet_shock.wav", 0), 255, p->currentTransform->position,
                                           20000.0f, 50000.0f, 0);
  } else if (kind == QMVHIT_NET) {
    giantHitTaken = 1;
    s.GiantHit.hitKind = MAINCHARACTER_GIANTHIT_NETTED;
    States()->ChangeToState(&s.GiantHit);
  }
  return 1;
}

void CMainCharacterStateGiantSnivvet::GainFocus() {
  player = States()->player;
  CPropMainCharacter* p = player;
  // The overlay is looked up and set up on the first successful entry and then kept.
  if (!laserReadyOverlay) {
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    CFWorldNode* n = w && w->globalSector ? w->globalSector->FindNode("Snivvet Laser Additive") : nullptr;
    if (n && n->type == FNODETYPE_OVERLAY) laserReadyOverlay = static_cast<CFWorldNodeOverlay*>(n);
    if (laserReadyOverlay) laserReadyOverlay->AlterAlpha(0, 127, 1.0f, 0.0f, 2, 2);
  }
  if (p) {
    if (*p->bodyHandle) p->SetCollisionCallback(SnivvetCollisionCallback);
    const TECMainCharacterParameters* m = p->MainCharacterSettings();
    if (m) {
      laserEffect = gGiantEffectOf(m->giantEffectA.node);
      if (laserEffect) UtilSwitchEffectsRecursive(laserEffect, false);
      scorchEffect = gGiantScorchOf(m->giantEffectB.node);
      if (scorchEffect) UtilSwitchEffectsRecursive(scorchEffect, true);
      if (m->giantEffectBAlt.node) UtilSwitchEffectsRecursive(m->giantEffectBAlt.node, false);
      shockwaveEffect = gGiantEffectOf(m->giantNode[0].node);
      growlEffect = gGiantEffectOf(m->giantNode[1].node);
    }
    p->movementFlags |= MOVEFLAG_ENABLED;
    // The flag tells that the transform is the moving kind, which is what makes the cast below
    // valid. Leftover motion is cleared so the giant starts at rest.
    if (p->currentTransform && (p->currentTransform->flags & FTRANSFORM_MOVING)) {
      float* v = static_cast<CFMovingTransform*>(p->currentTransform)->motion[0];
      v[0] = v[1] = v[2] = 0.0f;
      v[3] = 1.0f;
    }
    p->moveState = MAINCHARACTER_IDLE;
  }
  step[0] = step[1] = step[2] = 0.0f;
  step[3] = 1.0f;
  speed = 0.0f;
  // Entries 3, 7 and 13 are carried over from the present values; the others are set anew on
  // entry.
  const float focus[14] = {0.0f, 1.2f, 16.0f, stompWibble.m_af[3], 2.0f, 2.0f, 8.0f, stompWibble.m_af[7],
                           127.0f, 127.0f, 127.0f, 64.0f, 0.0f, stompWibble.m_af[13]};
  std::memcpy(stompWibble.m_af, focus, sizeof focus);
  gait = GIANT_STAND;
  boostActive = 0;
  boostTime = 0.0f;
  inputDisabled = 0;
  // Read before flags is overwritten on the next line.
  const uint32_t kept = flags & (GIANT_LASER_IDLE | GIANT_LASER_FIRING);
  flags = GIANT_COMBO_IDLE | GIANT_GROWL_IDLE | GIANT_STOMP_IDLE;
  // A hit must not serve as a quick recharge: if the laser was cooling down, its bits, cooldown
  // and charge are kept. Otherwise the laser comes back idle and full.
  if (giantHitTaken && laserCooldown != 0.0f) {
    flags |= kept;
  } else {
    flags |= GIANT_LASER_IDLE;
    laserCooldown = 0.0f;
    laserCharge = 1.0f;
  }
  giantHitTaken = 0;
  shakeCharge = 0.0f;
  stompTimer = 0.0f;
  fullyCharged = 0;
  growlCharging = 0;
  stompAnim = growlAnim = 0;
  stompPhase = GIANT_STOMP_COOLDOWN;
  // Frees the slots held from an earlier entry before two new detectors are created.
  releaseDetectors();
  CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  using Dir = CRevolutionController::SwipeDetector;
  secondDetector = remote.CreateSwipeDetector(CONTROLLERPART_REMOTE, 1, -0.98f, 0.7f, 2.75f, 125, 0, 1.0f,
                                              Dir::DIRECTION_BOTH);
  punchDetector = remote.CreateSwipeDetector(CONTROLLERPART_REMOTE, 0, -0.7f, 0.7f, 1.45f, 125, 1, 1.0f,
                                             Dir::DIRECTION_BOTH);
  active = 1;
}

// Setting the index to -1 makes a second call harmless, so both GainFocus and LoseFocus can use
// it.
void CMainCharacterStateGiantSnivvet::releaseDetectors() {
  CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  for (int32_t* d : {&punchDetector, &secondDetector}) {
    if (*d >= 0 && *d < 2) remote.swipeDetectors[*d].state = 5;
    *d = -1;
  }
}

// Hands the body back to the common collision callback and clears the attacks. With active at 0,
// Hit ignores anything that arrives later.
void CMainCharacterStateGiantSnivvet::LoseFocus() {
  releaseDetectors();
  if (player && *player->bodyHandle) player->SetCollisionCallback(CPropMainCharacter::CommonCollisionCallback);
  ResetState();
  active = 0;
}

void CMainCharacterStateGiantSnivvet::PrepareForHoldState(unsigned int holdFlags) {
  if (holdFlags & MAINCHARACTER_HOLD_BIT) ResetState();
}

void CMainCharacterStateGiantSnivvet::EnableMovement(int enable) {
  if (!enable) ResetState();
}

// Returns the giant to a stand and cuts off the attack in progress, along with its animation. It
// is shared by leaving the state, being held and losing movement, and it leaves the laser's
// cooldown running.
void CMainCharacterStateGiantSnivvet::ResetState() {
  CPropMainCharacter* p = player;
  CPropCharacterAnimSystem* anims = p ? p->animSystem : nullptr;
  gait = GIANT_STAND;
  speed = 0.0f;
  if (p) p->moveState = MAINCHARACTER_IDLE;
  boostActive = 0;
  boostTime = 0.0f;
  for (EQMVOverlayAnimID id : kResetOverlays) stopOverlay(anims, id, 0.2f);
  stopOverlay(anims, kResetQuickOverlay, 0.01f);
  if (LaserIdle()) {
    if (!GrowlIdle())
      stopOverlay(anims, GIANT_UPPER_OVERLAY, 0.2f);
    else if (!ComboIdle()) {
      if (comboAnim != GIANT_NO_PUNCH) stopOverlay(anims, comboAnim, 0.2f);
    } else if (!StompIdle()) {
      // The stomp's animations play on the upper-body slot: they are cut short with it.
      stopOverlay(anims, GIANT_UPPER_OVERLAY, 0.2f);
    }
  } else {
    stopOverlay(anims, laserAnim, 0.2f);
    if (p) p->PlayLaserSFX(0, nullptr);
    if (laserEffect) UtilSwitchEffectsRecursive(laserEffect, false);
    if (scorchEffect) UtilSwitchEffectsRecursive(scorchEffect, false);
    // The cooldown matches the charge already spent: with a cooldown time of 10 and a charge of
    // 0.25 left, it is 7.5. This must be done before the firing bit is dropped below.
    if (flags & GIANT_LASER_FIRING) laserCooldown = laserCooldownTime - laserCooldownTime * laserCharge;
  }
  // The laser's idle bit is kept as it was, so an interrupted laser still counts as busy; the
  // other attacks become idle.
  flags = (flags & GIANT_LASER_IDLE) | GIANT_COMBO_IDLE | GIANT_GROWL_IDLE | GIANT_STOMP_IDLE;
  shakeCharge = 0.0f;
  stompTimer = 0.0f;
  fullyCharged = 0;
  growlCharging = 0;
  netted = 0;
  stompAnim = growlAnim = 0;
  stompPhase = GIANT_STOMP_COOLDOWN;
}

// Refused while any attack is running. Speed jumps to 1, and Input leaves it alone as long as the
// boost lasts.
void CMainCharacterStateGiantSnivvet::ChargeBoost() {
  if (!LaserIdle() || !GrowlIdle() || !ComboIdle() || !StompIdle()) return;
  boostActive = 1;
  boostTime = kBoostSeconds;
  speed = 1.0f;
}

void CMainCharacterStateGiantSnivvet::HitComboCheck(int open) {
  if (ComboIdle()) return;
  // Opening the window drops an older request, so a swipe counts for the punch whose window it
  // falls in. Closing it hands the decision to UpdateCombo through the closed phase.
  flags = open ? (flags | GIANT_COMBO_WINDOW) & ~GIANT_NEXT_PUNCH : flags & ~GIANT_COMBO_WINDOW;
  if (!open) stepPhase = GIANT_STEP_CLOSED;
}

void CMainCharacterStateGiantSnivvet::EnableHitComboDamage(int on) {
  // A call that comes after the combo has ended is ignored, so it cannot leave the damage bit set
  // for the next one.
  if (ComboIdle()) return;
  flags = on ? flags | GIANT_COMBO_DAMAGE : flags & ~GIANT_COMBO_DAMAGE;
}

void CMainCharacterStateGiantSnivvet::CanEarlyOutCombo() {
  if (!ComboIdle()) flags |= GIANT_EARLY_OUT_ALLOWED;
}

// Gives the state for a node just when it belongs to a player who is in this state now, and null
// otherwise. The class and the type are tested before the cast that relies on them.
CMainCharacterStateGiantSnivvet* CMainCharacterStateGiantSnivvet::OfActionNode(CFWorldNode* node) {
  if (!node || !gIsClassOrDerived(node->entityClass, FENTCLASS_MAINCHARACTER)) return nullptr;
  CPropBase* prop = gPropBaseOf(node);
  if (!prop || prop->GetType() != QMVPROPTYPE_MAINCHARACTER) return nullptr;
  auto* p = static_cast<CPropMainCharacter*>(prop);
  return p->stateSystem.currentState == &p->states.GiantSnivvet ? &p->states.GiantSnivvet : nullptr;
}
