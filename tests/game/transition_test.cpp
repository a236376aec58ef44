// Leaving a world: into the prepared transition world (its flags, the fade to
// black, the level's pickups committed), or without one into a save before
// the credits or the front end, or back to the front end; the save request's
// search for a buffer in the "TransWorld" blocks. The transition world's own
// steps: the level marked done, the save offer, the set-up, the timed load of
// the next level and the hand-over.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFReservedBlocks.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/core/gWorldQueries.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/resource.h"
#include "tests/world/world_fixture.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldSector.h"

namespace {
// Carries nothing but a level reference, which readLevel hands to the game through
// g_pfnWorldSectorLevelReference. Tests change `level` in place to turn the same world into one of
// another level, or of none with 0.
struct TestSectorClass : CFEntityClass {
  explicit TestSectorClass(int32_t level) : level(level) { classId = WORLDSECTOR_CLASSID; }
  CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
  int32_t level;
};
// The cast is unchecked, so this may only be given a sector class that really is a
// TestSectorClass.
int32_t readLevel(const CFEntityClass* c) { return static_cast<const TestSectorClass*>(c)->level; }

// Kept outside the fixture because makeFrontEnd is installed as a plain function pointer and has
// no fixture to reach. The list therefore outlives a test, and dropFrontEnds must empty it before
// the next test or case counts its front ends.
std::vector<CFMode_World*> gFrontEnds;  // made, owned by the test
CFMode_World* makeFrontEnd() {
  gFrontEnds.push_back(bkNew(0x100D) CFMode_World(0, "FullFrontEnd"));
  return gFrontEnds.back();
}

// The global data's modes, progress and load-save manager over a level of reference 12, a package handler whose
// one group is "TransWorld" with two blocks, both taken by packages the transition world asked for.
struct Leaving : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    savedSystem = feSystem;
    feSystem = &system;  // the set-up's frame-rate lock
    // The stack only collects requests here. They take effect when fRunActionQueue is called, so
    // most checks read the queue itself and the modes stay alive and owned by the tests.
    stack = new CFModeStack();
    feModeStack = stack;
    handler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler = handler;
    group.flags = FRESERVED_INUSE;
    group.nameCRC = bkStringCRC("TransWorld", 0);
    group.count = 2;
    group.blockSize = 614400;
    group.blocks = blocks;
    group.owners = owners;
    handler->groups = &group;
    handler->groupCount = 1;
    // Priority 3 is the mark the buffer test compares with: a package that has to give up its
    // block drops to 0, one left alone stays at 3.
    for (CFPackage* p : {&first, &second}) handler->SetPackagePriority(p, EFPackagePriority(3), nullptr, 0);
    // With both owners set there is no free block, so by default a save request has to push a
    // package out.
    owners[0] = &first;
    owners[1] = &second;

    g.m_pxScreenFade = bkNew(0x100D) CGameMode_ScreenFade();
    g.m_pxGameProgress = bkNew(0x100D) CGameProgress();
    g.m_pxGameProgress->InitGameProgress();
    g.m_pxGameProgress->InitLevelProgress();
    g.m_pxLoadSaveManager = bkNew(0x100D) CLoadSaveManager();
    level = bkNew(0x100D) CGameMode_World(0, "Level");
    global = bkNew(0x100D) CFWorldSector("World", nullptr, level);
    global->entityClass = &sectorClass;
    level->globalSector = global;
    g.m_pxCurrentWorld = level;
    g_pfnWorldSectorLevelReference = readLevel;
    g_pfnCreateFullFrontEnd = makeFrontEnd;
    labels[level] = "Level";
  }
  void TearDown() override {
    // Requests that were never run are dropped before the stack goes; the modes they name are
    // released separately below.
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    dropFrontEnds();
    g_pfnWorldSectorLevelReference = nullptr;
    g_pfnCreateFullFrontEnd = nullptr;
    // sectorClass is a member of the fixture and not a heap object, so the sector has to let go of
    // it before being released.
    global->entityClass = nullptr;
    level->globalSector = nullptr;
    global->Release();
    level->Release();
    // Still set only if the test neither handed the world over nor released it. A test that does
    // either must leave this pointer null, or the world would be released twice.
    if (g.m_pxTransitionWorld) g.m_pxTransitionWorld->Release();
    g.m_pxScreenFade->Release();
    delete g.m_pxGameProgress;
    delete g.m_pxLoadSaveManager;
    g.m_pxTransitionWorld = nullptr;
    g.m_pxScreenFade = nullptr;
    g.m_pxGameProgress = nullptr;
    g.m_pxLoadSaveManager = nullptr;
    g.m_pxCurrentWorld = g.m_pxPreviousWorld = nullptr;
    g.m_pxBandMode = nullptr;
    g.m_unGameFlags = g.m_unResetFlags = 0;
    // Both packages and the group are members that outlive the handler, so they are detached from
    // it before it is deleted.
    for (CFPackage* p : {&first, &second}) p->fUnlink();
    handler->groups = nullptr;
    handler->groupCount = 0;
    fePackageHandler = nullptr;
    delete handler;
    feSystem = savedSystem;
    WorldHeapTest::TearDown();
  }
  // The new world belongs to the global pointer, and TearDown releases it through that. A second
  // call would overwrite the pointer without a release, which is why the loops reuse a world that
  // is already there.
  CGameMode_TransitionWorld* prepare(uint32_t flags) {
    g.m_pxTransitionWorld = bkNew(0x100D) CGameMode_TransitionWorld();
    g.m_pxTransitionWorld->m_unTransitionFlags = flags;
    return g.m_pxTransitionWorld;
  }
  // The queued requests, as "extract Level", "push FullFrontEnd".
  std::vector<std::string> queued() {
    // Reads the queue without running or emptying it, so requests pile up over several calls
    // unless queueCount is set to 0. A mode without a label appears as "?", which makes an
    // unexpected request fail the comparison.
    std::vector<std::string> out;
    for (int i = 0; i < stack->queueCount; ++i) {
      const TFModeStackAction& a = stack->actionQueue[i];
      const char* what = a.code == FMODESTACKACTION_PUSH      ? "push "
                         : a.code == FMODESTACKACTION_EXTRACT ? "extract "
                                                              : "? ";
      std::string label = labels.count(a.mode) ? labels[a.mode] : "?";
      for (CFMode_World* f : gFrontEnds)
        if (a.mode == f) label = "FullFrontEnd";
      out.push_back(what + label);
    }
    return out;
  }
  // The front end may have been made in a heap pool. Its pool pointer is cleared before the
  // release, and callers that own such a pool must call this before freeing it, because the
  // world's memory lies inside.
  void dropFrontEnds() {
    for (CFMode_World* f : gFrontEnds) {
      f->heapPool = nullptr;
      f->Release();
    }
    gFrontEnds.clear();
  }
  CGlobalData& g = g_globalData;
  CFSystem system;
  CFSystem* savedSystem = nullptr;
  CFModeStack* stack = nullptr;
  CFPackageHandler* handler = nullptr;
  CFReservedBlocks group{};
  void* blocks[2] = {};
  CFPackage* owners[2] = {};
  CFPackage first, second;
  TestSectorClass sectorClass{12};
  CGameMode_World* level = nullptr;
  CFWorldSector* global = nullptr;
  std::map<CFMode*, std::string> labels;
};
}  // namespace

