// Light matrices: grid cells and RGB565 entries, octree walks checked against
// the cube they were built from, and stored records whose counts or node
// links leave their data (refused on load, or answered with the default light).
#include <string>
#include <vector>

#include "display/lightmatrix.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "tests/display/display_fixture.h"
#include "tools/ltmx_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tests/support/log_capture.h"

namespace {

// Packs a light matrix built by the writer tools into a one-entry package in memory, loads it by
// name CRC and reads single cells back, so each test compares what the lookup returns with the
// data it wrote. load and element capture the log around their calls and hand it over on request,
// which lets tests check refusals by their message. Tests delete the matrices they get; the
// fixture closes the packages.
struct LightMatrices : DisplayTest {
  // Packages are opened over these bytes as not owned, so the bytes must outlive them. Growth of
  // the outer vector moves the inner vectors, which leaves their data where the packages point.
  std::vector<std::vector<uint8_t>> images;
  std::vector<_TBPackageIndex*> packages;

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
  }
  void TearDown() override {
    // Closed while the display and heap of the base fixture are still up; the images go later,
    // with the fixture object.
    for (_TBPackageIndex* p : packages) bClosePackage(p, 1);
    DisplayTest::TearDown();
  }
  // Loads an entry through an in-memory package; log receives what the load printed.
  _TBLightMatrix* load(const std::vector<uint8_t>& ltmx, std::string* log = nullptr) {
    tools::PackageSpec recipe;
    // Each load in a test gets its own id: 60 for the first, 61 for the second.
    recipe.id = 60 + static_cast<uint32_t>(packages.size());
    recipe.filenames = false;
    recipe.entries = {{"light", {}, {tools::fourCC("LTMX")}, ltmx}};
    images.push_back(tools::writePackage(recipe));
    _TBPackageIndex* p = bFixupPackage("lights", BFIXUP_NOTOWNED, images.back().data(),
                                       static_cast<unsigned>(images.back().size()));
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    // Recorded before the load is tried, so the package is closed at the end even when its matrix
    // is refused.
    packages.push_back(p);
    _TBLightMatrix* m = nullptr;
    const std::string out = LogOf([&] { m = bLoadLightMatrixByCRC(p, tools::nameCrc("light")); });
    if (log) *log = out;
    return m;
  }
  static uint32_t cellColour(int x, int y, int z) {
    return uint32_t(x * 40 + 10) << 16 | uint32_t(y * 50 + 20) << 8 | uint32_t(z * 30 + 5);
  }
  // Gives the lookup's own result. Callers fill rgb with marker values first, so a test can tell
  // an output that was written from one left alone.
  static int element(_TBLightMatrix* m, int x, int y, int z, int rgb[3], std::string* log = nullptr) {
    int r = 0;
    const std::string out = LogOf([&] { r = bdGetLightMatrixElement(m, x, y, z, &rgb[0], &rgb[1], &rgb[2]); });
    if (log) *log = out;
    return r;
  }
};

// 4 * 2 * 3 = 24 cells. Cell i holds i * 0x010203, so cell 5 is 0x050A0F; up to cell 23 no channel
// passes 255, and any two cells differ in every channel.
tools::LtmxGrid grid432(bool rgb565) {
  tools::LtmxGrid g;
  g.countX = 4;
  g.countY = 2;
  g.countZ = 3;
  g.rgb565 = rgb565;
  g.cells.resize(24);
  for (size_t i = 0; i < g.cells.size(); ++i) g.cells[i] = static_cast<uint32_t>(i) * 0x010203u;
  return g;
}

