// The movie mode through the real movie player on a headless display: small
// movies from the movie writer in a scratch disc's videorev folder, remotes
// from an input script. The logo sequence, skips, a reset, the boot check
// that follows, the home icon, a disc error's end and the front end's return;
// the front end's attract movie.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/movie.h"
#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_Attract.h"
#include "game/core/CGameMode_Bootcheck.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_Videos.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/timer.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_time.h"
#include "platform/thp/thp.h"
#include "platform/wpad/wpad_host.h"
#include "tests/display/display_fixture.h"
#include "tools/movie_writer.h"

namespace {
namespace fs = std::filesystem;
constexpr int kW = 32, kH = 16;
constexpr int kLogoFrames = 12;

std::vector<uint8_t> makeMovie(int frames) {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < frames; ++i) images.emplace_back(size_t(kW) * kH * 4, uint8_t(40 + 10 * i));
  tools::MovieSpec recipe;
  recipe.width = kW;
  recipe.height = kH;
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(tools::writeMovie(recipe, images, nullptr, &out, &error)) << error;
  return out;
}

// A sound context that counts what it plays.
struct CountingSoundContext : CFSoundContext {
  CountingSoundContext() : CFSoundContext("CFSoundContext") {}
  int PlaySound(unsigned int name, int, unsigned int) override {
    played.push_back(name);
    return 1;
  }
  std::vector<unsigned int> played;
};

// The display's file layer for movies, noting each name opened; opening `resetAt` asks for a reset.
std::vector<std::string> g_opened;
std::string g_resetAt;
THPFileOps g_kernelOps;
void installFileOps() {
  bdRegisterMovieFiles();
  g_kernelOps = THPPlayerFileOps();
  THPFileOps ops = g_kernelOps;
  ops.open = [](const char* path) -> void* {
    g_opened.push_back(path);
    if (!g_resetAt.empty() && g_opened.back().find(g_resetAt) != std::string::npos)
      g_globalData.m_unResetFlags |= 0x80000000u;
    return g_kernelOps.open(path);
  };
  THPPlayerSetFileOps(ops);
}

struct Videos : DisplayTest {
  fs::path disc;
  CFSystem system;
  CFModeStack* stack = nullptr;
  std::string log;

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    disc = fs::temp_directory_path() / ("videos_test_" + std::to_string(::getpid()));
    fs::create_directories(disc / "videorev");
    hostDvdSetRoot(disc.string());
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bInitInput(0);
    open(640, 480, 0);
    installFileOps();
    g_opened.clear();
    g_resetAt.clear();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    system.width = 640, system.height = 448;
    feSystem = &system;
    stack = new CFModeStack();
    feModeStack = stack;
    for (const char* name : {"lbnin", "vmr", "plor", "quarn"}) writeMovie(std::string(name) + ".thp", kLogoFrames);
  }
  void TearDown() override {
    LogOf([&] { stack->fFlushNow(1, nullptr); });
    delete stack;
    feModeStack = nullptr;
    feSystem = nullptr;
    g_globalData.m_unResetFlags = 0;
    g_globalData.m_unDiskErrorFlags = 0;
    g_globalData.m_ulDiskErrorTime = 0;
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    g_globalData.m_pxScreenFade = nullptr;
    g_pfnCreateFullFrontEnd = nullptr;
    bdRegisterMovieFiles();
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    fs::remove_all(disc);
    DisplayTest::TearDown();
  }
  void writeMovie(const std::string& name, int frames) {
    const std::vector<uint8_t> bytes = makeMovie(frames);
    std::ofstream(disc / "videorev" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(hostWpadUseScriptText(text, "videos", error)) << error;
  }
  // Pushes a movie mode and runs the queue (the movies play inside), then the follow-up's queue.
  void run(CGameMode_Videos* mode, const char* name) {
    log = LogOf([&] {
      stack->Push(mode, const_cast<char*>(name));
      stack->fRunActionQueue();
      stack->fRunActionQueue();
    });
  }
  std::vector<int> results() const {
    std::vector<int> r;
    for (size_t at = log.find("CGameMode_Videos: "); at != std::string::npos;
         at = log.find("CGameMode_Videos: ", at + 1)) {
      const size_t result = log.find(" result ", at);
      if (result != std::string::npos && log.find('\n', at) > result) r.push_back(std::stoi(log.substr(result + 8)));
    }
    return r;
  }
  std::string stackNames() const {
    std::string names;
    for (int i = 0; i < stack->Count(); ++i) names += std::string(i ? "," : "") + stack->ModeAt(i)->className;
    return names;
  }
};

