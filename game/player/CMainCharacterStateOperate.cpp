/*
 * Lets the player work an object mover by remote gestures, stick or button. GainFocus resets the
 * run and has the standing place worked out; Update then turns the player, walks there and, once
 * inPosition is set, passes the input on to the mover. Input supplies it through circleRate,
 * alternationTimer or operateOutput, depending on the mover's operation method. letGo sets
 * leaving, after which Input does nothing more and Update plays the way out before it asks for
 * Move. GainFocus already reads mover and standNode, so they are to be set before the state is
 * entered.
 */
#include "game/player/CMainCharacterStateOperate.h"

#include <cmath>

#include "actor/animtree.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/HudHooks.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropPowerGenerator.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "simulation/body.h"
#include "world/CFWorldNodeStandard.h"
#include "world/CFWorldSector.h"

float CMainCharacterStateOperate::fStateTimer = 0.0f;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr float kBlend = 0.2f;
constexpr float kStopBlend = 0.5f;
constexpr uint32_t kOperatingBodyFlag = 0x100u;
constexpr uint32_t kCharacterFlagA = 0x04000000u;
constexpr uint32_t kCharacterFlagB = 0x08000000u;
constexpr int kJumpChannel = 4, kAttackChannel = 6, kLookChannel = 11;
constexpr float kStickScale = 3.0525e-05f;  // 1 / 32760
constexpr float kCircleDecay = 0.7f;
constexpr float kCircleRateFloor = 0.01f;
constexpr float kAlternationFrames = 20.0f;
constexpr float kOutputCap = 2.0f;
constexpr float kAmountDecay = 0.1f;  // per 60th
constexpr float kPointerScale = 300.0f;
constexpr float kPlungerIdle = 0.35f;

// Gesture tuning.
constexpr float fAccThreshold = 0.3f;
constexpr float fMinMag2D = 0.75f;
// A cosine: below -0.5 the new stroke points more than 120 degrees away from the last.
constexpr float fOppositeDirMinDot = -0.5f;
constexpr float fMaxLookingDelay = 0.5f;
constexpr float fDirectionChangeDelay = 0.2f;
constexpr float fZShakeMax = 2.6f;
constexpr float fMag = 0.21f;
constexpr float fBoundMax = 0.35f;
constexpr float fDPDOffsetAmnt = -50.0f;
constexpr float fButtonBashRevCatchupSpeed = 0.75f;
constexpr float fTabDistanceTolerance = 2000.0f;
constexpr float fDistanceMul = 1.0f;
constexpr float fButtonBashPullTabBound = 2.5f;
constexpr float fPositionY = -30.0f;

// Reticule display flags written here.
constexpr uint32_t kReticuleFollows = 0x20000000u;
constexpr uint32_t kReticuleSprite = 0x10000000u;
constexpr uint32_t kReticuleHoldDirection = 0x01000000u;
constexpr uint32_t kReticuleDirections = 0x00F00000u;
constexpr uint32_t kReticuleRight = 0x00400000u;

