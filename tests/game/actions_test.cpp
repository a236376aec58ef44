// The game's actions on props, the level's flow and nodes: hold states over
// the props of the visible sectors and the live projectiles, the countdown's
// list and its owner, leaving for the front end, transition requests from
// script names, nodes shown and hidden, conditions evaluated on demand, room
// sectors, a node slid through a plane, locked movers and additions to the
// progress record's counters; the actions whose objects are not built yet
// log once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CProjectileManager.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/support/fake_game_state.h"
#include "tests/world/world_fixture.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"

namespace {
// A prop that counts what the hold states tell it.
struct HoldRecorder : CPropBase {
  void PrepareForHoldState(unsigned int held) override {
    ++told;
    last = held;
  }
  int told = 0;
  unsigned int last = 0;
};

struct ActionsTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    LogOf([] { fInitGameWorldRuntime(false); });
    gInitProps();
    level = bkNew(0x100D) CGameMode_World();
    g_globalData.m_pxCurrentWorld = level;
  }
  void TearDown() override {
    // The classes are the test's: the nodes let go of them first.
    for (CFWorldSector* s : sectors) {
      for (CFWorldNode* n = s->topLevelRing; n;) {
        n->entityClass = nullptr;
        n = n->nextSibling == s->topLevelRing ? nullptr : n->nextSibling;
      }
      while (s->topLevelRing) s->topLevelRing->Delete();
    }
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxProjectileManager = nullptr;
    level->sectorTable = nullptr;
    level->sectorCount = 0;
    level->Release();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// The level's sectors are the test world's.
  CFWorldSector* levelSector(const char* name, uint32_t flags) {
    CFWorldSector* s = addSector(name);
    s->sectorFlags |= flags;
    level->sectorTable = world->sectorTable;
    level->sectorCount = world->sectorCount;
    return s;
  }
  HoldRecorder* prop(CFWorldSector* sector) {
    auto* p = bkNew(0x100D) HoldRecorder();
    classes.push_back(fCreateEntityClass(&fPropBaseDescriptor));
    static_cast<CFWorldNode*>(p)->entityClass = classes.back();  // the node's class, not its body's
    p->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    sector->AttachSiblingNode(p, nullptr);
    sector->ValidatePollFlags();  // the sector's rings, as its update makes them
    return p;
  }
  CFWorldNode* node(CFWorldSector* sector) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
  template <class Verb>
  static auto& parameters(Verb& v) {
    return v.parameters;
  }
  CGameMode_World* level = nullptr;
  std::vector<CFEntityClass*> classes;
};

}  // namespace

// The temporary platform's action tests its kind: a plain platform, a node without a class or none are left
// alone without a word.
TEST_F(ActionsTest, TheTemporaryPlatformsActionTestsItsKind) {
  CFWorldSector* hall = levelSector("Hall", 0);
  CFWorldNode* plain = node(hall);
  classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[FCLASS_PLATFORM]));
  plain->entityClass = classes.back();
  CFWorldNode* bare = node(hall);
  CFActivateTemporaryPlatform verb;
  for (CFWorldNode* n : {plain, bare, static_cast<CFWorldNode*>(nullptr)}) {
    verb.parameters.node.node = n;
    EXPECT_EQ(LogOf([&] { ActivateTemporaryPlatform(&verb); }), "");
  }
}

