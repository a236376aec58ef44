// Death and the respawn at the level's checkpoints, the game types and their
// set-ups, and the boxes that kill the player or offer it a mechanism.
#include <cmath>

#include "game/effects/CFxElectric.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "framework/CFActorNodeTransform.h"
#include "framework/CFActorResource.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/props/CHotOrColdManager.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/CFActionListEntry.h"
#include "kernel/crc.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameManagers.h"
#include "game/cameras/CChaseCamera.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/GameNew.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/player_world.h"
#include "tools/world_writer_arcs.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
// The spawn comparisons are exact: these coordinates are whole numbers that a float holds exactly,
// so a spawned player must stand at them to the bit. Several tests first move the player to (-40,
// 0, 30), so that a respawn here differs in x and z from staying in place.
constexpr float kStartSpawn[3] = {100.0f, 0.0f, 200.0f};

// A condition that counts its evaluations.
int gSpawnConditionTests = 0;
// The count is a global because the verb table takes a plain function, which has no way to reach
// the fixture. The result 0 is the same at each call, so only the number of calls tells the tests
// anything.
int ffSpawnWatch(CFFunctionActionParms*) {
  ++gSpawnConditionTests;
  return 0;
}
CFFunctionActionParms* PbfSpawnWatch() { return bkNew(0x100D) CFFunctionActionParms(); }
constexpr TFSimpleVerbRow kSpawnWatchRows[] = {fVerbRow("Spawn Watch", ffSpawnWatch, PbfSpawnWatch)};
// The registries are handed the address of this table, so it has static storage and is built
// before any test runs. A table local to the test would be gone while the registry still pointed
// at it if the test left early.
constinit const TFSimpleVerbTable kSpawnWatchFunctions = fBuildVerbTable(kSpawnWatchRows);

// The level's fade and its package handler (nothing loading), the game progress, and a level of two checkpoints:
// the start one with its spawn point, and a second without one; both far from the player.
struct PlayerRespawnTest : PlayerWorldTest {
  // Sets up the globals but loads no world, since the tests choose their own level kind and game
  // type. Tests with rows call TearDown and SetUp at the end of a row: the next row gets fresh
  // progress and flags, and the last SetUp leaves something for the framework's own TearDown to
  // take apart.
  void SetUp() override {
    PlayerWorldTest::SetUp();
    handler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler = handler;
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    g_globalData.m_pxScreenFade = fade;
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    g_globalData.m_unGameFlags = 0;
  }
  // Each global is cleared before its object is deleted, so nothing run in between finds a
  // dangling pointer. The game flags and the checkpoint room outlive a test, and are zeroed here
  // so that a resume flag set by one test can't change how the next one starts.
  void TearDown() override {
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    g_globalData.m_pxScreenFade = nullptr;
    delete fade;
    fePackageHandler = nullptr;
    delete handler;
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_unCheckpointRoomCRC = 0;
    PlayerWorldTest::TearDown();
  }
  // The two boxes stand at 5000 and 9000 along y, out of reach of a player near the origin, so
  // that checkpoints change only when the level start or a test activates them. The flag after the
  // spawn name marks a checkpoint: "Start" is marked, "Second" is not, which decides whether
  // activation moves the current checkpoint.
  void loadLevel(int32_t levelKind = 0, bool withStart = true, int32_t gameType = MAINCHARACTER_ON_FOOT,
                 bool inSimulation = false) {
    loadWorld(kRemote, gameType, playerPad(),
              {checkpointBox("Start", "StartSpawn", true, 0.0f, 5000.0f, 0.0f),
               checkpointBox("Second", "", false, 0.0f, 9000.0f, 0.0f),
               spawnPoint("StartSpawn", kStartSpawn[0], kStartSpawn[1], kStartSpawn[2])},
              levelKind, inSimulation);
    // The level start takes its checkpoint from the level information. With withStart false
    // nothing is named there, so no checkpoint becomes active and the player stays where it
    // stands.
    if (withStart) giveLevelInformation()->platformNode.node = node("Start");
  }
  /// One frame of the level and its fade.
  void frame() {
    // The player goes first, so a fade that it starts gets its first step in the same frame. The
    // frame counts in the tests rest on this order and on 60 frames to the second.
    playerFrame();
    fade->Update();
  }
  const float* at() const { return snivvet->currentTransform->position; }
  void moveTo(float x, float y, float z) {
    const float p[4] = {x, y, z, 1.0f};
    snivvet->TeleportToPoint(p, nullptr, nullptr);
  }
  // A held body is recognised by its gravity being switched off, which the tests look for while
  // the screen is held black.
  bool heldBody() const { return (snivvet->body->flags & BBODYFLAG_NOGRAVITY) != 0; }
  const CCheckpointManager& checkpoints() const { return gameWorld->m_xCheckpointInfo; }

  CFPackageHandler* handler = nullptr;
  CGameMode_ScreenFade* fade = nullptr;
  CGameProgress* progress = nullptr;
};

