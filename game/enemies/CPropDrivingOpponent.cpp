/*
 * Drives a car along a spline by chasing a moving point: the spline manager carries the point, and
 * this code reads its position, eases the car's velocity and heading towards it, then sets how
 * fast the point moves on. Speeds are held per 60th of a second, so they are multiplied by 60 on
 * the way to the manager and to the character. Fixup checks the class settings in its first pass
 * and places the car in its last; Update then holds it until the race starts. A load brings back
 * speeds, mode and race state, but not the spline or the class's speed limits.
 */
#include "game/enemies/CPropDrivingOpponent.h"

#include <cmath>
#include <cstring>

#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

const TSaveItem gDrivingOpponentRecord[DRIVINGOPPONENT_RECORD_ITEMS] = {
    {SAVEITEM_F32, "speed"},      {SAVEITEM_F32, "target speed"}, {SAVEITEM_F32, "acceleration"},
    {SAVEITEM_S32, "speed mode"}, {SAVEITEM_S32, "race state"},   {SAVEITEM_F32, "far distance"},
    {SAVEITEM_S32, "finished flag"},
};

namespace {
constexpr float kPi = 3.14159265f;

// Indices into the value array that both user functions share. They follow the order of
// gDrivingOpponentRecord, so an item added or moved there must be added or moved here too, or a
// value is written under another item's kind and name.
enum : size_t { ITEM_SPEED, ITEM_TARGET, ITEM_ACCELERATION, ITEM_MODE, ITEM_RACE, ITEM_FAR, ITEM_FINISHED };

// Lets a class value through if it is finite and not negative; 0 passes. A negative or NaN fails
// the comparison, and the isfinite test is there for infinity, which would pass it. For example a
// far distance of -1 is logged and becomes 13000.
float checked(float value, float fallback, uint32_t node, const char* what) {
  if (std::isfinite(value) && value >= 0.0f) return value;
  bkPrintf("CPropDrivingOpponent: ERROR - node 0x%08X: %s %g refused; the default %g is used\n", node, what,
           double(value), double(fallback));
  return fallback;
}
}  // namespace

CFWorldNode* NodeFactory_CPropDrivingOpponent() { return gNodeFactory<CPropDrivingOpponent>(); }

// The cast at the end does no check of its own, so two tests come first: the node's class must
// carry driving opponent settings, and the prop must report the matching type.
CPropDrivingOpponent* gDrivingOpponentOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  if (!prop || !fDrivingOpponentSettings(prop->CFWorldNode::entityClass)) return nullptr;
  return prop->GetType() == QMVPROPTYPE_DRIVINGOPPONENT ? static_cast<CPropDrivingOpponent*>(prop) : nullptr;
}

CPropDrivingOpponent::CPropDrivingOpponent() = default;
CPropDrivingOpponent::~CPropDrivingOpponent() = default;

TECDrivingOpponentParameters* CPropDrivingOpponent::OpponentSettings() const {
  return fDrivingOpponentSettings(CFWorldNode::entityClass);
}

// Points into the transform's own motion, so writing through it changes the car's velocity per
// 60th. The flag must be tested before the cast, because a transform without it has no motion to
// point at. Callers have to expect null.
float* CPropDrivingOpponent::Velocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

// The first pass fills in the manager and the limits from the class; the last pass uses them, once
// the base class has done its own part of that pass. Without settings the defaults stay and there
// is no manager, so Update never steers.
void CPropDrivingOpponent::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    const TECDrivingOpponentParameters* s = OpponentSettings();
    if (!s) return;
    splineManager = gSplineManagerOf(s->raceSpline.node);
    if (!splineManager)
      bkPrintf("CPropDrivingOpponent: ERROR - node 0x%08X names no spline manager (0x%08X); it stays where it is\n",
               nameCrc, s->raceSpline.crc);
    farDistance = checked(s->slowdownDistance, 13000.0f, nameCrc, "far distance");
    minimumSpeed = checked(s->minSpeed, 5.0f, nameCrc, "minimum speed");
    maximumSpeed = checked(s->maxSpeed, 140.0f, nameCrc, "maximum speed");
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  if (splineManager) {
    // The time is reset before the car is placed, because PlaceAtManager reads the manager's
    // current point and would otherwise put the car wherever the manager stood.
    splineManager->ResetSplineTime(-1.0f);
    PlaceAtManager();
    splineManager->EnableNode(1);
    splineManager->speed = splineManager->targetSpeed = 60.0f * speed;
  }
  if (body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), 0x00040000, int(0xFFFF0000u),
                                      int(0xFFFE0000u), 1, 1);
  if (*bodyHandle) SetCharacter(1, 1, 1, 1);
  // Holds the body until Update sees the packages loaded; the flag on the body and waitForPackages
  // are set and cleared together.
  if (waitForPackages && *bodyHandle) (*bodyHandle)->flags |= OPPONENT_BODY_WAITING;
}

