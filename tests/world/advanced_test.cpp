// The advanced node: its record, the motion integration after the update, the
// end-of-frame commit, the visibility test and replication.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "framework/CFFrustum.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {

// Counts the CalculateBounds calls, so a test can tell whether the visibility test asked for new
// bounds. The override writes no bounds itself, so the box and radius that placed() sets stay in
// force.
class Prop : public CFWorldNodeAdvanced {
 public:
  Prop() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  int CalculateBounds() override {
    ++boundsCalculated;
    return 1;
  }
  int boundsCalculated = 0;
};

struct AdvancedTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
    frustum.Setup(nullptr);  // along +z from the origin
  }
  /// A node placed at (x, y, z) with a moving current transform and a plain next one.
  Prop* placed(float x, float y, float z) {
    // The current transform has to be a CFMovingTransform because the motion test casts it to that
    // type to reach its motion rows. The next transform holds only the pose that a commit copies
    // over.
    auto* node = bkNew(0x100D) Prop();
    node->currentTransform = bkNew(0x100D) CFMovingTransform(0);
    node->nextTransform = bkNew(0x100D) CFTransform(0);
    // Both transforms start at the same point, so any later difference between them comes from the
    // call under test.
    for (CFTransform* t : {node->currentTransform, node->nextTransform}) {
      t->position[0] = x, t->position[1] = y, t->position[2] = z;
    }
    node->boundingRadius = 1.0f;
    for (int k = 0; k < 3; ++k) node->boundsMin[k] = -1.0f, node->boundsMax[k] = 1.0f;
    sector->AttachSiblingNode(node, nullptr);
    return node;
  }
  CFWorldSector* sector = nullptr;
  CFFrustum frustum;
};

// Each case fills a record, has it written as text and then as binary, and parses it into a new
// node. The 99 written behind the record is read back afterwards: it only comes out right if the
// parser took exactly the values of the record, no more and no fewer.
TEST_F(AdvancedTest, Records) {
  struct Case {
    const char* name;
    std::function<void(tools::WorldAdvancedRecord&)> record;
    std::function<void(Prop*)> check;
  };
  const Case cases[] = {
      {"defaults", [](auto&) {},
       [](Prop* n) {
         EXPECT_EQ(n->drawLayers[0], -64);
         EXPECT_EQ(n->drawLayers[1], 0);
         EXPECT_EQ(n->drawLayers[2], 64);
         EXPECT_EQ(n->drawLayers[3], 96);
         EXPECT_EQ(n->maxDistanceSquared, 0.0f);
         EXPECT_EQ(n->viewportMask, 0xFFFFFFFFu);
         EXPECT_EQ(n->secondEntityClass, nullptr);
         EXPECT_FALSE(n->nodeFlags & FNODE_ONLYINCURRENTROOM);
         EXPECT_TRUE(n->nodeFlags & FNODE_MOVABLE);
       }},
      {"a pass whose present flag is 0 keeps its default layer",
       [](auto& r) {
         // Layers 0 and 2 get a value but no present flag, so their 5 and 7 must be dropped and
         // the defaults -64 and 64 remain.
         r.layers[0] = 5;
         r.layerPresent[1] = true, r.layers[1] = -3;
         r.layers[2] = 7;
         // The low byte of 0x1FF is 0xFF, which as a signed 8-bit layer is -1.
         r.layerPresent[3] = true, r.layers[3] = 0x1FF;  // the low byte
       },
       [](Prop* n) {
         EXPECT_EQ(n->drawLayers[0], -64);
         EXPECT_EQ(n->drawLayers[1], -3);
         EXPECT_EQ(n->drawLayers[2], 64);
         EXPECT_EQ(n->drawLayers[3], -1);
       }},
      {"distance flag 0 leaves the limit off", [](auto& r) { r.distance = 10.0f; },
       [](Prop* n) { EXPECT_EQ(n->maxDistanceSquared, 0.0f); }},
      {"distance flag 1 with 10.0 stores 100.0", [](auto& r) { r.hasDistanceLimit = true, r.distance = 10.0f; },
       [](Prop* n) { EXPECT_EQ(n->maxDistanceSquared, 100.0f); }},
      {"masks and the current-room flag",
       [](auto& r) { r.lightingMask = 0x00F0000Fu, r.viewportMask = 0x2u, r.onlyInCurrentRoom = true; },
       [](Prop* n) {
         EXPECT_EQ(n->lightingMask, 0x00F0000Fu);
         EXPECT_EQ(n->viewportMask, 0x2u);
         EXPECT_TRUE(n->nodeFlags & FNODE_ONLYINCURRENTROOM);
       }},
      {"an unknown render-state class is skipped with an error",
       [](auto& r) {
         // Static because the record keeps only a pointer to the block, and the writer follows
         // that pointer after this lambda has returned.
         static tools::WorldClassRecord block;
         block.name = "No Such Block", block.mode = 1, block.valueCount = 2;
         // The block outlives the text run, so its values are emptied first. Otherwise the binary
         // run would hold four integers under a valueCount of 2.
         block.values = tools::WorldScriptWriter{};
         block.values.integer(1).integer(2);
         r.renderState = &block;
       },
       [](Prop* n) { EXPECT_EQ(n->secondEntityClass, nullptr); }},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " (binary)" : " (text)"));
      tools::WorldAdvancedRecord r;
      c.record(r);
      tools::WorldScriptWriter w;
      w.node(tools::WorldNodeRecord{}).advanced(r).integer(99);
      script(binary ? w.binary() : w.text());
      auto* node = bkNew(0x100D) Prop();
      sector->AttachSiblingNode(node, nullptr);
      node->ParseNode(world);
      c.check(node);
      EXPECT_EQ(world->fGetNextInt(), 99);
      EXPECT_FALSE(world->fFailed());
      node->Delete();
    }
  }
}

