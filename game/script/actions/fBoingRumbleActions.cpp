// The actions with a little arithmetic of their own: a prop's boing, a rumble
// on the players' remotes and the level's hot-or-cold tracker.
#include <cmath>
#include <iterator>

#include "framework/CFTransform.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/GameNew.h"
#include "game/props/CHotOrColdManager.h"
#include "game/props/CPropGameObject.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "world/fVerbFactories.h"

namespace {
// The prop's boing: only a game object made by its class's own node class.
CPropGameObject* gameObjectOf(CFWorldNode* node) { return dynamic_cast<CPropGameObject*>(gPropBaseOf(node)); }

// One spring from the scale S: from S towards a share of it (less a random part), or, for a target of exactly
// 100 %, from the share maxPercent back to S (its bounds around a base lowered by the random part).
void startSpring(CHomerBouncy& spring, float& tolerance, float S, const TFBoingGroup& g) {
  // Scales the draw so that 32767 becomes 1. The one draw serves whichever branch runs.
  const float rand = float(bkRandomDraw()) * (1.0f / 32767.0f);
  float start, target, base;
  // An exact comparison: 99.9 still takes the first branch. At 100 that branch would start the
  // spring on its own target with nothing to move, so the second one starts it away from S
  // instead.
  if (g.targetPercent != 100.0f) {
    start = S;
    target = S * 0.01f * g.targetPercent;
    const float low = std::fmin(S, target), high = std::fmax(S, target);
    // The random part is always subtracted. With S 2, targetPercent 150, randomPercent 20 and rand
    // 0.5, the target 3 drops by 0.1 to 2.9, nearer to S; a target below S moves further from it.
    target -= std::fabs(rand * 0.01f * g.randomPercent * (high - low));
    base = S;
  } else {
    start = S * 0.01f * g.maxPercent;
    target = S;
    const float low = std::fmin(S, start), high = std::fmax(S, start);
    // Here start and target stay exact and only the bounds shift: S 2, maxPercent 150,
    // randomPercent 20 and rand 0.5 give start 3, target 2 and base 1.9.
    base = S - std::fabs(rand * 0.01f * g.randomPercent * (high - low));
  }
  spring.value = start;
  spring.target = target;
  spring.gain = g.gain;
  spring.maxSpeed = g.maxSpeed;
  spring.damping = g.damping;
  spring.speed = 0.0f;
  spring.maxValue = base * 0.01f * g.maxPercent;
  spring.minValue = base * 0.01f * g.minPercent;
  // One percent of the way to go, taken after the random part: from 2 to 2.9 it is 0.009.
  tolerance = 0.01f * std::fabs(target - start);
}
}  // namespace

int StartBoingEffect(CFFunctionActionParms* parms) {
  const TFVerbStartBoingEffect& p = static_cast<CFStartBoingEffect*>(parms)->parameters;
  CPropGameObject* prop = gameObjectOf(p.prop.node);
  if (!prop || (prop->gameObjectFlags & GAMEOBJECT_NOBOING)) return 1;
  // Cleared before the checks below, so a call with both groups off still resets them, and a group
  // left off keeps 0 while the other starts.
  prop->bounceYTolerance = prop->bounceXZTolerance = 0.0f;
  CFTransform* t = prop->currentTransform;
  if (!t || (!p.y.on && !p.xz.on)) return 1;
  if (p.y.on) startSpring(prop->bounceY, prop->bounceYTolerance, t->scale[1], p.y);
  // The X scale stands for both axes; the Z scale is not read.
  if (p.xz.on) startSpring(prop->bounceXZ, prop->bounceXZTolerance, t->scale[0], p.xz);
  t->flags |= FTRANSFORM_HAS_SCALE;
  prop->gameObjectFlags |= GAMEOBJECT_SCALESPRING;
  prop->settledFrames = 0;
  return 1;
}
FVERB_FACTORY(StartBoingEffect)

int StartPadRumble(CFFunctionActionParms* parms) {
  const TFVerbStartPadRumble& p = static_cast<CFStartPadRumble*>(parms)->parameters;
  for (int slot = 0; slot < int(std::size(g_globalData.m_apxPlayers)); ++slot) {
    CFWorldNode* player = g_globalData.m_apxPlayers[slot];
    // An empty slot or a missing hook only skips this player; the others still get their rumble.
    CQLController* controller = player && g_levelHooks.controller ? g_levelHooks.controller(player) : nullptr;
    if (!controller) continue;
    // One object per controller, handed over through AddRumble and not released here.
    CControllerRumble* rumble = GAME_NEW CControllerRumble();
    if (!rumble) continue;
    rumble->state = 0;
    // These caps are upper limits only: a duration of 5 becomes 3, but a negative one passes
    // unchanged. The delay is the reverse, limited only from below.
    rumble->duration = std::fmin(p.duration, 3.0f);
    rumble->amplitude = std::fmin(p.amplitude, 1.0f);
    rumble->attack = std::fmin(p.fadeInFraction, 1.0f);
    rumble->release = std::fmin(p.fadeOutFraction, 1.0f);
    rumble->motorMask = 1;
    rumble->waveform = p.waveform;
    rumble->time = 0.0f;
    rumble->delay = std::fmax(p.delay, 0.0f);
    controller->AddRumble(rumble);
  }
  return 1;
}
FVERB_FACTORY(StartPadRumble)

int SetHotColdNodeToTrack(CFFunctionActionParms* parms) {
  const TFVerbSetHotColdNodeToTrack& p = static_cast<CFSetHotColdNodeToTrack*>(parms)->parameters;
  CHotOrColdManager* tracker = g_globalData.m_pxHotOrColdManager;
  if (!tracker) return 1;
  CFWorldNode* node = p.node.node;
  tracker->m_pxTarget = node;
  tracker->m_fOffsetDistance = p.radius;
  // Below any real distance, so it cannot be mistaken for a measured one.
  tracker->m_fLastDistance = -1.0f;
  if (node) {
    CFWorldNode* player = g_globalData.m_apxPlayers[0];
    // The range is measured from the first player as things stand now: 10 away with a radius of 2
    // gives 8. If either transform is missing the previous range stays.
    if (player && player->currentTransform && node->currentTransform)
      tracker->m_fRange = bmVanillaVectorDistanceApprox(player->currentTransform->position,
                                                        node->currentTransform->position) -
                          p.radius;
    tracker->m_fCloseness = 0.0f;
  }
  // Comes last so that the tracker starts with the new target and range. A start of 0 does not
  // stop a tracker already running.
  if (p.start) tracker->ActivateTracker(1);
  return 1;
}
FVERB_FACTORY(SetHotColdNodeToTrack)

int StartHotColdTracking(CFFunctionActionParms* parms) {
  const TFVerbByte& p = static_cast<CFStartHotColdTracking*>(parms)->parameters;
  // Unlike the action above, this one hands on 0 as well, and it leaves the target and range
  // alone.
  if (CHotOrColdManager* tracker = g_globalData.m_pxHotOrColdManager) tracker->ActivateTracker(p.value);
  return 1;
}
FVERB_FACTORY(StartHotColdTracking)
