// The health pages' timing, driven frame by frame with a remote on port 0: a
// press within a page's first second does nothing, HOME and the stick never
// take a page away, any other button after that second does, a page left
// alone goes 15 s after its fade-in began, each fades out over 0.5 s, and
// nothing moves while the controllers are being reported.
#include <gtest/gtest.h>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_HealthScreen.h"
#include "game/core/CGlobalData.h"
#include "input/input.h"
#include "kernel/event.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad_host.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct HealthPages : ::testing::Test {
  void SetUp() override {
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bInitInput(0);
    savedDelta = CFSystem::deltaTSeconds;
    CFSystem::deltaTSeconds = kFrame;
    g_globalData.m_boControllerReady = 1;
    firstPage();
  }
  // The pages' textures are in: the mode starts on the first page's fade-in.
  void firstPage() {
    page.m_boInitialised = page.m_boShown = 1;
    page.m_boFinished = page.m_boSkipAllowed = 0;
    page.m_nPage = 0;
    page.m_fTimer = 0.0f;
    page.m_nState = CGameMode_HealthScreen::FADINGIN;
  }
  void TearDown() override {
    g_globalData.m_boControllerReady = 1;
    CFSystem::deltaTSeconds = savedDelta;
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
  }
  // Port 0 holds these buttons and stick from now on.
  static void hold(uint32_t buttons, float stickX = 0.0f) {
    HostRemoteReading r;
    r.kind = HostRemoteKind::nunchuk;
    r.buttons = buttons;
    r.stickX = stickX;
    hostWpadSetReading(0, r);
  }
  // Runs frames until the page starts to fade out; the frames it took (limit + 1 when it never did).
  int framesUntilFadeOut(int limit) {
    for (int n = 1; n <= limit; ++n) {
      bReadPhysicalInputDevices(0);
      page.Update();
      if (page.m_nState == CGameMode_HealthScreen::FADINGOUT) return n;
    }
    return limit + 1;
  }
  float savedDelta = 0.0f;
  CGameMode_HealthScreen page;
};

TEST_F(HealthPages, OnlyAButtonAfterTheFirstSecondOrFifteenSecondsTakeAPageAway) {
  struct Case {
    const char* what;
    uint32_t buttons;
    float stick;
    int pressFrom;  // frame the press begins (held from then on); -1: never
    int pressTo;    // frame it is let go (0: held)
    int leavesAt;
  };
  const Case cases[] = {
      {"left alone", 0, 0.0f, -1, 0, 900},
      {"A in the first second, let go", KPAD_BUTTON_A, 0.0f, 10, 40, 900},
      {"A held from the start", KPAD_BUTTON_A, 0.0f, 1, 0, 61},
      {"B at 2 s", KPAD_BUTTON_B, 0.0f, 120, 0, 120},
      {"HOME held", KPAD_BUTTON_HOME, 0.0f, 1, 0, 900},
      {"the stick held", 0, 1.0f, 1, 0, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    firstPage();
    hold(0);
    int left = 0;
    for (int n = 1; n <= 1000 && !left; ++n) {
      if (n == c.pressFrom) hold(c.buttons, c.stick);
      if (n == c.pressTo) hold(0);
      bReadPhysicalInputDevices(0);
      page.Update();
      if (page.m_nState == CGameMode_HealthScreen::FADINGOUT) left = n;
    }
    // 15 s after the fade-in began (float time: within a frame), or at the press.
    EXPECT_NEAR(left, c.leavesAt, 1);
  }
}

TEST_F(HealthPages, EachPageFadesOutOverHalfASecondAndTheSecondEndsThePages) {
  hold(0);
  ASSERT_LE(framesUntilFadeOut(1000), 901);
  for (int n = 0; n < 29; ++n) page.Update();
  EXPECT_EQ(page.m_nPage, 0) << "still fading out";
  for (int n = 0; n < 2; ++n) page.Update();
  EXPECT_EQ(page.m_nPage, 1);
  EXPECT_EQ(page.m_nState, CGameMode_HealthScreen::FADINGIN);
  EXPECT_EQ(page.m_boFinished, 0);
  ASSERT_LE(framesUntilFadeOut(1000), 901);
  for (int n = 0; n < 31 && !page.m_boFinished; ++n) page.Update();  // finished, the next update leaves
  EXPECT_EQ(page.m_nPage, CGameMode_HealthScreen::kPages);
  EXPECT_EQ(page.m_nState, CGameMode_HealthScreen::DONE);
  EXPECT_EQ(page.m_boFinished, 1);
}

TEST_F(HealthPages, NothingMovesWhileTheControllersAreReported) {
  g_globalData.m_boControllerReady = 0;
  hold(KPAD_BUTTON_A);
  EXPECT_EQ(framesUntilFadeOut(1200), 1201);
  EXPECT_EQ(page.m_nState, CGameMode_HealthScreen::FADINGIN);
  EXPECT_EQ(page.m_fTimer, 0.0f);
  g_globalData.m_boControllerReady = 1;
  EXPECT_NEAR(framesUntilFadeOut(100), 61, 1);  // as from the start: A counts from 1 s on
}
}  // namespace
