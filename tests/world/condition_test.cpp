// Condition nodes: their record, polling rates, prerequisites, repeat modes
// and re-arm cycles, fix-up and replication, and the world's condition passes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeCondition.h"
#include "world/fNodeFactories.h"

namespace {

int gFlag;      // what "Test Flag" answers
int gTests;     // its calls
int gActions;   // runs of "Test Count"
CFWorldNode* gActionNode;

// Serves as the operand of the test expressions. The call counter tells an evaluated poll from a
// skipped one, which Eval's result alone does not always show.
int ffTestFlag(CFFunctionActionParms*) {
  ++gTests;
  return gFlag;
}
CFFunctionActionParms* PbfTestFlag() { return bkNew(0x100D) CFFunctionActionParms(); }
int faTestCount(CFFunctionActionParms*) {
  ++gActions;
  gActionNode = fCurrentActionNode;
  return 1;
}
CFFunctionActionParms* PbfTestCount() { return bkNew(0x100D) CFActionListEntry(); }

// Functions answer expression operands and actions fill the lists. They live in two tables, which
// SetUp registers in that order.
constexpr TFSimpleVerbRow kFunctionRows[] = {fVerbRow("Test Flag", ffTestFlag, PbfTestFlag)};
constinit const TFSimpleVerbTable kFunctions = fBuildVerbTable(kFunctionRows);
constexpr TFSimpleVerbRow kActionRows[] = {fVerbRow("Test Count", faTestCount, PbfTestCount)};
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(kActionRows);

/// An expression of one "Test Flag" operand under an operator with the given trigger.
tools::WorldExpressionOperator flag(int32_t trigger = 0) {
  tools::WorldExpressionOperand o;
  o.key = tools::worldVerbKey("Test Flag");
  tools::WorldExpressionOperator op;
  op.trigger = trigger;
  op.operands = {o};
  return op;
}

/// One "Test Count" entry after delayMs, run once.
const tools::WorldScriptWriter* countEntry(uint32_t delayMs = 0) {
  // Static because a record keeps just the pointer that is returned. A map never moves its
  // elements when others are added, so pointers handed out earlier stay valid.
  static std::map<uint32_t, tools::WorldScriptWriter> entries;
  tools::WorldScriptWriter& w = entries[delayMs];
  // The writer of a delay is filled once and then shared. Without this check a second call would
  // append another entry to a list announced as having one.
  if (w.values.empty()) {
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("Test Count");
    e.delay = delayMs;
    w.actionEntry(e);
  }
  return &w;
}

struct ConditionTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    frSetVerbRegistries(&kFunctions, &kActions);
    sector = addSector("s");
    gFlag = gTests = gActions = 0;
    gActionNode = nullptr;
    savedSeconds = CFSystem::deltaTSeconds;
    // 0.125 s is exact in binary, so eight calls add up to exactly one second and the waits can be
    // counted in calls.
    CFSystem::deltaTSeconds = 0.125f;
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = savedSeconds;
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// A condition from the factory reading the record (after a node record), with its sentinel checked.
  CFWorldNodeCondition* make(const tools::WorldConditionRecord& r, bool binary = false, int32_t version = 124) {
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).condition(r, version).integer(99);
    script(binary ? w.binary() : w.text());
    // The reader takes the layout from the world and the writer from its argument; both must name
    // the same version or the values would be read out of step.
    world->version = version;
    auto* c = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
    sector->AttachSiblingNode(c, nullptr);
    c->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    EXPECT_FALSE(world->fFailed());
    return c;
  }
  /// Eval's results over calls.
  static std::vector<int> run(CFWorldNodeCondition* c, int calls) {
    std::vector<int> results;
    // Going by the expected rows, 6 is a finished run that returns to idle, 5 one that disables
    // the node, 1 one that starts a re-arm wait and 2 the end of such a wait. 3 is a list still
    // running or a further cycle beginning, and 0 a call on which nothing was due.
    for (int i = 0; i < calls; ++i) results.push_back(c->Eval());
    return results;
  }
  CFWorldSector* sector = nullptr;
  float savedSeconds = 0.0f;
};

