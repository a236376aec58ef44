/*
 * Drives CFModeStack through its request queue and its per-frame poll, and checks the exact order
 * of the calls it makes. Each TraceMode writes its callbacks to gTrace, next to the scene begin,
 * view and end calls that the fixture installs, so mode calls and scene brackets share one
 * sequence. Push, Pop and the other requests only fill a queue; fRunActionQueue carries them out
 * and recomputes focus and visibility, and Poll then calls the modes by priority. Ownership is
 * checked by counting destroyed modes in gDeleted.
 */
#include "framework/CFModeStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"

namespace {

// Shared by the modes and the scene functions, so its order is the true order of calls across
// both.
std::vector<std::string> gTrace;
// Counts TraceMode destructions only. SetUp zeroes it, so modes flushed by an earlier TearDown do
// not count.
int gDeleted = 0;

// Eight upper-case hex digits with leading zeros, so the Input bit reads "80000000" in the trace.
std::string FlagText(uint32_t flags) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", flags);
  return text;
}

// A mode that records every call the stack makes into it.
class TraceMode : public CFMode {
 public:
  // The default sets the top five bits, one for each poll kind, where a plain CFMode starts with
  // none. A test passes a smaller mask to keep unrelated calls out of its trace.
  explicit TraceMode(const char* name, uint32_t poll = 0xF8000000u) : CFMode(name) { pollFlags = poll; }
  ~TraceMode() override { ++gDeleted; }
  // These overrides record and do not call CFMode, so base behaviour such as summing timeInMode
  // does not run for a TraceMode.
  void Pushed(void*) override { Log("Pushed"); }
  void PrePop(void*) override { Log("PrePop"); }
  void PostPop(void*) override { Log("PostPop"); }
  void Update() override { Log("Update"); }
  void PreRender() override { Log("PreRender"); }
  void Render() override { Log("Render"); }
  void PostRender() override { Log("PostRender"); }
  void Input(int input) override { Log("Input" + std::to_string(input)); }
  void GainedFocus(TFModeStackFocusFlags f) override { Log("GainedFocus " + FlagText(f)); }
  void LostFocus(TFModeStackFocusFlags f) override { Log("LostFocus " + FlagText(f)); }
  void GainedVisibility(TFModeStackFocusFlags f) override { Log("GainedVisibility " + FlagText(f)); }
  void LostVisibility(TFModeStackFocusFlags f) override { Log("LostVisibility " + FlagText(f)); }
  void Log(const std::string& what) { gTrace.push_back(std::string(className) + ":" + what); }
};

CFFactoryClass* MakeRegisteredMode() { return new TraceMode("RegisteredMode"); }

int RecordBegin() {
  gTrace.push_back("BeginScene");
  return 1;
}
void RecordEnd() { gTrace.push_back("EndScene"); }
void RecordView() { gTrace.push_back("SetupView"); }

// Poll kinds as bits, in poll order from the top bit down. PreRender is the gap at 0x20000000,
// which no test needs on its own.
constexpr uint32_t kInput = 0x80000000u, kUpdate = 0x40000000u, kRender = 0x10000000u,
                   kPostRender = 0x08000000u;

class ModeStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    gTrace.clear();
    gDeleted = 0;
    savedCalls = fModeStackSceneCalls;
    fModeStackSceneCalls = {RecordBegin, RecordEnd, RecordView};
    stack = new CFModeStack();
    feModeStack = stack;
  }
  void TearDown() override {
    // Passing 1 removes persistent modes as well, so nothing a test pushed is left when the stack
    // is deleted.
    stack->fFlushNow(1, nullptr);
    delete stack;
    feModeStack = nullptr;
    fModeStackSceneCalls = savedCalls;
  }
  // Pushes the modes and runs the queue; the trace starts empty afterwards.
  void Stack(std::initializer_list<CFMode*> modes) {
    // The first mode listed ends up at the bottom. The queue holds 16 requests, so a longer list
    // would lose its tail.
    for (CFMode* mode : modes) stack->Push(mode, nullptr);
    stack->fRunActionQueue();
    gTrace.clear();
  }
  // Keeps the calls that end in the suffix, in trace order. The colon matters: ":Render" leaves
  // out "A:PreRender", while "Pop" takes in both PrePop and PostPop. The size test comes first
  // because the unsigned subtraction would wrap for a call shorter than the suffix.
  std::vector<std::string> Calls(const std::string& suffix) {
    std::vector<std::string> out;
    for (const std::string& call : gTrace)
      if (call.size() >= suffix.size() && call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(call);
    return out;
  }
  CFModeStack* stack = nullptr;
  TFModeStackSceneCalls savedCalls{};
};

