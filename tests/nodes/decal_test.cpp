// The decal system: its limits from the record (clamped with a log line), the
// run-length free table against a plain per-vertex model over a seeded run,
// lone free vertices, replacement of the oldest, ageing, fresh and permanent
// decals, the choice of the oldest against a search of every record over a
// seeded run, camera-facing turns, moving decals, custom runs and polling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "display/primitive.h"
#include "display/view.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "tests/nodes/drawn_world_fixture.h"
#include "tools/world_writer_sky.h"
#include "world/fNodeFactories.h"

namespace {

constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
constexpr float kAt[3] = {0.0f, 0.0f, 0.0f};

struct DecalTest : DrawnWorldTest {
  void SetUp() override {
    DrawnWorldTest::SetUp();
    CFSystem::deltaTSeconds = 0.0f;
  }
  /// A system read from its record (made from the keyword's factory); the parse's log in log.
  CFWorldNodeDecalSystem* parse(const tools::WorldDecalSystemRecord& r) {
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
    tools::writeDecalSystem(w, r).integer(99);
    script(w.text());
    auto* d = static_cast<CFWorldNodeDecalSystem*>(fNodeFactories[FNODETYPE_DECALSYSTEM][0]());
    sector->AttachSiblingNode(d, nullptr);
    log = LogOf([&] { d->ParseNode(world); });
    EXPECT_EQ(world->fGetNextInt(), 99);
    return d;
  }
  static tools::WorldDecalSystemRecord limits(int vertices, int decals, int block = 6, int replace = 1) {
    tools::WorldDecalSystemRecord r;
    r.maxVertices = vertices, r.maxDecals = decals, r.blockSize = block, r.replaceOldest = replace;
    r.maxMovingDecals = decals, r.maxFacingDecals = decals;
    return r;
  }
  static _TFDecalInfo* square(CFWorldNodeDecalSystem* d, float life, const float* at = kAt) {
    return d->AddSimpleDecal(at, kUp, 2.0f, 10, 20, 30, 40, life, 1, 1, 0, 0, nullptr);
  }
  static _TBPrimVertex* vertices(CFWorldNodeDecalSystem* d) {
    return static_cast<_TBPrimVertex*>(d->vertexBuffer->data);
  }
  static std::vector<int> table(const CFWorldNodeDecalSystem* d) {
    return std::vector<int>(d->runTable, d->runTable + d->maxVertices);
  }
  std::string log;
};

TEST_F(DecalTest, RecordLimitsAreClampedToWhatTheTablesHold) {
  struct Case {
    const char* what;
    int vertices, decals, block, rate;
    int expectVertices, expectDecals, expectBlock, expectInfos, expectInterval;
    bool logged;
  };
  const Case cases[] = {
      {"60 vertices in blocks of 6 make 10 records", 60, 20, 6, 60, 60, 10, 6, 10, 1, false},
      {"a block of 3 is raised to 5", 60, 20, 3, 20, 60, 12, 5, 12, 3, false},
      {"a block above 6 would share records", 60, 20, 9, 30, 60, 10, 6, 10, 2, true},
      {"the 16-bit run table", 40000, 3, 6, 0, 32767, 3, 6, 5461, INT_MAX, true},
      {"negative limits are none", -5, -2, 6, -5, 0, 0, 6, 0, 1, true},
      {"more turns than frames still waits a frame", 60, 2, 6, 120, 60, 2, 6, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::WorldDecalSystemRecord r = limits(c.vertices, c.decals, c.block);
    r.facingUpdatesPerSecond = c.rate;
    CFWorldNodeDecalSystem* d = parse(r);
    EXPECT_EQ(d->maxVertices, c.expectVertices);
    EXPECT_EQ(d->maxDecals, c.expectDecals);
    EXPECT_EQ(d->blockSize, c.expectBlock);
    EXPECT_EQ(d->infoCount, c.expectInfos);
    EXPECT_EQ(d->facingInterval, c.expectInterval);
    EXPECT_LE(d->maxMovingDecals, d->maxDecals);
    EXPECT_EQ(log.find("WARNING") != std::string::npos, c.logged) << log;
    if (d->maxVertices > 0) {
      EXPECT_EQ(d->runTable[0], d->maxVertices);
    }
    d->Delete();
  }
}

TEST_F(DecalTest, FreedRunsMergeAndTheNextDecalTakesTheirStart) {
  CFWorldNodeDecalSystem* d = parse(limits(60, 10, 6, 0));
  // In blocks of 6 a triangle's run of 5 would share a record with the next decal.
  EXPECT_EQ(d->AddSimpleTriDecal(kAt, kUp, 2.0f, 1, 2, 3, 4, 5.0f, 1, 1, 0, 0, nullptr), nullptr);
  EXPECT_EQ(d->decalCount, 0);
  std::vector<_TFDecalInfo*> added;
  for (int i = 0; i < 10; ++i) added.push_back(square(d, 5.0f));
  ASSERT_EQ(added[9]->firstVertex, 54);
  EXPECT_EQ(square(d, 5.0f), nullptr);  // full, and nothing replaced
  const std::vector<int> full = table(d);
  EXPECT_EQ(square(d, 5.0f), nullptr);
  EXPECT_EQ(table(d), full);
  for (int k : {2, 3}) {
    added[k]->flags &= ~FDECAL_INUSE;
    d->FreeVertices(added[k]->firstVertex, 0);
  }
  EXPECT_EQ(d->runTable[12], 12);
  EXPECT_EQ(d->runTable[23], 1);
  EXPECT_EQ(d->runTable[11], -1);
  EXPECT_EQ(d->runTable[24], -6);
  EXPECT_EQ(d->searchStart, 12);
  EXPECT_EQ(d->highWater, 59);
  _TFDecalInfo* next = square(d, 5.0f);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->firstVertex, 12);
  EXPECT_EQ(d->runTable[18], 6);
  d->Delete();
}

TEST_F(DecalTest, ALoneFreeVertexRepeatsTheRunBeforeIt) {
  CFWorldNodeDecalSystem* d = parse(limits(40, 8, 5, 0));
  _TFDecalInfo* a = square(d, 5.0f);
  ASSERT_NE(d->AddSimpleTriDecal(kAt, kUp, 2.0f, 1, 2, 3, 4, 5.0f, 1, 1, 0, 0, nullptr), nullptr);
  ASSERT_NE(square(d, 5.0f), nullptr);
  a->flags &= ~FDECAL_INUSE;
  d->FreeVertices(a->firstVertex, 0);
  _TFDecalInfo* tri = d->AddSimpleTriDecal(kAt, kUp, 3.0f, 9, 8, 7, 6, 5.0f, 1, 1, 0, 0, nullptr);
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->firstVertex, 0);
  ASSERT_EQ(d->runTable[5], 1);
  const _TBPrimVertex* v = vertices(d);
  EXPECT_EQ(std::memcmp(&v[5], &v[4], sizeof v[4]), 0);
  // The triangle's corners: the middle of the square's first edge twice, then its far corners, the last twice.
  EXPECT_EQ(std::memcmp(&v[0], &v[1], sizeof v[0]), 0);
  EXPECT_EQ(std::memcmp(&v[3], &v[4], sizeof v[3]), 0);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f);
  d->Delete();
}

