// The vertex staging shared by the particle systems: quads staged in the
// locked cache reach the room a full batch at a time and the rest at the end,
// go straight to the room without the cache, and stop with under 4 left.
#include <gtest/gtest.h>

#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "nodes/fVertexStaging.h"

namespace {

// The cache pointer is global, so it is put back after each test; otherwise later code would stage
// into a vector that no longer exists.
struct VertexStagingTest : ::testing::Test {
  void SetUp() override { saved = bLockedCache; }
  void TearDown() override { bLockedCache = saved; }
  void* saved = nullptr;
};

// Tags each vertex with its quad in x and its corner in y, so vertex i of the room must read i / 4
// and i % 4.
void writeQuad(_TBPrimVertex* quad, int index) {
  for (int v = 0; v < 4; ++v) quad[v].x = float(index), quad[v].y = float(v);
}

TEST_F(VertexStagingTest, StagedQuadsArriveAFullBatchAtATimeThenTheRest) {
  // The room takes one full batch of 64 quads, then 6 more that never fill a second batch, with 3
  // vertices over.
  std::vector<_TBPrimVertex> cache(CFVertexStaging::kBatch), room(283);
  // Quad numbers start at 0, so -1 marks a vertex nothing has written.
  for (_TBPrimVertex& v : room) v.x = -1.0f;
  bLockedCache = cache.data();
  CFVertexStaging staging(room.data(), int(room.size()));
  int quads = 0;
  while (staging.HasRoom()) {
    writeQuad(staging.NextQuad(), quads);
    staging.Commit();
    ++quads;
    if (quads == 63) {
      EXPECT_EQ(room[0].x, -1.0f) << "nothing copied before the batch is full";
    }
    if (quads == 64) {
      EXPECT_EQ(room[255].x, 63.0f) << "the full batch copied";
    }
    if (quads == 65) {
      EXPECT_EQ(room[256].x, -1.0f) << "the next batch still staged";
    }
  }
  EXPECT_EQ(quads, 70) << "283 vertices hold 70 quads";
  // Finish copies the 24 vertices still staged and returns the total, 280, not just the last part.
  EXPECT_EQ(staging.Finish(), 280);
  for (int i = 0; i < 280; ++i) {
    EXPECT_EQ(room[size_t(i)].x, float(i / 4)) << i;
    EXPECT_EQ(room[size_t(i)].y, float(i % 4)) << i;
  }
  EXPECT_EQ(room[280].x, -1.0f) << "the spare vertices untouched";
}

TEST_F(VertexStagingTest, WithoutTheCacheQuadsGoStraightToTheRoom) {
  bLockedCache = nullptr;
  std::vector<_TBPrimVertex> room(9);
  CFVertexStaging staging(room.data(), 9);
  ASSERT_TRUE(staging.HasRoom());
  EXPECT_EQ(staging.NextQuad(), room.data());
  // Until Commit, NextQuad hands out the same place again, so this fills the quad checked above.
  writeQuad(staging.NextQuad(), 5);
  staging.Commit();
  EXPECT_EQ(room[3].x, 5.0f);
  EXPECT_EQ(staging.NextQuad(), room.data() + 4);
  // The second quad is counted without being written: Commit alone moves the position on.
  staging.Commit();
  EXPECT_FALSE(staging.HasRoom()) << "1 vertex left";
  EXPECT_EQ(staging.Finish(), 8);
}

TEST_F(VertexStagingTest, UnderFourVerticesHoldNoQuad) {
  std::vector<_TBPrimVertex> cache(CFVertexStaging::kBatch), room(3);
  for (void* c : {static_cast<void*>(cache.data()), static_cast<void*>(nullptr)}) {
    bLockedCache = c;
    CFVertexStaging staging(room.data(), 3);
    EXPECT_FALSE(staging.HasRoom());
    EXPECT_EQ(staging.Finish(), 0);
  }
}

}  // namespace
