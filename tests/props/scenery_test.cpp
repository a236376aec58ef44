// The scenery classes' records and defaults; the scenic prop's hits on
// dynamic and static bodies; the landscape's collision groups and layers.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/props/CPropScenery.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/props/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {

// Gives each test a world with one dynamic body, Crate, and one fixed body, Stone, 10 apart on x.
// The props a test makes are not attached to that world; the fixture keeps them in a list and
// deletes them itself.
struct SceneryTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    tools::WorldSimBodyClass dynamic, fixed;
    fixed.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Crate", dynamic, 0, 0, 0), simnode::bodyNode("Stone", fixed, 10, 0, 0)};
    loadWorld({{sim}});
  }
  void TearDown() override {
    for (CPropBase* p : props) {
      // The body is borrowed from a world node, so the pointer is dropped first and the prop's
      // destructor cannot reach it. Props go before the base TearDown, which follows.
      p->body = nullptr;
      delete p;
    }
    GameWorldTest::TearDown();
  }
  // T has to be the prop class that belongs to id, as nothing here checks the pair. Several props
  // may borrow the same body, and a null bodyOf leaves the body as the constructor set it.
  template <class T>
  T* prop(EFEntityClassId id, const char* bodyOf) {
    T* p = GAME_NEW T();
    props.push_back(p);
    p->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[id]->nameCrc, 1);
    if (bodyOf) p->body = object(bodyOf)->body;
    return p;
  }
  std::vector<CPropBase*> props;
};

TEST_F(SceneryTest, TheFourClassesRecordsAndDefaults) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    uint32_t nameCrc, nodeClassCrc, signature;
    int values;
  };
  const Case cases[] = {
      {282, "Scenic", 0xB95EEB04u, 0x6FC15354u, 0x03692348u, 39},
      {152, "Sky Dome", 0x57429733u, 0x1102825Bu, 0xD350956Bu, 108},
      {201, "Landscape", 0x7CB9FDEBu, 0x1BF1A2ACu, 0x3223CFBFu, 41},
      {54, "Foliage", 0x00A273F2u, 0x940725A9u, 0xBEFFA57Cu, 40},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = table.factories[c.id];
    // Asserted before the rest, since a table slot holding another record would make the
    // comparisons below meaningless.
    ASSERT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->nameCrc, c.nameCrc);
    EXPECT_EQ(d->nodeClassCrc, c.nodeClassCrc);
    EXPECT_EQ(d->signature, c.signature);
    // The layout below points into this vector, so it has to stay alive until the tokens are
    // counted.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    EXPECT_TRUE(fGlobalEntityClasses[c.id]->HasParentClass(FENTCLASS_PROPBASE));
    EXPECT_NE(fPropBaseSettings(fGlobalEntityClasses[c.id]), nullptr);
  }
  // Hands out the raw parameter block; each caller's cast has to name the struct belonging to the
  // id it passes.
  auto block = [](EFEntityClassId id) { return static_cast<CECDescribedEntityClass*>(fGlobalEntityClasses[id])->Parameters(); };
  const auto& foliage = *reinterpret_cast<const TECFoliageParameters*>(block(54));
  EXPECT_EQ(foliage.foliageStiffness, 2.0f);
  const auto& sky = *reinterpret_cast<const TECSkyDomeParameters*>(block(152));
  for (const TECSkyLayer& layer : sky.layers) {
    EXPECT_EQ(layer.layerDeploy, 4);
    EXPECT_EQ(layer.layerSkyBox, 0u);
  }
  EXPECT_EQ(sky.effectMidgroundLayer, 2);
  EXPECT_EQ(sky.effectForegroundLayer, 2);
  EXPECT_EQ(sky.groupLayer, 1);
  EXPECT_EQ(sky.skyAmbient[0], 127);
  EXPECT_EQ(sky.skyAmbient[3], 255);
  EXPECT_EQ(sky.prop.opacity, 1.0f);
  const auto& land = *reinterpret_cast<const TECLandscapeParameters*>(block(201));
  EXPECT_EQ(land.landscapeCollisionKind, 0);
  EXPECT_EQ(land.landscapeSecondLayer, 0);
}