// Writes the pose into the next transform if there is one, teleports, and then moves the body to
// match. Stopping comes last, so that neither the bodies nor the transform carry the old motion
// into the new place.
void CPropDrivingOpponent::PlaceAtManager() {
  if (!splineManager) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  splineManager->GetCurrentSplinePosition(at, facing, nullptr);
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (next) {
    std::memcpy(next->position, at, sizeof at);
    std::memcpy(next->rotation, facing, sizeof facing);
    next->flags |= FTRANSFORM_CHANGED;
  }
  Teleport();
  if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
  stopBodies();
  clearVelocityUnlessFixed();
}

// In a driving level a missing player counts as not started. In other levels a missing menu or a
// missing hook counts as no page open, so the race starts at once.
int CPropDrivingOpponent::RaceStarted() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_eGameType == MAINCHARACTER_DRIVING) {
    const CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
    return p && p->states.Drive.countdown < 0.0f ? 1 : 0;
  }
  const CFMode* menu = g_globalData.m_pxPauseMenu;
  const bool open = menu && g_pauseMenuHooks.isOpen && g_pauseMenuHooks.isOpen(menu);
  return open ? 0 : 1;
}

// Falls in a straight line from the maximum at gap 0 to the minimum at the far distance. With the
// defaults 5, 140 and 13000, a gap of 6500 gives 5 + 135 * 0.5 = 72.5. A far distance of 0 gives
// the minimum and avoids the division. The last fmin matters when a class sets its minimum above
// its maximum.
float CPropDrivingOpponent::AutomaticGoal(float gap) const {
  if (!(farDistance > 0.0f) || gap >= farDistance) return minimumSpeed;
  const float s = minimumSpeed + (maximumSpeed - minimumSpeed) * (farDistance - gap) / farDistance;
  return std::fmin(s, maximumSpeed);
}

// Fixed mode takes the new speed at once. Eased mode leaves the present speed alone and stores the
// goal and the rate, which updateSpeed then works through. Automatic mode ignores both numbers.
void CPropDrivingOpponent::SetSpeedMode(int automatic, float newSpeed, float rate) {
  if (automatic) {
    speedMode = OPPONENTSPEED_AUTOMATIC;
  } else if (rate == 0.0f) {
    speedMode = OPPONENTSPEED_FIXED;
    speed = newSpeed;
  } else {
    speedMode = OPPONENTSPEED_EASED;
    targetSpeed = newSpeed;
    acceleration = rate;
  }
  bkPrintf("CPropDrivingOpponent: 0x%08X speed mode %d (speed %g, target %g, acceleration %g)\n", nameCrc,
           int(speedMode), double(speed), double(targetSpeed), double(acceleration));
}

// If the manager, its transform or the new spline is missing, nothing is changed. The old spline
// must be released first, since FollowedSpline is looked up through the manager before the swap.
// The reset after the swap applies to the new spline, and the point is read after that. The car's
// rotation is left as it was; steer turns it later.
void CPropDrivingOpponent::MoveToSpline(CSplineManager* spline) {
  if (!splineManager || !spline || !splineManager->splineTransform) return;
  splineManager->FollowedSpline()->inUse = 0;
  splineManager->ResetSplineTime(-1.0f);
  splineManager->splineTransform->spline = spline;
  splineManager->ResetSplineTime(-1.0f);
  spline->inUse = 1;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  splineManager->GetCurrentSplinePosition(at, nullptr, nullptr);
  if (CFTransform* next = nextTransform ? nextTransform : currentTransform) {
    std::memcpy(next->position, at, sizeof at);
    next->flags |= FTRANSFORM_CHANGED;
  }
  Teleport();
  if (spline->room) moveIntoRoom(spline->room);
  if (!*bodyHandle) return;
  UpdatePositionInSimulation(1, 1, -1.0f);
  stopBodies();
  clearVelocityUnlessFixed();
}

// Only the three axes are zeroed; the fourth component stays 1, as in the other vectors here.
void CPropDrivingOpponent::clearVelocityUnlessFixed() {
  float* v = Velocity();
  if (!v || (nodeFlags & FNODE_STATIC)) return;
  v[0] = v[1] = v[2] = 0.0f;
  v[3] = 1.0f;
}

