// The common prop record: golden bytes of a scenic prop with a body and a
// room, the packed position and rotation, the alignment after them, the
// shorter record without a body; restoring place, shown and enabled bits,
// exclusion and body flags; an unknown room and a short record; the
// animation part's queue records, replayed last to first, kept without an
// instance, and ended where they run past the node's record; with nothing
// replayed, the remembered clip posed, else the fallback clip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFResourceClient.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/props/CPropScenery.h"
#include "kernel/crc.h"
#include "simulation/body.h"
#include "tests/props/game_world_fixture.h"
#include "tools/progress_writer.h"
#include "world/fSaveStream.h"

namespace {

// A queue of three entries, the current one second, over two clips.
TFAnimSegmentInfo sClips[2];
TFAnimQueueEntry sQueue[3];
int sCurrent = 1;

_TBActorAnimSegment* clip(int i) { return reinterpret_cast<_TBActorAnimSegment*>(&sClips[i]); }

void fakeQueueHooks() {
  feActorHooks.segmentInfo = [](const _TBActorAnimSegment* s, TFAnimSegmentInfo* out) {
    *out = *reinterpret_cast<const TFAnimSegmentInfo*>(s);
  };
  feActorHooks.queueLength = [](const _TBActorInstance*) { return 3; };
  feActorHooks.queueCurrent = [](const _TBActorInstance*) { return sCurrent; };
  feActorHooks.queueEntry = [](const _TBActorInstance*, int i, TFAnimQueueEntry* e) { *e = sQueue[i]; };
}

/// A scenic prop that notes what it is asked to play.
struct ReplayingScenic : CPropScenic {
  struct Play {
    uint32_t segment;
    int loop;
    unsigned flags;
    int priority;
    float speed, frame;
  };
  int PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore, unsigned int flags, int priority,
                     float, float speed, float startFrame) override {
    plays.push_back({animCrc, int(loop), flags, priority, speed, startFrame});
    return 1;
  }
  std::vector<Play> plays;
};

struct PropRecordTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Crate", crate, 0, 0, 0)};
    loadWorld({{sim}});
  }
  void TearDown() override {
    for (CPropBase* p : props) {
      p->body = nullptr;
      if (p->actorResource) p->actorResource->instance = nullptr;
      delete p;
    }
    g_ppSaveDataPos = nullptr;
    GameWorldTest::TearDown();
  }
  CPropScenic* scenic(bool withBody, CPropScenic* made = nullptr) {
    auto* p = made ? made : GAME_NEW CPropScenic();
    props.push_back(p);
    p->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SCENIC]->nameCrc, 1);
    p->currentTransform = bkNew(0x100D) CFTransform(0);
    p->currentTransform->AddRef(FREF_STRONG);
    if (withBody) p->body = object("Crate")->body;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    return p;
  }
  std::vector<uint8_t> save(CPropBase* p) {
    std::vector<uint8_t> bytes(256, 0xEE);  // padding is left as it is
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    p->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    bytes.resize(c.pos());
    return bytes;
  }
  void load(CPropBase* p, std::vector<uint8_t> bytes) {
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    p->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
  }
  /// A bodiless scenic prop with an animating actor of a three-entry queue; with a stand-in instance when asked.
  ReplayingScenic* animated(bool withInstance) {
    auto* p = static_cast<ReplayingScenic*>(scenic(false, GAME_NEW ReplayingScenic()));
    p->actorResource = bkNew(0x100D) CFAnimatingActorResource(0u, "figure", 3, FPROP_ANIMATEDACTORFLAGS);
    p->animationSlots = 3;
    p->ShowNode(1);
    p->EnableNode(1);
    if (withInstance) p->actorResource->instance = reinterpret_cast<_TBActorInstance*>(&sQueue);
    return p;
  }
  std::vector<CPropBase*> props;
};

