// Set resources: region cells with their batches and textures found by CRC,
// the vertex buffer and the zeroed corner array; sets with no cells along an
// axis; the display-list form; deletion giving everything back; and the
// table of bad sets, each refused with a log line.
#include <cstring>
#include <string>
#include <vector>

#include "actor/set.h"
#include "display/primitive.h"
#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "tests/actor/actor_fixture.h"
#include "tools/set_writer.h"

namespace {

// Cell 0 gets two batches and cell 1 gets one, each naming two textures by CRC. These tests add no
// texture called "missing", so its lookup finds nothing, while a CRC of 0 asks for none; both must
// end as null pointers.
tools::SetRecipe twoCells() {
  tools::SetRecipe r;
  r.counts[0] = 2;
  r.counts[1] = r.counts[2] = 1;
  r.cells.resize(2);
  r.cells[0].batches = {{{tools::nameCrc("stone"), tools::nameCrc("missing")}}, {{0, tools::nameCrc("stone")}}};
  r.cells[1].batches = {{{tools::nameCrc("missing"), 0}}};
  for (int v = 0; v < 3; ++v) {
    tools::SetVertex x;
    x.position[0] = float(v);
    x.position[2] = 5.0f;
    x.colour[0] = uint8_t(10 * v);
    r.vertices.push_back(x);
  }
  return r;
}

struct SetTest : ActorTest {
  _TBSet* loadSet(const std::vector<uint8_t>& bytes) { return loadFrom(packageOf(bytes)); }
  _TBSet* loadFrom(_TBPackageIndex* p) {
    _TBSet* s = nullptr;
    // The log is replaced by this load's output. A null package skips the load, so null comes back
    // and log keeps its former text.
    if (p) log = LogOf([&] { s = bLoadSetByCRC(p, tools::nameCrc("set")); });
    return s;
  }
  _TBPackageIndex* packageOf(const std::vector<uint8_t>& bytes) {
    tools::PackageSpec recipe;
    recipe.id = 9;
    recipe.entries = {{"set", {}, {tools::fourCC("SET")}, bytes}};
    // The package does not own these bytes, so images must hold them while it is in use. Each
    // image is its own heap vector, whose address stays put when images grows.
    images.push_back(std::make_unique<std::vector<uint8_t>>(tools::writePackage(recipe)));
    _TBPackageIndex* p = bFixupPackage("sets", BFIXUP_NOTOWNED, images.back()->data(),
                                       static_cast<unsigned>(images.back()->size()));
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    packages.push_back(p);
    return p;
  }
  _TBSet* loadSet(const tools::SetRecipe& r) {
    std::string why;
    const std::vector<uint8_t> bytes = tools::writeSet(r, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return loadSet(bytes);
  }
};

TEST_F(SetTest, CellsTheirBatchesTexturesVerticesAndCornersLoad) {
  _TBTexture* stone = addTexture("stone");
  // Taken before the load, so the checks measure the one buffer this set adds and gives back.
  const int buffers = vertexBufferCount();
  _TBSet* s = loadSet(twoCells());
  ASSERT_NE(s, nullptr) << log;
  EXPECT_EQ(s->cells, 2);
  EXPECT_EQ(s->batchCount, 3);
  ASSERT_NE(s->cellArray, nullptr);
  EXPECT_EQ(s->cellArray[0].batchCount, 2);
  EXPECT_EQ(s->cellArray[1].batchCount, 1);
  EXPECT_EQ(s->cellArray[1].batches, s->cellArray[0].batches + 2);  // cell by cell
  EXPECT_EQ(s->cellArray[0].batches[0].texture[0], stone);
  EXPECT_EQ(s->cellArray[0].batches[0].texture[1], nullptr);  // not found
  EXPECT_EQ(s->cellArray[0].batches[1].texture[0], nullptr);  // none
  EXPECT_EQ(s->cellArray[0].batches[1].texture[1], stone);
  EXPECT_EQ(s->cellArray[1].batches[0].texture[0], nullptr);
  ASSERT_NE(s->vertexBuffer, nullptr);
  EXPECT_EQ(vertexBufferCount(), buffers + 1);
  EXPECT_EQ(s->vertexBuffer->count, 3);
  // Vertex 2 of the recipe has x = 2, z = 5 and red 10 * 2 = 20. twoCells sets no normal, so nz =
  // 1 does not come from its loop.
  const auto* v = static_cast<const _TBPrimVertex*>(s->vertexData);
  EXPECT_EQ(v[2].x, 2.0f);
  EXPECT_EQ(v[2].z, 5.0f);
  EXPECT_EQ(v[2].r, 20);
  EXPECT_EQ(v[2].nz, 1.0f);
  ASSERT_NE(s->corners, nullptr);
  // Each axis has one corner more than it has cells: counts of 2, 1 and 1 give 3 * 2 * 2 = 12.
  EXPECT_EQ(s->cornerCount, 3 * 2 * 2);
  for (int64_t c = 0; c < s->cornerCount; ++c) EXPECT_EQ(s->corners[c], 0u) << c;
  bDeleteSet(s);
  EXPECT_EQ(vertexBufferCount(), buffers);
}

TEST_F(SetTest, NoCellsAlongOneAxisLeavesNoCellsButEveryCorner) {
  tools::SetRecipe r;
  // One zero makes the product 0 * 3 * 2 = 0, so r.cells stays empty. The corners add one to each
  // axis before multiplying, so they do not vanish with the cells.
  r.counts[0] = 0;
  r.counts[1] = 3;
  r.counts[2] = 2;
  _TBSet* s = loadSet(r);
  ASSERT_NE(s, nullptr) << log;
  EXPECT_EQ(s->cells, 0);
  EXPECT_EQ(s->batchCount, 0);
  EXPECT_EQ(s->cellArray, nullptr);
  EXPECT_EQ(s->vertexBuffer, nullptr);  // no vertices
  EXPECT_EQ(s->cornerCount, 1 * 4 * 3);
  ASSERT_NE(s->corners, nullptr);
  bDeleteSet(s);
}

TEST_F(SetTest, TheDisplayListFormHasNoVertexBuffer) {
  tools::SetRecipe r = twoCells();
  r.displayList = true;
  _TBSet* s = loadSet(r);
  ASSERT_NE(s, nullptr) << log;
  EXPECT_EQ(s->displayList, 1);
  EXPECT_EQ(s->vertexBuffer, nullptr);
  bDeleteSet(s);
}

TEST_F(SetTest, DeletingGivesBackEveryBlockAndLeavesThePackageImageAlone) {
  const std::vector<uint8_t> bytes = tools::writeSet(twoCells());
  _TBSet* first = loadSet(bytes);  // the package and its image stay
  ASSERT_NE(first, nullptr) << log;
  bDeleteSet(first);
  const std::vector<uint8_t> image = *images.back();
  // Measured after the package is set up and one load has come and gone, so a difference later is
  // what the next load and delete leave behind.
  const int before = bkHeapFreeSpace(nullptr);
  _TBSet* s = bLoadSetByCRC(packages.back(), tools::nameCrc("set"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->info.package & 1u, 1u);  // from an image
  bDeleteSet(s);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), before);
  EXPECT_EQ(*images.back(), image);
  // Through the registry, as a package load does.
  bkRegisterResourceType(EBRESTYPE_SET, bLoadSetResource, bDeleteSetResource);
  // The free space was measured ahead of the registration, so the last check also needs
  // registering to leave it as it was.
  _TBResourceInfo* r = bLoadResourceByCRC(packages.back(), tools::nameCrc("set"), EBRESTYPE_SET, 0);
  ASSERT_NE(r, nullptr);
  bDeleteResource(r);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), before);
}