TEST_F(LightMatrices, GridCellsRunXThenZThenY) {
  tools::LtmxGrid g = grid432(false);
  g.cells[21] = 0x00C08040;  // cell (1, 1, 2): 1 + 4 * (2 + 3 * 1)
  _TBLightMatrix* m = load(tools::writeLightMatrixGrid(g));
  ASSERT_NE(m, nullptr);
  int rgb[3] = {-1, -1, -1};
  EXPECT_EQ(element(m, 1, 1, 2, rgb), 1);
  EXPECT_EQ(rgb[0], 0xC0);
  EXPECT_EQ(rgb[1], 0x80);
  EXPECT_EQ(rgb[2], 0x40);
  for (int y = 0; y < 2; ++y)
    for (int z = 0; z < 3; ++z)
      for (int x = 0; x < 4; ++x) {
        if (x == 1 && y == 1 && z == 2) continue;
        // The last two arguments are countX and countZ: with y as the outermost axis, its count
        // plays no part in the index.
        const uint32_t c = g.cells[tools::ltmxIndex(x, y, z, 4, 3)];
        element(m, x, y, z, rgb);
        EXPECT_EQ(rgb[0], int(c >> 16 & 255)) << x << y << z;
        EXPECT_EQ(rgb[2], int(c & 255)) << x << y << z;
      }
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, Rgb565EntriesExpandWithTheLowBitsClear) {
  tools::LtmxGrid g = grid432(true);
  g.cells[0] = 0xFFFFFF;
  // Chosen so that every channel has low bits to lose or keep: 0x12, 0x34, 0x56 come back as 0x10,
  // 0x34, 0x50.
  g.cells[5] = 0x123456;
  _TBLightMatrix* m = load(tools::writeLightMatrixGrid(g));
  ASSERT_NE(m, nullptr);
  int rgb[3];
  element(m, 0, 0, 0, rgb);
  // Five bits of ones shifted up by 3 give 248, six bits shifted up by 2 give 252. White does not
  // come back as 255 because the high bits are not copied into the low ones.
  EXPECT_EQ(rgb[0], 248);
  EXPECT_EQ(rgb[1], 252);
  EXPECT_EQ(rgb[2], 248);
  element(m, 1, 0, 1, rgb);  // index 5
  EXPECT_EQ(rgb[0], 0x12 & 0xF8);
  EXPECT_EQ(rgb[1], 0x34 & 0xFC);
  EXPECT_EQ(rgb[2], 0x56 & 0xF8);
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, AnOctreeGivesEveryCellOfItsCube) {
  tools::LtmxCube cube;
  cube.side = 8;
  cube.cells.resize(512);
  // One uniform half (x ≥ 4) and a varied one: leaves at several depths.
  for (int y = 0; y < 8; ++y)
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x)
        cube.cells[tools::ltmxIndex(x, y, z, 8, 8)] = x >= 4 ? 0x00336699u : cellColour(x, y, z);
  _TBLightMatrix* m = load(tools::writeLightMatrixOctree(cube));
  ASSERT_NE(m, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x) {
        int rgb[3] = {-1, -1, -1};
        // ASSERT ends the test at the first wrong cell, where EXPECT could report up to 512 of
        // them.
        ASSERT_EQ(element(m, x, y, z, rgb), 1);
        const uint32_t c = cube.cells[tools::ltmxIndex(x, y, z, 8, 8)];
        ASSERT_EQ(rgb[0], int(c >> 16 & 255)) << x << " " << y << " " << z;
        ASSERT_EQ(rgb[1], int(c >> 8 & 255));
        ASSERT_EQ(rgb[2], int(c & 255));
      }
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, ARootLeafCoversItsWholeSubCube) {
  // Side 4: the root's child 4 (x bit set) is a leaf; the others lead to one node of leaves.
  std::vector<uint32_t> words(16, 0);
  // The top bit marks a link, and the rest is the word index where a node of eight children
  // starts; 0x80000008 leads to words 8 to 15. A word without the top bit is a leaf colour.
  for (int c = 0; c < 8; ++c) words[c] = 0x80000000u | 8;
  words[4] = 0x00ABCDEF;
  // Child c is the grey level c, so the value read back tells which child the walk took.
  for (int c = 0; c < 8; ++c) words[8 + c] = 0x00010101u * uint32_t(c);
  _TBLightMatrix* m = load(tools::writeLightMatrixOctreeWords(4, words));
  ASSERT_NE(m, nullptr);
  int rgb[3];
  // At side 4 the root looks at bit 1 of each coordinate. Child 4 therefore holds x 2 to 3 with y
  // and z 0 to 1, and bit 0 must make no difference there.
  const int leafCells[][3] = {{2, 0, 0}, {3, 1, 1}, {2, 1, 0}, {3, 0, 1}};
  for (const auto& c : leafCells) {
    element(m, c[0], c[1], c[2], rgb);
    EXPECT_EQ(rgb[0], 0xAB);
    EXPECT_EQ(rgb[1], 0xCD);
    EXPECT_EQ(rgb[2], 0xEF);
  }
  // All three coordinates have bit 1 clear, so the root gives child 0, a link to word 8. Bit 0 is
  // set in x (4) and z (1), which selects word 13, the grey 5.
  element(m, 1, 0, 1, rgb);  // through node 8, child 4 + 1
  EXPECT_EQ(rgb[0], 5);
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, AWalkWithoutALeafLogsAndLeavesTheOutputs) {
  // Every link points back at the root: no leaf is met by level 0.
  std::vector<uint32_t> words(8, 0x80000000u);
  // The load accepts this loop, since word 0 starts a complete node inside the data. It is the
  // walk's fixed number of levels that ends it.
  _TBLightMatrix* m = load(tools::writeLightMatrixOctreeWords(4, words));
  ASSERT_NE(m, nullptr);
  int rgb[3] = {7, 8, 9};
  std::string log;
  // The result is still 1 here, so only the log and the untouched outputs show that no light was
  // found.
  EXPECT_EQ(element(m, 1, 2, 3, rgb, &log), 1);
  EXPECT_EQ(log, "bdGetLightMatrixElement: Couldn't find light value in octree for index 1 2 3\n");
  EXPECT_EQ(rgb[0], 7);
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, AMatrixOfNoTypeIsInvalid) {
  std::vector<uint8_t> bytes = tools::writeLightMatrixGrid(grid432(false));
  bytes[0x23] = 0;  // neither grid nor octree
  // An unknown type passes the load and is turned down only by the lookup, which gives 0 and
  // leaves the outputs alone.
  _TBLightMatrix* m = load(bytes);
  ASSERT_NE(m, nullptr);
  int rgb[3] = {1, 2, 3};
  std::string log;
  EXPECT_EQ(element(m, 0, 0, 0, rgb, &log), 0);
  EXPECT_EQ(log, "bdGetLightMatrixElement: Invalid light matrix type\n");
  EXPECT_EQ(rgb[0], 1);
  bDeleteLightMatrixResource(&m->info);
}