void CPropDrivingOpponent::Update() {
  CPropCharacter::Update();
  if (waitForPackages) {
    const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    const bool running = w && (w->state == FWORLDSTATE_RUNNING || w->state == FWORLDSTATE_RUNNINGWITHERRORS);
    // The body is released when the world is running and the handler reports the loading finished.
    // Until then the flag stays on, and the test is made again on the next update.
    if (running && fePackageHandler &&
        fePackageHandler->FinishedLoading(EFPackagePriority(4))) {
      if (*bodyHandle) (*bodyHandle)->flags &= ~OPPONENT_BODY_WAITING;
      waitForPackages = 0;
    }
  }
  if (!splineManager) return;
  // While waiting, the manager's speed is put back to 0 on each update, so its point cannot run
  // off ahead of the car. The vertical velocity is not touched.
  if (raceState == 0) {
    if (float* v = Velocity()) v[0] = v[2] = 0.0f;
    splineManager->speed = splineManager->targetSpeed = 0.0f;
    if (!RaceStarted()) return;
    // Starting puts the car in automatic mode whatever mode was set during the wait, with the
    // target speed as its first speed. The manager is still at 0 when this returns and gets its
    // speed in the next update.
    raceState = 1;
    speedMode = OPPONENTSPEED_AUTOMATIC;
    speed = targetSpeed;
    bkPrintf("CPropDrivingOpponent: 0x%08X races\n", nameCrc);
    return;
  }
  float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  splineManager->GetCurrentSplinePosition(point, orientation, nullptr);
  steer(point, orientation);
  updateSpeed();
  splineManager->speed = splineManager->targetSpeed = 60.0f * speed;
  // Its speed and gap once a second of the race: the demo's runs are checked by them.
  raceLogTime += CFSystem::deltaTSeconds;
  if (raceLogTime >= 1.0f) {
    // Subtracting 1 instead of clearing keeps the remainder: 1.02 seconds leaves 0.02, so the
    // logging does not drift.
    raceLogTime -= 1.0f;
    bkPrintf("CPropDrivingOpponent: 0x%08X at %.1f a 60th, gap %.0f\n", nameCrc, double(speed), double(trackGap));
  }
}