TEST_F(Leaving, NothingDuringAReset) {
  // Without a reset these flags would ask for a save and set both bonus bits, as the credits cases
  // of WithoutATransitionWorld show. The untouched values below therefore come from the reset
  // alone.
  g.m_unGameFlags = GAMEFLAG_CREDITSNEXT | GAMEFLAG_STORYMODE;
  for (uint32_t reset : {0x40000000u, 0x80000000u}) {
    g.m_unResetFlags = reset;
    g.ActivateTransitionWorld(1, 0);  // no transition world: neither save nor front end
    EXPECT_EQ(g.m_pxGameProgress->m_nSaveSlotWord, 0);
    EXPECT_EQ(g.m_pxLoadSaveManager->m_eLoadSaveMode, LOADSAVEMODE_IDLE);
    EXPECT_EQ(g.m_pxGameProgress->m_xBonusBits.m_unSetCount, 0u);
    // Made once, after the first pass has tried the call without a transition world; the second
    // pass finds it still in place.
    CGameMode_TransitionWorld* t = g.m_pxTransitionWorld ? g.m_pxTransitionWorld : prepare(0x00400000);
    // One bit less in the level's own block. Had the call committed it, level 12 would count 767
    // set bits and not the full 768 expected below.
    g.m_pxGameProgress->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE].Clear(0);
    g.ActivateTransitionWorld(1, 1);
    EXPECT_EQ(t->m_unTransitionFlags, 0x00400000u);
    EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_NONE);
    EXPECT_EQ(g.m_pxGameProgress->m_axPickups[PICKUPTYPE_COLLECTIBLE][12].m_unSetCount, 768u);
  }
  EXPECT_TRUE(queued().empty());
}

