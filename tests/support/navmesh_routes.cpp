/*
 * Makes repeatable route-search cases and writes the outcome of each search as text.
 * RandomRouteCase draws grids, obstacles and queries from a seed; RunRouteCase then sets the
 * obstacles on the loaded meshes and has RouteRecord run the queries in turn. The case names edges
 * and zones by their Layout indices, so the meshes must come from those layouts' nodes and be
 * passed in the same order.
 */
#include "tests/support/navmesh_routes.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "simulation/nodes/navmesh_route.h"

namespace navgen {

namespace {

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Zones are reached by stepping with Next(), while edges are indexed directly. The index is not
// checked and must be below the mesh's zone count.
_TFNavMeshZone* zoneAt(CFWorldNodeNavMesh* m, int index) {
  _TFNavMeshZone* z = m->FirstZone();
  for (int i = 0; i < index; ++i) z = z->Next();
  return z;
}

}  // namespace

RouteCase RandomRouteCase(uint32_t seed) {
  std::mt19937 random(seed);
  // Each call uses up a number from the generator, so adding, removing or moving a draw changes
  // what follows it for a given seed.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  RouteCase c;
  const bool linked = pick(3) == 0;
  // Shared by both meshes, so that each row of one faces a row of the other.
  const int rows = 2 + pick(12);
  std::vector<Grid> grids(linked ? 2 : 1);
  float x = 0.0f;
  for (size_t m = 0; m < grids.size(); ++m) {
    Grid& g = grids[m];
    g.name = m == 0 ? "West" : "East";
    g.columns = 2 + pick(12);
    g.rows = rows;
    g.offset[0] = x;
    x += static_cast<float>(g.columns) + 1.0f;  // a gap of one unit, bridged by the links
    g.heuristicWeight = pick(4) == 0 ? 1.5f : 1.0f;
    const bool costly = pick(2) == 0;
    for (int i = 0; i < g.columns * g.rows; ++i) {
      g.kinds.push_back(pick(3));
      g.costs.push_back(costly && pick(4) == 0 ? 2.0f : 1.0f);
    }
  }
  if (linked) {
    // Built here only to learn the indices the links need; the layouts that are kept are built
    // again below, with the links in them.
    const Layout w = MakeGrid(grids[0]), e = MakeGrid(grids[1]);
    for (int row = 0; row < rows; ++row) {
      if (pick(3) == 0) continue;
      // Side 2 (x1) of West's last column faces side 0 (x0) of East's first. Each direction needs
      // a link of its own, held by the mesh it leaves.
      grids[0].links.push_back({w.SideEdge(grids[0].columns - 1, row, 2),
                                e.cellZones[size_t(row * grids[1].columns)][0], "East"});
      grids[1].links.push_back({e.SideEdge(0, row, 0),
                                w.cellZones[size_t(row * grids[0].columns + grids[0].columns - 1)][0], "West"});
    }
  }
  for (const Grid& g : grids) {
    c.layouts.push_back(MakeGrid(g));
    c.names.push_back(g.name == "West" ? "west" : "east");
    std::vector<int> blocked, closed;
    for (int e = 0; e < c.layouts.back().softCount; ++e)
      if (pick(6) == 0) blocked.push_back(e);
    for (int z = 0; z < static_cast<int>(c.layouts.back().zoneEdges.size()); ++z)
      if (pick(12) == 0) closed.push_back(z);
    c.blocked.push_back(blocked);
    c.closed.push_back(closed);
  }
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto at = [&](const Grid& g, float* p) {
    // Now and then just outside the mesh, so the goal's projection is taken.
    const float spill = pick(10) == 0 ? 0.3f : 0.0f;
    // With 4 columns from x = 0 and a spill of 0.3, x runs from -0.3 to 4.3.
    p[0] = g.offset[0] - spill + unit(random) * (static_cast<float>(g.columns) + 2 * spill);
    p[1] = -spill + unit(random) * (static_cast<float>(g.rows) + 2 * spill);
  };
  const int queries = 6 + pick(10);
  for (int i = 0; i < queries; ++i) {
    RouteQuery q;
    q.from = pick(static_cast<int>(grids.size()));
    q.to = pick(static_cast<int>(grids.size()));
    at(grids[size_t(q.from)], q.start);
    at(grids[size_t(q.to)], q.goal);
    q.third = q.from == q.to && pick(4) == 0;
    if (q.third) at(grids[size_t(q.from)], q.thirdAt);
    // Zero stands twice, so about two searches in five run without flags; the budgets below favour
    // -1 in the same way.
    const uint32_t flagChoices[] = {0u, 0u, FNAVFINDER_PENALISEHARD, FNAVFINDER_PENALISESOFT, FNAVFINDER_NOIMPROVE};
    q.finderFlags = flagChoices[pick(5)];
    const int budgets[] = {-1, -1, 1, 3, 16};
    q.budget = budgets[pick(5)];
    c.queries.push_back(q);
  }
  return c;
}

std::string RouteRecord(CFWorldNodeNavMesh* from, CFWorldNodeNavMesh* to, const RouteQuery& q) {
  _CFNavMeshRouteFinder* f = from->routeFinder;
  if (!f) return "no finder\n";
  float s[4] = {q.start[0], 0.0f, q.start[1], 1.0f}, g[4] = {q.goal[0], 0.0f, q.goal[1], 1.0f};
  float t[4] = {q.thirdAt[0], 0.0f, q.thirdAt[1], 1.0f};
  // Later queries from this mesh use the same finder, so its flags are put back at the end.
  const uint32_t savedFlags = f->flags;
  f->flags = q.finderFlags;
  f->Reset(s, g, nullptr, nullptr, q.third ? t : nullptr, nullptr, from, to, q.third ? from : nullptr);
  int result = 0, calls = 0;
  // A limited budget can leave the result at 0, so the call is repeated. The cap ends a search
  // that does not finish, which is then recorded with result 0 and no points.
  do {
    result = from->SearchRoute(f, q.budget);
    ++calls;
  } while (result == 0 && calls < 1000000);
  char text[96];
  std::snprintf(text, sizeof text, "%d %d %d", result, calls, f->nodesUsed);
  std::string line = text;
  if (result == 1) {
    _TFNavMeshRoute* route = f->InitRoute(0);
    const int got = route ? f->GetRoute(route) : 0;
    std::snprintf(text, sizeof text, " got %d flags %08x points %d:", got, route ? route->flags : 0u,
                  route && got ? route->pointCount : 0);
    line += text;
    for (int i = 0; route && got && i < route->pointCount; ++i) {
      std::snprintf(text, sizeof text, " %08x,%08x,%08x", bits(route->points[i][0]), bits(route->points[i][1]),
                    bits(route->points[i][2]));
      line += text;
    }
    if (route) route->Free();
  }
  f->flags = savedFlags;
  return line + "\n";
}

std::string RunRouteCase(const RouteCase& c, const std::vector<CFWorldNodeNavMesh*>& meshes) {
  if (meshes.size() != c.layouts.size()) return "meshes missing\n";
  for (size_t m = 0; m < meshes.size(); ++m) {
    if (!meshes[m]) return "meshes missing\n";
    // These flags are added and stay set after the run, so another case on the same loaded meshes
    // would meet these obstacles too.
    for (int e : c.blocked[m]) meshes[m]->edges[e].flags |= FNAVEDGE_BLOCKED;
    for (int z : c.closed[m]) zoneAt(meshes[m], z)->flags |= FNAVZONE_CLOSED;
  }
  std::string out;
  for (const RouteQuery& q : c.queries) out += RouteRecord(meshes[size_t(q.from)], meshes[size_t(q.to)], q);
  return out;
}

}  // namespace navgen
