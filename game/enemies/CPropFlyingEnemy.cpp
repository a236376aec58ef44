/*
 * Runs two kinds of flying enemy on a shared base: one flies along its own spline, the other keeps
 * to points on the player's flight path. Both are parked at load, and StartAttack wakes them and
 * notes which flying camera the player is on. The base Update runs the states while the player is
 * still on that camera, or while the enemy is dying. A state change is requested at any time and
 * takes effect in PostUpdate. Once the defeated flag is set, StartAttack no longer shows the
 * enemy, and the flag is saved.
 */
#include "game/enemies/CPropFlyingEnemy.h"

#include <cmath>
#include <cstring>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropProjectile.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeSpline.h"
#include "game/props/PropSplines.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFSplineTransform.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

// The user functions below index their values by number in this order (0 flag, 1 time, 2 node
// flags), so the table and both functions must change together.
const TSaveItem gFlyingSplineEnemyRecord[FLYINGSPLINE_RECORD_ITEMS] = {
    {SAVEITEM_S32, "finished flag"},
    {SAVEITEM_F32, "spline time"},
    {SAVEITEM_U32, "node flags"},
};
const TSaveItem gFlyingHoverEnemyRecord[FLYINGHOVER_RECORD_ITEMS] = {
    {SAVEITEM_S32, "finished flag"},
    {SAVEITEM_U32, "node flags"},
};

namespace {
// Degrees to radians: 180 times this is about 3.14159.
constexpr float kDegrees = 0.01745329238474369f;
constexpr float kStill = 1e-6f;

// A class value that is no number or below 0 takes the class's default, logged.
float checked(float value, float fallback, uint32_t node, const char* what) {
  if (std::isfinite(value) && value >= 0.0f) return value;
  bkPrintf("CPropFlyingEnemy: ERROR - node 0x%08X: %s %g refused; the default %g is used\n", node, what,
           double(value), double(fallback));
  return fallback;
}

// A set bit in the world's active mask lets the enemies run, and a cleared one stops them. With no
// current world they run as well.
bool enemiesUpdate() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return !w || (w->m_unActiveMask & ENEMY_HOLD_BIT);
}

void copy4(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }
}  // namespace

CFWorldNode* NodeFactory_CPropFlyingSplineEnemy() { return gNodeFactory<CPropFlyingSplineEnemy>(); }
CFWorldNode* NodeFactory_CPropFlyingHoverEnemy() { return gNodeFactory<CPropFlyingHoverEnemy>(); }

// Accepts both kinds of flying enemy, so code that needs one kind must test the class further
// before casting, as CollisionCallback does.
CPropFlyingEnemy* gFlyingEnemyOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  if (!prop || !fFlyingEnemySettings(prop->CFWorldNode::entityClass)) return nullptr;
  return prop->GetType() == QMVPROPTYPE_FLYINGENEMY ? static_cast<CPropFlyingEnemy*>(prop) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The shared part.

CPropFlyingEnemy::CPropFlyingEnemy() = default;

CPropFlyingEnemy::~CPropFlyingEnemy() = default;

// The settings come from settingsClass, which the first fixup pass fills in. The derived classes
// look theirs up the same way, so none of these lookups should be relied on before that pass.
TECFlyingEnemyParameters* CPropFlyingEnemy::FlyingSettings() const { return fFlyingEnemySettings(settingsClass); }

// Null unless the transform is a moving one; the flag is what makes the cast valid. The values are
// per 60th.
float* CPropFlyingEnemy::Velocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

CFTransform* CPropFlyingEnemy::NextTransform() const { return nextTransform ? nextTransform : currentTransform; }

// Null when there is no player, and so possibly null when StartAttack stores it.
CFWorldNode* CPropFlyingEnemy::CurrentFlightNode() {
  const CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  return p ? p->flyingCamera : nullptr;
}

