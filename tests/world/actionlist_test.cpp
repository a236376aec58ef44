/*
 * Checks how action lists are parsed from world scripts, run over time, copied and freed. A test
 * describes entries, a script writer encodes them as text or binary, the parser builds a ring of
 * entries, and repeated execute calls advance it by a fixed time step. Three small verbs add to
 * global counters, which is how a test sees what ran, how often and in which order. The fixture
 * installs the verb tables, clears the counters and sets the step before a test, and undoes the
 * global settings afterwards.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "framework/CFSystem.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"

namespace {

// Counting test verbs: each run adds its amount to the verb's counter.
struct TCountParameters {
  int32_t amount;
};
// Tells the entry template where the parsed number goes: one integer at amount's offset.
constexpr TFValueDescriptor kCountValues[] = {fValueInt(offsetof(TCountParameters, amount), 4, 1)};
constexpr TFValueLayout kCountLayout{kCountValues, 1, sizeof(TCountParameters)};

int gCount[3];
// Holds the verbs of the first eight runs; gRuns goes on counting past them.
int gOrder[8];
int gRuns;

template <int Verb>
class CFTestCount : public TFActionEntryWith<TCountParameters, kCountLayout> {
 public:
  // A signature per verb, equal to the one entry() writes. When the two differ, the parser leaves
  // the parameters unread.
  CFTestCount() { layoutSignature = 0xC0DE0000u + Verb; }
};
template <int Verb>
int faTestCount(CFFunctionActionParms* parms) {
  // The cast holds because each table row pairs the run function with the factory of the same
  // number.
  gCount[Verb] += static_cast<CFTestCount<Verb>*>(parms)->parameters.amount;
  // The bound is needed: the wrap test runs a verb more than 65,000 times.
  if (gRuns < 8) gOrder[gRuns] = Verb;
  ++gRuns;
  return 1;
}
template <int Verb>
CFFunctionActionParms* PbfTestCount() {
  return bkNew(0x100D) CFTestCount<Verb>();
}

constexpr TFSimpleVerbRow kTestRows[] = {
    fVerbRow("Count A", faTestCount<0>, PbfTestCount<0>),
    fVerbRow("Count B", faTestCount<1>, PbfTestCount<1>),
};
constexpr TFSimpleVerbRow kMoreRows[] = {fVerbRow("Count C", faTestCount<2>, PbfTestCount<2>)};
// Two row arrays are merged into one table, and constinit has it built before the program starts.
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(kTestRows, kMoreRows);
// These rows are only looked up by key and never run, so they need no functions.
constexpr TFSimpleVerbRow kFunctionRows[] = {fVerbRow("ffNodeExists", nullptr, nullptr),
                                             fVerbRow("Is Screen Faded", nullptr, nullptr)};
constinit const TFSimpleVerbTable kFunctions = fBuildVerbTable(kFunctionRows);

// Announces one parameter, so the caller has to write one integer right after the entry unless it
// changes the count.
tools::WorldActionEntry entry(const char* verb, int verbIndex, uint32_t delay = 0) {
  tools::WorldActionEntry e;
  e.key = tools::worldVerbKey(verb);
  e.delay = delay;
  e.parameterCount = 1;
  e.signature = 0xC0DE0000u + static_cast<uint32_t>(verbIndex);
  return e;
}

struct ActionListTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(&kFunctions, &kActions);
    gCount[0] = gCount[1] = gCount[2] = 0;
    gRuns = 0;
    saved = CFSystem::deltaTSeconds;
    // An eighth is exact in binary, so the steps add up to 0.5 after four calls and to 1 after
    // eight, with no rounding to shift a run by one call.
    CFSystem::deltaTSeconds = 0.125f;
  }
  void TearDown() override {
    // The lists go first, while the tables their entries came from are still registered and before
    // the base tears down what it set up.
    for (CFActionListEntry* l : lists) frFreeActionList(l);
    CFSystem::deltaTSeconds = saved;
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
  // Parses the entries the writer holds, in both encodings; the last list read is the one returned.
  CFActionListEntry* parse(const tools::WorldScriptWriter& w, int count, bool binary = false) {
    ScriptParser s(binary ? w.binary() : w.text());
    CFActionListEntry* list = s.parser.fParseActionList(count);
    // Reads the integer behind the list. A test that writes 77 there can tell that the parser took
    // exactly the list's own tokens.
    after = s.parser.fGetNextInt();
    // From here on TearDown frees the list, so tests must not do so themselves.
    lists.push_back(list);
    return list;
  }
  float saved = 0;
  int after = 0;
  std::vector<CFActionListEntry*> lists;
};

TEST_F(ActionListTest, VerbKeysAndLookup) {
  EXPECT_EQ(fVerbKey("Is Screen Faded"), 0x4AFB8303u);
  EXPECT_EQ(fVerbKey("ffNodeExists"), 0x06F6C178u);
  ASSERT_NE(fFindSimpleFunction(0x4AFB8303u), nullptr);
  EXPECT_STREQ(fFindSimpleFunction(0x06F6C178u)->name, "ffNodeExists");
  EXPECT_EQ(fFindSimpleFunction(0), nullptr);
  EXPECT_EQ(fFindSimpleAction(0x4AFB8303u), nullptr);
  // Three rows and one more. The order check starts at 2 because row 0 is not part of the sorted
  // rows.
  EXPECT_EQ(kActions.count, 4u);
  for (uint32_t i = 2; i < kActions.count; ++i) EXPECT_LT(kActions.rows[i - 1].key, kActions.rows[i].key);
  // The key ignores case and spaces, so "countc" finds "Count C".
  EXPECT_STREQ(fFindSimpleAction(fVerbKey("countc"))->name, "Count C");
}

TEST_F(ActionListTest, Timing) {
  struct Case {
    const char* name;
    tools::WorldActionEntry e;
    float delaySeconds;
    std::vector<int> runsAfterCall;  // the counter after each call
    std::vector<int> results;
  };
  auto with = [](auto change) {
    tools::WorldActionEntry e = entry("Count A", 0);
    change(e);
    return e;
  };
  // With a step of 0.125 s a 500 ms delay is reached on the fourth call. 15 ticks give the same
  // delay, so a tick is a thirtieth of a second. The result stays 0 until the last run is done.
  const Case cases[] = {
      {"once at once", with([](auto&) {}), 0.0f, {1, 1, 1}, {1, 1, 1}},
      {"500 ms is 0.5 s", with([](auto& e) { e.delay = 500; }), 0.5f, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}},
      {"15 ticks are 0.5 s", with([](auto& e) { e.delay = 15, e.delayInTicks = true; }), 0.5f, {0, 0, 0, 1}, {0, 0, 0, 1}},
      {"repeat 3", with([](auto& e) { e.repeatCount = 3; }), 0.0f, {1, 2, 3, 3}, {0, 0, 1, 1}},
      {"ticks interval with one run stays in frames", with([](auto& e) {
         // Runs on calls 1, 3 and 5, every second frame. Turned into time, 2 ticks would be about
         // 0.067 s, less than one step, and it would run on each call. Since it goes on forever,
         // the result never becomes 1.
         e.interval = 2, e.intervalInTicks = true, e.forever = true;
       }),
       0.0f, {1, 1, 2, 2, 3}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool binary : {false, true}) {
      gCount[0] = 0;
      tools::WorldScriptWriter w;
      // The 1 is the amount, so the counter equals the number of runs.
      w.actionEntry(c.e).integer(1).integer(77);
      CFActionListEntry* list = parse(w, 1, binary);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(after, 77);
      EXPECT_EQ(list->delay.seconds, c.delaySeconds);
      for (size_t i = 0; i < c.runsAfterCall.size(); ++i) {
        EXPECT_EQ(frExecActionList(&list), c.results[i]) << "call " << i;
        EXPECT_EQ(gCount[0], c.runsAfterCall[i]) << "call " << i;
      }
      frResetActionList(list);  // a second reset converts nothing again
      EXPECT_EQ(list->delay.seconds, c.delaySeconds);
    }
  }
}

TEST_F(ActionListTest, RepeatCountsWrap) {
  // 0 wraps the 16-bit counter on its first run; the count's field holds no more than 65535.
  for (int32_t repeat : {0, 65535}) {
    gCount[0] = 0;
    tools::WorldActionEntry e = entry("Count A", 0);
    e.repeatCount = repeat;
    tools::WorldScriptWriter w;
    w.actionEntry(e).integer(1);
    CFActionListEntry* list = parse(w, 1);
    int calls = 0;
    while (frExecActionList(&list) == 0) ++calls;
    // From 0 the first run takes the counter to 65535, and 65535 more runs bring it back to 0:
    // 65536 in all.
    EXPECT_EQ(gCount[0], repeat == 0 ? 65536 : 65535);
  }
}

TEST_F(ActionListTest, BlockingHoldsBackTheRest) {
  tools::WorldActionEntry a = entry("Count A", 0, 1000);
  a.blocking = true;
  tools::WorldScriptWriter w;
  w.actionEntry(a).integer(1).actionEntry(entry("Count B", 1)).integer(1);
  CFActionListEntry* list = parse(w, 2);
  // Seven calls reach 0.875 s. B has no delay of its own, so only A's blocking holds it back.
  for (int call = 0; call < 7; ++call) {
    EXPECT_EQ(frExecActionList(&list), 0);
    EXPECT_EQ(gCount[1], 0);
  }
  EXPECT_EQ(frExecActionList(&list), 1);  // A is due at 1 s; B runs in the same call
  EXPECT_EQ(gCount[0], 1);
  EXPECT_EQ(gCount[1], 1);
  EXPECT_EQ(gOrder[0], 0);
  EXPECT_EQ(gOrder[1], 1);
}

TEST_F(ActionListTest, UnknownAndMismatchedEntries) {
  tools::WorldActionEntry unknown = entry("No Such Verb", 0);
  // The count covers the integer 5 and the token "x", which lets the parser step over values of a
  // verb it does not know and find the next entry.
  unknown.parameterCount = 2;  // token count 3
  tools::WorldActionEntry mismatched = entry("Count B", 1);
  mismatched.signature = 0xBAD;
  tools::WorldScriptWriter w;
  w.actionEntry(unknown).integer(5).token("x");
  w.actionEntry(mismatched).integer(100);
  w.actionEntry(entry("Count C", 2)).integer(4);
  w.integer(77);
  for (bool binary : {false, true}) {
    gCount[1] = gCount[2] = 0;
    CFActionListEntry* list = parse(w, 3, binary);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(after, 77);
    EXPECT_EQ(list->next->next, list);  // two entries: the unknown one made none
    EXPECT_TRUE(list->flags & FACTION_PARAMETERSUNREAD);
    // One call finishes the list: an entry that cannot run does not keep it waiting.
    EXPECT_EQ(frExecActionList(&list), 1);
    EXPECT_EQ(gCount[1], 0);  // the mismatched entry stays, and never runs
    EXPECT_EQ(gCount[2], 4);
    // Runs C again although it is already done, so its 4 becomes 8.
    frExecCompleteActionList(list);
    EXPECT_EQ(gCount[1], 0);
    EXPECT_EQ(gCount[2], 8);
  }
}

TEST_F(ActionListTest, AnEntryThatReadsNothingEndsTheList) {
  // Binary values of another kind read as 0 and stay: a huge count must not spin over them.
  tools::WorldScriptWriter w;
  w.real(1.5f).real(2.5f);
  // Uses the parser directly, so its failure flag can be checked as well.
  ScriptParser s(w.binary());
  EXPECT_EQ(s.parser.fParseActionList(1 << 30), nullptr);
  EXPECT_TRUE(s.parser.fFailed());
}

TEST_F(ActionListTest, ReplicasCopyScheduleAndParameters) {
  tools::WorldActionEntry a = entry("Count A", 0, 250);
  a.repeatCount = 2;
  tools::WorldScriptWriter w;
  w.actionEntry(a).integer(6).actionEntry(entry("Count B", 1)).integer(9);
  CFActionListEntry* list = parse(w, 2);
  CFActionListEntry* copy = frReplicateActionList(list);
  lists.push_back(copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->delay.seconds, 0.25f);
  EXPECT_EQ(copy->repeatCount, 2);
  EXPECT_EQ(copy->verbRow, list->verbRow);
  // Completing runs each entry once at once, whatever its delay and repeat count: A adds 6, not
  // 12. The original never runs, so the amounts must come from the copy.
  frExecCompleteActionList(copy);
  EXPECT_EQ(gCount[0], 6);
  EXPECT_EQ(gCount[1], 9);
  EXPECT_EQ(frReplicateActionList(nullptr), nullptr);
}

}  // namespace

namespace {
int gDestroyed;
class CFTestCounted : public CFActionListEntry {
 public:
  ~CFTestCounted() override { ++gDestroyed; }
};
struct THolder {
  CFActionListEntry* list;
};
// Marks the field as an action list, which is how fFreeValues knows to free what it points to.
constexpr TFValueDescriptor kHolderValues[] = {fValueActionList(offsetof(THolder, list))};
constexpr TFValueLayout kHolderLayout{kHolderValues, 1, sizeof(THolder)};
}  // namespace

TEST_F(ActionListTest, EntriesUnlinkThemselvesAndAHolderFreesItsWholeList) {
  gDestroyed = 0;
  CFActionListEntry* lone = bkNew(0x100D) CFTestCounted();
  // A new entry is a ring of one, so linking and unlinking need no null checks.
  EXPECT_TRUE(lone->next == lone && lone->previous == lone && lone->flags == 0 && lone->verbRow == nullptr);
  delete lone;
  CFActionListEntry* a = bkNew(0x100D) CFTestCounted();
  CFActionListEntry* b = bkNew(0x100D) CFTestCounted();
  CFActionListEntry* c = bkNew(0x100D) CFTestCounted();
  // Linking before the head appends at the end of the ring, so the order becomes a, b, c.
  b->LinkBefore(a);
  c->LinkBefore(a);
  CFActionListEntry* d = bkNew(0x100D) CFTestCounted();
  d->LinkBefore(a);
  delete d;  // its neighbours close the ring round it
  EXPECT_TRUE(a->next == b && b->next == c && c->next == a && a->previous == c);
  // The lone entry and d so far. Freeing through the holder adds a, b and c to make five, and
  // clears the pointer.
  EXPECT_EQ(gDestroyed, 2);
  THolder holder{a};
  fFreeValues(reinterpret_cast<uint8_t*>(&holder), kHolderLayout);
  EXPECT_EQ(holder.list, nullptr);
  EXPECT_EQ(gDestroyed, 5);
}
