// The actions of the rooftop fight. A node that is not of the kind an action
// names, or none, leaves it doing nothing.
#include <cmath>

#include "game/enemies/CPropRoofTopBreakableWindow.h"
#include "game/enemies/CPropRoofTopSatellite.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/script/actions/fBossActionVerbs.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

namespace {
// Goes by the node's resolved pointer and leaves the test of its kind to gRoofTopSnivvetOf. The
// actions below test the result for null before they call an attack on it.
CPropRoofTopSnivvet* bossOf(const TFNodeValue& v) { return gRoofTopSnivvetOf(v.node); }
// The type is tested before the cast because static_cast checks nothing at run time. Null for no
// node or one of another type, so both group functions below can be handed whatever node a script
// named.
CFWorldNodeGroup* groupOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_GROUP ? static_cast<CFWorldNodeGroup*>(n) : nullptr;
}
/// A script's amplitude and duration: non-finite ones, or a duration below 0, take the cycle's, logged.
void checked(const char* verb, float& amplitude, float& duration) {
  // The two values are kept or replaced as a pair: amplitude 5 with duration -1 gives both of the
  // cycle's constants, not 5 with the cycle's duration. A duration of exactly 0 passes.
  if (std::isfinite(amplitude) && std::isfinite(duration) && duration >= 0.0f) return;
  bkPrintf("%s: bad amplitude or duration, the cycle's taken\n", verb);
  amplitude = ROOFTOP_SNIVVET_CYCLE_AMPLITUDE;
  duration = ROOFTOP_SNIVVET_CYCLE_DURATION;
}
}  // namespace

int StartRoofTopBossThrowAttack(CFFunctionActionParms* parms) {
  if (CPropRoofTopSnivvet* b = bossOf(static_cast<CFStartRoofTopBossThrowAttack*>(parms)->parameters.node))
    b->StartThrowAttack();
  // The result is 1 whether or not a boss was found, as in the other actions of the fight.
  return 1;
}
FVERB_FACTORY(StartRoofTopBossThrowAttack)

int StartRoofTopBossShakeAttack(CFFunctionActionParms* parms) {
  const TFVerbNodeFloatFloat& p = static_cast<CFStartRoofTopBossShakeAttack*>(parms)->parameters;
  if (CPropRoofTopSnivvet* b = bossOf(p.node)) {
    // Copies, because checked() writes through its references and the parameters are const here.
    // The script's own values stay as they were, so a bad pair is caught and logged again on each
    // run.
    float a = p.first, d = p.second;
    checked("StartRoofTopBossShakeAttack", a, d);
    b->StartShakeAttack(a, d);
  }
  return 1;
}
FVERB_FACTORY(StartRoofTopBossShakeAttack)

int StartRoofTopBossLaserAttack(CFFunctionActionParms* parms) {
  if (CPropRoofTopSnivvet* b = bossOf(static_cast<CFStartRoofTopBossLaserAttack*>(parms)->parameters.node))
    b->StartLaserAttack();
  return 1;
}
FVERB_FACTORY(StartRoofTopBossLaserAttack)

int StartRoofTopBossRoarAttack(CFFunctionActionParms* parms) {
  const TFVerbNodeFloatFloat& p = static_cast<CFStartRoofTopBossRoarAttack*>(parms)->parameters;
  if (CPropRoofTopSnivvet* b = bossOf(p.node)) {
    float a = p.first, d = p.second;
    checked("StartRoofTopBossRoarAttack", a, d);
    b->StartRoarAttack(a, d);
  }
  return 1;
}
FVERB_FACTORY(StartRoofTopBossRoarAttack)

int StartRoofTopBoosAttackSequence(CFFunctionActionParms* parms) {
  if (CPropRoofTopSnivvet* b = bossOf(static_cast<CFStartRoofTopBoosAttackSequence*>(parms)->parameters.node))
    b->StartAttackSequence();
  return 1;
}
FVERB_FACTORY(StartRoofTopBoosAttackSequence)

