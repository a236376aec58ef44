/*
 * Packs the arrays of a parsed navigation mesh into one block of points, edges and zones, ties it
 * to other meshes, and shares route finders between meshes. The build step checks the indices
 * before it allocates the block, so a refused source leaves none behind. Fix-up pass 0 then
 * resolves links into other meshes' zones and makes one finder for the meshes in the world's
 * sectors, so those meshes must be built first. Edges and zones point into the block and are never
 * freed singly. The source arrays are temporary, and their entity-class references pass to the
 * mesh during the build.
 */
#include "simulation/nodes/CFWorldNodeNavMesh.h"

#include <cstring>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "simulation/nodes/navmesh_route.h"
#include "simulation/nodes/navmesh_source.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr unsigned short kTag = 0x2001;
constexpr int kMaxListings = 2;  // a soft edge joins two zones
}  // namespace

CFWorldNode* NodeFactory_CFWorldNodeNavMesh() { return bkNew(0x100D) CFWorldNodeNavMesh(); }

CFWorldNodeNavMesh::CFWorldNodeNavMesh() : CFWorldNode(FNODETYPE_NAVIGATIONMESH, 0) {
  nodeFlags = (nodeFlags | 0x80000000u) & ~(0x08000000u | 0x04000000u);
  // With identity matrices local and world positions are the same until a placement is set.
  std::memcpy(matrix, bIdentityMatrix, sizeof matrix);
  std::memcpy(inverse, bIdentityMatrix, sizeof inverse);
}

CFWorldNodeNavMesh::~CFWorldNodeNavMesh() {
  releaseBuiltData();
  leaveFinders();
}

void CFWorldNodeNavMesh::releaseBuiltData() {
  // The class references are stored inside the block, so they must be released before it is freed.
  for (int32_t i = 0; i < edgeCount; ++i) frReleaseEntityClass(edges[i].entityClass);
  _TFNavMeshZone* z = zones;
  for (int32_t i = 0; i < zoneCount; ++i, z = z->Next()) frReleaseEntityClass(z->entityClass);
  if (block) bkHeapFree(block);
  if (links) bkHeapFree(links);
  if (gridStart) bkHeapFree(gridStart);
  gridStart = nullptr;
  gridZones = nullptr;
  gridColumns = gridRows = 0;
  block = nullptr;
  links = nullptr;
  edges = nullptr;
  zones = nullptr;
  // With the counts at zero and the pointers null, a second call finds nothing to release.
  pointCount = edgeCount = zoneCount = linkCount = softEdgeCount = hardEdgeCount = 0;
}

void CFWorldNodeNavMesh::leaveFinders() {
  // Walks by the address of the pointer to each finder, so one can be unlinked the same way
  // whether it is first or further down the chain.
  for (_CFNavMeshRouteFinder** link = &routeFinder; *link;) {
    _CFNavMeshRouteFinder* f = *link;
    bool listed = false;
    for (int32_t i = 0; i < f->meshCount; ++i)
      if (f->meshes[i] == this) {
        // Empties the slot so that the finder, which other meshes may still use, keeps no pointer
        // to this mesh.
        f->meshes[i] = nullptr;
        listed = true;
      }
    if (listed && ++f->releasedCount >= f->meshCount) {
      *link = f->older;
      // The last mesh to let go frees the finder: with three meshes listed, the third release does
      // it.
      fFreeRouteFinder(f);
    } else {
      link = &f->older;
    }
  }
  routeFinder = nullptr;
}

float _TFNavMeshZone::MinZ() const {
  if (!IsTriangle()) return corners[0]->z;
  // A triangle may have its lowest z at corner 0 or corner 2; a zone with four corners has it at
  // corner 0.
  return corners[0]->z < corners[2]->z ? corners[0]->z : corners[2]->z;
}

int _TFNavMeshZone::IndexOf(const _TFNavMeshEdge* edge) {
  _TFNavMeshEdge** list = Edges();
  for (int32_t i = 0; i < edgeCount; ++i)
    if (list[i] == edge) return i;
  return -1;
}

