// The route search: planning which links a cross-mesh walk takes, then the
// edge-to-edge A* within each mesh towards the goal or the next link, a
// bounded number of steps per call; and writing the route found.
#include <cstring>

#include "simulation/nodes/navmesh_route.h"

namespace {

// Replaces a negative budget, so even an unlimited call ends: after this many planning and routing
// steps SearchRoute returns 0.
constexpr int kUnboundedSteps = 100000;

void midpoint(const _TFNavMeshEdge* e, float* x, float* z) {
  *x = (e->pointA->x + e->pointB->x) * 0.5f;
  *z = (e->pointA->z + e->pointB->z) * 0.5f;
}

float distanceTo(const TFNavMeshSearchNode* n, float x, float z, const CFWorldNodeNavMesh* frame) {
  return fNavMeshDistance(n->x, n->z, n->frame, x, z, frame);
}

// The mesh the search came from. A node without a parent yields own, so the start's links back
// into its own mesh are skipped too.
CFWorldNodeNavMesh* parentMesh(const TFNavMeshSearchNode* n, CFWorldNodeNavMesh* own) {
  return n->parent && n->parent->zone ? n->parent->zone->mesh : own;
}

}  // namespace

// Expands the current node over whole meshes: each usable link becomes a node at its edge's
// midpoint, and crossing a mesh costs only the straight distance, whatever zones lie between.
int _CFNavMeshRouteFinder::PlanRouteOnce(_TFNavMeshPoint* goalPoint) {
  TFNavMeshSearchNode* n = current;
  if (!n) return 0;
  if (!n->zone) {
    Close(n);
    return 0;
  }
  _TFNavMeshZone* z = n->zone;
  CFWorldNodeNavMesh* m = z->mesh;
  if (m == goalPoint->mesh) {
    ReachGoal(n, z, goalPoint, n->cost + distanceTo(n, goalPoint->x, goalPoint->z, goalPoint->mesh));
    // ChooseCurrent picks only when there is no current node, so leaving goalNode in current is
    // how SearchRoute learns that the goal was reached. A goal node dearer than the current
    // estimate does not end the search yet.
    if (goalNode && goalNode->estimate <= current->estimate) {
      current = goalNode;
      Close(goalNode);
      Close(n);
      current = goalNode;
      return 1;
    }
  } else {
    CFWorldNodeNavMesh* p = parentMesh(n, m);
    for (int32_t i = 0; i < m->linkCount; ++i) {
      _TFNavMeshLink& l = m->links[i];
      if (!l.mesh || !l.zone || !l.edge || (l.edge->flags & FNAVEDGE_BLOCKED)) continue;
      if ((l.edge->zoneA && (l.edge->zoneA->flags & FNAVZONE_CLOSED)) || (l.zone->flags & FNAVZONE_CLOSED)) continue;
      if (l.mesh == p || (l.mesh->navFlags & FNAVMESH_NOTSEARCHED)) continue;
      float mx, mz;
      midpoint(l.edge, &mx, &mz);
      // A node made through a link keeps x and z in the frame of the mesh it left, while m is the
      // mesh it enters, so this distance may span two frames.
      const float cost = n->cost + distanceTo(n, mx, mz, m);
      const float estimate =
          cost + m->heuristicWeight * fNavMeshDistance(mx, mz, m, goalPoint->x, goalPoint->z, goalPoint->mesh);
      Reach(l.edge, l.zone, n, cost, estimate, mx, mz, m, 0u, false);
    }
  }
  Close(n);
  return 0;
}

