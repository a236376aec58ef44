// The controller check of every frame: the pause menu's status screen told
// of a missing remote, the wrong kind, or one too far from the sensor bar,
// only once the menu and its texts are in, with the fade cut off beneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFMode.h"
#include "framework/CFResourceClient.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/PauseMenuHooks.h"
#include "input/input.h"
#include "kernel/event.h"
#include "platform/wpad/wpad_host.h"
#include "tests/support/log_capture.h"

namespace {

std::vector<int> g_statuses;
int g_statusShown = 0;
bool g_hasStatusNode = true;

struct FakeMenu : CFMode {
  FakeMenu() : CFMode("PauseMenu") {}
};

struct ControllerCheck : ::testing::Test {
  void SetUp() override {
    savedHooks = g_pauseMenuHooks;
    g_pauseMenuHooks = TPauseMenuHooks{};
    g_pauseMenuHooks.hasControllerStatusNode = [](const CFMode*) { return g_hasStatusNode ? 1 : 0; };
    g_pauseMenuHooks.setControllerStatus = [](CFMode*, int status) {
      g_statuses.push_back(status);
      g_statusShown = status != 0;
    };
    g_pauseMenuHooks.controllerStatusShown = [](const CFMode*) { return g_statusShown; };
    g_statuses.clear();
    g_statusShown = 0;
    g_hasStatusNode = true;
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bInitInput(0);
    strings.flags |= FRESCLIENT_LOADED;
    CGlobalData& g = g_globalData;
    g.m_pxPauseMenu = &menu;
    g.m_pxResidentStringTable = &strings;
    g.m_nControllerCheckState = -1;
    g.m_boControllerCheckArmed = 1;
    g.m_boControllerStatusPending = 0;
    g.m_boNunchukRequired = 0;
    g.m_nSavedFadeState = -1;
    g.m_fRemoteDistanceLimit = 4.0f;
    g.m_unGameFlags = GAMEFLAG_CONTROLLERCHECKS;
    g.m_unFrameCounter = 1000;
    ResetControllerStatus();
  }
  void TearDown() override {
    CGlobalData& g = g_globalData;
    g.m_pxPauseMenu = nullptr;
    g.m_pxResidentStringTable = nullptr;
    g.m_pxScreenFade = nullptr;
    g.m_unGameFlags = 0;
    g.m_nSavedFadeState = -1;
    strings.flags &= ~FRESCLIENT_LOADED;
    ResetControllerStatus();
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    g_pauseMenuHooks = savedHooks;
  }
  // One frame: the ports read, the counter on, the check.
  void frame() {
    bReadPhysicalInputDevices(0);
    ++g_globalData.m_unFrameCounter;
    LogOf([] { PadRemovalCheck(); });
  }
  // Port 0 holds `reading` from now on; frames run until the input layer knows its kind (a new remote
  // takes a few frames to be identified).
  void hold(const HostRemoteReading& reading, EBIDeviceType type) {
    hostWpadSetReading(0, reading);
    for (int i = 0; i < 10 && biQueryDevice(0, nullptr) != type; ++i) frame();
    ASSERT_EQ(biQueryDevice(0, nullptr), type);
  }
  static HostRemoteReading of(HostRemoteKind kind, float distance = 2.0f) {
    HostRemoteReading r;
    r.kind = kind;
    r.pointerValid = true;
    r.distance = distance;
    return r;
  }
  TPauseMenuHooks savedHooks{};
  FakeMenu menu;
  CFResourceClient strings;
};

TEST_F(ControllerCheck, AMissingRemoteShowsTheScreenAndAWorkingOneArmsTheCheck) {
  for (int i = 0; i < 20; ++i) frame();
  // Before any working controller the screen says "removed" every frame.
  ASSERT_EQ(g_statuses.size(), 20u);
  for (int s : g_statuses) EXPECT_EQ(s, 1);
  EXPECT_EQ(g_globalData.m_boControllerCheckArmed, 0);
  EXPECT_EQ(g_globalData.m_nControllerCheckState, -1);
  g_statuses.clear();
  hold(of(HostRemoteKind::remote), EBIDEVICETYPE_GCREVCORE);
  // The frame that saw it set the check running, telling the menu nothing.
  EXPECT_EQ(g_globalData.m_nControllerCheckState, 0);
  EXPECT_EQ(g_globalData.m_boControllerStatusPending, 0) << "disarmed: the screen still waits to be dealt with";
  for (int s : g_statuses) EXPECT_EQ(s, 1) << "only the frames before it was identified";
  g_statuses.clear();
  frame();  // running: a working controller tells the menu 0 while nothing is pending
  EXPECT_EQ(g_statuses, std::vector<int>{0});
  // Pulled out: the last status holds for the grace frames, then "removed".
  hold(of(HostRemoteKind::none), EBIDEVICETYPE_UNCONNECTED);
  g_statuses.clear();
  for (int i = 0; i < 12; ++i) frame();
  ASSERT_FALSE(g_statuses.empty());
  EXPECT_EQ(g_statuses.back(), 1);
}

TEST_F(ControllerCheck, ABareRemoteWhereTheNunchukIsNeededSaysWrongKindAndCutsTheFade) {
  CGameMode_ScreenFade fade;
  g_globalData.m_pxScreenFade = &fade;
  g_globalData.m_boNunchukRequired = 1;
  hold(of(HostRemoteKind::nunchuk), EBIDEVICETYPE_GCREVFREESTYLE);
  frame();
  EXPECT_EQ(g_globalData.m_nControllerCheckState, 0);
  fade.StartFade(FADETYPE_TOBLACK, 1.0f, nullptr, nullptr);
  hold(of(HostRemoteKind::remote), EBIDEVICETYPE_GCREVCORE);
  g_statuses.clear();
  frame();
  EXPECT_TRUE(g_statuses.empty()) << "nothing while a fade runs";
  fade.m_eFadeType = FADETYPE_NONE;
  fade.m_fLevel = 0.5f;  // a fade-in's end was cut short
  frame();
  EXPECT_EQ(g_statuses, std::vector<int>{2});
  EXPECT_EQ(g_globalData.m_nSavedFadeState, FADETYPE_NONE);
  EXPECT_EQ(fade.m_fLevel, 0.0f) << "the screen is cleared beneath the status screen";
  EXPECT_EQ(fade.m_eFadeType, FADETYPE_NONE);
}

TEST_F(ControllerCheck, TheRangeCheckAgainstTheLimit) {
  g_globalData.m_unGameFlags |= GAMEFLAG_REMOTEDISTANCE;
  hold(of(HostRemoteKind::remote, 3.0f), EBIDEVICETYPE_GCREVCORE);
  frame();
  ASSERT_EQ(g_globalData.m_nControllerCheckState, 0);
  struct Step {
    float distance;
    std::vector<int> told;
  } const steps[] = {{3.0f, {}}, {4.05f, {4}}, {3.95f, {}}, {3.85f, {0}}, {3.85f, {}}};
  for (const Step& s : steps) {
    hostWpadSetReading(0, of(HostRemoteKind::remote, s.distance));
    g_statuses.clear();
    frame();
    EXPECT_EQ(g_statuses, s.told) << s.distance;
  }
}

TEST_F(ControllerCheck, NothingUntilTheMenuAndItsTextsAreIn) {
  struct Missing {
    const char* what;
    void (*take)();
    void (*give)();
  } const cases[] = {
      {"the status node", [] { g_hasStatusNode = false; }, [] { g_hasStatusNode = true; }},
      {"the pause menu", [] { g_globalData.m_pxPauseMenu = nullptr; }, [] {}},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.what);
    CFMode* menuWas = g_globalData.m_pxPauseMenu;
    c.take();
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_TRUE(g_statuses.empty());
    c.give();
    g_globalData.m_pxPauseMenu = menuWas;
  }
  strings.flags &= ~FRESCLIENT_LOADED;
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_TRUE(g_statuses.empty()) << "the resident texts not loaded";
}

}  // namespace
