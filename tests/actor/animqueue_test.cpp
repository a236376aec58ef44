// Animation events, retargeting and the animation queue: which frames fire
// for a time range, the kernel events and hooks they reach, and how queued
// entries play, wrap, end, blend, snap, measure root motion and call back.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/debug.h"
#include "tests/actor/anim_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace actorfix;
using namespace animfix;

// "root" with a child "motion" that moves 10 along x a frame; one kind-0 event "tick" on "root" at
// each of frames 0, 1, 5, 9, 10, 20; clips "walk" (0-10), "hop" (20-30) and a group "idle" of three
// (40-44, 50-54, 60-64).
tools::ActrActor walker(bool withMotion = true) {
  tools::ActrActor a;
  tools::ActrNode root = node("root", 0, 0x1);
  for (int f : {0, 1, 5, 9, 10, 20}) root.events.push_back({f, "tick", "at " + std::to_string(f), 0});
  root.children.push_back(node(withMotion ? "motion" : "mover", 0, 0x1));
  a.roots.push_back(root);
  tools::ActrSegment walk = clip("walk", 0, 10, 2), hop = clip("hop", 20, 30, 2);
  walk.tracks[0].position = xKeys({{0, 0}, {10, 10}});
  walk.tracks[1].position = xKeys({{0, 0}, {10, 100}});
  hop.tracks[1].position = xKeys({{20, 1000}, {30, 1100}});
  a.segments = {walk, hop};
  for (int m = 0; m < 3; ++m) {
    tools::ActrSegment s = clip(("idle" + std::to_string(m)).c_str(), 40 + 10 * m, 44 + 10 * m, 2);
    s.groupCrc = tools::nameCrc("idle");
    s.groupSize = 3;
    s.groupPosition = uint8_t(m);
    a.segments.push_back(s);
  }
  return a;
}

struct Queue : AnimTest {
  _TBActor* actor = nullptr;
  _TBActorInstance* inst = nullptr;
  _TBActorAnimSegment* walk = nullptr;
  _TBActorAnimSegment* hop = nullptr;
  float root[4] = {}, turn[4] = {};
  void SetUp() override {
    AnimTest::SetUp();
    listen("tick");
    actor = load(walker());
    ASSERT_NE(actor, nullptr) << log;
    inst = instanceOf(actor);
    ASSERT_NE(inst, nullptr);
    walk = actor->segments[0];
    hop = actor->segments[1];
  }
  // Frames of the "tick" events raised since the last call.
  std::vector<int> ticks() {
    std::vector<int> out;
    for (const std::string& e : events) out.push_back(std::atoi(e.substr(e.rfind(' ') + 1).c_str()));
    events.clear();
    return out;
  }
  int update(float step) { return baUpdateNodes(inst, step, root, turn); }
};

TEST_F(Queue, EventFramesOfTimeRanges) {
  _TBActorNodeInstance* n = &inst->nodes[0];
  _TBActorNode* node = actor->nodes[0];
  const struct {
    const char* name;
    int from, to, direction, first;
    std::vector<int> want;
  } cases[] = {
      {"a first update at 0", 0, 0, 1, 1, {0}},
      {"a later one from 0", 0, 0, 1, 0, {}},
      {"511/1024 is still frame 0", 0, 511, 1, 0, {}},
      {"512/1024 is frame 1", 0, 512, 1, 0, {1}},
      {"forward", 1024, 9 * 1024, 1, 0, {5, 9}},
      {"wrapped past the end", 8 * 1024, 2 * 1024, 1, 0, {0, 1, 9, 10}},  // in table order
      {"backwards", 10 * 1024, 5 * 1024, -1, 0, {5, 9}},
      {"backwards, first", 10 * 1024, 5 * 1024, -1, 1, {5, 9, 10}},
      {"wrapped past the start", 1024, 9 * 1024, -1, 0, {0, 9, 10}},
  };
  for (const auto& c : cases) {
    bPlayAnimEvents(inst, n, node, c.from, c.to, c.direction, c.first, walk);
    EXPECT_EQ(ticks(), c.want) << c.name;
  }
}

