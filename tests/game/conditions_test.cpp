// The game's conditions: the kind test, the answers of the game-state tests
// over the state they read, the minigames' results and the events their
// controllers raise, and every condition built.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/CFActorResource.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "game/script/fWorldTables.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/fake_minigames.h"
#include "tests/world/world_fixture.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeProp.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNode.h"
#include "world/TFExpression.h"

namespace {
constexpr EFEntityClassId kPlatform = 271;

struct Node : CFWorldNode {
  Node() : CFWorldNode(FNODETYPE_REFERENCEPOINT, 0) {}
};

struct ConditionsTest : WorldHeapTest {
  void TearDown() override {
    for (Node& n : nodes) n.entityClass = nullptr;
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    WorldHeapTest::TearDown();
  }
  /// A node of an instance of class id (none for -1).
  Node& nodeOf(int id) {
    Node& n = nodes[used++];
    if (id >= 0) {
      classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[id]));
      n.entityClass = classes.back();
    }
    return n;
  }
  Node nodes[8];
  int used = 0;
  std::vector<CFEntityClass*> classes;
};

}  // namespace

// Every condition has its body: none logs that it is not built, with its node missing or not.
TEST_F(ConditionsTest, EveryConditionIsBuilt) {
  FakeGameState state;
  for (const TFSimpleVerbRow& row : fConditionFunctionRows) {
    SCOPED_TRACE(row.name);
    CFFunctionActionParms* parms = row.factory();
    const std::string log = LogOf([&] { row.implementation(parms); });
    EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
    delete parms;
  }
}

TEST_F(ConditionsTest, TheKindTestTakesTheClassAndItsDescendants) {
  EXPECT_TRUE(fIsNodeOfClass(&nodeOf(FENTCLASS_CHARACTER), FCLASS_CHARACTER));
  EXPECT_TRUE(fIsNodeOfClass(&nodeOf(FENTCLASS_MAINCHARACTER), FCLASS_CHARACTER));  // Main Character is one
  EXPECT_FALSE(fIsNodeOfClass(&nodeOf(kPlatform), FCLASS_INTERACTIVEBOUNCEBUTTON));
  EXPECT_TRUE(fIsNodeOfClass(&nodeOf(kPlatform), FCLASS_PLATFORM));
  EXPECT_FALSE(fIsNodeOfClass(&nodeOf(-1), FCLASS_PLATFORM));
  EXPECT_FALSE(fIsNodeOfClass(nullptr, FCLASS_PLATFORM));
}

// Every condition with a node answers false while its node did not resolve, whatever the state says.
TEST_F(ConditionsTest, AnUnresolvedNodeAnswersFalse) {
  FakeGameState state;
  state.Conversation(true, 0);
  g_globalData.m_unGameFlags = 0;
  for (const TFSimpleVerbRow& row : fConditionFunctionRows) {
    SCOPED_TRACE(row.name);
    CFFunctionActionParms* parms = row.factory();
    bool hasNode = false;
    for (int i = 0; i < parms->parameterLayout->count; ++i)
      hasNode = hasNode || parms->parameterLayout->values[i].kind == FVALUE_NODE;
    // IsConversationActive without a node asks the manager instead.
    if (hasNode && std::strcmp(row.name, "IsConversationActive") != 0) {
      LogOf([&] { EXPECT_EQ(row.implementation(parms), 0); });
    }
    delete parms;
  }
}

