// Collision meshes: writer-to-loader round trips of the three kinds, the
// refusal of bad files, placing, bounds and the triangle queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "collision/mesh_local.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "tests/collision/mesh_fixtures.h"
#include "tests/support/log_capture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"

using namespace collisiontest;
namespace cmes = tools::cmes;

namespace {

// The default w of 1 fits points and the identity quaternion alike, so one call checks a box
// corner, a position or the orientation (0, 0, 0, 1).
void expectVector(const float* v, float x, float y, float z, float w = 1.0f) {
  EXPECT_FLOAT_EQ(v[0], x);
  EXPECT_FLOAT_EQ(v[1], y);
  EXPECT_FLOAT_EQ(v[2], z);
  EXPECT_FLOAT_EQ(v[3], w);
}

// Compares exactly, with no tolerance, so it holds only for a matrix that was set to the identity
// or computed without any rounding error.
bool identity(const float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(MeshResource, CellGridRoundTrip) {
  tools::CmesMesh recipe = tools::cmesFromTriangles(0, kSquare, kSquareTriangles);
  // The square spans 2 by 0 by 2, so a cell size of 1 gives two cells along x and two along z. A
  // size of 0 gives a single cell on that axis, four cells in all.
  recipe.cellSize = {1, 0, 1};
  recipe.triangles[1].userWord = 0xCAFEF00D;
  recipe.triangles[1].flags = 0x30;
  MeshPtr m = decode(written(recipe));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 0);
  EXPECT_EQ(m->vertexCount, 4u);
  EXPECT_EQ(m->triangleCount, 2u);
  EXPECT_EQ(m->flags, 0u);
  EXPECT_EQ(m->cells[0], 2);
  EXPECT_EQ(m->cells[1], 1);
  EXPECT_EQ(m->cells[2], 2);
  expectVector(m->min, 0, 0, 0);
  expectVector(m->max, 2, 0, 2);
  expectVector(m->position, 0, 0, 0);
  expectVector(m->orientation, 0, 0, 0);
  EXPECT_TRUE(identity(m->matrix));
  EXPECT_TRUE(identity(m->inverse));
  EXPECT_EQ(m->triangles[1].userWord, 0xCAFEF00Du);
  EXPECT_EQ(m->triangles[1].flags, 0x30);
  // Every triangle is listed in the cells its vertex box reaches, each cell's entries relative to its base.
  int listed[2] = {0, 0};
  // The sum of base and entry is cut to 16 bits, so an entry may wrap: base 5 with entry 0xFFFF
  // names triangle 4. Leaving out the mask would index past the two counters.
  for (int c = 0; c < 4; ++c)
    for (int e = 0; e < m->cellArray[c].count; ++e) ++listed[(m->cellArray[c].base + m->cellArray[c].entries[e]) & 0xFFFF];
  EXPECT_EQ(listed[0], 4);  // its vertex box reaches every cell
  EXPECT_EQ(listed[1], 4);
  _TBCollisionTriangle t;
  int user = 0, flags = 0;
  ASSERT_EQ(bcCollisionMeshTriangleGetInfo(m.get(), 1, &t, &user, &flags, BCOLLSPACE_MESH), 1);
  expectVector(t.vertex[0], 2, 0, 0);
  expectVector(t.vertex[2], 2, 0, 2);
  expectVector(t.normal, 0, 1, 0);
  // The user word passes through an int, where this value is negative, so it is cast back before
  // comparing.
  EXPECT_EQ(uint32_t(user), 0xCAFEF00Du);
  // The triangle's flags byte comes out as the top byte of the int: 0x30 shifted left by 24 bits.
  EXPECT_EQ(uint32_t(flags), 0x30000000u);
}

// Leaves of a tree: every child box holds its triangle, however the insets round.
TEST(MeshResource, TreeRoundTripChildBoxesHoldTheirTriangles) {
  // A fixed seed keeps the soup the same from run to run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
  Positions p;
  Indices t;
  for (uint32_t i = 0; i < 300; ++i) {
    const float x = coord(rng), y = coord(rng) * 0.1f, z = coord(rng);
    p.push_back({x, y, z});
    p.push_back({x + 1.3f, y, z + 0.2f});
    p.push_back({x, y + 0.7f, z + 1.1f});
    // No vertex is shared: triangle 2 owns vertices 6, 7 and 8.
    t.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  MeshPtr m = meshOf(1, p, t);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->kind, 1);
  std::vector<int> leaves(t.size(), 0);
  // A std::function is needed because the lambda calls itself through this name. It captures by
  // reference, which holds as long as walk is called only inside this test.
  std::function<void(const _TBCollisionMeshNode*, const float*, const float*)> walk =
      [&](const _TBCollisionMeshNode* n, const float* min, const float* max) {
        // Each level needs its own pair of boxes. A child's box is worked out from its parent's,
        // so the recursion passes these down as the next parent box while this level still has its
        // other child to visit.
        float cmin[2][4], cmax[2][4];
        bCollisionMeshChildBoxes(n, min, max, cmin, cmax);
        for (int c = 0; c < 2; ++c) {
          // The flag decides what child[c] means: a triangle index when set, a node index when
          // clear.
          if (n->flags & (c ? BCOLLNODE_B_TRIANGLE : BCOLLNODE_A_TRIANGLE)) {
            ++leaves[n->child[c]];
            for (uint16_t v : m->triangles[n->child[c]].vertex)
              for (int k = 0; k < 3; ++k) {
                // No tolerance here: a box that rounding shrank by even one step would let a query
                // miss the triangle.
                EXPECT_LE(cmin[c][k], m->vertices[v][k]);
                EXPECT_GE(cmax[c][k], m->vertices[v][k]);
              }
          } else {
            walk(&m->nodes[n->child[c]], cmin[c], cmax[c]);
          }
        }
      };
  // The root is node 1, not node 0, and its parent box is the mesh's own box.
  walk(&m->nodes[1], m->min, m->max);
  // A count of 0 would mean a triangle the tree lost, 2 one that a walk would report twice.
  for (size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(leaves[i], 1) << i;
}

// Sub-meshes and children hang in rings through next, so a walk ends when it is back at its start
// and not at a null pointer.
TEST(MeshResource, HierarchyRoundTripRingsClose) {
  tools::CmesMesh top;
  top.kind = 2;
  for (int i = 0; i < 3; ++i) {
    // Sub-mesh i covers x from i to i + 1, so its min x tells which one it is and shows that the
    // ring keeps the recipe's order. The middle one is a tree, the others are grids.
    tools::CmesMesh sub = tools::cmesFromTriangles(i == 1 ? 1 : 0, {{float(i), 0, 0}, {float(i), 0, 1}, {i + 1.0f, 0, 0}},
                                                   {{0, 1, 2}});
    // This child lies at y = 5, above all the sub-meshes, so the top box reaches y = 5 only if
    // nested children are counted in.
    if (i == 1) sub.children.push_back(tools::cmesFromTriangles(0, {{0, 5, 0}, {0, 5, 1}, {1, 5, 0}}, {{0, 1, 2}}));
    top.children.push_back(sub);
  }
  MeshPtr m = decode(written(top));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 2);
  EXPECT_EQ(m->triangleCount, 0u);
  expectVector(m->min, 0, 0, 0);
  expectVector(m->max, 3, 5, 1);
  EXPECT_EQ(m->actor, nullptr);
  _TBCollisionMesh* s = m->subMeshes;
  ASSERT_NE(s, nullptr);
  const int kinds[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i, s = s->next) {
    EXPECT_EQ(s->kind, kinds[i]);
    EXPECT_FLOAT_EQ(s->min[0], float(i));
    EXPECT_EQ(s->children != nullptr, i == 1);
  }
  EXPECT_EQ(s, m->subMeshes);  // the ring closes
  _TBCollisionMesh* child = m->subMeshes->next->children;
  // An only child is a ring of one and points to itself.
  EXPECT_EQ(child->next, child);
  EXPECT_FLOAT_EQ(child->min[1], 5.0f);
}

// A package's "CMES" entry loads through the resource table; loading the same CRC twice gives two sound meshes.
TEST(MeshResource, LoadsFromAPackageTwice) {
  bkInitCRCTable();
  tools::PackageSpec recipe;
  tools::PackageEntrySpec e;
  e.name = "floor";
  e.tags = {tools::fourCC("CMES")};
  e.data = written(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  recipe.entries.push_back(e);
  const std::vector<uint8_t> bytes = tools::writePackage(recipe);
  // The package is fixed up in a writable block from the engine's own heap. The test never frees
  // this block itself; it only closes the package at the end.
  auto* image = static_cast<unsigned char*>(bkMalloc(bytes.size(), 0x2001));
  std::memcpy(image, bytes.data(), bytes.size());
  _TBPackageIndex* package = bFixupPackage("level", 0, image, unsigned(bytes.size()));
  ASSERT_NE(package, nullptr);
  const unsigned crc = bkStringLwrCRC("floor", 0);
  MeshPtr a(bLoadCollisionMeshByCRC(package, crc)), b(bLoadCollisionMeshByCRC(package, crc));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->triangleCount, 2u);
  EXPECT_EQ(b->triangleCount, 2u);
  // Reads geometry from the second load: had the first one changed the stored bytes in place, for
  // instance by swapping their byte order, this value would come out wrong.
  EXPECT_FLOAT_EQ(b->vertices[3][2], 2.0f);
  {
    LogCapture log;
    EXPECT_EQ(bLoadCollisionMeshByCRC(package, crc + 1), nullptr);
    EXPECT_NE(log.Text().find("bLoadCollisionMeshByCRC: ERROR - "), std::string::npos);
  }
  // Both meshes go before the package is closed. Left to the end of the scope, they would outlive
  // it.
  a.reset();
  b.reset();
  bkClosePackage(package);
}

// The loader, not the file's storage word, decides what is freed: a mesh whose file sets bit 0 is still freed
// (the leak check of the sanitizer build sees it otherwise).
TEST(MeshResource, StorageWordDoesNotDecideWhatIsFreed) {
  std::vector<uint8_t> bytes = written(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  // The storage word is the first word of the record; this sets its bit 0.
  bePut32(&bytes[0], 1);
  _TBCollisionMesh* m = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->loaded, 1);
  bDeleteCollisionMesh(m);
  // This mesh is on the stack and its loaded field is 0, so a delete that freed it would hand a
  // stack address to the heap.
  _TBCollisionMesh caller{};
  bDeleteCollisionMesh(&caller);  // not the loader's: left alone
}

// One row per fault of a stored mesh; each is refused with a log line and NULL.
TEST(MeshResource, BadFilesAreRefused) {
  const std::vector<uint8_t> grid = written(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  const std::vector<uint8_t> tree = written(tools::cmesFromTriangles(1, kSquare, kSquareTriangles));
  tools::CmesMesh hierarchyRecipe;
  hierarchyRecipe.kind = 2;
  hierarchyRecipe.children = {tools::cmesFromTriangles(0, kSquare, kSquareTriangles),
                              tools::cmesFromTriangles(0, kSquare, kSquareTriangles)};
  const std::vector<uint8_t> hierarchy = written(hierarchyRecipe);
  auto word = [](const std::vector<uint8_t>& b, uint32_t at) { return beGet32(&b[at]); };
  // The same header field holds the offset of the cells in a grid, of the nodes in a tree and of
  // the first sub-mesh in a hierarchy. Offsets count from the start of the file, so they index the
  // bytes directly.
  const uint32_t cellsAt = word(grid, cmes::kIndex), nodesAt = word(tree, cmes::kIndex);
  const uint32_t treeTriangles = word(tree, cmes::kTriangles), gridTriangles = word(grid, cmes::kTriangles);
  // The second sub-mesh is reached through the first one's next. When its next is spoiled to point
  // to itself, the ring never comes back to the first, and a walk that waited for that would not
  // end.
  const uint32_t firstSub = word(hierarchy, cmes::kIndex), secondSub = word(hierarchy, firstSub + cmes::kNext);
  // A row names a good file, an edit that spoils a copy of it, and a piece of the log line that
  // must give the reason.
  struct Case {
    const char* name;
    const std::vector<uint8_t>* base;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* why;
  };
  // Many values sit just past a limit: vertex index 4 of 4 vertices, leaf 2 of 2 triangles. A
  // triangle count of 0x10000 still fits 16-bit indices and fails only on the file's size, while
  // 0x10001 fails on the index range. The vertex count 0x40000000 times any vertex size that is a
  // multiple of 4 bytes wraps to 0 in 32 bits. 0xBF800000 is the float -1 and 0x7F800000 is
  // infinity.
  const Case cases[] = {
      {"short header", &grid, [](std::vector<uint8_t>& b) { b.resize(0x100); }, "record outside"},
      {"vertices outside", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kVertices], uint32_t(b.size() - 8)); },
       "vertices outside"},
      {"vertex count overflow", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kVertexCount], 0x40000000u); },
       "vertices outside"},
      {"triangles outside", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kTriangleCount], 0x10000u); },
       "triangles outside"},
      {"too many triangles", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kTriangleCount], 0x10001u); },
       "16-bit"},
      {"vertex index", &grid, [=](std::vector<uint8_t>& b) { bePut16(&b[gridTriangles + 16 + 4], 4); },
       "vertex index"},
      {"normal index", &grid, [=](std::vector<uint8_t>& b) { bePut16(&b[gridTriangles + 6], 900); }, "normal index"},
      {"array missing", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kTriangles], 0); }, "does not hold"},
      {"cell count 0", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kCells + 4], 0); }, "below 1"},
      {"cell counts overflow", &grid,
       [](std::vector<uint8_t>& b) {
         // The product of the three counts is close to 2 to the power 93, which overflows 64 bits
         // as well as 32.
         for (int k = 0; k < 3; ++k) bePut32(&b[cmes::kCells + 4 * k], 0x7FFFFFFFu);
       },
       "too many cells"},
      {"cells outside", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kCells], 400); }, "cells outside"},
      {"negative cell size", &grid,
       [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kCellSize], 0xBF800000u); }, "negative"},
      {"negative cell count", &grid, [=](std::vector<uint8_t>& b) { bePut32(&b[cellsAt + 4], 0xFFFFFFFFu); },
       "negative count"},
      {"cell list outside", &grid, [=](std::vector<uint8_t>& b) { bePut32(&b[cellsAt + 8], uint32_t(b.size())); },
       "cell list outside"},
      {"cell entry beyond", &grid, [=](std::vector<uint8_t>& b) { bePut32(&b[cellsAt], 7); }, "cell entry"},
      {"box not finite", &grid, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kMax], 0x7F800000u); }, "finite"},
      {"leaf beyond", &tree, [=](std::vector<uint8_t>& b) { bePut16(&b[nodesAt + 12 + 8], 2); }, "leaf beyond"},
      {"node outside", &tree,
       [=](std::vector<uint8_t>& b) {
         // The mask clears both leaf bits, 0x40 for child A and 0x80 for child B. A node record is
         // 12 bytes, flags first and the two 16-bit child indices at bytes 8 and 10; adding 12
         // skips node 0 to reach the root.
         b[nodesAt + 12] &= 0x3F;  // child A becomes a node
         bePut16(&b[nodesAt + 12 + 8], 0xFFFF);
       },
       "node outside"},
      {"tree cycle", &tree,
       [=](std::vector<uint8_t>& b) {
         b[nodesAt + 12] &= 0x3F;
         bePut16(&b[nodesAt + 12 + 8], 1);  // the root is its own child
       },
       "reached twice"},
      {"triangles over nodes", &tree, [=](std::vector<uint8_t>& b) { bePut32(&b[cmes::kIndex], treeTriangles + 40); },
       "outside"},
      {"ring open", &hierarchy, [=](std::vector<uint8_t>& b) { bePut32(&b[secondSub + cmes::kNext], 0); },
       "does not close"},
      {"ring into itself", &hierarchy,
       [=](std::vector<uint8_t>& b) { bePut32(&b[secondSub + cmes::kNext], secondSub); }, "does not close"},
      {"child ring is the parent", &hierarchy,
       [=](std::vector<uint8_t>& b) { bePut32(&b[firstSub + cmes::kChildren], firstSub); }, "does not close"},
      {"sub-mesh kind", &hierarchy, [=](std::vector<uint8_t>& b) { bePut32(&b[secondSub + cmes::kKind], 2); },
       "neither a cell grid"},
      {"sub-mesh outside", &hierarchy, [](std::vector<uint8_t>& b) { bePut32(&b[cmes::kIndex], uint32_t(b.size())); },
       "record outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row spoils a fresh copy, so no fault carries over into the next row.
    std::vector<uint8_t> bytes = *c.base;
    c.spoil(bytes);
    // A new capture for each row keeps an earlier row's message from satisfying this one.
    LogCapture log;
    EXPECT_EQ(bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0xABCD), nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("bLoadCollisionMeshByCRC: ERROR - collision mesh 0x0000ABCD "), std::string::npos) << text;
    // The reason is checked too: otherwise a file refused by some other check would pass for the
    // fault the row is about.
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
  }
}