TEST_F(Videos, TheLogosPlayInOrderOnlyTheFirstUnskippableThenTheBootCheck) {
  // Skip is pressed during the first logo and again during the second: only the second is cut.
  script("frame 0\nport 0 type remote\nframe 3\nport 0 buttons A\nframe 5\nport 0 buttons none\n"
         "frame 16\nport 0 buttons A\nframe 18\nport 0 buttons none\n");
  run(new ("test", 0, 0x1001) CGameMode_Videos(0), nullptr);
  const std::vector<std::string> order = {"videorev/lbnin.thp", "videorev/vmr.thp", "videorev/plor.thp",
                                          "videorev/quarn.thp"};
  EXPECT_EQ(g_opened, order) << log;
  EXPECT_EQ(results(), (std::vector<int>{BVIDEORESULT_END, BVIDEORESULT_STOPPED, BVIDEORESULT_END,
                                         BVIDEORESULT_END}))
      << log;
  auto* check = static_cast<CGameMode_Bootcheck*>(stack->FindEntry("Bootcheck", 0));
  ASSERT_NE(check, nullptr) << stackNames();
  EXPECT_EQ(stackNames(), "Bootcheck") << "the movie mode has left";
  EXPECT_EQ(check->pollPriority[FMODESTACKFOCUS_INPUT], -10);
  EXPECT_EQ(check->pollPriority[FMODESTACKFOCUS_UPDATE], -10);
  EXPECT_EQ(check->pollPriority[FMODESTACKFOCUS_RENDER], 70);
  EXPECT_EQ(check->pollFlags & 0xF8000000u, 0xC0000000u);
  EXPECT_EQ(check->opaqueFlags & 0xF8000000u, 0xD0000000u);
}

TEST_F(Videos, ALogoThatCannotOpenStillLeadsToTheBootCheck) {
  fs::remove(disc / "videorev" / "vmr.thp");
  run(new ("test", 0, 0x1001) CGameMode_Videos(0), nullptr);
  EXPECT_EQ(results(), (std::vector<int>{BVIDEORESULT_END, BVIDEORESULT_CANNOT_PLAY, BVIDEORESULT_END,
                                         BVIDEORESULT_END}))
      << log;
  EXPECT_EQ(stackNames(), "Bootcheck");
}

TEST_F(Videos, AResetAskedForBeforeTheThirdEndsTheSequenceAndNothingFollows) {
  g_resetAt = "vmr.thp";
  run(new ("test", 0, 0x1001) CGameMode_Videos(0), nullptr);
  EXPECT_EQ(g_opened.size(), 2u) << log;
  EXPECT_EQ(results().size(), 2u) << log;
  EXPECT_EQ(stackNames(), "") << "no boot check during a reset";
}

TEST_F(Videos, HomeDuringAMovieShowsTheIconFor45MovieFrames) {
  auto* resident = new ("test", 0, 0x1001) CGameMode_ResidentData();
  g_globalData.m_pxResidentData = resident;
  // HOME is pressed on movie frame 5; the icon is timed at 1/30 s per frame from that frame on. A movie of 49
  // frames ends with one frame of it left, one of 51 after it has gone.
  struct Case {
    int frames;
    float left;
  };
  for (const Case c : {Case{49, 1.0f / 30.0f}, Case{51, 0.0f}}) {
    SCOPED_TRACE(c.frames);
    writeMovie("long.thp", c.frames);
    hostWpadReset();
    hostWpadUseManual();
    script("frame 0\nport 0 type remote\nframe 5\nport 0 buttons HOME\nframe 7\nport 0 buttons none\n");
    resident->m_fHomeIconTime = 0.7f;  // left from before: the mode starts it afresh
    run(new ("test", 0, 0x1001) CGameMode_Videos(0), "long");
    EXPECT_EQ(results(), std::vector<int>{BVIDEORESULT_END}) << log;
    EXPECT_NEAR(resident->m_fHomeIconTime, c.left, 1e-5f);
    if (c.left > 0.0f) {
      EXPECT_GT(resident->m_nHomeIconAlpha, 0);
    }
    EXPECT_EQ(stackNames(), "") << "no boot check after one movie";
  }
  resident->Release();
}

TEST_F(Videos, TheCallbackEndsADiscErrorsPauseOnceAndForgetsAnOldErrorTime) {
  CMusicHandler music;
  music.m_unStream = bkStringCRC("mu_level.wav", 0);
  g_globalData.m_pxMusicHandler = &music;
  g_globalData.m_unDiskErrorFlags = 0x80000000u;
  run(new ("test", 0, 0x1001) CGameMode_Videos(0), "vmr");
  EXPECT_EQ(music.m_nPlayCalls, 1) << "the music restarts once";
  EXPECT_EQ(music.m_unStream, bkStringCRC("mu_level.wav", 0));
  EXPECT_EQ(g_globalData.m_unDiskErrorFlags, 0u);

  // An error time 9 s old is forgotten on the first frame; a fresh one is kept.
  struct Case {
    float secondsAgo;
    bool kept;
  };
  for (const Case c : {Case{9.0f, false}, Case{1.0f, true}}) {
    hostClockAdvance(OSTime(20 * bTimerFrequency));
    g_globalData.m_ulDiskErrorTime = bkTimerRead() - uint64_t(double(c.secondsAgo) * double(bTimerFrequency));
    const uint64_t set = g_globalData.m_ulDiskErrorTime;
    run(new ("test", 0, 0x1001) CGameMode_Videos(0), "vmr");
    EXPECT_EQ(g_globalData.m_ulDiskErrorTime, c.kept ? set : 0u) << c.secondsAgo;
  }
  EXPECT_EQ(music.m_nPlayCalls, 1);
}

