// The train-stoppers game played by its controller: the countdown's four
// texts from the 3.0 s timer, the train starting on the next update and the
// countdown text going 1.0 s later; pushes (first presses of channel 4)
// driving the train back to a win, no pushes letting it run through to a
// loss; the hard difficulty's weaker push; the watchers' emotions with their
// hysteresis; the pushing animations lent to the character's actor for the
// game and its own set given back; and a set-up missing a part, logged once
// and skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "framework/CFController.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/minigames/CTrainStopersCharacter.h"
#include "game/minigames/CTrainStopersController.h"
#include "game/minigames/CTrainStopersTrain.h"
#include "game/player/CPropMainCharacter.h"
#include "game/entityclasses/managers/MinigameTables.h"
#include "game/script/fWorldTables.h"
#include "input/channelMap.h"
#include "nodes/CFWorldNodeController.h"
#include "tests/game/minigame_game_test.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct TrainStoppersGame : MiniGameTest {
  void SetUp() override {
    MiniGameTest::SetUp();
    for (_TBIInputChannel& c : channels) c = _TBIInputChannel{};
    for (int i = 0; i < 5; ++i) pointers[i] = &channels[i];
    input.channels = pointers;
    input.channelCount = 5;
    pad = attach(bkNew(0x100D) CFWorldNodeController(), "Pad");
    pad->controller = &input;
    pusher = attach(static_cast<CPropMainCharacter*>(NodeFactory_CPropMainCharacter()), "Pusher");
    train = attach(static_cast<CTrainStopersTrain*>(NodeFactory_CTrainStopersTrain()), "Train");
    trainValues = reinterpret_cast<TECTrainStopersTrainParameters*>(
        fMinigameClassParameters(classFor(train, FENTCLASS_TRAINSTOPERSTRAIN), FENTCLASS_TRAINSTOPERSTRAIN));
    velder = attach(
        static_cast<CTrainStopersCharacter*>(NodeFactory_CTrainStopersCharacter_VelderBurlow()), "Velder");
    classFor(velder, FENTCLASS_VELDERBURLOWCHARACTER);
    dreaded = attach(
        static_cast<CTrainStopersCharacter*>(NodeFactory_CTrainStopersCharacter_DreadedBurlow()), "Dreaded");
    classFor(dreaded, FENTCLASS_DREADEDBURLOWCHARACTER);
    game = attach(static_cast<CTrainStopersController*>(NodeFactory_CTrainStopersController()), "Game");
    s = fTrainStopersMiniGameSettings(classFor(game, FENTCLASS_TRAINSTOPERSMINIGAME));
    link(s->controller, pad);
    link(s->character, pusher);
    link(s->train, train);
    link(s->firstWatcher, velder);
    link(s->secondWatcher, dreaded);
    s->countdown = 1;
    for (int i = 0; i < 4; ++i) s->countdownSteps[i].text = 0x100u + unsigned(i);
    // The pushing animations, loaded as the level's package has them.
    pushing = bkNew(0x100D) CFAnimationResource(0, 0xA11A7200u);
    pushing->flags |= FRESCLIENT_LOADED;
    s->pushAnimations.client = pushing;
  }
  void TearDown() override {
    s->pushAnimations.client = nullptr;
    pushing->Release();
    pad->controller = nullptr;
    input.channels = nullptr;
    input.channelCount = 0;
    MiniGameTest::TearDown();
  }
  /// The class value names the node: the fix-up finds it again.
  static void link(TFNodeValue& value, CFWorldNode* node) {
    value.crc = node ? node->nameCrc : 0;
    value.node = node;
  }
  std::string start(int difficulty = 0) {
    return LogOf([&] {
      game->PostLoadFixup(world, fFirstFixupPassNumber);
      game->PreActivate();
      game->Activate(nullptr, difficulty);
    });
  }
  /// Frames of play; `pushEvery` > 0 presses channel 4 on every that-many-th frame.
  std::string play(int frames, int pushEvery = 0) {
    return LogOf([&] {
      for (int i = 0; i < frames && !game->m_boFinished; ++i) {
        channels[TRAINSTOPERS_PUSH_CHANNEL].edge = pushEvery > 0 && i % pushEvery == 0 ? 2 : 0;
        train->Update();
        game->Update();
      }
    });
  }

  _TBIInputChannel channels[5];
  _TBIInputChannel* pointers[5] = {};
  CFController input;
  CFWorldNodeController* pad = nullptr;
  CPropMainCharacter* pusher = nullptr;
  CTrainStopersTrain* train = nullptr;
  TECTrainStopersTrainParameters* trainValues = nullptr;
  CTrainStopersCharacter* velder = nullptr;
  CTrainStopersCharacter* dreaded = nullptr;
  CTrainStopersController* game = nullptr;
  TECTrainStopersMiniGameParameters* s = nullptr;
  CFAnimationResource* pushing = nullptr;
};
}  // namespace

