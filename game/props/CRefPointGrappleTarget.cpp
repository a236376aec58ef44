/*
 * Keeps the grapple points of a level in a list and picks the one a seeker can latch onto. Each
 * target enrols itself at the first fix-up pass and unlinks itself when destroyed, so the list
 * never owns its entries. The save functions carry a target's state and its linked node's in a
 * record whose length depends on that node, so reader and writer must take the same branches.
 */
#include "game/props/CRefPointGrappleTarget.h"

#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropBase.h"
#include "game/props/CTriggerBoxManager.h"
#include "kernel/maths/quaternion.h"
#include "kernel/debug.h"
#include "kernel/maths/vector.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kQuarterTurn = 0.7853982f;        // π/4
constexpr float kThreeQuarterTurn = 2.3561945f;   // 3π/4
constexpr float kHalfTurn = 3.1415927f;
constexpr float kNearFraction = 0.1f;  // of the range: nearer horizontally is too close
constexpr float kRestoreFadeTime = 0.25f;

// Aligns before every word; getWord must do the same or the two fall out of step.
void putWord(CFSaveCursor* c, uint32_t w) {
  c->Align();
  c->PutInt(w);
}

uint32_t getWord(CFSaveCursor* c) {
  c->Align();
  return c->GetInt();
}

// Goes through ShowNode and EnableNode rather than writing the bits, so that the nodes' own
// handling of a change runs.
void applyFlags(CFWorldNode* node, uint32_t flags) {
  node->ShowNode((flags & FNODE_SHOWN) ? 1 : 0);
  node->EnableNode((flags & FNODE_ENABLED) ? 1 : 0);
}

/// The restored fade of a prop: a camera fade towards where the camera stands, then its alpha, not rounded up.
void restoreFade(CPropBase* prop) {
  CFadePropMesh* fade = prop->fade;
  const TECPropBaseParameters* s = fPropBaseSettings(prop->CFWorldNode::entityClass);
  if (s && fade->enabled) {
    // Squared to match cameraDistanceSquared: a fade distance of 10 compares against 100. A camera
    // exactly at the limit fades the prop out in either mode.
    const float limit = s->cameraFadeDistance * s->cameraFadeDistance;
    const bool out = s->fadeWhenCameraFar ? prop->cameraDistanceSquared >= limit : prop->cameraDistanceSquared <= limit;
    fade->FadeCameraAlpha(out ? 1 : 0, kRestoreFadeTime);
  }
  // Both fades are updated before their values are read, so the alpha set below reflects the
  // restored state.
  fade->UpdateActorAlphaFade();
  fade->UpdateCameraAlphaFade();
  const float a = fade->actorAlpha;
  const float alpha = PropCameraFadedAlpha(a, fade->cameraFactor);
  if (CFActorResource* actor = prop->actorResource) {
    actor->alpha = alpha;
    actor->RefreshRenderPassFlags();
  }
}
}  // namespace

CRefPointGrappleTarget::~CRefPointGrappleTarget() { RemoveEntry(); }

void CRefPointGrappleTarget::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // A zero link word or a missing world leaves no linked node, and the save record then ends after
  // the first word.
  m_pLinkedNode = secondRoomCrc && world ? world->FindNodeByCrc(secondRoomCrc, nullptr, 1) : nullptr;
  // The manager of the world being fixed up: a level fixed up in the background has its own, not yet published.
  if (CGrappleTargetManager* manager = gGrappleTargetManagerOf(world)) manager->AddEntry(this, 1);
}

// Writes one word without a linked node, two when that node has no prop fade, and otherwise three,
// plus the fade's record if enabled. Nothing in the record tells which form it has.
int CRefPointGrappleTarget::UserFunction1(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  putWord(c, nodeFlags);
  if (!m_pLinkedNode) return 0;
  putWord(c, m_pLinkedNode->nodeFlags);
  CPropBase* prop = gPropBaseOf(m_pLinkedNode);
  if (!prop || !prop->fade) return 0;
  putWord(c, uint32_t(prop->fade->enabled));
  if (prop->fade->enabled) prop->fade->UserFunction1(c);
  return 0;
}

