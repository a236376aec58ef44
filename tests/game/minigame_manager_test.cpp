// The level's minigame manager running a minigame reference point through
// its cycle: prepared, its intro cutscene with the music paused, activated
// (to the minigame's camera), played until it reports finished, deactivated
// (back to the camera before), its outro for a game won or lost, and let go;
// the steps a missing cutscene leaves out, requests for nodes that run no
// game here, and a node deleted while the manager holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/CFStreamHandler.h"
#include "game/cameras/CTransitionCamera.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CMiniGameManager.h"
#include "game/core/CMusicHandler.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/minigames/gInitMiniGames.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/fake_minigames.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"

namespace {
/// A node record of that keyword, name and class (its defaults), made by the class's node class.
tools::WorldNode classedNode(const char* keyword, const char* name, const TFEntityClassDescriptor& d) {
  tools::WorldNode n;
  n.keyword = keyword;
  n.name = name;
  CFEntityClass* defaults = fCreateEntityClass(&d);
  n.entityClass = tools::worldClassRecordOf(d, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  return n;
}

struct MiniGameManager : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    gInitMiniGames();
    resident = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_pxResidentData = resident;
    g_globalData.m_pxMusicHandler = &music;
    feStreamHandler = &streams;
    streams.PushStreamGroup(CMusicHandler::kMusicGroup, 0.0f, 0);
    games = new FakeMiniGames();
    before = camera();
    gameCamera = camera();
    manager->ActivateCamera(before);
  }
  void TearDown() override {
    delete games;
    feStreamHandler = nullptr;
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    resident->Release();
    g_miniGameNodeHooks = TMiniGameNodeHooks{};
    CameraWorldTest::TearDown();
  }
  /// A minigame whose class has these camera values and cutscenes (null: none).
  CMiniGameBase* miniGame(uint8_t useCamera, uint8_t cut, uint8_t back, CFWorldNode* intro, CFWorldNode* won,
                          CFWorldNode* lost) {
    CMiniGameBase* n = games->MiniGame();
    TECRefPointMiniGameParameters* s = fRefPointMiniGameSettings(n->entityClass);
    s->useCamera = useCamera;
    s->camera.node = gameCamera;
    s->cutToCamera = s->cutBack = cut;
    s->backToPrevious = back;
    s->introCutscene.node = intro;
    s->wonCutscene.node = won;
    s->lostCutscene.node = lost;
    return n;
  }
  CMiniGameManager& level() { return game->m_xMiniGameManager; }
  CCutsceneManager& cutscenes() { return *resident->m_pxCutsceneManager; }
  bool musicPaused() { return streams.FindGroup(bkStringCRC(CMusicHandler::kMusicGroup, 0))->paused != 0; }
  int finished(CFWorldNode* node) {
    CFHasMiniGameFinished v;
    v.parameters.node.node = node;
    return HasMiniGameFinished(&v);
  }
  int won(CFWorldNode* node) {
    CFHasWonMiniGame v;
    v.parameters.node.node = node;
    return HasWonMiniGame(&v);
  }

  CGameMode_ResidentData* resident = nullptr;
  CMusicHandler music;
  CFStreamHandler streams;
  FakeMiniGames* games = nullptr;
  CCameraBaseNode* before = nullptr;
  CCameraBaseNode* gameCamera = nullptr;
  CFWorldNode intro{FNODETYPE_CAMERA, 0};
  CFWorldNode wonOutro{FNODETYPE_CAMERA, 0};
  CFWorldNode lostOutro{FNODETYPE_CAMERA, 0};
};
}  // namespace