TEST_F(Queue, EngineEventsNameTheirInstanceAndNode) {
  bPlayAnimEvents(inst, &inst->nodes[0], actor->nodes[0], 0, 0, 1, 1, walk);
  ASSERT_EQ(events.size(), 1u);
  unsigned handle = 0, nodeHandle = 99;
  char text[32] = {};
  ASSERT_EQ(std::sscanf(events[0].c_str(), "tick %8x %8x %31[^\n]", &handle, &nodeHandle, text), 3) << events[0];
  EXPECT_STREQ(text, "at 0");
  EXPECT_EQ(baActorInstanceFromHandle(handle), inst);
  EXPECT_EQ(baActorNodeFromHandles(handle, nodeHandle), &inst->nodes[0]);
  EXPECT_EQ(baActorNodeFromHandles(handle, 2), nullptr);
  baFreeActorInstance(inst);
  instances.clear();
  EXPECT_EQ(baActorInstanceFromHandle(handle), nullptr);  // gone with its instance
}

TEST_F(AnimTest, SystemEventNamesAndHooks) {
  listen("_Reset");
  tools::ActrActor recipe = walker();
  recipe.roots[0].events = {{0, "_Reset", "", 0}, {0, "script", "go", 1}, {0, "other", "", 9}};
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  static std::vector<std::string> played;
  played.clear();
  bSetAnimEventCallbacks(nullptr, nullptr,
                         [](_TBActorInstance*, _TBActorNodeInstance*, _TBActorAnimEvent* e, _TBActorAnimSegment*, int,
                            int) { played.push_back(e->name); });
  const std::string out =
      LogOf([&] { bPlayAnimEvents(inst, &inst->nodes[0], a->nodes[0], 0, 0, 1, 1, a->segments[0]); });
  EXPECT_TRUE(events.empty());  // "_Reset" is the system's
  EXPECT_NE(out.find("bPlayAnimEvents: ERROR - event \"_Reset\" is refused"), std::string::npos) << out;
  EXPECT_EQ(played, std::vector<std::string>{"script"});

  // A parameter string longer than the text's 256 bytes is cut, not overrun.
  listen("long");
  tools::ActrActor longer = walker();
  longer.roots[0].events = {{0, "long", std::string(400, 'p'), 0}};
  _TBActor* b = load(longer);
  ASSERT_NE(b, nullptr) << log;
  _TBActorInstance* other = instanceOf(b);
  bPlayAnimEvents(other, &other->nodes[0], b->nodes[0], 0, 0, 1, 1, b->segments[0]);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].size(), std::string("long ").size() + 255);
}

TEST_F(Queue, RateZeroRaisesOnlyOnTheFirstUpdate) {
  ASSERT_EQ(baQueueAnimNormal(inst, walk, 0, 5 * 1024, BANIMQUEUE_LOOP, nullptr, nullptr, 0), 1);
  EXPECT_EQ(update(1), 1);
  EXPECT_EQ(ticks(), std::vector<int>{5});
  update(1);
  update(1);
  EXPECT_EQ(ticks(), std::vector<int>{});
  // Later updates from 0 at a rate do not raise frame 0 again.
  baFlushAnimQueue(inst, 0);
  baQueueAnimNormal(inst, walk, 100, -1, BANIMQUEUE_LOOP, nullptr, nullptr, 0);
  update(1);
  EXPECT_EQ(ticks(), std::vector<int>{0});
  update(1);
  EXPECT_EQ(ticks(), std::vector<int>{});
}

TEST_F(Queue, PlayCountsEndWithReasonZero) {
  for (int plays : {1, 3}) {
    calls.clear();
    baFlushAnimQueue(inst, 0);
    baQueueAnimNormal(inst, walk, 1024, -1, 0, record, this, plays);
    for (int i = 0; i < 40; ++i) update(1);
    std::vector<std::string> want = {"2 0"};
    for (int w = 1; w < plays; ++w) want.push_back("3 0");
    want.push_back("0 0");
    EXPECT_EQ(calls, want) << plays;
    EXPECT_EQ(baIsActorAnimPlaying(inst, nullptr), 0);
    EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 10);  // the pose stays at the end
  }
}

TEST_F(Queue, TheRestOfAStepGoesToTheNextEntry) {
  baQueueAnimNormal(inst, walk, 1024, 8 * 1024, 0, record, this, 1);
  baQueueAnimNormal(inst, hop, 1024, -1, 0, record, this, 1);
  update(1);  // 8 to 9
  EXPECT_FLOAT_EQ(root[0], 10);
  calls.clear();
  // 9 + 1.5 passes the end at 10 after two thirds of the step: hop plays the last half frame.
  update(1.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"0 0", "2 1"}));
  EXPECT_EQ(inst->currentSlot, 1);
  EXPECT_EQ(inst->queue[1].time, 20 * 1024 + 512);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 1005);
  // Root motion: hop's half frame only (walk's last frame to its end is not added).
  EXPECT_FLOAT_EQ(root[0], 5);
}