TEST_F(Leaving, IntoThePreparedTransitionWorld) {
  // The rows show how the arguments rewrite the flags. Offering a save sets 0x00C00000, while no
  // offer removes 0x00800000 and leaves 0x00400000 alone. An extractWorld of 1 sets 0x00100000,
  // but 2 clears it. TRANSITION_HOLDFADEIN does not survive an activation, and TRANSITION_LOADFLAG
  // does.
  struct Case {
    int offerSave, extractWorld;
    uint32_t before, after;
  } cases[] = {
      {0, 0, 0x00C00000, 0x00400000 | TRANSITION_FADEDIN | TRANSITION_ACTIVATED},  // 0x00400000 kept as it was
      {0, 0, 0, TRANSITION_FADEDIN | TRANSITION_ACTIVATED},
      {1, 0, 0, 0x00C00000 | TRANSITION_FADEDIN | TRANSITION_ACTIVATED},
      {0, 1, TRANSITION_HOLDFADEIN, 0x00100000 | TRANSITION_FADEDIN | TRANSITION_ACTIVATED},
      {0, 2, 0x00100000 | TRANSITION_LOADFLAG, TRANSITION_LOADFLAG | TRANSITION_FADEDIN | TRANSITION_ACTIVATED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offerSave) + " " + std::to_string(c.extractWorld));
    CGameMode_TransitionWorld* t = g.m_pxTransitionWorld ? g.m_pxTransitionWorld : prepare(0);
    // The same world serves every row, so its flags and the fade are put back first; otherwise the
    // fade to black of the previous row would satisfy the checks.
    t->m_unTransitionFlags = c.before;
    g.m_pxScreenFade->m_eFadeType = FADETYPE_NONE;
    g.m_pxScreenFade->m_fLevel = 0.0f;
    g.ActivateTransitionWorld(c.offerSave, c.extractWorld);
    EXPECT_EQ(t->m_unTransitionFlags, c.after);
    EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_TOBLACK);
    // The rate is the share of the fade done per sixtieth of a second: 0.15 s is 9 sixtieths, so
    // 1/9 or about 0.111.
    EXPECT_NEAR(g.m_pxScreenFade->m_fRate, 1.0f / (0.15f * 60.0f), 1e-4f);  // 0.15 s to black
    EXPECT_EQ(g.m_pxScreenFade->m_pfnCallback, &CGameMode_TransitionWorld::StartFade);
    EXPECT_EQ(g.m_pxScreenFade->m_pUserData, t);
  }
  // Black reached, no save offered: the transition sets up, the fade-in may start.
  g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, g.m_pxScreenFade->m_pUserData);
  EXPECT_TRUE(g.m_pxTransitionWorld->m_unTransitionFlags & TRANSITION_FADEINPENDING);
  EXPECT_TRUE(g.m_pxTransitionWorld->m_unTransitionFlags & TRANSITION_SETUP);
  // The queue was not emptied between the rows, so a single entry also proves that none of the
  // five activations queued anything. Taking the level off is the set-up's work, once the screen
  // is black.
  EXPECT_EQ(queued(), std::vector<std::string>{"extract Level"});
}

TEST_F(Leaving, TheLevelsPickupsAreCommittedUnderItsReference) {
  prepare(0);
  FP_CBitBlock& played = g.m_pxGameProgress->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE];
  // A cleared bit is a pickup change here: the blocks start with all 768 bits set, and the commit
  // carries the cleared ones over to the level's entry.
  played.Clear(5);
  played.Clear(6);
  // Reference 0 must not be used as an index. The loop checks every level's block, so a commit
  // that landed in entry 0 would show as well.
  sectorClass.level = 0;  // a world of no level commits nothing
  g.ActivateTransitionWorld(1, 0);
  for (int l = 0; l < NOOF_LEVELREFERENCES; ++l)
    EXPECT_EQ(g.m_pxGameProgress->m_axPickups[PICKUPTYPE_COLLECTIBLE][l].m_unSetCount, 768u);
  sectorClass.level = 12;
  // The commit belongs to the activation itself: the result is read without calling the fade's
  // callback. The level's block still holds both cleared bits, since the call before committed
  // nothing.
  g.ActivateTransitionWorld(1, 0);
  // 768 less the two cleared bits, 5 and 6. Level 11 is checked too, to catch a commit under a
  // neighbouring reference.
  EXPECT_EQ(g.m_pxGameProgress->m_axPickups[PICKUPTYPE_COLLECTIBLE][12].m_unSetCount, 766u);
  EXPECT_FALSE(g.m_pxGameProgress->m_axPickups[PICKUPTYPE_COLLECTIBLE][12].Test(6));
  EXPECT_EQ(g.m_pxGameProgress->m_axPickups[PICKUPTYPE_COLLECTIBLE][11].m_unSetCount, 768u);
}