// Both limits are tested with files that are sound apart from their depth: first the levels of one
// tree, then meshes nested as children.
TEST(MeshResource, DeepTreesAndNestingAreRefused) {
  // A chain of 80 triangles along x, each node holding one leaf and the rest: 79 levels.
  Positions p;
  Indices t;
  for (uint32_t i = 0; i < 80; ++i) {
    p.push_back({float(i) * float(i + 1), 0, 0});
    p.push_back({float(i) * float(i + 1), 0, 1});
    p.push_back({float(i) * float(i + 1) + 0.5f, 1, 0});
    t.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  std::vector<uint8_t> bytes = written(tools::cmesFromTriangles(1, p, t));
  // Rebuild the nodes as a chain: node n holds triangle n - 1 and node n + 1.
  const uint32_t nodesAt = beGet32(&bytes[cmes::kIndex]);
  // The chain fits over the nodes already written, since a binary tree with 80 single-triangle
  // leaves has 79 inner nodes whatever its shape. Here they are nodes 1 to 79.
  for (uint32_t n = 1; n < 80; ++n) {
    uint8_t* rec = &bytes[nodesAt + 12 * n];
    std::memset(rec, 0, 12);
    // 0x40 marks child A as a triangle. The last node holds two triangles, so it sets 0x80 for
    // child B as well.
    rec[0] = n == 79 ? 0xC0 : 0x40;
    bePut16(rec + 8, uint16_t(n - 1));
    // Node 5 holds triangle 4 and node 6; node 79 holds triangles 78 and 79. Each triangle is thus
    // reached once and no node twice, which leaves the depth as the only fault.
    bePut16(rec + 10, uint16_t(n == 79 ? 79 : n + 1));
  }
  // One capture serves both halves, so each looks for words that the other's message does not
  // contain.
  LogCapture log;
  EXPECT_EQ(bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 1), nullptr);
  EXPECT_NE(log.Text().find("deeper"), std::string::npos);

  tools::CmesMesh nested = tools::cmesFromTriangles(0, kSquare, kSquareTriangles);
  // Each turn wraps the mesh so far as the only child of a new one, which makes 21 levels below
  // the top after 20 turns.
  for (int i = 0; i < 20; ++i) {
    tools::CmesMesh parent = tools::cmesFromTriangles(0, kSquare, kSquareTriangles);
    parent.children.push_back(nested);
    nested = parent;
  }
  tools::CmesMesh top;
  top.kind = 2;
  top.children.push_back(nested);
  const std::vector<uint8_t> deep = written(top);
  EXPECT_EQ(bDecodeCollisionMesh(deep.data(), int(deep.size()), 1), nullptr);
  EXPECT_NE(log.Text().find("nested too deep"), std::string::npos);
}

