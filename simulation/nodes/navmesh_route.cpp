// The route finder's records and set-up: its one heap block, the route
// records, seeding a search and finding the zone of a world position.
#include "simulation/nodes/navmesh_route.h"

#include <cmath>
#include <cstring>

#include "kernel/heap.h"

namespace {
constexpr unsigned short kTag = 0x2001;

// The local height is dropped: search points are flat x and z in their mesh's own frame.
void toLocal(const CFWorldNodeNavMesh* mesh, const float* position, _TFNavMeshPoint* point) {
  float local[3];
  mesh->ToLocal(position, local);
  point->x = local[0];
  point->z = local[2];
}
}  // namespace

// Within one mesh, or when either mesh is null, the coordinates are taken as sharing a frame: (0,
// 0) to (3, 4) gives 5. Points of two different meshes have no common frame, so both go to world
// space and the height difference counts too.
float fNavMeshDistance(float ax, float az, const CFWorldNodeNavMesh* a, float bx, float bz,
                       const CFWorldNodeNavMesh* b) {
  if (a == b || !a || !b) return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz));
  const float pa[3] = {ax, 0.0f, az}, pb[3] = {bx, 0.0f, bz};
  float wa[3], wb[3];
  a->ToWorld(pa, wa);
  b->ToWorld(pb, wb);
  return std::sqrt((wa[0] - wb[0]) * (wa[0] - wb[0]) + (wa[1] - wb[1]) * (wa[1] - wb[1]) +
                   (wa[2] - wb[2]) * (wa[2] - wb[2]));
}

// Everything lives in one heap block: the finder, then the nodes, the open heap, the plan's links,
// the mesh list and the slot table. One free therefore releases it all. The mesh list starts out
// null and has to be filled before a search can look through it.
_CFNavMeshRouteFinder* CFWorldNodeNavMesh::CreateRouteFinder(int nodeCount, int meshCount) {
  if (nodeCount < 0) nodeCount = 0;
  if (meshCount < 0) meshCount = 0;
  // This sum must match the carving below term by term; an array added to one and not the other
  // overruns the block.
  const size_t bytes = sizeof(_CFNavMeshRouteFinder) + sizeof(TFNavMeshSearchNode) * size_t(nodeCount) +
                       (sizeof(TFNavMeshOpenEntry) + sizeof(int32_t)) * size_t(nodeCount) +
                       sizeof(_TFNavMeshLink*) * (size_t(meshCount) + 2) +
                       sizeof(CFWorldNodeNavMesh*) * size_t(meshCount);
  if (bytes > 0x7FFFFFFFu) return nullptr;
  auto* f = static_cast<_CFNavMeshRouteFinder*>(bkMalloc(bytes, kTag));
  if (!f) return nullptr;
  std::memset(static_cast<void*>(f), 0, bytes);
  uint8_t* rest = reinterpret_cast<uint8_t*>(f + 1);
  f->nodes = reinterpret_cast<TFNavMeshSearchNode*>(rest);
  rest += sizeof(TFNavMeshSearchNode) * size_t(nodeCount);
  f->openHeap = reinterpret_cast<TFNavMeshOpenEntry*>(rest);
  rest += sizeof(TFNavMeshOpenEntry) * size_t(nodeCount);
  f->plan.capacity = meshCount + 2;
  f->plan.links = reinterpret_cast<_TFNavMeshLink**>(rest);
  rest += sizeof(_TFNavMeshLink*) * (size_t(meshCount) + 2);
  f->meshes = reinterpret_cast<CFWorldNodeNavMesh**>(rest);
  rest += sizeof(CFWorldNodeNavMesh*) * size_t(meshCount);
  // The 32-bit slots come last, so an odd number of them cannot misalign an array of pointers.
  f->openSlot = reinterpret_cast<int32_t*>(rest);
  f->meshCount = meshCount;
  f->poolSize = nodeCount;
  for (float* p : {f->startPosition, f->goalPosition, f->thirdPosition}) p[3] = 1.0f;
  f->start.stop = 1.0f;
  f->zonePenalty = 2.0f;
  return f;
}

void fFreeRouteFinder(_CFNavMeshRouteFinder* finder) {
  if (finder) bkHeapFree(finder);
}