TEST_F(Leaving, WithoutATransitionWorld) {
  constexpr uint32_t kCredits = GAMEFLAG_CREDITSNEXT, kStory = GAMEFLAG_STORYMODE, kSlot = GAMEFLAG_SAVESLOTINUSE;
  // The credits flag is decided first. With it, a story saves as mode 8 whether or not a slot is
  // in use, and free mode saves as 11 only with a slot. Without it, a story goes straight back
  // even with a slot, and free mode saves as 12 only with one. A row either saves or makes a front
  // end, never both.
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t mode;     // the save asked for, 13 none
    bool frontEnd;    // back to the front end
    bool unlocks;     // bits 151 and 157
    int32_t storyEnd; // slot word and level 38's states
  } cases[] = {
      {"credits in a story", kCredits | kStory, 8, false, true, 1},
      {"credits in a story with a slot", kCredits | kStory | kSlot, 8, false, true, 1},
      {"credits in free mode with a slot", kCredits | kSlot, 11, false, true, 0},
      {"credits in free mode without a slot", kCredits, 13, true, true, 0},
      {"a story goes back unsaved", kStory | kSlot, 13, true, false, 0},
      {"free mode with a slot saves", kSlot, 12, false, false, 0},
      {"free mode without a slot", 0, 13, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bonus bits, slot word and level states of one case would otherwise count towards the
    // next.
    g.m_pxGameProgress->InitGameProgress();
    *g.m_pxLoadSaveManager = CLoadSaveManager();
    stack->queueCount = 0;
    dropFrontEnds();
    // Any value other than FADETYPE_NONE will do: finding it again in m_nFadeStateAtStart proves
    // that the save request took it from the screen fade.
    g.m_pxScreenFade->m_eFadeType = FADETYPE_FROMBLACK;
    g.m_unGameFlags = c.flags;
    g.ActivateTransitionWorld(1, 0);
    const CLoadSaveManager& m = *g.m_pxLoadSaveManager;
    EXPECT_EQ(m.m_eLoadSaveMode, c.mode);
    if (c.mode != 13) {
      EXPECT_EQ(m.m_nState, LOADSAVE_SAVE);
      EXPECT_EQ(m.m_nFadeStateAtStart, FADETYPE_FROMBLACK);
      EXPECT_EQ(m.m_nBufferState, LOADSAVEBUFFER_REQUESTED);
    }
    EXPECT_EQ(gFrontEnds.size(), c.frontEnd ? 1u : 0u);
    // Order matters in the comparison: the level's extraction is queued ahead of the push of the
    // front end.
    const std::vector<std::string> back = {"extract Level", "push FullFrontEnd"};
    EXPECT_EQ(queued(), c.frontEnd ? back : std::vector<std::string>{});
    const CGameProgress& p = *g.m_pxGameProgress;
    EXPECT_EQ(p.m_xBonusBits.Test(151) && p.m_xBonusBits.Test(157), c.unlocks);
    // Closes a gap in the check above, where a single set bit would also read as false: without
    // unlocks not even one bit may be set.
    EXPECT_EQ(p.m_xBonusBits.m_unSetCount, c.unlocks ? 2u : 0u);
    EXPECT_EQ(p.m_nSaveSlotWord, c.storyEnd);
    // The end of the story writes level 38 into both state tables, the running one and the
    // committed one, so that they agree.
    EXPECT_EQ(p.m_anLevelState[38], c.storyEnd);
    EXPECT_EQ(p.m_anCommittedLevelState[38], c.storyEnd);
  }
}

