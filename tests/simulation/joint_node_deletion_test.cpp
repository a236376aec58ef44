// Joint nodes whose objects go while the world runs: a body or system object
// deleted by the script's "faDeleteNode" takes the joints of the joint nodes
// naming it, and those nodes stay without a joint; a deleted joint node leaves
// no joint behind. Each world then runs frames and shuts down.
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "simulation/constraints/joint.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "system_object_fixture.h"
#include "tests/simulation/systems/system_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/fEngineVerbs.h"

namespace simnode {
namespace {

constinit const TFSimpleVerbTable kActions =
    fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows, fSimulationActionRows);

/// A ball-and-socket joint node between the nodes named a and b (empty: the world) at (x, y, z), its anchor B
/// at (x, anchorY, z).
tools::WorldNode jointAt(const std::string& name, const std::string& a, const std::string& b, float x, float y,
                         float z, float anchorY) {
  tools::WorldNode n;
  n.keyword = "joint";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  tools::WorldJointRecord r;
  r.nodeA = a.empty() ? 0 : tools::worldNameCrc(a);
  r.nodeB = b.empty() ? 0 : tools::worldNameCrc(b);
  r.anchorB[0] = x;
  r.anchorB[1] = anchorY;
  r.anchorB[2] = z;
  n.own.joint(r);
  return n;
}

/// A disabled node whose action list deletes the named node once it is enabled.
tools::WorldNode remover(const tools::WorldScriptWriter& actions) {
  tools::WorldNode n;
  n.name = "Remover";
  n.record.enabled = false;
  n.record.runActionList = true;
  n.record.actionCount = 1;
  n.record.actions = &actions;
  return n;
}

tools::WorldScriptWriter deleting(const std::string& name) {
  tools::WorldActionEntry e;
  e.key = tools::worldVerbKey("faDeleteNode");
  e.parameterCount = 1;
  const TFSimpleVerbRow* row = fFindSimpleAction(e.key);
  CFFunctionActionParms* block = row ? row->factory() : nullptr;
  e.signature = block ? block->layoutSignature : 0xFFFFFFFFu;
  delete block;
  tools::WorldScriptWriter w;
  w.actionEntry(e).hex8(tools::worldNameCrc(name));
  return w;
}

tools::WorldSimSystemClass rigidClass() {
  tools::WorldSimSystemClass c;
  c.name = "SimSystem";
  c.bodyFlags = FSIMSYSBODY_DYNAMIC;
  return c;
}

struct JointNodeDeletionTest : SimNodeTest {
  CFModeStack* stack = nullptr;
  systemtest::DataPtr data;
  CFWorldNodeSimulationObject* rig = nullptr;

  void SetUp() override {
    SimNodeTest::SetUp();
    frSetVerbRegistries(nullptr, &kActions);
    // The verb finds its node in the world the mode stack polls.
    stack = new CFModeStack();
    feModeStack = stack;
    stack->currentMode = world;
    CFSystem::deltaTSeconds = 1.0f / 60;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    giveBack();
    world->Free();
    stack->currentMode = nullptr;
    delete stack;
    feModeStack = nullptr;
    fCurrentActionNode = nullptr;
    frSetVerbRegistries(nullptr, nullptr);
    SimNodeTest::TearDown();
  }
  /// The node "Rig" gets its system from a chain of three spheres.
  void loadRig() {
    rig = object("Rig");
    ASSERT_NE(rig, nullptr);
    data = systemtest::decode(systemtest::chain(3));
    ASSERT_NE(data, nullptr);
    giveData(rig, data.get());
    ASSERT_EQ(rig->Load(nullptr), 1);
    ASSERT_NE(rig->system, nullptr);
  }
  /// The test's data leaves a rig that still stands.
  void giveBack() {
    if (!rig || !object("Rig")) return;
    rig->Unload();
    takeData(rig);
    rig = nullptr;
  }
  CFWorldNodeJoint* joint(const char* name) {
    CFWorldNode* n = node(name);
    return n && n->type == FNODETYPE_JOINT ? static_cast<CFWorldNodeJoint*>(n) : nullptr;
  }
  /// Frames of the world: the sector's update (the script's lists), post-update and end-of-update passes (the
  /// step and the bodies read back).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      CFWorldSector* sector = world->globalSector;
      sector->ValidatePollFlags();
      sector->UpdateNodes();
      sector->PostUpdateNodes();
      ++bFlipCount;
      sector->EndUpdate();
    }
  }
  /// The remover runs its list on the next frame.
  void runRemover() {
    CFWorldNode* r = node("Remover");
    ASSERT_NE(r, nullptr);
    r->EnableNode(1);
    frames(1);
  }
};