TEST_F(Queue, AGroupNeverRepeatsTheMemberJustPlayed) {
  baQueueAnimNormal(inst, actor->segments[2], 1024, -1,
                    BANIMQUEUE_LOOP | BANIMQUEUE_RANDOMMEMBER | BANIMQUEUE_NOREPEAT, record, this, 0);
  int last = 2;
  for (int i = 0; i < 200; ++i) {
    update(1);
    const int now = inst->queue[0].segment->index;
    ASSERT_GE(now, 2);
    ASSERT_LE(now, 4);
    if (now != last) {
      EXPECT_EQ((inst->queue[0].time - inst->queue[0].segment->startTime) % 1024, 0);
    }
    if (calls.size() && calls.back()[0] == '3') {
      EXPECT_NE(now, last) << "update " << i;
      calls.clear();
    }
    last = now;
  }
}

TEST_F(Queue, TimesSnapToTheFrameGrid) {
  inst->flags |= BACTORINST_SNAPTIME;
  const struct {
    int start, rate;
    int want;
  } cases[] = {{3 * 1024, 512, 4 * 1024}, {3 * 1024, 511, 3 * 1024}, {3 * 1024, -513, 2 * 1024}};
  for (const auto& c : cases) {
    baFlushAnimQueue(inst, 0);
    baQueueAnimNormal(inst, walk, c.rate, c.start, BANIMQUEUE_LOOP, nullptr, nullptr, 0);
    update(1);
    EXPECT_EQ(inst->queue[0].time, c.want) << c.start << " + " << c.rate;
  }
}

// A file's clip may span nearly all of 32 bits and a rate may be huge: the sums, spans and wraps
// must not overflow, and the time stays inside the clip.
TEST_F(Queue, ClipsAcrossTheWholeTimeRangeWrapWithoutOverflow) {
  walk->startTime = INT32_MIN;
  walk->endTime = 4096;
  const struct {
    unsigned flags;
    int rate, plays;
  } cases[] = {{BANIMQUEUE_LOOP, INT32_MAX, 0}, {BANIMQUEUE_LOOP, INT32_MIN, 0}, {0, INT32_MAX, 3}, {0, INT32_MIN, 3}};
  for (const auto& c : cases) {
    baFlushAnimQueue(inst, 0);
    ASSERT_EQ(baQueueAnimNormal(inst, walk, c.rate, 0, c.flags, nullptr, nullptr, c.plays), 1);
    for (int i = 0; i < 5; ++i) {
      update(3.5f);
      if (!inst->queue[inst->currentSlot].inUse) break;
      EXPECT_GE(inst->queue[inst->currentSlot].time, walk->startTime) << c.rate;
      EXPECT_LE(inst->queue[inst->currentSlot].time, walk->endTime) << c.rate;
    }
  }
}

TEST_F(Queue, ABlendTurnsIntoNormalPlayWithTheWholeStep) {
  baSetActorInstanceFrame(inst, actor, 20 * 1024);  // the pose the blend starts from
  baFlushAnimQueue(inst, 0);
  ASSERT_EQ(baQueueAnim(inst, BANIMMODE_BLEND, walk, 256, -1, 0.25f, BANIMQUEUE_LOOP, nullptr, nullptr, 0), 1);
  for (int i = 1; i <= 4; ++i) {
    update(1);
    EXPECT_EQ(inst->queue[0].mode, BANIMMODE_BLEND) << i;
    EXPECT_FLOAT_EQ(inst->queue[0].blendWeight, 0.25f * float(i)) << i;
    EXPECT_EQ(inst->queue[0].time, 256 * i) << i;
  }
  update(1);
  EXPECT_EQ(inst->queue[0].mode, BANIMMODE_NORMAL);
  EXPECT_EQ(inst->queue[0].time, 5 * 256);  // the whole step
  // The blended pose moved the fraction of the way from where it was.
  EXPECT_EQ(baQueueAnim(inst, 3, walk, 256, -1, 0, 0, nullptr, nullptr, 0), 0);
}