// Turns round one end of the edge, starting in zoneA. It takes the neighbouring edge in the zone
// and returns it if hard; if soft, it crosses into the next zone and goes on from there. Null
// means the walk ran out of zones or steps.
_TFNavMeshEdge* _TFNavMeshEdge::GetConnectedHardEdge(int forward) {
  _TFNavMeshEdge* current = this;
  _TFNavMeshZone* zone = zoneA;
  // The limit of four steps ends the walk round a point where only soft edges meet, which would
  // otherwise circle for ever.
  for (int step = 0; step < 4 && zone && zone->edgeCount > 0; ++step) {
    const int n = zone->edgeCount;
    const int at = zone->IndexOf(current);
    // The added n is needed because the remainder of a negative number is negative in C++: going
    // back from index 0 of 4 gives -1, then 3.
    const int next = forward ? (at + 1) % n : ((at - 1) % n + n) % n;
    _TFNavMeshEdge* e = zone->Edges()[next];
    if (!(e->flags & FNAVEDGE_SOFT)) return e;
    zone = e->Across(zone);
    current = e;
  }
  return nullptr;
}

bool CFWorldNodeNavMesh::build(TFNavMeshSource& s) {
  auto refuse = [](const char* why, int32_t index) {
    bkPrintf("CFWorldNodeNavMesh::ParseNode: ERROR - %s (%d); the mesh is left empty\n", why, index);
    return false;
  };
  const int32_t points = s.pointCount, edgeTotal = s.edgeCount, zoneTotal = s.zoneCount;
  for (int32_t i = 0; i < edgeTotal; ++i) {
    const TFNavMeshSource::Edge& e = s.edges[i];
    if (e.a < 0 || e.a >= points || e.b < 0 || e.b >= points) return refuse("edge names a point out of range", i);
  }
  // How many zones list each edge, counted in the listing array's own order.
  int32_t* listings = static_cast<int32_t*>(bkMalloc(sizeof(int32_t) * size_t(edgeTotal > 0 ? edgeTotal : 1), kTag));
  if (!listings) return refuse("no memory for the mesh", edgeTotal);
  std::memset(listings, 0, sizeof(int32_t) * size_t(edgeTotal > 0 ? edgeTotal : 1));
  size_t zoneBytes = 0;
  bool good = true;
  for (int32_t i = 0; i < zoneTotal && good; ++i) {
    const TFNavMeshSource::Zone& z = s.zones[i];
    for (int c = 0; c < z.corners && good; ++c)
      if (z.corner[c] < 0 || z.corner[c] >= points) good = refuse("zone names a point out of range", i);
    if (!good) break;
    const TFNavMeshVertex* v = s.points;
    // Relies on the corner order: corner 0 has the lowest x, corner 2 the highest x and corner 1
    // the highest z.
    const float minX = v[z.corner[0]].x, maxX = v[z.corner[2]].x, maxZ = v[z.corner[1]].z;
    float minZ = v[z.corner[0]].z;
    if (z.corners == 3 && v[z.corner[2]].z < minZ) minZ = v[z.corner[2]].z;
    // Written as negated comparisons so that a NaN coordinate is refused too; testing for less or
    // equal would let it pass.
    if (!(maxX > minX) || !(maxZ > minZ)) {
      good = refuse("zone has no extent in x or z", i);
      break;
    }
    for (int32_t k = 0; k < z.listed && good; ++k) {
      const int32_t e = s.listedEdges[z.firstListed + k];
      if (e < 0 || e >= edgeTotal) good = refuse("zone lists an edge out of range", i);
      else if (++listings[e] > kMaxListings) good = refuse("edge listed by more than two zones", e);
    }
    // A zone record is followed directly by its edge pointers, so zones differ in size and can
    // only be reached by stepping from one to the next.
    zoneBytes += sizeof(_TFNavMeshZone) + sizeof(_TFNavMeshEdge*) * size_t(z.listed);
  }
  bkHeapFree(listings);
  // The links belong to this node and not to the source, but their edge indices are used below and
  // need the same check.
  for (int32_t i = 0; i < linkCount && good; ++i)
    if (links[i].edgeIndex < 0 || links[i].edgeIndex >= edgeTotal) good = refuse("link names an edge out of range", i);
  if (!good) return false;

  const size_t pointBytes = sizeof(TFNavMeshVertex) * size_t(points);
  const size_t edgeBytes = sizeof(_TFNavMeshEdge) * size_t(edgeTotal);
  // The edges start on a cache line: an edge record is one line, and a search reads one edge after another
  // from all over the mesh.
  constexpr size_t kLine = 64;
  // The spare 63 bytes leave room to round the edges up to a line. If the points end at 0x1030,
  // the edges start at 0x1040.
  const size_t total = pointBytes + (kLine - 1) + edgeBytes + zoneBytes;
  if (total > 0x7FFFFFFFu) return refuse("mesh too large", int32_t(total >> 20));
  block = bkMalloc(total, kTag);
  if (!block) return refuse("no memory for the mesh", int32_t(total));
  auto* vertices = static_cast<TFNavMeshVertex*>(block);
  std::memcpy(vertices, s.points, pointBytes);
  const uintptr_t afterPoints = reinterpret_cast<uintptr_t>(block) + pointBytes;
  edges = reinterpret_cast<_TFNavMeshEdge*>((afterPoints + kLine - 1) & ~uintptr_t(kLine - 1));
  zones = reinterpret_cast<_TFNavMeshZone*>(reinterpret_cast<uint8_t*>(edges) + edgeBytes);
  pointCount = points;
  edgeCount = edgeTotal;
  // Soft edges come first in the array. With 10 edges and a soft count of 4, edges 0 to 3 are soft
  // and 4 to 9 are hard; the clamp keeps the hard count from going negative.
  softEdgeCount = s.softCount < edgeTotal ? s.softCount : edgeTotal;
  hardEdgeCount = edgeTotal - softEdgeCount;
  for (int32_t i = 0; i < edgeTotal; ++i) {
    TFNavMeshSource::Edge& from = s.edges[i];
    const uint32_t soft = i < softEdgeCount ? FNAVEDGE_SOFT : 0u;
    edges[i] = {&vertices[from.a], &vertices[from.b], nullptr, nullptr, from.flags | soft, nullptr,
                from.entityClass, from.value};
    // The reference now belongs to the mesh. Clearing it here keeps the source's Release from
    // giving it up a second time.
    from.entityClass = nullptr;
  }
  _TFNavMeshZone* z = zones;
  for (int32_t i = 0; i < zoneTotal; ++i, z = z->Next()) {
    TFNavMeshSource::Zone& from = s.zones[i];
    for (int c = 0; c < 4; ++c) z->corners[c] = c < from.corners ? &vertices[from.corner[c]] : nullptr;
    z->edgeCount = from.listed;
    z->flags = 0;
    z->cost = from.cost;
    z->entityClass = from.entityClass;
    from.entityClass = nullptr;
    z->height = from.height;
    z->mesh = this;
    for (int32_t k = 0; k < from.listed; ++k) {
      _TFNavMeshEdge* e = &edges[s.listedEdges[from.firstListed + k]];
      z->Edges()[k] = e;
      // The first zone to list the edge becomes zoneA and the second zoneB. The earlier limit of
      // two listings is what keeps zoneB from being overwritten.
      if (!e->zoneA) e->zoneA = z;
      else e->zoneB = z;
      if (!(e->flags & FNAVEDGE_SOFT)) z->flags |= FNAVZONE_HASHARDEDGE;
    }
    // Records which half of its bounding rectangle a triangle fills. As x and z, (0,0) (0,2) (2,0)
    // gives HALF20; (0,0) (0,2) (2,2) gives both flags; (0,2) (2,2) (2,0) gives HALF40; and (0,0)
    // (2,2) (2,0) gives neither.
    if (z->IsTriangle()) {
      float minX = z->corners[0]->x, minZ = z->corners[0]->z;
      for (int c = 1; c < 3; ++c) {
        if (z->corners[c]->x < minX) minX = z->corners[c]->x;
        if (z->corners[c]->z < minZ) minZ = z->corners[c]->z;
      }
      if (z->corners[0]->z != minZ) z->flags |= FNAVZONE_HALF40;
      else if (z->corners[1]->x == minX)
        z->flags |= z->corners[2]->z == minZ ? FNAVZONE_HALF20 : FNAVZONE_HALF40 | FNAVZONE_HALF20;
    }
  }
  zoneCount = zoneTotal;
  for (int32_t i = 0; i < linkCount; ++i) {
    links[i].edge = &edges[links[i].edgeIndex];
    links[i].edge->flags |= FNAVEDGE_LINKED;
  }
  // This needs its own pass, since the walk round an edge's ends crosses zones and so needs zoneA
  // and zoneB set for the whole mesh.
  for (int32_t i = 0; i < edgeCount; ++i) {
    _TFNavMeshEdge* e = &edges[i];
    if (!(e->flags & FNAVEDGE_SOFT)) {
      e->flags |= FNAVEDGE_HARDATA | FNAVEDGE_HARDATB;
      continue;
    }
    if (_TFNavMeshZone* a = e->zoneA) {
      const int at = a->IndexOf(e);
      const _TFNavMeshEdge* before = a->Edges()[(at - 1 + a->edgeCount) % a->edgeCount];
      // Makes pointA the point shared with the preceding edge in zoneA, so that walking backwards
      // turns round pointA and forwards round pointB. An edge from 5 to 6 that follows an edge
      // with points 6 and 9 is swapped to run from 6 to 5.
      if (e->pointA != before->pointA && e->pointA != before->pointB) {
        TFNavMeshVertex* t = e->pointA;
        e->pointA = e->pointB;
        e->pointB = t;
      }
    }
    if (e->GetConnectedHardEdge(0)) e->flags |= FNAVEDGE_HARDATA;
    if (e->GetConnectedHardEdge(1)) e->flags |= FNAVEDGE_HARDATB;
  }
  buildZoneGrid();
  return true;
}

