// The player set up for spline travel: nothing happens while no camera is
// active; once one is, the level's spline manager runs and the player starts
// at its start, and the player's motion along it drives its time.
#include <cmath>
#include <cstring>

#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameProgress.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/SectorSettings.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/PlayerActions.h"
#include "kernel/bereader.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeCamera.h"
#include "simulation/simulation_contact.h"
#include "world/CFActionListEntry.h"
#include "tests/cameras/spline_fixture.h"
#include "tests/player/flight_fixture.h"
#include "tests/support/player_world.h"

namespace {

struct PlayerSplineTravel : player_world::PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    splines::useBuiltSplineClasses();
    loadWorld("", MAINCHARACTER_SPLINE_TRAVEL, player_world::playerPad(),
              {splines::managerNode("Track", splines::straight({500.0f, 1500.0f}), {},
                                         {splines::triggerNode("Landing", 1000.0f)})});
    track = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Track"), nullptr, 1));
    ASSERT_NE(track, nullptr);
    giveLevelInformation()->splineTravelNode.node = track;
    if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = GAME_NEW CCameraManager(gameWorld);
  }
  void TearDown() override {
    if (gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
    delete camera;
    PlayerWorldTest::TearDown();
  }
  CSplineManager* track = nullptr;
  CFWorldNodeCamera* camera = nullptr;
};

TEST_F(PlayerSplineTravel, WaitsForAnActiveCameraThenRidesTheLevelSpline) {
  const float start[3] = {snivvet->currentTransform->position[0], snivvet->currentTransform->position[1],
                          snivvet->currentTransform->position[2]};
  for (int i = 0; i < 3; ++i) playerFrame();
  EXPECT_EQ(snivvet->InitSplineTravelLevel(), 0);
  EXPECT_EQ(snivvet->splineTravel.manager, nullptr);
  EXPECT_FALSE(track->nodeFlags & FNODE_ENABLED);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(snivvet->currentTransform->position[k], start[k]);

  camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
  playerFrame();
  EXPECT_EQ(snivvet->splineTravel.manager, track);
  EXPECT_EQ(snivvet->splineTravelCamera, camera);
  EXPECT_TRUE(track->nodeFlags & FNODE_ENABLED);
  EXPECT_NEAR(snivvet->currentTransform->position[0], 500.0f, 1e-3f);
}

// In spline travel the body's contacts tell walls: a contact within 45° of level is a wall, ahead when its
// normal (seen from the player) faces against the way of travel; a floor is none. Leaving spline travel puts
// the contact callback back.
TEST_F(PlayerSplineTravel, ContactsTellWallsAheadAndBehind) {
  const TBBodyContactCallback before =
      snivvet->character ? snivvet->character->userContactCallback : (*snivvet->bodyHandle)->contactCallback;
  camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
  playerFrame();
  ASSERT_EQ(snivvet->splineTravel.manager, track);
  const TBBodyContactCallback installed =
      snivvet->character ? snivvet->character->userContactCallback : (*snivvet->bodyHandle)->contactCallback;
  EXPECT_EQ(installed, &CPropMainCharacter::Level2_5DContactCallback);
  _TBBody* own = *snivvet->bodyHandle;
  ASSERT_NE(own, nullptr);
  _TBBody other{};
  struct Case {
    float normal[3];
    bool playerIsA;
    int wall, ahead;
  } cases[] = {{{-1.0f, 0.0f, 0.0f}, true, 1, 1}, {{1.0f, 0.0f, 0.0f}, true, 1, 0},
               {{1.0f, 0.0f, 0.0f}, false, 1, 1}, {{-0.6f, 0.8f, 0.0f}, true, 0, 0},
               {{0.0f, 1.0f, 0.0f}, true, 0, 0}, {{-0.8f, 0.6f, 0.0f}, true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.normal[0] << " " << c.normal[1] << " " << c.playerIsA);
    snivvet->splineTravel.wall = snivvet->splineTravel.wallAhead = 0;
    _TBSimulationContact contact{};
    for (int k = 0; k < 3; ++k) contact.collision.normal[k] = c.normal[k];
    contact.bodyA = c.playerIsA ? own : &other;
    contact.bodyB = c.playerIsA ? &other : own;
    EXPECT_EQ(CPropMainCharacter::Level2_5DContactCallback(nullptr, contact.bodyA, contact.bodyB, &contact, 1), 1);
    EXPECT_EQ(snivvet->splineTravel.wall, c.wall);
    EXPECT_EQ(snivvet->splineTravel.wallAhead, c.ahead);
  }
  gameWorld->m_eGameType = MAINCHARACTER_ON_FOOT;
  playerFrame();
  const TBBodyContactCallback after =
      snivvet->character ? snivvet->character->userContactCallback : (*snivvet->bodyHandle)->contactCallback;
  EXPECT_EQ(after, before);
  EXPECT_EQ(snivvet->splineTravel.manager, nullptr);
  EXPECT_FALSE(track->nodeFlags & FNODE_ENABLED);
}