TEST_F(ConditionTest, Records) {
  for (bool binary : {false, true}) {
    for (int32_t version : {122, 124}) {
      SCOPED_TRACE(std::string(binary ? "binary" : "text") + " version " + std::to_string(version));
      tools::WorldConditionRecord r;
      r.evaluationPass = 0, r.priority = 7;
      // Polling mode 2 counts milliseconds, stored as seconds: 1500 becomes 1.5. Re-arm unit 0
      // does the same below, 250 becoming 0.25. Mode 1 and unit 1 count frames instead.
      r.pollingMode = 2, r.pollingInterval = 1500;
      r.repeatMode = 2, r.repeatCount = 3, r.rearmUnit = 0, r.rearmDelay = 250, r.restartWhenDone = true;
      r.expression = flag(2);
      if (version >= 123) {  // the writer's entries are of the later layout
        r.trueCount = 1, r.trueList = countEntry();
        r.falseCount = 1, r.falseList = countEntry(100);
      }
      r.prerequisites = {{0x1234u, 1}, {0x5678u, 0}};
      CFWorldNodeCondition* c = make(r, binary, version);
      EXPECT_EQ(c->type, FNODETYPE_CONDITION);
      EXPECT_TRUE(c->pollingFlags & FPOLL_CONDITION);
      EXPECT_EQ(c->evaluationPass, 0);
      EXPECT_EQ(c->priority, 7);
      EXPECT_FLOAT_EQ(c->pollingInterval.seconds, 1.5f);
      EXPECT_EQ(c->repeatCount, 3);
      EXPECT_FLOAT_EQ(c->rearmDelay.seconds, 0.25f);
      EXPECT_EQ(c->restartWhenDone, 1);
      EXPECT_EQ(c->expression.operandCount, 1);
      EXPECT_EQ(c->expression.trigger, 2);
      // The record for version 122 carries no lists, so both pointers must be null there.
      EXPECT_EQ(c->trueList != nullptr, version >= 123);
      EXPECT_EQ(c->falseList != nullptr, version >= 123);
      ASSERT_EQ(c->prerequisiteCount, 2);
      EXPECT_EQ(c->prerequisites[1].nodeCrc, 0x5678u);
      EXPECT_EQ(c->prerequisites[1].requiredState, 0);
      c->Delete();
    }
  }
}