// A capacity below 1 means the pool size, and at least 1: asking for 0 with a pool of 200 gives
// 200 points. The points follow the record in the same block, and the caller ends it with Free.
_TFNavMeshRoute* _CFNavMeshRouteFinder::InitRoute(int capacity) {
  if (capacity < 1) capacity = poolSize;
  if (capacity < 1) capacity = 1;
  const size_t bytes = sizeof(_TFNavMeshRoute) + sizeof(float[3]) * size_t(capacity);
  if (bytes > 0x7FFFFFFFu) return nullptr;
  auto* route = static_cast<_TFNavMeshRoute*>(bkMalloc(bytes, kTag));
  if (!route) return nullptr;
  std::memset(static_cast<void*>(route), 0, bytes);
  route->capacity = capacity;
  route->points = reinterpret_cast<float(*)[3]>(route + 1);
  return route;
}

// The points go with the record, so neither may be used afterwards.
void _TFNavMeshRoute::Free() { bkHeapFree(this); }

// Entries of the mesh list may be null, so index 0 cannot be assumed to hold a mesh.
CFWorldNodeNavMesh* _CFNavMeshRouteFinder::FirstMesh() const {
  for (int32_t i = 0; i < meshCount; ++i)
    if (meshes[i]) return meshes[i];
  return nullptr;
}

void _CFNavMeshRouteFinder::Seed() {
  TFNavMeshSearchNode& n = nodes[0];
  const CFWorldNodeNavMesh* first = FirstMesh();
  const float weight = first ? first->heuristicWeight : 1.0f;
  // The first estimate is the straight line to the goal times the mesh's weight: offsets of 3 and
  // 4 with weight 2 give 10.
  const float dx = start.x - goal.x, dz = start.z - goal.z;
  n = {start.zone, 0.0f, std::sqrt(dx * dx + dz * dz) * weight, nullptr, start.x, start.z, nullptr, 0u, start.mesh};
  current = poolSize > 0 ? &nodes[0] : nullptr;
  goalNode = nullptr;
  nodesUsed = poolSize > 0 ? 1 : 0;
  openCount = nodesUsed;
  firstOpen = 0;
  outOfNodes = poolSize < 1;
  heapCount = unorderedCount = 0;
  // This has to come after the counts are cleared, because EnterOpenSet appends at heapCount.
  if (poolSize > 0) EnterOpenSet(&nodes[0]);
}

// Zones not given are looked up from their positions and may stay null when nothing is found. The
// end points are stored next, and the search is seeded last because Seed reads them.
void _CFNavMeshRouteFinder::Reset(float* startPos, float* goalPos, _TFNavMeshZone* startZone,
                                  _TFNavMeshZone* goalZone, float* thirdPos, _TFNavMeshZone* thirdZone,
                                  CFWorldNodeNavMesh* startMesh, CFWorldNodeNavMesh* goalMesh,
                                  CFWorldNodeNavMesh* thirdMesh) {
  plan.legCount = plan.currentLeg = 0;
  start.edge = goal.edge = third.edge = nullptr;
  if (!startZone) startZone = FindZoneFromPosition(startPos, startMesh, nullptr, nullptr);
  if (!goalZone) goalZone = FindZoneFromPosition(goalPos, goalMesh, nullptr, nullptr);
  if (thirdPos && !thirdZone) thirdZone = FindZoneFromPosition(thirdPos, thirdMesh, nullptr, nullptr);
  // A third zone without a third position is dropped.
  if (!thirdPos) thirdZone = nullptr;
  struct Slot {
    _TFNavMeshPoint* point;
    float* stored;
    const float* given;
    _TFNavMeshZone* zone;
    CFWorldNodeNavMesh* mesh;
  };
  for (const Slot& s : {Slot{&start, startPosition, startPos, startZone, startMesh},
                        Slot{&goal, goalPosition, goalPos, goalZone, goalMesh},
                        Slot{&third, thirdPosition, thirdPos, thirdZone, thirdMesh}}) {
    s.point->zone = s.zone;
    // A mesh the caller names wins over the mesh of the zone.
    s.point->mesh = s.mesh ? s.mesh : s.zone ? s.zone->mesh : nullptr;
    // Three floats are copied, so the fourth keeps the 1 that CreateRouteFinder put there.
    if (s.given) std::memcpy(s.stored, s.given, sizeof(float) * 3);
    if (s.point->mesh && s.given) toLocal(s.point->mesh, s.stored, s.point);
  }
  Seed();
}