// "JumpPadLaunch" onto a trigger of the travel spline: the player flies from where it stands to the trigger's
// point and lands there 1.25 s later with the spline's time at the trigger's; a landing that is no trigger
// launches nothing.
TEST_F(PlayerSplineTravel, AJumpPadThrowsThePlayerOntoTheTriggersPoint) {
  camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
  playerFrame();
  ASSERT_EQ(snivvet->splineTravel.manager, track);
  gPlayerJumpPadLaunch(track, 1, 1);
  EXPECT_EQ(snivvet->splineTravel.jump.active, 0);
  CFWorldNode* landing = world->FindNodeByCrc(tools::worldNameCrc("Landing"), nullptr, 1);
  ASSERT_NE(gSplineTriggerOf(landing), nullptr);
  gPlayerJumpPadLaunch(landing, 1, 1);
  ASSERT_EQ(snivvet->splineTravel.jump.active, 1);
  EXPECT_NEAR(track->time, 500.0f, 1.0f);
  int frames = 0;
  CFWorldSector* sector = world->globalSector;
  while (snivvet->splineTravel.jump.active && frames < 200) {
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    // The arc is a move: the camera is not made to snap onto the player each frame of it.
    EXPECT_EQ(snivvet->currentTransform->flags & FTRANSFORM_TELEPORTED, 0u) << frames;
    sector->PostUpdateNodes();
    ++bFlipCount;
    sector->EndUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 76);
  EXPECT_NEAR(snivvet->currentTransform->position[0], 1000.0f, 1.0f);
  EXPECT_NEAR(track->time, 500.0f, 1.0f);
}

// Side-on the player turns with the spline, not with its body: tipped over, it comes back upright facing along
// the track (back along it on side -1).
TEST_F(PlayerSplineTravel, ThePlayerFacesAlongTheSpline) {
  camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
  playerFrame();
  ASSERT_EQ(snivvet->splineTravel.manager, track);
  float d0[2] = {0.0f, 0.0f};
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    snivvet->splineSide = side;
    const float tipped[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    std::memcpy(snivvet->currentTransform->rotation, tipped, sizeof tipped);
    for (int i = 0; i < 60; ++i) playerFrame();
    float d[4];
    bmVanillaQuatToDirection(d, snivvet->currentTransform->rotation, nullptr);
    EXPECT_NEAR(std::fabs(d[0]), 1.0f, 1e-2f);
    EXPECT_NEAR(d[1], 0.0f, 1e-2f);
    d0[side > 0 ? 0 : 1] = d[0];
  }
  EXPECT_LT(d0[0] * d0[1], 0.0f) << "the two sides face opposite ways";
}