TEST_F(ModeStackTest, TwoPushesRunInOneQueuePassAndRecomputeOnceAfterBoth) {
  TraceMode* a = new TraceMode("A", kInput);
  TraceMode* b = new TraceMode("B", kInput);
  stack->Push(a, nullptr);
  stack->Push(b, nullptr);
  // Push has not touched the stack yet: until the queue runs there is no mode on it and no
  // callback.
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_TRUE(gTrace.empty());
  stack->fRunActionQueue();
  // Both pushes, then one recomputation: focus (Input goes to the top), then visibility.
  std::vector<std::string> expected = {"A:Pushed", "B:Pushed", "B:GainedFocus 80000000",
                                       "A:GainedVisibility 80000000", "B:GainedVisibility 80000000"};
  EXPECT_EQ(gTrace, expected);
  EXPECT_EQ(stack->ModeAt(0), a);
  EXPECT_EQ(stack->ModeAt(1), b);
  EXPECT_EQ(stack->queueCount, 0);
  // After a queue run the current mode is the bottom one (the poll order is walked last).
  EXPECT_EQ(stack->CurrentMode(), a);
}

// Within one poll kind the modes go bottom to top. The scene opens before the first PreRender, at
// priority 20, and closes before PostRender, at 100.
TEST_F(ModeStackTest, PollOrderAndSceneBrackets) {
  TraceMode* a = new TraceMode("A");
  TraceMode* b = new TraceMode("B");
  CFDisplayContext global("CFDisplayContext");
  feGlobalDisplayContext = &global;
  // Cleared so that the later check shows the poll applied the global context, not a value left
  // from before.
  feCurrentDisplayContext = nullptr;
  Stack({a, b});
  stack->Poll(7);
  std::vector<std::string> expected = {"A:Input7",     "B:Input7",     "A:Update",   "B:Update",
                                       "BeginScene",   "SetupView",    "A:PreRender", "B:PreRender",
                                       "A:Render",     "B:Render",     "EndScene",   "A:PostRender",
                                       "B:PostRender"};
  EXPECT_EQ(gTrace, expected);
  // The global display context is applied as the scene begins.
  EXPECT_EQ(feCurrentDisplayContext, &global);
  EXPECT_EQ(stack->CurrentMode(), b);
  // The context is a local object, so the global pointer must be reset before it goes out of
  // scope.
  feGlobalDisplayContext = nullptr;
}

// Priority alone decides the order and the scene bracket, not the poll kind. The calls sort as
// -20, 60, 70, 90, and the scene closes between 70 and 90.
TEST_F(ModeStackTest, PriorityOutsideTheDefaultsMovesAPollBetweenKinds) {
  TraceMode* a = new TraceMode("A", kUpdate | kRender);
  TraceMode* b = new TraceMode("B", kUpdate | kRender);
  b->pollPriority[FMODESTACKFOCUS_UPDATE] = 70;  // after every Render, inside the scene
  a->pollPriority[FMODESTACKFOCUS_RENDER] = 90;  // after the scene has ended
  Stack({a, b});
  stack->Poll(0);
  std::vector<std::string> expected = {"A:Update", "BeginScene", "SetupView", "B:Render",
                                       "B:Update", "EndScene",   "A:Render"};
  EXPECT_EQ(gTrace, expected);
}

// With only Input at -60 and PostRender at 100 there is nothing to draw, yet the scene is still
// opened and closed before PostRender.
TEST_F(ModeStackTest, SceneIsClosedWhenThePollsJumpPastTheDrawingPriorities) {
  Stack({new TraceMode("A", kInput | kPostRender)});
  stack->Poll(0);
  std::vector<std::string> expected = {"A:Input0", "BeginScene", "SetupView", "EndScene", "A:PostRender"};
  EXPECT_EQ(gTrace, expected);
}

