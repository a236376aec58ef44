// The manifest's collision line: an OBJ or glTF 2.0 model becomes a "CMES"
// entry (a cell grid or a box tree) that the engine's loader reads back;
// bad lines and unreadable models fail the pack with their line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collision/collision_mesh.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
namespace fs = std::filesystem;

// A 2 × 2 square at y = 0 as OBJ (one quad) and as glTF 2.0 (two triangles, its node lifted by 2).
constexpr const char* kObj = "v 0 0 0\nv 0 0 2\nv 2 0 2\nv 2 0 0\nf 1 2 3 4\n";
// The buffer's 60 bytes are four float positions of 12 bytes each (48) followed by six 16-bit
// indices (12), and the two buffer views split it there. Changing the vertex or index count means
// changing the byte lengths, the offsets and the accessor counts with it.
constexpr const char* kGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "buffers": [{"byteLength": 60,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAAAAAQAAAAAAAAABAAAAAQAAAAAAAAAAAAAABAAIAAAACAAMA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [2, 0, 2]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}]
})";

// Each test works in a fresh directory holding its models, so nothing carries over between tests.
struct CollisionManifest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template has to be a writable array, and dir is
    // taken from it only afterwards.
    char pattern[] = "/tmp/tess-cmesline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    write("square.obj", kObj);
    write("square.gltf", kGltf);
    // Wrong twice over: the vertex has two coordinates, and the face names vertices 2 and 9 where
    // the file has one.
    write("broken.obj", "v 0 0\nf 1 2 9\n");
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  bool read(const std::string& line, tools::PackageSpec* recipe, std::string* error) {
    write("m.manifest", line + "\n");
    return tools::readManifest(dir + "/m.manifest", recipe, error);
  }
};

TEST_F(CollisionManifest, ModelsBecomeMeshes) {
  // Kind 0 is the grid and 1 the tree. A side of 2 in cells of 0.5 gives 4 cells along x. The
  // tree's y of 2 comes from the node's translation alone, as its accessor has y = 0 throughout.
  // Its cellsX is a filler that is not compared.
  const struct {
    const char* line;
    int kind;
    float y;
    int cellsX;
  } cases[] = {
      {"collision floor grid square.obj 0.5", 0, 0.0f, 4},
      {"collision floor grid square.obj", 0, 0.0f, 1},  // cells of 4 hold the whole square
      {"collision floor tree square.gltf", 1, 2.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tools::PackageSpec recipe;
    std::string error;
    ASSERT_TRUE(read(c.line, &recipe, &error)) << error;
    ASSERT_EQ(recipe.entries.size(), 1u);
    const tools::PackageEntrySpec& e = recipe.entries[0];
    EXPECT_EQ(e.name, "floor");
    EXPECT_EQ(e.tags, (std::vector<uint32_t>{tools::fourCC("CMES")}));
    _TBCollisionMesh* m = bDecodeCollisionMesh(e.data.data(), int(e.data.size()), 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, c.kind);
    // Both sources end as two triangles: the OBJ's quad has to be split, and the glTF's six
    // indices make two as they stand.
    EXPECT_EQ(m->triangleCount, 2u);
    EXPECT_FLOAT_EQ(m->min[1], c.y);
    EXPECT_FLOAT_EQ(m->max[0], 2.0f);
    if (c.kind == 0) {
      EXPECT_EQ(m->cells[0], c.cellsX);
    }
    _TBCollisionTriangle t;
    ASSERT_EQ(bcCollisionMeshTriangleGetInfo(m, 0, &t, nullptr, nullptr, BCOLLSPACE_MESH), 1);
    // The square lies flat, so its normal is straight up or down; the absolute value accepts
    // either winding.
    EXPECT_NEAR(std::fabs(t.normal[1]), 1.0f, 1e-6f);
    bDeleteCollisionMesh(m);
  }
}

TEST_F(CollisionManifest, BadLinesFailWithTheirLine) {
  // In order: no model, an unknown structure, a cell size of zero, a negative one, one that is no
  // number, a model that does not exist, and one that does not parse.
  for (const char* line : {"collision floor grid", "collision floor cells square.obj", "collision floor grid square.obj 0",
                           "collision floor grid square.obj -1", "collision floor grid square.obj x",
                           "collision floor grid missing.obj", "collision floor tree broken.obj"}) {
    SCOPED_TRACE(line);
    tools::PackageSpec recipe;
    std::string error;
    EXPECT_FALSE(read(line, &recipe, &error));
    // Only the place is compared, so the messages themselves can be reworded without breaking this
    // test.
    EXPECT_NE(error.find("m.manifest:1: "), std::string::npos) << error;
  }
}

}  // namespace