TEST_F(PropRecordTest, TheCommonRecordsGoldenBytesAndItsShorterFormWithoutABody) {
  CPropScenic* p = scenic(true);
  const float at[4] = {123456.7f, 10.0f, -5.0f, 1.0f};
  const float turned[4] = {0.0f, 0.6f, 0.0f, -0.8f};  // w < 0: stored negated
  std::memcpy(p->currentTransform->position, at, sizeof at);
  std::memcpy(p->currentTransform->rotation, turned, sizeof turned);
  p->nodeFlags = 0x00C00001u;
  const uint32_t bodyFlags = p->body->flags;
  const std::vector<uint8_t> bytes = save(p);
  const std::vector<uint8_t> expected = {
      0x00, 0x04, 0x78, 0x90, 0x00, 0x02, 0xFF, 0xFF,  // scale 4; 30864, 2, -1
      0x00, 0x00, 0xB5, 0x00, 0x00, 0x00,              // 0, -19200, 0
      0xEE, 0xEE,                                      // to the next word
      0x00, 0xC0, 0x00, 0x01,                          // node flags
      0x00, 0x00, 0x00, 0x01,                          // in its simulation
      0x00, 0x00, 0x00, 0x00,                          // no room
      uint8_t(bodyFlags >> 24), uint8_t(bodyFlags >> 16), uint8_t(bodyFlags >> 8), uint8_t(bodyFlags),
  };
  EXPECT_EQ(bytes, expected);

  CPropScenic* bare = scenic(false);
  std::memcpy(bare->currentTransform->position, at, sizeof at);
  EXPECT_EQ(save(bare).size(), bytes.size() - 4);

  // Read back into another prop: the packed place, the bits, the body's flags.
  CPropScenic* q = scenic(true);
  q->nodeFlags = 0;
  load(q, bytes);
  EXPECT_EQ(q->currentTransform->position[0], 123456.0f);
  EXPECT_EQ(q->currentTransform->position[1], 8.0f);
  EXPECT_EQ(q->currentTransform->position[2], -4.0f);
  EXPECT_NEAR(q->currentTransform->rotation[1], -0.6f, 1e-4f);
  EXPECT_NEAR(q->currentTransform->rotation[3], 0.8f, 1e-4f);
  EXPECT_EQ(q->nodeFlags & 0x00C00000u, 0x00C00000u);
  EXPECT_EQ(q->simFlags & FSIMOBJ_EXCLUDED, 0u);
  EXPECT_EQ(q->body->flags, bodyFlags);
}

TEST_F(PropRecordTest, RestoresExclusionHidingAndNothingFromAnUnknownRoomOrAShortRecord) {
  CPropScenic* p = scenic(true);
  p->nodeFlags = 0;  // hidden and disabled
  std::vector<uint8_t> bytes = save(p);
  bytes[20 + 3] = 0;  // not in the simulation
  bytes[24] = 0x12;   // a room no node is
  CPropScenic* q = scenic(true);
  q->ShowNode(1);
  q->EnableNode(1);
  const std::string log = LogOf([&] { load(q, bytes); });
  EXPECT_EQ(q->nodeFlags & 0x00C00000u, 0u);
  EXPECT_NE(q->simFlags & FSIMOBJ_EXCLUDED, 0u);
  EXPECT_EQ(q->room, nullptr);
  q->ExcludeFromSimulation(0);

  // Cut short: nothing is applied.
  q->currentTransform->position[0] = 7.0f;
  bytes.resize(bytes.size() - 2);
  EXPECT_NE(LogOf([&] { load(q, bytes); }).find("ERROR"), std::string::npos);
  EXPECT_EQ(q->currentTransform->position[0], 7.0f);
}