TEST_F(ModeStackTest, OpaqueRenderModeHidesDefaultModesBelowButNotAlwaysModes) {
  TraceMode* low = new TraceMode("Low", kRender);
  TraceMode* always = new TraceMode("Always", kRender);
  // Set before the push, because visibility is worked out from it when the queue runs.
  always->behaviour[FMODESTACKFOCUS_RENDER] = FMODEBEHAVIOUR_ALWAYS;
  TraceMode* middle = new TraceMode("Middle", kRender);
  TraceMode* top = new TraceMode("Top", kRender);
  top->opaqueFlags = kRender;
  Stack({low, always, middle, top});
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render"), (std::vector<std::string>{"Always:Render", "Top:Render"}));
  EXPECT_EQ(low->visibilityFlags & kRender, 0u);
  EXPECT_EQ(middle->visibilityFlags & kRender, 0u);
  EXPECT_EQ(always->visibilityFlags & kRender, kRender);
  EXPECT_EQ(top->visibilityFlags & kRender, kRender);
  // Low and Middle are hidden and Always has another behaviour, so Top is the only match even when
  // searching from the bottom.
  EXPECT_EQ(stack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT, FFOCUSSENSE_FROMBOTTOM), top);
  EXPECT_EQ(stack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_ANY, FFOCUSSENSE_FROMBOTTOM), always);
  EXPECT_EQ(stack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_ANY, FFOCUSSENSE_FROMTOP), top);
  // Nobody here polls Input, so nobody is visible for it and the answer is null.
  EXPECT_EQ(stack->FindFirstVisibleMode(FMODESTACKFOCUS_INPUT, FMODEBEHAVIOUR_ANY, FFOCUSSENSE_FROMTOP), nullptr);
  // A focus type out of range also gives null.
  EXPECT_EQ(stack->FindFirstVisibleMode(static_cast<EFModeStackFocusType>(12), FMODEBEHAVIOUR_ANY, FFOCUSSENSE_FROMTOP),
            nullptr);

  // Dropping the opacity takes effect at the end of the poll.
  top->SetOpaqueFlags(0, kRender);
  // The call above passes the new bits and a mask, which clears only the Render bit. The next poll
  // still draws with the old visibility, and the one after it draws all four modes.
  gTrace.clear();
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render"), (std::vector<std::string>{"Always:Render", "Top:Render"}));
  gTrace.clear();
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render"), (std::vector<std::string>{"Low:Render", "Always:Render", "Middle:Render", "Top:Render"}));
}

// The search for Input focus goes from the top down. A mode that takes part gets it; one that does
// not is passed over, unless it is opaque, which ends the search with nobody focused. That is why
// the last case expects -1.
TEST_F(ModeStackTest, InputFocusSkipsANeverModeAndStopsAtAnOpaqueOne) {
  struct Case {
    bool middleTakesPart;
    bool middleOpaque;
    int focused;  // 0 bottom, 1 middle, -1 nobody
  };
  for (const Case& c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, false, 0}, Case{false, true, -1}}) {
    TraceMode* bottom = new TraceMode("Bottom", kInput);
    // With no poll flags the middle mode takes no part, but its opaque flag still counts.
    TraceMode* middle = new TraceMode("Middle", c.middleTakesPart ? kInput : 0);
    TraceMode* top = new TraceMode("Top", kInput);
    top->behaviour[FMODESTACKFOCUS_INPUT] = FMODEBEHAVIOUR_NEVER;
    if (c.middleOpaque) middle->opaqueFlags = kInput;
    Stack({bottom, middle, top});
    TraceMode* modes[] = {bottom, middle, top};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((modes[i]->focusFlags & kInput) != 0, i == c.focused) << c.middleTakesPart << c.middleOpaque << i;
    // A never mode is not visible either.
    EXPECT_EQ(top->visibilityFlags, 0u);
    // Each case needs an empty stack, or the modes of the case before would join the search.
    stack->fFlushNow(1, nullptr);
  }
}