// The texts at 3, 2, 1 and 0 seconds left; the train still until the update after the last, the text gone
// 1.0 s after it starts; the pusher in its state.
TEST_F(TrainStoppersGame, TheCountdownShowsItsFourTextsThenTheTrainStarts) {
  const std::string log = start();
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x100u) << log;
  EXPECT_EQ(pusher->stateSystem.pendingState, &pusher->states.MiniGame_TrainStopers);
  // Each text a frame or two either side of its second (the timer counts down in 60ths).
  play(58);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x100u);
  play(4);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x101u);
  play(56);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x101u);
  play(4);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x102u);
  int frames = 122;
  while (CTrainStopersController::ms_un32CountdownCRC != 0x103u && frames < 200) play(1), ++frames;
  EXPECT_GE(frames, 179);
  EXPECT_LE(frames, 181);
  EXPECT_EQ(train->m_boActive, 0);
  const std::string more = play(1);
  EXPECT_EQ(train->m_boActive, 1) << more;
  EXPECT_NE(more.find("TrainStopers: the train starts"), std::string::npos) << more;
  play(59);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0x103u);
  play(2);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0u);
}

TEST_F(TrainStoppersGame, WithoutACountdownTheTrainStartsOnTheFirstUpdate) {
  s->countdown = 0;
  start();
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0u);
  play(1);
  EXPECT_EQ(train->m_boActive, 1);
  EXPECT_EQ(CTrainStopersController::ms_un32CountdownCRC, 0u);
}

// Each first press drives the train back by ten frames of its run: twelve pushes a second win from the middle;
// none lose it as the train runs through.
TEST_F(TrainStoppersGame, PushesWinAndNoPushesLose) {
  struct Case {
    int pushEvery;
    bool won;
  };
  for (const Case c : {Case{5, true}, Case{0, false}}) {
    SCOPED_TRACE(c.pushEvery);
    s->countdown = 0;
    train->m_nPushes = 0;
    start();
    const std::string log = play(60 * 30, c.pushEvery);
    EXPECT_EQ(game->m_boFinished, 1) << log;
    EXPECT_EQ(game->m_boWon, c.won ? 1 : 0) << log;
    EXPECT_EQ(train->m_boActive, 0);
    EXPECT_FLOAT_EQ(CTrainStopersController::ms_fTrainState, c.won ? 0.0f : 1.0f);
    EXPECT_NE(log.find(c.won ? "TrainStopers: the game is won" : "TrainStopers: the game is lost"),
              std::string::npos)
        << log;
    LogOf([&] { game->Deactivate(); });
    EXPECT_EQ(pusher->stateSystem.pendingState, &pusher->states.Move);
  }
}

TEST_F(TrainStoppersGame, AHeldButtonIsOnePushAndTheHardGamePushesLess) {
  s->countdown = 0;
  start();
  play(1);
  const float before = train->m_fFraction;
  channels[TRAINSTOPERS_PUSH_CHANNEL].edge = 2;
  train->Update();
  LogOf([&] { game->Update(); });
  const float run = trainValues->m_fSpeed * kFrame / TRAINSTOPERS_DEFAULT_TRACK;
  const float push = trainValues->m_fReverseSpeedFactor * run;
  EXPECT_NEAR(train->m_fFraction, before + run - push, 1e-5f);
  EXPECT_EQ(train->m_nPushes, 1);
  channels[TRAINSTOPERS_PUSH_CHANNEL].edge = 0;  // held, no new press
  channels[TRAINSTOPERS_PUSH_CHANNEL].value = 1;
  LogOf([&] { game->Update(); });
  EXPECT_EQ(train->m_nPushes, 1);

  train->ActivateTrain(1, 3);
  EXPECT_FLOAT_EQ(train->m_fReverseFactor, trainValues->m_fReverseSpeedFactor * trainValues->m_fHardReverseScale);
}