TEST_F(PropRecordTest, TheAnimationPartWritesTheQueueAndReplaysItLastToFirst) {
  const FEActorHooks savedHooks = feActorHooks;
  fakeQueueHooks();
  sClips[0] = {0xA0A0A0A0u, 0, 10 * 1024, 1024, nullptr, 0xA0A0A0A0u, 3};
  sClips[1] = {0xB0B0B0B0u, 0, 0, 1024, nullptr, 0xB0B0B0B0u, 0};
  sQueue[1] = {1, 0x1, 1, clip(0), {}, 2560, 2048};  // a quarter through, looping, at twice the speed
  sQueue[2] = {};                                    // free: skipped
  sQueue[0] = {1, 0x10, 1, clip(1), {}, 0, 1024};    // a clip of no length, a random member at every loop
  ReplayingScenic* p = animated(true);
  auto* actor = static_cast<CFAnimatingActorResource*>(p->actorResource);
  actor->restSegment = 0xA0A0A0A0u;
  actor->restPosition = 0.25f;
  const std::vector<uint8_t> bytes = save(p);
  ASSERT_EQ(bytes.size(), 28u + 12u + 3u * 24u + 4u);
  auto word = [&](size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  EXPECT_EQ(word(28), 0x3E800000u);  // the remembered frame, then clip
  EXPECT_EQ(word(32), 0xA0A0A0A0u);
  EXPECT_EQ(word(36), 1u);           // the queue follows
  const std::vector<uint8_t> first = {0x3E, 0x80, 0x00, 0x00, 0x00, 0x03, 0xEE, 0xEE, 0xA0, 0xA0, 0xA0, 0xA0,
                                      0x00, 0x00, 0x00, 0x01, 0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 40, bytes.begin() + 64), first);  // the short unaligned, padded
  EXPECT_EQ(word(64), 0u);
  EXPECT_EQ(word(72), 0xB0B0B0B0u);
  EXPECT_EQ(word(76), 2u);
  EXPECT_EQ(word(80), 0x3F800000u);
  EXPECT_EQ(word(96), 0u);  // the third record is empty
  EXPECT_EQ(word(108), 0x80000000u);
  EXPECT_EQ(word(112), 2u);  // two live records

  // Replayed last to first: the current entry's clip is the one left playing.
  ReplayingScenic* q = animated(true);
  load(q, bytes);
  ASSERT_EQ(q->plays.size(), 2u);
  EXPECT_EQ(q->plays[0].segment, 0xB0B0B0B0u);
  EXPECT_EQ(q->plays[0].loop, 2);
  const ReplayingScenic::Play& last = q->plays[1];
  EXPECT_EQ(last.segment, 0xA0A0A0A0u);
  EXPECT_EQ(last.loop, 1);
  EXPECT_EQ(last.flags, 0u);
  EXPECT_EQ(last.priority, 3);
  EXPECT_EQ(last.speed, 2.0f);
  EXPECT_EQ(last.frame, 0.25f);
  EXPECT_EQ(static_cast<CFAnimatingActorResource*>(q->actorResource)->restPosition, 0.25f);

  // Without an instance the records are kept, and the next save writes them again.
  ReplayingScenic* r = animated(false);
  load(r, bytes);
  EXPECT_TRUE(r->plays.empty());
  EXPECT_EQ(save(r), bytes);

  // Records that run past the node's record end the animation part: nothing replayed, the remembered clip kept.
  ReplayingScenic* cut = animated(true);
  std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + 100);
  const std::string log = LogOf([&] { load(cut, shorter); });
  EXPECT_NE(log.find("run past its record"), std::string::npos) << log;
  EXPECT_TRUE(cut->plays.empty());
  EXPECT_EQ(static_cast<CFAnimatingActorResource*>(cut->actorResource)->restSegment, 0xA0A0A0A0u);
  EXPECT_EQ(static_cast<CFAnimatingActorResource*>(cut->actorResource)->restPosition, 0.25f);

  // The builder's record is the one the prop writes (the builder pads with zeros); one written by an actor
  // of a shorter queue runs out before this actor's third record.
  tools::PropRecordFields fields;
  fields.nodeFlags = word(16);
  fields.animation = true;
  fields.frame = 0.25f;
  fields.segment = 0xA0A0A0A0u;
  fields.hasQueue = true;
  fields.queue = {{0.25f, 3, 0xA0A0A0A0u, 1, 2.0f}, {0.0f, 0, 0xB0B0B0B0u, 2, 1.0f}, {}};
  fields.active = 2;
  std::vector<uint8_t> built = tools::ProgressStreamWriter().propRecord(fields).body();
  std::vector<uint8_t> padded = bytes;
  for (size_t at : {14u, 15u, 46u, 47u, 70u, 71u, 94u, 95u}) padded[at] = 0;
  EXPECT_EQ(built, padded);
  fields.queue.pop_back();
  ReplayingScenic* shortQueue = animated(true);
  const std::string shortLog =
      LogOf([&] { load(shortQueue, tools::ProgressStreamWriter().propRecord(fields).body()); });
  EXPECT_NE(shortLog.find("run past its record"), std::string::npos);
  EXPECT_TRUE(shortQueue->plays.empty());

  // Not playing: no queue, and the restore takes the remembered clip at its frame.
  sQueue[1].active = 0;
  sQueue[0].active = 0;
  ReplayingScenic* still = animated(true);
  actor->restPosition = 0.5f;
  const std::vector<uint8_t> quiet = save(p);
  EXPECT_EQ(quiet.size(), 40u);
  EXPECT_EQ(quiet[39], 0u);
  load(still, quiet);
  EXPECT_TRUE(still->plays.empty());
  EXPECT_EQ(static_cast<CFAnimatingActorResource*>(still->actorResource)->restSegment, 0xA0A0A0A0u);
  EXPECT_EQ(static_cast<CFAnimatingActorResource*>(still->actorResource)->restPosition, 0.5f);
  feActorHooks = savedHooks;
}