// The second argument says whether the target goes too: with 0, A and T stay; with 1, only A
// stays.
TEST_F(ModeStackTest, PopDownTo) {
  for (int alsoTarget : {0, 1}) {
    TraceMode* a = new TraceMode("A");
    TraceMode* target = new TraceMode("T");
    Stack({a, target, new TraceMode("C"), new TraceMode("D")});
    stack->PopDownTo(target, alsoTarget, nullptr);
    stack->fRunActionQueue();
    EXPECT_EQ(stack->Count(), alsoTarget ? 1 : 2);
    EXPECT_EQ(stack->ModeAt(stack->Count() - 1), alsoTarget ? static_cast<CFMode*>(a) : target);
    // Each pop: lost focus and visibility, then PrePop and PostPop, top first.
    std::vector<std::string> pops = Calls("Pop");
    std::vector<std::string> expected = {"D:PrePop", "D:PostPop", "C:PrePop", "C:PostPop"};
    if (alsoTarget) expected.insert(expected.end(), {"T:PrePop", "T:PostPop"});
    EXPECT_EQ(pops, expected);
    stack->fFlushNow(1, nullptr);
  }
  // Two rounds of four modes, each deleted either by the pop or by the flush that ends the round.
  EXPECT_EQ(gDeleted, 8);
}

// Focus and visibility are withdrawn first, all five bits in one call each, then come PrePop and
// PostPop. The stack's reference goes last, so the callbacks run on a live mode.
TEST_F(ModeStackTest, PopSequenceOrder) {
  TraceMode* a = new TraceMode("A");
  Stack({a});
  stack->Pop(nullptr);
  stack->fRunActionQueue();
  std::vector<std::string> expected = {"A:LostFocus F8000000", "A:LostVisibility F8000000", "A:PrePop", "A:PostPop"};
  EXPECT_EQ(gTrace, expected);
  EXPECT_EQ(gDeleted, 1);
  // The deleted mode is not handed out as the current one.
  EXPECT_EQ(stack->CurrentMode(), nullptr);
  // Popping an empty stack does nothing.
  stack->Pop(nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 0);
}

TEST_F(ModeStackTest, ModeHeldElsewhereOutlivesItsPop) {
  TraceMode* a = new TraceMode("A");
  // The constructor's reference passes to the stack with the push; this second one belongs to the
  // test.
  a->AddRef();
  Stack({a});
  stack->ExtractMode(a, nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(gDeleted, 0);
  // Unlike a deleted mode, one that is still referenced stays the current mode after it leaves the
  // stack.
  EXPECT_EQ(stack->CurrentMode(), a);
  // A result of 0 means this was the last reference, so the mode held here is destroyed now.
  EXPECT_EQ(a->Release(), 0);
}

// Flush pops from the top and stops at a persistent mode, which stays together with everything
// below it: Keep and Below make 2. With all set, or without a persistent mode, nothing stays. The
// queued and the immediate form must agree.
TEST_F(ModeStackTest, FlushStopsAtTheTopmostPersistentMode) {
  struct Case {
    bool queued;
    int all;
    bool persistent;
    int left;
  };
  for (const Case& c : {Case{true, 0, true, 2}, Case{false, 0, true, 2}, Case{true, 1, true, 0},
                        Case{false, 1, true, 0}, Case{true, 0, false, 0}, Case{false, 0, false, 0}}) {
    TraceMode* keep = new TraceMode("Keep");
    if (c.persistent) keep->modeFlags |= FMODEFLAG_PERSISTENT;
    Stack({new TraceMode("Below"), keep, new TraceMode("Above1"), new TraceMode("Above2")});
    if (c.queued) {
      stack->Flush(c.all, nullptr);
      stack->fRunActionQueue();
    } else {
      stack->fFlushNow(c.all, nullptr);
    }
    EXPECT_EQ(stack->Count(), c.left) << c.queued << c.all << c.persistent;
    // With an empty stack the index would be -1, so the top mode is checked only when something is
    // left.
    if (c.left) {
      EXPECT_EQ(stack->ModeAt(c.left - 1), keep);
    }
    stack->fFlushNow(1, nullptr);
  }
}

// A request that meets a busy mode stops the run and stays at the head of the queue, with later
// ones waiting behind it. Order is kept that way: Later is not pushed until Busy has been popped.
TEST_F(ModeStackTest, BusyModeHoldsTheQueue) {
  TraceMode* busy = new TraceMode("Busy");
  TraceMode* gone = new TraceMode("Gone");
  Stack({gone, busy});
  busy->modeFlags |= FMODEFLAG_BUSY;
  TraceMode* later = new TraceMode("Later");
  stack->ExtractMode(gone, nullptr);  // carried out before the block
  stack->Pop(nullptr);                // blocked by the busy top mode
  stack->Push(later, nullptr);        // waits behind it
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 1);
  EXPECT_EQ(stack->ModeAt(0), busy);
  // The blocked Pop and the Push behind it; the extract has already been carried out and removed.
  EXPECT_EQ(stack->queueCount, 2);
  // The poll after a blocked run polls only the modes still there.
  gTrace.clear();
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render"), (std::vector<std::string>{"Busy:Render"}));
  // Running the queue again while the mode is still busy neither drops nor repeats a request.
  stack->fRunActionQueue();
  EXPECT_EQ(stack->queueCount, 2);

  busy->modeFlags &= ~FMODEFLAG_BUSY;
  stack->fRunActionQueue();
  EXPECT_EQ(stack->queueCount, 0);
  EXPECT_EQ(stack->Count(), 1);
  EXPECT_EQ(stack->ModeAt(0), later);
  // Gone and Busy. Later is still on the stack.
  EXPECT_EQ(gDeleted, 2);
}