// The level's progress, for the restarts that save and load the level status.
struct SplineTravelRestart : PlayerSplineTravel {
  void SetUp() override {
    PlayerSplineTravel::SetUp();
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
    std::memset(g_savedTemporaryData, 0, FSAVESTREAM_SIZE);
  }
  void TearDown() override {
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_unGameFlags = 0;
    delete progress;
    PlayerSplineTravel::TearDown();
  }
  void startTravel() {
    camera = bkNew(0x100D) CFWorldNodeCamera();
    gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
    playerFrame();
    ASSERT_EQ(snivvet->splineTravel.manager, track);
  }
  /// The manager at time t and the player on the spline there.
  void travelTo(float t) {
    track->ResetSplineTime(t);
    float at[4];
    track->GetCurrentSplinePosition(at, nullptr, nullptr);
    snivvet->TeleportToPoint(at, nullptr, nullptr);
  }
  static uint32_t savedLength(const uint8_t* stream) { return beGet32(stream + progress_layout::kLength); }
  CGameProgress* progress = nullptr;
};

int gStartListRuns = 0;
int countStartListRun(CFFunctionActionParms*) {
  ++gStartListRuns;
  return 1;
}
const TFSimpleVerbRow kStartListRow = {&countStartListRun, 1u, nullptr, "count"};

// The level's start list, set pending by a restart, runs in the player's updates until it is done: its one
// entry, due after 0.1 s, runs once in the sixth frame, and the list is left alone after that.
TEST_F(SplineTravelRestart, TheLevelsStartListRunsUntilItIsDone) {
  startTravel();
  TECWorldSectorParameters* level = gameWorld->WorldSettings();
  ASSERT_NE(level, nullptr);
  CFActionListEntry* entry = bkNew(0x100D) CFActionListEntry();
  entry->verbRow = &kStartListRow;
  entry->repeatCount = 1;
  entry->delay.seconds = 0.1f - 0.5f / 60.0f;
  frResetActionList(entry);
  level->levelActions = entry;
  gStartListRuns = 0;
  snivvet->startActionListPending = 0;
  playerFrame();
  EXPECT_EQ(gStartListRuns, 0) << "nothing runs it before a restart";
  snivvet->ResetSplineTravelLevel(1);
  EXPECT_EQ(snivvet->startActionListPending, 1);
  int frames = 0;
  while (snivvet->startActionListPending && frames < 20) {
    playerFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(gStartListRuns, 1);
  for (int i = 0; i < 10; ++i) playerFrame();
  EXPECT_EQ(gStartListRuns, 1);
  level->levelActions = nullptr;
  delete entry;
}

// At a level start the flying camera node (the camera active when travel was set up) updates once more: its
// running timer moves on by a frame; a restart at the checkpoint leaves it.
TEST_F(SplineTravelRestart, AtTheLevelStartTheCameraNodeUpdatesOnce) {
  startTravel();
  ASSERT_EQ(snivvet->splineTravelCamera, camera);
  camera->nodeFlags |= FNODE_TIMERRUNS;
  camera->timer = 0.0f;
  snivvet->ResetSplineTravelLevel(1);
  EXPECT_FLOAT_EQ(camera->timer, CFSystem::deltaTSeconds);
  snivvet->ResetSplineTravelLevel(0);
  EXPECT_FLOAT_EQ(camera->timer, CFSystem::deltaTSeconds);
}

// At the level's start the level spline is ridden from its start and the level saved for the checkpoint; a
// second start goes back there from anywhere on it, the jump under way forgotten.
TEST_F(SplineTravelRestart, AtTheLevelStartTheSplineRestartsAndTheLevelIsSaved) {
  startTravel();
  EXPECT_GT(savedLength(g_savedData), progress_layout::kHeaderSize);
  travelTo(700.0f);
  snivvet->splineTravel.jump.active = 1;
  std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  snivvet->ResetSplineTravelLevel(1);
  EXPECT_FLOAT_EQ(track->time, 0.0f);
  EXPECT_NEAR(snivvet->currentTransform->position[0], 500.0f, 1e-3f);
  EXPECT_NEAR(snivvet->splineTravel.splinePosition[0], 500.0f, 1e-3f);
  EXPECT_EQ(snivvet->splineTravel.jump.active, 0);
  EXPECT_FLOAT_EQ(snivvet->splineTravel.freeTime, 0.0f);
  EXPECT_GT(savedLength(g_savedData), progress_layout::kHeaderSize);
}

// The respawn after a death side-on goes through the on-foot start, which hands over to the spline's restart:
// the level as saved at the checkpoint brings the spline's time and the player back, and the giant boss rides
// on unfrozen.
TEST_F(SplineTravelRestart, ARespawnReturnsToTheCheckpointsSplineTimeAndUnfreezesTheBoss) {
  startTravel();
  travelTo(400.0f);
  progress->SaveLevelStatus(0);  // a checkpoint on the spline
  travelTo(800.0f);
  // The boss as the level's current one: a node its factory made.
  auto* boss = GAME_NEW CPropGiantSnivvetBoss();
  boss->classNameCrc = fGiantSnivvetBossDescriptor.nodeClassCrc;
  bool registered = false;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == boss->classNameCrc) {
      fRegisteredNodeFactories[i].factory = NodeFactory_CPropGiantSnivvetBoss;
      registered = true;
    }
  if (!registered) frRegisterNodeFactory("CPropGiantSnivvetBoss", NodeFactory_CPropGiantSnivvetBoss);
  ASSERT_EQ(gGiantSnivvetBossOf(boss), boss);
  boss->splineManager = track;
  boss->unfreezeCounter = 2;
  track->frozen = 1;
  g_globalData.m_pxBoss = boss;
  snivvet->InitPlatform(0, 0);
  g_globalData.m_pxBoss = nullptr;
  EXPECT_NEAR(track->time, 400.0f, 1e-3f);
  EXPECT_NEAR(snivvet->currentTransform->position[0], 900.0f, 1e-2f);
  EXPECT_EQ(track->frozen, 0);
  EXPECT_EQ(boss->unfreezeCounter, 0);
  boss->splineManager = nullptr;
  delete boss;
}

