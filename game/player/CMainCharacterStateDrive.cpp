/*
 * Turns pedals and steering into the motion of a racing car. Input changes the signed speed and
 * the wanted turn; Update smooths the turn into an orientation, pulls the horizontal velocity
 * towards the heading by the grip and hands it to the character body. Three rays cast down from
 * the car tell whether it is airborne and how it tilts. GainFocus looks up nodes, tuning and
 * spline and ends in InitialiseForReset, which leaves the car at the start line until the
 * countdown has run out.
 */
#include "game/player/CMainCharacterStateDrive.h"

#include <cmath>

#include "display/gcDisplay.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/GameUtil.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/SectorSettings.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/PropSplines.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

namespace {
constexpr int kThrottle = 4, kBrake = 6, kNitro = 8;
constexpr float kPi = 3.14159265f;
// Reverse speed settles at this share of the top speed: with a top speed of 50 the limit is -25.
constexpr float kReverseShare = 0.5f;
// Measured on targetTurn, which runs from -1 to 1. Beyond it the turn flags are set and, above
// kTurnCostSpeed, the throttle stops adding speed.
constexpr float kTurnHard = 0.2f;
constexpr float kTurnCostSpeed = 40.0f;
constexpr float kWheelSpinSpeed = 35.0f;
// Both air limits are in seconds: after the first a landing makes a sound, after the second the
// race restarts.
constexpr float kLongAir = 0.5f;
constexpr float kRestartAir = 6.0f;
constexpr float kNitroLength = 5.0f, kNitroFactor = 1.3f;
constexpr float kProbeReach = 60.0f;
constexpr uint32_t kProbeFlags = 0x107;
constexpr uint32_t kPlayerGroup = 0x80000;
constexpr uint32_t kReleaseFlags = 0x100 | 0x800;
// The order is fixed by HandleAnimations, which picks an entry by its index.
constexpr const char* kAnimations[7] = {"startline_idle", "drive", "turnleft", "turnright",
                                        "brake", "accelerate", "jump"};
constexpr const char* kEngineLoops[3] = {"s_dieselhotrod_idle.wav", "s_dieselhotrod_low.wav",
                                         "s_dieselhotrod_high.wav"};

const TDrivingTuning kTunings[2] = {
    {54.5f, 28.0f, 1.0f, 0.086f, 0.053f, 60.0f, 16.0f},
    {56.0f, 32.0f, 0.85f, 0.06f, 0.045f, 40.0f, 16.0f},
};

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

const TECWorldSectorParameters* levelInformation() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->WorldSettings() : nullptr;
}

// Gives a live pointer into the transform, so writing through it changes the node's velocity,
// which is per sixtieth of a second. It is null for a transform that is not a moving one, and
// callers have to test for that.
float* velocityOf(CFWorldNode* node) {
  CFTransform* t = node ? node->currentTransform : nullptr;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

_TBBody* bodyOf(CPropMainCharacter* p) { return p && p->bodyHandle ? *p->bodyHandle : nullptr; }

bool channelHeld(const CFController* c, int index) {
  const _TBIInputChannel* ch = c ? c->Channel(index) : nullptr;
  return ch && ch->value != 0;
}
// Unlike channelHeld this reads the edge, so that holding the nitro button is not the same as
// pressing it.
int channelState(const CFController* c, int index) {
  const _TBIInputChannel* ch = c ? c->Channel(index) : nullptr;
  return ch ? ch->edge : 0;
}

bool isHotRodSmoke(const CFWorldNode* n) {
  const CFEntityClass* c = n ? n->entityClass : nullptr;
  return c && (c->classId == FENTCLASS_HOTRODSMOKEEFFECT || c->HasParentClass(FENTCLASS_HOTRODSMOKEEFFECT));
}

// A vector with no horizontal part stays zero instead of being divided by zero.
void normaliseXZ(float* v) {
  v[1] = 0.0f;
  const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  if (l > 0.0f) {
    v[0] /= l;
    v[2] /= l;
  }
}
}  // namespace

const TDrivingTuning& gDrivingTuning(int32_t kind) { return kTunings[kind == 1 ? 1 : 0]; }

// Gives (1 - r) to the power t. One minus the result is the share of the way to move towards a
// target in t sixtieths, independent of the frame rate: r = 0.1 gives 0.1 for t = 1 and 0.19 for t
// = 2.
float gDrivingPow(float r, float t) {
  const float base = 1.0f - r;
  // Slot n serves t from 0.05 + 0.1n up to the next slot, so t = 1 falls in slot 9. The conversion
  // truncates towards zero, so t = 0 would land in slot 0 as well; the separate test of t below
  // sends it to std::pow.
  const int n = int((t - 0.05f) / 0.1f);
  if (t >= 0.05f && n >= 0 && n < POW_LOOKUP_TABLES && base >= 0.0f && base <= 1.0f)
    return g_powLookUpTables[n][int(1000.0f * base)];
  return std::pow(base, t);
}