// The first request deletes two modes and the second ends the run early. The poll entries must
// still be rebuilt, or the next poll would call into the deleted B and C.
TEST_F(ModeStackTest, BlockedRunAfterPopDownToLeavesNoStalePollEntries) {
  TraceMode* base = new TraceMode("Base");
  Stack({base, new TraceMode("B"), new TraceMode("C")});
  base->modeFlags |= FMODEFLAG_BUSY;
  stack->PopDownTo(base, 0, nullptr);  // pops C and B; busy flags are not consulted
  stack->Pop(nullptr);                 // blocked: Base is busy
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 1);
  gTrace.clear();
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render"), (std::vector<std::string>{"Base:Render"}));
  base->modeFlags &= ~FMODEFLAG_BUSY;
}

// The flag holds back requests for the busy mode itself, wherever it sits: here it is at the
// bottom with an idle mode above it.
TEST_F(ModeStackTest, BusyModeBlocksItsExtractAndFlush) {
  TraceMode* busy = new TraceMode("Busy");
  Stack({busy, new TraceMode("Top")});
  busy->modeFlags |= FMODEFLAG_BUSY;
  stack->ExtractMode(busy, nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 2);
  EXPECT_EQ(stack->queueCount, 1);
  busy->modeFlags &= ~FMODEFLAG_BUSY;
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 1);
  EXPECT_EQ(stack->ModeAt(0)->className, std::string("Top"));

  stack->ModeAt(0)->modeFlags |= FMODEFLAG_BUSY;
  // Even a flush of everything waits for a busy mode.
  stack->Flush(1, nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 1);
  stack->ModeAt(0)->modeFlags &= ~FMODEFLAG_BUSY;
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 0);
}

TEST_F(ModeStackTest, SeventeenthQueuedRequestIsDropped) {
  feRegisterClass("RegisteredMode", MakeRegisteredMode);
  std::vector<CFMode*> queued;
  for (int i = 0; i < 16; ++i) queued.push_back(stack->Push("RegisteredMode", nullptr));
  EXPECT_EQ(stack->queueCount, 16);
  // By class name the mode is made but not queued; the caller keeps it. Both dropped pushes are logged.
  LogCapture log;
  // The lower-case name finds the class registered as "RegisteredMode", so class lookup ignores
  // case.
  CFMode* extra = stack->Push("registeredmode", nullptr);
  ASSERT_NE(extra, nullptr);
  // Deletions are counted from here, to single out the mode refused by the next call. Pushed by
  // pointer, a mode is given to the stack, which must release it when it cannot queue it.
  const int deletedBefore = gDeleted;
  stack->Push(new TraceMode("Dropped"), nullptr);
  EXPECT_EQ(gDeleted, deletedBefore + 1) << "the stack let go of the mode it refused";
  EXPECT_EQ(log.Text(), std::string("CFModeStack::Push: ERROR - request queue full (16 requests), \"") +
                            extra->className + "\" not pushed\n" +
                            "CFModeStack::Push: ERROR - request queue full (16 requests), \"Dropped\" not pushed\n");
  stack->PopDownTo(queued[0], 1, nullptr);
  // The queue is full for other requests too: this PopDownTo is dropped, which is why all 16 modes
  // are still there after the run.
  EXPECT_EQ(stack->queueCount, 16);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(stack->ModeAt(i), queued[i]);
  EXPECT_EQ(stack->FindEntry(bkStringLwrCRC("Dropped", 0), 1), nullptr);
  // The push by name returned this mode without queuing it, so the test still owns it.
  delete extra;
}