void CFWorldNodeNavMesh::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != 0 || !world) return;
  for (int32_t i = 0; i < linkCount; ++i) {
    _TFNavMeshLink& l = links[i];
    CFWorldSector* sectorOut = nullptr;
    CFWorldNode* node = world->FindNodeByCrc(l.meshCrc, &sectorOut, 1);
    // Cleared before the checks, so a link that fails one stays null and the others are still
    // resolved.
    l.mesh = nullptr;
    l.zone = nullptr;
    if (!node || node->type != FNODETYPE_NAVIGATIONMESH || node->subType != 0) {
      bkPrintf("CFWorldNodeNavMesh::PostLoadFixup: link %d names no navigation mesh (0x%.8x)\n", i, l.meshCrc);
      continue;
    }
    auto* linked = static_cast<CFWorldNodeNavMesh*>(node);
    if (l.zoneIndex < 0 || l.zoneIndex >= linked->zoneCount) {
      bkPrintf("CFWorldNodeNavMesh::PostLoadFixup: link %d names zone %d of %d\n", i, l.zoneIndex, linked->zoneCount);
      continue;
    }
    _TFNavMeshZone* z = linked->zones;
    for (int32_t k = 0; k < l.zoneIndex; ++k) z = z->Next();
    l.mesh = linked;
    l.zone = z;
  }
  // The first mesh to get here makes the finder for all the listed ones, and those then return at
  // this line. A mesh loaded later has none yet, so it makes a new finder covering old and new
  // meshes.
  if (routeFinder) return;
  int32_t meshes = 0, edgeSum = 0;
  auto forEachMesh = [&](auto&& fn) {
    for (int32_t s = 0; s < world->sectorCount; ++s) {
      CFWorldSector* sector = world->sectorTable ? world->sectorTable[s] : nullptr;
      CFWorldNode* head = sector ? sector->typeRings[FNODETYPE_NAVIGATIONMESH] : nullptr;
      if (!head) continue;
      CFWorldNode* n = head;
      do {
        if (n->subType == 0) fn(static_cast<CFWorldNodeNavMesh*>(n));
        n = n->nextOfType;
      } while (n && n != head);
    }
  };
  forEachMesh([&](CFWorldNodeNavMesh* m) {
    ++meshes;
    edgeSum += m->edgeCount;
  });
  if (meshes == 0) meshes = 1;  // a mesh outside every sector still serves itself
  // Room for one node per edge, the start node and a goal node per leg of a plan.
  _CFNavMeshRouteFinder* f = CreateRouteFinder(edgeSum + 1 + meshes + 2, meshes);
  if (!f) return;
  int32_t listed = 0;
  _CFNavMeshRouteFinder* older = nullptr;
  forEachMesh([&](CFWorldNodeNavMesh* m) {
    if (listed >= f->meshCount) return;
    // Must be read before the pointer is overwritten two lines down. It keeps the earlier finder
    // on the chain, where leaveFinders can still reach it.
    if (m->routeFinder && !older) older = m->routeFinder;
    f->meshes[listed++] = m;
    m->routeFinder = f;
  });
  if (listed == 0) {
    f->meshes[listed++] = this;
    routeFinder = f;
  }
  // Set to the number really listed, because leaveFinders frees the finder when as many releases
  // have been counted.
  f->meshCount = listed;
  f->older = older;
}