// The angle is in radians, the dead zone and limit in degrees. With a dead zone of 10 and a limit
// of 50, a tilt of 30 degrees gives (30 - 10) / (50 - 10) = 0.5, and 70 degrees is cut to 1.
float gDrivingTargetTurn(float angle, float deadZone, float limit) {
  const float d = deadZone * kPi / 180.0f;
  const float l = limit * kPi / 180.0f;
  // A limit that is not above the dead zone gives no turn, which also keeps the division below
  // away from zero.
  if (std::fabs(angle) < d || !(l > d)) return 0.0f;
  const float turn = angle > 0.0f ? (angle - d) / (l - d) : (angle + d) / (l - d);
  return turn > 1.0f ? 1.0f : turn < -1.0f ? -1.0f : turn;
}

// The normal is the cross product of the rear axle, left to right, and the line from the right
// rear point to the front one. On false n is left untouched, so the caller can keep its old up
// vector.
bool gDrivingGroundNormal(const float* rearLeft, const float* rearRight, const float* front, float* n) {
  float c[3], b[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = rearRight[k] - rearLeft[k];
    b[k] = front[k] - rearRight[k];
  }
  const float lc = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(lc > 0.0f) || !(lb > 0.0f)) return false;
  // With both edges at unit length, the length of their cross product is the sine of the angle
  // between them, so the test for points in a line does not depend on the size of the car.
  for (int k = 0; k < 3; ++k) {
    c[k] /= lc;
    b[k] /= lb;
  }
  const float x = c[1] * b[2] - c[2] * b[1];
  const float y = c[2] * b[0] - c[0] * b[2];
  const float z = c[0] * b[1] - c[1] * b[0];
  const float l = std::sqrt(x * x + y * y + z * z);
  // Points in a line give no plane either.
  if (!(l > 1e-6f) || !std::isfinite(l)) return false;
  // Rear wheels that a level puts ahead of the front one turn the sides round: the ground's normal is still the
  // one on the upper side, else the car is laid on its roof.
  const float side = y < 0.0f ? -1.0f : 1.0f;
  n[0] = side * x;
  n[1] = side * y;
  n[2] = side * z;
  n[3] = 1.0f;
  return true;
}

// Linear between the two grips: with 0.1 at rest, 0.05 at a top speed of 50 and a measured speed
// of 25, the grip is 0.075. Speeds outside the range take the nearer end.
float gDrivingGrip(const TDrivingTuning& t, float measured) {
  if (measured <= 0.0f) return t.gripAtRest;
  if (measured > t.topSpeed) return t.gripAtTopSpeed;
  return t.gripAtRest + (t.gripAtTopSpeed - t.gripAtRest) * measured / t.topSpeed;
}

// Null unless the first player is driving at this moment, so callers need not check the current
// state themselves.
CMainCharacterStateDrive* gFirstPlayerDriveState() {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  return p && p->stateSystem.currentState == &p->states.Drive ? &p->states.Drive : nullptr;
}

CMainCharacterStateDrive::CMainCharacterStateDrive() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  checkpointTimer.passOnceCheckpoint = gDrivingPassOnceCheckpoint(w ? w->worldName : nullptr);
  // The timer keeps pointers to this object and its flags, so the state must stay at its address
  // for as long as the timer is in use.
  checkpointTimer.flags = &raceFlags;
  checkpointTimer.owner = this;
  speedWeighting.Add(0.0f, 0.0f);
  speedWeighting.Add(5.0f, 1.0f);
  speedWeighting.Add(500.0f, 1.0f);
}

CMainCharacterStateDrive::~CMainCharacterStateDrive() {
  soundManager.StopLoops();
  delete wrongWayTracker;
  delete boost;
}

// The flag goes together with the object, otherwise the boost animation would outlast the boost.
void CMainCharacterStateDrive::dropBoost() {
  delete boost;
  boost = nullptr;
  driveFlags &= ~DRIVEFLAG_BOOSTING;
}

