// What the small accessors of the game's modes and the engine's defaults
// answer: bounded group names, the world-file data sizes, the story
// transitions' loading text, the game world's render callbacks, the default
// camera's name and the movie mode's poll set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/CFCamera.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_LevelTransWorlds.h"
#include "game/core/CGameMode_Videos.h"
#include "game/core/CGameMode_World.h"
#include "tests/world/world_fixture.h"

namespace {
struct Accessors : WorldHeapTest {
  // Set in the constructor because googletest builds the fixture before it calls SetUp, so the
  // value is already in place when the set-up runs.
  Accessors() { withNodeSubsystems = false; }
};

TEST_F(Accessors, GroupNamesAreCutToTheirFields) {
  auto* world = new ("test", 0, 0x1001) CFMode_World();
  struct Case {
    void (CFMode_World::*set)(const char*);
    // Points into the world's own array, so it shows what the latest set call stored and is valid
    // only until the world is released.
    const char* field;
    // The longest name that survives whole, counted in characters without the terminator.
    size_t kept;
  };
  const Case cases[] = {{&CFMode_World::SetReservedPackageGroup, world->sectorGroupName, 33},
                        {&CFMode_World::SetAudioHeapGroup, world->audioGroupName, 31}};
  for (const Case& c : cases) {
    // A short name, one that just fits, one a single character too long and one far too long: for
    // the sector group 5, 33, 34 and 60, of which 5, 33, 33 and 33 characters remain.
    for (size_t length : {size_t(5), c.kept, c.kept + 1, size_t(60)}) {
      const std::string name(length, 'g');
      (world->*c.set)(name.c_str());
      // substr stops at the end of a shorter name, so the 5-character one is expected unchanged.
      // Building a string from the field reads up to its terminator, so a cut name must still be
      // terminated.
      EXPECT_EQ(std::string(c.field), name.substr(0, c.kept)) << length;
    }
  }
  world->Release();
}

TEST_F(Accessors, ModesAnswerAsFixed) {
  auto* frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  EXPECT_EQ(frontEnd->GetFETDataSize(), 323000);
  frontEnd->Render_WaitingForGlobalPackage();  // no font or table here: nothing drawn, nothing else
  frontEnd->Release();

  CGameMode_TransitionWorld* worlds[] = {
      new ("test", 0, 0x1001) CGameMode_TransitionWorld("T", "N", QMVTRANSITION_GENERIC, 0),
      new ("test", 0, 0x1001) CGameMode_L3TransWorld("T", "N", QMVTRANSITION_L3, 0),
      new ("test", 0, 0x1001) CGameMode_L4TransWorld("T", "N", QMVTRANSITION_L4, 0),
      new ("test", 0, 0x1001) CGameMode_L7TransWorld("T", "N", QMVTRANSITION_L7, 0),
      new ("test", 0, 0x1001) CGameMode_L8TransWorld("T", "N", QMVTRANSITION_L8, 0),
  };
  // Paired with the worlds above by index: the generic transition answers 0, the four story ones
  // 1.
  const int waitText[] = {0, 1, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(worlds[i]->ShowScreenFadeWaitText(), waitText[i]) << i;
    worlds[i]->Release();
  }

  auto* level = new ("test", 0, 0x1001) CGameMode_World();
  EXPECT_EQ(level->SetupRenderCallbacks(), 1);
  level->Release();

  char name[32];
  auto* camera = new ("test", 0, 0x1001) CFCamera();
  camera->GetName(name, sizeof name);
  EXPECT_STREQ(name, "Default Camera");
  camera->Release();
}

TEST_F(Accessors, TheMovieModeIsPolledForInputUpdateAndRenderAndHidesEverythingBelow) {
  auto* mode = new ("test", 0, 0x1001) CGameMode_Videos(1);
  EXPECT_STREQ(mode->className, "Videos");
  // The mask keeps the top five bits: 31, 30 and 28 must be set, 29 and 27 clear. The lower 27 are
  // not checked.
  EXPECT_EQ(mode->pollFlags & 0xF8000000u, 0xD0000000u);
  EXPECT_EQ(mode->opaqueFlags, 0xFFFFFFFFu);
  EXPECT_EQ(mode->m_boReturnToFrontEnd, 1);
  EXPECT_EQ(mode->m_boSingleVideo, 0);
  for (int kind : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    EXPECT_EQ(mode->behaviour[kind], FMODEBEHAVIOUR_DEFAULT);
  mode->Release();
}
}  // namespace