// Starts the same search again from the stored end points. Edges still hold pointers to their old
// nodes; NodeOf weeds those out.
void _CFNavMeshRouteFinder::ResetStates() {
  plan.legCount = plan.currentLeg = 0;
  Seed();
}

// Goes from narrow to wide. A given mesh is the only one asked, and its answer stands even when
// null. Otherwise the hint and the zones across its edges are tried, and after that the meshes in
// the list, keeping the nearest zone.
_TFNavMeshZone* _CFNavMeshRouteFinder::FindZoneFromPosition(float* position, CFWorldNodeNavMesh* mesh,
                                                            _TFNavMeshZone* hint, float* up) {
  if (!position) return nullptr;
  float local[3];
  if (mesh) {
    mesh->ToLocal(position, local);
    return mesh->FindZoneFromLocalPosition(local[0], local[1], local[2], nullptr, 0);
  }
  if (hint && hint->mesh) {
    CFWorldNodeNavMesh* m = hint->mesh;
    m->ToLocal(position, local);
    if (m->IsLocalPointInZone(local[0], local[1], local[2], hint)) return hint;
    for (int32_t i = 0; i < hint->edgeCount; ++i) {
      _TFNavMeshEdge* e = hint->Edges()[i];
      _TFNavMeshZone* across = e->flags & FNAVEDGE_SOFT ? e->Across(hint) : nullptr;
      if (across && m->IsLocalPointInZone(local[0], local[1], local[2], across)) return across;
      if (e->flags & FNAVEDGE_LINKED) {
        _TFNavMeshZone* linked = nullptr;
        for (int32_t k = 0; k < m->linkCount; ++k)
          if (m->links[k].edge == e && m->links[k].zone) linked = m->links[k].zone;
        if (linked && m->IsLocalPointInZone(local[0], local[1], local[2], linked)) return linked;
      }
    }
  }
  _TFNavMeshZone* best = nullptr;
  float bestDistance = 0.0f;
  for (int32_t i = 0; i < meshCount; ++i) {
    CFWorldNodeNavMesh* m = meshes[i];
    if (!m || (m->navFlags & FNAVMESH_NOTSEARCHED)) continue;
    const float* yRow = m->matrix[1];
    // This is the cosine between the mesh's up axis and the wanted up, or the world's y without
    // one. For unit vectors 0.86 lets through a tilt of about 30 degrees.
    const float facing = up ? yRow[0] * up[0] + yRow[1] * up[1] + yRow[2] * up[2] : yRow[1];
    if (facing < 0.86f) continue;
    m->ToLocal(position, local);
    if (best) {
      const float grow = bestDistance;
      bool outside = false;
      for (int c = 0; c < 3; ++c)
        outside |= local[c] < m->boundsMin[c] - grow || local[c] > m->boundsMax[c] + grow;
      if (outside) continue;
    }
    _TFNavMeshZone* z = m->FindZoneFromLocalPosition(local[0], local[1], local[2], nullptr, 0);
    if (!z) continue;
    const float d = m->DistanceFromLocalPointToZoneSquared(local[0], local[2], z, nullptr);
    // Zero distance cannot be beaten, so the first such mesh in list order wins and the rest are
    // not looked at.
    if (d == 0.0f) return z;
    if (!best || d < bestDistance) {
      best = z;
      bestDistance = d;
    }
  }
  return best;
}

// Picks a node only when none is current, normally the top of the heap. If nothing is open,
// current stays null.
void _CFNavMeshRouteFinder::ChooseCurrent() {
  if (current) return;
  if (unorderedCount > 0) {
    // A scan starting at a NaN keeps it: nothing compares below it.
    for (int32_t i = firstOpen; i < nodesUsed; ++i) {
      if (nodes[i].flags & FNAVNODE_CLOSED) continue;
      if (std::isnan(nodes[i].estimate)) current = &nodes[i];
      break;
    }
    if (current) return;
  }
  if (heapCount > 0) current = &nodes[openHeap[0].node];
}

// The early return keeps openCount and the heap right when a node is closed twice.
void _CFNavMeshRouteFinder::Close(TFNavMeshSearchNode* node) {
  if (node->flags & FNAVNODE_CLOSED) return;
  node->flags |= FNAVNODE_CLOSED;
  --openCount;
  LeaveOpenSet(node);
  const int32_t index = static_cast<int32_t>(node - nodes);
  // This steps by one even if the next node is closed already, so firstOpen is only a lower bound
  // and scans from it must skip closed nodes.
  if (index == firstOpen) ++firstOpen;
  // Clearing current makes ChooseCurrent pick afresh.
  if (node == current) current = nullptr;
}