// The derived versions call this first, because their own settings are looked up through the
// settingsClass stored here.
void CPropFlyingEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    settingsClass = CFWorldNode::entityClass;
    const TECFlyingEnemyParameters* s = FlyingSettings();
    health = s ? checked(s->health, 1.0f, nameCrc, "health") : 1.0f;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  target = g_globalData.m_apxPlayers[0];
  if (body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), 0x02000000, int(0xFFFF0000u),
                                      int(0xFFD70000u), 1, 1);
  // The flag keeps an enemy from being entered twice, and tells PreShutdown whether there is an
  // entry to remove.
  if (!registered)
    if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) registered = registry->Register(this);
  if (*bodyHandle) SetCharacter(1, 1, 1, 1);
}

// The sound is stopped in pass 0, while the registry entry goes in the first shutdown pass. An
// enemy that was never registered leaves the registry alone.
void CPropFlyingEnemy::PreShutdown(int pass) {
  CPropCharacter::PreShutdown(pass);
  if (pass == 0) StopAttackSound();
  if (pass != fFirstShutdownPassNumber || !registered) return;
  if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) registry->Unregister(this, nullptr);
  registered = 0;
}

void CPropFlyingEnemy::Update() {
  CPropCharacter::Update();
  if (!enemiesUpdate()) return;
  // The first test is needed because both nodes can be null, and an enemy that was never triggered
  // would then match a missing player. A dying enemy goes on updating after the player has left
  // the path, so that its death can finish.
  if ((triggerFlightNode && CurrentFlightNode() == triggerFlightNode) || IsDying()) stateSystem.Update();
}

void CPropFlyingEnemy::ShowNode(int on) {
  CPropCharacter::ShowNode(on);
  if (!on) TurnOffShadow();
}

// States asked for during Update, Hit or a collision are entered here, after the base class is
// done, so a state is not swapped while it is running. The old state is read before the change for
// the log, and is null for the first state or after a hover enemy's load.
void CPropFlyingEnemy::PostUpdate() {
  CPropCharacter::PostUpdate();
  if (!stateSystem.pendingState) return;
  Util_CState* from = stateSystem.currentState;
  stateSystem.ApplyPendingState();
  bkPrintf("%s: 0x%08X %s -> %s\n", LogName(), nameCrc, from && from->name ? from->name : "none",
           stateSystem.currentState->name ? stateSystem.currentState->name : "?");
}

// The handle alone does not prove that the loop is still running, so the sound manager is asked; a
// handle whose sound has ended is replaced by a new one.
void CPropFlyingEnemy::StartAttack() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  const TECFlyingEnemyParameters* s = FlyingSettings();
  // A trigger run twice keeps the one loop going.
  if (sfx && s && s->attackSound && !(attackSound && sfx->IsSoundHandlePlaying(attackSound)))
    attackSound = sfx->PlayPositionalRangeSound(s->attackSound, FLYING_SOUND_VOLUME, 1, FLYING_SOUND_NEAR,
                                                FLYING_SOUND_FAR, currentTransform, nullptr, 1, 0, nameCrc,
                                                0xFFFFFFFFu, 0.0f);
  triggerFlightNode = CurrentFlightNode();
}

// Hidden, disabled and out of the simulation go together. The StartAttack of each derived class
// undoes all three, so a change to one side needs the same on the other.
void CPropFlyingEnemy::Park() {
  ShowNode(0);
  EnableNode(0);
  ExcludeFromSimulation(1);
}

// Parking for good: with the flag set, a later trigger no longer brings the enemy back.
void CPropFlyingEnemy::Shutdown() {
  Park();
  defeated = 1;
  StopAttackSound();
}

// The handle is cleared even if there is no sound manager to stop it, so a second call finds 0 and
// does nothing.
void CPropFlyingEnemy::StopAttackSound() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (attackSound && w && w->m_pxSFXManager) w->m_pxSFXManager->StopSound(attackSound);
  attackSound = 0;
}