// Works in the horizontal plane: the height difference is dropped from the offset, and the
// vertical velocity is left alone. Reads come from the current transform and the new rotation goes
// to the next one.
void CPropDrivingOpponent::steer(const float* point, const float* orientation) {
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (!currentTransform || !next) return;
  const float* at = currentTransform->position;
  float d[4] = {point[0] - at[0], 0.0f, point[2] - at[2], 1.0f};
  const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // When the car stands exactly on the point there is no direction to turn to, and the division
  // below would be by 0, so the heading is kept.
  if (length > 0.0f) {
    float forward[4];
    bmVanillaQuatToForwardVector(forward, orientation);
    const float dot = (d[0] * forward[0] + d[2] * forward[2]) / length;
    float goal[4];
    float blend;
    // An offset of (3, 4) in x and z has length 5; against a forward of (0, -1) the dot is -0.8,
    // below -0.6, so the car turns straight at the point, a tenth of the way per update. Otherwise
    // it takes the spline's orientation with a half turn about Y, more gently: 0.02 of the way for
    // one 60th, 0.04 for two.
    if (dot < OPPONENT_BEHIND_COSINE) {
      bmVanillaDirectionToQuat(goal, d, 0.0f);
      blend = 0.1f;
    } else {
      float halfTurn[4];
      bmVanillaQuatYRotation(halfTurn, kPi);
      bmVanillaQuatMultiply(goal, orientation, halfTurn);
      blend = 0.02f * CFSystem::deltaT60ths;
    }
    float q[4];
    bmVanillaQuatLerp(q, currentTransform->rotation, goal, blend);
    std::memcpy(next->rotation, q, sizeof q);
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (float* v = Velocity()) {
    // The velocity goes a tenth of the way to a tenth of the offset: standing still with the point
    // 100 away, the goal is 10 and the velocity becomes 1. In steady motion the car therefore
    // trails its point by about ten times its speed.
    v[0] += (0.1f * d[0] - v[0]) * 0.1f;
    v[2] += (0.1f * d[2] - v[2]) * 0.1f;
  }
}

// Fixed mode falls through both branches and keeps its speed. In automatic mode a missing player,
// transform or manager also leaves the speed as it is.
void CPropDrivingOpponent::updateSpeed() {
  if (speedMode == OPPONENTSPEED_AUTOMATIC) {
    const CFWorldNode* player = g_globalData.m_apxPlayers[0];
    if (!player || !player->currentTransform || !currentTransform || !splineManager) return;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    splineManager->GetCurrentSplinePosition(nullptr, orientation, nullptr);
    float f[4];
    bmVanillaQuatToForwardVector(f, orientation);
    const float flat = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    if (!(flat > 0.0f)) return;
    const float* a = currentTransform->position;
    const float* b = player->currentTransform->position;
    // The offset between the two is projected on the track's horizontal direction, so sideways
    // distance does not count. The absolute value makes ahead and behind the same: 3000 in front
    // and 3000 behind give one gap.
    const float gap = std::fabs((f[0] * (a[0] - b[0]) + f[2] * (a[2] - b[2])) / flat);
    trackGap = gap;
    // At or past the far distance the speed drops to the minimum at once. Nearer, it moves a tenth
    // of the way to the goal on each update: from 5 with a goal of 140 it becomes 4.5 + 14 = 18.5.
    if (gap >= farDistance)
      speed = minimumSpeed;
    else
      speed = 0.9f * speed + 0.1f * AutomaticGoal(gap);
    return;
  }
  if (speedMode != OPPONENTSPEED_EASED) return;
  const float step = acceleration * CFSystem::deltaTSeconds;
  // fmin and fmax stop the step at the target, so the speed cannot swing around it: 79.8 with a
  // step of 0.5 and a target of 80 ends at 80.
  if (speed < targetSpeed)
    speed = std::fmin(speed + step, targetSpeed);
  else if (speed > targetSpeed)
    speed = std::fmax(speed - step, targetSpeed);
}

void CPropDrivingOpponent::PostUpdate() {
  CPropCharacter::PostUpdate();
  if (!character) return;
  if (const float* v = Velocity()) {
    const float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
    Character_SetInputVelocity(perSecond, 0);
  }
}

// Writes the graphic status and then the record; UserFunction2 has to read them in that order.
int CPropDrivingOpponent::UserFunction1(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  SaveGraphicStatus(cursor);
  TSaveValue v[DRIVINGOPPONENT_RECORD_ITEMS] = {};
  v[ITEM_SPEED].f = speed;
  v[ITEM_TARGET].f = targetSpeed;
  v[ITEM_ACCELERATION].f = acceleration;
  v[ITEM_MODE].s = speedMode;
  v[ITEM_RACE].s = raceState;
  v[ITEM_FAR].f = farDistance;
  v[ITEM_FINISHED].s = defeated;
  gWriteSaveItems(c, gDrivingOpponentRecord, DRIVINGOPPONENT_RECORD_ITEMS, v);
  return 0;
}

int CPropDrivingOpponent::UserFunction2(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  LoadGraphicStatus(cursor);
  TSaveValue v[DRIVINGOPPONENT_RECORD_ITEMS] = {};
  if (!gReadSaveItems(c, gDrivingOpponentRecord, DRIVINGOPPONENT_RECORD_ITEMS, v)) {
    bkPrintf("CPropDrivingOpponent: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n",
             nameCrc);
    return 0;
  }
  // Each float is checked before any field is assigned, so a refused record leaves the car's own
  // fields as they were. The integer items are skipped here and checked below.
  for (size_t i = 0; i < DRIVINGOPPONENT_RECORD_ITEMS; ++i) {
    if (gDrivingOpponentRecord[i].kind != SAVEITEM_F32 || (std::isfinite(v[i].f) && v[i].f >= 0.0f)) continue;
    bkPrintf("CPropDrivingOpponent: ERROR - node 0x%08X: the saved %s %g is refused; the record is not restored\n",
             nameCrc, gDrivingOpponentRecord[i].name, double(v[i].f));
    return 0;
  }
  const int32_t mode = v[ITEM_MODE].s;
  if (mode < OPPONENTSPEED_AUTOMATIC || mode > OPPONENTSPEED_EASED || v[ITEM_RACE].s < 0 || v[ITEM_RACE].s > 1) {
    bkPrintf("CPropDrivingOpponent: ERROR - node 0x%08X: the saved speed mode %d or race state %d is refused; the "
             "record is not restored\n", nameCrc, int(mode), int(v[ITEM_RACE].s));
    return 0;
  }
  speed = v[ITEM_SPEED].f;
  targetSpeed = v[ITEM_TARGET].f;
  acceleration = v[ITEM_ACCELERATION].f;
  speedMode = mode;
  raceState = v[ITEM_RACE].s;
  farDistance = v[ITEM_FAR].f;
  defeated = v[ITEM_FINISHED].s ? 1 : 0;
  // After a restore the car waits for the packages again, and Update releases the body as it does
  // after a first load.
  if (*bodyHandle) (*bodyHandle)->flags |= OPPONENT_BODY_WAITING;
  waitForPackages = 1;
  return 0;
}