// Other kinds load inert: they hold a placement and have no triangles.
TEST(MeshResource, OtherKindsLoadInert) {
  std::vector<uint8_t> bytes = written(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  // Only the kind changes: the file still stores two triangles, yet the loaded mesh must report
  // none.
  bePut32(&bytes[cmes::kKind], 7);
  MeshPtr m = decode(bytes);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->triangleCount, 0u);
  const float at[4] = {1, 2, 3, 1};
  bcCollisionMeshSetPosition(m.get(), at);
  expectVector(m->position, 1, 2, 3);
  // The position is kept but the flag stays clear, so the flags alone do not show that such a mesh
  // was moved.
  EXPECT_EQ(m->flags & BCOLLMESH_TRANSLATED, 0u);
  _TBCollisionTriangle out[2];
  // The box holds the whole square and there is room for both triangles, so a result of 0 can only
  // come from the kind.
  const _TBCollisionAABox all{{-100, -100, -100, 1}, {100, 100, 100, 1}};
  EXPECT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &all, out, 2, nullptr, nullptr, 0), 0);
}

TEST(MeshResource, PlacingSetsFlagsAndTheInverse) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  const float origin[4] = {0, 0, 0, 1}, at[4] = {1, 2, 3, 1};
  bcCollisionMeshSetPosition(m.get(), at);
  EXPECT_EQ(m->flags, BCOLLMESH_TRANSLATED);
  // Row 3 of a matrix holds the translation, and the inverse holds it negated.
  EXPECT_FLOAT_EQ(m->inverse[3][1], -2.0f);
  bcCollisionMeshSetPosition(m.get(), origin);
  // The flag follows the value and not the call: setting the origin clears it again.
  EXPECT_EQ(m->flags, 0u);
  EXPECT_TRUE(identity(m->inverse));
  // A quarter turn about y, then a position: the rotation stays.
  const float s = std::sqrt(0.5f), quarter[4] = {0, s, 0, s};
  bcCollisionMeshSetOrientation(m.get(), quarter);
  bcCollisionMeshSetPosition(m.get(), at);
  EXPECT_EQ(m->flags, BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED);
  float p[4], w[4];
  const float local[4] = {1, 0, 0, 1};
  // The turn takes (1, 0, 0) to (0, 0, 1) and the position then adds (1, 2, 3), giving (1, 2, 4).
  // The inverse must lead back to (1, 0, 0).
  bmVanillaMatMultiplyVector2(w, m->matrix, local);
  bmVanillaMatMultiplyVector2(p, m->inverse, w);
  EXPECT_NEAR(p[0], 1.0f, 1e-5f);
  EXPECT_NEAR(p[2], 0.0f, 1e-5f);
  EXPECT_NEAR(w[2], 3.0f + 1.0f, 1e-5f);  // +x turns to +z (row vectors)
  // (0, 0, 0, -1) is the same turn as the identity but compares unequal: rotated.
  const float negated[4] = {0, 0, 0, -1};
  bcCollisionMeshSetOrientation(m.get(), negated);
  // Only the one bit is tested, because the mesh still has its position and so is translated as
  // well.
  EXPECT_TRUE(m->flags & BCOLLMESH_ROTATED);
  // A hierarchy only stores them.
  tools::CmesMesh top;
  top.kind = 2;
  top.children = {tools::cmesFromTriangles(0, kSquare, kSquareTriangles)};
  MeshPtr h = decode(written(top));
  bcCollisionMeshSetPosition(h.get(), at);
  bcCollisionMeshSetOrientation(h.get(), quarter);
  EXPECT_EQ(h->flags, 0u);
  expectVector(h->position, 1, 2, 3);
  // The matrix stays the identity although position has changed, so a hierarchy's placement cannot
  // be read from its matrix.
  EXPECT_TRUE(identity(h->matrix));
}