TEST_F(ConditionTest, PollingRates) {
  struct Case {
    const char* name;
    int32_t mode;
    int32_t interval;
    float frameSeconds;
    std::vector<int> evaluatedOn;  // calls, from 1, within the first 12
  };
  // At 0.3 s a frame the 1000 ms interval is passed on call 4, at 1.2 s. The 0.2 s too much is
  // dropped and counting starts again from zero, giving 8 and 12; carried over, it would make the
  // second poll fall on call 7.
  const Case cases[] = {
      {"every call", 0, 0, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"every 3 frames", 1, 3, 0.125f, {3, 6, 9, 12}},
      {"every frame with interval 1", 1, 1, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"every frame with interval 0", 1, 0, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"every 1000 ms at 0.3 s frames", 2, 1000, 0.3f, {4, 8, 12}},
      {"an unknown mode polls every call", 7, 0, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldConditionRecord r;
    r.pollingMode = c.mode, r.pollingInterval = c.interval;
    r.expression = flag();
    CFWorldNodeCondition* node = make(r);
    // Set after the node is parsed, so only the Eval calls below see it. TearDown puts the old
    // value back.
    CFSystem::deltaTSeconds = c.frameSeconds;
    gTests = 0;
    std::vector<int> evaluated;
    for (int call = 1; call <= 12; ++call) {
      // A poll is recognised by the expression being called. gFlag stays 0 here, and a false
      // result never disables the node, so all twelve calls can count.
      const int before = gTests;
      node->Eval();
      if (gTests != before) evaluated.push_back(call);
    }
    EXPECT_EQ(evaluated, c.evaluatedOn);
    node->Delete();
  }
}

// Each case gives the results of successive Eval calls, the number of list entries run and whether
// the node is still enabled. The calls are 0.125 s apart: an entry delayed by 300 ms runs on the
// third call, at 0.375 s, which is why that row reads 3, 3, 5 and then 0 from the disabled node.
TEST_F(ConditionTest, RunsAndRepeats) {
  struct Case {
    const char* name;
    std::function<void(tools::WorldConditionRecord&)> record;
    int flagValue;
    int calls;
    std::vector<int> results;
    int actions;
    bool enabledAfter;
  };
  const Case cases[] = {
      {"an empty true list with repeat once disables at once",
       [](auto& r) { r.repeatMode = 1; }, 1, 2, {5, 0}, 0, false},
      {"repeat always runs the true list again at each poll",
       [](auto& r) { r.trueCount = 1, r.trueList = countEntry(); }, 1, 3, {6, 6, 6}, 3, true},
      {"a list still running",
       [](auto& r) { r.repeatMode = 1, r.trueCount = 1, r.trueList = countEntry(300); }, 1, 4, {3, 3, 5, 0}, 1,
       false},
      {"a false run returns to idle and never disables",
       [](auto& r) { r.repeatMode = 1, r.falseCount = 1, r.falseList = countEntry(); }, 0, 3, {6, 6, 6}, 3, true},
      {"N = 3, re-arm 1 s, no restart: one run, two waits, then disabled",
       [](auto& r) {
         // Call 1 runs the list and starts the first wait. Eight calls of 0.125 s make the second,
         // so the wait ends on call 9. Call 10 begins the next cycle without running the list
         // again, its wait ends on call 18, and call 19 disables the node. The list has run once
         // although N is 3.
         r.repeatMode = 2, r.repeatCount = 3, r.rearmUnit = 0, r.rearmDelay = 1000;
         r.trueCount = 1, r.trueList = countEntry();
       },
       1, 25, {1, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 0}, 1, false},
      {"N = 2 with restart returns to idle",
       [](auto& r) {
         // The wait is two frames, calls 2 and 3. Call 4 returns to idle because of the restart,
         // and call 5 runs the list a second time.
         r.repeatMode = 2, r.repeatCount = 2, r.rearmUnit = 1, r.rearmDelay = 2, r.restartWhenDone = true;
         r.trueCount = 1, r.trueList = countEntry();
       },
       1, 6, {1, 0, 2, 6, 1, 0}, 2, true},
      {"N = 1 disables after the first run",
       [](auto& r) { r.repeatMode = 2, r.repeatCount = 1, r.trueCount = 1, r.trueList = countEntry(); }, 1, 2, {5, 0},
       1, false},
      {"N = 0 never ends", [](auto& r) { r.repeatMode = 2, r.repeatCount = 0, r.rearmUnit = 1, r.rearmDelay = 1; }, 1,
       5, {1, 2, 3, 2, 3}, 0, true},
      {"an unknown repeat mode keeps running its finished list", [](auto& r) { r.repeatMode = 9; }, 1, 3, {3, 3, 3},
       0, true},
      {"a prerequisite state of 2 is never met",
       [](auto& r) { r.prerequisites = {{bkStringLwrCRC("self", 0), 2}}; }, 1, 3, {0, 0, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldConditionRecord r;
    r.expression = flag();
    c.record(r);
    CFWorldNodeCondition* node = make(r);
    // Points each prerequisite at the node itself in place of the name lookup at fix-up, so that
    // only the required state decides whether it is met.
    for (int32_t i = 0; i < node->prerequisiteCount; ++i) node->prerequisites[i].node = node;
    gFlag = c.flagValue;
    gActions = 0;
    EXPECT_EQ(run(node, c.calls), c.results);
    EXPECT_EQ(gActions, c.actions);
    // gActionNode is not cleared between cases. Where no action ran it may still hold the node of
    // an earlier case, so it is compared only after a run.
    if (c.actions) {
      EXPECT_EQ(gActionNode, node);
    }
    EXPECT_EQ((node->nodeFlags & FNODE_ENABLED) != 0, c.enabledAfter);
    node->Delete();
  }
}

TEST_F(ConditionTest, EnablingAgainWithoutReset) {
  tools::WorldConditionRecord r;
  r.repeatMode = 1;
  r.expression = flag();
  r.trueCount = 1, r.trueList = countEntry();
  CFWorldNodeCondition* node = make(r);
  gFlag = 1;
  EXPECT_EQ(node->Eval(), 5);
  EXPECT_EQ(gActions, 1);
  // Enabling evaluates once; the next step disables again without evaluating or running anything.
  node->EnableNode(1);
  // One evaluation from the Eval above and one from enabling.
  EXPECT_EQ(gTests, 2);
  EXPECT_EQ(node->Eval(), 5);
  EXPECT_EQ(gTests, 2);
  EXPECT_EQ(gActions, 1);
  // After Reset it polls again.
  node->Reset();
  node->EnableNode(1);
  EXPECT_EQ(node->Eval(), 5);
  EXPECT_EQ(gActions, 2);
  node->Delete();
}

TEST_F(ConditionTest, FixupResolvesPrerequisitesAndPrimesTheEdges) {
  auto* other = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  // This node is not parsed, so its name hash is set by hand, lower-cased like the one in the
  // prerequisite.
  other->nameCrc = bkStringLwrCRC("door", 0);
  sector->AttachSiblingNode(other, nullptr);
  tools::WorldConditionRecord r;
  r.expression = flag(2);  // a rising edge
  r.trueCount = 1, r.trueList = countEntry();
  r.prerequisites = {{bkStringLwrCRC("door", 0), 0}, {bkStringLwrCRC("nowhere", 0), 1}};
  CFWorldNodeCondition* node = make(r);
  // Names are found through the world's search tree, so it has to be ready before the fix-up
  // passes, with both nodes already in the sector.
  world->BalanceBinarySearchTree();
  LogCapture log;
  gFlag = 1;  // already true when the world has loaded
  for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass) node->PostLoadFixup(world, pass);
  EXPECT_EQ(node->prerequisites[0].node, other);
  EXPECT_EQ(node->prerequisites[1].node, nullptr);
  EXPECT_NE(log.Text().find("names no node: never met"), std::string::npos) << log.Text();
  // The fix-up evaluates the expression once, to record the state at load for the edge trigger.
  EXPECT_EQ(gTests, 1);
  // The missing node is never met; without it the edge, recorded true at loading, does not fire.
  EXPECT_EQ(node->Eval(), 0);
  // Removes the unresolved second entry, leaving the door, whose required state of 0 is met. The
  // poll then goes through and returns 6, but the flag was already 1 at load, so there is no edge
  // and no action.
  node->prerequisiteCount = 1;
  EXPECT_EQ(node->Eval(), 6);
  EXPECT_EQ(gActions, 0);
  // The flag has to be seen as 0 by one poll before the next 1 counts as a rising edge, hence an
  // Eval after each change.
  gFlag = 0;
  node->Eval();
  gFlag = 1;
  node->Eval();
  EXPECT_EQ(gActions, 1);
  // The name tree is dropped before the nodes that it was built from are deleted.
  world->fForgetNameTree();
  node->Delete();
  other->Delete();
}

TEST_F(ConditionTest, ReplicationCopiesSettingsNotState) {
  tools::WorldConditionRecord r;
  r.evaluationPass = 0;
  r.pollingMode = 1, r.pollingInterval = 4;
  r.repeatMode = 2, r.repeatCount = 5, r.rearmUnit = 1, r.rearmDelay = 3, r.restartWhenDone = true;
  r.expression = flag();
  r.trueCount = 1, r.trueList = countEntry();
  CFWorldNodeCondition* node = make(r);
  gFlag = 1;
  node->Eval();
  auto* copy = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
  node->fReplicateNodeData(copy);
  EXPECT_EQ(copy->evaluationPass, 0);
  EXPECT_EQ(copy->pollingMode, 1);
  // Mode 1 and unit 1 count frames, so the interval and the delay are read as integers here, not
  // as seconds.
  EXPECT_EQ(copy->pollingInterval.frames, 4u);
  EXPECT_EQ(copy->repeatMode, 2);
  EXPECT_EQ(copy->repeatCount, 5);
  EXPECT_EQ(copy->rearmUnit, 1);
  EXPECT_EQ(copy->rearmDelay.frames, 3u);
  EXPECT_EQ(copy->restartWhenDone, 1);
  EXPECT_EQ(copy->state, FCONDITION_IDLE);
  // The expression, the lists and the prerequisites stay behind: a copy takes the settings but has
  // nothing to evaluate or run.
  EXPECT_EQ(copy->expression.operandCount, 0);
  EXPECT_EQ(copy->trueList, nullptr);
  EXPECT_EQ(copy->prerequisiteCount, 0);
  // Deleted directly, since the copy was never attached to a sector.
  delete copy;
  node->Delete();
}

TEST_F(ConditionTest, TheWorldEvaluatesPassOneEvenWithoutItsPackage) {
  tools::WorldConditionRecord first;
  first.expression = flag();
  first.trueCount = 1, first.trueList = countEntry();
  CFWorldNodeCondition* one = make(first);
  // Both conditions share one record and differ only in their pass, so the single action below can
  // be traced to the node that ran it.
  tools::WorldConditionRecord second = first;
  second.evaluationPass = 0;
  CFWorldNodeCondition* zero = make(second);
  // The sector must be enabled in its own flags and in the world's array. The poll flags are
  // validated after that, with both conditions attached.
  sector->sectorFlags |= FSECTOR_ENABLED;
  world->enabledSectors[0] = 1;
  sector->ValidatePollFlags();
  gFlag = 1;
  world->EvalConditions();
  EXPECT_EQ(gActions, 1);  // no package handler: the second pass does not run
  EXPECT_EQ(gActionNode, one);
  EXPECT_EQ(sector->lastPass, 7);
  one->Delete();
  zero->Delete();
}

TEST_F(ConditionTest, TooManyPrerequisitesRefuseTheScript) {
  tools::WorldScriptWriter w;
  w.node(tools::WorldNodeRecord{});
  tools::WorldConditionRecord r;
  r.expression = flag();
  w.condition(r);
  // The record has no prerequisites, so the last value written is their count of 0. It is replaced
  // by 100000 with a single entry behind it, a count that the rest of the script cannot hold.
  w.values.pop_back();  // the prerequisite count
  w.integer(100000).hex8(1).integer(0);
  script(w.text());
  LogCapture log;
  auto* c = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
  sector->AttachSiblingNode(c, nullptr);
  c->ParseNode(world);
  EXPECT_TRUE(world->fFailed());
  EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
  // The count stays 0 after the refusal, so deleting the node does not walk entries that were
  // never read.
  EXPECT_EQ(c->prerequisiteCount, 0);
  EXPECT_NE(log.Text().find("more prerequisites than the script holds"), std::string::npos);
  c->Delete();
}

}  // namespace
