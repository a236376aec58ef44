// The manifest's lightmatrix line: a text grid becomes an "LTMX" entry that
// the display's decoder reads back cell by cell; bad sources fail the pack
// with their file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/lightmatrix.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
namespace fs = std::filesystem;

// Each test has its own directory, which TearDown removes with everything written there.
struct LightMatrixManifest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/tess-ltmxline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  // The manifest stays the same and only the grid's text varies, so a bad grid is reported against
  // floor.ltmx and its own line, not against the manifest.
  bool read(const std::string& source, tools::PackageSpec* recipe, std::string* error) {
    write("floor.ltmx", source);
    write("m.manifest", "lightmatrix floor floor.ltmx\n");
    return tools::readManifest(dir + "/m.manifest", recipe, error);
  }
};

TEST_F(LightMatrixManifest, AGridBecomesALightMatrix) {
  bkInitCRCTable();
  // The decoder needs the heap, so it is started first; its log is captured and must hold no
  // error.
  ASSERT_EQ(LogOf([] { bInitHeap(nullptr, 1u << 20); }).find("ERROR"), std::string::npos);
  tools::PackageSpec recipe;
  std::string error;
  // x fastest, then z, then y.
  ASSERT_TRUE(read("# a floor\ncounts 2 1 2\ncell 102030\ncell 405060\ncell 708090\ncell A0B0C0\n", &recipe, &error))
      << error;
  ASSERT_EQ(recipe.entries.size(), 1u);
  const tools::PackageEntrySpec& e = recipe.entries[0];
  EXPECT_EQ(e.name, "floor");
  EXPECT_EQ(e.tags, (std::vector<uint32_t>{tools::fourCC("LTMX")}));
  // Decoding with the display's own function proves that the written entry and the engine agree on
  // the layout, which checking the bytes alone would not.
  _TBLightMatrix* m = bDecodeLightMatrix(e.data.data(), int(e.data.size()), 0, 1u);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->countX, 2);
  EXPECT_EQ(m->countY, 1);
  EXPECT_EQ(m->countZ, 2);
  int r = 0, g = 0, b = 0;
  // With two cells along x, cell (x, 0, z) is number x + 2z in the source. So (1, 0, 0) is the
  // second, 405060, and (0, 0, 1) the third, 708090. Swapping x and z would exchange these two
  // colours and fail both checks.
  ASSERT_EQ(bdGetLightMatrixElement(m, 1, 0, 0, &r, &g, &b), 1);
  EXPECT_EQ(r, 0x40);
  EXPECT_EQ(b, 0x60);
  ASSERT_EQ(bdGetLightMatrixElement(m, 0, 0, 1, &r, &g, &b), 1);
  EXPECT_EQ(g, 0x80);
  bDeleteLightMatrix(m);
  // The heap goes down only after the matrix is deleted.
  LogOf(bShutdownHeap);
}

TEST_F(LightMatrixManifest, BadSourcesFailWithTheirLine) {
  // Counts must be three numbers, and both 0 and 257 are refused. The message for too few cells is
  // matched without a line, since the shortage shows only once the whole source is read.
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"cell 000000\n", "floor.ltmx:1: the counts come before the cells"},
      {"counts 1 1\n", "floor.ltmx:1: expected once"},
      {"counts 1 0 1\n", "floor.ltmx:1: expected once"},
      {"counts 1 257 1\n", "floor.ltmx:1: expected once"},
      {"counts 1 1 1\ncell 12345\n", "floor.ltmx:2: a cell's colour is RRGGBB"},
      {"counts 1 1 1\ncell 12345G\n", "floor.ltmx:2: a cell's colour is RRGGBB"},
      {"counts 2 1 1\ncell 000000\n", "1 cells where the counts make 2"},
      {"counts 1 1 1\nglow\n", "floor.ltmx:2: expected: counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    tools::PackageSpec recipe;
    std::string error;
    EXPECT_FALSE(read(c.source, &recipe, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  tools::PackageSpec recipe;
  std::string error;
  // Here the manifest line itself is short of its source, so read(), which writes a complete line,
  // is bypassed.
  write("m.manifest", "lightmatrix floor\n");
  EXPECT_FALSE(tools::readManifest(dir + "/m.manifest", &recipe, &error));
  EXPECT_NE(error.find("expected: lightmatrix NAME ..."), std::string::npos) << error;
}

}  // namespace