// Resuming a saved game side-on: the level from the save and the saved spline checkpoint with its three values;
// the resume flag is spent.
TEST_F(SplineTravelRestart, AResumeTakesTheSavedSplineCheckpointsBack) {
  startTravel();
  CCheckpointManager& checkpoints = gameWorld->m_xCheckpointInfo;
  checkpoints.SetActiveSplineCheckpoint(track, nullptr, 600.0f, 2.0f, 3.0f);
  travelTo(600.0f);
  progress->SaveLevelStatus(1);
  checkpoints = CCheckpointManager{};
  travelTo(100.0f);
  g_globalData.m_unGameFlags |= GAMEFLAG_SAVESLOTINUSE;
  snivvet->ResetSplineTravelLevel(0);
  EXPECT_FALSE(g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE);
  EXPECT_NEAR(track->time, 600.0f, 1e-3f);
  EXPECT_EQ(checkpoints.m_xActiveSpline.spline, track);
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.time, 600.0f);
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.values[0], 2.0f);
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.values[1], 3.0f);
}

// Flight's restart, with the level's progress.
struct FlightRestart : flight::FlightTest {
  void SetUp() override {
    FlightTest::SetUp();
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  }
  void TearDown() override {
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    FlightTest::TearDown();
  }
  CGameProgress* progress = nullptr;
};