TEST_F(Leaving, TheSaveRequestsBuffer) {
  // A usable group must be in use and have blocks of at least GAMESAVESLOT_SIZE. Then a free block
  // is preferred, and only when all are taken does the first block's package give way. The size
  // limit is inclusive, which the two rows at GAMESAVESLOT_SIZE and one byte below it pin down.
  struct Case {
    const char* what;
    bool group;
    int32_t blockSize;
    bool secondFree;
    int32_t state;
    CFPackage* borrowed;
  } cases[] = {
      {"every block taken: the first one's package goes", true, 614400, false, 1, &first},
      {"a free block: nothing has to go", true, 614400, true, 1, nullptr},
      {"blocks just big enough", true, GAMESAVESLOT_SIZE, true, 1, nullptr},
      {"blocks too small", true, GAMESAVESLOT_SIZE - 1, false, 4, nullptr},
      {"no group", false, 614400, false, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case drops a package to priority 0, so both are raised to 3 again before each
    // search.
    for (CFPackage* p : {&first, &second}) handler->SetPackagePriority(p, EFPackagePriority(3), nullptr, 0);
    group.flags = c.group ? uint32_t{FRESERVED_INUSE} : 0u;
    group.blockSize = c.blockSize;
    owners[1] = c.secondFree ? nullptr : &second;
    CLoadSaveManager m;
    m.Begin(LOADSAVE_SAVE, LOADSAVEMODE_FREEFRONTEND);
    EXPECT_EQ(m.m_nBufferState, c.state);
    EXPECT_EQ(m.m_pxBorrowedPackage, c.borrowed);
    // Giving way is seen as a priority of 0. The second package must stay at 3 in every case,
    // because one block is enough.
    EXPECT_EQ(first.priority, c.borrowed ? 0 : 3);
    EXPECT_EQ(second.priority, 3);
    EXPECT_EQ(m.m_eLoadSaveMode, LOADSAVEMODE_FREEFRONTEND);
    EXPECT_EQ(m.m_nState, LOADSAVE_SAVE);
  }
  // A buffer already held is not looked for again.
  CLoadSaveManager m;
  // The group is then put back to the state in which the first case pushed out `first`. If Begin
  // searched again, its priority would fall to 0, so the 3 below proves that the held buffer cut
  // the search short.
  m.m_nBufferState = LOADSAVEBUFFER_HELD;
  group.flags = FRESERVED_INUSE;
  owners[1] = &second;
  m.Begin(LOADSAVE_LOAD, LOADSAVEMODE_FREECREDITS);
  EXPECT_EQ(m.m_nBufferState, LOADSAVEBUFFER_HELD);
  EXPECT_EQ(m.m_pxBorrowedPackage, nullptr);
  EXPECT_EQ(first.priority, 3);
  // Only the search is skipped: the requested state is still taken over.
  EXPECT_EQ(m.m_nState, LOADSAVE_LOAD);
}

TEST_F(Leaving, BackToTheFrontEnd) {
  // A minigame over the level it was started from, and the band.
  CGameMode_World* mini = bkNew(0x100D) CGameMode_World(0, "MiniGame");
  // This flag makes the world underneath count as well: with a minigame on top, the level in
  // m_pxPreviousWorld has to come off too.
  mini->m_boMiniGameWorld = 1;
  CFMode_World* band = bkNew(0x100D) CFMode_World(0, "FennBand World");
  g.m_pxPreviousWorld = level;
  g.m_pxCurrentWorld = mini;
  g.m_pxBandMode = band;
  // A value other than 0, so that the check for 0 below shows the text being cleared on the way
  // out.
  g.m_pxGameProgress->m_unObjectiveTextCRC = 0x1234;
  labels[mini] = "MiniGame";
  labels[band] = "FennBand World";
  _TBHeapPool* pool = bHeapCreatePool(20000, nullptr);
  ASSERT_NE(pool, nullptr);
  g.m_pxFrontEndPool = pool;
  g.ReturnToFrontEnd();
  EXPECT_EQ(queued(), (std::vector<std::string>{"extract MiniGame", "extract Level", "extract FennBand World",
                                                "push FullFrontEnd"}));
  EXPECT_EQ(bHeap.activePool, nullptr);  // the front end was made in its pool; what follows is not
  ASSERT_EQ(gFrontEnds.size(), 1u);
  EXPECT_EQ(gFrontEnds[0]->heapPool, pool);
  EXPECT_TRUE(gFrontEnds[0]->worldFlags & FWORLD_POOLELSEWHERE);
  // makeFrontEnd names its world "FullFrontEnd", so this name was given after creation by the code
  // under test.
  EXPECT_STREQ(gFrontEnds[0]->worldName, "Full Frontend Levels World");
  EXPECT_EQ(g.m_pxGameProgress->m_unObjectiveTextCRC, 0u);
  bkHeapDeactivatePool(pool, 0);
  // The front end lies in this pool and has to go before the pool is freed.
  dropFrontEnds();
  bkHeapFreePool(pool);
  g.m_pxFrontEndPool = nullptr;

  // A pool active before goes on after the front end is made in its own.
  _TBHeapPool* before = bHeapCreatePool(4096, nullptr);
  _TBHeapPool* frontEndPool = bHeapCreatePool(20000, nullptr);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(frontEndPool, nullptr);
  g.m_pxFrontEndPool = frontEndPool;
  // The front end's pool takes the place of this one during creation only. If it stayed active,
  // later allocations would land in the front end's memory.
  bkHeapActivatePool(before);
  g.PushFullFrontEnd();
  EXPECT_EQ(bHeap.activePool, before);
  bkHeapDeactivatePool(before, 0);
  stack->queueCount = 0;
  dropFrontEnds();
  bkHeapFreePool(frontEndPool);
  bkHeapFreePool(before);
  g.m_pxFrontEndPool = nullptr;

  // A level alone; without a front end to make, nothing is pushed.
  stack->queueCount = 0;
  g.m_pxCurrentWorld = level;
  g.m_pxBandMode = nullptr;
  // A missing creator must not stop the departure: the level is still taken off, and the missing
  // front end is only logged.
  g_pfnCreateFullFrontEnd = nullptr;
  const std::string log = LogOf([&] { g.ReturnToFrontEnd(); });
  EXPECT_EQ(queued(), std::vector<std::string>{"extract Level"});
  EXPECT_NE(log.find("CGlobalData::ReturnToFrontEnd: no front end to return to\n"), std::string::npos);
  // These two belong to the test itself. The level is released by TearDown.
  mini->Release();
  band->Release();
}

namespace {
// A transition world "Trans" leading to `next`, held as the prepared one, with its world flags as given.
struct TransitionWorld : Leaving {
  // The world is held by the global pointer alone. Tests that make several must release each one
  // and clear the pointer; tests that run the hand-over, which clears the pointer, put the world
  // into `made` so that TearDown still releases it.
  CGameMode_TransitionWorld* make(const char* next, uint32_t flags = 0) {
    auto* t = bkNew(0x100D) CGameMode_TransitionWorld("Trans", next, QMVTRANSITION_GENERIC, 0);
    t->m_unTransitionFlags = flags;
    g.m_pxTransitionWorld = t;
    labels[t] = "Trans";
    return t;
  }
  // Frames of the world's update at one sixtieth each.
  void frames(CGameMode_TransitionWorld* t, int n) {
    // Only the world's own update runs. The mode stack is not run, so queued requests stay queued,
    // and a fade is ended by the test calling its callback.
    for (int i = 0; i < n; ++i) t->Update();
  }
  void TearDown() override {
    // Must come before the base TearDown, which closes the heap these modes were made on.
    for (CFMode* m : made) m->Release();
    // Both are global and would carry over into later tests.
    CFSystem::deltaT60ths = 1.0f;
    bLanguage = EBLanguageID(0);
    Leaving::TearDown();
  }
  std::vector<CFMode*> made;  // released by the test
};
}  // namespace

TEST_F(TransitionWorld, BlackReachedMarksTheLevelDoneAndSetsUpWithoutAnOffer) {
  CGameMode_World* mini = bkNew(0x100D) CGameMode_World(0, "MiniGame");
  made.push_back(mini);
  mini->m_boMiniGameWorld = 1;
  labels[mini] = "MiniGame";
  // Covers both shapes of the stack: the level as the current world, and a minigame as the current
  // world with the level as the previous one.
  for (bool overMiniGame : {false, true}) {
    SCOPED_TRACE(overMiniGame ? "a minigame over the level" : "the level");
    stack->queueCount = 0;
    g.m_pxPreviousWorld = overMiniGame ? level : nullptr;
    g.m_pxCurrentWorld = overMiniGame ? mini : level;
    g.m_pxGameProgress->InitGameProgress();
    CGameMode_TransitionWorld* t = make("Next");
    g.ActivateTransitionWorld(0, 0);
    g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, t);
    // Compared as a whole, so a leftover flag fails too: TRANSITION_ACTIVATED, set by the
    // activation, is gone after the set-up.
    EXPECT_EQ(t->m_unTransitionFlags, TRANSITION_SETUP | TRANSITION_LOADPENDING | TRANSITION_FADEDIN |
                                          TRANSITION_FADEINPENDING);
    // The old level is the level itself in both passes: taken from the current world in the first,
    // from the previous world under the minigame in the second.
    EXPECT_EQ(t->m_pxOldLevel, level);
    EXPECT_EQ(t->m_pxOldMiniGame, overMiniGame ? mini : nullptr);
    EXPECT_EQ(queued(), overMiniGame ? (std::vector<std::string>{"extract MiniGame", "extract Level"})
                                     : std::vector<std::string>{"extract Level"});
    EXPECT_TRUE(t->pollFlags & 0x10000000u);  // drawn from now on
    const CGameProgress& p = *g.m_pxGameProgress;
    EXPECT_EQ(p.m_anLevelState[12], overMiniGame ? 0 : 1);  // the minigame's world has no level reference
    EXPECT_STREQ(p.m_szResumeTransitionWorld, "Trans");
    // Released by hand because the next pass makes another; the pointer is cleared so that
    // TearDown does not release it again.
    t->Release();
    g.m_pxTransitionWorld = nullptr;
  }
  // The level's reference marks it done, in both states, and grants its band items.
  g.m_pxCurrentWorld = level;
  g.m_pxGameProgress->InitGameProgress();
  CGameMode_TransitionWorld* t = make("Next");
  // Called directly, without an activation or a fade, so the marks below come from this step
  // alone.
  t->AfterFadeSaveCheck();
  EXPECT_EQ(g.m_pxGameProgress->m_anCommittedLevelState[12], 1);
  EXPECT_EQ(g.m_pxGameProgress->m_anLevelState[12], 1);
}