TEST(MeshResource, Bounds) {
  MeshPtr m = meshOf(0, {{1, 0, 0}, {2, 0, 0}, {1, 0, 1}}, {{0, 2, 1}});
  const float motion[4] = {2, -3, 0, 1};
  _TBCollisionAABox box;
  // These bounds hold the mesh at any turn about its origin: a cube of half-width r, stretched by
  // the motion only on the side it heads for. With r about 2.236, x runs from -2.236 to 4.236 and
  // y from -5.236 to 2.236.
  bcMeshGetBounds(m.get(), &box, motion, nullptr, nullptr);
  const float r = std::sqrt(5.0f);  // the longer corner vector, (2, 0, 1)
  EXPECT_FLOAT_EQ(box.min[0], -r);
  EXPECT_FLOAT_EQ(box.max[0], r + 2);
  EXPECT_FLOAT_EQ(box.min[1], -r - 3);
  EXPECT_FLOAT_EQ(box.max[1], r);
  EXPECT_FLOAT_EQ(box.min[2], -r);
  EXPECT_FLOAT_EQ(box.max[2], r);
  // The static bounds are the tight box of the mesh as it is placed now, with no allowance for
  // turning or motion.
  bcMeshGetStaticBounds(m.get(), &box);
  expectVector(box.min, 1, 0, 0);
  expectVector(box.max, 2, 0, 1);
  const float at[4] = {0, 5, 0, 1}, s = std::sqrt(0.5f), quarter[4] = {0, s, 0, s};
  bcCollisionMeshSetPosition(m.get(), at);
  bcMeshGetStaticBounds(m.get(), &box);
  EXPECT_FLOAT_EQ(box.min[1], 5.0f);
  EXPECT_FLOAT_EQ(box.max[0], 2.0f);
  bcCollisionMeshSetOrientation(m.get(), quarter);
  // Under the quarter turn x becomes z and z becomes -x, so the local ranges x 1 to 2 and z 0 to 1
  // become z 1 to 2 and x -1 to 0.
  bcMeshGetStaticBounds(m.get(), &box);
  EXPECT_NEAR(box.min[2], 1.0f, 1e-5f);
  EXPECT_NEAR(box.max[2], 2.0f, 1e-5f);
  EXPECT_NEAR(box.min[0], -1.0f, 1e-5f);
  EXPECT_NEAR(box.max[0], 0.0f, 1e-5f);
}

