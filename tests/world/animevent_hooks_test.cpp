// Animation-event hooks: an event's parameter text becomes an action list at
// the actor's fix-up, is freed (twice harmlessly) and runs when the event
// plays, only while a world mode is current and events are not disabled,
// with the instance's owner node current and the event's details readable.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceClient.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/fAnimationEvents.h"

namespace {

struct TCountParameters {
  int32_t amount;
};
// Describes the one integer of TCountParameters by its offset. The layout below also records the
// struct's size, so a new member needs a change in both.
constexpr TFValueDescriptor kCountValues[] = {fValueInt(offsetof(TCountParameters, amount), 4, 1)};
constexpr TFValueLayout kCountLayout{kCountValues, 1, sizeof(TCountParameters)};

// Verbs are plain functions without access to the fixture, so they leave what they saw in these
// globals. SetUp clears them before each test.
int gCount;
CFWorldNode* gNode;
TFAnimEventParms gParms;

class CFTestCount : public TFActionEntryWith<TCountParameters, kCountLayout> {
 public:
  // The same signature that eventText writes into its entries; change both together.
  CFTestCount() { layoutSignature = 0xC0DE0000u; }
};
int faTestCount(CFFunctionActionParms* parms) {
  // The cast holds because the "Count" row pairs this function with PbfTestCount, which creates a
  // CFTestCount.
  gCount += static_cast<CFTestCount*>(parms)->parameters.amount;
  gNode = fCurrentActionNode;
  // Copied by value, since the event's details are cleared once the event has played.
  gParms = fAnimEventParms;
  return 1;
}
CFFunctionActionParms* PbfTestCount() { return bkNew(0x100D) CFTestCount(); }

constexpr TFSimpleVerbRow kRows[] = {fVerbRow("Count", faTestCount, PbfTestCount)};
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(kRows);

// An event's parameter text: version, count, then `entries` entries adding `amount` each.
std::string eventText(int count, int entries, int amount = 1) {
  tools::WorldScriptWriter w;
  w.comment("event");
  w.integer(124).integer(count);
  for (int i = 0; i < entries; ++i) {
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("Count");
    e.parameterCount = 1;
    e.signature = 0xC0DE0000u;
    w.actionEntry(e).integer(amount);
  }
  const std::vector<uint8_t> bytes = w.text();
  return std::string(bytes.begin(), bytes.end());
}

struct AnimEventHooks : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(nullptr, &kActions);
    gCount = 0;
    gNode = nullptr;
    gParms = {};
    stack = new CFModeStack();
    feModeStack = stack;
    world = new CFMode("world");
    // Events play only while the current mode carries this flag.
    world->modeFlags |= FMODEFLAG_WORLD;
    stack->currentMode = world;
  }
  void TearDown() override {
    // Releases whatever list the test left, before the base class tears down. It is also reached
    // with no list or with one already freed, which must do nothing.
    FreeAnimationEvent(nullptr, nullptr, &event);
    // Taken off the stack before it is deleted, so the stack does not keep a pointer to a dead
    // mode.
    stack->currentMode = nullptr;
    delete world;
    delete stack;
    feModeStack = nullptr;
    fDisableAnimationEvents = 0;
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
  void fixup(const std::string& t) {
    // Kept in the fixture because event.parameters points into this string and must outlive the
    // call.
    text = t;
    // This drops userData without freeing it, so fixup may be called again only while the event
    // holds no list.
    event = {};
    event.name = "step";
    event.kind = BANIMEVENT_ANIMATION;
    event.parameters = text.c_str();
    FixupAnimationEvent(nullptr, nullptr, &event);
  }
  void play() { PlayAnimationEvent(&instance, nullptr, &event, nullptr, 3, 4); }

  CFModeStack* stack = nullptr;
  CFMode* world = nullptr;
  std::string text;
  _TBActorAnimEvent event{};
  _TBActorInstance instance{};
};

TEST_F(AnimEventHooks, TheListRunsWithTheOwnerNodeCurrent) {
  fixup(eventText(2, 2, 5));
  ASSERT_NE(event.userData, nullptr);
  EXPECT_EQ(event.user[0], 2);
  CFResourceClient owner;
  // Only the address matters: it stands in for the owner node and is compared, never read through
  // as a node.
  int node = 0;
  owner.ownerNode = &node;
  instance.user = &owner;
  play();
  // Two entries of 5 make 10 for one play. The second play brings 20, so running the list does not
  // use it up.
  EXPECT_EQ(gCount, 10);
  EXPECT_EQ(gNode, reinterpret_cast<CFWorldNode*>(&node));
  EXPECT_EQ(gParms.instance, &instance);
  EXPECT_EQ(gParms.from, 3);
  EXPECT_EQ(gParms.to, 4);
  EXPECT_EQ(fAnimEventParms.instance, nullptr);  // cleared afterwards
  play();
  EXPECT_EQ(gCount, 20);
}

TEST_F(AnimEventHooks, ACountOfZeroLeavesNoListAndASecondFreeIsHarmless) {
  fixup(eventText(0, 0));
  EXPECT_EQ(event.userData, nullptr);
  EXPECT_EQ(event.user[0], 0);
  // Playing an event without a list must simply do nothing.
  play();
  EXPECT_EQ(gCount, 0);
  fixup(eventText(1, 1));
  ASSERT_NE(event.userData, nullptr);
  FreeAnimationEvent(nullptr, nullptr, &event);
  EXPECT_EQ(event.userData, nullptr);
  FreeAnimationEvent(nullptr, nullptr, &event);
  EXPECT_EQ(event.userData, nullptr);
}

TEST_F(AnimEventHooks, NothingRunsWhileDisabledOrOutsideAWorld) {
  fixup(eventText(1, 1));
  ASSERT_NE(event.userData, nullptr);
  fDisableAnimationEvents = 1;
  play();
  EXPECT_EQ(gCount, 0);
  fDisableAnimationEvents = 0;
  world->modeFlags &= ~FMODEFLAG_WORLD;
  play();
  EXPECT_EQ(gCount, 0);
  stack->currentMode = nullptr;
  play();
  EXPECT_EQ(gCount, 0);
  // With both gates open again the count reaches 1, which shows that the list was intact all along
  // and that the zeros above came from the gates.
  stack->currentMode = world;
  world->modeFlags |= FMODEFLAG_WORLD;
  play();
  EXPECT_EQ(gCount, 1);
}

TEST_F(AnimEventHooks, ABadBlobGivesNoListAndALogLine) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The first case promises three entries and holds one. In the last, 300 does not fit the
  // byte-sized count; cut down it would pass for 44.
  const std::string cut = eventText(3, 1);  // three entries announced, one written
  const Case cases[] = {{"entries cut short", cut},
                        {"no count", "#\n124"},
                        {"negative count", "#\n124 -2"},
                        {"count past a byte", "#\n124 300"}};
  for (const Case& c : cases) {
    // A new capture for each case, so an error logged by an earlier one cannot satisfy this check.
    LogCapture log;
    fixup(c.text);
    EXPECT_EQ(event.userData, nullptr) << c.name;
    EXPECT_EQ(event.user[0], 0) << c.name;
    EXPECT_NE(log.Text().find("FixupAnimationEvent: ERROR"), std::string::npos) << c.name;
  }
}

}  // namespace