TEST_F(ConditionsTest, GameStateAnswers) {
  FakeGameState state;
  Node& cutscene = nodeOf(-1);
  Node& other = nodeOf(-1);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<int()> answer;
    int expected;
  };
  auto faded = [](int fadedOut) {
    return [fadedOut] {
      CFIsScreenFaded v;
      v.parameters.value = uint8_t(fadedOut);
      return IsScreenFaded(&v);
    };
  };
  auto collectedN = [](int32_t type, int32_t count) {
    return [type, count] {
      CFCollectedNPickupsOfType v;
      v.parameters = {type, count};
      return CollectedNPickupsOfType(&v);
    };
  };
  auto collectedAll = [](int32_t type) {
    return [type] {
      CFCollectedAllPickupsOfType v;
      v.parameters.value = type;
      return CollectedAllPickupsOfType(&v);
    };
  };
  auto complete = [](int32_t group) {
    return [group] {
      CFIsHUDObjectiveComplete v;
      v.parameters.value = group;
      return IsHUDObjectiveComplete(&v);
    };
  };
  auto achieved = [](int32_t group, uint8_t count) {
    return [group, count] {
      CFAreNumObjectivesFromGroupAchieved v;
      v.parameters = {group, count};
      return AreNumObjectivesFromGroupAchieved(&v);
    };
  };
  auto conversation = [](uint32_t crc) {
    return [crc] {
      CFIsConversationActive v;
      v.parameters.conversation = crc;
      return IsConversationActive(&v);
    };
  };
  auto cutsceneOf = [](CFWorldNode* node) {
    return [node] {
      CFIsCutsceneActive v;
      v.parameters.node.node = node;
      return IsCutsceneActive(&v);
    };
  };
  auto none = [] {};
  CGameProgress& gp = state.progress;
  const Case cases[] = {
      {"faded 0 at 0.001", [&] { state.FadeLevel(0.001f); }, faded(0), 0},
      {"faded 0 at 0", [&] { state.FadeLevel(0.0f); }, faded(0), 1},
      {"faded 1 at 0.999", [&] { state.FadeLevel(0.999f); }, faded(1), 0},
      {"faded 1 at 1", [&] { state.FadeLevel(1.0f); }, faded(1), 1},
      {"faded 0, no fade", [] { g_globalData.m_pxScreenFade = nullptr; }, faded(0), 1},
      {"faded 1, no fade", [] { g_globalData.m_pxScreenFade = nullptr; }, faded(1), 1},
      {"type 12", [&] { gp.m_anLevelPickupCount[11] = 5; }, collectedN(12, 0), 0},
      {"type -1", none, collectedN(-1, -5), 0},
      {"3 of 3", [&] { gp.m_anLevelPickupCount[3] = 3; }, collectedN(3, 3), 1},
      {"3 of 4", [&] { gp.m_anLevelPickupCount[3] = 3; }, collectedN(3, 4), 0},
      {"signed: 0 of -1", [&] { gp.m_anLevelPickupCount[3] = 0; }, collectedN(3, -1), 1},
      {"all of a type the level has none of", none, collectedAll(4), 1},
      {"all of type 12", none, collectedAll(12), 0},
      {"objectives 0 and 2 of 3", [&] { state.Objectives(5, 3, 0b101); }, complete(5), 0},
      {"objectives 0 to 2 of 3", [&] { state.Objectives(5, 3, 0b10111); }, complete(5), 1},
      {"no objectives", [&] { state.Objectives(5, 0, 0); }, complete(5), 1},
      {"group -1", [&] { state.Objectives(0, 0, 0); }, complete(-1), 0},
      {"group 17", [&] { state.Objectives(16, 0, 0); }, complete(17), 0},
      {"255 achieved of 255", [&] { gp.m_anObjectivesAchieved[2] = 255; }, achieved(2, 255), 1},
      {"254 achieved of 255", [&] { gp.m_anObjectivesAchieved[2] = 254; }, achieved(2, 255), 0},
      {"achieved, group 17", none, achieved(17, 0), 0},
      {"any conversation playing", [&] { state.Conversation(true, 0x1234u); }, conversation(0), 1},
      {"that conversation playing", [&] { state.Conversation(true, 0x1234u); }, conversation(0x1234u), 1},
      {"another conversation playing", [&] { state.Conversation(true, 0x1234u); }, conversation(0x99u), 0},
      {"no conversation playing", [&] { state.Conversation(false, 0); }, conversation(0), 0},
      {"the cutscene runs", [&] { state.Cutscene(&cutscene); }, cutsceneOf(&cutscene), 1},
      {"another cutscene runs", [&] { state.Cutscene(&other); }, cutsceneOf(&cutscene), 0},
      {"no cutscene", [&] { state.Cutscene(nullptr); }, cutsceneOf(&cutscene), 0},
      {"bars shown", [&] { state.resident->m_fBarLevel = 0.25f; }, [] { return AreCutsceneBarsOnScreen(nullptr); }, 1},
      {"bars hidden", [&] { state.resident->m_fBarLevel = 0.0f; }, [] { return AreCutsceneBarsOnScreen(nullptr); }, 0},
      {"story mode", [] { g_globalData.m_unGameFlags = GAMEFLAG_STORYMODE; }, [] { return InFreeMode(nullptr); }, 0},
      {"free mode", [] { g_globalData.m_unGameFlags = ~GAMEFLAG_STORYMODE; }, [] { return InFreeMode(nullptr); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_EQ(c.answer(), c.expected);
    g_globalData.m_pxScreenFade = state.fade;
  }
}

// The conditions the evaluator answers from their rows' field tests answer as their functions, over states and
// parameters at and around the edges: no object, values at the comparisons' constants, NaN, types outside the table.
TEST_F(ConditionsTest, FieldTestsAnswerAsTheirFunctions) {
  FakeGameState state;
  std::vector<std::string> tested;
  auto check = [](const TFSimpleVerbRow& row, CFFunctionActionParms* parms) {
    TFExpressionOperand operand{};
    operand.type = FEXPR_FUNCTION;
    fSetFunctionOperand(&operand, &row, parms);
    ASSERT_EQ(operand.function.fieldTest, row.fieldTest);
    TFExpression expression{};
    expression.kind = FEXPR_ALL;
    expression.operands = &operand;
    expression.operandCount = 1;
    EXPECT_EQ(frEvaluateExpression(&expression), row.implementation(parms));
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  for (const TFSimpleVerbRow& row : fConditionFunctionRows) {
    if (!row.fieldTest) continue;
    SCOPED_TRACE(row.name);
    tested.push_back(row.name);
    if (row.implementation == IsScreenFaded) {
      CFIsScreenFaded v;
      for (float level : {0.0f, -0.0f, 0.001f, 0.5f, 0.999f, 1.0f, 1.5f, -1.0f, inf, nan})
        for (uint8_t fadedOut : {0, 1, 2, 255}) {
          SCOPED_TRACE(testing::Message() << "level " << level << ", fadedOut " << int(fadedOut));
          v.parameters.value = fadedOut;
          state.FadeLevel(level);
          check(row, &v);
          g_globalData.m_pxScreenFade = nullptr;
          check(row, &v);
          g_globalData.m_pxScreenFade = state.fade;
        }
    } else if (row.implementation == CollectedNPickupsOfType) {
      CFCollectedNPickupsOfType v;
      for (int type = 0; type < NOOF_PICKUPTYPES; ++type) state.progress.m_anLevelPickupCount[type] = type * 3 - 4;
      state.progress.m_anLevelPickupCount[0] = lowest;
      state.progress.m_anLevelPickupCount[11] = highest;
      for (int32_t type : {lowest, -1, 0, 1, 2, 5, 11, 12, highest})
        for (int32_t count : {lowest, -1, 0, 2, 3, 4, 29, highest}) {
          SCOPED_TRACE(testing::Message() << "type " << type << ", count " << count);
          v.parameters = {type, count};
          check(row, &v);
          g_globalData.m_pxGameProgress = nullptr;
          check(row, &v);
          g_globalData.m_pxGameProgress = &state.progress;
        }
    } else {
      ADD_FAILURE() << "no cases for this field test";
    }
  }
  EXPECT_EQ(tested, (std::vector<std::string>{"CollectedNPickupsOfType", "Is Screen Faded"}));
}

namespace {
/// An actor whose animation plays while the test says.
struct PlayingActor : CFActorResource {
  explicit PlayingActor(int p) : CFActorResource(0u, 0u, 1, 0), playing(p) {}
  int IsAnimPlaying() override { return playing; }
  int playing;
};
struct DerivedProp : CFWorldNodeProp {
  DerivedProp() : CFWorldNodeProp(FNODETYPE_PROP) {}
};
/// A node class with an attachment actor of its own.
struct OwnActorNode : Node {
  explicit OwnActorNode(CFActorResource* a) : actor(a) {}
  CFActorResource* AttachmentActor() override { return actor; }
  CFActorResource* actor;
};
/// Nodes of every way there is to have or lack an attachment actor, with the actors they hold.
struct AnimatedNodes {
  AnimatedNodes() {
    prop.actorResource = &playing;
    still.actorResource = &stopped;
    derived.actorResource = &playing;
  }
  ~AnimatedNodes() { prop.actorResource = still.actorResource = derived.actorResource = nullptr; }
  PlayingActor playing{1}, stopped{0}, otherPlaying{2};
  Node plain;
  CFWorldNodeProp bare{FNODETYPE_PROP}, prop{FNODETYPE_PROP}, still{FNODETYPE_PROP};
  DerivedProp derived;
  OwnActorNode own{&otherPlaying}, ownWithout{nullptr};
  CFWorldNode* all[8] = {nullptr, &plain, &bare, &prop, &still, &derived, &own, &ownWithout};
};
}  // namespace

// "IsAnimating" answers as its node's attachment actor asked by virtual calls, for every way a node has or lacks
// one, called and through the evaluator (as a level and as an edge).
TEST_F(ConditionsTest, IsAnimatingAnswersAsTheNodesActor) {
  fInitConditionVerbs();  // the evaluator's in-place answer, as at start-up
  AnimatedNodes nodes;
  const TFSimpleVerbRow* row = nullptr;
  for (const TFSimpleVerbRow& r : fConditionFunctionRows)
    if (r.implementation == IsAnimating) row = &r;
  ASSERT_NE(row, nullptr);
  CFIsAnimating v;
  TFExpressionOperand operands[2] = {};
  for (TFExpressionOperand& o : operands) fSetFunctionOperand(&o, row, &v);
  operands[1].trigger = FEXPR_RISING;
  int answeredTrue = 0;
  for (CFWorldNode* node : nodes.all) {
    SCOPED_TRACE(testing::Message() << "node " << (node ? typeid(*node).name() : "none"));
    CFActorResource* actor = node ? node->AttachmentActor() : nullptr;
    const int expected = actor && actor->IsAnimPlaying() ? 1 : 0;
    v.parameters.node.node = node;
    EXPECT_EQ(IsAnimating(&v), expected);
    TFExpression expression{};
    expression.kind = FEXPR_EXACTLY;  // both true: the level and the rising edge from 0
    expression.n = 2;
    expression.operands = operands;
    expression.operandCount = 2;
    operands[1].lastValue = 0;
    EXPECT_EQ(frEvaluateExpression(&expression), expected);
    EXPECT_EQ(operands[1].lastValue, expected);
    answeredTrue += expected;
  }
  EXPECT_EQ(answeredTrue, 3);
}

// The evaluator answers as the calls it stands for: random trees of operators (unknown kinds and triggers,
// edges, nesting) over the field-tested verbs, a called one, a node verb (nodes of every kind) and unknown
// functions, evaluated over random states (objects missing, NaN levels, types outside the table, actors playing or
// not) beside the same tree filled by hand, whose functions are all called.
TEST_F(ConditionsTest, TheEvaluatorAnswersAsTheCallsOverRandomTreesAndStates) {
  fInitConditionVerbs();
  FakeGameState state;
  std::mt19937 rng(84);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto rowOf = [](TFVerbImplementation implementation) {
    for (const TFSimpleVerbRow& row : fConditionFunctionRows)
      if (row.implementation == implementation) return &row;
    return static_cast<const TFSimpleVerbRow*>(nullptr);
  };
  const TFSimpleVerbRow* rows[] = {rowOf(IsScreenFaded), rowOf(CollectedNPickupsOfType), rowOf(IsAnimating),
                                   rowOf(AreCutsceneBarsOnScreen)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float levels[] = {0.0f, -0.0f, 0.001f, 0.5f, 0.999f, 1.0f, 1.5f, -1.0f, nan};
  const int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  const int32_t types[] = {lowest, -1, 0, 1, 5, 11, 12, 13, highest};
  const int32_t counts[] = {lowest, -1, 0, 1, 3, 7, 29, highest};
  const uint8_t flags[] = {0, 1, 2, 255};
  AnimatedNodes animated;
  std::vector<std::unique_ptr<TFExpressionOperand[]>> blocks;
  std::vector<std::unique_ptr<CFFunctionActionParms>> parameters;

  // The same operator twice: its functions given their verbs, and filled by hand.
  std::function<void(TFExpressionOperator&, TFExpressionOperator&, int)> build =
      [&](TFExpressionOperator& given, TFExpressionOperator& byHand, int depth) {
        given.kind = byHand.kind = pick(9) - 1;
        given.n = byHand.n = pick(6) - 1;
        given.trigger = byHand.trigger = pick(5);
        given.lastValue = byHand.lastValue = pick(2);
        const int count = pick(depth < 3 ? 8 : 5);
        for (TFExpressionOperator* op : {&given, &byHand}) {
          blocks.emplace_back(new TFExpressionOperand[size_t(count) + 1]());
          op->operands = blocks.back().get();
          op->operandCount = count;
        }
        for (int i = 0; i < count; ++i) {
          TFExpressionOperand& g = given.operands[i];
          TFExpressionOperand& h = byHand.operands[i];
          g.trigger = h.trigger = pick(5);
          g.lastValue = h.lastValue = pick(2);
          if (depth < 3 && pick(4) == 0) {
            g.type = h.type = FEXPR_OPERATOR;
            build(g.op, h.op, depth + 1);
            continue;
          }
          g.type = h.type = FEXPR_FUNCTION;
          const int which = pick(5);
          if (which == 4) continue;  // an unknown function: no row
          CFFunctionActionParms* p = rows[which]->factory();
          parameters.emplace_back(p);
          if (which == 0) static_cast<CFIsScreenFaded*>(p)->parameters.value = flags[pick(4)];
          if (which == 1) static_cast<CFCollectedNPickupsOfType*>(p)->parameters = {types[pick(9)], counts[pick(8)]};
          if (which == 2) static_cast<CFIsAnimating*>(p)->parameters.node.node = animated.all[pick(8)];
          fSetFunctionOperand(&g, rows[which], p);
          h.function.verbRow = rows[which];
          h.function.parameters = p;
        }
      };
  std::function<void(const TFExpressionOperator&, const TFExpressionOperator&)> expectSameEdges =
      [&](const TFExpressionOperator& given, const TFExpressionOperator& byHand) {
        EXPECT_EQ(given.lastValue, byHand.lastValue);
        for (int i = 0; i < given.operandCount; ++i) {
          EXPECT_EQ(given.operands[i].lastValue, byHand.operands[i].lastValue) << "operand " << i;
          if (given.operands[i].type == FEXPR_OPERATOR) expectSameEdges(given.operands[i].op, byHand.operands[i].op);
        }
      };
  int answeredBoth = 0;
  for (int tree = 0; tree < 300; ++tree) {
    SCOPED_TRACE(testing::Message() << "tree " << tree);
    TFExpression given{}, byHand{};
    build(given, byHand, 0);
    for (int step = 0; step < 16; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      state.FadeLevel(levels[pick(9)]);
      g_globalData.m_pxScreenFade = pick(6) ? state.fade : nullptr;
      for (int type = 0; type < NOOF_PICKUPTYPES; ++type) state.progress.m_anLevelPickupCount[type] = counts[pick(8)];
      g_globalData.m_pxGameProgress = pick(6) ? &state.progress : nullptr;
      state.resident->m_fBarLevel = levels[pick(9)];
      animated.playing.playing = pick(2);
      const int answer = frEvaluateExpression(&given);
      EXPECT_EQ(answer, frEvaluateExpression(&byHand));
      answeredBoth += answer;
      expectSameEdges(given, byHand);
    }
  }
  g_globalData.m_pxScreenFade = state.fade;
  g_globalData.m_pxGameProgress = &state.progress;
  EXPECT_GT(answeredBoth, 300);  // the trees answer both ways
}

TEST_F(ConditionsTest, TheFloorGameTestsAlwaysAnswerFalse) {
  Node& node = nodeOf(FCLASS_WAKEYSHAKEYMANAGERREVOLUTION);
  CFCombinationWrong wrong;
  wrong.parameters.node.node = &node;
  CFHasClearedFloor cleared;
  cleared.parameters.node.node = &node;
  EXPECT_EQ(CombinationWrong(&wrong), 0);
  EXPECT_EQ(HasClearedFloor(&cleared), 0);
}

// The lap is kept in 16 signed bits as the script gives it, a lap past them refused; comparison codes past 4 are
// "not equal".
TEST_F(ConditionsTest, LapsAreReadInSixteenBits) {
  tools::WorldScriptWriter w;
  w.integer(7).integer(32767).integer(2).integer(-32768).integer(1).integer(32768);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    CFCompareLapNumber lap;
    lap.Parse(&s.parser);
    EXPECT_EQ(lap.parameters.comparison, 7);
    EXPECT_EQ(lap.parameters.lap, 32767);
    CFCompareLapNumber other;
    other.Parse(&s.parser);
    EXPECT_EQ(other.parameters.comparison, 2);
    EXPECT_EQ(other.parameters.lap, -32768);
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_FALSE(s.parser.fFailed());
    CFCompareLapNumber past;
    LogOf([&] { past.Parse(&s.parser); });
    EXPECT_TRUE(s.parser.fFailed());
    EXPECT_STREQ(s.parser.fNumberFault(), "\"32768\" where a whole number of -32768 to 32767 belongs");
  }
}

// The race and the vehicle, read from the main character.
TEST_F(ConditionsTest, LapsCountdownAndBoostAreThePlayers) {
  CPropMainCharacter* player = bkNew(0x100D) CPropMainCharacter();
  g_globalData.m_apxPlayers[0] = player;
  auto compare = [](int32_t comparison, int16_t lap) {
    CFCompareLapNumber v;
    v.parameters = {comparison, lap};
    return CompareLapNumber(&v);
  };
  player->states.Drive.checkpointTimer.lap = 3;
  const struct {
    int32_t comparison;
    int16_t lap;
    int expected;
  } laps[] = {{0, 3, 1}, {0, 2, 0}, {1, 3, 0}, {1, 4, 1}, {2, 3, 1}, {2, 4, 0}, {3, 2, 1}, {3, 3, 0},
              {4, 3, 1}, {4, 2, 0}, {5, 3, 0}, {5, 2, 1}, {7, 3, 0}, {7, 4, 1}, {-1, 4, 1}};
  for (const auto& c : laps) EXPECT_EQ(compare(c.comparison, c.lap), c.expected) << c.comparison << " " << c.lap;

  player->states.Drive.countdown = 0.0f;
  EXPECT_EQ(HasDrivingCountdownFinished(nullptr), 0);
  player->states.Drive.countdown = -0.01f;
  EXPECT_EQ(HasDrivingCountdownFinished(nullptr), 1);

  EXPECT_EQ(IsVehicleBoosting(nullptr), 0);  // on foot
  CPropMainCharacter::TVehicleRecord vehicle;
  player->vehicle = &vehicle;
  EXPECT_EQ(IsVehicleBoosting(nullptr), 0);  // a factor of 1.0
  vehicle.speedFactor = 1.01f;
  EXPECT_EQ(IsVehicleBoosting(nullptr), 1);
  player->vehicle = nullptr;

  g_globalData.m_apxPlayers[0] = nullptr;
  delete player;
  EXPECT_EQ(compare(5, 4), 0);  // no player: nothing is read
  EXPECT_EQ(HasDrivingCountdownFinished(nullptr), 0);
}

// The camera test asks the current level's camera manager which camera is active.
TEST_F(ConditionsTest, OnlyTheActiveCameraIsActive) {
  frSetEntityClassTable(&fGameEntityClassTable());
  LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  gInitCameras();
  auto* world = bkNew(0x100D) CGameMode_World(0, "Level", 0);
  ASSERT_NE(world->m_pxCameraManager, nullptr);
  CFWorldNodeCamera first, second;
  CFIsCameraActive v;
  v.parameters.node.node = &first;
  EXPECT_EQ(IsCameraActive(&v), 0);  // no current level
  g_globalData.m_pxCurrentWorld = world;
  EXPECT_EQ(IsCameraActive(&v), 0);  // no camera active
  world->m_pxCameraManager->m_pxActiveNode = &first;
  EXPECT_EQ(IsCameraActive(&v), 1);
  world->m_pxCameraManager->m_pxActiveNode = &second;
  EXPECT_EQ(IsCameraActive(&v), 0);
  world->m_pxCameraManager->m_pxActiveNode = nullptr;
  g_globalData.m_pxCurrentWorld = nullptr;
  world->Release();
  LogOf(frShutdownRuntime);
  frSetEntityClassTable(nullptr);
}

namespace {
/// A verb with a node asked about that node.
template <class Verb, int (*Implementation)(CFFunctionActionParms*)>
int askAbout(CFWorldNode* node) {
  Verb v;
  v.parameters.node.node = node;
  return Implementation(&v);
}
}  // namespace

// Each event verb answers for its own controller's class only, and only for the bit of its event: another
// controller holding that bit, its own controller holding every other bit, a controller object under another
// controller's class, and a word cleared by the controller's update all answer false.
TEST_F(ConditionsTest, MiniGameEventsAnswerForTheirOwnControllerAndBit) {
  FakeMiniGames games;
  struct Case {
    const char* verb;
    int (*ask)(CFWorldNode*);
    int controller;
    uint32_t bit;
  } cases[] = {
      {"PlacedPieceInCorrectBucket", askAbout<CFPlacedPieceInCorrectBucket, PlacedPieceInCorrectBucket>,
       FAKE_SCRAPSCRAMBLE, 0x80000000u},
      {"PlacedPieceInWrongBucket", askAbout<CFPlacedPieceInWrongBucket, PlacedPieceInWrongBucket>, FAKE_SCRAPSCRAMBLE,
       0x40000000u},
      {"HasClearedFloorRev", askAbout<CFHasClearedFloorRev, HasClearedFloorRev>, FAKE_WAKEYSHAKEY, 0x80000000u},
      {"CombinationWrongRev", askAbout<CFCombinationWrongRev, CombinationWrongRev>, FAKE_WAKEYSHAKEY, 0x40000000u},
      {"AsteroidDestroyed", askAbout<CFAsteroidDestroyed, AsteroidDestroyed>, FAKE_ASTEROIDS, 0x80000000u},
      {"ShieldHasBeenHit", askAbout<CFShieldHasBeenHit, ShieldHasBeenHit>, FAKE_ASTEROIDS, 0x40000000u},
      {"NotDetectedByTheDumrel", askAbout<CFNotDetectedByTheDumrel, NotDetectedByTheDumrel>, FAKE_SNEAKYSNEAKY,
       0x80000000u},
      {"PickupCollectedBeforeHittingTheFloor",
       askAbout<CFPickupCollectedBeforeHittingTheFloor, PickupCollectedBeforeHittingTheFloor>, FAKE_SNEAKYSNEAKY,
       0x40000000u},
      {"SquashedByDumrel", askAbout<CFSquashedByDumrel, SquashedByDumrel>, FAKE_SNEAKYSNEAKY, 0x20000000u},
      {"VaseHitTheFloor", askAbout<CFVaseHitTheFloor, VaseHitTheFloor>, FAKE_SNEAKYSNEAKY, 0x10000000u},
  };
  constexpr TFNodeFactory kFactories[] = {NodeFactory_CScrapScrambleController,
                                          NodeFactory_CWakeyShakeyControllerRevolution,
                                          NodeFactory_CAsteroidsController, NodeFactory_CSneakySneakyController};
  constexpr const char* kClassNames[] = {"CScrapScrambleController", "CWakeyShakeyControllerRevolution",
                                         "CAsteroidsController", "CSneakySneakyController"};
  Node* plain[FAKE_CONTROLLERS];
  for (int k = 0; k < FAKE_CONTROLLERS; ++k) plain[k] = &nodeOf(games.controllers[k]->entityClass->classId);
  auto clearAll = [&] {
    for (int k = 0; k < FAKE_CONTROLLERS; ++k) games.Controller(k)->m_unEventFlags = 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    CMiniGameController* own = games.Controller(c.controller);
    for (int k = 0; k < FAKE_CONTROLLERS; ++k) {
      SCOPED_TRACE(k);
      clearAll();
      games.Controller(k)->m_unEventFlags = c.bit;
      EXPECT_EQ(c.ask(games.controllers[k]), k == c.controller ? 1 : 0);
    }
    clearAll();
    own->m_unEventFlags = ~c.bit;
    EXPECT_EQ(c.ask(own), 0);
    own->m_unEventFlags = c.bit;
    own->Update();  // a new frame: the event was the last frame's
    EXPECT_EQ(own->m_unEventFlags, 0u);
    EXPECT_EQ(c.ask(own), 0);
    // A controller object of this kind under another controller's class is not this controller.
    CFWorldNode* misfiled = games.make(kFactories[c.controller], kClassNames[c.controller],
                                       games.controllers[(c.controller + 1) % FAKE_CONTROLLERS]->entityClass->classId);
    static_cast<CMiniGameController*>(misfiled)->m_unEventFlags = c.bit;
    EXPECT_EQ(c.ask(misfiled), 0);
    // A node of the controller's class that some other node class made is no controller.
    EXPECT_EQ(c.ask(plain[c.controller]), 0);
  }
}

// A minigame has finished while the level's manager holds no other request for it; it was won when its node says
// so. Children of the reference point's class count; other classes, other node kinds and no level answer false.
TEST_F(ConditionsTest, MiniGameResultsComeFromTheManagerAndTheNode) {
  FakeMiniGames games;
  CGameMode_World* level = bkNew(0x100D) CGameMode_World(0, "Level", 0);
  CMiniGameManager& manager = level->m_xMiniGameManager;
  CMiniGameBase* game = games.MiniGame();
  CMiniGameBase* other = games.MiniGame();
  CMiniGameBase* child = games.MiniGame(FENTCLASS_MINIGAMEBUSINESSOWNERSHIP);
  CMiniGameBase* notOne = games.MiniGame(FENTCLASS_SCRAPSCRAMBLEMANAGER);
  CMiniGameBase* classless = games.MiniGame(-1);
  Node& plainPoint = nodeOf(FENTCLASS_REFPOINTMINIGAME);
  auto finished = askAbout<CFHasMiniGameFinished, HasMiniGameFinished>;
  auto won = askAbout<CFHasWonMiniGame, HasWonMiniGame>;
  struct Case {
    const char* what;
    CFWorldNode* node;
    CFWorldNode* held;  // the manager's minigame
    bool inLevel;
    int finished;
  } cases[] = {
      {"held", game, game, true, 0},
      {"none held", game, nullptr, true, 1},
      {"another held", game, other, true, 1},
      {"no level", game, nullptr, false, 0},
      {"a child class", child, other, true, 1},
      {"a child class, held", child, child, true, 0},
      {"another class", notOne, nullptr, true, 0},
      {"no class", classless, nullptr, true, 0},
      {"a plain point of the class", &plainPoint, nullptr, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_globalData.m_pxCurrentWorld = c.inLevel ? level : nullptr;
    manager.m_pxMiniGameNode = c.held;
    EXPECT_EQ(finished(c.node), c.finished);
  }
  g_globalData.m_pxCurrentWorld = level;
  manager.m_pxMiniGameNode = nullptr;
  EXPECT_EQ(won(game), 0);
  for (CMiniGameBase* n : {game, child, notOne, classless}) n->m_boWon = 1;
  EXPECT_EQ(won(game), 1);
  EXPECT_EQ(won(child), 1);
  EXPECT_EQ(won(notOne), 0);
  EXPECT_EQ(won(classless), 0);
  EXPECT_EQ(won(&plainPoint), 0);  // no minigame node holds a won value
  EXPECT_EQ(won(nullptr), 0);
  plainPoint.entityClass = nullptr;
  g_globalData.m_pxCurrentWorld = nullptr;
  level->Release();
}