// A mode made on the engine heap and refused by the full queue leaves nothing in the heap's listing of
// blocks still allocated.
TEST_F(ModeStackTest, AModeRefusedByAFullQueueIsNotLeaked) {
  int ok = 0;
  // LogOf captures what the start-up of the heap logs, so that it does not mix with the checks
  // below.
  LogOf([&] { ok = bInitHeap(nullptr, 1u << 20); });
  ASSERT_EQ(ok, 1);
  for (int i = 0; i < CFModeStack::MAXQUEUE; ++i) stack->Push(new TraceMode("M"), nullptr);
  {
    LogCapture log;
    // Made with bkNew, unlike the filler modes, so this block comes from the engine heap.
    stack->Push(bkNew(0x100D) TraceMode("Dropped"), nullptr);
    EXPECT_NE(log.Text().find("\"Dropped\" not pushed"), std::string::npos) << log.Text();
  }
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), CFModeStack::MAXQUEUE);
  // Shutting the heap down lists blocks that are still allocated; an empty log shows the refused
  // mode was freed. The fillers are still on the stack at this point.
  EXPECT_EQ(LogOf(bShutdownHeap), "");
}

TEST_F(ModeStackTest, PushBeyondTheDepthIsRefusedWithALogLine) {
  // The stack is deeper than the queue, 20 against 16, so it has to be filled in two runs: 16
  // modes, then 4 and the one too many.
  ASSERT_EQ(stack->depth, 20);
  for (int i = 0; i < 16; ++i) stack->Push(new TraceMode("Filler"), nullptr);
  stack->fRunActionQueue();
  for (int i = 0; i < 4; ++i) stack->Push(new TraceMode("Filler"), nullptr);
  stack->Push(new TraceMode("TooMany"), nullptr);
  // The capture starts after the pushes because the depth is checked when the queue runs, not when
  // a request is made.
  LogCapture log;
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 20);
  EXPECT_EQ(log.Text(), "CFModeStack::Push: ERROR - stack full (20 modes), \"TooMany\" not pushed\n");
  // The refused mode's reference was the stack's: it is gone.
  EXPECT_EQ(gDeleted, 1);
  // The refused mode is never told it was pushed, so there are 20 entries for 21 requests.
  EXPECT_EQ(Calls(":Pushed").size(), 20u);
  stack->Poll(0);
  EXPECT_EQ(Calls(":Render").size(), 20u);
}

TEST_F(ModeStackTest, NotPushableModeIsDeletedAndUnknownClassesPushNothing) {
  TraceMode* a = new TraceMode("A");
  a->modeFlags |= FMODEFLAG_NOTPUSHABLE;
  stack->Push(a, nullptr);
  // Push lets go of the mode at once, without waiting for the queue to run.
  EXPECT_EQ(gDeleted, 1);
  EXPECT_EQ(stack->queueCount, 0);
  EXPECT_EQ(stack->Push("NoSuchMode", nullptr), nullptr);
  // Push takes a class name or a mode, so a bare nullptr would be ambiguous; the cast picks the
  // mode form.
  stack->Push(static_cast<CFMode*>(nullptr), nullptr);
  EXPECT_EQ(stack->queueCount, 0);
}

// One record is enough: after the first extract the mode is deleted, and a second record would
// still name it.
TEST_F(ModeStackTest, ExtractingTheSameModeTwiceQueuesOneRecord) {
  TraceMode* middle = new TraceMode("Middle");
  TraceMode* top = new TraceMode("Top");
  Stack({new TraceMode("Bottom"), middle, top});
  stack->ExtractMode(middle, nullptr);
  stack->ExtractMode(middle, nullptr);
  EXPECT_EQ(stack->queueCount, 1);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 2);
  EXPECT_EQ(stack->ModeAt(1), top);
  EXPECT_EQ(stack->ModeAt(2), nullptr);
  // The slot itself is cleared as the modes above move down, so no second pointer to Top stays
  // behind the count.
  EXPECT_EQ(stack->modes[2], nullptr);
}

