/*
 * Turns a grid of cells into a navigation mesh node and holds the plain helpers that go with it.
 * MakeGrid numbers the points, zones and edges, keeps those numbers in the Layout and writes the
 * node's script in the same order, so a change to one order must be made in both. Reachable works
 * from the Layout alone, without the loaded mesh, which makes its answer independent of the route
 * finder. WorldOf wraps finished nodes into a whole script, and DataValues picks the data out of a
 * list of script values.
 */
#include "tests/support/navmesh_generator.h"

#include <algorithm>
#include <deque>
#include <map>

#include "tools/name_crc.h"

namespace navgen {

namespace {

// A zone while the grid is still being turned into lists. Its sides run from each corner to the
// next and back to the first, so it has as many sides as corners.
struct Zone {
  std::vector<int> corners;             // point indices: rectangles 4, triangles 3
  std::vector<std::array<int, 2>> sides;  // point pairs in side order
  float cost, height;
  float centre[2];
};

// Lower-cases A to Z only before taking the checksum, so names that differ just in case give the
// same value.
uint32_t lowerCrc(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return tools::nameCrc(lower);
}

void classReference(tools::WorldScriptWriter& w, const std::string& name, bool isPrivate) {
  if (name.empty()) w.token("<noentclass>");
  else w.token(name);
  w.integer(isPrivate ? 1 : 0);
}

// Writes nothing unless the class is private. The element's index joins the name before the
// checksum, so each element gets a name of its own: class "Door" on element 3 hashes "door#3".
void classBlock(tools::WorldScriptWriter& w, const std::string& name, bool isPrivate, uint32_t signature,
                int index) {
  if (!isPrivate) return;
  w.hex8(lowerCrc(name + "#" + std::to_string(index))).hex8(signature).integer(1).integer(index);
}

}  // namespace

// Throws std::out_of_range for a cell outside the grid or a side outside 0 to 3.
int Layout::SideEdge(int column, int row, int side) const { return edgeOfSide.at({column, row, side}); }

// The kinds, heights and costs must each be empty or hold columns * rows entries, as they are
// indexed unchecked. The numbering does not depend on the links, so a caller can build once to
// learn the indices, add links and build again.
Layout MakeGrid(const Grid& g) {
  Layout out;
  const int cells = g.columns * g.rows;
  // Points lie row by row, one more to a row than there are cells: with 2 columns, point (1, 1) is
  // 1 * 3 + 1 = 4.
  auto pointIndex = [&](int cx, int cz) { return cz * (g.columns + 1) + cx; };
  for (int cz = 0; cz <= g.rows; ++cz)
    for (int cx = 0; cx <= g.columns; ++cx) out.points.push_back({g.offset[0] + cx * g.cellX, g.offset[1] + cz * g.cellZ});
  out.pointCount = static_cast<int>(out.points.size());

  std::vector<Zone> rectangles, triangles;
  // Two (list, index) pairs per cell: list 0 is rectangles, 1 is triangles, -1 is none. Zone
  // numbers have to wait, because triangles are numbered after the last rectangle and that count
  // is known only after the loop.
  std::vector<std::array<int, 4>> cellRefs(static_cast<size_t>(cells), {-1, -1, -1, -1});
  for (int cz = 0; cz < g.rows; ++cz)
    for (int cx = 0; cx < g.columns; ++cx) {
      const int cell = cz * g.columns + cx;
      const int kind = g.kinds.empty() ? kRectangle : g.kinds[static_cast<size_t>(cell)];
      const float height = g.heights.empty() ? 0.0f : g.heights[static_cast<size_t>(cell)];
      const float cost = g.costs.empty() ? 1.0f : g.costs[static_cast<size_t>(cell)];
      const int p00 = pointIndex(cx, cz), p10 = pointIndex(cx + 1, cz), p01 = pointIndex(cx, cz + 1),
                p11 = pointIndex(cx + 1, cz + 1);
      const float x0 = g.offset[0] + cx * g.cellX, z0 = g.offset[1] + cz * g.cellZ, x1 = x0 + g.cellX, z1 = z0 + g.cellZ;
      // Here u and v give the centre as fractions of the cell, and each caller picks them inside
      // its triangle: (0.25, 0.75) lies on the p01 side of the main diagonal.
      auto triangle = [&](int a, int b, int c, float u, float v) {
        Zone z{{a, b, c}, {{a, b}, {b, c}, {c, a}}, cost, height, {x0 + u * g.cellX, z0 + v * g.cellZ}};
        triangles.push_back(z);
        return static_cast<int>(triangles.size()) - 1;
      };
      if (kind == kRectangle) {
        rectangles.push_back({{p00, p01, p11, p10}, {{p00, p01}, {p01, p11}, {p11, p10}, {p10, p00}}, cost, height,
                              {(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}});
        cellRefs[static_cast<size_t>(cell)] = {0, static_cast<int>(rectangles.size()) - 1, -1, -1};
      } else if (kind == kMainDiagonal) {
        const int upper = triangle(p00, p01, p11, 0.25f, 0.75f);
        const int lower = triangle(p00, p11, p10, 0.75f, 0.25f);
        cellRefs[static_cast<size_t>(cell)] = {1, upper, 1, lower};
      } else {
        const int lowerLeft = triangle(p00, p01, p10, 0.25f, 0.25f);
        const int upperRight = triangle(p01, p11, p10, 0.75f, 0.75f);
        cellRefs[static_cast<size_t>(cell)] = {1, lowerLeft, 1, upperRight};
      }
    }
  out.rectangleCount = static_cast<int>(rectangles.size());
  out.triangleCount = static_cast<int>(triangles.size());
  std::vector<Zone> zones = rectangles;
  zones.insert(zones.end(), triangles.begin(), triangles.end());
  for (const auto& r : cellRefs) {
    // In a 2 by 1 grid with a split cell and then a rectangle, the rectangle is zone 0 and the
    // triangles are 1 + 0 and 1 + 1, so the first cell holds zones 1 and 2.
    auto zoneOf = [&](int list, int i) { return i < 0 ? -1 : list == 0 ? i : out.rectangleCount + i; };
    out.cellZones.push_back({zoneOf(r[0], r[1]), zoneOf(r[2], r[3])});
  }

  // Edges: one per point pair, listed by one zone (a wall) or two (soft); soft ones first.
  std::map<std::array<int, 2>, std::vector<int>> listers;
  // Neighbouring zones walk their shared side in opposite directions. Putting the smaller point
  // index first makes both give the same key; otherwise the side would count as two walls.
  auto key = [](std::array<int, 2> p) { return p[0] < p[1] ? p : std::array<int, 2>{p[1], p[0]}; };
  for (size_t z = 0; z < zones.size(); ++z)
    for (const auto& s : zones[z].sides) listers[key(s)].push_back(static_cast<int>(z));
  std::vector<std::array<int, 2>> soft, hard;
  // The map is sorted by point pair, so the numbering is the same on every run. A 2 by 2 grid of
  // rectangles has 12 edges: 4 inner ones, numbered 0 to 3, and 8 border ones, 4 to 11. The
  // diagonal of a split cell is soft too, as both its triangles list it.
  for (const auto& [pair, zs] : listers) (zs.size() > 1 ? soft : hard).push_back(pair);
  out.softCount = static_cast<int>(soft.size());
  out.hardCount = static_cast<int>(hard.size());
  out.edgePoints = soft;
  out.edgePoints.insert(out.edgePoints.end(), hard.begin(), hard.end());
  std::map<std::array<int, 2>, int> edgeIndex;
  for (size_t i = 0; i < out.edgePoints.size(); ++i) edgeIndex[out.edgePoints[i]] = static_cast<int>(i);
  for (const Zone& z : zones) {
    std::vector<int> list;
    for (const auto& s : z.sides) list.push_back(edgeIndex[key(s)]);
    out.zoneEdges.push_back(list);
    out.zoneCentres.push_back({z.centre[0], z.centre[1]});
  }
  for (int cz = 0; cz < g.rows; ++cz)
    for (int cx = 0; cx < g.columns; ++cx) {
      const int p00 = pointIndex(cx, cz), p10 = pointIndex(cx + 1, cz), p01 = pointIndex(cx, cz + 1),
                p11 = pointIndex(cx + 1, cz + 1);
      // In the order of the side numbers 0 to 3. Whatever the cell's kind, each outer side belongs
      // to one of its zones, so the lookup finds an existing edge.
      const std::array<int, 2> sides[4] = {{p00, p01}, {p01, p11}, {p11, p10}, {p10, p00}};
      for (int s = 0; s < 4; ++s) out.edgeOfSide[{cx, cz, s}] = edgeIndex[key(sides[s])];
    }

  tools::WorldNode& node = out.node;
  node.keyword = "navmesh";
  node.name = g.name;
  node.record.transformKind = 1;
  for (int i = 0; i < 3; ++i) node.record.placement.position[i] = g.position[i];
  node.record.boundsGiven = true;
  const float maxHeight = g.heights.empty() ? 0.0f : *std::max_element(g.heights.begin(), g.heights.end());
  const float minHeight = g.heights.empty() ? 0.0f : *std::min_element(g.heights.begin(), g.heights.end());
  // The unit of room below and above gives even a flat mesh a box with some height: without
  // heights, y runs from -1 to 1.
  const float boundsMin[3] = {g.offset[0], minHeight - 1.0f, g.offset[1]};
  const float boundsMax[3] = {g.offset[0] + g.columns * g.cellX, maxHeight + 1.0f, g.offset[1] + g.rows * g.cellZ};
  for (int i = 0; i < 3; ++i) {
    node.record.boundsMin[i] = boundsMin[i];
    node.record.boundsMax[i] = boundsMax[i];
  }
  tools::WorldScriptWriter& w = node.own;
  w.integer(out.pointCount).integer(out.softCount).integer(out.hardCount);
  w.integer(out.rectangleCount).integer(out.triangleCount).newline();
  w.real(0.0f).real(0.0f).real(g.heuristicWeight).real(0.0f).real(g.toleranceAbove).real(g.toleranceBelow);
  w.integer(g.worldSpace ? 1 : 0).newline();
  classReference(w, g.zoneClass, g.zonePrivate);
  classReference(w, g.edgeClass, g.edgePrivate);
  w.newline();
  for (const auto& p : out.points) w.real(p[0]).real(p[1]);
  w.newline();
  for (size_t i = 0; i < out.edgePoints.size(); ++i) {
    // The third value only cycles through 0 to 5 with the index, so edge 7 gets 1.
    w.integer(out.edgePoints[i][0]).integer(out.edgePoints[i][1]).integer(static_cast<int32_t>(i % 6)).real(0.5f);
    classBlock(w, g.edgeClass, g.edgePrivate && !g.edgeClass.empty(), g.privateSignature, static_cast<int>(i));
    w.newline();
  }
  for (size_t z = 0; z < zones.size(); ++z) {
    // Four corners for zones below rectangleCount, three for the rest. Nothing on the line says
    // which, so rectangles must stay first.
    for (int c : zones[z].corners) w.integer(c);
    w.real(zones[z].cost).real(zones[z].height);
    for (int e : out.zoneEdges[z]) w.integer(1).integer(e);
    classBlock(w, g.zoneClass, g.zonePrivate && !g.zoneClass.empty(), g.privateSignature, static_cast<int>(z));
    w.newline();
  }
  w.integer(static_cast<int32_t>(g.links.size()));
  for (const Link& l : g.links) w.integer(l.edge).integer(l.zone).hex8(lowerCrc(l.mesh));
  w.newline();
  return out;
}

// The positions ascend, so entry k tells where the k-th data value sits, counting from 0.
std::vector<size_t> DataValues(const std::vector<tools::WorldValue>& values) {
  std::vector<size_t> out;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].kind != tools::WorldValue::Comment && values[i].kind != tools::WorldValue::Newline) out.push_back(i);
  return out;
}