TEST_F(SceneryTest, AScenicHitPushesOnlyADynamicBodyAndIsNeverTaken) {
  struct Case {
    const char* body;
    bool withDirection;
    float expectedX;
  };
  for (const Case& c : {Case{"Crate", true, 3.0f}, Case{"Crate", false, 0.0f}, Case{"Stone", true, 0.0f},
                        Case{nullptr, true, 0.0f}}) {
    SCOPED_TRACE(std::string(c.body ? c.body : "no body") + (c.withDirection ? "" : ", no direction"));
    CPropScenic* p = prop<CPropScenic>(FENTCLASS_SCENIC, c.body);
    EXPECT_EQ(p->GetType(), QMVPROPTYPE_SCENIC);
    float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The first two cases share Crate: without this reset the one with no direction would still
    // read the 3 left by the one before.
    if (p->body) bcBodySetVelocity(p->body, zero, BBODYAXES_WORLD);
    float direction[4] = {3.0f, 0.0f, -1.0f, 1.0f};
    EXPECT_EQ(p->Hit(QMVHIT_ATTACK, nullptr, c.withDirection ? direction : nullptr, nullptr, 1.0f), 0);
    // With no body, the returned 0 is all there is to check.
    if (!p->body) continue;
    float v[4];
    bcBodyGetVelocity(p->body, v, BBODYAXES_WORLD);
    EXPECT_FLOAT_EQ(v[0], c.expectedX);
    // z follows from x: a pushed body takes the direction's -1 along with its 3, an unmoved one
    // has 0 in both.
    EXPECT_FLOAT_EQ(v[2], c.expectedX == 0.0f ? 0.0f : -1.0f);
  }
}

TEST_F(SceneryTest, ALandscapeTakesItsGroupsAndReplacesOnlyTheDefaultForegroundLayer) {
  struct Case {
    int32_t layerSet;
    int32_t kind;
    uint8_t secondLayer;
    int8_t foreground;
    uint32_t group;
  };
  // With layer set -1 the second-layer flag chooses -18 over -19; set 0 expects -54 even with the
  // flag on. Kind 1 alone gives group 0x00800000, while 0 and 2 share 0x00010000.
  const Case cases[] = {
      {-1, 1, 1, -18, 0x00800000u}, {-1, 0, 0, -19, 0x00010000u}, {-1, 2, 0, -19, 0x00010000u},
      {0, 0, 1, -54, 0x00010000u},  {1, 1, 0, -52, 0x00800000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layerSet) + "/" + std::to_string(c.kind));
    // Every case reuses Stone's body, so the fixup has to replace the group bits, not add to them:
    // the second case expects 0x00010000 where the first left 0x00800000.
    CPropLandscape* p = prop<CPropLandscape>(FENTCLASS_LANDSCAPE, "Stone");
    auto& s = *fLandscapeSettings(p->CFWorldNode::entityClass);
    // All three settings are written in each case, before the fixup passes, so no value carries
    // over from the case before.
    s.prop.renderLayerSet = c.layerSet;
    s.landscapeCollisionKind = c.kind;
    s.landscapeSecondLayer = c.secondLayer;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    p->PostLoadFixup(world, fLastFixupPassNumber);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_FOREGROUND], c.foreground);
    EXPECT_EQ(p->collisionGroups, c.group);
    EXPECT_EQ(p->body->collisionNode->memberGroups & 0xFFFF0000u, c.group);
    // Only the upper sixteen bits are compared. For kind 1 they are all set but 0x00080000, so
    // such a landscape also ignores its own group, 0x00800000; other kinds ignore none of them.
    EXPECT_EQ(p->body->collisionNode->ignoredGroups & 0xFFFF0000u, c.kind == 1 ? 0xFFF70000u : 0u);
  }
}

}  // namespace