// Every step in order, with both cutscenes: each waits while its cutscene plays; the game runs until its node
// reports finished, and only then is the minigame over for the scripts.
TEST_F(MiniGameManager, AMiniGameRunsThroughEveryStep) {
  CMiniGameBase* n = miniGame(1, 1, 1, &intro, &wonOutro, &lostOutro);
  n->m_boFinished = n->m_boWon = 1;  // the last game's
  level().Start(n, 1, 0);
  EXPECT_EQ(finished(n), 0);

  level().Update();  // prepared, the intro started with the music paused
  EXPECT_EQ(n->m_boFinished, 0);
  EXPECT_EQ(n->m_boWon, 0);
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_INTRO);
  EXPECT_EQ(cutscenes().CurrentCamera(), &intro);
  EXPECT_TRUE(musicPaused());
  EXPECT_EQ(music.m_boPaused, 1);
  EXPECT_EQ(manager->GetActiveCamera(), before);
  level().Update();
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_INTRO);

  cutscenes().EndCutscene();
  level().Update();  // activated: the minigame's camera, cut to
  EXPECT_FALSE(musicPaused());
  EXPECT_EQ(music.m_boPaused, 0);
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
  EXPECT_EQ(manager->GetActiveCamera(), gameCamera);
  for (int frame = 0; frame < 3; ++frame) level().Update();
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
  EXPECT_EQ(finished(n), 0);

  n->m_boFinished = n->m_boWon = 1;
  level().Update();  // deactivated: back to the camera before; the outro of a game won
  EXPECT_EQ(manager->GetActiveCamera(), before);
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_OUTRO);
  EXPECT_EQ(cutscenes().CurrentCamera(), &wonOutro);
  EXPECT_EQ(finished(n), 0);

  cutscenes().EndCutscene();
  level().Update();
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_IDLE);
  EXPECT_TRUE(level().IsIdle());
  EXPECT_EQ(finished(n), 1);
  EXPECT_EQ(won(n), 1);
}