// High above 0.75 until below 0.7, low below 0.25 until above 0.3.
TEST_F(TrainStoppersGame, TheWatchersEmotionsHoldUntilTheyPassTheirLeavingLevel) {
  struct Step {
    float level;
    ETrainStopersEmotion emotion;
  };
  const Step steps[] = {{0.5f, TRAINSTOPERS_CALM}, {0.76f, TRAINSTOPERS_HIGH}, {0.72f, TRAINSTOPERS_HIGH},
                        {0.69f, TRAINSTOPERS_CALM}, {0.24f, TRAINSTOPERS_LOW},  {0.29f, TRAINSTOPERS_LOW},
                        {0.31f, TRAINSTOPERS_CALM}};
  for (CTrainStopersCharacter* w : {velder, dreaded}) {
    w->InitMiniGame(pusher);
    for (const Step& step : steps) {
      w->SetEmotion(step.level);
      EXPECT_EQ(w->m_eEmotion, step.emotion) << step.level;
    }
  }
  CTrainStopersCharacter* plain = attach(
      static_cast<CTrainStopersCharacter*>(NodeFactory_CTrainStopersCharacter()), "Plain");
  plain->SetEmotion(0.9f);
  EXPECT_EQ(plain->m_eEmotion, TRAINSTOPERS_CALM);
}

// A missing part: logged once with the node's name, the game over and lost at once, the HUD and the character
// left alone.
TEST_F(TrainStoppersGame, ASetUpMissingAPartIsSkipped) {
  struct Case {
    const char* what;
    TFNodeValue TECTrainStopersMiniGameParameters::*field;
  };
  for (const Case c : {Case{"no controller node", &TECTrainStopersMiniGameParameters::controller},
                       Case{"no main character", &TECTrainStopersMiniGameParameters::character},
                       Case{"no train", &TECTrainStopersMiniGameParameters::train},
                       Case{"no watching characters", &TECTrainStopersMiniGameParameters::secondWatcher},
                       Case{"no pushing animations", nullptr},
                       Case{"pushing animations not loaded", nullptr}}) {
    SCOPED_TRACE(c.what);
    const bool animations = !c.field;
    CFWorldNode* kept = animations ? nullptr : (s->*c.field).node;
    if (!animations) link(s->*c.field, nullptr);
    const bool absent = animations && c.what[0] == 'n';
    if (absent) s->pushAnimations.client = nullptr;
    else if (animations) pushing->flags &= ~FRESCLIENT_LOADED;
    const std::string log = start();
    EXPECT_NE(log.find(std::string("TrainStopers: ERROR - node 0x") ), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(c.what) + ": the game is skipped"), std::string::npos) << log;
    EXPECT_EQ(game->m_boFinished, 1);
    EXPECT_EQ(game->m_boWon, 0);
    EXPECT_EQ(play(10).find("TrainStopers"), std::string::npos);
    EXPECT_EQ(pusher->stateSystem.pendingState, nullptr);
    LogOf([&] { game->Deactivate(); });
    if (!animations) link(s->*c.field, kept);
    s->pushAnimations.client = pushing;
    pushing->flags |= FRESCLIENT_LOADED;
  }
}

// The character's actor takes its clips from the pushing animations while the game runs and has its own set
// back afterwards, each held by the actor's link alone.
TEST_F(TrainStoppersGame, TheCharacterPushesWithTheClassAnimationsAndGetsItsOwnBack) {
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  auto* actor = bkNew(0x100D) CFAnimatingActorResource(0, "figure", 4, 0);
  auto* own = bkNew(0x100D) CFAnimationResource(0, bkStringCRC("figure", 0));
  actor->SetAnimationResource(own);
  own->Release();  // the link's reference is the only one
  pusher->actorResource = actor;
  const std::string log = start();
  EXPECT_EQ(actor->animationResource, pushing) << log;
  EXPECT_NE(log.find("TrainStopers: the character pushes with animations 0xA11A7200"), std::string::npos) << log;
  EXPECT_EQ(own->refCount, 1) << "held while unlinked";
  EXPECT_EQ(pushing->refCount, 2) << "the class's and the link's";
  play(30, 5);
  EXPECT_EQ(actor->animationResource, pushing);
  LogOf([&] { game->Deactivate(); });
  EXPECT_EQ(actor->animationResource, own);
  EXPECT_EQ(own->refCount, 1);
  EXPECT_EQ(pushing->refCount, 1);
  // A second deactivation gives nothing back twice.
  LogOf([&] { game->Deactivate(); });
  EXPECT_EQ(actor->animationResource, own);
  EXPECT_EQ(own->refCount, 1);
  pusher->actorResource = nullptr;
  actor->Release();
  delete feResourceHandler;
  feResourceHandler = nullptr;
}