// The player's body is a character: the horizontal velocity the state gives the transform moves it only as the
// character's input velocity (per second), as the on-foot movement hands it over.
void CMainCharacterStateDrive::driveBody() {
  CPropMainCharacter* p = Player();
  const float* v = velocityOf(p);
  // The transform's velocity is per sixtieth, hence the factor: 10 there becomes 600 a second. A
  // player without a moving transform gets zero input, and the vertical part is left at 0.
  const float input[4] = {v ? v[0] * 60.0f : 0.0f, 0.0f, v ? v[2] * 60.0f : 0.0f, 1.0f};
  p->Character_SetInputVelocity(input, 0);
}

void CMainCharacterStateDrive::startEngineLoops() {
  // The handles are overwritten below, so loops from an earlier focus have to be stopped while
  // they are still known.
  soundManager.StopLoops();
  CSFXManager* s = sounds();
  if (!s) return;
  int32_t* loops[3] = {&soundManager.idleLoop, &soundManager.lowLoop, &soundManager.highLoop};
  for (int i = 0; i < 3; ++i)
    *loops[i] = s->PlayAdvancedSound(bkStringCRC(kEngineLoops[i], 0), i == 0 ? 255 : 0, 0, nullptr, nullptr, 0, 0,
                                     0, -1, 0.0f);
  if (soundManager.lowLoop) {
    s->ShiftSoundResourceFrequency(soundManager.lowLoop, 3.0f);
    if (soundManager.highLoop) s->ShiftSoundResourceFrequency(soundManager.highLoop, 3.0f);
  }
}

void CMainCharacterStateDrive::GainFocus() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  raceStartEffect = 0;
  sparksNode = m ? m->driveNode.node : nullptr;
  sparksTimer = 0.0f;
  sparksPlaced = 0;
  forcedSkidTimer = 0.0f;
  impactSoundDelay = 0.0f;
  // Just these two bits are cleared; the other race flags, the time-out among them, carry over
  // into the new focus.
  raceFlags &= ~(0x08000000u | 0x04000000u);
  skidLoop = 0;
  skidVolume = 0.0f;
  scrapeLoop = 0;
  highSpeedEffect = m ? m->driveStateNode.node : nullptr;
  // Both nodes have to be hot rod smoke; one alone does not count.
  smokeIsHotRod = m && isHotRodSmoke(m->drivingNode[0].node) && isHotRodSmoke(m->drivingNode[1].node) ? 1 : 0;
  if (nitroCount == 0) {
    if (CFMode_World* w = p->World())
      if (CFWorldNode* overlay = w->FindNode("Nitro Overlay Set", nullptr, 1))
        overlay->ShowNode(0);
  } else {
    nitroCountFloat = float(nitroCount);
  }
  UseAlternativeFlames(m);
  const int32_t kind = p->handlingSet;
  // gDrivingTuning falls back to the first set for such a kind; the flag keeps the message from
  // being printed at each focus.
  if (kind != 0 && kind != 1 && !loggedVehicleKind) {
    bkPrintf("CMainCharacterStateDrive: vehicle kind %d is neither car nor hover, driven as the car\n", kind);
    loggedVehicleKind = 1;
  }
  tuning = gDrivingTuning(kind);
  const float front[4] = {0.0f, 90.0f, -50.0f, 1.0f};
  float rearX = 70.0f, rearZ = 65.0f;
  if (CFWorldNode* mark = m ? m->drivingNode[2].node : nullptr)
    if (mark->attachment && mark->attachment->offset) {
      // The marker may sit on either side of the car: its absolute X is used for both wheels,
      // negative for the left. Only X and Z are taken from it, the probe height stays 90.
      rearX = std::fabs(mark->attachment->offset->position[0]);
      rearZ = mark->attachment->offset->position[2];
    }
  const float rearLeft[4] = {-rearX, 90.0f, rearZ, 1.0f};
  const float rearRight[4] = {rearX, 90.0f, rearZ, 1.0f};
  for (int k = 0; k < 4; ++k) {
    probes[0].offset[k] = front[k];
    probes[1].offset[k] = rearLeft[k];
    probes[2].offset[k] = rearRight[k];
  }
  for (TDrivingProbe& probe : probes) probe.hit = 0;
  allWheelsDown = anyWheelDown = 0;
  startEngineLoops();
  const TECWorldSectorParameters* level = levelInformation();
  raceSpline = level ? gSplineNodeOf(level->driveNode.node) : nullptr;
  // The tracker is owned here and is tied to one spline, so a repeated focus has to free the old
  // one first.
  delete wrongWayTracker;
  wrongWayTracker = nullptr;
  wrongWayTracking = 0;
  if (raceSpline) {
    if (CDrivingWrongWaySplineTracker::CanTrack(raceSpline)) {
      wrongWayTracker = GAME_NEW CDrivingWrongWaySplineTracker(raceSpline, &raceFlags);
      wrongWayTracking = 1;
    } else {
      bkPrintf("CMainCharacterStateDrive: the race spline has %d knots, too few to tell the wrong way\n",
               raceSpline->knotCount);
    }
  }
  // This has to come last, since the reset already casts the wheel rays from the probe offsets
  // filled in above.
  InitialiseForReset();
}

