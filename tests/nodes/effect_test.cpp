// The effect node's life cycle: script-built effects driven through switch
// on, switch off, restart, the lifetime, repeats, deletion, the last fix-up
// pass and replication, with every callback reason recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {

// Keeps the reason as an int, in call order, so a case can compare the whole sequence and catch a
// report that is missing, repeated or out of order. The cast is unchecked: data has to be the
// vector that parseEffect hands over as effectCallbackData.
void record(CFWorldNodeEffect*, void* data, EFEffectCallbackReason reason) {
  static_cast<std::vector<int>*>(data)->push_back(reason);
}

/// A node the sector updates beside the effect, counting its updates.
struct CountingNode : CFWorldNode {
  // No record is parsed for this node, so the constructor itself sets the enabled flag and the
  // update poll flag that a sector pass looks at. The counter belongs to the test and has to
  // outlive the node.
  explicit CountingNode(int* count) : CFWorldNode(FNODETYPE_NODE, 0), count(count) {
    nodeFlags |= FNODE_ENABLED;
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  }
  void Update() override { ++*count; }
  int* count;
};

struct EffectNodeTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("one");
    CFSystem::deltaTSeconds = 0.0f;
  }
  // Relies on Delete taking the node out of the ring; otherwise the loop would not end. Nodes go
  // before the base tears the world down, while reasons, a fixture member, can still take the
  // destructors' reports.
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    WorldTest::TearDown();
  }
  /// An effect read from its record, reporting into reasons.
  CFWorldNodeEffect* parseEffect(const tools::WorldEffectRecord& r, bool enabled = true) {
    tools::WorldScriptWriter w;
    tools::WorldNodeRecord node;
    node.enabled = enabled;
    // The trailing 99 is a sentinel. Reading it back right after ParseNode shows that the node
    // consumed exactly its own fields, neither one too few nor one too many.
    w.node(node).advanced(tools::WorldAdvancedRecord{}).effect(r).integer(99);
    script(w.text());
    auto* e = static_cast<CFWorldNodeEffect*>(fNodeFactories[FNODETYPE_EFFECT][0]());
    sector->AttachSiblingNode(e, nullptr);
    e->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    // Hooked up after the parse, so reasons holds what the test's own steps cause and nothing from
    // loading.
    e->effectCallback = record;
    e->effectCallbackData = &reasons;
    return e;
  }
  // The step length is a global that stays set after the call; a test that runs the sector instead
  // of the node sets it directly.
  void update(CFWorldNodeEffect* e, float dt) {
    CFSystem::deltaTSeconds = dt;
    e->Update();
  }
  CFWorldSector* sector = nullptr;
  std::vector<int> reasons;
};

// Keeps the top eight bits of effectFlags, where the state flags sit, and drops the lower bits,
// which a subclass may use.
constexpr uint32_t kState = 0xFF000000u;