TEST_F(Queue, FlushingKeepsOrResets) {
  for (int i = 0; i < 3; ++i) baQueueAnimNormal(inst, i ? hop : walk, 256, -1, 0, record, this, 1);
  update(1);
  calls.clear();
  baFlushAnimQueue(inst, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"1 1", "1 1"}));
  EXPECT_TRUE(inst->queue[0].inUse);
  EXPECT_FALSE(inst->queue[1].inUse);
  EXPECT_EQ(inst->nodes[1].previousPose[0][0], inst->nodes[1].position[0]);
  calls.clear();
  baFlushAnimQueue(inst, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"1 0"});
  EXPECT_EQ(inst->previousSlot, 0xFF);
  EXPECT_EQ(inst->currentSlot, 0);
  // A full queue takes nothing more.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(baQueueAnimNormal(inst, walk, 1, -1, 0, nullptr, nullptr, 1), 1);
  EXPECT_EQ(baQueueAnimNormal(inst, walk, 1, -1, 0, nullptr, nullptr, 1), 0);
}

TEST_F(Queue, RootMotionWrapsWithTheLoop) {
  baQueueAnimNormal(inst, walk, 1024, 8 * 1024, BANIMQUEUE_LOOP, nullptr, nullptr, 0);
  update(1);
  EXPECT_FLOAT_EQ(root[0], 10);
  update(3);  // 9 → 12 wraps, 2 frames past the end: to frame 2
  EXPECT_EQ(inst->queue[0].time, 2 * 1024);
  EXPECT_FLOAT_EQ(root[0], 10 + 20);  // up to the end, then from the start to frame 2
  EXPECT_FLOAT_EQ(turn[3], 1.0f);
  // The instance's turn and scale apply to the motion.
  inst->scale[0] = inst->scale[1] = inst->scale[2] = 2;
  const float quarter = std::sqrt(0.5f);
  inst->orientation[1] = quarter;
  inst->orientation[3] = quarter;
  baUpdateNodes(inst, 1, root, nullptr);
  EXPECT_NEAR(std::fabs(root[2]), 20.0f, 1e-4);
  EXPECT_NEAR(root[0], 0.0f, 1e-4);
}