TEST_F(LightMatrices, CellsOutsideTheCountsGiveTheDefaultLight) {
  _TBLightMatrix* g = load(tools::writeLightMatrixGrid(grid432(false)));
  ASSERT_NE(g, nullptr);
  // Checking only the final index would not be enough: (4, 0, 0) computes to 4, which is the
  // stored cell (0, 0, 1), and (0, 0, 3) to 12, the cell (0, 1, 0). The last entry would overflow
  // int in the index arithmetic.
  const int outside[][3] = {{4, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, 0, 0}, {0, -5, 0}, {1 << 30, 1 << 30, 1 << 30}};
  for (const auto& c : outside) {
    int rgb[3] = {0, 0, 0};
    EXPECT_EQ(element(g, c[0], c[1], c[2], rgb), 1);
    EXPECT_EQ(rgb[0], 127);
    EXPECT_EQ(rgb[1], 127);
    EXPECT_EQ(rgb[2], 127);
  }
  bDeleteLightMatrixResource(&g->info);
  // Side 2 has a single level of white leaves. If x = 2 were cut down to its low bit it would
  // reach child 0 and read 255 instead of 127.
  std::vector<uint32_t> words(8, 0x00FFFFFFu);
  _TBLightMatrix* o = load(tools::writeLightMatrixOctreeWords(2, words));
  ASSERT_NE(o, nullptr);
  int rgb[3] = {0, 0, 0};
  element(o, 2, 0, 0, rgb);
  EXPECT_EQ(rgb[0], 127);
  bDeleteLightMatrixResource(&o->info);
}