void CMainCharacterStateDrive::InitialiseForReset() {
  CPropMainCharacter* p = Player();
  // A new placement may still be waiting in nextTransform, so that one is preferred; otherwise the
  // car would take the facing it had before the move.
  const CFTransform* pending = p->nextTransform ? p->nextTransform : p->currentTransform;
  if (pending)
    for (int k = 0; k < 4; ++k) orientation[k] = pending->rotation[k];
  up[0] = up[2] = 0.0f;
  up[1] = up[3] = 1.0f;
  speed = measuredSpeed = targetTurn = smoothedTurn = 0.0f;
  const TECWorldSectorParameters* level = levelInformation();
  // The countdown runs if the level wants it or StartCountdown was called before this reset.
  // Otherwise the count stays at 3 and Update holds the car still until StartCountdown comes.
  countdownRunning = (level && int8_t(level->driveStateFlag)) || countdownAsked ? 1 : 0;
  countdownAsked = 0;
  countdown = 3.0f;
  dropBoost();
  halted = 0;
  // An index that matches no animation, so the next HandleAnimations starts one whatever was
  // playing before.
  animationIndex = 9;
  bmVanillaQuatToDirection(heading, orientation, nullptr);
  normaliseXZ(heading);
  for (float* v : {planarVelocity, laggingVelocity}) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
  }
  if (float* v = velocityOf(p)) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
  }
  // The character keeps its own input velocity, so the zero has to be handed over too, not just
  // written to the transform.
  driveBody();
  DetectWheelStatusAndOrientate();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  if (skidding) {
    skidding = 0;
    if (m)
      for (int i : {1, 0})
        if (m->drivingNode[i].node) UtilSwitchOffEffectRecursive(m->drivingNode[i].node, 0, 0, 0);
  }
  if (m && m->drivingNode[0].node) {
    m->drivingNode[0].node->ShowNode(1);
    if (m->drivingNode[1].node) m->drivingNode[1].node->ShowNode(1);
  }
  if (m && m->drivingNode[2].node) {
    m->drivingNode[2].node->ShowNode(1);
    if (m->drivingNode[3].node) m->drivingNode[3].node->ShowNode(1);
  }
  if (skidLoop)
    if (CSFXManager* s = sounds()) s->StopSound(skidLoop);
  skidLoop = 0;
  skidVolume = 0.0f;
  // Update clears both when the countdown ends: the first makes the start happen once, the second
  // holds the start line animation.
  driveFlags |= DRIVEFLAG_STARTPENDING | DRIVEFLAG_ATSTARTLINE;
  checkpointTimer.clock = checkpointTimer.clockAtLastCheckpoint = level ? level->raceTime : 60.0f;
  checkpointTimer.lap = 1;
  checkpointTimer.nextCheckpoint = 1;
  checkpointTimer.lastSplit = 0;
  checkpointTimer.elapsed = 0.0f;
}