TEST_F(TransitionWorld, TheSaveOfferByGameMode) {
  constexpr uint32_t kStory = GAMEFLAG_STORYMODE, kSlot = GAMEFLAG_SAVESLOTINUSE;
  // A story is offered a save with or without a slot, free mode only with one. Taking the world
  // off first selects the neighbouring mode: 3 becomes 4 and 9 becomes 10. With nothing to offer,
  // the set-up follows at once.
  struct Case {
    const char* what;
    uint32_t gameFlags;
    int extract;
    int32_t mode;  // the flow's mode; 13: no flow, set up at once
  } cases[] = {
      {"story", kStory, 0, 3},
      {"story, the world taken off first", kStory | kSlot, 1, 4},
      {"free mode with a slot", kSlot, 0, 9},
      {"free mode with a slot, the world taken off first", kSlot, 1, 10},
      {"free mode without a slot", 0, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stack->queueCount = 0;
    *g.m_pxLoadSaveManager = CLoadSaveManager();
    // The offer of the previous case took this bit away from the shared level, so it is set again;
    // otherwise the check below would pass without the code doing anything.
    level->SetPollFlags(0x10000000u, 0x10000000u);
    g.m_unGameFlags = c.gameFlags;
    g.m_pxGameProgress->m_unObjectiveTextCRC = 0x55;
    CGameMode_TransitionWorld* t = make("Next");
    g.ActivateTransitionWorld(1, c.extract);
    g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, t);
    // Set in every case, also when there was nothing to save: it records that the question is
    // settled, not that a save took place.
    EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_SAVEDEALT);
    EXPECT_EQ(g.m_pxLoadSaveManager->m_eLoadSaveMode, c.mode);
    if (c.mode == 13) {
      EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_SETUP);
      EXPECT_FALSE(t->m_unTransitionFlags & (TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE));
    } else {
      EXPECT_EQ(g.m_pxLoadSaveManager->m_nState, LOADSAVE_SAVE);
      // The mask includes TRANSITION_SETUP so that the comparison also proves the set-up has not
      // run while the offer is open.
      EXPECT_EQ(t->m_unTransitionFlags & (TRANSITION_SETUP | TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE),
                uint32_t{TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE});
      EXPECT_FALSE(level->pollFlags & 0x10000000u);  // the ended level is no longer drawn under the offer
      EXPECT_TRUE(queued().empty());
      // The offer holds everything, the fade-in too.
      frames(t, 3);
      EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_FADEINPENDING);
      EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_TOBLACK);
      // Called by hand in place of a finished save flow. This releases the held set-up, and only
      // now is the level's extraction queued.
      t->SaveFlowEnded();
      EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_SETUP);
      EXPECT_FALSE(t->m_unTransitionFlags & (TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE));
      EXPECT_EQ(queued(), std::vector<std::string>{"extract Level"});
      frames(t, 1);
      // The pending fade-in needs just one frame once the offer no longer holds it.
      EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
    }
    EXPECT_EQ(g.m_pxGameProgress->m_unObjectiveTextCRC, (c.gameFlags & kStory) ? 0u : 0u);
    t->Release();
    g.m_pxTransitionWorld = nullptr;
  }
}

