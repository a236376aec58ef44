// Navigation meshes for tests, benchmarks and fuzz seeds: a grid of cells,
// each a rectangle or two right triangles, at heights, walled at the border,
// written as a "navmesh" node through the world-script writer. The layout it
// returns names which zone and edge indices the script gave each cell and
// side, and what the plain reference search needs.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/world_writer.h"

namespace navgen {

/// A cell's shape: a rectangle, or two triangles split along x0,z0-x1,z1 or along x0,z1-x1,z0.
enum CellKind { kRectangle = 0, kMainDiagonal = 1, kAntiDiagonal = 2 };

struct Link {
  int edge;  // this mesh's edge index
  int zone;  // the zone index in the linked mesh
  std::string mesh;
};

struct Grid {
  std::string name = "navmesh";
  int columns = 2, rows = 2;
  float cellX = 1.0f, cellZ = 1.0f;
  std::vector<int> kinds;      // per cell, row-major from the smallest z; empty: all rectangles
  std::vector<float> heights;  // per cell; empty: 0
  std::vector<float> costs;    // per cell; empty: 1
  float position[3] = {};      // the node's placement (no rotation)
  float offset[2] = {};        // added to every point's local x and z
  bool worldSpace = false;
  float heuristicWeight = 1.0f;
  float toleranceAbove = 0.5f, toleranceBelow = 0.5f;
  std::string zoneClass, edgeClass;  // empty: "<noentclass>"
  bool zonePrivate = false, edgePrivate = false;
  uint32_t privateSignature = 0;  // private blocks carry one int value: the element's index
  std::vector<Link> links;
};

/// What the script holds, in its own order (soft edges first, rectangles before triangles).
struct Layout {
  tools::WorldNode node;
  int pointCount = 0, softCount = 0, hardCount = 0, rectangleCount = 0, triangleCount = 0;
  std::vector<std::array<int, 2>> edgePoints;  // point indices of each edge
  std::vector<std::vector<int>> zoneEdges;     // edges each zone lists
  std::vector<std::array<float, 2>> zoneCentres;  // local x, z of a point inside each zone
  std::vector<std::array<int, 2>> cellZones;   // zone indices of each cell (the second -1 for a rectangle)
  /// The edge on side 0 (x0), 1 (z1), 2 (x1) or 3 (z0) of a cell.
  int SideEdge(int column, int row, int side) const;
  std::vector<std::array<float, 2>> points;
  std::map<std::array<int, 3>, int> edgeOfSide;  // (column, row, side) -> edge
};

/// Builds the grid's node; links can be added to grid before calling.
Layout MakeGrid(const Grid& grid);

/// The positions in values of the values that are data (not comments or line breaks).
std::vector<size_t> DataValues(const std::vector<tools::WorldValue>& values);

/// True when plain breadth-first search over zones joined by soft edges that are not blocked reaches goal
/// from start without entering a closed zone (the start zone may be closed).
bool Reachable(const Layout& layout, int start, int goal, const std::vector<int>& blockedEdges,
               const std::vector<int>& closedZones);

/// A whole world script: header, a world block with sectors of the given nodes each, "end".
tools::WorldScriptWriter WorldOf(const std::vector<std::vector<tools::WorldNode>>& sectors);

}  // namespace navgen