TEST_F(EffectNodeTest, LifeCycle) {
  // Steps: n SwitchOn, f SwitchOff, r Restart, p the last fix-up pass, a number an Update of that many seconds.
  struct Case {
    const char* name;
    tools::WorldEffectRecord record;
    bool lingering;
    bool placedEnabled;
    std::vector<std::string> steps;
    // Expected reports in order: 0 when it starts, 1 when switching off begins, 2 when it
    // finishes. The destructor's 3 does not show up here because the callback is removed before
    // Delete.
    std::vector<int> reasons;
    uint32_t flags;  // the state bits
    float phase;
    bool enabled;
    bool shown;
  };
  // These times are exact in binary, so 1 + 1 compares equal to the lifetime of 2 without
  // rounding. The start time differs from zero so that the final phase tells a reset to zero from
  // a reset to the start time.
  tools::WorldEffectRecord twoSeconds;
  twoSeconds.lifetime = 2.0f;
  twoSeconds.startTime = 0.25f;
  // Traced: the Update of 2.5 passes the lifetime and zeroes the phase, 0.5 merely equals the
  // delay and keeps waiting, and a further 0.25 makes 0.75, which restarts the effect at phase 0.
  tools::WorldEffectRecord repeating = twoSeconds;
  repeating.repeat = 1;
  repeating.restartDelay = 0.5f;
  // Keeps the lifetime of 2 but sets the flag that overrides it: two Updates of 4 s reach phase 8
  // with no report after the first.
  tools::WorldEffectRecord endless = twoSeconds;
  endless.noLifetime = 1;
  // SwitchOn on a finished effect zeroes the phase, while SwitchOff on a running one sets it to
  // the start time: after n, f and 0.5 the phase is 0.25 + 0.5 = 0.75. Passing the lifetime
  // reports 1 and 2 in one Update, unless the effect lingers: then only 1 comes, and the phase
  // counts on from zero. The fix-up pass starts an effect without zeroing, hence 0.25 there.
  const Case cases[] = {
      {"a new effect is finished and silent", twoSeconds, false, false, {}, {}, FEFFECT_FINISHED, 0.25f, false, true},
      {"running at exactly its lifetime", twoSeconds, false, false, {"n", "1", "1"}, {0}, 0, 2.0f, true, true},
      {"the first Update past the lifetime ends it", twoSeconds, false, false, {"n", "1", "1", "0.5"}, {0, 1, 2},
       FEFFECT_FINISHED, 0.0f, false, false},
      {"no lifetime runs on", endless, false, false, {"n", "4", "4"}, {0}, FEFFECT_NOLIFETIME, 8.0f, true, true},
      {"a lingering effect switches off and waits", twoSeconds, true, false, {"n", "2.5", "1"}, {0, 1},
       FEFFECT_SWITCHINGOFF | FEFFECT_LINGERING, 1.0f, true, true},
      {"switch off when finished reports nothing", twoSeconds, false, false, {"f"}, {},
       FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF, 0.25f, false, true},
      {"switch off, then finished in the next Update", twoSeconds, false, false, {"n", "f", "0.5"}, {0, 1, 2},
       FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF, 0.75f, false, false},
      {"switch on while switching off runs on at the start time", twoSeconds, false, false, {"n", "1", "f", "n"},
       {0, 1}, 0, 0.25f, true, true},
      {"switch on when finished resets", twoSeconds, false, false, {"n"}, {0}, 0, 0.0f, true, true},
      {"restart of a running effect reports nothing", twoSeconds, false, false, {"n", "1", "r"}, {0}, 0, 0.0f, true,
       true},
      {"restart of a disabled effect reports 0", twoSeconds, false, false, {"r"}, {0}, 0, 0.0f, true, true},
      {"a repeating effect waits hidden but enabled", repeating, false, false, {"n", "2.5", "0.5"}, {0, 1, 2},
       FEFFECT_REPEAT | FEFFECT_FINISHED | FEFFECT_WAITINGTOREPEAT, 0.5f, true, false},
      {"and restarts in the first Update past the delay", repeating, false, false, {"n", "2.5", "0.5", "0.25"},
       {0, 1, 2, 0}, FEFFECT_REPEAT, 0.0f, true, true},
      {"restart of a waiting effect reports 0", repeating, false, false, {"n", "2.5", "r"}, {0, 1, 2, 0},
       FEFFECT_REPEAT, 0.0f, true, true},
      {"placed enabled, the last fix-up pass starts it", twoSeconds, false, true, {"p"}, {0}, 0, 0.25f, true, true},
      {"placed disabled, it stays finished", twoSeconds, false, false, {"p"}, {}, FEFFECT_FINISHED, 0.25f, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reasons.clear();
    CFWorldNodeEffect* e = parseEffect(c.record, c.placedEnabled);
    // Set by hand after the parse, since the record used here carries no lingering field.
    if (c.lingering) e->effectFlags |= FEFFECT_LINGERING;
    EXPECT_EQ(e->type, FNODETYPE_EFFECT);
    for (const std::string& s : c.steps) {
      // Anything that is not one of the four letters goes to std::stof, which throws on text that
      // is no number, so a mistyped step fails the test instead of being skipped.
      if (s == "n") e->SwitchOn();
      else if (s == "f") e->SwitchOff();
      else if (s == "r") e->Restart();
      else if (s == "p") e->PostLoadFixup(world, fLastFixupPassNumber);
      else update(e, std::stof(s));
    }
    EXPECT_EQ(reasons, c.reasons);
    EXPECT_EQ(e->effectFlags & kState, c.flags) << std::hex << e->effectFlags;
    EXPECT_FLOAT_EQ(e->phaseTimer, c.phase);
    EXPECT_EQ((e->nodeFlags & FNODE_ENABLED) != 0, c.enabled);
    EXPECT_EQ((e->nodeFlags & FNODE_SHOWN) != 0, c.shown);
    // The destructor reports as well; without this line each case would add a 3 to reasons after
    // its checks.
    e->effectCallback = nullptr;
    e->Delete();
  }
}

TEST_F(EffectNodeTest, RecordReadsFlagsAndTimes) {
  tools::WorldEffectRecord r;
  r.noLifetime = 3;  // only bit 0 counts
  // Bit 0 of 2 is clear, so FEFFECT_REPEAT stays off although the value is not zero. The check
  // below compares the whole flag word, which would reveal any extra bit.
  r.repeat = 2;
  r.deleteWhenFinished = 1;
  r.lifetime = 1.5f;
  r.startTime = 0.75f;
  r.restartDelay = 3.0f;
  CFWorldNodeEffect* e = parseEffect(r);
  EXPECT_EQ(e->effectFlags, FEFFECT_FINISHED | FEFFECT_NOLIFETIME | FEFFECT_DELETEWHENFINISHED);
  EXPECT_FLOAT_EQ(e->lifetime, 1.5f);
  EXPECT_FLOAT_EQ(e->startTime, 0.75f);
  EXPECT_FLOAT_EQ(e->phaseTimer, 0.75f);
  EXPECT_FLOAT_EQ(e->restartDelay, 3.0f);
  EXPECT_EQ(e->currentParameters, e->entityClass);  // no class here: nothing referenced
}

TEST_F(EffectNodeTest, ParametersAreHeldUnlessTheParseFailed) {
  struct TFakeClass : CFEntityClass {
    CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
  };
  TFakeClass parameters;
  parameters.classId = -1;
  parameters.referenceCount = 10;  // the nodes' references are not the last
  for (const bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "a whole record" : "a record cut short");
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
    // Without the effect's fields the script ends too early, and the world reports the failure.
    if (complete) w.effect(tools::WorldEffectRecord{});
    script(w.text());
    auto* e = static_cast<CFWorldNodeEffect*>(NodeFactory_CFWorldNodeEffect());
    e->entityClass = &parameters;
    // The test stores the pointer itself, so it also has to count the reference that Delete gives
    // back later.
    ++parameters.referenceCount;
    sector->AttachSiblingNode(e, nullptr);
    e->ParseNode(world);
    EXPECT_EQ(world->fFailed(), !complete);
    EXPECT_EQ(e->currentParameters, complete ? &parameters : nullptr);
    // Counted through: 10 at the start, 11 with entityClass, 12 once a whole record makes
    // currentParameters point there too. Delete returns to 10 either way, so a failed parse must
    // not release a reference it did not take.
    EXPECT_EQ(parameters.referenceCount, complete ? 12 : 11);
    e->Delete();
    EXPECT_EQ(parameters.referenceCount, 10);
  }
}

