// The ledge test: five rays against the world decide whether a wall with a
// grabbable edge stands in front of a probe point, with room to hang below it.
#include <cmath>

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"

namespace {
constexpr float kRising = 0.001f;
constexpr float kReach = 80.0f;
constexpr float kUpperProbe = 20.0f;
// 0.01 units, squared to spare a square root.
constexpr float kSameWall = 0.0001f;  // squared horizontal distance
constexpr float kTopProbe = 20.0f;
constexpr float kTopProbeInset = 2.5f;
constexpr float kMostAcrossEdge = 0.7071f;
constexpr float kShimmyAlongEdge = 0.866f;
constexpr float kGrabAlongEdge = 0.7071f;
constexpr float kDropOut = 10.0f;
constexpr float kDrop = 120.0f;
constexpr float kHangOut = 20.0f;
constexpr float kHangBelow = 70.0f;
constexpr float kHangHalfWidth = 30.0f;
constexpr unsigned kLedgeGroups = 0x00080000u;
constexpr unsigned kLedgeExcluded = 0xFFEC0000u;

struct TProbeHit {
  float point[4];
  float normal[4];
};

// A probe of the world from start along ray; true with the nearest hit.
bool probe(const float* start, const float* ray, TProbeHit* hit) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // No world counts as a miss, which ends the ledge test at its first ray.
  if (!w) return false;
  CSweptVolumeCollisioninfo result;
  if (!w->TraceRayIntoWorld(start, ray, &result, 1, nullptr, 1, kLedgeGroups, kLedgeExcluded)) return false;
  for (int k = 0; k < 4; ++k) {
    hit->point[k] = result.m_xCollision.point[k];
    hit->normal[k] = result.m_xCollision.normal[k];
  }
  hit->point[3] = 1.0f;
  return true;
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(float* out, const float* a, const float* b) {
  // out must not be a or b: their components are still read after out[0] is written.
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  out[3] = 1.0f;
}
// v less its part along a (unit), to unit length; false when nothing is left.
bool unitAcross(float* out, const float* v, const float* a) {
  const float d = dot3(v, a);
  for (int k = 0; k < 3; ++k) out[k] = v[k] - a[k] * d;
  const float l = std::sqrt(dot3(out, out));
  // Negated so that a NaN length fails as well.
  if (!(l > 0.0f)) return false;
  for (int k = 0; k < 3; ++k) out[k] /= l;
  out[3] = 1.0f;
  return true;
}
void point(float* out, const float* at, float x, float y, float z) {
  out[0] = at[0] + x;
  out[1] = at[1] + y;
  out[2] = at[2] + z;
  out[3] = 1.0f;
}
}  // namespace

// The first ray (wall) and the third (top) must hit, the fourth (drop) and fifth (hanging room)
// must miss, and the second may hit only at another depth. The record is filled along the way, so
// its ledge values, ledgeKind included, count only when 1 is returned.
int CPropMainCharacter::CheckForLedgeGrab(TLEDGEGRABDATA* r) {
  const _TBBody* lead = *bodyHandle;
  if (!r || (lead && lead->velocity[1] >= kRising)) return 0;
  const float* p = r->probePosition;
  const float h = r->probeHeight;
  float forward[4] = {0.0f, 0.0f, -kReach, 1.0f};
  bmVanillaQuatRotateVector(r->probeOrientation, forward);
  float start[4];
  point(start, p, 0.0f, h, 0.0f);
  TProbeHit wall;
  if (!probe(start, forward, &wall)) return 0;
  for (int k = 0; k < 4; ++k) r->ledgeNormal[k] = wall.normal[k];
  const float* n = r->ledgeNormal;
  // A face whose normal points up too far is a slope, not a wall to hang from.
  if (n[1] > ledgeGrabWallLimit) return 0;
  point(start, p, 0.0f, kUpperProbe + h, 0.0f);
  TProbeHit upper;
  if (probe(start, forward, &upper)) {
    // A hit straight above the first means the wall carries on past the edge height; a miss or a
    // hit at another depth leaves room for an edge.
    const float dx = upper.point[0] - wall.point[0], dz = upper.point[2] - wall.point[2];
    if (dx * dx + dz * dz < kSameWall) return 0;
  }
  float inset[4] = {0.0f, 0.0f, -kTopProbeInset, 1.0f};
  bmVanillaQuatRotateVector(r->probeOrientation, inset);
  // Starts 20 above the wall hit and 2.5 further in, so that the ray comes down on the top and not
  // along the wall's face. With a level probe, the edge must lie within 20 above the lower ray.
  point(start, wall.point, inset[0], kTopProbe + inset[1], inset[2]);
  const float down[4] = {0.0f, -kTopProbe, 0.0f, 1.0f};
  TProbeHit top;
  if (!probe(start, down, &top)) return 0;
  static const float kY[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float side[4], across[4];
  cross3(side, kY, n);
  const float sideLength = std::sqrt(dot3(side, side));
  if (!(sideLength > 0.0f)) return 0;
  for (int k = 0; k < 3; ++k) side[k] /= sideLength;
  // With the slope along the wall taken out, what remains is the tilt towards or away from it;
  // more than 45 degrees is refused.
  if (!unitAcross(across, top.normal, side) || across[1] < kMostAcrossEdge) return 0;
  for (int k = 0; k < 4; ++k) r->topNormal[k] = top.normal[k];
  r->topNormal[3] = 1.0f;
  bmVanillaDirectionToQuat(r->topOrientation, r->topNormal, kY);
  float along[4];
  // Now the tilt along the edge, for an upright wall: a top sloping 40 degrees that way gives
  // 0.766, so kind 1; under 30 degrees gives kind 2, on foot only; past 45 gives 0.
  const float c = unitAcross(along, top.normal, n) ? std::fabs(along[1]) : 0.0f;
  r->ledgeKind = gameType == MAINCHARACTER_ON_FOOT && c > kShimmyAlongEdge ? 2 : c > kGrabAlongEdge ? 1 : 0;
  if (r->ledgeKind == 0) return 0;
  for (int k = 0; k < 4; ++k) r->ledgePoint[k] = top.point[k];
  const float* l = r->ledgePoint;
  // Starts 10 out from the wall, clear of the ledge itself; ground within 120 below means there is
  // no need to hang.
  point(start, l, kDropOut * n[0], kDropOut * n[1], kDropOut * n[2]);
  const float drop[4] = {0.0f, -kDrop, 0.0f, 1.0f};
  TProbeHit floor;
  if (probe(start, drop, &floor)) return 0;
  float edge[4];
  cross3(edge, n, kY);
  // A sideways sweep 70 below the edge and 20 out, from 30 on one side to 30 on the other, where
  // the hanging body needs space.
  point(start, l, -kHangHalfWidth * edge[0] + kHangOut * n[0], -kHangHalfWidth * edge[1] + kHangOut * n[1] - kHangBelow,
        -kHangHalfWidth * edge[2] + kHangOut * n[2]);
  const float span[4] = {2.0f * kHangHalfWidth * edge[0], 2.0f * kHangHalfWidth * edge[1],
                         2.0f * kHangHalfWidth * edge[2], 1.0f};
  TProbeHit blocked;
  return probe(start, span, &blocked) ? 0 : 1;
}