void CMainCharacterStateDrive::Input() {
  CPropMainCharacter* p = Player();
  const float dt = CFSystem::deltaTSeconds;
  const float t = CFSystem::deltaT60ths;
  float a = tuning.acceleration, v = tuning.topSpeed;
  if (boost) {
    a *= boost->accelerationFactor;
    v *= boost->topSpeedFactor;
  }
  // Once time is up the pedals and nitro are ignored and the steering is centred, so without a
  // boost the car rolls out.
  const bool outOfTime = raceFlags & RACEFLAG_OUTOFTIME;
  const bool throttle = !outOfTime && channelHeld(p->controller, kThrottle);
  const bool brake = !outOfTime && channelHeld(p->controller, kBrake);
  const bool nitro = !outOfTime && channelState(p->controller, kNitro) != 0;
  const bool boosting = boost && boost->topSpeedFactor > 1.0f;
  driveFlags &= ~DRIVEFLAG_BRAKING;
  // The share of an excess over a speed limit that is taken off in this step, about a tenth per
  // sixtieth.
  const float k = 1.0f - gDrivingPow(0.1f, t);
  // The brake has no effect during a speed boost, which acts as a held throttle.
  if (brake && !boosting) {
    if (speed > 0.0f) speed *= 0.99f;
    speed -= 0.5f * a * dt;
    // Braking goes on into reverse. Past the limit the speed is eased back rather than cut.
    const float reverse = -kReverseShare * v;
    if (speed < reverse) speed = speed * (1.0f - k) + reverse * k;
    driveFlags |= DRIVEFLAG_BRAKING;
  } else if (throttle || boosting) {
    // A hard turn above speed 40 costs speed even at full throttle: 50 becomes 49.9 instead of
    // rising.
    if (std::fabs(targetTurn) > kTurnHard && speed > kTurnCostSpeed)
      speed *= 0.998f;
    else
      speed += a * dt;
    // When a boost ends the limit drops at once but the speed eases down: from 65 with a limit of
    // 50, one sixtieth gives 65 * 0.9 + 50 * 0.1 = 63.5.
    if (speed > v) speed = speed * (1.0f - k) + v * k;
  } else {
    speed *= 0.99f;
  }
  // The speed above still builds up during the countdown, and Update looks at it at the start. The
  // car itself stays put, and no nitro is spent or steering read.
  if (countdown > 0.0f) {
    if (float* vel = velocityOf(p)) vel[0] = vel[2] = 0.0f;
    return;
  }
  if (nitro && !boost && nitroCount != 0) {
    --nitroCount;
    bkPrintf("CMainCharacterStateDrive: nitro at speed %.1f, %d left\n", double(speed), int(nitroCount));
    ReceiveSpeedBoost(kNitroLength, kNitroFactor, kNitroFactor);
  }
  if (outOfTime) {
    targetTurn = 0.0f;
  } else if (p->controller && p->controller->pad >= 0 && p->controller->pad < 4) {
    // The pad number indexes the controller array, so the range test above must come first.
    // Without a usable pad the last targetTurn stays in force.
    CRevolutionController& remote = CRevolutionController::ms_Controllers[p->controller->pad];
    float acc[4] = {};
    remote.GetAccPosition(acc, CONTROLLERPART_REMOTE, ACCSAMPLING_AVERAGE, 4);
    targetTurn = gDrivingTargetTurn(std::atan2(acc[2], acc[0]), tuning.steeringDeadZone, tuning.steeringLimit);
  }
  driveFlags &= ~(DRIVEFLAG_TURNLEFT | DRIVEFLAG_TURNRIGHT);
  // A positive turn is to the left. Between -0.2 and 0.2 neither flag is set.
  if (targetTurn > kTurnHard) driveFlags |= DRIVEFLAG_TURNLEFT;
  if (targetTurn < -kTurnHard) driveFlags |= DRIVEFLAG_TURNRIGHT;
}

void CMainCharacterStateDrive::RestartRace() {
  CPropMainCharacter* p = Owner();
  raceFlags = 0;
  countdown = 3.0f;
  // The restart goes through the death state, whose fade and respawn set the driving up again.
  if (p) p->stateSystem.ChangeToState(&p->states.Death);
  checkpointTimer.ArmRestart();
}

void CMainCharacterStateDrive::RefreshRaceOption() {
  const TECWorldSectorParameters* level = levelInformation();
  // The level's value is read as a signed byte and replaces the present nitro count; without level
  // settings the count stays.
  if (level) nitroCount = int8_t(level->driveCheckpointFlag);
}