TEST_F(AdvancedTest, PostUpdateMovesTheNextTransform) {
  // The frame time is a static shared by every test, so it is saved here and put back at the end.
  // The checks between are all EXPECT, which never leave the function early, so the restore is
  // reached even when one fails.
  const float dt = CFSystem::deltaT60ths;
  CFSystem::deltaT60ths = 2.0f;
  Prop* node = placed(0.0f, 0.0f, 0.0f);
  auto* moving = static_cast<CFMovingTransform*>(node->currentTransform);
  moving->motion[0][0] = 1.0f;  // velocity
  moving->motion[1][0] = 0.5f;  // acceleration
  node->PostUpdate();
  // Position gains v*t + a*t*t/2: 1 * 2 + 0.5 * 0.5 * 4 = 3. The velocity is then raised by a*t, 1
  // + 0.5 * 2 = 2, for the next frame.
  EXPECT_FLOAT_EQ(node->nextTransform->position[0], 1.0f * 2.0f + 0.5f * 0.5f * 4.0f);
  EXPECT_FLOAT_EQ(moving->motion[0][0], 2.0f);
  // PostUpdate writes the next transform only; the current one keeps its old position until
  // fDoEndUpdate commits.
  EXPECT_EQ(node->currentTransform->position[0], 0.0f);
  EXPECT_TRUE(node->currentTransform->flags & FTRANSFORM_CHANGED);

  // The per-frame offset is not scaled; the spin turns the next transform, which the commit keeps.
  moving->motion[0][0] = moving->motion[1][0] = 0.0f;
  moving->motion[2][1] = 3.0f;
  const float half = std::sqrt(0.5f);
  // The four values have unit length (0.5 + 0.5 = 1). As a quaternion with the scalar last they
  // are a quarter turn about z.
  moving->motion[3][0] = 0.0f, moving->motion[3][1] = 0.0f, moving->motion[3][2] = half, moving->motion[3][3] = half;
  moving->flags |= FTRANSFORM_PERFRAMEMOTION;
  node->PostUpdate();
  // The frame time is still 2 here, so a scaled offset would have given 6 instead of 3.
  EXPECT_FLOAT_EQ(node->nextTransform->position[1], 3.0f);
  node->fDoEndUpdate();
  EXPECT_FLOAT_EQ(node->currentTransform->rotation[2], half);
  EXPECT_FLOAT_EQ(node->currentTransform->rotation[3], half);

  // Static and driven nodes are left alone.
  const float y = node->nextTransform->position[1];
  node->currentTransform->flags |= FTRANSFORM_DRIVEN;
  node->PostUpdate();
  // The driven flag is taken off again so that in the next call FNODE_STATIC alone has to hold the
  // node still.
  node->currentTransform->flags &= ~FTRANSFORM_DRIVEN;
  node->nodeFlags |= FNODE_STATIC;
  node->PostUpdate();
  EXPECT_EQ(node->nextTransform->position[1], y);
  CFSystem::deltaT60ths = dt;
}

