// Route searches written down so two builds of the route finder can be
// compared byte for byte: random cases (one mesh, or two linked side by side)
// with blocked edges, closed zones, zone costs and heuristic weights, searched
// with third points, finder flags and budgets; each search gives one line of
// exact bit patterns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "tests/support/navmesh_generator.h"

namespace navgen {

struct RouteQuery {
  int from = 0, to = 0;  // mesh indices of the start and the goal
  float start[2] = {}, goal[2] = {};  // world x, z
  bool third = false;
  float thirdAt[2] = {};
  uint32_t finderFlags = 0;
  int budget = -1;  // steps a call; below 0 unbounded
};

struct RouteCase {
  std::vector<Layout> layouts;  // the meshes, in script order
  std::vector<std::string> names;  // lower case, as found
  std::vector<std::vector<int>> blocked;  // soft edges to block after loading, per mesh
  std::vector<std::vector<int>> closed;   // zones to close after loading, per mesh
  std::vector<RouteQuery> queries;
};

/// A random case; the same seed gives the same case.
RouteCase RandomRouteCase(uint32_t seed);

/// Blocks and closes what the case names on its loaded meshes, then runs its queries: a line each.
std::string RunRouteCase(const RouteCase& c, const std::vector<CFWorldNodeNavMesh*>& meshes);

/// Runs one search on the first mesh's finder and writes what came out: the result, the calls taken,
/// the nodes used, the route's flags and its points as bit patterns.
std::string RouteRecord(CFWorldNodeNavMesh* from, CFWorldNodeNavMesh* to, const RouteQuery& q);

}  // namespace navgen
