// The giant boss's actions and the spline traveller's catch-up.
#include <cmath>

#include "game/cameras/CSplineManager.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fGiantBossActionVerbs.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fVerbFactories.h"

namespace {
// Lets scripts drive the giant boss, the spline it rides and the lasers of bosses and the
// giant-form player. Most actions resolve a node to its boss, or go on to that boss's spline
// manager, and write fields there; a missing target leaves them with nothing to do. Floats are
// tested for being finite before they are stored, with one log line per action. Laser switching
// instead picks its target by entity class, first for the node running the list and then for a
// second, optional node.
bool isKind(const CFWorldNode* n, EFEntityClassId id) {
  const CFEntityClass* c = n ? n->entityClass : nullptr;
  return c && (c->classId == id || c->HasParentClass(id));
}
CPropGiantSnivvetBoss* bossOf(const TFNodeValue& v) { return gGiantSnivvetBossOf(v.node); }
/// The spline manager a traveller rides: the giant boss's.
CSplineManager* travellerSpline(const TFNodeValue& v) {
  // A node that is no giant boss and a boss without a manager both give null, so callers need a
  // single test.
  const CPropGiantSnivvetBoss* b = bossOf(v);
  return b ? b->splineManager : nullptr;
}
void logOnce(bool& logged, const char* text, uint32_t crc) {
  // The text is used as a printf format with the crc as its one argument, so it must hold exactly
  // one 32-bit conversion such as %08X.
  if (logged) return;
  logged = true;
  bkPrintf(text, crc);
}
}  // namespace

int SetGiantSnivvetAnimationScale(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetGiantSnivvetAnimationScale*>(parms)->parameters;
  CPropGiantSnivvetBoss* b = bossOf(p.node);
  if (!b) return 1;
  if (!std::isfinite(p.value)) {
    static bool logged = false;
    logOnce(logged, "SetGiantSnivvetAnimationScale: ERROR - boss 0x%08X given a scale that is no number; kept\n",
            p.node.crc);
    return 1;
  }
  b->animationScale = p.value;
  return 1;
}
FVERB_FACTORY(SetGiantSnivvetAnimationScale)

int FreezeSplineTravel(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFFreezeSplineTravel*>(parms)->parameters;
  CPropGiantSnivvetBoss* b = bossOf(p.node);
  if (!b) return 1;
  // The manager may be absent; the counter below is reset either way, and for freezing as well as
  // releasing.
  if (b->splineManager) b->splineManager->frozen = p.flag;
  b->unfreezeCounter = 0;
  return 1;
}
FVERB_FACTORY(FreezeSplineTravel)

int UnfreezeAnimTremble(CFFunctionActionParms* parms) {
  // FreezeSplineTravel sets this counter to 0, so a script that wants the tremble must run this
  // after the freeze, not before.
  if (CPropGiantSnivvetBoss* b = bossOf(static_cast<CFUnfreezeAnimTremble*>(parms)->parameters.node))
    b->unfreezeCounter = 2;
  return 1;
}
FVERB_FACTORY(UnfreezeAnimTremble)

int SetCurrentLaser(CFFunctionActionParms* parms) {
  const TFVerbSetCurrentLaser& p = static_cast<CFSetCurrentLaser*>(parms)->parameters;
  CPropGiantSnivvetBoss* b = bossOf(p.boss);
  if (!b) return 1;
  // Stored ahead of the duration test: a bad duration does not refuse the action, and the pattern
  // and both nodes are still taken.
  b->currentLaser = p.pattern;
  // A duration that is no number switches the laser off as one of 0 does.
  if (!std::isfinite(p.duration)) {
    static bool logged = false;
    logOnce(logged, "SetCurrentLaser: ERROR - boss 0x%08X given a duration that is no number; 0 taken\n", p.boss.crc);
  }
  b->laserDuration = std::isfinite(p.duration) ? p.duration : 0.0f;
  b->laserStartNode = p.startNode.node;
  b->laserEndNode = p.endNode.node;
  return 1;
}
FVERB_FACTORY(SetCurrentLaser)

void gEnableLaserOn(CFWorldNode* node, int on) {
  // Each class branch returns even when its getter finds no object, so a node is never tried as a
  // second kind.
  if (isKind(node, FENTCLASS_ROOFTOPSNIVVET)) {
    if (CPropRoofTopSnivvet* r = gRoofTopSnivvetOf(node)) r->EnableSnivvetLaser(on);
    return;
  }
  if (isKind(node, FENTCLASS_GIANTSNIVVETBOSS)) {
    if (CPropGiantSnivvetBoss* b = gGiantSnivvetBossOf(node)) b->EnableLaser(on);
    return;
  }
  if (!isKind(node, FENTCLASS_MAINCHARACTER)) return;
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  // Only the first player slot counts: a main character node that is not that very object is
  // ignored.
  if (!p || static_cast<CFWorldNode*>(p) != node) return;
  const Util_CState* s = p->stateSystem.currentState;
  // The giant form owns its laser's flag, sound and effect; the wakey-shakey minigame's state has none yet.
  if (s == &p->states.GiantSnivvet) p->states.GiantSnivvet.EnableLaser(on);
}

