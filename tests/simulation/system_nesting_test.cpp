// System objects in the collision tree: the collision-tree nodes and systems
// below a system object go under its system's collision node, which itself
// goes under its class's collision-tree node or the nearest collision-tree
// node or system above it; and a rag doll's torso made at the node's scale.
#include "simnode_fixture.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "system_object_fixture.h"
#include "tests/simulation/systems/system_fixture.h"

namespace simnode {
namespace {

using tools::WorldNode;
using tools::WorldSimSystemClass;

// Makes a collision-tree entry with a default record. The name is what treeOf looks up and what
// rigid turns into a class's parent reference.
WorldNode treeNode(const std::string& name) {
  WorldNode n;
  n.keyword = "collision_node";
  n.name = name;
  n.own.collisionNode(tools::WorldCollisionNodeRecord{});
  return n;
}

// The tree is stored as the CRC of its name, so it may refer to any node of the world, even one
// below the system. Without a name the class prefers no tree, and the nearest one above is used.
WorldSimSystemClass rigid(uint32_t flags = 0, const char* tree = nullptr) {
  WorldSimSystemClass c;
  c.name = "SimSystem";
  c.flags = flags;
  c.bodyFlags = FSIMSYSBODY_DYNAMIC;
  if (tree) c.collisionParent = tools::worldNameCrc(tree);
  return c;
}

WorldNode systemWith(const std::string& name, const WorldSimSystemClass& cls, std::vector<WorldNode> children = {}) {
  WorldNode n = systemNode(name, cls);
  n.children = std::move(children);
  return n;
}

// Loads system objects from one decoded two-body chain and undoes this after each test. A test
// that unloads an object itself must also clear loaded, or TearDown would unload it a second time.
struct SystemNestingTest : SimNodeTest {
  // Owns the decoded record while the nodes hold plain pointers into it, so it has to outlive
  // every loaded system.
  systemtest::DataPtr data;
  std::vector<CFWorldNodeSimulationObject*> loaded;