// Without an intro the preparation goes straight to the activation; a game without the outro of its result goes
// from the deactivation straight to its end, and a game lost plays the lost outro.
TEST_F(MiniGameManager, MissingCutscenesAreLeftOut) {
  struct Case {
    const char* what;
    CFWorldNode* wonCutscene;
    CFWorldNode* lostCutscene;
    int won;
    CFWorldNode* outro;  // expected, or null
  } cases[] = {
      {"won, no won outro", nullptr, &lostOutro, 1, nullptr},
      {"lost, no lost outro", &wonOutro, nullptr, 0, nullptr},
      {"lost", &wonOutro, &lostOutro, 0, &lostOutro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMiniGameBase* n = miniGame(0, 0, 1, nullptr, c.wonCutscene, c.lostCutscene);
    level().Start(n, 0, 0);
    level().Update();
    EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
    EXPECT_FALSE(cutscenes().Busy());
    EXPECT_FALSE(musicPaused());
    n->m_boFinished = 1;
    n->m_boWon = c.won;
    level().Update();
    EXPECT_EQ(cutscenes().CurrentCamera(), c.outro);
    EXPECT_EQ(finished(n), c.outro ? 0 : 1);
    cutscenes().EndCutscene();
    level().Update();
    EXPECT_TRUE(level().IsIdle());
    EXPECT_EQ(won(n), c.won);
  }
}

// Value 1 clear: the cameras stay as they are. Values 1 and 5: to the minigame's camera and back. Value 1 without
// value 5: the minigame's camera stays after the game. Without a cut both switches blend for 2.0 s.
TEST_F(MiniGameManager, TheCameraSwitchesFollowTheClass) {
  CTransitionCameraNode* blender = camera<CTransitionCameraNode>([](TECCameraBaseParameters&) {},
                                                                  &fTransitionCameraDescriptor);
  struct Case {
    const char* what;
    uint8_t useCamera, cut, back;
    CFWorldNodeCamera* during;
    CFWorldNodeCamera* after;
  } cases[] = {
      {"no minigame camera", 0, 1, 1, before, before},
      {"there and back", 1, 1, 1, gameCamera, before},
      {"there only", 1, 1, 0, gameCamera, gameCamera},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->ActivateCamera(before);
    CMiniGameBase* n = miniGame(c.useCamera, c.cut, c.back, nullptr, nullptr, nullptr);
    level().Start(n, 0, 0);
    level().Update();
    EXPECT_EQ(manager->GetActiveCamera(), c.during);
    n->m_boFinished = 1;
    level().Update();
    EXPECT_EQ(manager->GetActiveCamera(), c.after);
    EXPECT_TRUE(level().IsIdle());
  }

  manager->ActivateCamera(before);
  CMiniGameBase* n = miniGame(1, 0, 1, nullptr, nullptr, nullptr);
  level().Start(n, 0, 0);
  LogOf([&] { level().Update(); });
  CTransitionCamera* t = blender->TransitionCamera();
  EXPECT_EQ(manager->GetActiveCamera(), blender);
  EXPECT_EQ(manager->m_pxBlendDestination, gameCamera);
  EXPECT_FLOAT_EQ(t->m_fDuration, MINIGAME_CAMERA_BLEND_SECONDS);
  manager->ActivateCamera(gameCamera);  // the blend's end
  n->m_boFinished = 1;
  LogOf([&] { level().Update(); });
  EXPECT_EQ(manager->m_pxBlendDestination, before);
  EXPECT_FLOAT_EQ(t->m_fDuration, MINIGAME_CAMERA_BLEND_SECONDS);
}

// A request for a node of a minigame class that runs no game here (its node class is not built, or it is no
// minigame node) is dropped with a log line, and the manager takes the next request.
TEST_F(MiniGameManager, ANodeThatRunsNoGameIsDropped) {
  CFWorldNode* plain = games->make(NodeFactory_CFWorldNodeRefPoint, "CMiniGame_BusinessOwnership",
                                   FENTCLASS_MINIGAMEBUSINESSOWNERSHIP);
  level().Start(plain, 0, 0);
  const std::string log = LogOf([&] { level().Update(); });
  EXPECT_NE(log.find("CMiniGameManager: node 0x"), std::string::npos) << log;
  EXPECT_NE(log.find(" is no minigame that runs here, dropped\n"), std::string::npos) << log;
  EXPECT_TRUE(level().IsIdle());
  EXPECT_EQ(finished(plain), 1);

  CMiniGameBase* n = miniGame(0, 0, 1, nullptr, nullptr, nullptr);
  level().Start(n, 0, 0);
  EXPECT_EQ(LogOf([&] { level().Update(); }), "");
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
}

// A minigame node deleted while the manager holds it is forgotten there: the music its intro paused resumes and
// the manager is idle; another node's deletion changes nothing.
TEST_F(MiniGameManager, ANodeDeletedMidGameIsForgotten) {
  CMiniGameBase* n = miniGame(0, 0, 1, &intro, nullptr, nullptr);
  CMiniGameBase* other = miniGame(0, 0, 1, nullptr, nullptr, nullptr);
  level().Start(n, 0, 0);
  level().Update();
  ASSERT_EQ(level().m_eState, MINIGAMEMANAGER_INTRO);
  ASSERT_TRUE(musicPaused());
  level().Forget(other);
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_INTRO);
  games->nodes.erase(std::find(games->nodes.begin(), games->nodes.end(), n));
  n->entityClass = nullptr;
  delete n;
  EXPECT_TRUE(level().IsIdle());
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_IDLE);
  EXPECT_FALSE(musicPaused());
  cutscenes().EndCutscene();
  level().Update();  // nothing left to run
  EXPECT_TRUE(level().IsIdle());
}

// The level runs its manager once a frame.
TEST_F(MiniGameManager, TheLevelRunsItsManagerEveryFrame) {
  CMiniGameBase* n = miniGame(1, 1, 1, nullptr, nullptr, nullptr);
  level().Start(n, 0, 0);
  LogOf([&] { game->Update_Main(); });
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
  EXPECT_EQ(manager->GetActiveCamera(), gameCamera);
}