TEST_F(JointNodeDeletionTest, ADeletedBodyTakesTheJointsOfEveryJointNodeNamingIt) {
  // Link joins A and B; Pin holds B to the world above it; Tie joins B and C.
  struct Case {
    const char* deleted;
    bool linkKept, pinKept, tieKept;
  };
  const Case cases[] = {
      {"A", false, true, true},
      {"B", false, false, false},
      {"C", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    const tools::WorldScriptWriter actions = deleting(c.deleted);
    tools::WorldSimBodyClass box;
    const std::vector<tools::WorldNode> nodes = {
        simulationOver("Physics", {bodyNode("A", box, 0, 0, 0), bodyNode("B", box, 0, 3, 0),
                                   bodyNode("C", box, 3, 3, 0), jointAt("Link", "A", "B", 0, 1.5f, 0, 1.5f),
                                   jointAt("Pin", "", "B", 0, 5, 0, 5), jointAt("Tie", "B", "C", 1.5f, 3, 0, 3)}),
        remover(actions)};
    ASSERT_TRUE(load({nodes}));
    CFWorldNodeSimulation* physics = simulation("Physics");
    ASSERT_EQ(physics->jointCount, 3);
    frames(5);
    CFWorldNode* gone = node(c.deleted);
    ASSERT_NE(gone, nullptr);

    ASSERT_NO_FATAL_FAILURE(runRemover());
    EXPECT_EQ(node(c.deleted), nullptr);
    struct Row {
      const char* name;
      bool kept;
    };
    for (const Row& row : {Row{"Link", c.linkKept}, Row{"Pin", c.pinKept}, Row{"Tie", c.tieKept}}) {
      SCOPED_TRACE(row.name);
      CFWorldNodeJoint* j = joint(row.name);
      ASSERT_NE(j, nullptr);
      EXPECT_NE(j->nodeA, gone);
      EXPECT_NE(j->nodeB, gone);
      EXPECT_EQ(j->joint != nullptr, row.kept);
      if (row.kept) {
        EXPECT_EQ(j->joint->simulation, static_cast<_TBSimulation*>(physics));
      }
    }
    EXPECT_EQ(physics->jointCount, int(c.linkKept) + int(c.pinKept) + int(c.tieKept));
    frames(30);
    world->Free();
  }
}

TEST_F(JointNodeDeletionTest, ADeletedJointNodeLeavesNoJointBetweenLivingBodies) {
  const tools::WorldScriptWriter actions = deleting("Link");
  tools::WorldSimBodyClass box;
  ASSERT_TRUE(load({{simulationOver("Physics", {bodyNode("A", box, 0, 0, 0), bodyNode("B", box, 0, 3, 0),
                                                jointAt("Link", "A", "B", 0, 1.5f, 0, 1.5f)}),
                     remover(actions)}}));
  CFWorldNodeSimulation* physics = simulation("Physics");
  ASSERT_EQ(physics->jointCount, 1);
  frames(5);
  ASSERT_NO_FATAL_FAILURE(runRemover());
  EXPECT_EQ(node("Link"), nullptr);
  EXPECT_EQ(physics->jointCount, 0);
  EXPECT_EQ(physics->jointList->next, static_cast<void*>(physics->jointList));
  ASSERT_NE(object("A")->body, nullptr);
  EXPECT_EQ(object("A")->body->simulation, static_cast<_TBSimulation*>(physics));
  frames(30);
  world->Free();
}

TEST_F(JointNodeDeletionTest, AJointNodeWhoseNodeIsGoneStaysWithoutAJoint) {
  // Link joins the body A to member 0 of Rig's system; A goes, then Rig's system is made anew.
  const tools::WorldScriptWriter actions = deleting("A");
  tools::WorldSimBodyClass box;
  ASSERT_TRUE(load({{simulationOver("Physics", {bodyNode("A", box, 0, 0, 0), systemNode("Rig", rigidClass()),
                                                jointAt("Link", "A", "Rig", 0, 1, 0, 1)}),
                     remover(actions)}}));
  ASSERT_NO_FATAL_FAILURE(loadRig());
  CFWorldNodeJoint* link = joint("Link");
  ASSERT_NE(link->joint, nullptr);
  EXPECT_EQ(link->joint->bodyB, rig->system->bodies[0]);
  const int withLink = simulation("Physics")->jointCount;
  frames(5);

  ASSERT_NO_FATAL_FAILURE(runRemover());
  EXPECT_EQ(link->joint, nullptr);
  EXPECT_EQ(link->nodeA, nullptr);
  EXPECT_EQ(link->nodeB, rig);
  rig->Unload();
  ASSERT_EQ(rig->Load(nullptr), 1);
  ASSERT_NE(rig->system, nullptr);
  EXPECT_EQ(link->joint, nullptr) << "no joint to the world in place of the node that went";
  EXPECT_EQ(simulation("Physics")->jointCount, withLink - 1);
  frames(30);
}

TEST_F(JointNodeDeletionTest, ADeletedSystemObjectTakesTheJointsOnItsMembers) {
  const tools::WorldScriptWriter actions = deleting("Rig");
  tools::WorldSimBodyClass box;
  ASSERT_TRUE(load({{simulationOver("Physics", {bodyNode("B", box, 0, 6, 0), systemNode("Rig", rigidClass()),
                                                jointAt("Link", "Rig", "B", 0, 5, 0, 5),
                                                jointAt("Pin", "", "B", 0, 8, 0, 8)}),
                     remover(actions)}}));
  ASSERT_NO_FATAL_FAILURE(loadRig());
  CFWorldNodeJoint* link = joint("Link");
  ASSERT_NE(link->joint, nullptr);
  ASSERT_EQ(link->joint->bodyA, rig->system->bodies[0]);
  frames(5);

  ASSERT_NO_FATAL_FAILURE(runRemover());
  EXPECT_EQ(object("Rig"), nullptr);
  rig = nullptr;
  EXPECT_EQ(link->joint, nullptr);
  EXPECT_EQ(link->nodeA, nullptr);
  EXPECT_EQ(link->nodeB, object("B"));
  CFWorldNodeSimulation* physics = simulation("Physics");
  EXPECT_EQ(physics->jointCount, 1) << "only the pin";
  EXPECT_NE(joint("Pin")->joint, nullptr);
  frames(30);
  world->Free();
}

}  // namespace
}  // namespace simnode