// fmod keeps the sign of its input, so a negative rest is moved up: -pi/2 becomes 3pi/2. The
// bearings below are compared in this range from 0 to 2 pi.
float reduce(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

// Turns the rotation's forward axis into an angle about the vertical: 0 along +z, pi/2 along +x.
// The result can be negative, so callers pass it through reduce().
float headingOf(const float* q) {
  float d[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bmVanillaQuatToDirection(d, q, nullptr);
  return std::atan2(d[0], d[2]);
}

/// p grows toward 1 over `time` seconds' worth of 60ths, as the approach always has.
float grow(float p, float time) {
  const float dt = CFSystem::deltaT60ths;
  // Works out to p + 0.025 * dt / time: with time 1 and dt 1 it takes about 40 steps. time must
  // not be 0, which the callers test first, and the cap gives the exact 1.0 they compare with.
  const float next = 0.75f * p + 0.25f * (p + 0.1f * dt / time);
  return next > 1.0f ? 1.0f : next;
}

CRevolutionController* remoteOf(const CPropMainCharacter* p) {
  const int port = p && p->controller ? p->controller->pad : -1;
  return port >= 0 && port < 4 ? &CRevolutionController::ms_Controllers[port] : nullptr;
}

const _TBIInputChannel* channelOf(const CPropMainCharacter* p, int i) {
  return p->controller ? p->controller->Channel(i) : nullptr;
}

CFWorldNode* reticule() {
  CFWorldNode* r = g_globalData.m_pxDPDReticule;
  return r && g_reticuleHooks.isReticule && g_reticuleHooks.isReticule(r) ? r : nullptr;
}

void reticuleFlags(CFWorldNode* r, uint32_t set, uint32_t clear) {
  if (r && g_reticuleHooks.changeDisplayFlags) g_reticuleHooks.changeDisplayFlags(r, set, clear);
}

void reticuleLook(CFWorldNode* r, int32_t targetAlpha, int32_t alpha, float scale) {
  if (r && g_reticuleHooks.setLook) g_reticuleHooks.setLook(r, 127, targetAlpha, alpha, scale);
}

CFWorldNode* operateEffect(const CPropMainCharacter* p) {
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  return m ? m->operateEffect.node : nullptr;
}

void switchOffOperateEffect(const CPropMainCharacter* p) {
  if (CFWorldNode* e = operateEffect(p)) UtilSwitchOffEffectRecursive(e, 0, 0, 0);
}
}  // namespace

// Accepts the three object types for which OperatingAnimOf has an animation, as long as the mover
// is enabled, unfinished and has a control object left unlocked.
int CMainCharacterStateOperate::CanTakeUp(CPropObjectMover* m) {
  if (!m || !(m->nodeFlags & FNODE_ENABLED) || m->m_bCompleted || m->AreAllControlObjectsLocked()) return 0;
  const int type = m->GetObjectType();
  return type == 0 || type == 1 || type == 3 ? 1 : 0;
}

int32_t CMainCharacterStateOperate::OperatingAnimOf(int32_t objectType) {
  switch (objectType) {
    case 0: return OPERATE_ANIM_WINCH;
    case 1: return OPERATE_ANIM_LEVER;
    case 3: return OPERATE_ANIM_PULL;
    default: return OPERATE_NO_ANIM;
  }
}

const TECObjectMoverParameters* CMainCharacterStateOperate::moverClass() const {
  return mover ? mover->m_pMoverClass : nullptr;
}

int32_t CMainCharacterStateOperate::controlKind() const {
  const TECObjectMoverParameters* s = moverClass();
  return s ? s->m_nOperationMethod : -1;
}

CPropPowerGenerator* CMainCharacterStateOperate::pumpedGenerator() const {
  CPropPowerGenerator* g = gPowerGeneratorOf(mover);
  return g && controlKind() == OPERATE_KIND_PUMP ? g : nullptr;
}

_TBAnimTreeNode* CMainCharacterStateOperate::animNode(int32_t id) const {
  CPropCharacterAnimSystem* a = Player()->animSystem;
  _TBAnimTreeNode** slot = a ? a->OverlayNodeSlot(id) : nullptr;
  return slot ? *slot : nullptr;
}

bool CMainCharacterStateOperate::endAnimRunning() const {
  CPropCharacterAnimSystem* a = Player()->animSystem;
  const _TBAnimTreeNode* n = animNode(OPERATE_ANIM_WINCH_END);
  // An overlay with no tree node under it shows nothing and is over at once.
  return a && a->IsOverlayAnimActive(OPERATE_ANIM_WINCH_END) && n && n->position < 1.0f;
}

CFWorldNode* CMainCharacterStateOperate::powerBar() const {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w && w->globalSector ? w->globalSector->FindNode("Power Generator Bar") : nullptr;
}

void CMainCharacterStateOperate::GainFocus() {
  CPropMainCharacter* p = Player();
  if (mover) {
    mover->ExcludeFromSimulation(1);
    mover->PerformActivationActions(1);
  }
  if (CPropPowerGenerator* g = pumpedGenerator()) {
    const TECPowerGeneratorParameters* s = g->m_pGeneratorClass;
    CPropPowerGenerator::ms_fPowerGenerated = s && s->m_fMaxPower != 0.0f ? g->m_fPower / s->m_fMaxPower : 0.0f;
    gHudShowOverlayByType(g_globalData.m_pxOverlayManager, OPERATE_POWER_OVERLAY);
    if (CFWorldNode* r = reticule()) {
      reticuleLook(r, 127, 127, 0.4f);
      reticuleFlags(r, kReticuleFollows | kReticuleHoldDirection, kReticuleSprite | kReticuleDirections);
      CFWorldNode* bar = powerBar();
      if (bar && bar->type == FNODETYPE_OVERLAY)
        static_cast<CFWorldNodeOverlay*>(bar)->AlterToPositionY(fPositionY, 0.0f, 0, 0);
    }
  }
  p->StopMovement();
  if (p->character) {
    for (float* v : {p->character->inputVelocity, p->character->extraVelocity}) v[0] = v[1] = v[2] = 0.0f;
  }
  SetupCharacterAnimPosition();
  p->moveState = MAINCHARACTER_WALK;
  positionProgress = rotationProgress = 0.0f;
  for (float& t : p->flightMessageTimers) t = 0.0f;
  p->flightMessageMask = 0;
  inputFlags = 0;
  lastCircleAngle = 0.0f;
  circleRate = 0.0f;
  leaving = 0;
  inPosition = 0;
  smoothedAmount = amount = 0.0f;
  catchUpRate = 0.01f;
  operating = 1;
  strokeIdleTime = 0.0f;
  plungerPhase = 0;
  operateOutput = 0.0f;
  // circleInput() takes an angle from this detector just in state 1; starting it in state 2 with
  // angle 0 keeps an earlier circle from counting.
  if (controlKind() == OPERATE_KIND_CIRCLE) {
    if (CRevolutionController* remote = remoteOf(p)) {
      CRevolutionController::CircleDetector& c = remote->circleDetectors[0];
      c.state = 2;
      c.part = CONTROLLERPART_REMOTE;
      c.axisA = 0;
      c.axisB = 1;
      c.totalAngle = 0.0f;
      c.window = 8;
    }
  }
}

// Works out the start, the target and the leaving point, with a time from 0 to 1 for the turn and
// for the walk. Movers that can be worked from any side use the line from mover to player; others
// take over the position and rotation of standNode, and type 3 keeps the leaving point from the
// line.
void CMainCharacterStateOperate::SetupCharacterAnimPosition() {
  CPropMainCharacter* p = Player();
  const CFTransform* me = p->currentTransform;
  if (!me) return;
  for (int k = 0; k < 4; ++k) {
    startOrientation[k] = me->rotation[k];
    startPosition[k] = me->position[k];
  }
  const TECObjectMoverParameters* s = moverClass();
  const CFTransform* at = mover ? mover->currentTransform : nullptr;
  if (!mover || !s || !at) return;
  const bool freeStand = s->m_bOperateFromAnySide != 0;
  if (freeStand || mover->GetObjectType() == 3) {
    float d[4] = {me->position[0] - at->position[0], 0.0f, me->position[2] - at->position[2], 1.0f};
    float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (length == 0.0f) {
      // On the mover's axis there is no line to the player: the mover's facing gives it.
      bmVanillaQuatToDirection(d, at->rotation, nullptr);
      d[1] = 0.0f;
      length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    }
    if (length > 0.0f) d[0] /= length, d[2] /= length;
    for (int k : {0, 2}) {
      // With the mover at x 0, the player at x 100 and a distance of 50, the target is x 50 and
      // the leaving point x 80.
      targetPosition[k] = at->position[k] + d[k] * s->m_fOperateDistance;
      leavePosition[k] = targetPosition[k] + d[k] * 30.0f;
    }
    targetPosition[1] = leavePosition[1] = at->position[1];
    const float towards[4] = {-d[0], 0.0f, -d[2], 1.0f};
    bmVanillaDirectionToQuat(targetOrientation, towards, static_cast<const float*>(nullptr));
  }
  if (freeStand) {
    const float objectHeading = reduce(headingOf(at->rotation));
    const float dx = me->position[0] - at->position[0], dz = me->position[2] - at->position[2];
    const float bearing = reduce(std::atan2(dx, dz));
    // Measured from the side behind the mover, where the offset is 0. An offset of -pi/2 becomes
    // 3pi/2 and so animOffset 0.75; Update adds it to the crank position to fit the pose to the
    // player's side.
    float offset = bmVanillaFindShortestAngleSigned(reduce(objectHeading + kPi), bearing);
    if (offset < 0.0f) offset += kTwoPi;
    animOffset = offset / kTwoPi;
    // The share of a half turn still to make: 90 degrees gives 0.5, and facing the mover already
    // gives 0, which skips the gradual turn.
    rotationTime = bmVanillaFindShortestAngle(reduce(headingOf(me->rotation)), reduce(bearing + kPi)) / kPi;
    const float distance = std::sqrt(dx * dx + dz * dz) / 200.0f;
    // Capped so that 200 units or more take the same time; 100 units give 0.5. The stand node
    // below is reckoned with 100 units instead.
    positionTime = distance > 1.0f ? 1.0f : distance;
    return;
  }
  animOffset = 0.0f;
  const CFTransform* stand = standNode ? standNode->currentTransform : nullptr;
  if (!stand) return;
  const float dx = me->position[0] - stand->position[0], dz = me->position[2] - stand->position[2];
  const float toNode = reduce(std::atan2(dx, dz) + kPi);
  rotationTime = bmVanillaFindShortestAngle(reduce(headingOf(me->rotation)), toNode) / kPi;
  const float distance = std::sqrt(dx * dx + dz * dz) / 100.0f;
  positionTime = distance > 1.0f ? 1.0f : distance;
  for (int k = 0; k < 4; ++k) {
    targetPosition[k] = stand->position[k];
    targetOrientation[k] = stand->rotation[k];
  }
}

// Sets the velocity that closes the gap within one update: a gap of 2 with dt 1 gives 120 per
// second, with dt 2 it gives 60. Callers move the point along step by step, so the walk follows
// their progress.
void CMainCharacterStateOperate::approachPoint(const float* point) {
  CPropMainCharacter* p = Player();
  const float dt = CFSystem::deltaT60ths;
  if (dt == 0.0f || !p->currentTransform) return;  // no time, no velocity to get there
  const float* at = p->currentTransform->position;
  const float v[4] = {(point[0] - at[0]) / dt * 60.0f, (point[1] - at[1]) / dt * 60.0f,
                      (point[2] - at[2]) / dt * 60.0f, 1.0f};
  p->Character_SetInputVelocity(v, 0);
}

void CMainCharacterStateOperate::Update() {
  CPropMainCharacter* p = Player();
  const TECObjectMoverParameters* s = moverClass();
  if (controlKind() == OPERATE_KIND_CIRCLE)
    gHudSetInfo(g_globalData.m_pxOverlayManager, OPERATE_INFO_OVERLAY, bkStringCRC("TUTORIAL_GENERIC_84", 0), 10,
                0.5f);
  const bool freeStand = s && s->m_bOperateFromAnySide;
  if (leaving) {
    if (!endAnimRunning()) {
      if (freeStand) p->PlaceAtPoint(leavePosition, nullptr);
      States()->ChangeToState(&p->states.Move);
      return;
    }
    if (freeStand || (mover && mover->GetObjectType() == 3)) {
      const _TBAnimTreeNode* n = animNode(OPERATE_ANIM_WINCH_END);
      const float t = n ? (n->position > 1.0f ? 1.0f : n->position) : 0.0f;
      float point[4];
      // Ties the way out to the end overlay: at position 0.5 the player is led to the middle
      // between the two points.
      bmVanillaVectorLerp(point, targetPosition, leavePosition, t);
      approachPoint(point);
    }
    return;
  }
  if (!freeStand && standNode && standNode->currentTransform)
    for (int k = 0; k < 4; ++k) targetPosition[k] = standNode->currentTransform->position[k];
  const int32_t anim = OperatingAnimOf(mover ? mover->GetObjectType() : OBJECTMOVER_NO_TYPE);
  if (!inPosition) {
    // The turn comes first; the walk starts in the update in which rotationProgress reaches
    // exactly 1. A time of 0 goes there at once, which also keeps grow() from dividing by it.
    if (rotationProgress != 1.0f) {
      rotationProgress = rotationTime == 0.0f ? 1.0f : grow(rotationProgress, rotationTime);
      float q[4];
      bmVanillaQuatLerp(q, startOrientation, targetOrientation, rotationProgress);
      p->PlaceAtPoint(nullptr, q);
    }
    if (rotationProgress == 1.0f) {
      if (positionTime == 0.0f) {
        inPosition = 1;
      } else {
        positionProgress = grow(positionProgress, positionTime);
        // Goes by progress, not by the place reached; the PlaceAtPoint call further down puts the
        // player exactly on the target from the next update on.
        if (positionProgress == 1.0f) inPosition = 1;
        float point[4];
        bmVanillaVectorLerp(point, startPosition, targetPosition, positionProgress);
        approachPoint(point);
      }
    }
    // From here to the return runs once, in the update that brings the player into position.
    if (!inPosition) return;
    if (CPropCharacterAnimSystem* a = p->animSystem; a && anim != OPERATE_NO_ANIM) {
      a->OverlaySingleAnim(anim, kBlend, kBlend, 0);
      if (_TBAnimTreeNode* n = animNode(anim)) {
        baAnimTreeSetNodeAnimPosition(n, mover->m_fCrankPosition, 0);
        if (a->IsOverlayAnimActive(anim)) baAnimTreeSetNodeAnimSpeed(n, 0.0f);  // the mover drives it
      }
    }
    if (p->body) bcBodySetFlags(p->body, kOperatingBodyFlag, kOperatingBodyFlag);
    p->moveState = MAINCHARACTER_IDLE;
    if (mover)
      bkPrintf("CMainCharacterStateOperate: works 0x%08X from cycle position %.3f\n", unsigned(mover->nameCrc),
               double(mover->m_fCrankPosition));
    return;
  }
  if (s) {
    switch (s->m_nOperationMethod) {
      case OPERATE_KIND_CIRCLE:
        if (circleRate != 0.0f) mover->Operate(circleRate, 1.0f);
        break;
      case OPERATE_KIND_STICK_SIDEWAYS:
      case OPERATE_KIND_STICK_UPDOWN:
        if (alternationTimer > 0.0f) {
          // One change of side drives the mover for 20 60ths. The clamp to exactly 0 matters, as
          // stickInput() takes no new stroke until the timer equals 0.
          alternationTimer -= CFSystem::deltaT60ths;
          if (alternationTimer < 0.0f) alternationTimer = 0.0f;
          const bool sideways = s->m_nOperationMethod == OPERATE_KIND_STICK_SIDEWAYS;
          const bool set = inputFlags & (sideways ? OPERATE_INPUT_STICK_X_SIDE : OPERATE_INPUT_STICK_Y_SIDE);
          // The flag tells which side the stick went to last, and each side has its own gate: a
          // gate of 0 lets the stroke run out without moving the mover.
          const uint8_t gate = sideways ? (set ? s->m_bStrokeGate1 : s->m_bStrokeGate2)
                                        : (set ? s->m_bStrokeGate4 : s->m_bStrokeGate3);
          if (gate) mover->Operate(1.0f, 1.0f);
        }
        break;
      case OPERATE_KIND_PUMP:
        if (operateOutput != 0.0f) mover->OperateEx(operateOutput);
        break;
      default: break;  // no other kind drives anything
    }
  }
  if (TFSimObjectCharacter* c = p->character) {
    for (float* v : {c->inputVelocity, c->baseVelocity, c->extraVelocity}) {
      v[0] = v[1] = v[2] = 0.0f;
      v[3] = 1.0f;
    }
  }
  p->PlaceAtPoint(targetPosition, nullptr);
  float position = animOffset + (mover ? mover->m_fCrankPosition : 0.0f);
  // Wraps the cycle: offset 0.75 and crank 0.5 make 1.25, shown as 0.25.
  if (position > 1.0f) position -= 1.0f;
  if (p->gameType == MAINCHARACTER_SPLINE_TRAVEL) {
    if (p->character) p->character->characterFlags = (p->character->characterFlags | kCharacterFlagA) & ~kCharacterFlagB;
    float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    p->Update2_5D(0, none);
  }
  if (_TBAnimTreeNode* n = anim != OPERATE_NO_ANIM ? animNode(anim) : nullptr)
    baAnimTreeSetNodeAnimPosition(n, position, 0);
}

// Stores a release boost in a mover that is unfinished and away from position 0; a class value of
// 0 or less gives the default. letGo() and LoseFocus() can both call it during one exit, and the
// second call works out the same boost.
void CMainCharacterStateOperate::releaseObject() {
  if (!mover || mover->m_bCompleted || mover->m_fCrankPosition == 0.0f) return;
  const TECObjectMoverParameters* s = moverClass();
  const float boost = s ? s->m_fReleaseBoost : 0.0f;
  mover->m_fActiveReleaseBoost = boost > 0.0f ? boost : OBJECTMOVER_DEFAULT_RELEASE_BOOST;
}

void CMainCharacterStateOperate::letGo() {
  CPropMainCharacter* p = Player();
  const int32_t type = mover ? mover->GetObjectType() : OBJECTMOVER_NO_TYPE;
  const int32_t anim = OperatingAnimOf(type);
  if (CPropCharacterAnimSystem* a = p->animSystem) {
    if (anim != OPERATE_NO_ANIM) a->StopOverlayAnim(anim, kStopBlend);
    // Update waits for this overlay before it asks for Move; type 1 starts none and so has no way
    // out to play.
    if (type == 0 || type == 3) a->OverlaySingleAnim(OPERATE_ANIM_WINCH_END, kBlend, kBlend, 0);
  }
  if (p->body) bcBodySetFlags(p->body, kOperatingBodyFlag, 0);
  leaving = 1;
  if (mover) {
    bkPrintf("CMainCharacterStateOperate: lets go of 0x%08X at cycle position %.3f after %d turns\n",
             unsigned(mover->nameCrc), double(mover->m_fCrankPosition), int(mover->m_nTurnCount));
    mover->PlayMoverSound(mover->m_uReleaseSound);
  }
  releaseObject();
}

void CMainCharacterStateOperate::Input() {
  CPropMainCharacter* p = Player();
  if (leaving) return;
  // Switched off at the start of each input, so that the effect from a press lasts until the next
  // one runs.
  switchOffOperateEffect(p);
  if (!p->controller || p->controller->channelCount <= 0) {
    const int32_t anim = OperatingAnimOf(mover ? mover->GetObjectType() : OBJECTMOVER_NO_TYPE);
    if (p->animSystem && anim != OPERATE_NO_ANIM) p->animSystem->StopOverlayAnim(anim, kStopBlend);
    States()->ChangeToState(&p->states.Move);
    releaseObject();
    return;
  }
  const TECObjectMoverParameters* s = moverClass();
  const _TBIInputChannel* jump = channelOf(p, kJumpChannel);
  // Tested before inPosition, so the player can also let go during the approach. A free-spinning
  // mover is not released for m_bAllAtEnd, so it can be turned on past that point.
  if ((mover && mover->m_bAllAtEnd && !(s && s->m_bFreeSpinning)) || (mover && mover->m_bCompleted) ||
      (jump && jump->edge == 2))
    letGo();
  if (!inPosition || !s) return;
  switch (s->m_nOperationMethod) {
    case OPERATE_KIND_CIRCLE: circleInput(); break;
    case OPERATE_KIND_STICK_SIDEWAYS: stickInput(0, OPERATE_INPUT_STICK_X_SIDE, false); break;
    case OPERATE_KIND_STICK_UPDOWN: stickInput(1, OPERATE_INPUT_STICK_Y_SIDE, true); break;
    case OPERATE_KIND_PUMP: pumpInput(); break;
    default: break;
  }
}

void CMainCharacterStateOperate::circleInput() {
  const float dt = CFSystem::deltaT60ths;
  // Raising to the power dt makes the decay independent of the frame rate: 0.2 falls to 0.14 after
  // one 60th and to 0.098 after two. Steps of 2.05 or longer go to std::pow rather than the table
  // lookup.
  circleRate *= dt < 2.05f ? PowLookUp(kCircleDecay, dt) : std::pow(kCircleDecay, dt);
  if (circleRate < kCircleRateFloor && circleRate > -kCircleRateFloor) circleRate = 0.0f;
  CRevolutionController* remote = remoteOf(Player());
  if (!remote) return;
  float acc[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  remote->GetAccPosition(acc, CONTROLLERPART_REMOTE, ACCSAMPLING_AVERAGE, 4);
  const float length = std::sqrt(acc[0] * acc[0] + acc[1] * acc[1] + acc[2] * acc[2]);
  const float z = length > 0.0f ? acc[2] / length : 0.0f;
  circleFailTimer = z > OPERATE_CIRCLE_Z_TOLERANCE ? circleFailTimer + CFSystem::deltaTSeconds : 0.0f;
  const CRevolutionController::CircleDetector& c = remote->circleDetectors[0];
  if (c.state != 1 || !(circleFailTimer < OPERATE_CIRCLE_DETECT_MIN_FAIL_DURATION)) {
    // Marks the angle as unknown, so that the next circle found gives just a starting angle and no
    // jump in rate across the gap.
    lastCircleAngle = OPERATE_NO_CIRCLE_ANGLE;
    return;
  }
  const float a = reduce(c.totalAngle);
  if (lastCircleAngle < OPERATE_NO_CIRCLE_ANGLE) {
    // The shortest difference copes with a total that passes 2 pi: from 6.2 to 0.1 is a small step
    // of about 0.18.
    float r = bmVanillaFindShortestAngleSigned(a, lastCircleAngle);
    const TECObjectMoverParameters* s = moverClass();
    if (s && s->m_bFreeSpinning) r = -r;  // reversible: the other way drives it back
    else if (r < -0.0001f) r = -r;         // either way drives it forwards
    // Radians to turns, 1 / (2 pi): a quarter turn, pi/2, since the last update gives 0.25.
    circleRate = r * 0.15915494f;
  }
  lastCircleAngle = a;
}

// Counts a stroke when the stick crosses to the other side, not while it stays there. The flag
// remembers the side: for the sideways kind a value below 0 sets it and starts the timer, and then
// it takes a value above 0 to count again. A missing channel reads as 0 and counts as neither
// side.
void CMainCharacterStateOperate::stickInput(int32_t channel, uint32_t flag, bool setWhenPositive) {
  if (alternationTimer != 0.0f) return;
  const _TBIInputChannel* c = channelOf(Player(), channel);
  const float v = c ? float(c->value) * kStickScale : 0.0f;
  const bool set = inputFlags & flag;
  const bool clears = setWhenPositive ? v < 0.0f : v > 0.0f;
  const bool sets = setWhenPositive ? v > 0.0f : v < 0.0f;
  if (set && clears) {
    inputFlags &= ~flag;
    alternationTimer = kAlternationFrames;
  } else if (!set && sets) {
    inputFlags |= flag;
    alternationTimer = kAlternationFrames;
  }
}

// Collects effort in amount, lets it decay, and lets smoothedAmount follow at a limited speed;
// operateOutput comes from the smoothed value. The game type and object type choose the gesture:
// plunger or z swings in spline travel, otherwise pull tab or button presses.
void CMainCharacterStateOperate::pumpInput() {
  CPropMainCharacter* p = Player();
  const float dt = CFSystem::deltaT60ths;
  float acc[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float pointer[2] = {0.0f, 0.0f};
  if (CRevolutionController* remote = remoteOf(p)) {
    remote->GetAccPosition(acc, CONTROLLERPART_REMOTE, ACCSAMPLING_AVERAGE, 4);
    pointer[0] = kPointerScale * remote->pointer.posX;
    pointer[1] = kPointerScale * remote->pointer.posY;
  }
  const int32_t type = mover ? mover->GetObjectType() : OBJECTMOVER_NO_TYPE;
  if (p->gameType == MAINCHARACTER_SPLINE_TRAVEL) {
    if (type == 0) {
      PlungerUpdate(acc);
    } else {
      // The flag alternates, so the swing has to go past 0.3 and then past -0.3 to count twice;
      // jitter between the two adds nothing.
      if ((inputFlags & OPERATE_INPUT_STICK_X_SIDE) && acc[2] > fAccThreshold) {
        inputFlags &= ~OPERATE_INPUT_STICK_X_SIDE;
        amount += 1.0f;
      } else if (!(inputFlags & OPERATE_INPUT_STICK_X_SIDE) && acc[2] < -fAccThreshold) {
        inputFlags |= OPERATE_INPUT_STICK_X_SIDE;
        amount += 1.0f;
      }
      // At 0.1 per 60th one swing's worth is gone after ten. PlungerUpdate does its own decay and
      // is left out here.
      amount -= kAmountDecay * dt;
    }
    if (amount < 0.0f) amount = 0.0f;
  } else {
    if (type == 3 && moverClass()) {
      const float prepared[2] = {pointer[0] + fDPDOffsetAmnt, -pointer[1]};
      PullTabUpdate(acc, prepared);
    } else {
      const _TBIInputChannel* attack = channelOf(p, kAttackChannel);
      inputFlags = attack && attack->edge == 2 ? inputFlags | OPERATE_INPUT_FRESH_PRESS
                                               : inputFlags & ~OPERATE_INPUT_FRESH_PRESS;
      if (inputFlags & OPERATE_INPUT_FRESH_PRESS) {
        if (mover) mover->PlayMoverSound(mover->m_uTurnSound);
        amount += 1.0f;
        if (CFWorldNode* e = operateEffect(p)) UtilSwitchOnEffectRecursive(e, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
      }
    }
    amount -= kAmountDecay * dt;
    if (amount < 0.0f) amount = 0.0f;
  }
  // catchUpRate is 0.01 from GainFocus, so a rise of 1.0 takes 100 60ths; PullTabUpdate raises it
  // to 0.75. Within one step the value is set directly, or it would swing about its target.
  const float step = catchUpRate * dt;
  if (std::fabs(amount - smoothedAmount) < step) smoothedAmount = amount;
  else smoothedAmount += amount > smoothedAmount ? step : -step;
  const TECObjectMoverParameters* s = moverClass();
  // Effort beyond the cap of 2 is lost: 3 with a scale of 0.5 gives 1.0, the same as 2.
  operateOutput = (smoothedAmount < kOutputCap ? smoothedAmount : kOutputCap) * (s ? s->m_fMovementScale : 0.0f);
}

// Recognises pumping from strokes in x and y. Phase 0 waits for a first strong stroke, 1 and 2
// alternate with each reversal, and effort is added on the step from 2 back to 1, so two reversals
// make one pump.
void CMainCharacterStateOperate::PlungerUpdate(const float* acc) {
  strokeIdleTime += CFSystem::deltaTSeconds;
  fStateTimer += CFSystem::deltaTSeconds;
  float v[2] = {acc[0], acc[1]};
  const float m = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (m >= 1.1754944e-38f) v[0] /= m, v[1] /= m;
  if (plungerPhase == 0) {
    if (m > fMinMag2D) {
      lastStrokeDirection[0] = v[0];
      lastStrokeDirection[1] = v[1];
      plungerPhase = 1;
      fStateTimer = 0.0f;
    }
  } else if (fStateTimer > fMaxLookingDelay || std::fabs(acc[2]) > fZShakeMax) {
    // More than half a second without a reversal, or a strong z shake, breaks off the pumping.
    plungerPhase = 0;
  } else if (m > fMinMag2D) {
    if (lastStrokeDirection[0] * v[0] + lastStrokeDirection[1] * v[1] < fOppositeDirMinDot) {
      if (plungerPhase == 1) {
        plungerPhase = 2;
      } else {
        plungerPhase = 1;
        amount += 0.5f * fMag * m;
      }
      lastStrokeDirection[0] = v[0];
      lastStrokeDirection[1] = v[1];
      fStateTimer = 0.0f;
      strokeIdleTime = 0.0f;
    } else if (fStateTimer > fDirectionChangeDelay) {
      // Still strong but not reversed after 0.2 s: the next stroke has to start a new pump.
      plungerPhase = 0;
    }
  }
  // Effort holds while reversals come less than 0.35 s apart and drains after that.
  if (strokeIdleTime >= kPlungerIdle) amount -= kAmountDecay * CFSystem::deltaT60ths;
  smoothedAmount = smoothedAmount < 0.0f ? 0.0f : smoothedAmount > fBoundMax ? fBoundMax : smoothedAmount;
}

// Takes effort from the distance by which the pointer is to the right of the power bar while a
// button is down near it. Without a bar nothing changes but the catch-up rate.
void CMainCharacterStateOperate::PullTabUpdate(const float*, const float* pointer) {
  catchUpRate = fButtonBashRevCatchupSpeed;
  CFWorldNode* bar = powerBar();
  if (!bar) return;
  float barX = 0.0f, barY = 0.0f;
  if (bar->type == FNODETYPE_OVERLAY) {
    const auto* o = static_cast<CFWorldNodeOverlay*>(bar);
    barX = o->properties[FOVERLAY_X].value;
    barY = o->properties[FOVERLAY_Y].value;
  } else if (bar->currentTransform) {
    barX = bar->currentTransform->position[0];
    barY = bar->currentTransform->position[1];
  }
  const float dx = pointer[0] - barX, dy = pointer[1] - barY;
  CFWorldNode* r = reticule();
  // Squared on both sides to save the root: 2000 stands for about 44.7 units.
  if (dx * dx + dy * dy < fTabDistanceTolerance) {
    reticuleLook(r, 127, 127, -1.0f);
    reticuleFlags(r, 0, kReticuleSprite);
    const CPropMainCharacter* p = Player();
    const _TBIInputChannel* attack = channelOf(p, kAttackChannel);
    const _TBIInputChannel* look = channelOf(p, kLookChannel);
    if (((attack && attack->edge != 0) || (look && look->edge != 0)) && dx > 0.0f) {
      amount += dx / fDistanceMul;
      reticuleFlags(r, kReticuleHoldDirection | kReticuleRight, kReticuleDirections & ~kReticuleRight);
    }
  } else {
    reticuleLook(r, 48, -1, -1.0f);
    reticuleFlags(r, kReticuleHoldDirection, kReticuleSprite | kReticuleDirections);
  }
  amount = amount < 0.0f ? 0.0f : amount > fButtonBashPullTabBound ? fButtonBashPullTabBound : amount;
}

// Takes back what GainFocus set up, also for an exit that did not pass through letGo(), which is
// why it repeats letGo()'s release, overlay stop and body flag.
void CMainCharacterStateOperate::LoseFocus() {
  CPropMainCharacter* p = Player();
  reticuleFlags(reticule(), 0, kReticuleHoldDirection | kReticuleDirections);
  switchOffOperateEffect(p);
  if (pumpedGenerator()) gHudHideOverlayByType(g_globalData.m_pxOverlayManager, OPERATE_POWER_OVERLAY, 0);
  if (mover) {
    mover->ExcludeFromSimulation(0);
    mover->PerformActivationActions(0);
    releaseObject();
  }
  if (p->gameType == MAINCHARACTER_SPLINE_TRAVEL && p->character)
    p->character->characterFlags |= kCharacterFlagA | kCharacterFlagB;
  const int32_t anim = OperatingAnimOf(mover ? mover->GetObjectType() : OBJECTMOVER_NO_TYPE);
  if (p->animSystem && anim != OPERATE_NO_ANIM) p->animSystem->StopOverlayAnim(anim, kStopBlend);
  if (p->body) bcBodySetFlags(p->body, kOperatingBodyFlag, 0);
  inPosition = 0;
  operating = 0;
}
