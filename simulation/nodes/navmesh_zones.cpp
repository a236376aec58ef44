// Zone geometry of a navigation mesh: whether a local point stands in a zone,
// how far it is from one, and which zone a point is in. A point is in a zone
// only within the zone's bounding rectangle, so a grid of buckets over those
// rectangles names the only zones that can hold it; the first of them that
// does is the first of all that does. A point in none falls back to the scan
// for the nearest zone.
#include "simulation/nodes/CFWorldNodeNavMesh.h"

#include <cmath>

#include "kernel/heap.h"

namespace {

constexpr unsigned short kTag = 0x2001;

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
  if (gridStart && std::isfinite(x) && std::isfinite(z)) {
    const int32_t cell = gridCell(x, z);
    for (int32_t i = gridStart[cell]; i < gridStart[cell + 1]; ++i) {
      _TFNavMeshZone* zone = gridZones[i];
      const float dy = y - zone->height;
      if (dy > toleranceAbove || dy < -toleranceBelow) continue;
      if (DistanceFromLocalPointToZoneSquared(x, z, zone, nullptr) == 0.0f) return zone;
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

int32_t CFWorldNodeNavMesh::gridCell(float x, float z) const {
  auto bucket = [](float v, float min, float scale, int32_t count) {
    const float f = (v - min) * scale;
    return f < 1.0f ? 0 : f >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(f);
  };
  return bucket(z, gridMin[1], gridScale[1], gridRows) * gridColumns + bucket(x, gridMin[0], gridScale[0], gridColumns);
}

void CFWorldNodeNavMesh::buildZoneGrid() {
  if (gridStart) bkHeapFree(gridStart);
  gridStart = nullptr;
  gridZones = nullptr;
  if (zoneCount < 1) return;
  float lo[2] = {}, hi[2] = {};
  _TFNavMeshZone* z = zones;
  for (int32_t i = 0; i < zoneCount; ++i, z = z->Next()) {
    const float minX = z->MinX(), maxX = z->MaxX(), minZ = z->MinZ(), maxZ = z->MaxZ();
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ) ||
        minX > maxX || minZ > maxZ)
      return;
    if (i == 0 || minX < lo[0]) lo[0] = minX;
    if (i == 0 || minZ < lo[1]) lo[1] = minZ;
    if (i == 0 || maxX > hi[0]) hi[0] = maxX;
    if (i == 0 || maxZ > hi[1]) hi[1] = maxZ;
  }
  const float width = hi[0] - lo[0], depth = hi[1] - lo[1];
  if (!(width > 0.0f) || !(depth > 0.0f) || !std::isfinite(width) || !std::isfinite(depth)) return;
  // About a bucket a zone.
  const double across = std::sqrt(static_cast<double>(zoneCount) * width / depth);
  const int32_t columns = across < 1.0 ? 1 : across > 1024.0 ? 1024 : static_cast<int32_t>(across);
  const int32_t rowsWanted = zoneCount / columns;
  const int32_t rows = rowsWanted < 1 ? 1 : rowsWanted > 1024 ? 1024 : rowsWanted;
  gridColumns = columns;
  gridRows = rows;
  gridMin[0] = lo[0];
  gridMin[1] = lo[1];
  gridScale[0] = static_cast<float>(columns) / width;
  gridScale[1] = static_cast<float>(rows) / depth;
  // A zone's rectangle widened by a thousandth of a bucket and some units in the last place, so rounding in the
  // distance test never finds a point in a zone its bucket does not list.
  auto range = [&](const _TFNavMeshZone* zone, int32_t* c0, int32_t* c1) {
    const float minX = zone->MinX(), maxX = zone->MaxX(), minZ = zone->MinZ(), maxZ = zone->MaxZ();
    const float gx = 1e-3f / gridScale[0] + 1e-6f * std::fmax(std::fabs(minX), std::fabs(maxX));
    const float gz = 1e-3f / gridScale[1] + 1e-6f * std::fmax(std::fabs(minZ), std::fabs(maxZ));
    c0[0] = gridCell(minX - gx, minZ - gz) % columns;
    c0[1] = gridCell(minX - gx, minZ - gz) / columns;
    c1[0] = gridCell(maxX + gx, maxZ + gz) % columns;
    c1[1] = gridCell(maxX + gx, maxZ + gz) / columns;
  };
  const int64_t cells = int64_t(columns) * rows;
  int64_t entries = 0;
  z = zones;
  for (int32_t i = 0; i < zoneCount; ++i, z = z->Next()) {
    int32_t c0[2], c1[2];
    range(z, c0, c1);
    entries += int64_t(c1[0] - c0[0] + 1) * (c1[1] - c0[1] + 1);
  }
  const size_t bytes = sizeof(int32_t) * size_t(cells + 1) + sizeof(_TFNavMeshZone*) * size_t(entries) + 8;
  if (entries > 0x7FFFFFFF || bytes > 0x7FFFFFFFu) return;
  auto* start = static_cast<int32_t*>(bkMalloc(bytes, kTag));
  if (!start) return;  // lookups scan
  for (int64_t c = 0; c <= cells; ++c) start[c] = 0;
  z = zones;
  for (int32_t i = 0; i < zoneCount; ++i, z = z->Next()) {
    int32_t c0[2], c1[2];
    range(z, c0, c1);
    for (int32_t r = c0[1]; r <= c1[1]; ++r)
      for (int32_t c = c0[0]; c <= c1[0]; ++c) ++start[r * columns + c + 1];
  }
  for (int64_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  const uintptr_t after = reinterpret_cast<uintptr_t>(start + cells + 1);
  auto** list = reinterpret_cast<_TFNavMeshZone**>((after + 7) & ~uintptr_t(7));
  // Each start runs on to its bucket's end while filling, then every start moves up one bucket.
  z = zones;
  for (int32_t i = 0; i < zoneCount; ++i, z = z->Next()) {
    int32_t c0[2], c1[2];
    range(z, c0, c1);
    for (int32_t r = c0[1]; r <= c1[1]; ++r)
      for (int32_t c = c0[0]; c <= c1[0]; ++c) list[start[r * columns + c]++] = z;
  }
  for (int64_t c = cells; c > 0; --c) start[c] = start[c - 1];
  start[0] = 0;
  gridStart = start;
  gridZones = list;
}