TEST_F(PlayerRespawnTest, TheFadeWaitsTwoAndAHalfSecondsOnFootLessInTheGiantFormNoneAfterAFall) {
  struct Row {
    const char* what;
    int32_t levelKind, gameType;
    uint32_t parameter;
    // Counted at 60 frames a second: 150 is 2.5 s and 90 is 1.5 s. A fall has no wait, so its fade
    // is seen after the first frame.
    int frames;  // of Death before the fade to black starts
  };
  const Row rows[] = {
      {"on foot", 0, MAINCHARACTER_ON_FOOT, 0u, 150},
      {"the giant form", 7, MAINCHARACTER_ON_FOOT, 0u, 90},
      {"a fall", 0, MAINCHARACTER_ON_FOOT, MAINCHARACTER_CHANGE_FALLING_DEATH, 1},
      // Game types of no set-up of their own fade as on foot, so that the player comes back.
      {"game type 0", 0, 0, 0u, 150},
      {"game type 5", 0, 5, 0u, 150},
      {"game type 9", 0, 9, 0u, 150},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    loadLevel(r.levelKind, true, r.gameType);
    frame();
    frame();
    // The parameter is set before the state is entered, because it carries the cause of death: the
    // fall bit is what makes the fade start at once in the third row.
    snivvet->stateSystem.changeParameter = r.parameter;
    enter(&snivvet->states.Death);
    int frames = 0;
    // The limit of 400 lies well above the longest expected wait of 150, so a fade that doesn't
    // start ends in a failed comparison below and not in an endless loop.
    while (fade->m_eFadeType != FADETYPE_TOBLACK && frames < 400) {
      frame();
      ++frames;
    }
    EXPECT_NEAR(frames, r.frames, 1);
    // Black in 0.75 s, then the player is set up again and the screen held black until it fades back.
    for (int f = 0; f < 46 && fade->m_eFadeType == FADETYPE_TOBLACK; ++f) frame();
    // The loop above allows 46 frames: 0.75 s is 45 frames, and one more covers the frame in which
    // the fade changes to holding black. By then the set-up has already put the player into its
    // new state, with the controller checks still off until the picture is back.
    EXPECT_EQ(fade->m_eFadeType, FADETYPE_HOLDBLACK);
    EXPECT_EQ(g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS, 0u);
    EXPECT_STREQ(current(), r.levelKind == 7 ? "GiantSnivvet" : "Move");
    for (int f = 0; f < 60 && fade->m_eFadeType != FADETYPE_NONE; ++f) frame();
    EXPECT_EQ(fade->m_eFadeType, FADETYPE_NONE);
    EXPECT_NE(g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS, 0u);
    EXPECT_FALSE(heldBody());
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, TheRespawnIsAtTheActiveCheckpointWithHealthKeptOrRefilledAndTheBodyHeldUntilTheFadeIn) {
  struct Row {
    const char* what;
    float healthBefore, damage;
    float healthAfter;
  };
  // In the first row 1 point of damage takes health 1 to 0, and a player with nothing left comes
  // back with the full 5. In the second the box takes one point, 5 to 4, and since health remains
  // the respawn keeps the 4.
  for (const Row& r : {Row{"killed", 1.0f, 1.0f, 5.0f}, Row{"a death box at full health", 5.0f, 0.0f, 4.0f}}) {
    SCOPED_TRACE(r.what);
    loadLevel();
    start();
    // The level start activated the start checkpoint and put the player at its spawn point.
    EXPECT_EQ(checkpoints().m_pxActiveCheckpoint, node("Start"));
    EXPECT_EQ(checkpoints().m_pxCurrentCheckpoint, node("Start"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(at()[k], kStartSpawn[k]) << k;
    moveTo(-40.0f, 0.0f, 30.0f);
    snivvet->health = r.healthBefore;
    if (r.damage > 0.0f) {
      snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, r.damage);
    } else {
      // The box around the player kills it at once, as a fall.
      CPropMainCharacter::InTriggerBoxCallback(TRIGGERSTATE_INSIDE, QMVTRIGGER_DEATH, nullptr, snivvet, nullptr);
      EXPECT_EQ(snivvet->health, 4.0f);
      EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALLING_DEATH);
    }
    int frames = 0;
    while (fade->m_eFadeType != FADETYPE_HOLDBLACK && frames < 400) {
      // Tested before the frame is run: the frame that reaches the held black screen also respawns
      // the player and holds its body, so a test after frame() would fail on that last round.
      EXPECT_FALSE(heldBody()) << frames;
      frame();
      ++frames;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(at()[k], kStartSpawn[k]) << k;
    EXPECT_EQ(snivvet->health, r.healthAfter);
    EXPECT_TRUE(heldBody());
    // Held until the fade-in starts.
    while (fade->m_eFadeType == FADETYPE_HOLDBLACK && frames < 500) {
      EXPECT_TRUE(heldBody()) << frames;
      frame();
      ++frames;
    }
    EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
    EXPECT_FALSE(heldBody());
    EXPECT_STREQ(current(), "Move");
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, AFallDeathFreezesTheChaseCameraUntilTheStateEnds) {
  gInitCameras();
  loadLevel();
  // The world may have come without a camera manager, and the camera under test has to be the
  // active node of one for Death to reach it.
  if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = g_cameraManagerHooks.create(gameWorld);
  ASSERT_NE(gameWorld->m_pxCameraManager, nullptr);
  start();
  auto* chase = bkNew(0x100D) CChaseCameraNode();
  gameWorld->globalSector->AttachSiblingNode(chase, nullptr);
  chase->currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
  chase->camera = chase->CreateCamera();
  CFEntityClass* chaseClass = fCreateEntityClass(&fChaseCameraDescriptor);
  chase->entityClass = chaseClass;
  gameWorld->m_pxCameraManager->m_pxActiveNode = chase;
  auto* camera = static_cast<CChaseCamera*>(chase->camera);
  // Both deaths run in the same world, so the chase flags are cleared at the start of each round.
  // The ordinary death shows that the freeze comes from the fall bit and not from entering Death.
  for (bool fall : {false, true}) {
    SCOPED_TRACE(fall);
    camera->m_unChaseFlags = 0;
    snivvet->stateSystem.changeParameter = fall ? MAINCHARACTER_CHANGE_FALLING_DEATH : 0u;
    enter(&snivvet->states.Death);
    EXPECT_EQ((camera->m_unChaseFlags & CHASE_TRACKINGFROZEN) != 0, fall);
    // Frozen through the fade, which clears the change parameter, and followed again once the state ends.
    for (int f = 0; f < 400 && fade->m_eFadeType != FADETYPE_HOLDBLACK; ++f) {
      frame();
      // The flag is compared only while Death is still current. In the frame that respawns the
      // player the state ends and the camera is released, so the expectation for a fall no longer
      // holds there.
      if (snivvet->stateSystem.currentState == &snivvet->states.Death) {
        EXPECT_EQ((camera->m_unChaseFlags & CHASE_TRACKINGFROZEN) != 0, fall) << f;
      }
    }
    EXPECT_STREQ(current(), "Move");
    EXPECT_EQ(camera->m_unChaseFlags & CHASE_TRACKINGFROZEN, 0u);
    for (int f = 0; f < 100 && fade->m_eFadeType != FADETYPE_NONE; ++f) frame();
  }
  // The manager lets go of the camera, and the camera of its entity class, before the class is
  // destroyed. The node itself was attached to the world's sector and is left to it.
  gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
  chase->entityClass = nullptr;
  fDestroyEntityClass(chaseClass);
}

TEST_F(PlayerRespawnTest, WithoutAStartCheckpointThePlayerStartsAndComesBackWhereItStands) {
  loadLevel(0, false);
  moveTo(-40.0f, 0.0f, 30.0f);
  start();
  EXPECT_EQ(checkpoints().m_pxActiveCheckpoint, nullptr);
  EXPECT_EQ(at()[0], -40.0f);
  snivvet->health = 0.5f;
  ground(true);
  snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
  // FADETYPE_NONE is also the value before the fade begins, so it counts only after frame 200. The
  // wait of 150 frames and the fade of 45 end at about 195, and from then on NONE can only mean
  // that the picture is back.
  for (int f = 0; f < 400 && !(fade->m_eFadeType == FADETYPE_NONE && f > 200); ++f) frame();
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_NONE);
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(snivvet->health, 5.0f);
  EXPECT_EQ(at()[0], -40.0f);
  EXPECT_EQ(at()[2], 30.0f);
}

TEST_F(PlayerRespawnTest, ACheckpointWithoutASpawnNodeRespawnsInPlace) {
  loadLevel();
  start();
  CPropMainCharacter::ActivateCheckpoint(world, node("Second"));
  progress->SaveLevelStatus(1);  // as reaching it does
  moveTo(-40.0f, 0.0f, 30.0f);
  // Health left: back at the active checkpoint (a death at none goes to the current one, as from a save).
  CPropMainCharacter::InTriggerBoxCallback(TRIGGERSTATE_INSIDE, QMVTRIGGER_DEATH, nullptr, snivvet, nullptr);
  for (int f = 0; f < 400 && fade->m_eFadeType != FADETYPE_HOLDBLACK; ++f) frame();
  // Staying at (-40, 30) shows that the missing spawn node is not replaced by the spawn point of
  // the start checkpoint, which was active before and would have put the player at (100, 200).
  EXPECT_EQ(at()[0], -40.0f);
  EXPECT_EQ(at()[2], 30.0f);
}

TEST_F(PlayerRespawnTest, ACheckpointKnowsItsSpawnNodeOnceLoaded) {
  loadLevel();
  const CTriggerBoxCheckpoint* start = gCheckpointBoxOf(node("Start"));
  const CTriggerBoxCheckpoint* second = gCheckpointBoxOf(node("Second"));
  ASSERT_NE(start, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(start->m_pRespawnNode, node("StartSpawn"));
  EXPECT_EQ(second->m_pRespawnNode, nullptr);
}

TEST_F(PlayerRespawnTest, ActivationMovesActiveToPreviousAndRefillsOnlyTheFirstTime) {
  loadLevel();
  start();
  CFWorldNode* first = node("Start");
  CFWorldNode* second = node("Second");
  struct Row {
    CFWorldNode* checkpoint;
    CFWorldNode *active, *current, *previous;
    float healthAfter;  // from 2
  };
  // The rows build on one another and must stay in this order. After the start both active and
  // current are "Start". Activating "Second" makes it active and "Start" previous; activating it
  // again moves "Second" into previous as well. "Start" then becomes active without a refill,
  // because the level start had already reached it.
  const Row rows[] = {
      {second, second, first, first, 5.0f},  // not marked, not the start: current stays
      {second, second, first, second, 2.0f},  // reached before: no refill
      {first, first, first, second, 2.0f},
      {node("StartSpawn"), first, first, second, 2.0f},  // not a checkpoint box: nothing
  };
  for (const Row& r : rows) {
    snivvet->health = 2.0f;
    CPropMainCharacter::ActivateCheckpoint(world, r.checkpoint);
    EXPECT_EQ(checkpoints().m_pxActiveCheckpoint, r.active);
    EXPECT_EQ(checkpoints().m_pxCurrentCheckpoint, r.current);
    EXPECT_EQ(checkpoints().m_pxPreviousCheckpoint, r.previous);
    EXPECT_EQ(snivvet->health, r.healthAfter);
  }
}

TEST_F(PlayerRespawnTest, TheRestartFlagReactivatesTheSavedCheckpointsInOrderAndSpawnsSnapped) {
  // This level is loaded with the player's body in a simulation, which the check of the contact
  // spring below needs; the other tests leave that argument off.
  loadLevel(0, true, MAINCHARACTER_ON_FOOT, true);
  start();
  ASSERT_NE(snivvet->body->simulation, nullptr);
  EXPECT_EQ(snivvet->body->simulation->contactSpring, 4000.0f);
  // Saved with the second checkpoint current and the start one active; the start one not yet reached in this run.
  gameWorld->m_xCheckpointInfo.m_pxCurrentCheckpoint = node("Second");
  gameWorld->m_xCheckpointInfo.m_pxActiveCheckpoint = node("Start");
  progress->SaveLevelStatus(1);
  // Wiping the checkpoint manager after the save leaves the progress as the only source for the
  // two checkpoints, so what InitPlatform finds must come from there.
  gameWorld->m_xCheckpointInfo = CCheckpointManager{};
  gCheckpointBoxOf(node("Start"))->m_bReached = 0;
  g_globalData.m_unGameFlags |= GAMEFLAG_RESUME;
  // This points into the spawn node's own transform, so the checks at the end see the node itself
  // changed. The small tilts 0.005 and -0.004 become exactly 0, while the turn of 0.5 is kept.
  float* rotation = node("StartSpawn")->currentTransform->rotation;
  rotation[0] = 0.005f;
  rotation[1] = -0.004f;
  rotation[2] = 0.5f;
  moveTo(-40.0f, 0.0f, 30.0f);
  snivvet->health = 2.0f;
  snivvet->InitPlatform(0, 0);
  EXPECT_EQ(progress->m_unLatestCheckpointCRC, bkStringLwrCRC("Second", 0));
  EXPECT_EQ(checkpoints().m_pxActiveCheckpoint, node("Start"));
  // "Second" as previous shows the order: the saved current checkpoint is activated first, then
  // the saved active one, which pushes it into previous. The other way round would leave "Second"
  // active.
  EXPECT_EQ(checkpoints().m_pxPreviousCheckpoint, node("Second"));
  EXPECT_EQ(checkpoints().m_pxCurrentCheckpoint, node("Start"));
  EXPECT_EQ(snivvet->health, 5.0f);
  EXPECT_EQ(rotation[0], 0.0f);
  EXPECT_EQ(rotation[1], 0.0f);
  EXPECT_EQ(rotation[2], 0.5f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(at()[k], kStartSpawn[k]) << k;
}

TEST_F(PlayerRespawnTest, TheResumeFlagStartsFromTheSaveAndIsCleared) {
  struct Row {
    bool resume;
    float x;  // where the player starts
  };
  for (const Row r : {Row{false, kStartSpawn[0]}, Row{true, -40.0f}}) {
    SCOPED_TRACE(r.resume);
    loadLevel();
    moveTo(-40.0f, 0.0f, 30.0f);
    // The flag used here is GAMEFLAG_SAVESLOTINUSE, not the GAMEFLAG_RESUME of the test before.
    // With it the start activates no checkpoint and leaves the player at -40; with GAMEFLAG_RESUME
    // the saved checkpoints are activated again. The start clears the flag, so a later start is an
    // ordinary one.
    if (r.resume) g_globalData.m_unGameFlags |= GAMEFLAG_SAVESLOTINUSE;
    start();
    EXPECT_EQ(g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);
    // From a save nothing was activated at the start: no checkpoint to be put at.
    EXPECT_EQ(at()[0], r.x);
    EXPECT_EQ(checkpoints().m_pxActiveCheckpoint, r.resume ? nullptr : node("Start"));
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, LeavingDrivingOrAnotherTypeEndsOnFootAndLevelKind8SetsNothingUp) {
  struct Row {
    const char* what;
    int32_t levelKind, from, worldType;
    int32_t typeAfter;
    const char* state;  // current after the set-up frame, from Jump
  };
  const Row rows[] = {
      {"driving straight to flight", 0, 2, 3, MAINCHARACTER_ON_FOOT, "Move"},
      {"flight to driving", 0, 3, 2, MAINCHARACTER_ON_FOOT, "Move"},
      {"on foot to driving", 0, 1, 2, 2, "Drive"},
      {"on foot to flight", 0, 1, 3, 3, "Fly"},
      {"level kind 8 on foot", 8, 5, 1, MAINCHARACTER_ON_FOOT, "Jump"},
      {"level kind 9 on foot", 9, 5, 1, MAINCHARACTER_ON_FOOT, "MiniGame_WakeyShakey"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    loadLevel(r.levelKind);
    frame();
    frame();
    // Entering Jump first makes the outcome visible: a set-up that picks a state replaces it,
    // while level kind 8 changes the type and leaves Jump current.
    enter(&snivvet->states.Jump);
    // The set-up is triggered by the player's type differing from the world's. After the frame
    // both must agree, also where the change is refused: from 2 to 3 the world's own type is put
    // back to on foot.
    snivvet->gameType = r.from;
    gameWorld->m_eGameType = r.worldType;
    frame();
    EXPECT_EQ(gameWorld->m_eGameType, r.typeAfter);
    EXPECT_EQ(snivvet->gameType, r.typeAfter);
    EXPECT_STREQ(current(), r.state);
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, TheOperateBoxNeedsTheGrantedMoveTheButtonAndMove) {
  loadLevel();
  start();
  CTriggerBoxOperator box;
  CFWorldNode* mechanism = node("StartSpawn");
  mechanism->nodeFlags |= FNODE_SHOWN;
  box.m_pOperatedObject = mechanism;
  struct Row {
    uint32_t granted, input;
    bool inMove;
    bool operates;
  };
  // The first row meets all the conditions, and the others each take away one: the granted move,
  // the button, then the Move state. A condition dropped from the callback would therefore fail
  // exactly one row.
  const Row rows[] = {
      {0xFFFFFFFFu, INPUT_ATTACK_ACTIVE, true, true},
      {~MOVE_OPERATE, INPUT_ATTACK_ACTIVE, true, false},
      {0xFFFFFFFFu, 0u, true, false},
      {0xFFFFFFFFu, INPUT_ATTACK_ACTIVE, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.granted << " " << r.input << " " << r.inMove);
    enter(r.inMove ? static_cast<CMainCharacterState*>(&snivvet->states.Move) : &snivvet->states.Jump);
    // Cleared after entering the state, so that a pending Operate found below can only have been
    // asked for by the callback.
    snivvet->stateSystem.pendingState = nullptr;
    snivvet->grantedMoves = r.granted;
    snivvet->inputWord = r.input;
    CPropMainCharacter::InTriggerBoxCallback(TRIGGERSTATE_INSIDE, QMVTRIGGER_OPERATOR, &box, snivvet, &box);
    EXPECT_EQ(snivvet->stateSystem.pendingState == &snivvet->states.Operate, r.operates);
    EXPECT_EQ(snivvet->operateObject == mechanism, r.operates);
    snivvet->operateObject = nullptr;
  }
}

TEST_F(PlayerRespawnTest, ADeathBoxInTheLevelKillsAtFullHealth) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {deathBox("Pit", 0.0f, -3000.0f, 0.0f)});
  start();
  snivvet->health = 5.0f;
  moveTo(0.0f, -3000.0f, 0.0f);
  frame();
  EXPECT_EQ(snivvet->health, 4.0f);
  EXPECT_STREQ(current(), "Death");
  frame();
  // The player is still inside the box in this second frame. Without the guard for a dying player
  // it would lose a point per frame and reach the respawn with nothing left, which would then
  // refill it.
  EXPECT_EQ(snivvet->health, 4.0f);  // not again while dying
}

TEST_F(PlayerRespawnTest, HoldingAHeldPlayerOrReleasingAFreeOneChangesNothing) {
  loadLevel();
  start();
  float moving[4] = {120.0f, 0.0f, 0.0f, 1.0f};
  bcBodySetVelocity(snivvet->body, moving, BBODYAXES_WORLD);
  snivvet->moveState = MAINCHARACTER_RUN;
  snivvet->HoldPlayer(1);
  snivvet->moveState = MAINCHARACTER_WALK;
  // The second hold comes with a different move state on purpose. Had it saved again,
  // heldMoveState would be the walk and the velocity that of the stopped body, and the release
  // could not give the run back.
  snivvet->HoldPlayer(1);
  EXPECT_EQ(snivvet->heldMoveState, MAINCHARACTER_RUN);
  EXPECT_EQ(snivvet->heldVelocity[0], 120.0f);
  snivvet->HoldPlayer(0);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_RUN);
  snivvet->moveState = MAINCHARACTER_WALK;
  // A release with no hold before it must not write the stored run back over the walk set since.
  snivvet->HoldPlayer(0);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_WALK);
}

struct GiantCrowdTest : PlayerRespawnTest {
  void SetUp() override {
    PlayerRespawnTest::SetUp();
    loadLevel(7);
    crowd = bkNew(0x100D) CFleeingCrowdManager();
    crowd->classNameCrc = bkConstStringCRC("CFleeingCrowdManager");
    gameWorld->m_pxFleeingCrowdManager = crowd;
  }
  void TearDown() override {
    delete crowd;
    // Deleting the manager also takes its pointer out of the world. The check comes before the
    // base TearDown, while the world still exists.
    EXPECT_EQ(gameWorld->m_pxFleeingCrowdManager, nullptr);
    PlayerRespawnTest::TearDown();
  }
  CFleeingCrowdManager* crowd = nullptr;
};

TEST_F(GiantCrowdTest, TheGiantIsAThreatThatFollowsItUntilItsTypeEnds) {
  frame();
  ASSERT_EQ(crowd->threatCount, 1u);
  // The threat holds the address of the player's position and not a copy, so it moves with the
  // giant without being added again. Its negative lifetime keeps it from running out, which the
  // unchanged count after the next frame confirms.
  EXPECT_EQ(crowd->threats[0].followed, snivvet->currentTransform->position);
  EXPECT_LT(crowd->threats[0].lifetime, 0.0f);
  EXPECT_EQ(crowd->threats[0].extraRange, 16000000.0f);
  frame();
  EXPECT_EQ(crowd->threatCount, 1u);  // for good, not for a lifetime
  EXPECT_EQ(crowd->threats[0].followed, snivvet->currentTransform->position);
  // Leaving the type takes the threat away; here the level sets the giant up again at once, with one threat.
  gameWorld->m_eGameType = 2;
  frame();
  EXPECT_STREQ(current(), "GiantSnivvet");
  EXPECT_EQ(crowd->threatCount, 1u);
  snivvet->DeleteGameTypeData(1);
  EXPECT_EQ(crowd->threatCount, 0u);
}

TEST_F(GiantCrowdTest, AFullThreatTableTakesNoGiant) {
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The table is filled before the first frame, in which the giant is set up and asks for its
  // entry. With no room left, no existing threat may be replaced: an entry with a followed
  // position would be the giant's.
  for (uint32_t i = 0; i < FLEEINGCROWD_MAX_THREATS; ++i) crowd->AddThreat(at, -1.0f, 0.0f);
  frame();
  EXPECT_EQ(crowd->threatCount, FLEEINGCROWD_MAX_THREATS);
  for (uint32_t i = 0; i < crowd->threatCount; ++i) EXPECT_EQ(crowd->threats[i].followed, nullptr);
}

TEST_F(PlayerRespawnTest, HoldingStopsTheMotionInItsClassAndReleasingGivesTheControllersVelocitiesBack) {
  struct Row {
    const char* what;
    uint32_t conversationFlags;
    bool stretching, airborne;
    int32_t heldClass;
    const char* pending;  // the state asked for by the hold, or "" for none
  };
  // Only a conversation that is both running and holding the player gives move class 4; running
  // alone gives the idle class like a plain hold. A player caught stretching is also sent on to
  // Move or Jump, depending on whether it stands on the ground.
  const Row rows[] = {
      {"plain", 0u, false, false, MAINCHARACTER_IDLE, ""},
      {"a conversation holding the player", CONVERSATION_RUNNING | CONVERSATION_HOLDS_PLAYER, false, false, 4, ""},
      {"a conversation that does not hold it", CONVERSATION_RUNNING, false, false, MAINCHARACTER_IDLE, ""},
      {"stretching on the ground", 0u, true, false, MAINCHARACTER_IDLE, "Move"},
      {"stretching in the air", 0u, true, true, MAINCHARACTER_IDLE, "Jump"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    loadLevel();
    start();
    CGameMode_ResidentData* resident = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_pxResidentData = resident;
    resident->m_pxConversationManager->m_unFlags = r.conversationFlags;
    if (r.stretching) enter(&snivvet->states.StretchArms);
    snivvet->stateSystem.pendingState = nullptr;
    ground(!r.airborne);
    // The grounded value is 0.5 and not 0, so that the reset to 0 expected from a hold while
    // stretching can be seen.
    snivvet->timeInAir = r.airborne ? 1.0f : 0.5f;
    const float input[4] = {3.0f, 0.0f, 4.0f, 1.0f}, extra[4] = {0.0f, 2.0f, 0.0f, 1.0f};
    snivvet->Character_SetInputVelocity(input, 0);
    snivvet->Character_SetExtraVelocity(extra, 0, 0.5f);
    snivvet->moveState = MAINCHARACTER_RUN;
    snivvet->HoldPlayer(1);
    EXPECT_EQ(snivvet->moveState, r.heldClass);
    // What the hold's frames make of the controller's velocities is undone by the release.
    const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Zero velocities stand in for what frames under the hold would write. The release has to
    // bring back (3, 0, 4) and (0, 2, 0) from what the hold saved, not from what the controller
    // has now.
    snivvet->Character_SetInputVelocity(zero, 0);
    snivvet->Character_SetExtraVelocity(zero, 0, 0.5f);
    const CMainCharacterState* pending = static_cast<CMainCharacterState*>(snivvet->stateSystem.pendingState);
    EXPECT_STREQ(pending ? pending->name : "", r.pending);
    if (r.airborne) {
      EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALL);
    } else if (r.stretching) {
      EXPECT_EQ(snivvet->timeInAir, 0.0f);
    }
    snivvet->HoldPlayer(0);
    EXPECT_EQ(snivvet->moveState, MAINCHARACTER_RUN);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(snivvet->character->rawInputVelocity[k], input[k]) << k;
      EXPECT_EQ(snivvet->character->extraVelocity[k], extra[k]) << k;
    }
    // The extra velocity returns with a decay of 0, not with the 0.5 it was given before the hold.
    EXPECT_EQ(snivvet->character->extraDecay, 0.0f);
    g_globalData.m_pxResidentData = nullptr;
    resident->Release();
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, HoldingInAStallSilencesItsAlarm) {
  loadLevel();
  start();
  snivvet->fuel = 0.0f;
  enter(&snivvet->states.Stall);
  // The alarm is switched on by hand, so the test doesn't depend on when a stall would sound it.
  snivvet->states.Stall.alarmOn = 1;
  snivvet->HoldPlayer(1);
  EXPECT_EQ(snivvet->states.Stall.alarmOn, 0);
}

TEST_F(PlayerRespawnTest, TheSpawnRestartsTheHotOrColdTrackerFromThePlayersNewPlace) {
  struct Row {
    const char* what;
    float fixedLength;  // the tracker's own length, -1 for none
    float range;        // after the spawn
  };
  // The target stands 300 from the start spawn along x; the tracker's offset is 50.
  const Row rows[] = {{"measured from the spawn", -1.0f, 250.0f}, {"its fixed length", 1000.0f, 950.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(),
              {checkpointBox("Start", "StartSpawn", true, 0.0f, 5000.0f, 0.0f),
               spawnPoint("StartSpawn", kStartSpawn[0], kStartSpawn[1], kStartSpawn[2]),
               spawnPoint("Seed", kStartSpawn[0] + 300.0f, kStartSpawn[1], kStartSpawn[2])});
    giveLevelInformation()->platformNode.node = node("Start");
    CHotOrColdManager tracker;
    tracker.m_pxTarget = node("Seed");
    tracker.m_fOffsetDistance = 50.0f;
    tracker.m_fLastDistance = r.fixedLength;
    tracker.m_fCloseness = 0.7f;
    // The tracker is a local of this round, so the global is cleared again at the end of it,
    // before the world is torn down. Its closeness starts at 0.7 to make the reset to 0 visible.
    g_globalData.m_pxHotOrColdManager = &tracker;
    start();
    EXPECT_NEAR(tracker.m_fRange, r.range, 1.0f);
    EXPECT_EQ(tracker.m_fCloseness, 0.0f);
    g_globalData.m_pxHotOrColdManager = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, TheGiantFormsArcClimbsTheAntennaeAndShowsTheChargeUntilTheFormEnds) {
  for (bool withEffect : {true, false}) {
    SCOPED_TRACE(withEffect ? "with the effect node" : "without it");
    // The factory has to be registered before the world is loaded, since loading creates the node
    // through it; the cast below then finds a CFxJacobsLadder.
    fxUseNodeFactory("CFxJacobsLadder", NodeFactory_CFxJacobsLadder);
    TECJacobsLadderEffectParameters arc = tools::ladderDefaults();
    arc.railsOff = 1;  // the antennae are its rails
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {tools::ladderNode("Antennae", arc, 0.0f, 0.0f, 0.0f)}, 7);
    auto* ladder = dynamic_cast<CFxJacobsLadder*>(node("Antennae"));
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->railPoints, 0);
    snivvet->MainCharacterSettings()->giantAntennaNode.node = withEffect ? ladder : nullptr;
    // An actor placed away from the player, without antenna nodes: the antennae stand where it stands.
    auto* actor = new CFActorResource(0, "giant", 8, 0);
    const float placed[4] = {40.0f, 75.0f, -60.0f, 1.0f};
    actor->transform = GAME_NEW CFTransform(placed, 0);
    snivvet->actorResource = actor;
    frame();
    ASSERT_STREQ(current(), "GiantSnivvet");
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 5; ++i) {
        auto* t = static_cast<CFActorNodeTransform*>(snivvet->giantAntennae[side][i]);
        if (!withEffect) {
          EXPECT_EQ(t, nullptr);
          continue;
        }
        ASSERT_NE(t, nullptr);
        const std::string name = std::string(side ? "rantenna" : "lantenna") + std::to_string(i + 1);
        EXPECT_EQ(t->nodeCRC, bkStringCRC(name.c_str(), 0)) << name;
        EXPECT_EQ(t->actor, snivvet->ActorResource());
        // The arc's rails are the player's own antenna transforms, not copies: side 0, "lantenna1"
        // to "lantenna5", is the start rail and side 1 the end rail. Moving the antennae therefore
        // moves the arc, and the rails must be let go when the transforms are.
        EXPECT_EQ((side ? ladder->endRail : ladder->startRail)[i], t) << name;
      }
    if (!withEffect) {
      EXPECT_EQ(ladder->railPoints, 0);
      snivvet->actorResource = nullptr;
      delete actor;
      TearDown();
      SetUp();
      continue;
    }
    EXPECT_EQ(ladder->railPoints, 5);
    EXPECT_EQ(ladder->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF), 0u);
    // Each frame the antennae follow the actor and the arc's intensity is the laser's charge.
    const struct {
      float charge, intensity;
    } charges[] = {{0.4f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    float* at = actor->transform->position;
    for (const auto& c : charges) {
      // The actor is moved before each frame, x going from 40 to 77, 114 and 151, so an antenna
      // placed only once at set-up would fail in the first round. The last charge of 0 checks that
      // the intensity also comes back down.
      at[0] += 37.0f;
      snivvet->states.GiantSnivvet.laserCharge = c.charge;
      frame();
      EXPECT_FLOAT_EQ(ladder->intensity, c.intensity);
      for (auto& side : snivvet->giantAntennae)
        for (CFTransform* t : side) EXPECT_FLOAT_EQ(t->position[0], at[0]);
    }
    snivvet->DeleteGameTypeData(1);
    for (auto& side : snivvet->giantAntennae)
      for (CFTransform* t : side) EXPECT_EQ(t, nullptr);
    // Either flag will do: the arc may be finished at once or still be switching off when the
    // form's data is deleted.
    EXPECT_NE(ladder->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF), 0u);
    snivvet->actorResource = nullptr;
    delete actor;
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerRespawnTest, TheSpawnEvaluatesEveryConditionOnceAndOnlyWithASpawnNode) {
  frSetVerbRegistries(&kSpawnWatchFunctions, &kSpawnWatchFunctions);  // no actions run here
  std::vector<tools::WorldNode> watches;
  for (const char* name : {"WatchA", "WatchB"}) {
    tools::WorldNode n;
    n.keyword = "condition";
    n.name = name;
    tools::WorldConditionRecord r;
    tools::WorldExpressionOperand o;
    o.key = tools::worldVerbKey("Spawn Watch");
    r.expression.operands = {o};
    n.own.condition(r);
    watches.push_back(n);
  }
  std::vector<tools::WorldNode> more = {checkpointBox("Start", "StartSpawn", true, 0.0f, 5000.0f, 0.0f),
                                        checkpointBox("Bare", "", true, 0.0f, 9000.0f, 0.0f),
                                        spawnPoint("StartSpawn", kStartSpawn[0], kStartSpawn[1], kStartSpawn[2])};
  more.insert(more.end(), watches.begin(), watches.end());
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), more);
  struct Row {
    const char* start;
    int evaluations;
  };
  // Two conditions were loaded, so a spawn at "Start" gives 2 evaluations, one for each. "Bare" is
  // a marked checkpoint too but names no spawn node, and nothing is evaluated.
  for (const Row& r : {Row{"Start", 2}, Row{"Bare", 0}}) {
    SCOPED_TRACE(r.start);
    giveLevelInformation()->platformNode.node = node(r.start);
    // Zeroed right before InitPlatform, so that evaluations made by loading the world or by the
    // round before don't count.
    gSpawnConditionTests = 0;
    snivvet->InitPlatform(1, 0);
    EXPECT_EQ(gSpawnConditionTests, r.evaluations);
  }
  // The registries are global, so they are emptied again; otherwise the watch verb would still be
  // there for the tests after this one.
  frSetVerbRegistries(nullptr, nullptr);
}

TEST_F(PlayerRespawnTest, ADrivingRestoreAttachesTheCarsPartsToThePlayerAgain) {
  loadWorld(kRemote, MAINCHARACTER_DRIVING, playerPad(),
            {spawnPoint("Body", 0.0f, 0.0f, 0.0f), spawnPoint("Wheels", 0.0f, 0.0f, 0.0f),
             spawnPoint("Driver", 0.0f, 0.0f, 0.0f)});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  const char* parts[3] = {"Body", "Wheels", "Driver"};
  for (int i = 0; i < 3; ++i) m->drivingProp[i].node = node(parts[i]);
  // The pass without restore has to come first, while the parts are still unattached. After the
  // restoring pass they are children of the player, and the check for 0 would no longer show what
  // InitDriving(0) does by itself.
  for (int restore : {0, 1}) {
    SCOPED_TRACE(restore);
    snivvet->InitDriving(restore);
    for (const char* part : parts) EXPECT_EQ(node(part)->parent == snivvet, restore == 1) << part;
  }
  for (auto& part : m->drivingProp) part.node = nullptr;
}

}  // namespace
}  // namespace player_world