TEST_F(AdvancedTest, ATeleportedNodeSkipsExactlyOneCommit) {
  Prop* node = placed(0.0f, 0.0f, 0.0f);
  // The two transforms now differ by 4 along x. The first commit only clears the teleport flag and
  // leaves the current position at 0; the second one copies the 4.
  node->nextTransform->position[0] = 4.0f;
  node->currentTransform->flags |= FTRANSFORM_TELEPORTED;
  node->fDoEndUpdate();
  EXPECT_EQ(node->currentTransform->position[0], 0.0f);
  EXPECT_FALSE(node->currentTransform->flags & FTRANSFORM_TELEPORTED);
  node->fDoEndUpdate();
  EXPECT_EQ(node->currentTransform->position[0], 4.0f);
}

TEST_F(AdvancedTest, TestVisibility) {
  struct Case {
    const char* name;
    float z;
    float radius;
    int visible;
    int8_t frustumResult;
  };
  const Case cases[] = {
      {"inside", 100.0f, 1.0f, 1, 1},
      {"behind the eye", -100.0f, 1.0f, 0, 0},
      {"crossing the side planes, its box inside one", 0.5f, 1.0f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prop* node = placed(0.0f, 0.0f, c.z);
    node->boundingRadius = c.radius;
    // All bits start set so that a cleared one shows. With viewport index 2 a hidden node loses
    // bit 2 and nothing else: 0xFF without 0x04 is 0xFB.
    node->viewportVisible = 0xFF;
    world->viewportIndex = 2;
    EXPECT_EQ(node->TestVisibility(&frustum, nullptr), c.visible);
    EXPECT_EQ(node->frustumResult, c.frustumResult);
    EXPECT_EQ(node->viewportVisible, c.visible ? 0xFF : 0xFB);
    world->viewportIndex = 0;
    node->Delete();
  }
  // Without a transform: 0, and the last frustum result stays.
  auto* bare = bkNew(0x100D) Prop();
  sector->AttachSiblingNode(bare, nullptr);
  // A value none of the cases above produces, so it can only still be there afterwards if the test
  // left the field alone.
  bare->frustumResult = 2;
  bare->nodeFlags |= FNODE_BOUNDSEVERYTEST;
  EXPECT_EQ(bare->TestVisibility(&frustum, nullptr), 0);
  EXPECT_EQ(bare->frustumResult, 2);
  // The bounds are recalculated even though the node has no transform and the call answers 0.
  EXPECT_EQ(bare->boundsCalculated, 1);
  bare->Delete();
}

TEST_F(AdvancedTest, ReplicationCopiesLayersDistancesAndLightingMask) {
  Prop* node = placed(0.0f, 0.0f, 0.0f);
  node->drawLayers[1] = 12;
  node->cameraDistanceSquared = 9.0f;
  node->maxDistanceSquared = 25.0f;
  node->lightingMask = 0x30u;
  // Set away from the default on purpose: the copy must still show 0xFFFFFFFF, which proves that
  // the viewport mask is not replicated while the lighting mask is.
  node->viewportMask = 0x1u;
  node->userWord0 = 7;
  // Lives on the stack and is never attached to a sector, so it needs no Delete.
  Prop copy;
  node->fReplicateNodeData(&copy);
  EXPECT_EQ(copy.drawLayers[1], 12);
  EXPECT_EQ(copy.cameraDistanceSquared, 9.0f);
  EXPECT_EQ(copy.maxDistanceSquared, 25.0f);
  EXPECT_EQ(copy.lightingMask, 0x30u);
  EXPECT_EQ(copy.viewportMask, 0xFFFFFFFFu);
  EXPECT_EQ(copy.userWord0, 7u);
}

}  // namespace