// The new estimate must be in the node before this call, since EnterOpenSet copies it into the
// heap.
void _CFNavMeshRouteFinder::Reopen(TFNavMeshSearchNode* node) {
  if (!(node->flags & FNAVNODE_CLOSED)) return;
  node->flags &= ~FNAVNODE_CLOSED;
  ++openCount;
  const int32_t index = static_cast<int32_t>(node - nodes);
  if (index < firstOpen) firstOpen = index;
  EnterOpenSet(node);
}

namespace {
// Equal estimates go by pool index, so the node made earlier comes first: (5, node 2) is before
// (5, node 7). A NaN would compare false both ways and break the heap order, which is why
// EnterOpenSet keeps it out.
bool before(const TFNavMeshOpenEntry& a, const TFNavMeshOpenEntry& b) {
  return a.estimate < b.estimate || (a.estimate == b.estimate && a.node < b.node);
}
}  // namespace

// The entry is held aside while later ones move down into the gap, and is written once at the end.
// Each move must update openSlot too, or the moved node could no longer be found. From slot 4 the
// path is 1, then 0.
void _CFNavMeshRouteFinder::SiftUp(int32_t slot) {
  const TFNavMeshOpenEntry e = openHeap[slot];
  while (slot > 0) {
    const int32_t up = (slot - 1) / 2;
    if (!before(e, openHeap[up])) break;
    openHeap[slot] = openHeap[up];
    openSlot[openHeap[slot].node] = slot;
    slot = up;
  }
  openHeap[slot] = e;
  openSlot[e.node] = slot;
}

void _CFNavMeshRouteFinder::SiftDown(int32_t slot) {
  const TFNavMeshOpenEntry e = openHeap[slot];
  for (;;) {
    int32_t child = 2 * slot + 1;
    if (child >= heapCount) break;
    // The earlier of the two children has to rise; lifting the other would put it above a sibling
    // that belongs before it.
    if (child + 1 < heapCount && before(openHeap[child + 1], openHeap[child])) ++child;
    if (!before(openHeap[child], e)) break;
    openHeap[slot] = openHeap[child];
    openSlot[openHeap[slot].node] = slot;
    slot = child;
  }
  openHeap[slot] = e;
  openSlot[e.node] = slot;
}

// A node is entered once at a time, as the heap has room for one entry per pool node. openCount is
// left to the callers: NewNode and Reopen raise it.
void _CFNavMeshRouteFinder::EnterOpenSet(TFNavMeshSearchNode* node) {
  const int32_t index = static_cast<int32_t>(node - nodes);
  if (std::isnan(node->estimate)) {
    // Slot -1 marks a node that is open but counted in unorderedCount instead of lying in the
    // heap.
    openSlot[index] = -1;
    ++unorderedCount;
    return;
  }
  openHeap[heapCount] = {node->estimate, index};
  SiftUp(heapCount++);
}

// The node's slot is not reset, so a second call without entering again would take out some other
// entry.
void _CFNavMeshRouteFinder::LeaveOpenSet(TFNavMeshSearchNode* node) {
  const int32_t slot = openSlot[node - nodes];
  if (slot < 0) {
    --unorderedCount;
    return;
  }
  // The last entry leaves by the count alone; otherwise it moves into the gap.
  if (slot == --heapCount) return;
  openHeap[slot] = openHeap[heapCount];
  openSlot[openHeap[slot].node] = slot;
  // The entry moved in may come from another branch of the heap, so it can belong above the gap as
  // well as below it.
  if (slot > 0 && before(openHeap[slot], openHeap[(slot - 1) / 2])) SiftUp(slot);
  else SiftDown(slot);
}

// Called after node->estimate has changed. The heap compares its own copies, so it stays in order
// until the copy is updated here. A change to or from NaN moves the node between the heap and the
// unordered count.
void _CFNavMeshRouteFinder::Reorder(TFNavMeshSearchNode* node) {
  const int32_t slot = openSlot[node - nodes];
  if (slot < 0 || std::isnan(node->estimate)) {
    LeaveOpenSet(node);
    EnterOpenSet(node);
    return;
  }
  openHeap[slot].estimate = node->estimate;
  if (slot > 0 && before(openHeap[slot], openHeap[(slot - 1) / 2])) SiftUp(slot);
  else SiftDown(slot);
}