TEST_F(TransitionWorld, TheNextLevelLoadsOnlyPastTwoSecondsOfRunningFrames) {
  // The load also waits until there is no current world, so it is removed here to leave the timer
  // as the thing being tested.
  g.m_pxCurrentWorld = nullptr;
  // An empty name means there is no next level, so the path ends at the front end without loading
  // a world.
  CGameMode_TransitionWorld* t = make("");
  t->InitBeforeTransition();
  t->state = FWORLDSTATE_WAITINGFORSCRIPT;
  t->SetupTransition();
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_OLDMODESGONE);  // nothing to wait for
  frames(t, 200);  // not running: not counted
  EXPECT_EQ(t->m_fLoadTimer, 0.0f);
  t->state = FWORLDSTATE_RUNNING;
  // The timer and the load are separate conditions: 150 frames take the timer past 120, yet the
  // load stays pending while packages unload.
  handler->flags |= FPACKAGEHANDLER_UNLOADSPENDING;
  frames(t, 150);  // counted, but a package unloads
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_LOADPENDING);
  handler->flags &= ~FPACKAGEHANDLER_UNLOADSPENDING;
  // Starts the count afresh. At one sixtieth per frame, 120 frames bring it to exactly 120, which
  // is not enough because the limit has to be exceeded; frame 121 does that.
  t->m_fLoadTimer = 0.0f;
  frames(t, 120);
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_LOADPENDING);
  EXPECT_FALSE(t->m_unTransitionFlags & TRANSITION_NEXTREADY);
  frames(t, 1);  // past 120: no next level, ready at once, the closing fade
  EXPECT_FALSE(t->m_unTransitionFlags & TRANSITION_LOADPENDING);
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_NEXTREADY);
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_FADINGOUT);
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_TOBLACK);
  EXPECT_EQ(g.m_pxScreenFade->m_pfnCallback, &CGameMode_TransitionWorld::CompletedFade);
  frames(t, 1);  // the fade is not started again while it runs
  // Nothing is handed over while the screen is still fading: the push waits for the callback at
  // black.
  EXPECT_TRUE(queued().empty());
  // Black: the hand-over to a new front end.
  made.push_back(t);
  const std::string log = LogOf([&] { g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, t); });
  EXPECT_EQ(g.m_pxTransitionWorld, nullptr);
  ASSERT_EQ(gFrontEnds.size(), 1u);
  EXPECT_STREQ(gFrontEnds[0]->worldName, "Full Frontend Levels World");
  // Only a push, because no current world was left to take off.
  EXPECT_EQ(queued(), std::vector<std::string>{"push FullFrontEnd"});
  EXPECT_NE(log.find("CGameMode_TransitionWorld: hand-over to \"front end\""), std::string::npos);
}

TEST_F(TransitionWorld, TheLoadWaitsForTheOldModesAndTheCurrentWorld) {
  CGameMode_TransitionWorld* t = make("Next");
  t->InitBeforeTransition();
  t->state = FWORLDSTATE_RUNNING;
  t->SetupTransition();
  EXPECT_FALSE(t->m_unTransitionFlags & TRANSITION_OLDMODESGONE);
  // Drops the extraction the set-up queued, so that the level can first be put on the stack and
  // later taken off at a chosen moment.
  stack->queueCount = 0;
  stack->Push(level, nullptr);
  stack->fRunActionQueue();
  frames(t, 130);  // the old level is still on the stack: nothing counted
  EXPECT_EQ(t->m_fLoadTimer, 0.0f);
  EXPECT_FALSE(t->m_unTransitionFlags & TRANSITION_OLDMODESGONE);
  level->AddRef();  // the stack's extraction lets one reference go
  stack->ExtractMode(level, nullptr);
  stack->fRunActionQueue();
  frames(t, 1);
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_OLDMODESGONE);
  frames(t, 130);  // still the current world: no load
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_LOADPENDING);
  // A name that is no plain world name loads nothing, with a log line, and the world goes on to the front end.
  g.m_pxCurrentWorld = nullptr;
  std::snprintf(t->m_szNextLevel, sizeof t->m_szNextLevel, "%s", "../outside");
  // One frame is enough, which shows that the timer did run on during the 130 frames before; only
  // the load itself was held back by the current world.
  const std::string log = LogOf([&] { frames(t, 1); });
  EXPECT_NE(log.find("CGameMode_TransitionWorld: ERROR - next level \"../outside\" refused"), std::string::npos);
  EXPECT_EQ(t->m_pxNextWorld, nullptr);
  // A refused name still counts as ready, with no next world. Otherwise the transition would wait
  // for ever on a black or loading screen.
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_NEXTREADY);
}

