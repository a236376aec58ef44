// Render statistics: the flip's fold of a known frame into the last frame and
// the totals, and the once-a-second take-over with its non-zero countdown.
#include "display/renderstats.h"
#include "kernel/timer.h"
#include "tests/display/display_fixture.h"
#include "tests/support/log_capture.h"

namespace {

struct RenderStats : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  static uint64_t ms(float m) { return bkMillisecondsToTimer(m); }
};

TEST_F(RenderStats, TheFlipFoldsAKnownFrame) {
  const struct {
    int counter;
    uint32_t count;
  } frame[] = {
      {BRS_DEFAULT_TRIANGLES, 100},   {BRS_SKINNED_TRIANGLES, 20},   {BRS_ASYNC_TRIANGLES, 3},
      {BRS_DRAW_PRIMITIVE_TRIANGLES, 4000}, {BRS_DEFAULT_TEXTURES_SIZE, 65536}, {BRS_ASYNC_TEXTURES_SIZE, 1024},
      {BRS_DEFAULT_ACTORS, 5},        {BRS_SKINNED_ACTORS, 2},       {BRS_ASYNC_ACTORS, 1},
      {BRS_ACTOR_SKINNED_VERTS, 300}, {BRS_ACTOR_MESH_VERTS, 40},    {BRS_ACTOR_ASYNC_VERTS, 5},
      {70, 7},  // a counter without a name of its own is carried like the others
  };
  bFrameStartTime = bkTimerRead();  // short frames: no second ends during the test
  for (int f = 1; f <= 2; ++f) {
    bRenderStatCurr[BRS_TOTAL_TRIANGLES] = 999;  // totals are rebuilt, not added to
    for (const auto& c : frame) bRenderStatCurr[c.counter] = c.count;
    bdBeginScene();
    bdEndScene();
    bdFlip(0, 0, 0, 127, 0);
    EXPECT_EQ(bRenderStat[BRS_TOTAL_TRIANGLES], 4123u);
    EXPECT_EQ(bRenderStat[BRS_TOTAL_TEXTURES_SIZE], 66560u);
    EXPECT_EQ(bRenderStat[BRS_TOTAL_ACTORS], 8u);
    EXPECT_EQ(bRenderStat[BRS_ACTOR_VERTS], 345u);
    EXPECT_EQ(bRenderStat[70], 7u);
    EXPECT_EQ(bRenderStatTotal[BRS_TOTAL_TRIANGLES], 4123u * f);
    EXPECT_EQ(bRenderStatTotal[BRS_DEFAULT_TRIANGLES], 100u * f);
    for (int i = 0; i < BRENDERSTAT_COUNT; ++i) EXPECT_EQ(bRenderStatCurr[i], 0u) << i;
  }
  // A frame that counts nothing leaves nothing in the last frame; the totals keep what they had.
  bdFlip(0, 0, 0, 127, 0);
  EXPECT_EQ(bRenderStat[BRS_TOTAL_TRIANGLES], 0u);
  EXPECT_EQ(bRenderStatTotal[BRS_TOTAL_TRIANGLES], 2u * 4123u);
}

TEST_F(RenderStats, EachSecondTheTotalsBecomeTheLastSecond) {
  bRenderStatTotal[BRS_DEFAULT_TRIANGLES] = 50;
  bRenderStatTotal[BRS_SKINNED_ACTORS] = 3;
  bdResetRenderStats(ms(500));
  bdResetRenderStats(ms(500));  // exactly a second is not past it
  EXPECT_EQ(bRenderStatSec[BRS_DEFAULT_TRIANGLES], 0u);
  EXPECT_EQ(bRenderStatTotal[BRS_DEFAULT_TRIANGLES], 50u);
  bdResetRenderStats(ms(1));
  EXPECT_EQ(bRenderStatSec[BRS_DEFAULT_TRIANGLES], 50u);
  EXPECT_EQ(bRenderStatSec[BRS_SKINNED_ACTORS], 3u);
  EXPECT_EQ(bRenderStatTotal[BRS_DEFAULT_TRIANGLES], 0u);
  EXPECT_EQ(bRenderStatNonZeroRecently[BRS_DEFAULT_TRIANGLES], 5u);
  EXPECT_EQ(bRenderStatNonZeroRecently[BRS_ASYNC_TRIANGLES], 0u);
  // The time restarted from 0: the next second needs more than 1000 ms again.
  bRenderStatTotal[BRS_SKINNED_ACTORS] = 1;
  for (int second = 1; second <= 7; ++second) {
    bdResetRenderStats(ms(1001));
    EXPECT_EQ(bRenderStatSec[BRS_DEFAULT_TRIANGLES], 0u);
    const uint32_t left = second < 5 ? 5u - second : 0u;  // falls by one, stops at 0
    EXPECT_EQ(bRenderStatNonZeroRecently[BRS_DEFAULT_TRIANGLES], left) << second;
    const uint32_t skinned = second == 1 ? 5u : second < 6 ? 6u - second : 0u;  // non-zero again in second 1
    EXPECT_EQ(bRenderStatNonZeroRecently[BRS_SKINNED_ACTORS], skinned) << second;
  }
}

TEST_F(RenderStats, DisplayStartUpClearsEverything) {
  bRenderStatSec[3] = 9;
  bRenderStatNonZeroRecently[3] = 5;
  bRenderStatTotal[3] = 4;
  bdResetRenderStats(ms(900));  // 900 ms gathered before the restart
  {
    LogCapture quiet;
    bdCloseDisplay();
    bShutdownDisplay();
    ASSERT_EQ(bInitDisplay(), 1);
  }
  EXPECT_EQ(bRenderStatSec[3], 0u);
  EXPECT_EQ(bRenderStatNonZeroRecently[3], 0u);
  EXPECT_EQ(bRenderStatTotal[3], 0u);
  bRenderStatTotal[3] = 4;
  bdResetRenderStats(ms(900));  // the earlier 900 ms are gone: no second yet
  EXPECT_EQ(bRenderStatSec[3], 0u);
}

}  // namespace