void CFWorldNodeNavMesh::ToLocal(const float* world, float* local) const {
  // The result goes through a separate array, so world and local may be the same one. Only three
  // floats are written back.
  float out[4];
  bmVanillaMatMultiplyVector2(out, inverse, world);
  local[0] = out[0];
  local[1] = out[1];
  local[2] = out[2];
}

void CFWorldNodeNavMesh::ToWorld(const float* local, float* world) const {
  float out[4];
  bmVanillaMatMultiplyVector2(out, matrix, local);
  world[0] = out[0];
  world[1] = out[1];
  world[2] = out[2];
}

bool TFNavMeshSource::Reserve(int32_t points_, int32_t edges_, int32_t zones_) {
  pointCount = points_;
  edgeCount = edges_;
  zoneCapacity = zones_;
  // Asks for at least one element, so that a null pointer means a lack of memory and not an empty
  // mesh.
  points = static_cast<TFNavMeshVertex*>(bkMalloc(sizeof(TFNavMeshVertex) * size_t(points_ > 0 ? points_ : 1), kTag));
  edges = static_cast<Edge*>(bkMalloc(sizeof(Edge) * size_t(edges_ > 0 ? edges_ : 1), kTag));
  zones = static_cast<Zone*>(bkMalloc(sizeof(Zone) * size_t(zones_ > 0 ? zones_ : 1), kTag));
  if (!points || !edges || !zones) {
    bkPrintf("CFWorldNodeNavMesh::ParseNode: ERROR - no memory for %d points, %d edges, %d zones\n", points_, edges_,
             zones_);
    // One array may have been allocated but not cleared. Zero counts keep Release from reading
    // entity classes out of it.
    pointCount = edgeCount = zoneCapacity = 0;
    return false;
  }
  // The cleared records let Release run after a parse that stopped half way, as unread entries
  // have null classes.
  std::memset(points, 0, sizeof(TFNavMeshVertex) * size_t(points_ > 0 ? points_ : 1));
  std::memset(edges, 0, sizeof(Edge) * size_t(edges_ > 0 ? edges_ : 1));
  std::memset(zones, 0, sizeof(Zone) * size_t(zones_ > 0 ? zones_ : 1));
  return true;
}

