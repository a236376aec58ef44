// The screen fade: types, rates, callbacks, the hold until the level is in,
// resets, input blocking and the music it stops and restarts.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CStringCRC.h"
#include "tests/world/world_fixture.h"

namespace {
// Stands apart from the state values the rows use, 0 and 4, so a row can say that the
// current-world pointer stays null.
constexpr int kNoWorld = -1;

// One row of the table: what is set before the fade starts, the fade asked for, and what must hold
// after the given number of updates.
struct FadeCase {
  const char* label;
  float startLevel;
  uint32_t resetFlags;
  int worldState;    // kNoWorld: no current world
  bool packageOut;   // a priority-4 package not yet in
  // Frames count from 1, so 0 never matches.
  int readyAtFrame;  // the world gets its script (state 4) at this frame, 0 never
  EFadeType type;
  float seconds;
  int frames;
  // The whole string is compared, so a missing, extra or reordered call fails the row. Empty means
  // no call at all.
  const char* calls;  // "reason@frame", in order
  EFadeType endType;
  float endLevel;
};

// Frame numbers follow from steps of 1/60 s. From level 0.5, a one-second fade to black has 30
// steps left, hence "0@30". In the last row the script arrives at frame 20, and that same update
// reports reason 1 and takes the first of the 30 steps of the 0.5 s fade in, so the end falls on
// frame 49, not 50.
const FadeCase kCases[] = {
    {"from black in no time clears at once, nobody told", 1, 0, kNoWorld, false, 0, FADETYPE_FROMBLACK, 0, 5, "",
     FADETYPE_NONE, 0},
    {"to black in no time is black, told on the next update", 0, 0, kNoWorld, false, 0, FADETYPE_TOBLACK, 0, 3,
     "0@1", FADETYPE_TOBLACK, 1},
    {"to black from half way takes half the time", 0.5f, 0, kNoWorld, false, 0, FADETYPE_TOBLACK, 1, 40, "0@30",
     FADETYPE_TOBLACK, 1},
    {"from black over 1 s takes 60 frames", 1, 0, kNoWorld, false, 0, FADETYPE_FROMBLACK, 1, 70, "0@60",
     FADETYPE_NONE, 0},
    {"a reset refuses a fade from black", 1, 0x40000000u, kNoWorld, false, 0, FADETYPE_FROMBLACK, 1, 5, "",
     FADETYPE_NONE, 1},
    {"a reset asked for refuses a hold", 1, 0x80000000u, kNoWorld, false, 0, FADETYPE_HOLDBLACK, 1, 5, "",
     FADETYPE_NONE, 1},
    {"a reset still takes a fade to black", 0, 0x40000000u, kNoWorld, false, 0, FADETYPE_TOBLACK, 0, 2, "0@1",
     FADETYPE_TOBLACK, 1},
    {"a hold with no world fades in after 0.1 s, nobody told", 1, 0, kNoWorld, false, 0, FADETYPE_HOLDBLACK, 0.5f,
     60, "", FADETYPE_NONE, 0},
    {"a hold waits while the world has no script", 1, 0, 0, false, 0, FADETYPE_HOLDBLACK, 0.5f, 90, "",
     FADETYPE_HOLDBLACK, 1},
    {"a hold waits while a priority-4 package is out", 1, 0, 4, true, 0, FADETYPE_HOLDBLACK, 0.5f, 90, "",
     FADETYPE_HOLDBLACK, 1},
    {"a hold fades in once the script is in", 1, 0, 0, false, 20, FADETYPE_HOLDBLACK, 0.5f, 90, "1@20,0@49",
     FADETYPE_NONE, 0},
};

std::string gCalls;
int gFrame = 0;
// Stamps each call with the global frame counter. The counter is still 0 while StartFade runs, so
// a call made from inside it would read "@0" and differ from one made by the first update.
void record(EScreenFadeReason reason, void*) {
  if (!gCalls.empty()) gCalls += ",";
  gCalls += std::to_string(int(reason)) + "@" + std::to_string(gFrame);
}

// Serves both the table and the plain tests below; those have no parameter, so they must not call
// GetParam.
struct ScreenFadeTest : WorldHeapTest, ::testing::WithParamInterface<FadeCase> {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    handler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler = handler;
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    world = bkNew(0x100D) CGameMode_World();
    gCalls.clear();
    gFrame = 0;
  }
  // The package is a member of the fixture but may be linked into the handler's list, so it is
  // unlinked while the handler still exists. The global pointers are cleared before what they
  // point to is released.
  void TearDown() override {
    pending.fUnlink();
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_unResetFlags = 0;
    g_globalData.m_pxMusicHandler = nullptr;
    world->Release();
    fade->Release();
    fePackageHandler = nullptr;
    delete handler;
    WorldHeapTest::TearDown();
  }
  // Links the package by hand right after the head of list 4. The old first entry is reached
  // through head.next, so its back link must be set before head.next is overwritten.
  void holdPackageOut() {
    CFPackage& head = handler->lists[4];
    pending.next = head.next;
    pending.prev = &head;
    head.next->prev = &pending;
    head.next = &pending;
    pending.state = 0;
  }
  CFPackageHandler* handler = nullptr;
  CGameMode_ScreenFade* fade = nullptr;
  CGameMode_World* world = nullptr;
  CFPackage pending;
};

