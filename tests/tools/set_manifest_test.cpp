// The manifest's set line: a set source becomes a "SET " entry with its cell
// counts, cells and batches (textures by name CRC) and vertices; bad sources
// fail the pack with their file and line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/bereader.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
namespace fs = std::filesystem;

// Each test gets its own directory, removed with its contents afterwards. The tests stop at the
// parsed spec and never write a package, so the entry's bytes can be looked at directly.
struct SetManifest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/tess-setline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  bool read(const std::string& source, tools::PackageSpec* recipe, std::string* error) {
    // Both files are rewritten on each call, so one test can read many sources. The manifest has a
    // single line, which makes the set the only entry.
    write("cells.set", source);
    write("m.manifest", "set regions cells.set\n");
    return tools::readManifest(dir + "/m.manifest", recipe, error);
  }
};

TEST_F(SetManifest, ASourceBecomesASet) {
  tools::PackageSpec recipe;
  std::string error;
  ASSERT_TRUE(read("# two cells\ncounts 2 1 1\ncell\nbatch stone -\nbatch - moss\ncell\n"
                   "vertex 1 2 3  0 1 0  10 20 30 40  0.5 1\n",
                   &recipe, &error))
      << error;
  ASSERT_EQ(recipe.entries.size(), 1u);
  const tools::PackageEntrySpec& e = recipe.entries[0];
  EXPECT_EQ(e.name, "regions");
  EXPECT_EQ(e.tags, (std::vector<uint32_t>{tools::fourCC("SET")}));
  const uint8_t* p = e.data.data();
  // 0xB0 bytes of head, two cells of 64, two batches of 24 and one vertex of 36 make 388. The
  // assertion also keeps the fixed offsets below inside the data.
  ASSERT_EQ(e.data.size(), 0xB0u + 2 * 64 + 2 * 24 + 36);
  EXPECT_EQ(beGet32(p + 0x50), 2u);
  EXPECT_EQ(beGet32(p + 0x54), 1u);
  EXPECT_EQ(beGet32(p + 0x88), 1u);
  EXPECT_EQ(beGet32(p + 0x94), 0u);
  EXPECT_EQ(beGet32(p + 0xB0), 2u);        // cell 0's batches
  EXPECT_EQ(beGet32(p + 0xB0 + 64), 0u);   // cell 1's
  const uint8_t* batches = p + 0xB0 + 128;
  // A batch names its two textures at offsets 4 and 16, and a dash is stored as 0. The second
  // batch has them the other way round, to show that the places are not mixed up.
  EXPECT_EQ(beGet32(batches + 4), tools::nameCrc("stone"));
  EXPECT_EQ(beGet32(batches + 16), 0u);
  EXPECT_EQ(beGet32(batches + 24 + 16), tools::nameCrc("moss"));
  const uint8_t* v = batches + 48;
  float y;
  // beGet32 gives the float's bits in host order, and memcpy turns them into a float without
  // breaking aliasing rules.
  const uint32_t word = beGet32(v + 4);
  std::memcpy(&y, &word, 4);
  EXPECT_EQ(y, 2.0f);
  // Position and normal take 12 bytes each, so the four colour bytes sit at 24 to 27, followed by
  // two texture coordinates up to 36.
  EXPECT_EQ(v[24], 10);
  EXPECT_EQ(v[27], 40);
}

TEST_F(SetManifest, BadSourcesFailWithTheirLine) {
  // The line counted is the source's, not the manifest's. The 256 is the seventh of a vertex's
  // twelve numbers, its first colour.
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"cell\n", "cells.set:1: the counts come before the cells"},
      {"counts 1 1\n", "cells.set:1: expected once"},
      {"counts 1 -1 1\n", "cells.set:1: cell counts are whole numbers"},
      {"counts 1 1 1\nbatch a b\n", "cells.set:2: a batch belongs to a cell"},
      {"counts 1 1 1\ncell\nvertex 1 2 3\n", "cells.set:3: expected: counts"},
      {"counts 1 1 1\ncell\nvertex 0 0 0 0 0 0 256 0 0 0 0 0\n", "cells.set:3: colours are 0 to 255"},
      {"counts 2 1 1\ncell\n", "1 cells where the counts make 2"},
      {"counts 1 1 1\ncell\nshape\n", "cells.set:3: expected: counts"},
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
  // Replaces the manifest that read() left behind; with no source to open, the error names the
  // manifest itself.
  write("m.manifest", "set regions\n");
  EXPECT_FALSE(tools::readManifest(dir + "/m.manifest", &recipe, &error));
  EXPECT_NE(error.find("m.manifest:1: expected: set NAME ..."), std::string::npos) << error;
}

}  // namespace