void CMainCharacterStateDrive::Update() {
  if (halted) return;
  CPropMainCharacter* p = Player();
  const float dt = CFSystem::deltaTSeconds;
  const float t = CFSystem::deltaT60ths;
  CPropMainCharacter* first = CPropMainCharacter::FirstPlayer();
  _TBBody* firstBody = bodyOf(first);
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  // The bit is taken off the body as soon as the screen is no longer fully black.
  if (firstBody && (firstBody->flags & 0x100) && fade && fade->m_fLevel < 1.0f) firstBody->flags &= ~0x100u;
  HandleAnimations();
  soundManager.Update(speed);
  // From 0 down to -1 the count goes on while the car already races; below -1 this whole block is
  // skipped.
  if (countdown > -1.0f) {
    if (countdownRunning) {
      countdown -= dt;
      if (countdown < 0.0f && (driveFlags & DRIVEFLAG_STARTPENDING)) {
        bkPrintf("CMainCharacterStateDrive: the race starts at speed %.1f\n", double(speed));
        // Tested before the speed is halved: revving to 44 gives a second of skidding and a start
        // at 22.
        if (speed > kWheelSpinSpeed) forcedSkidTimer = 1.0f;
        speed *= 0.5f;
        driveFlags &= ~(DRIVEFLAG_STARTPENDING | DRIVEFLAG_ATSTARTLINE);
        if (firstBody) firstBody->flags &= ~kReleaseFlags;
      }
    } else if (float* v = velocityOf(p)) {
      v[0] = v[2] = 0.0f;
    }
    // Until the count is over nothing below runs, so neither the checkpoint clock nor the air time
    // advances at the start line.
    if (countdown > 0.0f) {
      driveBody();
      return;
    }
  }
  if (impactSoundDelay > 0.0f) impactSoundDelay -= dt;
  // The wheel state is the one from the previous frame, as the rays are cast further down. airTime
  // still holds the length of the jump here and is reset only after both landing tests.
  if (anyWheelDown) {
    if (airTime > CAR_IN_AIR_SKID_TIME) {
      forcedSkidTimer = CAR_FORCE_SKID_TIME;
      if (auto* c = dynamic_cast<CQLController*>(p->controller))
        if (CControllerRumble* r = GAME_NEW CControllerRumble()) {
          r->amplitude = 0.8f;
          r->duration = 0.5f;
          r->motorMask = 1;
          r->state = 1;
          c->AddRumble(r);
        }
    }
    if (driveFlags & DRIVEFLAG_LONGAIR) {
      if (CSFXManager* s = sounds())
        s->PlayAdvancedSound(bkStringCRC("s_hotrod_land.wav", 0), 255, 0, nullptr, nullptr, 0, 0, 0, -1, 0.0f);
      driveFlags &= ~DRIVEFLAG_LONGAIR;
    }
    airTime = 0.0f;
  } else {
    // The first pass over half a second only sets the flag; after that a flight of more than 6
    // seconds, such as off the track, restarts the race.
    airTime += dt;
    if (airTime > kLongAir && !(driveFlags & DRIVEFLAG_LONGAIR)) {
      driveFlags |= DRIVEFLAG_LONGAIR;
    } else if (airTime > kRestartAir && first && !first->states.Drive.halted) {
      RestartRace();
    }
  }
  checkpointTimer.Update();
  if (boost) {
    boost->timeLeft -= dt;
    if (boost->timeLeft < 0.0f) {
      bkPrintf("CMainCharacterStateDrive: boost over at speed %.1f\n", double(speed));
      dropBoost();
    }
  }
  DetectWheelStatusAndOrientate();
  const float k = 1.0f - gDrivingPow(tuning.turnSmoothing / 10.0f, t);
  // smoothedTurn trails the wanted turn, so a jerk of the remote does not swing the car at once.
  smoothedTurn = targetTurn * k + smoothedTurn * (1.0f - k);
  QuatYAdd(orientation, smoothedTurn * dt);
  --bFlipCount;
  float* vel = velocityOf(p);
  // Starting from the velocity the transform really has lets a change made to it elsewhere count
  // in the blend below.
  if (vel) {
    planarVelocity[0] = vel[0];
    planarVelocity[2] = vel[2];
  }
  bmVanillaQuatToDirection(heading, orientation, nullptr);
  normaliseXZ(heading);
  const float g = gDrivingGrip(tuning, measuredSpeed);
  const float wanted[4] = {heading[0] * speed, 0.0f, heading[2] * speed, 1.0f};
  // The grip is the share by which the motion follows the heading; the rest is slide. Moving at 40
  // along X while facing Z at speed 40, a grip of 0.1 gives 36 along X and 4 along Z.
  bmVectorXZLerp(planarVelocity, planarVelocity, wanted, g);
  if (vel) {
    vel[0] = planarVelocity[0];
    vel[2] = planarVelocity[2];
  }
  driveBody();
  UpdateEffects();
  ++bFlipCount;
  // Measured after the blend, so a sliding car may measure slower than speed; the next frame's
  // grip goes by this value.
  measuredSpeed = vel ? std::sqrt(vel[0] * vel[0] + vel[2] * vel[2]) : 0.0f;
  nitroCountFloat = float(nitroCount);
  if (wrongWayTracking && wrongWayTracker) wrongWayTracker->Update(0.0f, heading);
}

