// revtool's `actor` lines, run through the built revtool: the demo's figure
// packs into an "ACTR" entry (marked as carrying vertex data, which lets a
// faded actor draw), or into an actor of its clips and events alone,
// skins take their kind from the model's weights (one- and two-weight display-list
// skins, blended vertices for three), the door level's door and marker carry
// their clips, and bad models and events files are refused with their file
// and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "actor/actor.h"
#include "actor/animsegment.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "tools/name_crc.h"

namespace {

namespace fs = std::filesystem;

struct ActorImport : testing::Test {
  fs::path dir = fs::path(testing::TempDir()) / ("actor_import." + std::to_string(getpid()));
  fs::path revtool = fs::path(TESS_DISC_DIR).parent_path() / "revtool";

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(run("demo-sources " + dir.string()), 0) << output();
  }
  void TearDown() override { fs::remove_all(dir); }
  int run(const std::string& args) const {
    return std::system((revtool.string() + " " + args + " > " + (dir / "out.txt").string() + " 2>&1").c_str());
  }
  std::string output() const {
    std::ifstream in(dir / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

TEST_F(ActorImport, TheFigurePacksIntoAnActor) {
  write("ok.events", "# a comment\nmotion walk 0 0 footstep left foot\n\narm_r wave 60 1 wave\n");
  write("ok.manifest", "actor figure figure.gltf ok.events\n");
  ASSERT_EQ(run("pack " + (dir / "ok.manifest").string() + " " + (dir / "ok.rev").string()), 0) << output();
  ASSERT_EQ(run("list " + (dir / "ok.rev").string()), 0) << output();
  EXPECT_NE(output().find("figure 0x"), std::string::npos) << output();
  EXPECT_NE(output().find(" ACTR "), std::string::npos) << output();
}

TEST_F(ActorImport, AClipsOnlyActorHasNoMeshesAndKeepsMultiLineParameters) {
  write("clips.events", "  # comments are lines of their own\narm_r wave 20 1 wave #\\n124 0 \\\\ end\n");
  write("clips.manifest", "actor figure figure.gltf clips.events clips\n");
  ASSERT_EQ(run("pack " + (dir / "clips.manifest").string() + " " + (dir / "clips.rev").string()), 0) << output();
  std::ifstream in(dir / "clips.rev", std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
  bkInitCRCTable();
  ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
  _TBPackageIndex* p = bFixupPackage("clips", BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
  ASSERT_NE(p, nullptr);
  _TBActor* a = bLoadActorByCRC(p, tools::nameCrc("figure"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->flags & 1u, 0u);  // no soft skin
  EXPECT_EQ(a->flags & BACTORFLAG_VERTEXDATA, 0u);  // no meshes, no vertex data
  EXPECT_EQ(a->segmentCount, 3u);  // walk, wave, grow
  int meshes = 0;
  const _TBActorAnimEvent* wave = nullptr;
  for (int n = 0; n < a->nodeCount; ++n) {
    meshes += a->nodes[n]->mesh.primCount;
    if (a->nodes[n]->crc == tools::nameCrc("arm_r") && a->nodes[n]->eventCount == 1) wave = a->nodes[n]->events;
  }
  EXPECT_EQ(meshes, 0);
  ASSERT_NE(wave, nullptr);
  EXPECT_STREQ(wave->parameters, "#\n124 0 \\ end");
  bDeleteActor(a);
  bClosePackage(p, 0);
  bShutdownHeap();
}

// The crate and its lightmap layer: two rigid cubes of twelve triangles, each naming its own picture.
TEST_F(ActorImport, TheCrateAndItsLightmapLayerPackIntoTwoActors) {
  write("crate.manifest",
        "texture cratewood RGB565 1 cratewood.png\ntexture cratelight RGB565 1 cratelight.png\n"
        "actor crate crate.gltf\nactor crate.lmp crate.lmp.gltf\n");
  ASSERT_EQ(run("pack " + (dir / "crate.manifest").string() + " " + (dir / "crate.rev").string()), 0) << output();
  std::ifstream in(dir / "crate.rev", std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
  bkInitCRCTable();
  ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
  _TBPackageIndex* p = bFixupPackage("crate", BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
  ASSERT_NE(p, nullptr);
  for (const char* name : {"crate", "crate.lmp"}) {
    SCOPED_TRACE(name);
    _TBActor* a = bLoadActorByCRC(p, tools::nameCrc(name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags & 1u, 0u);  // rigid
    EXPECT_NE(a->flags & BACTORFLAG_VERTEXDATA, 0u);  // so that a faded crate draws in the alpha pass
    int corners = 0;
    for (int n = 0; n < a->nodeCount; ++n)
      for (int32_t i = 0; i < a->nodes[n]->mesh.primCount; ++i) corners += a->nodes[n]->mesh.prims[i].vertexCount;
    EXPECT_EQ(corners, 36);
    EXPECT_FLOAT_EQ(a->boxMin[1], 0.0f);  // resting on y = 0
    EXPECT_FLOAT_EQ(a->boxMax[1], 1.0f);
    bDeleteActor(a);
  }
  bClosePackage(p, 0);
  bShutdownHeap();
}

// The door level's door and checkpoint marker: rigid models whose clips are the names the door and the
// checkpoint play.
TEST_F(ActorImport, TheDoorAndTheMarkerPackWithTheirClips) {
  write("door.manifest",
        "texture cratewood RGB565 1 cratewood.png\nactor door door.gltf\nactor marker marker.gltf\n");
  ASSERT_EQ(run("pack " + (dir / "door.manifest").string() + " " + (dir / "door.rev").string()), 0) << output();
  std::ifstream in(dir / "door.rev", std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
  bkInitCRCTable();
  ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
  _TBPackageIndex* p = bFixupPackage("door", BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* actor;
    std::vector<const char*> clips;
  };
  const Case cases[] = {
      {"door", {"open", "open_breathe", "close", "close_breathe", "lock", "lock_breathe", "unlock"}},
      {"marker", {"pop", "endbreathe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actor);
    _TBActor* a = bLoadActorByCRC(p, tools::nameCrc(c.actor));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags & 1u, 0u);  // rigid
    EXPECT_EQ(a->segmentCount, c.clips.size());
    for (const char* clip : c.clips) EXPECT_NE(baFindAnimSegmentByCRC(a, tools::nameCrc(clip)), nullptr) << clip;
    bDeleteActor(a);
  }
  bClosePackage(p, 0);
  bShutdownHeap();
}

// The figure bound to one, two and three joints a vertex: display-list skins of one and two weights, and
// blended vertices for three, each with its most weights recorded.
TEST_F(ActorImport, SkinsTakeTheirKindFromTheWeightsOfTheModel) {
  struct Case {
    const char* model;
    uint8_t vertexType;
    uint8_t maxWeights;
  };
  bkInitCRCTable();
  ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
  for (const Case& c : {Case{"figure.gltf", 0, 1}, Case{"figure2.gltf", 0, 2}, Case{"figure3.gltf", 8, 3}}) {
    SCOPED_TRACE(c.model);
    const std::string name = std::string("skin") + std::to_string(c.maxWeights);
    write((name + ".manifest").c_str(), std::string("actor figure ") + c.model + "\n");
    ASSERT_EQ(run("pack " + (dir / (name + ".manifest")).string() + " " + (dir / (name + ".rev")).string()), 0)
        << output();
    std::ifstream in(dir / (name + ".rev"), std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    _TBPackageIndex* p = bFixupPackage(name.c_str(), BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
    ASSERT_NE(p, nullptr);
    _TBActor* a = bLoadActorByCRC(p, tools::nameCrc("figure"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags & 1u, 1u);  // a soft skin
    EXPECT_NE(a->flags & BACTORFLAG_VERTEXDATA, 0u);
    if (c.vertexType == 8) EXPECT_EQ(a->vertexType, 8);
    else EXPECT_NE(a->vertexType, 8);
    EXPECT_EQ(a->skin.maxWeights, c.maxWeights);
    // The one morph target over the skin's vertices, and its weight track (blended vertices take none).
    if (c.maxWeights < 3) {
      ASSERT_NE(a->skin.morph, nullptr);
      EXPECT_EQ(a->skin.morph->targetCount, 1u);
      EXPECT_EQ(int(a->skin.morph->vertexCount), a->skin.positionCount);
      EXPECT_GT(a->skin.morph->weightTrack.keyCount, 4);
      EXPECT_TRUE(a->flags & BACTORFLAG_MORPHWEIGHTS);
      EXPECT_EQ(a->root->morph, a->skin.morph);
      // The head's top corners move 24 up; the grow clip ends at full weight.
      int moved = 0;
      for (uint32_t r = 0; r < a->skin.morph->vertexCount; ++r)
        moved += a->skin.morph->blocks[a->skin.morph->vertexCount + r].position[1] == 24.0f ? 1 : 0;
      EXPECT_EQ(moved, 12);
      const _TBAnimTrackTarget3& t = a->skin.morph->weightTrack;
      const _TBAnimKeyTarget3& last = t.keys[t.keyCount - 1];
      EXPECT_EQ(last.target[0], 1);
      EXPECT_NEAR(t.minimum[0] + float(last.value[0]) * t.scale[0], 1.0f, 1e-4f);
    } else {
      EXPECT_EQ(a->skin.morph, nullptr);
    }
    bDeleteActor(a);
    bClosePackage(p, 0);
  }
  bShutdownHeap();
}

TEST_F(ActorImport, BadModelsAndEventsAreRefused) {
  write("broken.gltf", "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"mesh\":7}]}\n");
  const struct {
    const char* manifest;
    const char* events;
    const char* why;
  } cases[] = {
      {"actor figure missing.gltf\n", "", "missing.gltf"},
      {"actor figure broken.gltf\n", "", "broken.gltf"},
      {"actor figure figure.gltf bad.events\n", "nobody walk 0 0 x\n", "bad.events:1: no node \"nobody\""},
      {"actor figure figure.gltf bad.events\n", "\nmotion run 0 0 x\n", "bad.events:2: no clip \"run\""},
      {"actor figure figure.gltf bad.events\n", "motion walk 61 0 x\n", "frame outside the clip"},
      {"actor figure figure.gltf bad.events\n", "motion walk -1 0 x\n", "frame outside the clip"},
      {"actor figure figure.gltf bad.events\n", "motion walk 0 256 x\n", "kind is 0 to 255"},
      {"actor figure figure.gltf bad.events\n", "motion walk 0\n", "expected: NODE CLIP FRAME KIND NAME"},
      {"actor figure figure.gltf none.events\n", nullptr, "none.events cannot be read"},
      {"actor figure figure.gltf a b\n", "", "expected: actor NAME PATH.gltf [EVENTS] [clips]"},
      {"actor figure figure.gltf a b clips\n", "", "expected: actor NAME PATH.gltf [EVENTS] [clips]"},
  };
  for (const auto& c : cases) {
    fs::remove(dir / "bad.events");
    if (c.events) write("bad.events", c.events);
    write("bad.manifest", c.manifest);
    EXPECT_NE(run("pack " + (dir / "bad.manifest").string() + " " + (dir / "bad.rev").string()), 0) << c.manifest;
    const std::string out = output();
    EXPECT_NE(out.find(c.why), std::string::npos) << c.manifest << " -> " << out;
    EXPECT_NE(out.find("bad.manifest:1:"), std::string::npos) << out;
  }
}

}  // namespace
