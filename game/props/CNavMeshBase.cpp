/*
 * Works out whether the player is in a zone of this mesh, and which way to push when the zone
 * found does not hold the point. PostLoadFixup offsets the bounds by the mesh position; Update
 * tests that box first, then searches in mesh coordinates and hands the zone to
 * IsLocalPointInLastZone through m_pTestZone. FindTrianglePoints serves both the load check and
 * the point test. Points of two values are x and z; height plays no part.
 */
#include "game/props/CNavMeshBase.h"

#include <cfloat>
#include <cmath>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "kernel/debug.h"

namespace {
void copy2(float* out, const TFNavMeshVertex* v) { out[0] = v->x, out[1] = v->z; }

/// (b - a) made unit length, unless it is shorter than the smallest normal float.
void unitFrom(float* out, const float* a, const float* b) {
  out[0] = b[0] - a[0], out[1] = b[1] - a[1];
  const float length = std::sqrt(out[0] * out[0] + out[1] * out[1]);
  // Guards the division: two equal points leave a zero vector instead of NaN.
  if (length >= FLT_MIN) out[0] /= length, out[1] /= length;
}
}  // namespace

CFWorldNode* NodeFactory_CNavMeshBase() { return GAME_NEW CNavMeshBase(); }

CNavMeshBase::CNavMeshBase() { pollingFlags |= FPOLL_UPDATE; }

int CNavMeshBase::FindTrianglePoints(TFNavMeshVertex* const* corners, float* first, float* second, float* right,
                                     float* centroid) {
  // Start from the first three corners so a triangle without a right angle still leaves defined outputs.
  int k = -1;
  for (int i = 0; i < 3 && k < 0; ++i) {
    bool sharesX = false, sharesZ = false;
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      sharesX = sharesX || corners[j]->x == corners[i]->x;
      sharesZ = sharesZ || corners[j]->z == corners[i]->z;
    }
    // The right-angle corner lines up with the others in both x and z: of (4,0), (0,0) and (0,3)
    // it is (0,0). The comparison is exact, so a leg that is even slightly off its axis does not
    // match.
    if (sharesX && sharesZ) k = i;
  }
  const int r = k < 0 ? 2 : k;
  const int a = r == 0 ? 1 : 0;
  const int b = r == 2 ? 1 : 2;
  copy2(first, corners[a]);
  copy2(second, corners[b]);
  copy2(right, corners[r]);
  if (centroid) {
    centroid[0] = (first[0] + second[0] + right[0]) / 3.0f;
    centroid[1] = (first[1] + second[1] + right[1]) / 3.0f;
  }
  return k >= 0;
}

int CNavMeshBase::IsLocalPointInLastZone(const float* p, float* push) {
  _TFNavMeshZone* z = m_pTestZone;
  if (!z) return 0;
  if (!z->IsTriangle()) {
    const TFNavMeshVertex* c1 = z->corners[0];
    const TFNavMeshVertex* c2 = z->corners[1];
    const TFNavMeshVertex* c3 = z->corners[2];
    // Corner 0 gives the lowest x and z, corner 1 the highest z and corner 2 the highest x. A
    // point right on an edge is outside in this test but inside in the one below.
    if (!push) return c1->x < p[0] && p[0] < c3->x && c1->z < p[1] && p[1] < c2->z;
    bool outside = false;
    // The push points back towards the rectangle: a point left of the lowest x gets +1 in x.
    if (p[0] < c1->x) push[0] = 1.0f, outside = true;
    if (p[0] > c3->x) push[0] = -1.0f, outside = true;
    if (p[1] < c1->z) push[1] = 1.0f, outside = true;
    if (p[1] > c2->z) push[1] = -1.0f, outside = true;
    return !outside;
  }
  float m[2], n[2], k[2], centroid[2];
  if (!FindTrianglePoints(z->corners, m, n, k, centroid)) return 0;  // refused at fix-up: never inside
  float u[2], v[2], w[2];
  unitFrom(u, m, k);
  unitFrom(v, m, p);
  unitFrom(w, m, n);
  // Compares cosines at m: the point is inside when its direction lies closer to the leg from m to
  // k than the hypotenuse does. With m (4,0), k (0,0) and n (0,3) the limit is 0.8; (1,1) gives
  // about 0.95 and is inside, (3,2) gives about 0.45 and is outside. The hypotenuse is the only
  // side tested here.
  if (v[0] * u[0] + v[1] * u[1] > w[0] * u[0] + w[1] * u[1]) return 1;
  // The way from the centroid to the right-angle corner leads away from the hypotenuse.
  if (push) unitFrom(push, centroid, k);
  return 0;
}

void CNavMeshBase::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeNavMesh::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const float* at = currentTransform ? currentTransform->position : nullptr;
  m_fMinX = boundsMin[0] + (at ? at[0] : 0.0f);
  m_fMinZ = boundsMin[2] + (at ? at[2] : 0.0f);
  m_fMaxX = boundsMax[0] + (at ? at[0] : 0.0f);
  m_fMaxZ = boundsMax[2] + (at ? at[2] : 0.0f);
  int index = 0;
  // The walk stops at zoneCount even if the list goes on.
  for (_TFNavMeshZone* z = FirstZone(); z && index < zoneCount; z = z->Next(), ++index) {
    float a[2], b[2], c[2];
    if (z->IsTriangle() && !FindTrianglePoints(z->corners, a, b, c, nullptr))
      bkPrintf("CNavMeshBase: ERROR - mesh 0x%08X zone %d is no right triangle along the axes; it holds no one\n",
               nameCrc, index);
  }
}

void CNavMeshBase::Update() {
  CFWorldNodeNavMesh::Update();
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (!player) return;
  // Cleared before the box test, so a player who leaves the box also stops counting as in a zone.
  m_bPlayerInZone = 0;
  const CFTransform* t = player->currentTransform ? player->currentTransform : player->nextTransform;
  if (!t || !(m_fMinX < t->position[0] && t->position[0] < m_fMaxX && m_fMinZ < t->position[2] &&
              t->position[2] < m_fMaxZ))
    return;
  const float* at = currentTransform ? currentTransform->position : nullptr;
  const float local[2] = {t->position[0] - (at ? at[0] : 0.0f), t->position[2] - (at ? at[2] : 0.0f)};
  // m_pTestZone has to be set before the next line, because IsLocalPointInLastZone reads the zone
  // from there.
  m_pTestZone = FindZoneFromLocalPosition(local[0], 0.0f, local[1], m_pPlayerZone, 1);
  m_bPlayerInZone = m_pTestZone ? IsLocalPointInLastZone(local, m_vPushDirection) : 0;
  // Kept even when the point test fails, so a set m_pPlayerZone does not by itself mean the player
  // is inside; m_bPlayerInZone tells that.
  m_pPlayerZone = m_pTestZone;
}