// The run word: 1 holds a group, 2 lets it run, any other value keeps its bit; every other bit is set.
TEST_F(ActionsTest, HoldValuesMakeTheRunWord) {
  struct Case {
    TFVerbSetHoldStates values;
    uint32_t current;
    uint32_t word;
  } cases[] = {
      {{0, 0, 0, 0}, 0x00000000u, 0x0FFFFFFFu},
      {{0, 0, 0, 0}, 0xA0000000u, 0xAFFFFFFFu},
      {{1, 1, 1, 1}, 0xFFFFFFFFu, 0x0FFFFFFFu},
      {{2, 2, 2, 2}, 0x00000000u, 0xFFFFFFFFu},
      {{1, 2, 0, 0}, 0x50000000u, 0x7FFFFFFFu},  // objects held, the player runs, enemies and splines kept
      {{3, -1, 7, 2}, 0x60000000u, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(gHoldStateWord(c.values, c.current), c.word);
  }
}

// The word is stored and told to the props of the visible sectors only; holding the player destroys every live
// projectile; the hold lock stores nothing and tells no prop.
TEST_F(ActionsTest, HoldStatesTellTheVisibleSectorsPropsAndEndTheProjectiles) {
  CFWorldSector* seen = levelSector("Seen", FSECTOR_VISIBLE | FSECTOR_ENABLED);
  CFWorldSector* also = levelSector("Also", FSECTOR_VISIBLE);
  CFWorldSector* hidden = levelSector("Hidden", FSECTOR_ENABLED);
  HoldRecorder* a = prop(seen);
  HoldRecorder* b = prop(seen);
  HoldRecorder* c = prop(also);
  HoldRecorder* h = prop(hidden);
  CProjectileManager projectiles;
  g_globalData.m_pxProjectileManager = &projectiles;
  CPropProjectile shots[3];
  shots[2].kind = 9;
  for (CPropProjectile& shot : shots) shot.nodeFlags |= FNODE_ENABLED;  // in play
  projectiles.m_axActive[0].AddEntry(&shots[0], 1);
  projectiles.m_axActive[0].AddEntry(&shots[1], 1);
  projectiles.m_axActive[9].AddEntry(&shots[2], 1);

  CFSetHoldStates verb;
  verb.parameters = {2, 2, 2, 2};
  level->m_unActiveMask = 0;
  SetHoldStates(&verb);
  EXPECT_EQ(level->m_unActiveMask, 0xFFFFFFFFu);
  EXPECT_EQ(projectiles.m_axActive[0].count, 2);  // the player runs: no projectile touched

  verb.parameters = {1, 1, 1, 1};
  SetHoldStates(&verb);
  EXPECT_EQ(level->m_unActiveMask, 0x0FFFFFFFu);
  for (HoldRecorder* p : {a, b, c}) {
    EXPECT_EQ(p->told, 2);
    EXPECT_EQ(p->last, 0xF0000000u);
  }
  EXPECT_EQ(h->told, 0);
  for (int kind = 0; kind < CProjectileManager::kKindCount; ++kind) EXPECT_EQ(projectiles.FirstActive(kind), nullptr);
  EXPECT_EQ(projectiles.m_axFree[0].count, 2);
  EXPECT_EQ(projectiles.m_axFree[9].count, 1);

  level->m_boHoldLocked = 1;
  verb.parameters = {2, 2, 2, 2};
  SetHoldStates(&verb);
  EXPECT_EQ(level->m_unActiveMask, 0x0FFFFFFFu);
  EXPECT_EQ(a->told, 2);
  level->m_boHoldLocked = 0;

  // No level: nothing to store, nothing told.
  g_globalData.m_pxCurrentWorld = nullptr;
  SetHoldStates(&verb);
  EXPECT_EQ(a->told, 2);
  g_globalData.m_pxCurrentWorld = level;
  for (CPropProjectile& s : shots) s.RemoveEntry();
}

// The countdown's list goes to the pause menu, open or not, and a new countdown replaces it; freeing the verb
// takes it back from the menu, but leaves a list the menu got elsewhere.
TEST_F(ActionsTest, TheCountdownsListLeavesTheMenuWithItsVerb) {
  auto* menu = bkNew(0x100D) PauseMenuRecorder();
  g_globalData.m_pxPauseMenu = menu;
  auto* first = bkNew(0x100D) CFPerformCountdown();
  auto* second = bkNew(0x100D) CFPerformCountdown();
  first->parameters.list = bkNew(0x100D) CFPerformNodeActionList();
  second->parameters.list = bkNew(0x100D) CFPerformNodeActionList();
  PerformCountdown(first);
  EXPECT_EQ(menu->m_pxCountdown, first->parameters.list);
  EXPECT_EQ(menu->m_nPage, PAUSEPAGE_COUNTDOWN);
  PerformCountdown(second);  // the menu is open already
  EXPECT_EQ(menu->m_pxCountdown, second->parameters.list);
  EXPECT_EQ(menu->m_nPagesSetUp, 1);
  CFActionListEntry* held = second->parameters.list;
  first->FreeData();
  EXPECT_EQ(menu->m_pxCountdown, held);
  second->FreeData();
  EXPECT_EQ(menu->m_pxCountdown, nullptr);
  EXPECT_EQ(second->parameters.list, nullptr);
  delete first;
  delete second;
  // Without a pause menu nothing happens, and freeing still frees.
  g_globalData.m_pxPauseMenu = nullptr;
  menu->Release();
  auto* alone = bkNew(0x100D) CFPerformCountdown();
  alone->parameters.list = bkNew(0x100D) CFPerformNodeActionList();
  PerformCountdown(alone);
  alone->FreeData();
  delete alone;
}

// Transition names are package names: a path out of the disc prepares nothing; free mode skips a request that
// asks to be skipped, credits bit and all; the credits request sets both its bits.
TEST_F(ActionsTest, TransitionRequestsFromScriptNames) {
  FakeGameState state;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CFPrepareWorldTransition verb;
  std::strcpy(verb.parameters.transitionWorldName, "../../etc");
  std::strcpy(verb.parameters.nextLevelName, "demolevel");
  g_globalData.m_unGameFlags = GAMEFLAG_STORYMODE | GAMEFLAG_CREDITSNEXT;
  const std::string log = LogOf([&] { PrepareWorldTransition(&verb); });
  EXPECT_NE(log.find("PrepareWorldTransition: ERROR - \"../../etc\" to \"demolevel\" refused"), std::string::npos)
      << log;
  EXPECT_STREQ(resident->m_szTransitionWorld, "");
  EXPECT_EQ(g_globalData.m_unGameFlags, GAMEFLAG_STORYMODE | GAMEFLAG_CREDITSNEXT);

  std::strcpy(verb.parameters.transitionWorldName, "demotrans");
  verb.parameters.skipInFreeMode = 1;
  g_globalData.m_unGameFlags = GAMEFLAG_CREDITSNEXT;  // free mode
  LogOf([&] { PrepareWorldTransition(&verb); });
  EXPECT_STREQ(resident->m_szTransitionWorld, "");
  EXPECT_EQ(g_globalData.m_unGameFlags, GAMEFLAG_CREDITSNEXT);

  CFPrepareTransitionToCredits credits;
  PrepareTransitionToCredits(&credits);
  EXPECT_EQ(g_globalData.m_unGameFlags, GAMEFLAG_CREDITSNEXT | GAMEFLAG_CREDITSBYSTORY);
}

// A token longer than its field is cut to the field less one byte.
TEST_F(ActionsTest, LongTokensAreCut) {
  tools::WorldScriptWriter w;
  const std::string longName(100, 'w'), longMessage(700, 'm');
  w.quoted(longName).quoted("next").integer(0).integer(0).quoted(longMessage).integer(0x7EADBEEF);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    CFPrepareWorldTransition prepare;
    CFDebugMessageEcho echo;
    prepare.Parse(&s.parser);
    echo.Parse(&s.parser);
    EXPECT_EQ(std::string(prepare.parameters.transitionWorldName), longName.substr(0, 63));
    EXPECT_EQ(std::string(echo.parameters.message), longMessage.substr(0, 511));
    EXPECT_EQ(s.parser.fGetNextInt(), 0x7EADBEEF);
    DebugMessageEcho(&echo);  // nothing at all
  }
}