void CMainCharacterStateDrive::DetectWheelStatusAndOrientate() {
  CPropMainCharacter* p = Player();
  const float* position = p->currentTransform ? p->currentTransform->position : nullptr;
  CFMode_World* w = p->World();
  CFWorldSector* sector = w && w->sectorTable && w->sectorCount > 0 ? w->sectorTable[0] : nullptr;
  // The ray starts at probe height and points straight down in the world, whatever the car's tilt:
  // 90 + 60 = 150 long, ending 60 below the origin of a level car.
  float ray[4] = {0.0f, -(kProbeReach + probes[0].offset[1]), 0.0f, 1.0f};
  for (TDrivingProbe& probe : probes) {
    float turned[4];
    bmVanillaQuatRotateVector2(turned, orientation, probe.offset);
    for (int k = 0; k < 3; ++k) probe.start[k] = turned[k] + (position ? position[k] : 0.0f);
    probe.start[3] = 1.0f;
    _TBCollision results[4] = {};
    TFSectorRayTestParams params{kProbeFlags, kPlayerGroup, results};
    if (sector && position && sector->CheckRayCollisions(probe.start, ray, &params, nullptr, nullptr, p)) {
      for (int k = 0; k < 4; ++k) {
        probe.hitPoint[k] = results[0].point[k];
        probe.hitNormal[k] = results[0].normal[k];
      }
      probe.hit = 1;
    } else {
      // A wheel without ground takes the end of its ray as its point, so the normal and pitch
      // below can still be worked out and the car dips on that side.
      for (int k = 0; k < 3; ++k) probe.hitPoint[k] = probe.start[k] + ray[k];
      probe.hitPoint[3] = 1.0f;
      probe.hit = 0;
    }
  }
  allWheelsDown = probes[0].hit && probes[1].hit && probes[2].hit;
  anyWheelDown = probes[0].hit || probes[1].hit || probes[2].hit;
  float n[4];
  // Two probe points on each other give no plane: the up vector stays as it was.
  if (gDrivingGroundNormal(probes[1].hitPoint, probes[2].hitPoint, probes[0].hitPoint, n))
    bmVanillaVectorLerp(up, up, n, 1.0f - gDrivingPow(0.1f, CFSystem::deltaT60ths));
  // The slope from the rear axle's middle to the front point, over the distance between the
  // probes: a front 11.5 higher over 65 - (-50) = 115 is a slope of 0.1.
  float pitch[4] = {0.0f, probes[0].hitPoint[1] - (probes[1].hitPoint[1] + probes[2].hitPoint[1]) * 0.5f,
                    probes[1].offset[2] - probes[0].offset[2], 1.0f};
  const float pl = std::sqrt(pitch[1] * pitch[1] + pitch[2] * pitch[2]);
  if (pl > 0.0f)
    for (int k = 1; k < 3; ++k) pitch[k] /= pl;
  float q[4], half[4], q2[4], q3[4];
  bmVanillaDirectionToQuat(q, pitch, static_cast<const float*>(nullptr));
  // The slope vector runs towards positive Z while the default front probe lies at negative Z,
  // hence the half turn.
  bmVanillaQuatYRotation(half, kPi);
  bmVanillaQuatMultiply(q2, q, half);
  bmVanillaQuatMultiply(q3, q2, orientation);
  float facing[4], rotation[4];
  bmVanillaQuatToDirection(facing, q3, nullptr);
  // Only the facing is kept from the slope; the roll comes from the smoothed up vector.
  bmVanillaDirectionToQuat(rotation, facing, up);
  bmVanillaQuatNorm(rotation, rotation);
  CFTransform* pending = p->nextTransform ? p->nextTransform : p->currentTransform;
  if (pending) {
    // The tilt goes to the transform alone. orientation, which steering adds to, never takes it
    // in, so the tilt does not build up from frame to frame.
    for (int k = 0; k < 4; ++k) pending->rotation[k] = rotation[k];
    pending->flags |= FTRANSFORM_CHANGED;
  }
  // What is attached to the car gets the same rotation, so that it leans along.
  if (p->incomingAttachments && p->incomingAttachments->owner)
    if (CFWorldNode* rider = p->incomingAttachments->owner) {
      CFTransform* rt = rider->nextTransform ? rider->nextTransform : rider->currentTransform;
      if (rt) {
        for (int k = 0; k < 4; ++k) rt->rotation[k] = rotation[k];
        rt->flags |= FTRANSFORM_CHANGED;
      }
    }
}

void CMainCharacterStateDrive::HandleAnimations() {
  if (!animationNames[0])
    for (int i = 0; i < 7; ++i) animationNames[i] = bkStringCRC(kAnimations[i], 0);
  // The first match wins: a car that brakes while turning shows the brake, and one in a long jump
  // shows the jump even during a boost.
  int32_t wanted = 1;
  if (driveFlags & DRIVEFLAG_ATSTARTLINE)
    wanted = 0;
  else if (driveFlags & DRIVEFLAG_LONGAIR)
    wanted = 6;
  else if (driveFlags & DRIVEFLAG_BOOSTING)
    wanted = 5;
  else if (driveFlags & DRIVEFLAG_BRAKING)
    wanted = 4;
  else if (driveFlags & DRIVEFLAG_TURNRIGHT)
    wanted = 3;
  else if (driveFlags & DRIVEFLAG_TURNLEFT)
    wanted = 2;
  // Without this the animation would start again each frame.
  if (wanted == animationIndex) return;
  animationIndex = wanted;
  const TECMainCharacterParameters* m = Player()->MainCharacterSettings();
  if (!m) return;
  for (int i : {1, 0})
    if (CPropBase* driver = gPropBaseOf(m->drivingProp[i].node))
      driver->PlayAnimOfType(animationNames[wanted], EFAnimLoopStyle(1), EFAnimIgnore(0), 0, -1, 0.05f, 1.0f, 0.0f);
}