TEST_F(Videos, AFrontEndMovieBringsTheFrontEndBackWithoutRestartingARunningLoop) {
  auto* fade = new ("test", 0, 0x1001) CGameMode_ScreenFade();
  g_globalData.m_pxScreenFade = fade;
  CMusicHandler music;
  g_globalData.m_pxMusicHandler = &music;
  auto* frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  auto* sound = new ("test", 0, 0x1001) CountingSoundContext();
  frontEnd->SetSoundContext(sound);
  ASSERT_NE(frontEnd->m_pxSFXManager, nullptr);  // the front end's own, freed with it
  CSFXManager& sfx = *frontEnd->m_pxSFXManager;
  frontEnd->m_anWaterLoopHandles[0] = 7;  // still running
  run(new ("test", 0, 0x1001) CGameMode_Videos(1), "vmr");
  EXPECT_EQ(results(), std::vector<int>{BVIDEORESULT_END}) << log;
  EXPECT_EQ(g_opened, std::vector<std::string>{"videorev/vmr.thp"});
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
  EXPECT_NE(log.find("StartFade: from black over 0.5 s"), std::string::npos) << log;
  EXPECT_EQ(music.m_unStream, bkStringCRC("mu_frontend.wav", 0));
  EXPECT_EQ(music.m_nPlayCalls, 1);
  EXPECT_EQ(sound->played, std::vector<unsigned int>{bkStringCRC("s_fe_bubble.wav", 0)});
  EXPECT_EQ(frontEnd->m_anWaterLoopHandles[0], 7);
  EXPECT_EQ(sfx.m_nAdvancedSounds, 1);
  EXPECT_EQ(sfx.m_unLastAdvancedSound, bkStringCRC("s_fe_water_loop_2.wav", 0));
  EXPECT_NE(frontEnd->m_anWaterLoopHandles[1], 0);
  EXPECT_EQ(stackNames(), "");

  // Without a screen fade, music or front end the return skips each of them.
  frontEnd->Release();
  g_globalData.m_pxScreenFade = nullptr;
  g_globalData.m_pxMusicHandler = nullptr;
  run(new ("test", 0, 0x1001) CGameMode_Videos(1), "vmr");
  EXPECT_EQ(results(), std::vector<int>{BVIDEORESULT_END}) << log;
  fade->Release();
}

TEST_F(Videos, AFrontEndNameThatIsNoPlainFileNameIsRefused) {
  const std::string tooLong(1100, 'a');
  for (const char* name : {"../vmr", "sub/vmr", "sub\\vmr", "", tooLong.c_str()}) {
    g_opened.clear();
    run(new ("test", 0, 0x1001) CGameMode_Videos(0), name);
    EXPECT_TRUE(g_opened.empty()) << name;
    EXPECT_NE(log.find("CGameMode_Videos: ERROR - movie name refused"), std::string::npos) << log;
    EXPECT_EQ(stackNames(), "");
  }
}

// The attract movie plays to its end inside the push; then the front end's controller is debounced (the skip
// press does not reach the menu), the front end hears once and the mode has gone. Without a callback or a
// controller it still plays and goes.
TEST_F(Videos, TheAttractMovieReturnsDebouncedAndCallsBackOnce) {
  writeMovie("Attract.thp", kLogoFrames);
  static int calls;
  static void* heard;
  calls = 0;
  heard = nullptr;
  int frontEnd = 0;
  CFController controller;
  _TBIInputChannel skip{};
  _TBIInputChannel* channels[1] = {&skip};
  controller.channels = channels;
  controller.channelCount = 1;
  skip.value = 1;
  skip.edge = 2;
  auto finished = [](void* user) {
    ++calls;
    heard = user;
  };
  log = LogOf([&] {
    stack->Push(new ("test", 0, 0x1001) CGameMode_Attract(finished, &frontEnd, &controller), nullptr);
    stack->fRunActionQueue();
    stack->fRunActionQueue();
  });
  EXPECT_NE(log.find("videorev\\Attract.thp result 0\n"), std::string::npos) << log;
  ASSERT_FALSE(g_opened.empty());
  EXPECT_NE(g_opened.back().find("Attract.thp"), std::string::npos);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard, &frontEnd);
  EXPECT_EQ(skip.edge, 0) << "debounced";
  EXPECT_EQ(skip.value, 0);
  EXPECT_EQ(stackNames(), "");

  log = LogOf([&] {
    stack->Push(new ("test", 0, 0x1001) CGameMode_Attract(nullptr, nullptr, nullptr), nullptr);
    stack->fRunActionQueue();
    stack->fRunActionQueue();
  });
  EXPECT_NE(log.find("videorev\\Attract.thp result 0\n"), std::string::npos) << log;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(stackNames(), "");
  controller.channels = nullptr;
  controller.channelCount = 0;
}
}  // namespace