// An edge's searchNode may be left from an earlier search or belong to another finder. It counts
// only if it lies in the used part of this pool and the node points back to the edge. After Seed
// just node 0 is in use, so an old pointer to node 7 is refused.
TFNavMeshSearchNode* _CFNavMeshRouteFinder::NodeOf(const _TFNavMeshEdge* edge) const {
  TFNavMeshSearchNode* n = edge->searchNode;
  if (!n) return nullptr;
  // Within this pool's used part; pointers into other blocks compared as addresses.
  const uintptr_t at = reinterpret_cast<uintptr_t>(n), first = reinterpret_cast<uintptr_t>(nodes);
  if (at < first || at >= first + sizeof(TFNavMeshSearchNode) * size_t(nodesUsed)) return nullptr;
  return n->edge == edge ? n : nullptr;
}

// The node is counted as open at once, so the caller must fill it and pass it to EnterOpenSet. A
// full pool sets outOfNodes, which stays set until the next Seed.
TFNavMeshSearchNode* _CFNavMeshRouteFinder::NewNode() {
  if (nodesUsed >= poolSize) {
    outOfNodes = true;
    return nullptr;
  }
  TFNavMeshSearchNode* n = &nodes[nodesUsed++];
  std::memset(static_cast<void*>(n), 0, sizeof *n);
  ++openCount;
  return n;
}

// The first visit to an edge makes its node; a later one changes it only for a strictly lower
// cost, and not at all under FNAVFINDER_NOIMPROVE. Null means the pool is used up.
TFNavMeshSearchNode* _CFNavMeshRouteFinder::Reach(_TFNavMeshEdge* edge, _TFNavMeshZone* zone,
                                                  TFNavMeshSearchNode* parent, float cost, float estimate, float x,
                                                  float z, CFWorldNodeNavMesh* frame, uint32_t newFlags,
                                                  bool keepZone) {
  TFNavMeshSearchNode* n = NodeOf(edge);
  if (!n) {
    n = NewNode();
    if (!n) return nullptr;
    *n = {zone, cost, estimate, parent, x, z, edge, newFlags, frame};
    edge->searchNode = n;
    EnterOpenSet(n);
  } else if (!(flags & FNAVFINDER_NOIMPROVE) && cost < n->cost) {
    n->parent = parent;
    n->cost = cost;
    n->estimate = estimate;
    if (!keepZone) n->zone = zone;
    // Only the third-point flag is replaced. The closed flag has to survive, as the next line uses
    // it to choose between Reopen and Reorder.
    n->flags = (n->flags & ~FNAVNODE_TOWARDSTHIRD) | (newFlags & FNAVNODE_TOWARDSTHIRD);
    if (n->flags & FNAVNODE_CLOSED) Reopen(n);
    else Reorder(n);
  } else {
    return n;
  }
  // A tie goes to the node just reached. With no current node the choice is left to ChooseCurrent.
  if (current && n->estimate <= current->estimate) current = n;
  return n;
}

// A search has one goal node, held in goalNode because it has no edge for NodeOf to find it by.
// Nothing is left to travel from there, so its estimate equals its cost. Later arrivals replace
// parent, cost and zone only when cheaper: after 12, an arrival at 10 is taken and one at 12 is
// not.
void _CFNavMeshRouteFinder::ReachGoal(TFNavMeshSearchNode* n, _TFNavMeshZone* zone, const _TFNavMeshPoint* point,
                                      float cost) {
  if (!goalNode) {
    goalNode = NewNode();
    if (!goalNode) return;
    *goalNode = {zone, cost, cost, n, point->x, point->z, nullptr, FNAVNODE_GOAL, point->mesh};
    EnterOpenSet(goalNode);
  } else if (cost < goalNode->cost) {
    goalNode->parent = n;
    goalNode->cost = goalNode->estimate = cost;
    goalNode->zone = zone;
    // A closed goal node takes the better values but is not opened again; it is out of the heap,
    // so there is nothing to reorder.
    if (!(goalNode->flags & FNAVNODE_CLOSED)) Reorder(goalNode);
  }
}
