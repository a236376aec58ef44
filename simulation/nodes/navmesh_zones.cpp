// Zone geometry of a navigation mesh: whether a local point stands in a zone,
// how far it is from one, and which zone a point is in.
#include "simulation/nodes/CFWorldNodeNavMesh.h"

namespace {

/// A point in the zone's bounding rectangle, normalised: u across x from the smallest x, t up z from the
/// smallest z; inside when on the triangle's side of its diagonal.
struct Normalised {
  float u, t;
  bool inside;
};

bool oneHalfFlag(const _TFNavMeshZone* zone) {
  const uint32_t half = zone->flags & (FNAVZONE_HALF40 | FNAVZONE_HALF20);
  return half == FNAVZONE_HALF40 || half == FNAVZONE_HALF20;
}

Normalised normalise(float x, float z, const _TFNavMeshZone* zone) {
  const float minX = zone->MinX(), maxX = zone->MaxX(), zMin = zone->MinZ(), zMax = zone->MaxZ();
  Normalised n;
  n.u = (x - minX) / (maxX - minX);
  n.t = (z - zMin) / (zMax - zMin);
  if (oneHalfFlag(zone)) {
    // Measured down from the largest z, the covered half lies below or above the diagonal.
    const float down = (zMax - z) / (zMax - zMin);
    n.inside = zone->flags & FNAVZONE_HALF40 ? down <= n.u : down >= n.u;
  } else {
    n.inside = zone->flags & FNAVZONE_HALF40 ? n.t >= n.u : n.t <= n.u;
  }
  return n;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

bool CFWorldNodeNavMesh::IsLocalPointInZone(float x, float y, float z, _TFNavMeshZone* zone) const {
  const float dy = y - zone->height;
  if (dy > toleranceAbove || dy < -toleranceBelow) return false;
  if (x < zone->MinX() || x > zone->MaxX() || z < zone->MinZ() || z > zone->MaxZ()) return false;
  if (!zone->IsTriangle()) return true;
  return normalise(x, z, zone).inside;
}

float CFWorldNodeNavMesh::DistanceFromLocalPointToZoneSquared(float x, float z, _TFNavMeshZone* zone,
                                                              float* nearest) const {
  const float minX = zone->MinX(), maxX = zone->MaxX(), zMin = zone->MinZ(), zMax = zone->MaxZ();
  const float dx = x < minX ? x - minX : x > maxX ? x - maxX : 0.0f;
  const float dz = z < zMin ? z - zMin : z > zMax ? z - zMax : 0.0f;
  const bool inRectangle = dx == 0.0f && dz == 0.0f;
  auto rectangle = [&]() {
    if (inRectangle) return 0.0f;
    if (nearest) {
      nearest[0] = dx < 0.0f ? minX : dx > 0.0f ? maxX : x;
      nearest[1] = dz < 0.0f ? zMin : dz > 0.0f ? zMax : z;
    }
    return dx * dx + dz * dz;
  };
  if (!zone->IsTriangle()) return rectangle();
  Normalised n = normalise(x, z, zone);
  if (n.inside) return rectangle();
  float u, t;
  if (oneHalfFlag(zone)) {
    const float s = (n.u + 1.0f - n.t) * 0.5f;
    u = s;
    t = 1.0f - s;
  } else {
    const float s = (n.u + n.t) * 0.5f;
    u = t = s;
  }
  if (!inRectangle) {
    u = clamp01(u);
    t = clamp01(t);
  }
  const float px = minX + u * (maxX - minX);
  const float pz = zMin + t * (zMax - zMin);
  if (nearest) {
    nearest[0] = px;
    nearest[1] = pz;
  }
  return (x - px) * (x - px) + (z - pz) * (z - pz);
}

_TFNavMeshZone* CFWorldNodeNavMesh::FindZoneFromLocalPosition(float x, float y, float z, _TFNavMeshZone* hint,
                                                             int withLinks) {
  if (hint) {
    if (IsLocalPointInZone(x, y, z, hint)) return hint;
    _TFNavMeshEdge** list = hint->Edges();
    for (int32_t i = 0; i < hint->edgeCount; ++i) {
      _TFNavMeshEdge* e = list[i];
      if (e->flags & FNAVEDGE_SOFT) {
        _TFNavMeshZone* across = e->Across(hint);
        if (across && IsLocalPointInZone(x, y, z, across)) return across;
      }
      if (e->flags & FNAVEDGE_LINKED) {
        _TFNavMeshZone* linked = nullptr;
        for (int32_t k = 0; k < linkCount; ++k)
          if (links[k].edge == e && links[k].zone) linked = links[k].zone;
        if (linked && IsLocalPointInZone(x, y, z, linked)) return linked;
      }
    }
  }
  _TFNavMeshZone* best = nullptr;
  float bestDistance = 0.0f;
  // False once the zone at squared distance 0 is found; it is then `best`.
  auto consider = [&](_TFNavMeshZone* zone) {
    const float dy = y - zone->height;
    if (dy > toleranceAbove || dy < -toleranceBelow) return true;
    const float d = DistanceFromLocalPointToZoneSquared(x, z, zone, nullptr);
    if (d == 0.0f) {
      best = zone;
      return false;
    }
    if (!best || d < bestDistance) {
      best = zone;
      bestDistance = d;
    }
    return true;
  };
  _TFNavMeshZone* zone = zones;
  for (int32_t i = 0; i < zoneCount; ++i, zone = zone->Next())
    if (!consider(zone)) return best;
  if (withLinks)
    for (int32_t k = 0; k < linkCount; ++k)
      if (links[k].zone && !(links[k].mesh->navFlags & FNAVMESH_NOTSEARCHED) && !consider(links[k].zone)) return best;
  return best;
}