TEST(MeshResource, TrianglesWithinABox) {
  // Grid of 1-unit cells; the first triangle spans cells x 0-1, the second lies in cell x 3.
  const Positions p = {{0, 0, 0}, {1.5f, 0, 0}, {0, 0, 0.5f}, {3.2f, 0, 0}, {3.8f, 0, 0}, {3.2f, 0, 0.5f}};
  const Indices t = {{0, 2, 1}, {3, 5, 4}};
  // Grid and tree must give the same answers, so every case runs on both.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    MeshPtr m = meshOf(kind, p, t);
    _TBCollisionTriangle out[4];
    int idx[4];
    _TBCollisionAABox boxes[4];
    // A first of -1 leaves the index unchecked; that row only asks that the search stop at one
    // triangle.
    const struct {
      _TBCollisionAABox box;
      int max;
      int found;
      int first;
    } cases[] = {
        {{{-1, -1, -1, 1}, {10, 1, 1, 1}}, 4, 2, 0},  // both, the first once though it lies in two cells
        {{{1.5f, 0, 0, 1}, {2, 0, 0, 1}}, 4, 1, 0},   // touches the first's vertex box: closed intervals
        {{{2, -1, -1, 1}, {3.1f, 1, 1, 1}}, 4, 0, 0}, // between them
        {{{-1, -1, -1, 1}, {10, 1, 1, 1}}, 1, 1, -1}, // maximum 1 stops at once
    };
    for (const auto& c : cases) {
      const int n = bcCollisionMeshTrianglesWithinAABox(m.get(), &c.box, out, c.max, idx, boxes, 0);
      EXPECT_EQ(n, c.found) << c.box.min[0];
      // With nothing found, idx holds no result of this query and must not be read.
      if (n && c.first >= 0) {
        EXPECT_EQ(idx[0], c.first);
      }
    }
    EXPECT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &cases[0].box, out, 0, idx, boxes, 0), 0);
    // Placed: the query box is taken into mesh space and the triangles come out in world space.
    const float at[4] = {10, 0, 0, 1};
    bcCollisionMeshSetPosition(m.get(), at);
    // Less the position of 10 this box covers x 3 to 4 in mesh space, where only the second
    // triangle lies, at 3.2 to 3.8.
    const _TBCollisionAABox world{{13, -1, -1, 1}, {14, 1, 1, 1}};
    ASSERT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &world, out, 4, idx, boxes, 0), 1);
    EXPECT_EQ(idx[0], 1);
    EXPECT_FLOAT_EQ(out[0].vertex[0][0], 13.2f);
    EXPECT_NEAR(boxes[0].min[0], 3.2f, 0.02f);  // boxes stay in mesh space (a leaf's box is quantised)
    // With a last argument of 1 the box is taken as already in mesh space: 13 to 14 is beyond
    // every triangle, so nothing is found.
    EXPECT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &world, out, 4, idx, boxes, 1), 0);
  }
}