// Expands the current node by one zone: each crossable edge becomes a node at its midpoint,
// costing the zone's cost times the straight distance. A target counts as reached only from a node
// whose zone is the target's own, so crossing a link takes one step to its edge and another to the
// entry point beyond.
int _CFNavMeshRouteFinder::SearchRouteOnce(_TFNavMeshPoint* target, _TFNavMeshPoint* thirdPoint,
                                           _TFNavMeshLink* link) {
  TFNavMeshSearchNode* n = current;
  if (!n) return 0;
  if (!n->zone) {
    Close(n);
    return 0;
  }
  _TFNavMeshZone* z = n->zone;
  CFWorldNodeNavMesh* m = z->mesh;
  float c = z->cost;
  // The hard-edge penalty takes precedence when both flags are set. With cost 2 and zonePenalty 3,
  // a zone listing a hard edge counts 6 and the others stay at 2.
  if (flags & FNAVFINDER_PENALISEHARD) {
    if (z->flags & FNAVZONE_HASHARDEDGE) c *= zonePenalty;
  } else if ((flags & FNAVFINDER_PENALISESOFT) && !(z->flags & FNAVZONE_HASHARDEDGE)) {
    c *= zonePenalty;
  }
  // The target wins when it shares its zone with the third point.
  const _TFNavMeshPoint* reached = z == target->zone ? target
                                   : thirdPoint && thirdPoint->zone && z == thirdPoint->zone ? thirdPoint
                                                                                             : nullptr;
  if (reached) {
    ReachGoal(n, z, reached, n->cost + c * distanceTo(n, reached->x, reached->z, target->mesh));
    if (goalNode && goalNode->estimate <= current->estimate) {
      current = goalNode;
      if (reached->stop == 0.0f) {
        Close(goalNode);
        Close(n);
        current = goalNode;
      }
      return 1;
    }
    Close(n);
    return 0;
  }
  const TFNavMeshSearchNode* parent = n->parent;
  // On a large mesh the records read below lie far apart and mostly out of the caches: all are asked for
  // before the first is used, the edges first, then what each edge leads to.
  _TFNavMeshEdge* const* edges = z->Edges();
  for (int32_t i = 0; i < z->edgeCount; ++i) __builtin_prefetch(edges[i]);
  for (int32_t i = 0; i < z->edgeCount; ++i) {
    const _TFNavMeshEdge* e = edges[i];
    __builtin_prefetch(e->Across(z));
    __builtin_prefetch(e->searchNode);
    __builtin_prefetch(e->pointA);
    __builtin_prefetch(e->pointB);
  }
  for (int32_t i = 0; i < z->edgeCount; ++i) {
    _TFNavMeshEdge* e = edges[i];
    // The leg's link edge may be crossed even without the soft flag, and it leads to the link's
    // zone in the other mesh instead of the zone across.
    const bool isLink = link && e == link->edge;
    if (!(e->flags & FNAVEDGE_SOFT) && !isLink) continue;
    if ((e->flags & FNAVEDGE_BLOCKED) || e == n->edge) continue;
    _TFNavMeshZone* next = isLink ? link->zone : e->Across(z);
    if (!next || (next->flags & FNAVZONE_CLOSED)) continue;
    // Going straight back to the zone or edge just left is never useful.
    if (parent && (e == parent->edge || next == parent->zone)) continue;
    float mx, mz;
    midpoint(e, &mx, &mz);
    const float cost = n->cost + c * distanceTo(n, mx, mz, m);
    float remainder = fNavMeshDistance(mx, mz, m, target->x, target->z, target->mesh);
    uint32_t nodeFlags = isLink ? FNAVNODE_THROUGHLINK : 0u;
    // The estimate aims at the nearer of the two points: with the target 12 away and the third
    // point 8, the remainder is 8 and the node is flagged.
    if (thirdPoint) {
      const float toThird = fNavMeshDistance(mx, mz, m, thirdPoint->x, thirdPoint->z, thirdPoint->mesh);
      if (toThird < remainder) {
        remainder = toThird;
        nodeFlags |= FNAVNODE_TOWARDSTHIRD;
      }
    }
    Reach(e, next, n, cost, cost + m->heuristicWeight * remainder, mx, mz, m, nodeFlags, true);
  }
  Close(n);
  return 0;
}

// Walks the parents back from the goal node, so the plan is stored last leg first. For meshes A,
// B, C the entries are null, the link B to C, then A to B; legCount is 3 and currentLeg starts at
// 2.
void _CFNavMeshRouteFinder::GetPlan() {
  int32_t count = 0;
  bool fits = true;
  for (TFNavMeshSearchNode* n = goalNode; n && n->parent; n = n->parent) {
    _TFNavMeshLink* entry = nullptr;
    if (n->edge && n->edge->zoneA) {
      CFWorldNodeNavMesh* m = n->edge->zoneA->mesh;
      // Links may share an edge, so one that also matches the zone entered is preferred over one
      // matching the edge alone.
      for (int32_t i = 0; i < m->linkCount && !entry; ++i)
        if (m->links[i].edge == n->edge && m->links[i].zone == n->zone) entry = &m->links[i];
      for (int32_t i = 0; i < m->linkCount && !entry; ++i)
        if (m->links[i].edge == n->edge) entry = &m->links[i];
    }
    if (count >= plan.capacity) {
      fits = false;
      break;
    }
    plan.links[count++] = entry;
  }
  plan.legCount = fits ? count : 0;
  plan.currentLeg = plan.legCount - 1;
  Seed();
  // A plan longer than its room (a walk through one mesh several times) is not followed.
  if (!fits) outOfNodes = true;
}

