#include "game/props/CRefPointGrappleTarget.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/gNodeFactories.h"
#include "game/props/CTriggerBoxManager.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {
constexpr float kQuarterTurn = 0.7853982f;        // π/4
constexpr float kThreeQuarterTurn = 2.3561945f;   // 3π/4
constexpr float kHalfTurn = 3.1415927f;
constexpr float kNearFraction = 0.1f;  // of the range: nearer horizontally is too close
}  // namespace

CRefPointGrappleTarget::~CRefPointGrappleTarget() { RemoveEntry(); }

void CRefPointGrappleTarget::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // The manager of the world being fixed up: a level fixed up in the background has its own, not yet published.
  if (CGrappleTargetManager* manager = gGrappleTargetManagerOf(world)) manager->AddEntry(this, 1);
}

CGrappleTargetManager::~CGrappleTargetManager() {
  while (First() != End()) First()->RemoveEntry();
}

float CGrappleTargetManager::GetNearestGrappleTarget(CRefPointGrappleTarget** target, CFTransform* seeker,
                                                     float range, int* approach) {
  if (!seeker || range <= 0.0f) return -1.0f;
  const float* p = seeker->position;
  float forward[4], facing[4];
  bmVanillaQuatToForwardVector(forward, seeker->rotation);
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
    if (std::fabs(q[0] - p[0]) > range || std::fabs(q[2] - p[2]) > range || std::fabs(q[1] - p[1]) > range) continue;
    const float d = bmVanillaVectorDistanceApprox(q, p);
    const float h = bmVectorXZDistanceApprox(q, p);
    if (d > range || h <= kNearFraction * range) continue;
    if (best && !(d < bestDistance)) continue;
    float u[4] = {q[0] - p[0], 0.0f, q[2] - p[2], 0.0f};
    bmVanillaVectorNorm(u, u);
    float c = facing[0] * u[0] + facing[2] * u[2];
    c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
    if (!(std::acos(c) < kQuarterTurn)) continue;
    float g[4];
    bmVanillaQuatToForwardVector(g, t->currentTransform->rotation);
    const float dot = u[0] * g[0] + u[2] * g[2];
    const float angle = dot > 1.0f ? 0.0f : dot < -1.0f ? kHalfTurn : std::acos(dot);
    if (!(angle < kQuarterTurn || angle > kThreeQuarterTurn)) continue;
    best = t;
    bestDistance = d;
    bestApproach = angle > kThreeQuarterTurn ? 1 : 0;
  }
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