int CRefPointGrappleTarget::UserFunction2(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  const uint32_t own = getWord(c);
  if (!c->ok()) {
    bkPrintf("CRefPointGrappleTarget: ERROR - node 0x%08X: its saved record is short; it is left as it is\n", nameCrc);
    return 0;
  }
  // Applied before the linked part is read, so a record cut off after this word still restores the
  // target itself.
  applyFlags(this, own);
  if (!m_pLinkedNode) return 0;
  const uint32_t linked = getWord(c);
  CPropBase* prop = gPropBaseOf(m_pLinkedNode);
  const uint32_t fading = prop && prop->fade ? getWord(c) : 0u;
  if (!c->ok()) {
    bkPrintf("CRefPointGrappleTarget: ERROR - node 0x%08X: its saved record stops before its linked node's part\n",
             nameCrc);
    return 0;
  }
  applyFlags(m_pLinkedNode, linked);
  // A nonzero word also means that prop and its fade exist, since it is read only when they do.
  if (!fading) return 0;
  prop->fade->UserFunction2(c);
  if (!c->ok()) {
    bkPrintf("CRefPointGrappleTarget: ERROR - node 0x%08X: its linked prop's saved fade is short\n", nameCrc);
    return 0;
  }
  restoreFade(prop);
  return 0;
}

// RemoveEntry changes the list, so the loop takes the first entry afresh each time instead of
// following next.
CGrappleTargetManager::~CGrappleTargetManager() {
  while (First() != End()) First()->RemoveEntry();
}

float CGrappleTargetManager::GetNearestGrappleTarget(CRefPointGrappleTarget** target, CFTransform* seeker,
                                                     float range, int* approach) {
  if (!seeker || range <= 0.0f) return -1.0f;
  const float* p = seeker->position;
  float forward[4], facing[4];
  bmVanillaQuatToForwardVector(forward, seeker->rotation);
  // The seeker faces opposite to its forward vector, hence the half turn about Y.
  bmVanillaVectorRotateY(facing, forward, kHalfTurn);
  bmVanillaVectorNorm(facing, facing);
  CRefPointGrappleTarget* best = nullptr;
  float bestDistance = 0.0f;
  int bestApproach = 0;
  Util_CListEntry* entry = First();
  for (int n = 0; n < count && entry != End(); ++n, entry = entry->next) {
    auto* t = static_cast<CRefPointGrappleTarget*>(entry);
    if (!(t->nodeFlags & FNODE_ENABLED) || !t->currentTransform) continue;
    const float* q = t->currentTransform->position;
    // A cheap box test on each axis that rejects far targets before the distances are worked out.
    if (std::fabs(q[0] - p[0]) > range || std::fabs(q[2] - p[2]) > range || std::fabs(q[1] - p[1]) > range) continue;
    const float d = bmVanillaVectorDistanceApprox(q, p);
    const float h = bmVectorXZDistanceApprox(q, p);
    // With a range of 1000, a target 100 or less away horizontally is too near. This also keeps
    // the flat direction below from having zero length when it is normalised.
    if (d > range || h <= kNearFraction * range) continue;
    if (best && !(d < bestDistance)) continue;
    float u[4] = {q[0] - p[0], 0.0f, q[2] - p[2], 0.0f};
    bmVanillaVectorNorm(u, u);
    float c = facing[0] * u[0] + facing[2] * u[2];
    // Rounding can push the dot product just past 1, where acos has no result, so it is clamped
    // first.
    c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
    if (!(std::acos(c) < kQuarterTurn)) continue;
    float g[4];
    bmVanillaQuatToForwardVector(g, t->currentTransform->rotation);
    // The target's axis isn't flattened, so tilt counts against it: one pitched 60° scores at most
    // 0.5 and is rejected.
    const float dot = u[0] * g[0] + u[2] * g[2];
    const float angle = dot > 1.0f ? 0.0f : dot < -1.0f ? kHalfTurn : std::acos(dot);
    // Keeps axes lying along the line either way: 10° passes with approach 0, 170° with approach
    // 1, and 90° fails.
    if (!(angle < kQuarterTurn || angle > kThreeQuarterTurn)) continue;
    best = t;
    bestDistance = d;
    bestApproach = angle > kThreeQuarterTurn ? 1 : 0;
  }
  // Neither output is written on failure, so callers must check the return value before using
  // them.
  if (!best) return -1.0f;
  if (target) *target = best;
  if (approach) *approach = bestApproach;
  return bestDistance;
}

CGrappleTargetManager* gGrappleTargetManagerOf(CFMode_World* world) {
  CGameMode_World* level = gLevelOf(world);
  return level ? level->m_pxGrappleTargetManager : nullptr;
}

CFWorldNode* NodeFactory_CRefPointGrappleTarget() { return gNodeFactory<CRefPointGrappleTarget>(); }