void CMainCharacterStateDrive::ReceiveSpeedBoost(float length, float topSpeedFactor, float accelerationFactor) {
  // The old boost goes before any test, so a refused call still cancels it; the time-out uses this
  // with three zeros.
  dropBoost();
  if (raceFlags & RACEFLAG_OUTOFTIME) return;
  if (!std::isfinite(length) || !std::isfinite(topSpeedFactor) || !std::isfinite(accelerationFactor) ||
      !(topSpeedFactor > 0.0f) || !(accelerationFactor > 0.0f)) {
    // The time-out's (0, 0, 0) only cancels; any other such boost is a bad one.
    if (length != 0.0f || topSpeedFactor != 0.0f || accelerationFactor != 0.0f)
      bkPrintf("CMainCharacterStateDrive: speed boost of factors %g and %g refused\n", double(topSpeedFactor),
               double(accelerationFactor));
    return;
  }
  boost = GAME_NEW TDrivingBoost{length, length, topSpeedFactor, accelerationFactor};
  // A factor of 1 or less is kept as a limit without flames, sound or flag: 0.5 halves the top
  // speed while it lasts.
  if (!(topSpeedFactor > 1.0f)) return;
  // A boost may arrive before the state belongs to a system, and then there is no player to ask
  // for.
  CPropMainCharacter* p = system ? Player() : nullptr;
  const TECMainCharacterParameters* m = p ? p->MainCharacterSettings() : nullptr;
  const float* v = p ? velocityOf(p) : nullptr;
  if (m)
    for (const TFNodeValue& flame : m->boostFlameEffect)
      if (flame.node) {
        UtilSwitchOnEffectRecursive(flame.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
        // The flames take on the car's velocity, otherwise they would start out at rest behind it.
        if (float* fv = velocityOf(flame.node); fv && v)
          for (int k = 0; k < 4; ++k) fv[k] = v[k];
      }
  driveFlags |= DRIVEFLAG_BOOSTING;
  if (CSFXManager* s = sounds())
    s->PlayAdvancedSound(bkStringCRC("s_hr_boost.wav", 0), 255, 0, nullptr, nullptr, 0, 0, 0, -1, 0.0f);
}

void CMainCharacterStateDrive::EndRace() {
  // Update does nothing from here on, until InitialiseForReset clears the flag and shows the
  // hidden nodes again.
  halted = 1;
  CSFXManager* s = sounds();
  if (skidLoop && s) s->StopSound(skidLoop);
  skidLoop = 0;
  skidVolume = 0.0f;
  soundManager.StopLoops();
  const TECMainCharacterParameters* m = system ? Player()->MainCharacterSettings() : nullptr;
  if (m && m->drivingNode[0].node) {
    m->drivingNode[0].node->ShowNode(0);
    if (m->drivingNode[1].node) m->drivingNode[1].node->ShowNode(0);
  }
  if (m && m->drivingNode[2].node) {
    m->drivingNode[2].node->ShowNode(0);
    if (m->drivingNode[3].node) m->drivingNode[3].node->ShowNode(0);
  }
}

void CMainCharacterStateDrive::StartCountdown() {
  countdownRunning = 1;
  const CPropMainCharacter* p = Owner();
  // When driving is not the current state, the reset that comes with its focus would overwrite
  // countdownRunning, so the wish is kept for it here.
  countdownAsked = p && p->stateSystem.currentState == this ? 0 : 1;
}

// Clears the speed along with all stored velocities, since Update would otherwise drive the car
// off again from whichever was left.
void CMainCharacterStateDrive::ZeroVelocity() {
  speed = 0.0f;
  float* still[3] = {planarVelocity, laggingVelocity, system ? velocityOf(Player()) : nullptr};
  for (float* v : still)
    if (v) {
      v[0] = v[1] = v[2] = 0.0f;
      v[3] = 1.0f;
    }
  if (system) driveBody();
}