// Nothing replayed: the remembered clip at its frame when the clips hold it; else, once they are loaded, frame 0
// of the clip named "idle", else of the first clip; without loaded clips nothing is posed and the remembered clip
// waits for them.
TEST_F(PropRecordTest, WithNothingReplayedTheRestorePosesTheRememberedClipElseTheFallback) {
  const FEActorHooks savedHooks = feActorHooks;
  fakeQueueHooks();
  static std::vector<_TBActorAnimSegment*> sHeld;
  static std::vector<std::pair<const _TBActorAnimSegment*, float>> sPosed;
  feActorHooks.findSegmentByCRC = [](_TBActor*, unsigned int crc) -> _TBActorAnimSegment* {
    for (_TBActorAnimSegment* s : sHeld)
      if (reinterpret_cast<const TFAnimSegmentInfo*>(s)->nameCrc == crc) return s;
    return nullptr;
  };
  feActorHooks.findSegmentOfTypeByCRC = [](_TBActor*, unsigned int, int) -> _TBActorAnimSegment* { return nullptr; };
  feActorHooks.setAnimSegmentFrame = [](_TBActorInstance*, _TBActorAnimSegment* s, float at) {
    sPosed.push_back({s, at});
  };
  const uint32_t wave = bkStringCRC("wave", 0), idle = bkStringCRC("idle", 0), jump = bkStringCRC("jump", 0);
  TFAnimSegmentInfo clips[3] = {};
  clips[0].nameCrc = jump;
  clips[1].nameCrc = wave;
  clips[2].nameCrc = idle;
  auto segment = [&](int i) { return reinterpret_cast<_TBActorAnimSegment*>(&clips[i]); };
  const struct {
    const char* what;
    std::vector<int> held;  // the clips' segments, in order
    bool loaded;
    uint32_t remembered;
    int posed;  // -1: none
    float at;
  } cases[] = {
      {"the remembered clip", {0, 1, 2}, true, wave, 1, 0.75f},
      {"the fallback by name", {0, 2}, true, wave, 2, 0.0f},
      {"the first clip", {0}, true, wave, 0, 0.0f},
      {"no remembered clip", {0, 2}, true, 0u, 2, 0.0f},
      {"clips not loaded", {0, 1, 2}, false, wave, -1, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sHeld.clear();
    sPosed.clear();
    for (int i : c.held) sHeld.push_back(segment(i));
    _TBActor actor{};
    actor.segments = sHeld.data();
    actor.segmentCount = uint32_t(sHeld.size());
    CFResource source(0u, "figure", FRESCLIENT_ACTOR);
    source.resource = reinterpret_cast<_TBResourceInfo*>(&actor);
    if (c.loaded) source.flags |= FRESCLIENT_LOADED;
    sQueue[0] = sQueue[1] = sQueue[2] = {};
    ReplayingScenic* p = animated(true);
    auto* a = static_cast<CFAnimatingActorResource*>(p->actorResource);
    a->animationResource = &source;
    tools::PropRecordFields fields;
    fields.animation = true;
    fields.frame = 0.75f;
    fields.segment = c.remembered;
    load(p, tools::ProgressStreamWriter().propRecord(fields).body());
    a->animationResource = nullptr;
    EXPECT_TRUE(p->plays.empty());
    if (c.posed < 0) {
      EXPECT_TRUE(sPosed.empty());
    } else {
      ASSERT_EQ(sPosed.size(), 1u);
      EXPECT_EQ(sPosed[0].first, segment(c.posed));
      EXPECT_EQ(sPosed[0].second, c.at);
    }
    EXPECT_EQ(a->restSegment, c.remembered);
    EXPECT_EQ(a->restPosition, 0.75f);
  }
  feActorHooks = savedHooks;
}

}  // namespace