TEST_F(DecalTest, ReplacementTakesTheLeastLifeOfTheReplaceable) {
  CFWorldNodeDecalSystem* d = parse(limits(30, 5));
  const float lives[5] = {4.0f, FLT_MAX, 0.0f, 2.0f, 3.0f};
  std::vector<_TFDecalInfo*> added;
  for (float life : lives) added.push_back(square(d, life));
  EXPECT_TRUE(added[1]->flags & FDECAL_PERMANENT);
  added[3]->flags |= FDECAL_FRESH;
  // Life 0 goes first, then the least positive life that is not fresh: 3, then 4 and 2 (no longer fresh).
  std::vector<int> replaced;
  for (int i = 0; i < 4; ++i) {
    if (i == 2) added[3]->flags &= ~FDECAL_FRESH;
    _TFDecalInfo* fresh = square(d, 100.0f + float(i));
    ASSERT_NE(fresh, nullptr);
    replaced.push_back(fresh->firstVertex / 6);
  }
  EXPECT_EQ(replaced, (std::vector<int>{2, 4, 3, 0}));
  // What is left: the permanent decal and the four new ones, lives 100 to 103; the permanent one never goes.
  for (int i = 0; i < 4; ++i) ASSERT_NE(square(d, 200.0f), nullptr);
  EXPECT_TRUE(added[1]->flags & FDECAL_INUSE);
  for (int i = 0; i < 5; ++i)
    if (i != 1) d->decals[i].life = FLT_MAX, d->decals[i].flags |= FDECAL_PERMANENT;
  EXPECT_EQ(square(d, 1.0f), nullptr);
  d->Delete();
}