bool TFNavMeshSource::List(int32_t edgeIndex) {
  if (listedCount == listedCapacity) {
    // Room grows from 64 to 128 to 256 and so on, so copying stays rare however many edges are
    // listed.
    const int32_t grown = listedCapacity ? listedCapacity * 2 : 64;
    auto* more = static_cast<int32_t*>(bkMalloc(sizeof(int32_t) * size_t(grown), kTag));
    // On failure the old array and its count are untouched, and Release still frees it.
    if (!more) return false;
    if (listedEdges) {
      std::memcpy(more, listedEdges, sizeof(int32_t) * size_t(listedCount));
      bkHeapFree(listedEdges);
    }
    listedEdges = more;
    listedCapacity = grown;
  }
  listedEdges[listedCount++] = edgeIndex;
  return true;
}

void TFNavMeshSource::Release() {
  // Releases only references the build did not take over, such as those of a refused mesh; the
  // ones it took are null by now.
  if (edges)
    for (int32_t i = 0; i < edgeCount; ++i) frReleaseEntityClass(edges[i].entityClass);
  if (zones)
    for (int32_t i = 0; i < zoneCount; ++i) frReleaseEntityClass(zones[i].entityClass);
  for (void* p : {static_cast<void*>(points), static_cast<void*>(edges), static_cast<void*>(zones),
                  static_cast<void*>(listedEdges)})
    if (p) bkHeapFree(p);
  points = nullptr;
  edges = nullptr;
  zones = nullptr;
  listedEdges = nullptr;
}