int StopRoofTopBoosAttackSequence(CFFunctionActionParms* parms) {
  const TFVerbBossAnimation& p = static_cast<CFStopRoofTopBoosAttackSequence*>(parms)->parameters;
  if (CPropRoofTopSnivvet* b = bossOf(p.boss)) b->StopAttackSequence(p.animation);
  return 1;
}
FVERB_FACTORY(StopRoofTopBoosAttackSequence)

int HurtRoofTopBossSnivvet(CFFunctionActionParms* parms) {
  if (CPropRoofTopSnivvet* b = bossOf(static_cast<CFHurtRoofTopBossSnivvet*>(parms)->parameters.node)) b->Hurt();
  return 1;
}
FVERB_FACTORY(HurtRoofTopBossSnivvet)

void gActivateSatelliteInGroup(CFWorldNode* node) {
  CFWorldNodeGroup* g = groupOf(node);
  // The count must be above 0 from here on, since it is the divisor of the random draw below.
  if (!g || !g->members || g->memberCount <= 0) return;
  int idle = 0;
  bool allDestroyed = true;
  for (int i = 0; i < g->memberCount; ++i) {
    const CPropRoofTopSatellite* s = gRoofTopSatelliteOf(g->members[i]);
    // Empty slots and members that are no satellites take no part.
    if (!s) continue;
    // A satellite in a state other than closed or destroyed counts as open and ends the call
    // before anything is changed, so this function does not open a second one beside it.
    if (s->state != SATELLITE_CLOSED && s->state != SATELLITE_DESTROYED) return;
    if (s->state == SATELLITE_CLOSED) ++idle, allDestroyed = false;
  }
  // Also taken by a group without a single satellite: the loop then leaves allDestroyed true and
  // idle 0. Past this line at least one member is closed, so the last loop has one to find.
  if (allDestroyed || idle == 0) return;
  // A group of many slots and few closed dishes could draw for long: after so many draws the first closed
  // one in slot order opens.
  for (int draw = 0; draw < kSatelliteDraws; ++draw) {
    // Both sides are made unsigned so that a negative draw still gives an index inside the group:
    // with 10 members, -1 becomes 4294967295 and picks slot 5, where a signed remainder would be
    // -1.
    CPropRoofTopSatellite* s = gRoofTopSatelliteOf(g->members[unsigned(bkRandomDraw()) % unsigned(g->memberCount)]);
    if (s && s->state == SATELLITE_CLOSED) {
      s->state = SATELLITE_ACTIVATED;
      return;
    }
  }
  // Reached when each draw hit an empty slot, another kind of node or a destroyed dish. With one
  // closed dish in 100 slots, evenly spread draws would end here about half the time.
  for (int i = 0; i < g->memberCount; ++i) {
    CPropRoofTopSatellite* s = gRoofTopSatelliteOf(g->members[i]);
    if (s && s->state == SATELLITE_CLOSED) {
      s->state = SATELLITE_ACTIVATED;
      return;
    }
  }
}

int gAllSatellitesDestroyed(CFWorldNode* node) {
  CFWorldNodeGroup* g = groupOf(node);
  if (!g) return 0;
  // A group with a count of 0 skips the loop and gives 1.
  for (int i = 0; i < g->memberCount; ++i) {
    const CPropRoofTopSatellite* s = g->members ? gRoofTopSatelliteOf(g->members[i]) : nullptr;
    // Stricter than the opening above: an empty slot or a member that is no satellite is not
    // passed over but makes the answer 0, as does a missing member array with a count above 0.
    if (!s || s->state != SATELLITE_DESTROYED) return 0;
  }
  return 1;
}

int ActivateSatellite(CFFunctionActionParms* parms) {
  // The node goes on unchecked, as gActivateSatelliteInGroup makes the group test itself.
  gActivateSatelliteInGroup(static_cast<CFActivateSatellite*>(parms)->parameters.node.node);
  return 1;
}
FVERB_FACTORY(ActivateSatellite)

int BreakRoofTopWindow(CFFunctionActionParms* parms) {
  if (CPropRoofTopBreakableWindow* w = gRoofTopBreakableWindowOf(static_cast<CFBreakRoofTopWindow*>(parms)->parameters.node.node))
    w->Break();
  return 1;
}
FVERB_FACTORY(BreakRoofTopWindow)