TEST_F(LightMatrices, RecordsReachingOutsideTheirDataAreRefused) {
  std::vector<uint8_t> shortGrid = tools::writeLightMatrixGrid(grid432(false));
  // One byte missing from the last cell is enough for a refusal.
  shortGrid.resize(shortGrid.size() - 1);
  std::vector<uint8_t> bigCounts = tools::writeLightMatrixGrid(grid432(true));
  bePut32(&bigCounts[0x28], 0x40000000u);
  // Counts whose product passes 64 bits and wraps to a small number (found by fuzzing).
  std::vector<uint8_t> wrappingCounts = tools::writeLightMatrixGrid(grid432(false));
  // 2^30 * 2^30 * 16 is exactly 2^64, which is 0 in 64 bits, and a need of 0 bytes would fit any
  // data.
  bePut32(&wrappingCounts[0x24], 0x40000000u);
  bePut32(&wrappingCounts[0x28], 0x40000000u);
  bePut32(&wrappingCounts[0x2c], 16);
  std::vector<uint8_t> noCells = tools::writeLightMatrixGrid(grid432(false));
  bePut32(&noCells[0x24], 0);
  std::vector<uint32_t> badLink(16, 0);
  badLink[3] = 0x80000000u | 9;  // a node at word 9 would end past word 16
  // Three words cannot hold the root, which takes eight.
  std::vector<uint8_t> noRoot = tools::writeLightMatrixOctreeWords(4, {0, 0, 0});
  // Ends before the counts, which start at 0x24.
  std::vector<uint8_t> headOnly(0x20, 0);
  const struct {
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {shortGrid, "has grid cells outside its data"},
      {bigCounts, "has grid cells outside its data"},
      {wrappingCounts, "has grid cells outside its data"},
      {noCells, "has a grid without cells"},
      {tools::writeLightMatrixOctreeWords(4, badLink), "has an octree node outside its data"},
      {noRoot, "has an octree without a root node"},
      {headOnly, "is shorter than its header"},
  };
  for (const auto& c : cases) {
    std::string log;
    EXPECT_EQ(load(c.bytes, &log), nullptr) << c.why;
    // The prefix and the reason are looked for separately because the matrix's CRC is printed
    // between them.
    EXPECT_NE(log.find(std::string("bLoadLightMatrixByCRC: ERROR - light matrix 0x")), std::string::npos) << log;
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
  }
}

TEST_F(LightMatrices, AMissingEntryLoadsNothingQuietly) {
  tools::PackageSpec recipe;
  recipe.id = 90;
  recipe.filenames = false;
  recipe.entries = {{"other", {}, {tools::fourCC("LTMX")}, tools::writeLightMatrixGrid(grid432(false))}};
  images.push_back(tools::writePackage(recipe));
  _TBPackageIndex* p = bFixupPackage("lights", BFIXUP_NOTOWNED, images.back().data(),
                                     static_cast<unsigned>(images.back().size()));
  ASSERT_NE(p, nullptr);
  packages.push_back(p);
  // The log is captured and dropped; only the null result is checked.
  LogOf([&] { EXPECT_EQ(bLoadLightMatrixByCRC(p, tools::nameCrc("light")), nullptr); });
  EXPECT_EQ(bLoadLightMatrixByCRC(nullptr, 1), nullptr);
}

}  // namespace