TEST_F(TransitionWorld, TheHandOverActivatesTheNextWorld) {
  CGameMode_TransitionWorld* t = make("Next");
  made.push_back(t);
  g.m_pxCurrentWorld = nullptr;
  CGameMode_World* next = bkNew(0x100D) CGameMode_World(0, "Next", 1);
  made.push_back(next);
  next->m_boDeferred = 1;
  t->InitBeforeTransition();
  t->state = FWORLDSTATE_RUNNING;
  t->SetupTransition();
  // Steps past the load: the pending flag is cleared and a world made by hand is put in, so no
  // file is needed.
  t->m_unTransitionFlags &= ~TRANSITION_LOADPENDING;
  t->m_pxNextWorld = next;
  frames(t, 1);
  EXPECT_FALSE(t->m_unTransitionFlags & TRANSITION_NEXTREADY);  // still loading
  // A world that runs with script errors counts as loaded too; waiting for an error-free state
  // would hold the transition here.
  next->state = FWORLDSTATE_RUNNINGWITHERRORS;
  frames(t, 1);
  EXPECT_TRUE(t->m_unTransitionFlags & TRANSITION_FADINGOUT);
  g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, t);
  EXPECT_EQ(g.m_pxTransitionWorld, nullptr);
  // The next world is loaded deferred, and the hand-over is what lifts that and makes it drawn.
  // With a next world present, no front end is made.
  EXPECT_EQ(next->m_boDeferred, 0);
  EXPECT_TRUE(next->pollFlags & 0x10000000u);
  EXPECT_EQ(next->opaqueFlags & 0x90000000u, 0x90000000u);
  EXPECT_TRUE(gFrontEnds.empty());
}

TEST_F(TransitionWorld, LoadingWaitsForTheSaveFlowAndAsksForTheScriptInTheTransWorldBlocks) {
  CGameMode_TransitionWorld* t = make("Next");
  g.m_pxLoadSaveManager->m_nState = LOADSAVE_SAVE;
  // A result of 0 keeps the loading at this step, to be asked again, for as long as the save flow
  // is not idle.
  EXPECT_EQ(t->FixupSectors(), 0);
  g.m_pxLoadSaveManager->m_nState = LOADSAVE_IDLE;
  EXPECT_NE(t->FixupSectors(), 0);
  CFPackage script;
  // The name is the world's own, "Trans", followed by "_fetm"; that is how the world finds its
  // script package.
  script.fConstruct("Trans_fetm");
  handler->SetPackagePriority(&script, EFPackagePriority(1), nullptr, 0);
  t->GainedVisibility(0x40000000u);
  // Raised from 1 to 4 and tied to the "TransWorld" group, the same blocks a save request looks
  // through for its buffer.
  EXPECT_EQ(script.priority, 4);
  EXPECT_EQ(script.reservedGroup, bkStringCRC("TransWorld", 0));
  // The package is local to the test while the handler lives on, so it is unlinked before it goes
  // out of scope.
  script.fUnlink();
}

TEST_F(TransitionWorld, InEnglishTheLanguageNodeIsHidden) {
  CFEntityClass* c = fCreateEntityClass(&fTransitionSectorDescriptor);
  ASSERT_NE(c, nullptr);
  CFWorldNode node(FNODETYPE_NODE, 0);
  auto* p = reinterpret_cast<TECTransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  // Points into the test's own stack, so the class must be detached and destroyed before `node`
  // goes.
  p->localisedNode.node = &node;
  CGameMode_TransitionWorld* t = make("Next");
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, t);
  sector->entityClass = c;
  t->globalSector = sector;
  for (int language : {0, 10, 1, 3}) {
    SCOPED_TRACE(language);
    bLanguage = EBLanguageID(language);
    // Shown again before each language, so that a node hidden by the previous pass cannot pass for
    // hidden in this one.
    node.ShowNode(1);
    t->PostLoadFixup(fFirstFixupPassNumber, 0);
    // Languages 0 and 10 hide the node; 1 and 3 leave it as it was.
    EXPECT_EQ((node.nodeFlags & FNODE_SHOWN) != 0, language != 0 && language != 10);
  }
  // The class is destroyed separately below, so the sector must not hold it when released.
  sector->entityClass = nullptr;
  t->globalSector = nullptr;
  sector->Release();
  fDestroyEntityClass(c);
}

// "ExitToFrontend" during a console reset takes the level, its transition world and the band off the stack and
// pushes no front end.
TEST_F(Leaving, ExitToFrontendDuringAResetPushesNoFrontEnd) {
  CFMode_World* band = bkNew(0x100D) CFMode_World(0, "FennBand World");
  g.m_pxBandMode = band;
  labels[band] = "FennBand World";
  // The same exit with and without a reset: the extractions are expected in both passes, and only
  // the final push depends on the flag.
  for (uint32_t reset : {0x40000000u, 0u}) {
    SCOPED_TRACE(reset);
    stack->queueCount = 0;
    g.m_unResetFlags = reset;
    g.m_pxCurrentWorld = level;
    CFExitToFrontend verb;
    ExitToFrontend(&verb);
    std::vector<std::string> expected{"extract Level", "extract FennBand World"};
    if (!reset) expected.push_back("push FullFrontEnd");
    EXPECT_EQ(queued(), expected);
  }
  g.m_unResetFlags = 0;
  // TearDown only clears this pointer and does not release the band, so the test has to do that
  // itself.
  g.m_pxBandMode = nullptr;
  stack->queueCount = 0;
  band->Release();
}