TEST_F(ModeStackTest, MoveMode) {
  TraceMode* m[4] = {new TraceMode("0"), new TraceMode("1"), new TraceMode("2"), new TraceMode("3")};
  Stack({m[0], m[1], m[2], m[3]});
  // Builds the order from bottom to top out of the one-digit names.
  auto order = [&] {
    std::string s;
    for (int i = 0; i < stack->Count(); ++i) s += stack->ModeAt(i)->className;
    return s;
  };
  struct Case {
    EFModeStackMoveType type;
    int mode;
    const char* after;
  };
  // Each case starts from the order the one before left. Moving down at the bottom or up at the
  // top changes nothing. Up and down swap two neighbours, so moving 2 up turns 3021 into 3012. The
  // unknown type 9 is ignored.
  const Case cases[] = {
      {FMODESTACKMOVE_DOWN, 0, "0123"},     {FMODESTACKMOVE_UP, 3, "0123"},    {FMODESTACKMOVE_TOTOP, 1, "0231"},
      {FMODESTACKMOVE_TOBOTTOM, 3, "3021"}, {FMODESTACKMOVE_UP, 2, "3012"},    {FMODESTACKMOVE_DOWN, 1, "3102"},
      {static_cast<EFModeStackMoveType>(9), 1, "3102"},
  };
  for (const Case& c : cases) {
    stack->MoveMode(c.type, m[c.mode], nullptr);
    stack->fRunActionQueue();
    EXPECT_EQ(order(), c.after) << c.type << " " << c.mode;
  }
}

TEST_F(ModeStackTest, InsertBelow) {
  TraceMode* a = new TraceMode("A");
  TraceMode* b = new TraceMode("B");
  Stack({a, b});
  TraceMode* inserted = new TraceMode("I");
  stack->InsertMode(b, inserted, nullptr);
  stack->fRunActionQueue();
  ASSERT_EQ(stack->Count(), 3);
  EXPECT_EQ(stack->ModeAt(1), inserted);
  EXPECT_EQ(stack->ModeAt(2), b);
  // Pushed comes before the focus and visibility calls, as it does for a normal push.
  EXPECT_EQ(gTrace.front(), "I:Pushed");
  // A reference that is not on the stack refuses the insert and drops the mode.
  TraceMode* stranger = new TraceMode("S");
  stack->InsertMode(stranger, new TraceMode("J"), nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 3);
  // Only J is counted. S was just a reference point and was not given to the stack, so the test
  // deletes it.
  EXPECT_EQ(gDeleted, 1);
  delete stranger;
}

// A mode is suspended when its groups share a bit with the mask. A has the default 0x40000000 and
// is skipped; B has 0x1 and is not. Rendering goes on for both.
TEST_F(ModeStackTest, SuspensionMaskSkipsInputAndUpdate) {
  TraceMode* a = new TraceMode("A");
  TraceMode* b = new TraceMode("B");
  b->suspensionGroups = 0x1;
  Stack({a, b});
  stack->suspensionMask = 0x40000000;
  stack->Poll(0);
  EXPECT_EQ(Calls("Input0"), std::vector<std::string>{"B:Input0"});
  EXPECT_EQ(Calls(":Update"), std::vector<std::string>{"B:Update"});
  EXPECT_EQ(Calls(":Render").size(), 2u);
}