  void SetUp() override {
    SimNodeTest::SetUp();
    data = systemtest::decode(systemtest::chain(2));
    ASSERT_NE(data, nullptr);
  }
  void TearDown() override {
    // Goes in reverse load order, unloading each system before its data is withdrawn, and all of
    // it before the base fixture is torn down.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
      (*it)->Unload();
      takeData(*it);
    }
    SimNodeTest::TearDown();
  }
  // Returns null if the node is absent or no system results. The data is handed over before Load,
  // which needs it to build the system, and only a successful load is recorded for TearDown.
  CFWorldNodeSimulationObject* loadSystem(const char* name, _TBSimulationData* from = nullptr) {
    CFWorldNodeSimulationObject* o = object(name);
    if (!o) return nullptr;
    giveData(o, from ? from : data.get());
    if (o->Load(nullptr) != 1 || !o->system) return nullptr;
    loaded.push_back(o);
    return o;
  }
  // The cast is unchecked, so the name must belong to a collision_node entry. The pointer is
  // looked up afresh on each call.
  _TBCollisionNode* treeOf(const char* name) {
    return static_cast<CFWorldNodeCollisionNode*>(node(name))->collisionNode;
  }
};

TEST_F(SystemNestingTest, CollisionTreesBelowASystemObjectGoUnderItsSystemNode) {
  WorldNode outer = treeNode("Outer");
  outer.children = {treeNode("Inner")};
  ASSERT_TRUE(load({underPhysics({systemWith("Rig", rigid(), {outer}), treeNode("Beside")})}));
  // Both parents are noted before the system exists, so the test can tell what its loading moved
  // and what unloading must restore.
  _TBCollisionNode* top = treeOf("Outer")->parent;
  _TBCollisionNode* beside = treeOf("Beside")->parent;
  CFWorldNodeSimulationObject* rig = loadSystem("Rig");
  ASSERT_NE(rig, nullptr);
  _TBCollisionNode* own = rig->system->systemNode;
  ASSERT_NE(own->space, nullptr);
  EXPECT_EQ(treeOf("Outer")->parent, own);
  EXPECT_EQ(treeOf("Inner")->parent, treeOf("Outer")) << "the nearest tree above keeps it";
  EXPECT_EQ(treeOf("Beside")->parent, beside);

  // Without the system its children take its place again.
  rig->Unload();
  loaded.clear();
  EXPECT_EQ(treeOf("Outer")->parent, top);
  // The data was not taken back after Unload, so a second Load suffices. The system is a new one,
  // and its node must be read again.
  ASSERT_EQ(rig->Load(nullptr), 1);
  loaded.push_back(rig);
  EXPECT_EQ(treeOf("Outer")->parent, rig->system->systemNode) << "and go under the new one";
}

// With the inner system loaded first there is nothing to join yet, so loading the outer one must
// fetch it. Both orders have to end with the same parents.
TEST_F(SystemNestingTest, ASystemBelowAnotherGoesUnderItsSystemNodeInEitherLoadOrder) {
  for (bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
    ASSERT_TRUE(load({underPhysics({systemWith("Outer", rigid(), {systemWith("Inner", rigid())})})}));
    CFWorldNodeSimulationObject* outer = outerFirst ? loadSystem("Outer") : nullptr;
    CFWorldNodeSimulationObject* inner = loadSystem("Inner");
    if (!outerFirst) outer = loadSystem("Outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->system->systemNode->parent, outer->system->systemNode);
    EXPECT_EQ(outer->system->systemNode->parent, nullptr);
    for (CFWorldNodeSimulationObject* o : {inner, outer}) {
      o->Unload();
      takeData(o);
    }
    loaded.clear();
  }
}

// Three placements: under the enclosing tree, under the tree the class names even though another
// encloses the object, and, in root-body mode, with the root body's own collision node in place of
// the system's.
TEST_F(SystemNestingTest, ASystemIsPlacedUnderItsClassTreeOrTheTreeAboveIt) {
  systemtest::DataPtr rootData = systemtest::decode(rootedChain());
  ASSERT_NE(rootData, nullptr);
  struct Case {
    const char* name;
    WorldSimSystemClass cls;
    _TBSimulationData* data;
    const char* under;
    bool rootBody;
  };
  const Case cases[] = {
      {"the tree above", rigid(), data.get(), "Tree", false},
      {"the class's tree first", rigid(0, "Named"), data.get(), "Named", false},
      {"root-body mode places the root body", rigid(FSIMSYS_ROOTBODYMODE), rootData.get(), "Tree", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldNode tree = treeNode("Tree");
    tree.children = {systemWith("Rig", c.cls)};
    ASSERT_TRUE(load({underPhysics({tree, treeNode("Named")})}));
    CFWorldNodeSimulationObject* rig = loadSystem("Rig", c.data);
    ASSERT_NE(rig, nullptr);
    _TBCollisionNode* placed = c.rootBody ? rig->system->rootBody->collisionNode : rig->system->systemNode;
    ASSERT_NE(placed->space, nullptr);
    // In root-body mode the system's node stays out of every space; in the other cases it must be
    // in one.
    EXPECT_EQ(c.rootBody, rig->system->systemNode->space == nullptr);
    EXPECT_EQ(placed->parent, treeOf(c.under));
    // The system node brings the two bodies of the chain into the tree's count, while in root-body
    // mode the root body alone is counted there.
    EXPECT_EQ(treeOf(c.under)->bodyCount, c.rootBody ? 1 : 2);
    rig->Unload();
    takeData(rig);
    loaded.clear();
  }
}

TEST_F(SystemNestingTest, AClassTreeInAnotherSpaceLeavesTheSystemAtTheTopOfItsOwn) {
  std::vector<WorldNode> nodes = underPhysics({systemWith("Rig", rigid(0, "Far"))});
  // underPhysics returns a list of one, so [0] is the second simulation node, placed beside
  // Physics and not below it.
  nodes.push_back(underPhysics({treeNode("Far")}, "Other")[0]);
  ASSERT_TRUE(load({nodes}));
  // Checks the premise: the named tree really lies in a different space from the system's
  // simulation.
  ASSERT_NE(treeOf("Far")->space, simulation("Physics")->space);
  CFWorldNodeSimulationObject* rig = loadSystem("Rig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->simulationNode, simulation("Physics"));
  EXPECT_EQ(rig->collisionParent, nullptr);
  _TBCollisionNode* own = rig->system->systemNode;
  EXPECT_EQ(own->space, simulation("Physics")->space);
  EXPECT_EQ(own->parent, nullptr);
  EXPECT_EQ(treeOf("Far")->bodyCount, 0);
}

// The class names a tree that is the system's own child. Following both rules, the child under the
// system and the system under its class's tree, would make each the parent of the other; the
// class's choice wins.
TEST_F(SystemNestingTest, AClassTreeBelowItsOwnSystemObjectMakesNoLoop) {
  ASSERT_TRUE(load({underPhysics({systemWith("Rig", rigid(0, "Below"), {treeNode("Below")})})}));
  CFWorldNodeSimulationObject* rig = loadSystem("Rig");
  ASSERT_NE(rig, nullptr);
  // The system joins under the tree its class names, and that tree stays where it was.
  _TBCollisionNode* own = rig->system->systemNode;
  EXPECT_EQ(own->parent, treeOf("Below"));
  EXPECT_EQ(treeOf("Below")->parent, nullptr);
}

TEST_F(SystemNestingTest, ARagDollMadeAtTheNodesScaleGetsItsTorsoScaled) {
  tools::SimdData recipe = systemtest::chainWithCompoundTorso();
  systemtest::DataPtr doll = systemtest::decode(recipe);
  ASSERT_NE(doll, nullptr);
  // The node's scale is 2 in each case, and factor is the part of it that should reach the torso.
  // Without FSIMSYS_SCALEWITHNODE it stays 1 and radius 0.25 is kept; with the flag it becomes
  // 0.5.
  struct Case {
    const char* name;
    uint32_t flags;
    float factor;
    bool ownTorso;  // else the class's default radius and length
    float radius, length;
  };
  const Case cases[] = {
      {"scaled with the node", FSIMSYS_SCALEWITHNODE, 2.0f, true, 0.5f, 1.5f},
      {"not scaled without the class flag", 0, 1.0f, true, 0.25f, 0.75f},
      {"the default torso at scale 2", FSIMSYS_SCALEWITHNODE, 2.0f, false, 20.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldSimSystemClass cls = rigid(c.flags);
    cls.name = "SimSystemRagDoll";
    // When skipped, the class keeps its default torso size, and the expected 20 and 30 are those
    // defaults doubled.
    if (c.ownTorso) {
      cls.torsoRadius = 0.25f;
      cls.torsoLength = 0.75f;
    }
    cls.torsoOffset[0] = 0.125f;
    cls.torsoOffset[1] = 0.5f;
    cls.torsoOffset[2] = -0.25f;
    WorldNode n = systemNode("Doll", cls);
    for (float& s : n.record.placement.scale) s = 2.0f;
    ASSERT_TRUE(load({underPhysics({n})}));
    CFWorldNodeSimulationObject* o = loadSystem("Doll", doll.get());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->system->bodyCount, 2);
    // Body 1 is the torso and must come out as a capsule; body 0 is checked at the end to have
    // kept its sphere.
    _TBCollisionGeometry* torso = o->system->bodies[1]->geometry;
    ASSERT_EQ(torso->type, BBODYTYPE_CAPSULE);
    const _TBCollisionCapsule* capsule = torso->shape.capsule;
    EXPECT_FLOAT_EQ(capsule->radius, c.radius);
    EXPECT_FLOAT_EQ(capsule->height, c.length);
    // The capsule's base stands at the scaled base from the body's origin; its centre is half its length up.
    float origin[4], centre[4];
    bcBodyGetPosition(o->system->bodies[1], origin, BBODYPOS_ORIGIN);
    bcBodyGetPosition(o->system->bodies[1], centre, BBODYPOS_SHAPEORIGIN);
    EXPECT_FLOAT_EQ(centre[0] - origin[0], 0.125f * c.factor);
    // The offset scales with factor, while c.length is already the scaled length and must not be
    // scaled again. The first case gives 0.5 * 2 + 0.5 * 1.5 = 1.75, the second 0.5 + 0.375 =
    // 0.875.
    EXPECT_FLOAT_EQ(centre[1] - origin[1], 0.5f * c.factor + 0.5f * c.length);
    EXPECT_FLOAT_EQ(centre[2] - origin[2], -0.25f * c.factor);
    EXPECT_EQ(o->system->bodies[0]->geometry->type, BBODYTYPE_SPHERE);
    o->Unload();
    takeData(o);
    loaded.clear();
  }
}

}  // namespace
}  // namespace simnode