// A flight level's start: the flying camera's manager is back on the spline the camera's class names, at its
// start; the level's first spline checkpoint is there, with the level's start checkpoint, the manager's speed
// and the profile's turn; the world is in that checkpoint's room; and the camera's view stands at the start
// before the level is saved.
TEST_F(FlightRestart, AtTheLevelStartTheFlightsFirstSplineCheckpointIsSet) {
  loadFlight({splines::managerNode("Elsewhere", splines::straight({0.0f, 5000.0f}), {"", "", 3})});
  CSplineManager* elsewhere = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Elsewhere"), nullptr, 1));
  ASSERT_NE(elsewhere, nullptr);
  // The level's start checkpoint: a box standing in the start room.
  CFWorldNodeRoom* start = bkNew(0x100D) CFWorldNodeRoom(0);
  CFWorldNode* box = bkNew(0x100D) CFWorldNode(FNODETYPE_TRIGGER, 0);
  box->room = start;
  TECWorldSectorParameters* level = gameWorld->WorldSettings();
  ASSERT_NE(level, nullptr);
  level->platformNode.node = box;
  CCheckpointManager& checkpoints = gameWorld->m_xCheckpointInfo;
  checkpoints = CCheckpointManager{};
  frames(30);
  ASSERT_GT(spline->time, 0.0f);
  spline->splineTransform->spline = elsewhere;
  spline->ResetSplineTime(2000.0f);
  // The view, last placed in the frames above, from the manager's point.
  auto viewDistance = [&] {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const float e = camera->viewTransform->position[k] - spline->trackingTransform->position[k];
      d += e * e;
    }
    return std::sqrt(d);
  };
  const float behind =
      std::fabs(snivvet->ProfileWord(FLY_FORWARD_OFFSET) * snivvet->ProfileWord(FLY_FORWARD_FACTOR));
  EXPECT_GT(std::fabs(viewDistance() - behind), 100.0f);
  snivvet->ResetSplineTravelLevel(1);
  EXPECT_EQ(spline->FollowedSpline(), spline);
  EXPECT_LE(spline->time, 1.0f) << "at its start, the save storing it a little ahead";
  EXPECT_EQ(checkpoints.m_xActiveSpline.spline, spline);
  EXPECT_EQ(checkpoints.m_xActiveSpline.room, box);
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.time, snivvet->ProfileWord(FLY_SPLINE_SPEED));
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.values[0], snivvet->ProfileWord(FLY_ORIENTATION_FLAG));
  EXPECT_FLOAT_EQ(checkpoints.m_xActiveSpline.values[1], 0.0f);
  EXPECT_EQ(gameWorld->currentRoom, start);
  // The camera's update put the view its set distance behind the spline's start.
  EXPECT_NEAR(viewDistance(), behind, 1.0f);
  EXPECT_GT(beGet32(g_savedData + progress_layout::kLength), progress_layout::kHeaderSize);
  gameWorld->SetCurrentRoom(nullptr);
  level->platformNode.node = nullptr;
  delete box;
  delete start;
}

// A restart at the checkpoint in flight keeps the spline checkpoints as they are.
TEST_F(FlightRestart, ARestartAtTheCheckpointSetsNoSplineCheckpoint) {
  loadFlight();
  CCheckpointManager& checkpoints = gameWorld->m_xCheckpointInfo;
  checkpoints = CCheckpointManager{};
  snivvet->ResetSplineTravelLevel(0);
  EXPECT_EQ(checkpoints.m_xActiveSpline.spline, nullptr);
}

}  // namespace

namespace {
// Nearer than 1000 to the giant boss the player sweats: each frame of spline travel there gives the class's
// effect node 0.2 s more.
TEST_F(SplineTravelRestart, BesideTheGiantBossThePlayerSweats) {
  startTravel();
  auto* boss = GAME_NEW CPropGiantSnivvetBoss();
  boss->classNameCrc = fGiantSnivvetBossDescriptor.nodeClassCrc;
  bool registered = false;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == boss->classNameCrc) {
      fRegisteredNodeFactories[i].factory = NodeFactory_CPropGiantSnivvetBoss;
      registered = true;
    }
  if (!registered) frRegisterNodeFactory("CPropGiantSnivvetBoss", NodeFactory_CPropGiantSnivvetBoss);
  auto* placement = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
  placement->AddRef(FREF_STRONG);
  boss->currentTransform = placement;
  g_globalData.m_pxBoss = boss;
  float input[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (float away : {900.0f, 1100.0f}) {
    SCOPED_TRACE(away);
    const float* at = snivvet->currentTransform->position;
    placement->position[0] = at[0] + away, placement->position[1] = at[1], placement->position[2] = at[2];
    snivvet->effectTime = 0.0f;
    snivvet->Update2_5D(1, input);
    EXPECT_EQ(snivvet->effectTime, away < SWEAT_DISTANCE_2_5D ? MAINCHARACTER_SWEAT_TIME : 0.0f);
  }
  g_globalData.m_pxBoss = nullptr;
  delete boss;
}
}  // namespace