TEST_F(ModeStackTest, FixedStepUpdatesEveryTenthFlip) {
  CFSystem system;
  // With a fixed step, Update runs only on flips divisible by 10, while Input and Render run on
  // each poll. Flips 0 to 25 therefore give updates at 0, 10 and 20.
  system.fixedStep = 1;
  feSystem = &system;
  const uint32_t savedFlips = bFlipCount;
  Stack({new TraceMode("A", kInput | kUpdate | kRender)});
  std::vector<uint32_t> updated;
  for (uint32_t flip = 0; flip <= 25; ++flip) {
    bFlipCount = flip;
    gTrace.clear();
    stack->Poll(0);
    if (!Calls(":Update").empty()) updated.push_back(flip);
    EXPECT_EQ(Calls("Input0").size(), 1u);
    EXPECT_EQ(Calls(":Render").size(), 1u);
  }
  EXPECT_EQ(updated, (std::vector<uint32_t>{0, 10, 20}));
  // Suspended polls skip Input and Update alike.
  system.pollsSuspended = 1;
  // Flip 30 would normally update, so the missing Update comes from the suspension and not from
  // the step.
  bFlipCount = 30;
  gTrace.clear();
  stack->Poll(0);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"BeginScene", "SetupView", "A:Render", "EndScene"}));
  bFlipCount = savedFlips;
  // The system is a local object, so the global pointer must not outlive it.
  feSystem = nullptr;
}

TEST_F(ModeStackTest, DepthComesFromTheConfiguration) {
  struct Case {
    const char* name;
    const char* value;
    int depth;
    const char* log;
  };
  // Both variable names set the same depth. Values outside 1 to 100 are brought to the nearer
  // limit with a warning, as 500 becomes 100 and 0 becomes 1.
  const Case cases[] = {
      {"msd", "3", 3, ""},
      {"modestackdepth", "100", 100, ""},
      {"modestackdepth", "500", 100, "CFModeStack: WARNING - modestackdepth 500 out of range, using 100\n"},
      {"msd", "0", 1, "CFModeStack: WARNING - modestackdepth 0 out of range, using 1\n"},
  };
  CFEnvironmentVars* saved = feEnvVars;
  for (const Case& c : cases) {
    CFEnvironmentVars vars;
    vars.SetVar(c.name, c.value, 0);
    feEnvVars = &vars;
    LogCapture log;
    CFModeStack configured;
    // The depth is read while the stack is constructed, so the old variables can return at once,
    // before the local ones go out of scope.
    feEnvVars = saved;
    EXPECT_EQ(configured.depth, c.depth) << c.value;
    EXPECT_EQ(log.Text(), c.log);
    // Pushes one mode more than fits, as far as the queue allows: depth 3 gets 4 requests and
    // keeps 3, while depth 100 gets 16 and keeps them all.
    for (int i = 0; i <= c.depth && i < CFModeStack::MAXQUEUE; ++i) configured.Push(new TraceMode("M"), nullptr);
    configured.fRunActionQueue();
    EXPECT_EQ(configured.Count(), std::min(c.depth, int(CFModeStack::MAXQUEUE))) << c.value;
    configured.fFlushNow(1, nullptr);
  }
}

TEST_F(ModeStackTest, FindEntry) {
  TraceMode* a = new TraceMode("Alpha");
  TraceMode* a2 = new TraceMode("Alpha");
  Stack({a, a2});
  // Case is ignored, and of two modes with the same name the upper one is found.
  EXPECT_EQ(stack->FindEntry("ALPHA", 0), a2);
  EXPECT_EQ(stack->FindEntry(bkStringLwrCRC("beta", 0), 1), nullptr);
  TraceMode* beta = new TraceMode("Beta");
  stack->Push(beta, nullptr);
  EXPECT_EQ(stack->FindEntry(bkStringLwrCRC("beta", 0), 0), nullptr);
  // With 1 as second argument the lookup by CRC also covers pushes still waiting in the queue;
  // with 0 it sees only the stack. The lookup by text below does not find the queued mode even
  // with 1.
  EXPECT_EQ(stack->FindEntry(bkStringLwrCRC("beta", 0), 1), beta);
  EXPECT_EQ(stack->FindEntry("beta", 1), nullptr);
  // A request for a mode given by name CRC only acts on the stack's mode of that name.
  stack->fRunActionQueue();
  stack->ExtractMode(nullptr, nullptr);
  // The run above emptied the queue, so record 0 is the one just added. With no mode pointer it is
  // matched by name, which takes the upper Alpha, a2, and leaves a and Beta.
  stack->actionQueue[0].nameCRC = bkStringLwrCRC("alpha", 0);
  stack->fRunActionQueue();
  EXPECT_EQ(stack->Count(), 2);
  EXPECT_EQ(stack->ModeAt(0), a);
  EXPECT_EQ(stack->ModeAt(1), beta);
}

}  // namespace