void CPropFlyingEnemy::PlayAnim(const char* name, int loop) {
  PlayAnimOfType(bkStringCRC(name, 0), EFAnimLoopStyle(loop), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

void CPropFlyingEnemy::Settle() { settleBodies(); }

// The body takes its velocity per second, so a value of 15 per 60th is handed over as 900.
void CPropFlyingEnemy::SetBodyVelocity(const float* perSixtieth) {
  if (!body) return;
  float perSecond[4] = {perSixtieth[0] * 60.0f, perSixtieth[1] * 60.0f, perSixtieth[2] * 60.0f, 1.0f};
  bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
}

// Rolls the chosen orientation into the turn, in place. The change of the current rotation's Y
// angle since the last call is added to the bank, which is clamped and then scaled by the keep
// factor. Both bank and lastEuler carry over between calls, so an extra call in the same update
// would scale the bank twice.
void CPropFlyingEnemy::Bank(float* chosen) {
  const float* q = currentTransform ? currentTransform->rotation : chosen;
  float e[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bmVanillaQuatToEulerXYZ(q, &e[0], &e[1], &e[2]);
  bank += e[1] - lastEuler[1];
  bank = std::fmax(-FLYING_BANK_LIMIT, std::fmin(FLYING_BANK_LIMIT, bank));
  bank *= FLYING_BANK_KEEP;
  float m[4][4];
  bmVanillaQuatToMatrix(m, chosen);
  bmVanillaMatCombineZRotation(m, bank);
  bmVanillaMatrixToQuat(chosen, m);
  copy4(lastEuler, e);
}

// Goes a tenth of the way from the current rotation to the chosen one, so the turn is fast at
// first and slows as it closes: 90 degrees off leaves about 81 after one call and 73 after two.
// The result goes to the next transform, and the flag marks it as changed.
void CPropFlyingEnemy::TurnTowards(const float* chosen) {
  CFTransform* next = NextTransform();
  if (!next || !currentTransform) return;
  float q[4];
  bmVanillaQuatLerp(q, currentTransform->rotation, chosen, 0.1f);
  copy4(next->rotation, q);
  next->flags |= FTRANSFORM_CHANGED;
}

// Finds where the flight path of the triggering camera will be `lead` seconds on: with the
// manager's time at 1000, a speed of 600 and a lead of 2, it reads the spline at 2200. It returns
// 0 and leaves the outputs alone if that camera or its manager is missing, so callers must test
// the result.
int CPropFlyingEnemy::PathPoint(float lead, float* position, float* orientation) const {
  const CSplineCamera* camera = gSplineCameraOf(triggerFlightNode);
  CSplineManager* m = camera ? camera->splineManager : nullptr;
  if (!m) return 0;
  m->GetSplinePosition(m->time + lead * m->ActiveSpeed(), position, orientation, nullptr);
  if (offsetRadius > 0.0f) {
    // The offset is a point on a circle across the path: radius 50 at a quarter turn is (0, 50, 0)
    // before it is rotated into the path's orientation. That rotation uses the orientation just
    // read, so the caller must supply both arrays.
    const float local[4] = {offsetRadius * std::cos(offsetAngle), offsetRadius * std::sin(offsetAngle), 0.0f, 1.0f};
    float world[4];
    bmVanillaQuatRotateVector2(world, orientation, local);
    for (int k = 0; k < 3; ++k) position[k] += world[k];
  }
  return 1;
}

// Without character settings the type is 0, and without a target the room passed on is null. The
// result is null when there is no projectile manager.
CPropProjectile* CPropFlyingEnemy::Shoot(const float* position, float* orientation) {
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  const TECCharacterParameters* c = CharacterSettings();
  const int type = c ? c->projectileType : 0;
  bkPrintf("%s: 0x%08X shoots type %d from (%.0f, %.0f, %.0f)\n", LogName(), nameCrc, type, double(position[0]),
           double(position[1]), double(position[2]));
  if (!projectiles) return nullptr;
  return projectiles->Create(EQMVProjectileType(type), target ? target->room : nullptr, position, orientation, 0, 0,
                             PROJECTILE_TARGET_NONE, this);
}

// ---------------------------------------------------------------------------------------------------------------
// The spline enemy.

CPropFlyingSplineEnemy::CPropFlyingSplineEnemy() {
  Death.Setup("Death", &stateSystem);
  TrackSpline.Setup("Track Spline", &stateSystem);
}

// Drops the strong reference to the spline transform that the last fixup pass created.
CPropFlyingSplineEnemy::~CPropFlyingSplineEnemy() {
  if (splineTransform) splineTransform->Release(FREF_STRONG);
}

TECFlyingSplineEnemyParameters* CPropFlyingSplineEnemy::SplineSettings() const {
  return fFlyingSplineEnemySettings(settingsClass);
}

// The work is done in the last pass. The enemy ends up parked with Track Spline already requested,
// so StartAttack has only to wake it. With no spline there is no transform, and StartAttack and
// Update both return early.
void CPropFlyingSplineEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropFlyingEnemy::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECFlyingSplineEnemyParameters* s = SplineSettings();
  if (s) {
    spline = gSplineNodeOf(s->flightSpline.node);
    splineSpeed = checked(s->splineSpeed, 15.0f, nameCrc, "spline speed");
    fireInterval = checked(s->splineFireInterval, 0.0f, nameCrc, "fire interval");
  }
  if (body) body->collisionCallback = CollisionCallback;
  if (spline && !splineTransform) {
    splineTransform = GAME_NEW CFSplineTransform(FTRANSFORM_HAS_ROTATION, spline);
    // Evaluating by distance gives the parameter the same measure as the spline's total length,
    // which Update compares it with.
    if (splineTransform) splineTransform->SetEvaluation(QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 100.0f, 0.0f);
  }
  // The body stays held while it follows the spline; Collide takes the flag off.
  if (*bodyHandle) (*bodyHandle)->flags |= FLYING_BODY_HELD;
  PlayAnim("breathe", 0);
  if (splineTransform)
    stateSystem.ChangeToState(&TrackSpline);
  else
    bkPrintf("CPropFlyingSplineEnemy: ERROR - node 0x%08X names no spline (0x%08X); it never starts\n", nameCrc,
             s ? s->flightSpline.crc : 0u);
  Park();
}

void CPropFlyingSplineEnemy::StartAttack() {
  CPropFlyingEnemy::StartAttack();
  if (defeated || !splineTransform) return;
  ShowNode(1);
  EnableNode(1);
  ExcludeFromSimulation(0);
}

void CPropFlyingSplineEnemy::Update() {
  CPropFlyingEnemy::Update();
  if (defeated || !splineTransform || !spline) return;
  // With a length of 5000 the enemy still flies at exactly 5000 and is finished just beyond it. It
  // is then parked, and the flag makes later updates return above.
  if (splineTransform->parameter <= spline->totalLength) return;
  defeated = 1;
  stateSystem.ChangeToState(&Death);
  Shutdown();
}

void CPropFlyingSplineEnemy::PostUpdate() {
  CPropFlyingEnemy::PostUpdate();
  const float* v = Velocity();
  if (!v) return;
  // A simulated body is given the velocity and the transform is left alone, so the movement is not
  // applied twice.
  if (body && BodySimulation()) {
    SetBodyVelocity(v);
    return;
  }
  if (std::fabs(v[0]) <= kStill && std::fabs(v[1]) <= kStill && std::fabs(v[2]) <= kStill) return;
  CFTransform* next = NextTransform();
  for (int k = 0; k < 3; ++k) next->position[k] = currentTransform->position[k] + v[k] * 60.0f;
  next->flags |= FTRANSFORM_CHANGED;
}

// Returns 1 for the first collision and 0 once the enemy is defeated, so repeated contacts do not
// restart the death. Setting the flag also switches off the end-of-spline test in Update, which
// would otherwise park the enemy in the middle of its death.
int CPropFlyingSplineEnemy::Collide() {
  if (defeated) return 0;
  if (*bodyHandle) (*bodyHandle)->flags &= ~FLYING_BODY_HELD;
  stateSystem.ChangeToState(&Death);
  defeated = 1;
  return 1;
}

// Finds the enemy through the body's owner. The class test is needed because gFlyingEnemyOf also
// accepts hover enemies, for which this cast would be wrong. The return value is 1 whether or not
// an enemy was found.
int CPropFlyingSplineEnemy::CollisionCallback(_TBSimulation*, _TBBody* self, _TBBody*, _TBSimulationCollision*, int) {
  CPropFlyingEnemy* e = gFlyingEnemyOf(static_cast<CFWorldNode*>(self ? self->owner : nullptr));
  if (e && fFlyingSplineEnemySettings(e->CFWorldNode::entityClass))
    static_cast<CPropFlyingSplineEnemy*>(e)->Collide();
  return 1;
}

// The record goes before the graphic status here, and UserFunction2 reads them in the same order.
int CPropFlyingSplineEnemy::UserFunction1(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  TSaveValue v[FLYINGSPLINE_RECORD_ITEMS] = {};
  v[0].s = defeated;
  v[1].f = TrackSpline.splineTime;
  v[2].u = nodeFlags;
  gWriteSaveItems(c, gFlyingSplineEnemyRecord, FLYINGSPLINE_RECORD_ITEMS, v);
  SaveGraphicStatus(cursor);
  return 0;
}

int CPropFlyingSplineEnemy::UserFunction2(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  TSaveValue v[FLYINGSPLINE_RECORD_ITEMS] = {};
  if (!gReadSaveItems(c, gFlyingSplineEnemyRecord, FLYINGSPLINE_RECORD_ITEMS, v)) {
    bkPrintf("CPropFlyingSplineEnemy: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n",
             nameCrc);
    return 0;
  }
  // Checked before any field is set, so a refused record leaves the enemy as it was.
  if (!std::isfinite(v[1].f) || v[1].f < 0.0f) {
    bkPrintf("CPropFlyingSplineEnemy: ERROR - node 0x%08X: the saved spline time %g is refused; the record is not "
             "restored\n", nameCrc, double(v[1].f));
    return 0;
  }
  defeated = v[0].s ? 1 : 0;
  if (*bodyHandle) (*bodyHandle)->flags |= FLYING_BODY_HELD;
  if (defeated) {
    Park();
  } else {
    // The one saved flag decides all three settings: shown means enabled and in the simulation,
    // hidden means disabled and out of it.
    const int on = (v[2].u & FNODE_SHOWN) ? 1 : 0;
    ShowNode(on);
    EnableNode(on);
    ExcludeFromSimulation(on ? 0 : 1);
  }
  if (splineTransform) {
    // The state first: entering it starts the time from 0.
    if (stateSystem.ChangeToState(&TrackSpline)) stateSystem.ApplyPendingState();
    TrackSpline.splineTime = v[1].f;
    // The spline is evaluated at the saved time first, since the teleport takes its position and
    // rotation from the result. The bodies are settled after the jump.
    splineTransform->Evaluate(v[1].f);
    TeleportToPoint(splineTransform->position, splineTransform->rotation, nullptr);
    settleBodies();
  }
  LoadGraphicStatus(cursor);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The hover enemy.

CPropFlyingHoverEnemy::CPropFlyingHoverEnemy() {
  Charge.Setup("Charge", &stateSystem);
  InitAttack.Setup("Init Attack", &stateSystem);
  MatchSpeed.Setup("Match Speed", &stateSystem);
  Death.Setup("Death", &stateSystem);
}

CPropFlyingHoverEnemy::~CPropFlyingHoverEnemy() = default;

TECFlyingHoverEnemyParameters* CPropFlyingHoverEnemy::HoverSettings() const {
  return fFlyingHoverEnemySettings(settingsClass);
}

// Spreads the interval evenly about the base: with base 2 and spread 2, a draw of 0 gives 1 and a
// draw of 32767 gives 3.
float CPropFlyingHoverEnemy::FireInterval() const {
  const float r = float(bkRandomDraw()) / 32767.0f;
  return fireBase + fireSpread * (r - 0.5f);
}

void CPropFlyingHoverEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropFlyingEnemy::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    if (const TECFlyingHoverEnemyParameters* s = HoverSettings()) {
      // The angle does not go through checked(), because a negative angle is valid here; only NaN
      // and infinity are replaced by 0. The comparison below then detects the replacement, as NaN
      // is unequal to everything and infinity is unequal to 0.
      const float angle = std::isfinite(s->hoverOffsetAngle) ? s->hoverOffsetAngle : 0.0f;
      if (angle != s->hoverOffsetAngle)
        bkPrintf("CPropFlyingEnemy: ERROR - node 0x%08X: offset angle %g refused; the default 0 is used\n", nameCrc,
                 double(s->hoverOffsetAngle));
      offsetAngle = angle * kDegrees;
      offsetRadius = checked(s->hoverOffsetDistance, 0.0f, nameCrc, "offset radius");
      approachLead = checked(s->approachLeadTime, 3.0f, nameCrc, "approach lead");
      interceptLead = checked(s->matchLeadTime, 2.0f, nameCrc, "intercept lead");
      swoopDuration = checked(s->approachTime, 5.0f, nameCrc, "swoop duration");
      shoots = s->firesWhileMatching ? 1 : 0;
      fireBase = checked(s->shotInterval, 2.0f, nameCrc, "fire interval base");
      fireSpread = checked(s->shotIntervalSpread, 2.0f, nameCrc, "fire interval spread");
    }
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  Park();
  if (currentTransform) {
    // The pose at load is kept as the enemy's home.
    copy4(homePosition, currentTransform->position);
    copy4(homeOrientation, currentTransform->rotation);
  }
  PlayAnim("breathe", 0);
}

void CPropFlyingHoverEnemy::StartAttack() {
  CPropFlyingEnemy::StartAttack();
  // A finished enemy is never shown again.
  if (defeated) return;
  ShowNode(1);
  EnableNode(1);
  ExcludeFromSimulation(0);
  // Each trigger begins the attack again from its first state.
  stateSystem.ChangeToState(&InitAttack);
}

// Returns 1 for the blow that brings health to 0 or below, otherwise 0; an enemy already dying
// takes no more damage. With health 1 and blows of 0.4, the first two leave 0.6 and 0.2 and play
// the hit animation, and the third kills.
int CPropFlyingHoverEnemy::Hit(EQMVHitType, CPropBase*, float*, float*, float damage) {
  if (IsDying()) return 0;
  health -= damage;
  if (health <= 0.0f) {
    stateSystem.ChangeToState(&Death);
    return 1;
  }
  PlayAnimOfType(bkStringCRC("hit", 0), EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
  bkPrintf("CPropFlyingHoverEnemy: 0x%08X hit, health %g\n", nameCrc, double(health));
  return 0;
}

int CPropFlyingHoverEnemy::UserFunction1(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  TSaveValue v[FLYINGHOVER_RECORD_ITEMS] = {};
  v[0].s = defeated;
  v[1].u = nodeFlags;
  gWriteSaveItems(c, gFlyingHoverEnemyRecord, FLYINGHOVER_RECORD_ITEMS, v);
  return 0;
}

int CPropFlyingHoverEnemy::UserFunction2(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  TSaveValue v[FLYINGHOVER_RECORD_ITEMS] = {};
  if (!gReadSaveItems(c, gFlyingHoverEnemyRecord, FLYINGHOVER_RECORD_ITEMS, v)) {
    bkPrintf("CPropFlyingHoverEnemy: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n",
             nameCrc);
    return 0;
  }
  defeated = v[0].s ? 1 : 0;
  // It waits to be triggered again, and then starts its approach over from its home.
  Park();
  // The states are cleared directly, so neither the interrupted state nor a waiting change is
  // carried on after the load; the next StartAttack asks for Init Attack.
  stateSystem.pendingState = nullptr;
  stateSystem.currentState = nullptr;
  return 0;
}