TEST_P(ScreenFadeTest, RunsAsTheTableSays) {
  const FadeCase& c = GetParam();
  fade->m_fLevel = c.startLevel;
  g_globalData.m_unResetFlags = c.resetFlags;
  if (c.worldState != kNoWorld) {
    world->state = c.worldState;
    g_globalData.m_pxCurrentWorld = world;
  }
  if (c.packageOut) holdPackageOut();
  LogOf([&] { fade->StartFade(c.type, c.seconds, record, nullptr); });
  bool waited = false;
  for (gFrame = 1; gFrame <= c.frames; ++gFrame) {
    // Set before the update, so the fade sees the script in this very frame.
    if (gFrame == c.readyAtFrame) world->state = FWORLDSTATE_RUNNING;
    fade->Update();
    // Gathered over all frames, since a wait may be over by the last one.
    waited = waited || fade->m_boWaitingForLevel != 0;
  }
  EXPECT_EQ(gCalls, c.calls);
  EXPECT_EQ(fade->m_eFadeType, c.endType);
  EXPECT_FLOAT_EQ(fade->m_fLevel, c.endLevel);
  // Holds because every row that gives a world is a hold that has to wait; a row with a world and
  // another fade would need its own expectation.
  EXPECT_EQ(waited, c.worldState != kNoWorld) << "a hold that waits for its world asks for the loading text";
}

// Labels hold spaces and commas, which test names may not, so the rows are named by index.
INSTANTIATE_TEST_SUITE_P(Fades, ScreenFadeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ScreenFadeTest, AHoldWithoutAWorldLooksAtTheLevelAfterItsTenthOfASecond) {
  LogOf([&] { fade->StartFade(FADETYPE_HOLDBLACK, 0.5f, record, nullptr); });
  int frames = 0;
  // The limit of 60 turns a hold that never ends into a failure instead of a hang.
  while (fade->m_eFadeType == FADETYPE_HOLDBLACK && frames < 60) {
    fade->Update();
    ++frames;
  }
  // Seven sixtieths count 0.1 s down (six leave a hair); the eighth frame looks and, with no world, fades in.
  EXPECT_EQ(frames, 8);
}

// The top bit of the flags is read only after a Render, which brings it up to date.
TEST_F(ScreenFadeTest, InputIsOpaqueOnlyWhileAFadeRuns) {
  fade->Render();
  EXPECT_EQ(fade->opaqueFlags & 0x80000000u, 0u);
  // A hold from clear: a fade runs, nothing is drawn yet.
  LogOf([&] { fade->StartFade(FADETYPE_HOLDBLACK, 1, nullptr, nullptr); });
  fade->Render();
  EXPECT_EQ(fade->opaqueFlags & 0x80000000u, 0x80000000u);
  LogOf([&] { fade->StartFade(FADETYPE_FROMBLACK, 0, nullptr, nullptr); });
  fade->Render();
  EXPECT_EQ(fade->opaqueFlags & 0x80000000u, 0u);
}

// The stream id moves from the handler to the fade when music stops, and back on restart. No
// Update runs here, so both happen within StartFade itself.
TEST_F(ScreenFadeTest, MusicStoppedByAFadeToBlackRestartsWithTheNextFadeIn) {
  CMusicHandler music;
  music.m_unStream = 0x1234u;
  music.m_afStreamVolume[2] = 0.5f;
  g_globalData.m_pxMusicHandler = &music;
  LogOf([&] {
    fade->StartFade(FADETYPE_FROMBLACK, 1, nullptr, nullptr, 0, 1);  // nothing stopped: nothing to restart
    EXPECT_EQ(music.m_nPlayCalls, 0);
    fade->StartFade(FADETYPE_TOBLACK, 1, nullptr, nullptr, 0, 1);
    EXPECT_EQ(music.m_unStream, 0u);
    EXPECT_EQ(fade->m_unStoppedStream, 0x1234u);
    fade->StartFade(FADETYPE_FROMBLACK, 0.5f, nullptr, nullptr, 0, 0);  // without music: it stays stopped
    EXPECT_EQ(music.m_nPlayCalls, 0);
    fade->StartFade(FADETYPE_HOLDBLACK, 0.5f, nullptr, nullptr, 0, 1);
  });
  EXPECT_EQ(music.m_nPlayCalls, 1);
  EXPECT_EQ(music.m_unStream, 0x1234u);
  EXPECT_FLOAT_EQ(music.m_fLastFade, 0.5f);
  EXPECT_FLOAT_EQ(music.m_afStreamVolume[2], 0.5f);
  EXPECT_EQ(fade->m_boMusicStopped, 0);
}

TEST(LoadingText, TheDefaultIsTheFixedNameTitleLoading) {
  EXPECT_STREQ(CStringCRC::s_strings[CStringCRC::TITLE_LOADING], "TITLE_LOADING");
}
}  // namespace