TEST_F(EffectNodeTest, DeleteWhenFinishedLeavesTheSectorsOtherNodesUpdated) {
  tools::WorldEffectRecord r;
  r.deleteWhenFinished = 1;
  r.lifetime = 0.5f;
  int before = 0, after = 0;
  // One neighbour is attached before the effect and one after it, so the pass has to carry on
  // correctly past a node that removes itself.
  sector->AttachSiblingNode(bkNew(0x100D) CountingNode(&after), nullptr);
  CFWorldNodeEffect* e = parseEffect(r);
  sector->AttachSiblingNode(bkNew(0x100D) CountingNode(&before), nullptr);
  e->SwitchOn();
  // One second is past the lifetime of 0.5, so a single sector pass switches off, finishes and
  // deletes the effect.
  CFSystem::deltaTSeconds = 1.0f;
  sector->ValidatePollFlags();
  sector->UpdateNodes();
  EXPECT_EQ(reasons, (std::vector<int>{0, 1, 2, 3}));
  // The effect is gone by now and e dangles, so the remaining checks go through the static member,
  // the sector and the fixture's reasons.
  EXPECT_EQ(CFWorldNodeEffect::deleted, 1);
  EXPECT_EQ(sector->nodeCount, 2);
  // The ring is circular: the walk stops when the next node is the head again, and does not start
  // at all on an empty ring.
  for (CFWorldNode* n = sector->topLevelRing; n; n = n->nextSibling != sector->topLevelRing ? n->nextSibling : nullptr)
    EXPECT_NE(n->type, FNODETYPE_EFFECT);
  EXPECT_EQ(before + after, 2);
}

TEST_F(EffectNodeTest, DestructorReportsEvenWhenFinished) {
  CFWorldNodeEffect* e = parseEffect({});
  ASSERT_TRUE(e->effectFlags & FEFFECT_FINISHED);
  e->Delete();
  // Just the 3: the effect was not switched on, so there is no end to report before the deletion.
  EXPECT_EQ(reasons, std::vector<int>{3});
}

TEST_F(EffectNodeTest, ReplicaStartsFinishedAtTheSourcesStartTime) {
  tools::WorldEffectRecord r;
  r.repeat = 1;
  r.lifetime = 2.0f;
  r.startTime = 0.5f;
  r.restartDelay = 1.5f;
  CFWorldNodeEffect* source = parseEffect(r);
  source->SwitchOn();
  // Leaves the source switching off but not finished, so the replica's FEFFECT_FINISHED and its
  // missing FEFFECT_SWITCHINGOFF cannot be plain copies of the source's state.
  source->SwitchOff();
  source->effectFlags |= 0x00000042u;  // a subclass's bits travel with the flags
  auto* replica = static_cast<CFWorldNodeEffect*>(NodeFactory_CFWorldNodeEffect());
  sector->AttachSiblingNode(replica, nullptr);
  source->fReplicateNodeData(replica);
  EXPECT_EQ(replica->effectFlags, FEFFECT_REPEAT | FEFFECT_FINISHED | 0x00000042u);
  EXPECT_FLOAT_EQ(replica->phaseTimer, 0.5f);
  // The source's start time goes into the replica's phase but not into its startTime, which stays
  // 0.
  EXPECT_FLOAT_EQ(replica->startTime, 0.0f);
  EXPECT_FLOAT_EQ(replica->lifetime, 2.0f);
  EXPECT_FLOAT_EQ(replica->restartDelay, 1.5f);
  EXPECT_EQ(replica->effectCallback, nullptr);
}

}  // namespace
