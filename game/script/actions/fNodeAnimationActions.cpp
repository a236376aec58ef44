// Actions on any node: an animation kept at another's progress and a node
// turned by angles.
#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFEnvVars.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/script/actions/fNodeAnimationActionVerbs.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/fVerbFactories.h"

namespace {
// The node's queue-driven actor, when it has one with an instance.
CFAnimatingActorResource* animatingActorOf(CFWorldNode* node) {
  auto* advanced = dynamic_cast<CFWorldNodeAdvanced*>(node);
  auto* actor = advanced ? dynamic_cast<CFBaseAnimActorResource*>(advanced->ActorResource()) : nullptr;
  CFAnimatingActorResource* animating = actor ? actor->fAsAnimating() : nullptr;
  return animating && animating->instance ? animating : nullptr;
}

constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

int SynchroniseAnimation(CFFunctionActionParms* parms) {
  const TFVerbNodeNode& p = static_cast<CFSynchroniseAnimation*>(parms)->parameters;
  CFAnimatingActorResource* follower = animatingActorOf(p.node.node);
  CFAnimatingActorResource* leader = animatingActorOf(p.other.node);
  if (!follower || !leader || feActorHooks.queueLength(follower->instance) <= 0) return 1;
  const int slot = feActorHooks.queueCurrent(follower->instance);
  TFAnimQueueEntry entry{};
  feActorHooks.queueEntry(follower->instance, slot, &entry);
  if (!entry.segment) return 1;
  const float progress = leader->GetAnimProgress();
  TFAnimSegmentInfo clip{};
  feActorHooks.segmentInfo(entry.segment, &clip);
  follower->SetAnimFrame(clip.nameCrc, progress);
  // Under synclog=1 each run logs where it put the follower.
  static const int logged = feEnvGetInt("synclog", nullptr, 0) & 1;
  if (logged)
    bkPrintf("SynchroniseAnimation: 0x%08X at %.3f of clip 0x%08X, as 0x%08X\n", p.node.crc, double(progress),
             clip.nameCrc, p.other.crc);
  // Playing or blending in: the entry stands at that frame and does not step on over it this frame.
  if (entry.active && (entry.mode == 1 || entry.mode == 2)) {
    entry.frame = clip.start + int(double(progress) * double(clip.end - clip.start));
    entry.speed = 0;
    feActorHooks.setQueueEntry(follower->instance, slot, &entry);
  }
  return 1;
}
FVERB_FACTORY(SynchroniseAnimation)

int RotateNodeSafe(CFFunctionActionParms* parms) {
  TFVerbNodeVector& p = static_cast<CFRotateNodeSafe*>(parms)->parameters;
  // Kept once found: nodes live as long as their world, so the pointer stays good for the verb's life.
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!p.node.node && p.node.crc && world) {
    p.node.node = world->FindNodeByCrc(p.node.crc, nullptr, 0);
    if (p.node.node) bkPrintf("RotateNodeSafe: 0x%08X found after its fix-up, kept\n", p.node.crc);
  }
  CFWorldNode* node = p.node.node;
  if (!node || !node->currentTransform || !node->nextTransform) return 1;
  if (!std::isfinite(p.vector[0]) || !std::isfinite(p.vector[1]) || !std::isfinite(p.vector[2])) {
    bkPrintf("RotateNodeSafe: ERROR - angles (%f, %f, %f) refused: not numbers\n", double(p.vector[0]),
             double(p.vector[1]), double(p.vector[2]));
    return 1;
  }
  float turn[4], turned[4];
  bmVanillaEulerToQuatYXZ(turn, p.vector[0] * kDegreesToRadians, p.vector[1] * kDegreesToRadians,
                          p.vector[2] * kDegreesToRadians);
  if (p.flag == 0)
    bmVanillaQuatMultiply(turned, node->currentTransform->rotation, turn);
  else
    bmVanillaQuatMultiply(turned, turn, node->currentTransform->rotation);
  bmVanillaQuatNormApprox(node->nextTransform->rotation, turned);
  node->nextTransform->flags |= FTRANSFORM_CHANGED;
  return 1;
}
FVERB_FACTORY(RotateNodeSafe)

// The roof-top level's scripts name it; it has nothing to set.
int SetSnivvetLevel(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(SetSnivvetLevel)