// Stays within one mesh and ignores its links. A closed zone is refused on entry, so a closed goal
// is out of reach unless it is also the start, which succeeds at once.
bool Reachable(const Layout& layout, int start, int goal, const std::vector<int>& blockedEdges,
               const std::vector<int>& closedZones) {
  const int zoneCount = static_cast<int>(layout.zoneEdges.size());
  std::vector<std::vector<int>> byEdge(layout.edgePoints.size());
  for (int z = 0; z < zoneCount; ++z)
    for (int e : layout.zoneEdges[static_cast<size_t>(z)]) byEdge[static_cast<size_t>(e)].push_back(z);
  std::vector<bool> seen(static_cast<size_t>(zoneCount), false);
  auto closed = [&](int z) { return std::find(closedZones.begin(), closedZones.end(), z) != closedZones.end(); };
  std::deque<int> open{start};
  // Zones are marked when queued, not when taken out, so none is queued twice.
  seen[static_cast<size_t>(start)] = true;
  while (!open.empty()) {
    const int z = open.front();
    open.pop_front();
    if (z == goal) return true;
    for (int e : layout.zoneEdges[static_cast<size_t>(z)]) {
      // Soft edges are numbered first, so this comparison alone skips the walls.
      if (e >= layout.softCount) continue;
      if (std::find(blockedEdges.begin(), blockedEdges.end(), e) != blockedEdges.end()) continue;
      for (int next : byEdge[static_cast<size_t>(e)])
        if (!seen[static_cast<size_t>(next)] && !closed(next)) {
          seen[static_cast<size_t>(next)] = true;
          open.push_back(next);
        }
    }
  }
  return false;
}

tools::WorldScriptWriter WorldOf(const std::vector<std::vector<tools::WorldNode>>& sectors) {
  tools::WorldScriptWriter w;
  w.comment("navigation meshes").header(tools::WorldHeader{});
  tools::WorldBlock block;
  block.sectorCount = static_cast<int32_t>(sectors.size());
  w.worldBlock(block);
  for (size_t i = 0; i < sectors.size(); ++i) {
    tools::WorldSectorBlock s;
    // Sectors after the first are named by position: "Sector1", "Sector2".
    s.name = i == 0 ? "World" : "Sector" + std::to_string(i);
    s.nodes = sectors[i];
    w.sectorBlock(s);
  }
  w.keyword("end");
  return w;
}

}  // namespace navgen