// Returns 1 when the route is found, 0 when the budget ran out and -1 when there is no route.
// Progress stays in the finder, so another call resumes; a plan already made is recognised by its
// non-zero legCount.
int CFWorldNodeNavMesh::SearchRoute(_CFNavMeshRouteFinder* f, int budget) {
  if (!f || !f->goal.zone || !f->start.zone) return -1;
  if (budget < 0) budget = kUnboundedSteps;
  const bool multiMesh = f->start.mesh != f->goal.mesh;
  if (multiMesh && f->plan.legCount == 0) {
    for (;;) {
      if (budget-- <= 0) return 0;
      if (f->openCount <= 0 || f->outOfNodes) return -1;
      f->PlanRouteOnce(&f->goal);
      f->ChooseCurrent();
      if (!f->current || f->outOfNodes) return -1;
      if (f->current == f->goalNode) {
        f->Close(f->current);
        f->GetPlan();
        if (f->outOfNodes || f->plan.legCount == 0) return -1;
        break;
      }
    }
  }
  _TFNavMeshPoint entry;
  for (;;) {
    if (budget-- <= 0) return 0;
    if (f->openCount <= 0 || f->outOfNodes) return -1;
    if (!multiMesh) {
      _TFNavMeshPoint* third = f->third.zone && f->third.mesh == f->start.mesh ? &f->third : nullptr;
      f->SearchRouteOnce(&f->goal, third, nullptr);
    } else if (f->plan.currentLeg <= 0) {
      f->SearchRouteOnce(&f->goal, nullptr, nullptr);
    } else {
      _TFNavMeshLink* l = f->plan.links[f->plan.currentLeg];
      if (!l || !l->edge || !l->mesh || !l->zone) return -1;
      float mx, mz;
      midpoint(l->edge, &mx, &mz);
      // The link's midpoint is in the frame of the mesh being left, but the leg's target must be
      // in the frame of the mesh entered, hence the trip through world space.
      CFWorldNodeNavMesh* from = l->edge->zoneA ? l->edge->zoneA->mesh : this;
      const float local[3] = {mx, 0.0f, mz};
      float world[3], there[3];
      from->ToWorld(local, world);
      l->mesh->ToLocal(world, there);
      entry = {there[0], there[2], l->zone, l->edge, 0.0f, l->mesh, l->zone->height};
      f->SearchRouteOnce(&entry, nullptr, l);
    }
    f->ChooseCurrent();
    if (!f->current || f->outOfNodes) return -1;
    if (f->current != f->goalNode) continue;
    TFNavMeshSearchNode* reached = f->current;
    if (!multiMesh) {
      f->Close(reached);
      return 1;
    }
    // Legs count down: from 2 to 1 to 0, and -1 means the goal itself was reached.
    if (--f->plan.currentLeg < 0) {
      f->Close(reached);
      return 1;
    }
    // The next leg starts from where this one arrived, alone in the open set.
    for (int32_t i = f->firstOpen; i < f->nodesUsed; ++i)
      if (&f->nodes[i] != reached) f->Close(&f->nodes[i]);
    // Arrival closed this node; unless it is reopened, the open set is empty and the next step
    // fails.
    f->Reopen(reached);
    reached->flags &= ~FNAVNODE_GOAL;
    f->firstOpen = static_cast<int32_t>(reached - f->nodes);
    f->current = reached;
    // The next leg makes its own goal node. This one stays in the parent chain, which lets
    // GetRoute walk through all legs at once.
    f->goalNode = nullptr;
  }
}

// On failure the flags and some points may already have been overwritten; only pointCount waits
// for success.
int _CFNavMeshRouteFinder::GetRoute(_TFNavMeshRoute* route) {
  if (!route || !goalNode) return 0;
  route->flags = 0;
  int32_t count = 0;
  const TFNavMeshSearchNode* n = goalNode;
  auto put = [&](float x, float z, const _TFNavMeshZone* zone) {
    if (count >= route->capacity) return false;
    const float local[3] = {x, zone->height, z};
    zone->mesh->ToWorld(local, route->points[count++]);
    return true;
  };
  if (n->zone && n->zone->mesh) {
    float nearest[2] = {n->x, n->z};
    // A goal outside its zone is written as given, followed by the nearest point of the zone, and
    // the walk then goes on from the parent.
    if (n->zone->mesh->DistanceFromLocalPointToZoneSquared(n->x, n->z, n->zone, nearest) != 0.0f) {
      put(n->x, n->z, n->zone);
      if (route->capacity == 1) return 0;
      put(nearest[0], nearest[1], n->zone);
      route->flags |= FNAVROUTE_GOALOUTSIDE;
      n = n->parent;
    }
  }
  for (; n; n = n->parent) {
    // A node's position is in the frame of the zone it was reached from, so the parent's zone
    // supplies the mesh and height. Using the node's own zone would misplace points at links
    // between meshes.
    const _TFNavMeshZone* zone = n->parent && n->parent->zone ? n->parent->zone : n->zone;
    if (!zone || !zone->mesh || !put(n->x, n->z, zone)) return 0;
  }
  route->pointCount = count;
  return 1;
}