void gEnableRoofTopLaser(CFWorldNode* node, int on) {
  if (!isKind(node, FENTCLASS_ROOFTOPSNIVVET)) return;
  CPropRoofTopSnivvet* r = gRoofTopSnivvetOf(node);
  if (!r) return;
  // Remembered because EnableSnivvetLaser may change the attack. When switching off, a boss that
  // was not firing gets its old attack back; one that was firing keeps what the call set.
  const int32_t before = r->attack;
  r->EnableSnivvetLaser(on);
  if (!on && before != ROOFTOP_ATTACK_LASER_FIRING) r->attack = before;
}

int EnableLaser(CFFunctionActionParms* parms) {
  const TFVerbEnableLaser& p = static_cast<CFEnableLaser*>(parms)->parameters;
  gEnableLaserOn(fCurrentActionNode, p.on);
  gEnableRoofTopLaser(p.boss.node, p.on);
  return 1;
}
FVERB_FACTORY(EnableLaser)

int SetBossVerticalAlignment(CFFunctionActionParms* parms) {
  const float a = static_cast<CFSetBossVerticalAlignment*>(parms)->parameters.alignment;
  // No node is given, so the level's current boss is used, and its own name crc goes into the log.
  CPropGiantSnivvetBoss* b = gCurrentGiantSnivvetBoss();
  if (!b) return 1;
  if (!std::isfinite(a)) {
    static bool logged = false;
    logOnce(logged, "SetBossVerticalAlignment: ERROR - an alignment that is no number for boss 0x%08X; kept\n",
            b->nameCrc);
    return 1;
  }
  b->verticalAlignmentTarget = a;
  return 1;
}
FVERB_FACTORY(SetBossVerticalAlignment)

int SetCatchupToPlayer(CFFunctionActionParms* parms) {
  const TFVerbCatchup& p = static_cast<CFSetCatchupToPlayer*>(parms)->parameters;
  CSplineManager* m = travellerSpline(p.traveller);
  if (!m) return 1;
  // All three are tested before the first write, so a refused call leaves the manager entirely as
  // it was.
  if (!std::isfinite(p.nearDistance) || !std::isfinite(p.farDistance) || !std::isfinite(p.acceleration)) {
    static bool logged = false;
    logOnce(logged, "SetCatchupToPlayer: ERROR - traveller 0x%08X given values that are no numbers; kept\n",
            p.traveller.crc);
    return 1;
  }
  // A negative distance means keep the present one, while 0 is a real value: near -1 with far 20
  // changes only the far distance. The acceleration has no such rule and is stored with its sign.
  if (p.nearDistance >= 0.0f) m->catchupNear = p.nearDistance;
  if (p.farDistance >= 0.0f) m->catchupFar = p.farDistance;
  m->catchupAcceleration = p.acceleration;
  // On entering catch-up its speed starts from the present travel speed, say 12, so there is no
  // jump. A repeated call finds the mode already set and keeps the catch-up speed reached. This
  // must stay ahead of the mode change below, or the test would never hold.
  if (m->advanceMode != SPLINEADVANCE_CATCHUP) m->catchupSpeed = m->speed;
  m->advanceMode = SPLINEADVANCE_CATCHUP;
  m->catchupInverted = p.inverted;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  // A nonzero followPlayer targets the player itself, 0 the player's spline travel camera; with no
  // player the target is cleared.
  m->catchupTarget = !player ? nullptr : p.followPlayer ? static_cast<CFWorldNode*>(player) : player->splineTravelCamera;
  return 1;
}
FVERB_FACTORY(SetCatchupToPlayer)

int EnableCatchup(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFEnableCatchup*>(parms)->parameters;
  // Changes the mode alone: distances, target and catch-up speed are set by SetCatchupToPlayer,
  // not here.
  if (CSplineManager* m = travellerSpline(p.node)) m->advanceMode = p.flag ? SPLINEADVANCE_CATCHUP : SPLINEADVANCE_TIMED;
  return 1;
}
FVERB_FACTORY(EnableCatchup)

int SetSplineTrackingSpeed(CFFunctionActionParms* parms) {
  const TFVerbNodeFloatFloat& p = static_cast<CFSetSplineTrackingSpeed*>(parms)->parameters;
  CSplineManager* m = travellerSpline(p.node);
  if (!m) return 1;
  if (!std::isfinite(p.first) || !std::isfinite(p.second)) {
    static bool logged = false;
    logOnce(logged, "SetSplineTrackingSpeed: ERROR - traveller 0x%08X given values that are no numbers; kept\n",
            p.node.crc);
    return 1;
  }
  // Sets the goal and the rate only; the manager's present speed is not written here.
  m->targetSpeed = p.first;
  m->acceleration = p.second;
  return 1;
}
FVERB_FACTORY(SetSplineTrackingSpeed)