TEST_F(SetTest, BadSetsAreRefusedWithALogLine) {
  struct Case {
    const char* what;
    size_t at;       // a word to overwrite (0: none)
    uint32_t value;
    int cut;         // bytes cut from the end
    const char* log;
  };
  // The offsets in the table are positions in these exact bytes, so a change to twoCells or to the
  // writer's layout can move the words they overwrite. Writing 4 as the vertex count asks for one
  // vertex more than the three stored.
  const std::vector<uint8_t> good = tools::writeSet(twoCells());
  const Case cases[] = {
      {"a negative cell count", 0x54, 0xFFFFFFFFu, 0, "has a negative cell count"},
      {"a product that overflows", 0x50, 0x7FFFFFFFu, 0, "has more cells than fit in memory"},
      {"cells past the entry", 0x50, 0x100, 0, "has cells outside its entry"},
      {"a negative batch count", 0xB0, 0x80000000u, 0, "has a cell with a negative batch count"},
      {"batches past the entry", 0xB0, 0x1000, 0, "has batches outside its entry"},
      {"vertices past the entry", 0x88, 4, 0, "has vertices outside its entry"},
      {"a negative vertex count", 0x88, 0xFFFFFFF0u, 0, "has vertices outside its entry"},
      {"an unknown kind", 0x20, 1, 0, "is of an unknown kind"},
      {"a cut vertex", 0, 0, 1, "has vertices outside its entry"},
      {"a header cut short", 0, 0, int(good.size()) - 0x40, "is shorter than its header"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so faults do not add up.
    std::vector<uint8_t> bytes = good;
    if (c.at) bePut32(&bytes[c.at], c.value);
    // A cut of 1 takes the last byte of the last vertex; the header case cuts all but 64 bytes.
    bytes.resize(bytes.size() - size_t(c.cut));
    EXPECT_EQ(loadSet(bytes), nullptr) << c.what;
    EXPECT_NE(log.find(std::string("bLoadSetByCRC: ERROR - set 0x")), std::string::npos) << c.what;
    EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
  }
  // A corner array larger than the heap: refused, nothing kept.
  tools::SetRecipe big;
  // Each corner position along the first axis takes 2001 * 2001 = 4,004,001 corners.
  big.counts[1] = big.counts[2] = 2000;
  _TBPackageIndex* p = packageOf(tools::writeSet(big));
  // The package is built before this reading and loaded after it, so the final check sees just
  // what the refused load kept.
  const int before = bkHeapFreeSpace(nullptr);
  EXPECT_EQ(loadFrom(p), nullptr);
  EXPECT_NE(log.find("has a corner array that does not fit in memory"), std::string::npos) << log;
  EXPECT_EQ(bkHeapFreeSpace(nullptr), before);
}

}  // namespace