TEST_F(DecalTest, UpdateAgesRemovesAndSparesFreshAndPermanentDecals) {
  CFWorldNodeDecalSystem* d = parse(limits(60, 10, 6, 0));
  _TFDecalInfo* brief = square(d, 0.5f);
  _TFDecalInfo* fresh = square(d, 0.5f);
  fresh->flags |= FDECAL_FRESH;
  _TFDecalInfo* forever = square(d, FLT_MAX);
  _TFDecalInfo* spent = square(d, 0.0f);
  CFSystem::deltaTSeconds = 1.0f;
  d->Update();
  EXPECT_FALSE(brief->flags & FDECAL_INUSE);
  EXPECT_TRUE(fresh->flags & FDECAL_INUSE);
  EXPECT_FALSE(fresh->flags & FDECAL_FRESH);
  EXPECT_FLOAT_EQ(fresh->life, 0.5f);
  EXPECT_EQ(forever->life, FLT_MAX);
  EXPECT_FLOAT_EQ(spent->life, -1.0f);  // lowered, never removed by age
  EXPECT_EQ(d->oldestDecal, spent);
  d->Update();
  EXPECT_FALSE(fresh->flags & FDECAL_INUSE);
  EXPECT_TRUE(spent->flags & FDECAL_INUSE);
  EXPECT_EQ(d->decalCount, 2);
  d->Delete();
}

TEST_F(DecalTest, WithNoDecalsLeftTheNodeIsNotPolledUntilTheNextAdd) {
  CFWorldNodeDecalSystem* d = parse(limits(60, 10));
  constexpr uint32_t kPolled = FPOLL_UPDATE | FPOLL_FOREGROUND;
  EXPECT_EQ(d->pollingFlags & (kPolled | FPOLL_TESTVISIBILITY | FPOLL_MIDGROUND), 0u);
  EXPECT_TRUE(d->pollingFlags & FPOLL_VISIBLE);
  _TFDecalInfo* one = square(d, 0.25f);
  EXPECT_EQ(d->pollingFlags & kPolled, kPolled);
  CFSystem::deltaTSeconds = 0.5f;
  d->Update();  // ages it away
  EXPECT_EQ(d->decalCount, 0);
  EXPECT_FALSE(one->flags & FDECAL_INUSE);
  EXPECT_EQ(d->pollingFlags & kPolled, kPolled);
  d->Update();
  EXPECT_EQ(d->pollingFlags & kPolled, 0u);
  square(d, 1.0f);
  EXPECT_EQ(d->pollingFlags & kPolled, kPolled);
  d->Delete();
}

// Nodes drawn earlier in the foreground pass (the sky's sun and lens, sprite batches) leave other projections set;
// the decals are drawn in the view's perspective whatever came before.
TEST_F(DecalTest, DecalsAreDrawnInPerspectiveWhateverProjectionThePassLeft) {
  CFWorldNodeDecalSystem* d = parse(limits(60, 10));
  square(d, 1.0f);
  for (unsigned left : {0u, 2u}) {
    bdSetProjectionMode(left, 1);
    d->Render_Foreground(nullptr);
    EXPECT_EQ(bViewInfo.projectionMode, 1u) << "after projection " << left;
  }
  d->Delete();
}

