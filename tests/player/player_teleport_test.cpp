// A script moves the player behind a fade: the fade to black over the
// script's time, the move and the camera cut once it is black, the hold and
// fade back in, the countdown page when asked, and the way out by level
// kind. Without a screen fade the move is at once. A destination that names
// nothing moves nobody.
#include <string>
#include <vector>

#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/PauseMenuHooks.h"
#include "game/player/PlayerActions.h"
#include "game/script/fPlayerVerbs.h"
#include "nodes/CFWorldNodeCamera.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"
#include "tests/world/world_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_verbs.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
constexpr float kHall[3] = {500.0f, 20.0f, -300.0f};

int g_openedPage = -1;
int g_setupPage = -1;
int openPage(CFMode*, int page) {
  g_openedPage = page;
  return 1;
}
void setupPage(CFMode*, int page) { g_setupPage = page; }

struct PlayerTeleportTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    handler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler = handler;
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    g_globalData.m_pxScreenFade = fade;
    g_globalData.m_unGameFlags = 0;
    heldHooks = g_pauseMenuHooks;
    g_pauseMenuHooks.open = openPage;
    g_pauseMenuHooks.setupPage = setupPage;
    g_globalData.m_pxPauseMenu = &menu;
    g_openedPage = g_setupPage = -1;
  }
  void TearDown() override {
    g_pauseMenuHooks = heldHooks;
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_pxScreenFade = nullptr;
    delete fade;
    fePackageHandler = nullptr;
    delete handler;
    g_globalData.m_unGameFlags = 0;
    PlayerWorldTest::TearDown();
  }
  void loadLevel(int32_t levelKind = 0) {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {spawnPoint("Hall", kHall[0], kHall[1], kHall[2])},
              levelKind);
    start();
  }
  /// One frame of the level and, when there is one, its fade.
  void frame() {
    playerFrame();
    if (g_globalData.m_pxScreenFade) fade->Update();
  }
  bool atHall() const {
    const float* p = snivvet->currentTransform->position;
    return p[0] == kHall[0] && p[1] == kHall[1] && p[2] == kHall[2];
  }
  bool heldBody() const { return (snivvet->body->flags & BBODYFLAG_NOGRAVITY) != 0; }
  bool faded() const { return (g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS) != 0; }

  CFPackageHandler* handler = nullptr;
  CGameMode_ScreenFade* fade = nullptr;
  TPauseMenuHooks heldHooks{};
  CFMode menu{"Pause"};
};
}  // namespace

// The action read from a script: the destination, the fade time (below 0: 0), the menu byte and a camera node;
// the request waits for the player's next update.
TEST_F(PlayerTeleportTest, TheActionFillsTheStateAndAsksForIt) {
  loadLevel();
  const struct {
    float fade;
    int32_t menu;
    float kept;
  } cases[] = {{0.5f, 1, 0.5f}, {-2.0f, 0, 0.0f}, {0.0f, 256, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fade);
    tools::WorldScriptWriter w;
    w.hex8(tools::nameCrc("Hall")).real(c.fade).integer(c.menu).hex8(0);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      CFTeleportFadePlayer verb;
      ScriptParser s(bytes);
      verb.Parse(&s.parser);
      EXPECT_EQ(verb.parameters.destination.crc, tools::nameCrc("Hall"));
      verb.parameters.destination.node = node("Hall");  // as the fix-up resolves it
      snivvet->teleportRequested = 0;
      EXPECT_EQ(TeleportFadePlayer(&verb), 1);
      EXPECT_EQ(snivvet->teleportRequested, 1);
      EXPECT_EQ(snivvet->states.Teleport.destination, node("Hall"));
      EXPECT_FLOAT_EQ(snivvet->states.Teleport.fadeTime, c.kept);
      EXPECT_EQ(snivvet->states.Teleport.showMenu, (c.menu & 0xFF) != 0 ? 1 : 0);
      EXPECT_EQ(snivvet->states.Teleport.camera, nullptr);
    }
  }
  EXPECT_STREQ(current(), "Move");
}

TEST_F(PlayerTeleportTest, ADestinationOfNothingMovesNobody) {
  loadLevel();
  const std::string said = LogOf([&] { gPlayerTeleportFade(nullptr, 0.5f, 0, nullptr); });
  EXPECT_NE(said.find("TeleportFadePlayer: ERROR"), std::string::npos) << said;
  EXPECT_EQ(snivvet->teleportRequested, 0);
  frame();
  EXPECT_STREQ(current(), "Move");
}