// Shown and enabled together, or neither; a group's empty slots are passed over and its last member reached.
TEST_F(ActionsTest, NodesAndGroupsAreShownAndActivated) {
  CFWorldSector* hall = levelSector("Hall", 0);
  CFWorldNode* one = node(hall);
  CFWorldNode* two = node(hall);
  CFShowAndActivateNode verb;
  verb.parameters.node.node = one;
  verb.parameters.flag = 0;
  ShowAndActivateNode(&verb);
  EXPECT_EQ(one->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  verb.parameters.flag = 1;
  ShowAndActivateNode(&verb);
  EXPECT_EQ(one->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), FNODE_ENABLED | FNODE_SHOWN);

  auto* group = bkNew(0x100D) CFWorldNodeGroup();
  hall->AttachSiblingNode(group, nullptr);
  CFWorldNode* members[4] = {nullptr, one, nullptr, two};
  group->members = members;
  group->memberCount = group->memberCapacity = 4;
  CFShowAndActivateGroup all;
  all.parameters.node.node = group;
  all.parameters.flag = 0;
  ShowAndActivateGroup(&all);
  for (CFWorldNode* n : {one, two}) EXPECT_EQ(n->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  all.parameters.node.node = one;  // not a group
  all.parameters.flag = 1;
  ShowAndActivateGroup(&all);
  EXPECT_EQ(one->nodeFlags & FNODE_ENABLED, 0u);
  group->members = nullptr;
  group->memberCount = group->memberCapacity = 0;
}

// A disabled condition is evaluated once and left disabled, its state and polling as they were.
TEST_F(ActionsTest, AConditionIsEvaluatedOnceAndLeftAsItWas) {
  CFWorldSector* hall = levelSector("Hall", 0);
  auto* condition = bkNew(0x100D) CFWorldNodeCondition();
  hall->AttachSiblingNode(condition, nullptr);
  condition->nodeFlags &= ~FNODE_ENABLED;
  condition->state = FCONDITION_WAITING;
  condition->pollingMode = FCONDITION_POLLSECONDS;
  condition->repeatCount = 5;
  condition->runsLeft = 0;
  CFEvaluateConditionOnce verb;
  verb.parameters.node.node = condition;
  EvaluateConditionOnce(&verb);
  EXPECT_EQ(condition->runsLeft, 5);  // evaluated: a cycle began
  EXPECT_EQ(condition->nodeFlags & FNODE_ENABLED, 0u);
  EXPECT_EQ(condition->state, FCONDITION_WAITING);
  EXPECT_EQ(condition->pollingMode, FCONDITION_POLLSECONDS);
  // Not a condition: left alone.
  verb.parameters.node.node = node(hall);
  EvaluateConditionOnce(&verb);
}

// The sectors that resolved are packed from the start; only the current room tells the level's sectors, and a
// count of 0 tells none.
TEST_F(ActionsTest, RoomSectors) {
  CFWorldSector* hall = levelSector("Hall", 0);
  CFWorldSector* yard = levelSector("Yard", FSECTOR_ALWAYSLOADED);
  CFWorldSector* loft = levelSector("Loft", 0);
  auto* room = bkNew(0x100D) CFWorldNodeRoom(0);
  hall->AttachSiblingNode(room, nullptr);
  room->requiredSectors[2] = hall;
  CFSetRoomSectors verb;
  verb.parameters.room.node = room;
  verb.parameters.sectors[1].sector = loft;
  SetRoomSectors(&verb);  // not the current room
  EXPECT_EQ(room->requiredSectorCount, 1);
  EXPECT_EQ(room->requiredSectors[0], loft);
  EXPECT_EQ(room->requiredSectors[2], hall);  // past the count: as it was
  for (CFWorldSector* s : {hall, yard, loft}) EXPECT_EQ(s->sectorFlags & FSECTOR_PACKAGENEEDED, 0u);

  world->currentRoom = room;
  hall->sectorFlags |= FSECTOR_PACKAGENEEDED;
  SetRoomSectors(&verb);
  EXPECT_EQ(hall->sectorFlags & FSECTOR_PACKAGENEEDED, 0u);
  EXPECT_NE(yard->sectorFlags & FSECTOR_PACKAGENEEDED, 0u);
  EXPECT_NE(loft->sectorFlags & FSECTOR_PACKAGENEEDED, 0u);

  verb.parameters.sectors[1].sector = nullptr;
  hall->sectorFlags |= FSECTOR_PACKAGENEEDED;
  SetRoomSectors(&verb);
  EXPECT_EQ(room->requiredSectorCount, 0);
  EXPECT_NE(hall->sectorFlags & FSECTOR_PACKAGENEEDED, 0u);  // told nothing
  world->currentRoom = nullptr;
}

// The node moves by the velocity each run until it is past the plane from where it began; the entry finishes on
// the run after the crossing; a start side it is already past finishes at once; no velocity never finishes.
TEST_F(ActionsTest, ANodeSlidesThroughAPlane) {
  CFWorldSector* hall = levelSector("Hall", 0);
  auto* plane = bkNew(0x100D) CFWorldNodeTriggerPlane();  // at the origin, its normal along +y
  hall->AttachSiblingNode(plane, nullptr);
  CFWorldNode* crate = node(hall);
  const float below[4] = {0.0f, -1.0f, 0.0f, 1.0f};
  crate->currentTransform = crate->nextTransform = bkNew(0x100D) CFTransform(below, 0);
  CFSystem::deltaTSeconds = 0.25f;
  struct Case {
    float velocity;
    int8_t startSide;
    int runsToFinish;  // 0: never within ten runs
    float y;           // where the crate ends
  } cases[] = {{1.0f, -1, 6, 0.25f}, {1.0f, 1, 1, -1.0f}, {0.0f, -1, 0, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startSide);
    crate->currentTransform->position[1] = -1.0f;
    CFMoveNodeToPlane verb;
    verb.parameters.node.node = crate;
    verb.parameters.plane.node = plane;
    verb.parameters.velocity[1] = c.velocity;
    verb.parameters.startSide = c.startSide;
    int runs = 0;
    while (runs < 10 && !(verb.flags & FACTION_FINISHED)) ++runs, MoveNodeToPlane(&verb);
    EXPECT_EQ(verb.flags & FACTION_FINISHED ? runs : 0, c.runsToFinish);
    EXPECT_FLOAT_EQ(crate->currentTransform->position[1], c.y);
  }
  // A node that is no plane is not tested.
  CFMoveNodeToPlane other;
  other.parameters.node.node = crate;
  other.parameters.plane.node = crate;
  other.parameters.velocity[1] = 1.0f;
  MoveNodeToPlane(&other);
  EXPECT_FLOAT_EQ(crate->currentTransform->position[1], -1.0f);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  delete crate->currentTransform;
  crate->currentTransform = crate->nextTransform = nullptr;
}

// The Z count and the seed count take additions bounded to the ints; a variable the progress record does not
// count, or none at all, is refused and left.
TEST_F(ActionsTest, AddingToAGameVariableCountsOnlyTheProgressRecordsIntegers) {
  FakeGameState state;
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  ASSERT_NE(progress, nullptr);
  struct Case {
    int32_t variable, amount, start, expected;
    bool refused;
  };
  for (const Case& c : {Case{78, 10, 0, 10, false}, Case{78, 10, 2147483640, 2147483647, false},
                        Case{78, -20, -2147483640, -2147483647 - 1, false}, Case{79, 5, 0, 5, false},
                        Case{5, 10, 0, 0, true}, Case{81, 10, 0, 0, true}, Case{-1, 10, 0, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.variable) + " " + std::to_string(c.amount));
    progress->m_nTokens = progress->m_nSeedCountA = c.start;
    CFAddToGameVariable verb;
    verb.parameters.variable = c.variable;
    verb.parameters.amount = c.amount;
    const std::string log = LogOf([&] { EXPECT_EQ(AddToGameVariable(&verb), 1); });
    EXPECT_EQ(log.find("AddToGameVariable: ERROR") != std::string::npos, c.refused) << log;
    EXPECT_EQ(c.variable == 79 ? progress->m_nSeedCountA : progress->m_nTokens, c.refused ? c.start : c.expected);
  }
  // Outside a game there is no record to count into: nothing is added, and that is no fault of the script.
  g_globalData.m_pxGameProgress = nullptr;
  CFAddToGameVariable verb;
  verb.parameters.variable = 78;
  verb.parameters.amount = 10;
  const std::string log = LogOf([&] { AddToGameVariable(&verb); });
  EXPECT_NE(log.find("AddToGameVariable: no progress record, variable 78 left\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  g_globalData.m_pxGameProgress = progress;
}