TEST_F(DecalTest, FacingDecalsTurnOneInEveryInterval) {
  tools::WorldDecalSystemRecord r = limits(60, 10);
  r.facingUpdatesPerSecond = 20;  // every 3 frames
  r.facingAngle = 0.0f;           // cos 1: every visit turns
  CFWorldNodeDecalSystem* d = parse(r);
  ASSERT_EQ(d->facingInterval, 3);
  std::vector<_TFDecalInfo*> facing;
  for (int i = 0; i < 6; ++i) {
    const float at[3] = {float(i) * 10.0f, 0.0f, 0.0f};
    facing.push_back(square(d, 50.0f, at));
    d->MakeDecalCameraFacing(facing.back(), -1.0f, -1.0f);
    ASSERT_TRUE(facing.back()->flags & FDECAL_CAMERAFACING);
  }
  std::vector<int> turns(6, 0);
  for (int frame = 0; frame < 9; ++frame) {
    bFlipCount = uint32_t(frame);
    moveCamera(0.0f, 100.0f + 10.0f * float(frame), -50.0f);  // a new place each frame: a turned decal faces it
    d->Update();
    for (int i = 0; i < 6; ++i) {
      const auto* info = static_cast<_TFDecalCameraFacingInfo*>(facing[i]->extra);
      const float dx = camera->transform->position[0] - info->centre[0];
      const float dy = camera->transform->position[1] - info->centre[1];
      const float dz = camera->transform->position[2] - info->centre[2];
      const float* f = info->facing;
      // Within half a degree of the camera's direction (the turn's length is close, not exact).
      const float cosine = (f[0] * dx + f[1] * dy + f[2] * dz) /
                           std::sqrt((dx * dx + dy * dy + dz * dz) * (f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
      if (cosine > 0.99996f) ++turns[i];
    }
  }
  EXPECT_EQ(turns, std::vector<int>(6, 3));
  d->Delete();
}

TEST_F(DecalTest, AFacingDecalTurnsOnlyPastItsAngle) {
  tools::WorldDecalSystemRecord r = limits(60, 10);
  r.facingAngle = std::acos(0.9f) / 0.0174533f;
  CFWorldNodeDecalSystem* d = parse(r);
  const float forward[3] = {0.0f, 0.0f, 1.0f};
  moveCamera(0.0f, 0.0f, 100.0f);
  _TFDecalInfo* decal = d->AddSimpleDecal(kAt, forward, 2.0f, 1, 1, 1, 1, 10.0f, 1, 1, 0, 0, nullptr);
  d->MakeDecalCameraFacing(decal, -1.0f, 0.0f);
  const auto* info = static_cast<_TFDecalCameraFacingInfo*>(decal->extra);
  ASSERT_NEAR(info->cosAngle, 0.9f, 1e-4f);
  for (float degrees : {25.0f, 26.5f}) {
    const float a = degrees * 0.0174533f;
    float eye[3] = {100.0f * std::sin(a), 0.0f, 100.0f * std::cos(a)};
    d->UpdateCameraFacingDecal(decal, eye);
    const bool turned = std::fabs(info->facing[0] - std::sin(a)) < 1e-3f;
    EXPECT_EQ(turned, degrees > 25.84f) << degrees;
    EXPECT_EQ(turned, std::fabs(vertices(d)[decal->firstVertex].nx - std::sin(a)) < 1e-3f) << degrees;
  }
  // Without a camera a decal becomes facing but stays as it was laid.
  fCurrentCamera = nullptr;
  _TFDecalInfo* second = d->AddSimpleDecal(kAt, forward, 2.0f, 1, 1, 1, 1, 10.0f, 1, 1, 0, 0, nullptr);
  const _TBPrimVertex before = vertices(d)[second->firstVertex];
  d->MakeDecalCameraFacing(second, -1.0f, -1.0f);
  EXPECT_TRUE(second->flags & FDECAL_CAMERAFACING);
  EXPECT_EQ(std::memcmp(&before, &vertices(d)[second->firstVertex], sizeof before), 0);
  fCurrentCamera = camera;
  d->Delete();
}

TEST_F(DecalTest, MovingDecalsFollowTheirNodeAndGoWithIt) {
  CFWorldNodeDecalSystem* d = parse(limits(60, 10));
  auto makeNode = [&](float x) {
    auto* n = bkNew(0x100D) CFWorldNodeAdvanced(FNODETYPE_NODE, 1);
    n->currentTransform = bkNew(0x100D) CFTransform(0);
    n->currentTransform->position[0] = x;
    sector->AttachSiblingNode(n, nullptr);
    return n;
  };
  CFWorldNodeAdvanced* a = makeNode(10.0f);
  CFWorldNodeAdvanced* b = makeNode(-10.0f);
  const float at[3] = {10.0f, 0.0f, 0.0f};
  _TFDecalInfo* onA = square(d, 9.0f, at);
  _TFDecalInfo* onB = square(d, 9.0f);
  _TFDecalInfo* plain = square(d, 9.0f);
  d->AttachDecalToNode(onA, a);
  d->AttachDecalToNode(onB, b);
  d->MakeDecalCameraFacing(onA, -1.0f, -1.0f);  // refused: one extra record a decal
  EXPECT_FALSE(onA->flags & FDECAL_CAMERAFACING);
  const float x0 = vertices(d)[onA->firstVertex].x;
  a->currentTransform->position[1] = 5.0f;
  d->UpdateMovingDecals();
  EXPECT_FLOAT_EQ(vertices(d)[onA->firstVertex].x, x0);
  EXPECT_FLOAT_EQ(vertices(d)[onA->firstVertex].y, 5.0f);
  EXPECT_NEAR(vertices(d)[onA->firstVertex].ny, 1.0f, 1e-6f);  // a direction: not moved with the node
  d->RemoveDecalsAttachedTo(nullptr);
  EXPECT_FALSE(onA->flags & FDECAL_INUSE);
  EXPECT_FALSE(onB->flags & FDECAL_INUSE);
  EXPECT_TRUE(plain->flags & FDECAL_INUSE);
  EXPECT_EQ(d->movingCount, 0);
  EXPECT_EQ(d->decalCount, 1);
  d->Delete();
}

TEST_F(DecalTest, CustomRunsAreCountedAsIntsAndReadOnlyTheCallersVertices) {
  CFWorldNodeDecalSystem* d = parse(limits(250, 40, 5));
  struct Case {
    const char* what;
    int count, reserve, degenerates;
    bool made;
  };
  const Case cases[] = {
      {"255 with degenerates is 257", 255, 0, 1, false},
      {"more than the buffer", 251, 0, 1, false},
      {"shorter than a block", 4, 0, 0, false},
      {"a block exactly", 5, 0, 0, true},
      {"with degenerates", 4, 0, 1, true},
      {"a reserve beyond the count", 3, 9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exactly count vertices: the sanitizer sees any read past them.
    std::vector<_TBPrimVertex> source(size_t(c.count));
    for (int i = 0; i < c.count; ++i) source[size_t(i)] = _TBPrimVertex{float(i + 1), 0, 0, 0, 1, 0, 1, 2, 3, 4, 0, 0};
    _TFDecalInfo* decal = d->AddCustomDecal(source.data(), uint8_t(c.count), 5.0f, uint8_t(c.reserve), c.degenerates);
    ASSERT_EQ(decal != nullptr, c.made);
    if (!decal) continue;
    const int n = std::max(c.reserve, c.count) + (c.degenerates ? 2 : 0);
    EXPECT_EQ(decal->vertexCount, n);
    const _TBPrimVertex* run = vertices(d) + decal->firstVertex;
    EXPECT_FLOAT_EQ(run[0].x, 1.0f);
    EXPECT_FLOAT_EQ(run[n - 1].x, float(c.count));
  }
  d->Delete();
}

// A plain per-vertex model of the free table: which decal owns each vertex, with the same search rules.
struct RunModel {
  explicit RunModel(int size) : owner(size_t(size), -1) {}
  int size() const { return int(owner.size()); }
  int allocate(int n, int id) {
    for (int i = searchStart; i < size() - 1;) {
      if (owner[size_t(i)] < 0) {
        int free = 0;
        while (i + free < size() && owner[size_t(i + free)] < 0) ++free;
        if (free >= n) {
          for (int k = 0; k < n; ++k) owner[size_t(i + k)] = id;
          highWater = std::max(highWater, i + n - 1);
          if (i == searchStart) searchStart = i + n;
          return i;
        }
        i += free;
      } else {
        const int o = owner[size_t(i)];
        while (i < size() && owner[size_t(i)] == o) ++i;
      }
    }
    return -1;
  }
  void free(int first) {
    const int o = owner[size_t(first)];
    int end = first;
    while (end < size() && owner[size_t(end)] == o) owner[size_t(end++)] = -1;
    if (highWater == end - 1) {
      highWater = 0;
      for (int j = first - 1; j >= 0; --j)
        if (owner[size_t(j)] >= 0) {
          highWater = j;
          break;
        }
    }
    searchStart = std::min(searchStart, first);
  }
  /// The run-length table these owners make.
  std::vector<int> table() const {
    std::vector<int> t(owner.size());
    for (int i = size() - 1; i >= 0; --i) {
      const bool sameRun = i + 1 < size() && owner[size_t(i + 1)] == owner[size_t(i)];
      const int rest = sameRun ? std::abs(t[size_t(i + 1)]) + 1 : 1;
      t[size_t(i)] = owner[size_t(i)] < 0 ? rest : -rest;
    }
    return t;
  }
  std::vector<int> owner;
  int searchStart = 0;
  int highWater = 0;
};

TEST_F(DecalTest, ASeededRunKeepsTheTableEqualToAPerVertexModel) {
  constexpr int kVertices = 600;
  CFWorldNodeDecalSystem* d = parse(limits(kVertices, 120, 5, 0));
  RunModel model(kVertices);
  std::mt19937 random(20261227u);
  std::map<int, _TFDecalInfo*> live;  // by first vertex
  std::map<int, float> lives;
  std::vector<_TBPrimVertex> source(40);
  int nextId = 0;
  for (int step = 0; step < 3000; ++step) {
    const unsigned action = random() % 10;
    if (action < 6 || live.empty()) {
      const int n = 5 + int(random() % 26);
      const float life = 1.0f + float(step);
      const int expected = int(live.size()) < d->maxDecals ? model.allocate(n, nextId++) : -1;
      _TFDecalInfo* decal = d->AddCustomDecal(source.data(), uint8_t(n), life, 0, 0);
      ASSERT_EQ(decal ? int(decal->firstVertex) : -1, expected) << "step " << step;
      if (decal) live[decal->firstVertex] = decal, lives[decal->firstVertex] = life;
    } else if (action < 9) {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      it->second->flags &= ~FDECAL_INUSE;
      d->FreeVertices(it->first, 0);
      model.free(it->first);
      lives.erase(it->first);
      live.erase(it);
    } else {
      // The replacement takes the least life: in this run, the earliest added.
      auto oldest = std::min_element(lives.begin(), lives.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
      ASSERT_EQ(d->RemoveOldestDecal(FDECALTYPE_ANY), 1);
      model.free(oldest->first);
      live.erase(oldest->first);
      lives.erase(oldest);
    }
    ASSERT_EQ(table(d), model.table()) << "step " << step;
    ASSERT_EQ(d->searchStart, model.searchStart) << "step " << step;
    ASSERT_EQ(d->highWater, model.highWater) << "step " << step;
    ASSERT_EQ(d->decalCount, int(live.size()));
    if (!live.empty()) {
      // The strip: from the first used vertex to the last.
      const int first = d->runTable[0] > 0 ? d->runTable[0] : 0;
      ASSERT_EQ(first, live.begin()->first);
      ASSERT_EQ(d->highWater, live.rbegin()->first + live.rbegin()->second->vertexCount - 1);
    }
  }
  d->Delete();
}

// The choice a search of every record makes: the least life among the replaceable of the kind, the first record on
// a tie.
_TFDecalInfo* searchedOldest(const CFWorldNodeDecalSystem* d, EFDecalType type) {
  _TFDecalInfo* oldest = nullptr;
  for (int32_t i = 0; i < d->infoCount; ++i) {
    _TFDecalInfo& decal = d->decals[i];
    if (!(decal.flags & FDECAL_INUSE) || (decal.flags & (FDECAL_PERMANENT | FDECAL_FRESH))) continue;
    const bool facing = (decal.flags & FDECAL_CAMERAFACING) != 0;
    if ((type == FDECALTYPE_PLAIN && facing) || (type == FDECALTYPE_CAMERAFACING && !facing) ||
        type == FDECALTYPE_MOVING)
      continue;
    if (!oldest || decal.life < oldest->life) oldest = &decal;
  }
  return oldest;
}

TEST_F(DecalTest, TheOldestIsTheDecalASearchOfEveryRecordFindsOverASeededRun) {
  tools::WorldDecalSystemRecord r = limits(240, 40);
  r.maxFacingDecals = 6;
  CFWorldNodeDecalSystem* d = parse(r);
  fCurrentCamera = nullptr;  // facing decals keep their place
  std::mt19937 random(20261228u);
  // Few lives, so that ties are common; large negative ones that ageing rounds into ties; permanent ones.
  const float lives[] = {1.0f, 2.0f, 2.0f, 3.0f, 0.0f, -1.0f, -3.0e7f, -3.0e7f - 2.0f, -3.0e7f + 2.0f, FLT_MAX};
  const float steps[] = {0.0f, 0.5f, 1.0f, 1.5f, 1.0f / 60.0f};
  int replaced = 0, wraps = 0;
  for (int step = 0; step < 6000; ++step) {
    const unsigned action = random() % 20;
    if (action < 12) {
      // Once full, the system makes room: the decal Update noted when it is still there, else the oldest.
      const bool full = d->decalCount >= d->maxDecals;
      _TFDecalInfo* expected = full && d->oldestDecal && (d->oldestDecal->flags & FDECAL_INUSE)
                                   ? d->oldestDecal
                                   : full ? searchedOldest(d, FDECALTYPE_ANY) : nullptr;
      const int16_t expectedFirst = expected ? expected->firstVertex : -1;
      _TFDecalInfo* added = square(d, lives[random() % std::size(lives)]);
      if (expected) {
        ASSERT_NE(added, nullptr) << "step " << step;
        // The new decal takes the freed run's start when it was the first free one; else the old one is gone.
        EXPECT_TRUE(added == expected ? added->firstVertex == expectedFirst : !(expected->flags & FDECAL_INUSE))
            << "step " << step;
        ++replaced;
      }
      if (added && random() % 4 == 0) d->MakeDecalCameraFacing(added, -1.0f, -1.0f);
    } else if (action < 15) {
      CFSystem::deltaTSeconds = steps[random() % std::size(steps)];
      wraps += d->decalCount == d->maxDecals;
      d->Update();
    } else if (action < 17) {
      // What callers do from outside: make a decal fresh until the next Update, or free its run.
      _TFDecalInfo& decal = d->decals[random() % unsigned(d->infoCount)];
      if (!(decal.flags & FDECAL_INUSE)) continue;
      if (action == 15) {
        decal.flags |= FDECAL_FRESH;
      } else if (!(decal.flags & FDECAL_CAMERAFACING)) {
        decal.flags &= ~FDECAL_INUSE;
        d->FreeVertices(decal.firstVertex, 0);
      }
    } else {
      const EFDecalType type = EFDecalType(random() % 4);
      _TFDecalInfo* expected = searchedOldest(d, type);
      EXPECT_EQ(d->FindOldestDecal(type), expected) << "step " << step << " type " << type;
      if (expected && action == 19) {
        ASSERT_EQ(d->RemoveOldestDecal(type), 1);
        EXPECT_FALSE(expected->flags & FDECAL_INUSE) << "step " << step;
      }
    }
    for (EFDecalType type : {FDECALTYPE_PLAIN, FDECALTYPE_CAMERAFACING})
      ASSERT_EQ(d->FindOldestDecal(type), searchedOldest(d, type)) << "step " << step << " type " << type;
  }
  EXPECT_GT(replaced, 1000);
  EXPECT_GT(wraps, 100);
  fCurrentCamera = camera;
  d->Delete();
}

}  // namespace
