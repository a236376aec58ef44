// The game's boot through the real driver: the hooks' classes and display
// flags, the modes on the stack before the first frame, the boot's memory and
// language, the game start behind the legal page, and an ordered end.
#include <gtest/gtest.h>

#include "tests/game/boot_run.h"

using gametest::BootRun;

TEST(GameBoot, HooksMakeTheGamesClassesAndQueueTheBootModes) {
  BootRun boot("boot_hooks");
  boot.system = {"mode=CTestBottomMode"};
  boot.run();
  EXPECT_EQ(boot.at("controller"), "game");
  EXPECT_EQ(boot.at("cameracontext"), "game");
  EXPECT_EQ(boot.at("dispflags"), "0x8");
  // From the bottom: the configuration's modes, the screen fade, the home-button menu, the health screen.
  EXPECT_EQ(boot.at("boot.stack"), "CTestBottomMode,ScreenFade,HomeButtonMenu,HealthScreen");
  EXPECT_EQ(boot.at("dimming"), "1");
  EXPECT_EQ(boot.at("Pause Menu World"), "247808,heap");
  EXPECT_EQ(boot.at("TransWorld"), "614400,bank2");
  EXPECT_EQ(boot.at("TransWorldText"), "10240,heap");
  // The transition-world, front-end and package-callback pools; the last one is marked as caller memory.
  EXPECT_EQ(boot.at("pools"), "100000,20000,1000,1");
  EXPECT_EQ(boot.at("events.boot"), "1,1");
  // After the shutdown hook neither event reaches the game.
  EXPECT_EQ(boot.at("events.end"), "0,0");
  // A run that ends before the game starts gives the boot's memory back too.
  const std::string log = boot.debugLog();
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
}

TEST(GameBoot, DisplayFlagsKeepTheirBitsAndGainProgressiveScan) {
  struct Case {
    std::vector<std::string> settings, system;
    const char* flags;
  };
  for (const Case& c : {Case{{"progressive=1"}, {}, "0x20008"}, Case{{}, {"dispflags=1"}, "0x9"},
                        Case{{"progressive=1"}, {"dispflags=1"}, "0x20009"}}) {
    BootRun boot("boot_dispflags");
    boot.settings = c.settings;
    boot.system = c.system;
    boot.run();
    EXPECT_EQ(boot.at("dispflags"), c.flags) << testing::PrintToString(c.settings) << testing::PrintToString(c.system);
  }
}

TEST(GameBoot, OnlyFrenchAndSpanishConsolesKeepTheirLanguage) {
  struct Case {
    const char* console;
    const char* code;
  };
  for (const Case& c : {Case{"german", "us"}, Case{"japanese", "us"}, Case{"dutch", "us"}, Case{"italian", "us"},
                        Case{"english", "us"}, Case{"french", "f"}, Case{"spanish", "e"}}) {
    BootRun boot("boot_language");
    boot.settings = {std::string("language=") + c.console};
    boot.run();
    EXPECT_EQ(boot.at("language"), c.code) << c.console;
  }
}

// 300 frames: the legal page fades in (which starts the game), holds until the resident data is in, fades
// out and leaves; the front end after it starts a new story game in the demo disc's level.
TEST(GameBoot, TheGameStartsBehindTheLegalPageAndEndsInOrder) {
  for (bool invert : {false, true}) {
    BootRun boot("boot_start");
    boot.frames = 300;
    if (invert) boot.system = {"debuginvertxaxis=1"};
    boot.run();
    EXPECT_EQ(boot.at("options"), invert ? "180,220,220,0,0,0x88000000" : "180,220,220,0,0,0x08000000");
    // The pause menu lies above the resident-data mode, the level above both; the legal page and the front end
    // have gone; controller checks on, story mode.
    EXPECT_EQ(boot.at("end.stack"), "ScreenFade,HomeButtonMenu,ResidentData,CGameMode_PauseMenu,Level");
    EXPECT_EQ(boot.at("gameflags"), "0x81000000");
    EXPECT_EQ(boot.at("speechmanager"), "1");  // made with the resident mode, after the options were applied
    EXPECT_EQ(boot.at("heapreserve"), "32768");
    EXPECT_EQ(boot.at("readrate"), "30000");
    EXPECT_EQ(boot.at("s_generic.running"), "4,1");
    // The resident package with its font, string tables and save textures; the boot's "info_bar_t".
    EXPECT_EQ(boot.at("resident"), "1,1,1,1,1,1");
    EXPECT_EQ(boot.at("infobar"), "1");
  // The eleven button textures wait for their package's textures and are given back at the end.
  EXPECT_EQ(boot.at("buttons"), "11");
  EXPECT_EQ(boot.at("buttons.end"), "0");
    EXPECT_EQ(boot.at("s_generic.end"), "0,0");
    // The music handler made at the game's start, its group at the options' volume; both gone at the end.
    EXPECT_EQ(boot.at("music.running"), "1,180");
    EXPECT_EQ(boot.at("music.end"), "0,none");
    const std::string log = boot.debugLog();
    EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
    EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
    // The level stops what it started before the game lets go of its own, in this order.
    size_t at = 0;
    for (const char* step : {"CGameMode_World::PreShutdown: \"demolevel\" stops its wobble, music, sounds and speech",
                             "CGlobalData::ShutdownAtGameEnd: pools, resources, render target",
                             "CGlobalData::ShutdownAtGameEnd: records, contexts, music, managers",
                             "CGlobalData::ShutdownAtGameEnd: speech, generic sounds"}) {
      const size_t next = log.find(step, at);
      ASSERT_NE(next, std::string::npos) << step << " (in order)\n" << log;
      at = next;
    }
  }
}

// The level's checkpoint, taken 2 s in, holds the scenic crate's record: its place reads back from it.
TEST(GameBoot, TheLevelsCheckpointHoldsThePlaceOfItsCrate) {
  BootRun boot("boot_checkpoint");
  boot.frames = 600;
  boot.run();
  EXPECT_EQ(boot.at("checkpoint.crate"), "41.0,0.0,0.0") << boot.debugLog();
}

// A disc without the legal page skips the page, but the game still starts (the page's fade-in would have
// started it).
TEST(GameBoot, WithoutTheLegalPageTheGameStillStarts) {
  BootRun boot("boot_nolegal");
  boot.frames = 60;
  const gametest::fs::path disc = boot.out / "disc";
  gametest::fs::copy(TESS_DISC_DIR, disc, gametest::fs::copy_options::recursive);
  gametest::fs::remove(disc / "PACKAGES_REV" / "us" / "legalscreen.rev");
  boot.disc = disc.string();
  boot.run();
  EXPECT_EQ(boot.at("options"), "180,220,220,0,0,0x08000000");
  EXPECT_EQ(boot.at("end.stack"), "ScreenFade,HomeButtonMenu,ResidentData,CGameMode_PauseMenu,Level");
  EXPECT_EQ(boot.at("gameflags"), "0x81000000");
}