// Fade time 0: black on the first frame, the move at once, the flag cleared at entry and set when the fade is
// done; held and flashing until the state ends on the frame after the move, while the screen still fades in.
TEST_F(PlayerTeleportTest, WithoutAMenuTheStateEndsOnTheFrameAfterTheMove) {
  loadLevel();
  g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
  gPlayerTeleportFade(node("Hall"), 0.0f, 0, nullptr);
  frame();
  ASSERT_STREQ(current(), "Teleport");
  EXPECT_FALSE(faded());
  EXPECT_TRUE(snivvet->held);
  EXPECT_GT(snivvet->flashTime, 1.0e6f);
  frame();  // black already: the move
  EXPECT_TRUE(atHall());
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_HOLDBLACK);
  EXPECT_TRUE(heldBody());
  EXPECT_STREQ(current(), "Teleport");
  frame();
  EXPECT_STREQ(current(), "Move");
  EXPECT_FALSE(snivvet->held);
  EXPECT_EQ(snivvet->flashTime, 0.0f);
  EXPECT_NE(fade->m_eFadeType, FADETYPE_NONE);  // still coming back
  for (int f = 0; f < 60 && fade->m_eFadeType != FADETYPE_NONE; ++f) frame();
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_NONE);
  EXPECT_FALSE(heldBody());
  EXPECT_TRUE(faded());
}

// A fade of some time is waited for; with the menu the state waits for the fade-in too, then opens page 11.
TEST_F(PlayerTeleportTest, WithAMenuItWaitsForTheFadeAndOpensTheCountdown) {
  loadLevel();
  gPlayerTeleportFade(node("Hall"), 0.25f, 1, nullptr);
  int frames = 0;
  while (!atHall() && frames < 40) {
    frame();
    ++frames;
  }
  EXPECT_GE(frames, 15);  // a quarter second to black
  ASSERT_TRUE(atHall());
  for (int f = 0; f < 60 && fade->m_eFadeType != FADETYPE_NONE; ++f) {
    EXPECT_STREQ(current(), "Teleport");
    EXPECT_EQ(g_openedPage, -1);
    frame();
  }
  EXPECT_TRUE(faded());
  frame();
  EXPECT_EQ(g_openedPage, PAUSEPAGE_COUNTDOWN);
  EXPECT_EQ(g_setupPage, PAUSEPAGE_COUNTDOWN);
  EXPECT_STREQ(current(), "Move");
}

// Without a screen fade there is nothing to wait for: the move is at once and the state ends as after a fade.
TEST_F(PlayerTeleportTest, WithoutAScreenFadeTheMoveIsAtOnce) {
  loadLevel();
  g_globalData.m_pxScreenFade = nullptr;
  gPlayerTeleportFade(node("Hall"), 1.0f, 0, nullptr);
  frame();
  ASSERT_STREQ(current(), "Teleport");
  frame();
  EXPECT_TRUE(atHall());
  EXPECT_TRUE(faded());
  EXPECT_FALSE(heldBody());
  frame();
  EXPECT_STREQ(current(), "Move");
}

// Kind 7 goes to the giant form; the kinds with no way out of their own go back to the state left.
TEST_F(PlayerTeleportTest, TheWayOutFollowsTheLevelKind) {
  const struct {
    int32_t kind;
    const char* after;
  } cases[] = {{0, "Move"}, {2, "Move"}, {7, "GiantSnivvet"}, {3, "Jump"}, {6, "Jump"}, {8, "Jump"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    loadLevel();
    snivvet->MainCharacterSettings()->characterKind = c.kind;  // after the on-foot start, which kind 7 skips
    enter(&snivvet->states.Jump);
    gPlayerTeleportFade(node("Hall"), 0.0f, 0, nullptr);
    for (int f = 0; f < 4 && std::string(current()) != "Teleport"; ++f) frame();
    ASSERT_STREQ(current(), "Teleport");
    frame();
    ASSERT_TRUE(atHall());
    snivvet->stateSystem.Update();  // the frame after, before anything else can ask
    snivvet->stateSystem.ApplyPendingState();
    EXPECT_STREQ(current(), c.after);
    TearDown();
    SetUp();
  }
}

// A camera node given is cut to once the screen is black.
TEST_F(PlayerTeleportTest, TheCameraGivenIsCutTo) {
  gInitCameras();
  loadLevel();
  if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = g_cameraManagerHooks.create(gameWorld);
  ASSERT_NE(gameWorld->m_pxCameraManager, nullptr);
  auto* camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->globalSector->AttachSiblingNode(camera, nullptr);
  gPlayerTeleportFade(node("Hall"), 0.0f, 0, camera);
  EXPECT_EQ(snivvet->states.Teleport.camera, camera);
  frame();
  frame();
  ASSERT_TRUE(atHall());
  EXPECT_EQ(gameWorld->m_pxCameraManager->GetActiveCamera(), camera);
  frame();
  EXPECT_EQ(snivvet->states.Teleport.camera, nullptr);  // forgotten as the state ends
  gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
}

}  // namespace player_world