// In a level read from its script: a "Ref Point Mini Game" record makes a minigame node, which "StartMiniGame"
// hands to the manager and the level's frames run; an "Asteroids Controller" record makes the controller, whose
// events answer for the frame in which they were raised.
TEST_F(MiniGameManager, ALevelsMiniGameNodesComeFromItsScript) {
  for (const char* name : {"CMiniGameBase", "CAsteroidsController"}) frRegisterNodeFactory(name, gBuiltNodeFactory(name));
  tools::WorldNode point = classedNode("refpoint", "Game Point", fRefPointMiniGameDescriptor);
  point.own.advanced(tools::WorldAdvancedRecord{});
  tools::WorldNode control = classedNode("datatable", "Asteroid Control", fAsteroidsControllerDescriptor);
  control.own.dataTable(tools::WorldDataTableRecord{});
  build({}, {point, control});
  game->enabledSectors[0] |= 1u;  // as the world's frame finds its sector
  CFWorldNode* pointNode = game->FindNode("Game Point", nullptr, 0);
  CMiniGameBase* n = gMiniGameOf(pointNode);
  ASSERT_NE(n, nullptr);
  CAsteroidsController* asteroids = gAsteroidsControllerOf(game->FindNode("Asteroid Control", nullptr, 0));
  ASSERT_NE(asteroids, nullptr);

  CFStartMiniGame start;
  start.parameters.miniGame.node = pointNode;
  StartMiniGame(&start);
  LogOf([&] { game->Update_Main(); });
  EXPECT_EQ(level().m_eState, MINIGAMEMANAGER_PLAYING);
  EXPECT_EQ(finished(n), 0);
  n->m_boFinished = 1;
  LogOf([&] { game->Update_Main(); });
  EXPECT_EQ(finished(n), 1);

  CFAsteroidDestroyed destroyed;
  destroyed.parameters.node.node = asteroids;
  asteroids->m_unEventFlags = ASTEROIDS_DESTROYED;
  EXPECT_EQ(AsteroidDestroyed(&destroyed), 1);
  LogOf([&] { game->Update_Main(); });  // the next frame
  EXPECT_EQ(AsteroidDestroyed(&destroyed), 0);
}

// A second game asked for while one runs is logged once, however often a script asks, and is not started; the
// running one goes on.
TEST_F(MiniGameManager, ASecondGameAskedForWhileOneRunsIsLoggedOnceAndSkipped) {
  CMiniGameBase* first = miniGame(0, 0, 0, nullptr, nullptr, nullptr);
  CMiniGameBase* second = miniGame(0, 0, 0, nullptr, nullptr, nullptr);
  CFStartMiniGame start;
  start.parameters.miniGame.node = first;
  StartMiniGame(&start);
  LogOf([&] { game->Update_Main(); });
  start.parameters.miniGame.node = second;
  const std::string log = LogOf([&] {
    for (int i = 0; i < 3; ++i) StartMiniGame(&start), game->Update_Main();
  });
  const std::string line = "StartMiniGame: a minigame is running: node 0x";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  EXPECT_EQ(level().m_pxMiniGameNode, first);
  first->m_boFinished = 1;
  LogOf([&] { game->Update_Main(); });
  EXPECT_TRUE(level().IsIdle());
}

// A train-stoppers record with none of its parts: started from the level, logged once, skipped as lost, and
// the manager free again for the level to go on.
TEST_F(MiniGameManager, ATrainStoppersGameMissingItsPartsIsSkipped) {
  frRegisterNodeFactory("CTrainStopersController", gBuiltNodeFactory("CTrainStopersController"));
  tools::WorldNode point = classedNode("refpoint", "Train Game", fTrainStopersMiniGameDescriptor);
  point.own.advanced(tools::WorldAdvancedRecord{});
  build({}, {point});
  game->enabledSectors[0] |= 1u;
  CFWorldNode* node = game->FindNode("Train Game", nullptr, 0);
  ASSERT_NE(gMiniGameOf(node), nullptr);
  CFStartMiniGame start;
  start.parameters.miniGame.node = node;
  StartMiniGame(&start);
  const std::string log = LogOf([&] {
    for (int i = 0; i < 4; ++i) game->Update_Main();
  });
  const std::string line = "no controller node: the game is skipped";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  EXPECT_EQ(finished(node), 1);
  EXPECT_EQ(won(node), 0);
  EXPECT_TRUE(level().IsIdle());
}