TEST(MeshResource, CellWalkWithoutIndicesComparesTriangles) {
  // Two triangles with the same vertices and normal (bit-for-bit equal records) count once without indices.
  MeshPtr m = meshOf(0, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 1, 2}, {0, 1, 2}});
  _TBCollisionTriangle out[4];
  const _TBCollisionAABox all{{-1, -1, -1, 1}, {2, 1, 2, 1}};
  EXPECT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &all, out, 4, nullptr, nullptr, 0), 1);
  int idx[4];
  // With an index array the walk can tell the two apart by number, so both are reported.
  EXPECT_EQ(bcCollisionMeshTrianglesWithinAABox(m.get(), &all, out, 4, idx, nullptr, 0), 2);
}

TEST(MeshResource, TriangleIndexEqualToTheCountIsRefused) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  _TBCollisionTriangle t;
  // A known pattern fills the output first, so that any write made by a refused call shows up in
  // the comparison.
  std::memset(&t, 0x5A, sizeof t);
  const _TBCollisionTriangle before = t;
  // Index 2 is the first invalid one for two triangles; a check for greater than the count would
  // let it through.
  EXPECT_EQ(bcCollisionMeshTriangleGetInfo(m.get(), 2, &t, nullptr, nullptr, BCOLLSPACE_WORLD), 0);
  EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
  const float at[4] = {0, 1, 0, 1};
  bcCollisionMeshSetPosition(m.get(), at);
  ASSERT_EQ(bcCollisionMeshTriangleGetInfo(m.get(), 1, &t, nullptr, nullptr, BCOLLSPACE_WORLD), 1);
  EXPECT_FLOAT_EQ(t.vertex[0][1], 1.0f);
  // The same triangle in mesh space ignores the lift of 1 that the world-space call above
  // included.
  ASSERT_EQ(bcCollisionMeshTriangleGetInfo(m.get(), 1, &t, nullptr, nullptr, BCOLLSPACE_MESH), 1);
  EXPECT_FLOAT_EQ(t.vertex[0][1], 0.0f);
}

}  // namespace