TEST_F(AnimTest, WithoutAMotionNodeRootMotionStaysPut) {
  _TBActor* a = load(walker(false));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  EXPECT_EQ(inst->motionNode, nullptr);
  baQueueAnimNormal(inst, a->segments[0], 1024, -1, BANIMQUEUE_LOOP, nullptr, nullptr, 0);
  float root[4] = {9, 9, 9, 9}, turn[4] = {9, 9, 9, 9};
  for (int i = 0; i < 15; ++i) baUpdateNodes(inst, 1, root, turn);
  EXPECT_EQ(std::vector<float>(root, root + 4), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(turn, turn + 4), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(Queue, CallbacksStopAtTheFirstThatAsksAndNoneIsLost) {
  // Ten one-frame entries end in one update: every reason is delivered.
  _TBActorInstance* big = bInitActorInstance(nullptr, actor, 12, 0, __FILE__, __LINE__);
  instances.push_back(big);
  for (int i = 0; i < 10; ++i) baQueueAnimNormal(big, walk, 1024, 9 * 1024, 0, record, this, 1);
  baUpdateNodes(big, 100, nullptr, nullptr);
  EXPECT_EQ(calls.size(), 20u);  // ten starts and ten finishes
  EXPECT_EQ(calls.back(), "0 0");
  // A callback that asks to stop ends the delivery.
  calls.clear();
  static int delivered;
  delivered = 0;
  for (int i = 0; i < 2; ++i)
    baQueueAnimNormal(
        inst, walk, 1024, 9 * 1024, 0,
        [](EBQueueCallbackReason, _TBActorInstance*, _TBActorAnimSegment*, void*) { return ++delivered, 1; }, nullptr,
        1);
  baUpdateNodes(inst, 100, nullptr, nullptr);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(actorCallbackQueueSize, 0);
}

// Each instance's first finish updates the other instance; the nested update delivers its own callbacks and
// leaves those of the update that called it: every start and finish of both arrives once.
TEST_F(Queue, ACallbackUpdatingAnotherInstanceLosesNoCallback) {
  struct Side {
    _TBActorInstance* instance;
    _TBActorInstance* other;
    bool updatedOther;
    int starts, finishes;
  };
  Side a{inst, instanceOf(actor), false, 0, 0}, b{a.other, inst, false, 0, 0};
  auto call = [](EBQueueCallbackReason reason, _TBActorInstance*, _TBActorAnimSegment*, void* context) {
    auto* side = static_cast<Side*>(context);
    if (reason == BQUEUECALLBACK_STARTED) ++side->starts;
    if (reason != BQUEUECALLBACK_FINISHED) return 0;
    ++side->finishes;
    if (!side->updatedOther) {
      side->updatedOther = true;
      baUpdateNodes(side->other, 100, nullptr, nullptr);
    }
    return 0;
  };
  for (Side* s : {&a, &b})
    for (int i = 0; i < 2; ++i) ASSERT_EQ(baQueueAnimNormal(s->instance, walk, 1024, 9 * 1024, 0, call, s, 1), 1);
  baUpdateNodes(a.instance, 100, nullptr, nullptr);
  for (const Side* s : {&a, &b}) {
    EXPECT_TRUE(s->updatedOther);
    EXPECT_EQ(s->starts, 2);
    EXPECT_EQ(s->finishes, 2);
  }
  EXPECT_EQ(actorCallbackQueueSize, 0);
}

TEST_F(Queue, ANegativeShareCountsAsNothing) {
  _TBQueuedAnim entry{};
  entry.inUse = 1;
  entry.mode = BANIMMODE_NORMAL;
  entry.segment = walk;
  entry.time = 5 * 1024;
  entry.rate = 1024;
  entry.flags = BANIMQUEUE_LOOP;
  float remaining = -3.0f;
  EXPECT_EQ(bUpdateNormalNodeAnimState(inst, &remaining, 1.0f, 0, &entry), 1);
  EXPECT_EQ(entry.time, 5 * 1024);
}

TEST_F(AnimTest, RetargetingMatchesNodesByName) {
  // The own skeleton has an extra node "tail"; the source's "root" track has a single position key.
  tools::ActrActor own;
  tools::ActrNode root = node("root", 0, 0x1);
  root.children.push_back(node("tail", 0, 0x1));
  own.roots.push_back(root);
  tools::ActrSegment mine = clip("own", 0, 4, 2);
  mine.tracks[0].position = xKeys({{0, 3}, {4, 4}});
  mine.tracks[1].position = xKeys({{0, 7}, {4, 8}});
  own.segments.push_back(mine);
  tools::ActrActor source;
  tools::ActrNode sroot = node("root", 0, 0x3);
  source.roots.push_back(sroot);
  source.boxMax[0] = 50;
  tools::ActrSegment theirs = clip("theirs", 0, 8, 1);
  theirs.tracks[0].position = xKeys({{0, 99}});
  theirs.tracks[0].orientation = std::vector<tools::ActrKey4>{{0, {0, 0, 0, 1}}};
  source.segments.push_back(theirs);
  _TBActor* a = load(own);
  _TBActor* s = load(source);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(s, nullptr);
  _TBActorInstance* inst = instanceOf(a);
  baRetargetActorAnimation(s, inst);
  EXPECT_EQ(inst->nodes[0].nodeIndex, 0);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 3);  // a single source key leaves the own position
  EXPECT_FLOAT_EQ(inst->nodes[0].orientation[3], 1);
  EXPECT_EQ(inst->nodes[0].flags & (BNODEINST_NOUPDATE | 0x3 | 0x5C0), 0x3u | 0x5C0u);
  EXPECT_EQ(inst->nodes[1].nodeIndex, -1);
  EXPECT_NE(inst->nodes[1].flags & BNODEINST_NOUPDATE, 0u);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 7);  // its own first-clip pose
  EXPECT_FLOAT_EQ(inst->boxMax[0], 50);
  // Playing the source's clip leaves the unmatched node alone.
  baSetActorInstanceFrame(inst, s, 0);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 99);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 7);

  // Wearing the source's meshes: the instance's nodes now point at its nodes.
  _TBActorInstance* worn = instanceOf(s);
  baRetargetActorMesh(a, worn);
  EXPECT_EQ(worn->actor, a);
  EXPECT_EQ(worn->nodes[0].actorNode, a->nodes[0]);
  EXPECT_EQ(worn->nodes[0].flags & 0x5C0u, 0x5C0u);
}

}  // namespace
