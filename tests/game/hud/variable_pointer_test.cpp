// The bindings of the 81 game variables on a game state: each variable's
// kind and limits, reads through the kinds, the store compare, and the reads
// that stop once the object a binding came through has gone.
#include <cmath>
#include <cstring>

#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CScrapScrambleController.h"
#include "game/minigames/CSneakySneakyController.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/props/CHotOrColdManager.h"
#include "game/props/CSleepySeedLocator.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
// Kinds of variables 0 to 81 with every source present.
constexpr int32_t kKinds[82] = {
    0, 2, 2, 2, 5, 3, 2, 3, 3, 3, 2, 3, 3, 0, 2, 3, 0, 0, 3, 3,  // 0-19
    3, 5, 3, 3, 3, 0, 4, 7, 4, 0, 1, 3, 3, 2, 2, 3, 2, 0, 3, 2,  // 20-39
    2, 1, 2, 2, 0, 2, 2, 0, 2, 2, 2, 2, 2, 2, 4, 3, 2, 2, 2, 2,  // 40-59
    2, 2, 3, 3, 4, 4, 2, 2, 3, 3, 0, 2, 2, 1, 1, 1, 3, 3, 2, 2,  // 60-79
    2, 0};
// Limits kept as integers (the rest are reals).
bool integerLimits(int v) {
  // A variable missing from this list is not an error in itself: its lower limit just goes
  // unchecked in the loop over all variables. 6, 10 and 56 have integer limits too, but are tested
  // apart for their open upper end.
  for (int i : {14, 42, 43, 45, 46, 48, 49, 50, 51, 52, 53, 57, 58, 59, 60, 61, 71, 72, 79, 80})
    if (v == i) return true;
  return false;
}
// Comparing bits is stricter than comparing floats: -0.0f equals 0.0f, yet its bits are 0x80000000
// and not 0.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
}  // namespace

// Adds to the HUD fixture the two sources these tests also need, a hot-or-cold manager and a
// current world, both published through the globals that a binding looks them up in.
struct VariablePointerTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    // Not 0, because 0 is also what an unbound variable reads as; a 0.25 proves that the manager
    // was reached.
    hotValue.m_fCloseness = 0.25f;
    g_globalData.m_pxHotOrColdManager = &hotValue;
    world = bkNew(0x100D) CGameMode_World();
    g_globalData.m_pxCurrentWorld = world;
  }
  void TearDown() override {
    // Cleared before the Release, so the global does not name the world while or after it is let
    // go.
    g_globalData.m_pxCurrentWorld = nullptr;
    world->Release();
    HudTest::TearDown();
  }
  // Reset works from m_eVariable, so the variable goes in first. Limits that come from game state
  // are taken at this moment, so a test sets that state before calling this.
  CVariablePointer bound(int variable) {
    CVariablePointer p;
    p.m_eVariable = variable;
    p.Reset();
    return p;
  }
  CHotOrColdManager hotValue;  // the HUD reads its closeness
  CGameMode_World* world = nullptr;
};

TEST_F(VariablePointerTest, EveryVariableBindsItsKindAndLimits) {
  // These three feed the checks after the loop: 180 is read back through variable 1, 9 becomes the
  // upper limit of 45 and 4 that of 72.
  options.m_nMusicVolume = 180;
  progress->m_anObjectiveCount[2] = 9;
  world->m_xLevelSettings.m_nSeedCountB = 4;
  for (int v = 0; v <= 81; ++v) {
    SCOPED_TRACE(v);
    CVariablePointer p = bound(v);
    EXPECT_EQ(p.m_eKind, kKinds[v]);
    // Kind 0 is a variable with nothing behind it: no address, and 0 from either way of reading.
    if (kKinds[v] == 0) {
      EXPECT_EQ(p.m_pAddress, nullptr);
      EXPECT_EQ(p.ReturnVarAsFloat(), 0.0f);
      EXPECT_EQ(p.ReturnVarAsCRC(), 0u);
    } else if (v != 54 && v != 55) {  // the shrink ray's are its rider's, a main character's (the player tests)
      EXPECT_NE(p.LiveAddress(), nullptr);
    }
    // Counts with no real ceiling: the upper limit is the largest int32_t.
    if (v == 6 || v == 10 || v == 56) {
      EXPECT_EQ(p.m_xUpper.i, 0x7FFFFFFF);
      EXPECT_EQ(bits(p.m_xLower.f), 0u);
    } else if (integerLimits(v)) {
      EXPECT_EQ(p.m_xLower.i, 0);
    }
  }
  // Integers whose limits are reals.
  for (int v : {1, 2, 3}) EXPECT_EQ(bound(v).m_xUpper.f, 255.0f);
  // The values are integers but the limits must be read through f. Read through i, a limit such as
  // 255.0f would show its bit pattern, 0x437F0000, or 1132396544.
  for (int v : {66, 67}) {
    EXPECT_EQ(bound(v).m_xLower.f, -50.0f);
    EXPECT_EQ(bound(v).m_xUpper.f, 50.0f);
  }
  EXPECT_EQ(bound(1).ReturnVarAsFloat(), 180.0f);
  EXPECT_EQ(bound(45).m_xUpper.i, 9);  // group 2's target
  EXPECT_EQ(bound(72).m_xUpper.i, 4);
  EXPECT_EQ(bound(79).m_xUpper.i, 27);
  EXPECT_EQ(bound(23).m_xLower.f, -1.0f);
  EXPECT_EQ(bound(23).ReturnVarAsFloat(), 0.25f);
  // A limit as a number, whichever form the binding gave it in.
  struct Limits {
    int variable;
    float lower, upper;
  };
  // One variable for each form of limit: 1 and 66 are integers with real limits, 79 and 45 have
  // integer limits, 6 is open-ended, 23 is real with a negative lower limit, and 31 has no range,
  // so both ends are 0. 2147483647 has no exact float; the literal rounds to 2147483648.
  for (const Limits& l : {Limits{1, 0.0f, 255.0f}, Limits{66, -50.0f, 50.0f}, Limits{79, 0.0f, 27.0f},
                          Limits{45, 0.0f, 9.0f}, Limits{6, 0.0f, 2147483647.0f}, Limits{23, -1.0f, 1.0f},
                          Limits{31, 0.0f, 0.0f}}) {
    SCOPED_TRACE(l.variable);
    const CVariablePointer p = bound(l.variable);
    EXPECT_EQ(p.LimitAsFloat(p.m_xLower), l.lower);
    EXPECT_EQ(p.LimitAsFloat(p.m_xUpper), l.upper);
  }
  // 81 and above change only the limits.
  CVariablePointer all;
  // Kind, address and upper limit are filled by hand so that a Reset touching them shows. The
  // limit of 7 must drop to 0 while the other two stay. The kind of 0 that the loop found for 81
  // is therefore just what a fresh pointer starts with.
  all.m_eVariable = 81;
  all.m_eKind = VARKIND_INT;
  all.m_pAddress = &options.m_nMusicVolume;
  all.m_xUpper.f = 7.0f;
  all.Reset();
  EXPECT_EQ(all.m_eKind, VARKIND_INT);
  EXPECT_EQ(all.m_pAddress, &options.m_nMusicVolume);
  EXPECT_EQ(all.m_xUpper.f, 0.0f);
  EXPECT_EQ(all.m_xLower.f, 0.0f);
}

TEST_F(VariablePointerTest, ReadsByKind) {
  // 5 and not 1, to show that a flag reads as 1 for a word that is not zero, in both forms,
  // instead of passing the word through.
  progress->m_axBonusSelection[NOOF_MAJORLEVELS].anChoice[0] = 5;
  CVariablePointer flag = bound(73);
  EXPECT_EQ(flag.ReturnVarAsFloat(), 1.0f);
  EXPECT_EQ(flag.ReturnVarAsCRC(), 1u);
  progress->m_axBonusSelection[NOOF_MAJORLEVELS].anChoice[2] = 1;
  EXPECT_EQ(bound(74).ReturnVarAsCRC(), 1u);  // the vehicle switch is word 2
  // As a CRC a real loses its fraction, 3.9 giving 3, and a negative one gives 0 instead of
  // wrapping to a huge unsigned number. The float read keeps the -1.
  player->health = 3.9f;
  CVariablePointer real = bound(5);
  EXPECT_EQ(real.ReturnVarAsCRC(), 3u);
  player->health = -1.0f;
  EXPECT_EQ(real.ReturnVarAsCRC(), 0u);
  EXPECT_EQ(real.ReturnVarAsFloat(), -1.0f);
  g_globalData.m_aucSubtitleColour[0] = 9;
  EXPECT_EQ(bound(27).ReturnVarAsFloat(), 0.0f);  // a colour reads as nothing
  // The top bit is set, so the value is beyond int32_t; all 32 bits must come back unchanged.
  options.m_unFlags = 0x90000000u;
  EXPECT_EQ(bound(4).ReturnVarAsCRC(), 0x90000000u);
}

TEST_F(VariablePointerTest, TheHotOrColdReadingReadsNothingUntilAResetFindsItPublished) {
  // With no manager at the Reset the variable still gets its kind and limits, only no source.
  // Publishing the manager afterwards does not reach the binding; the second Reset does.
  g_globalData.m_pxHotOrColdManager = nullptr;
  CVariablePointer p = bound(23);
  EXPECT_EQ(p.m_eKind, VARKIND_REAL);
  EXPECT_EQ(p.m_xUpper.f, 1.0f);
  g_globalData.m_pxHotOrColdManager = &hotValue;
  EXPECT_EQ(p.ReturnVarAsFloat(), 0.0f);
  p.Reset();
  EXPECT_EQ(p.ReturnVarAsFloat(), 0.25f);
}

TEST_F(VariablePointerTest, TheStoreTakesOnlyAChange) {
  player->health = 2.5f;
  CVariablePointer p = bound(5);
  // FillVariableStore returns 1 and writes the value when it differs from the store, and returns 0
  // when they are equal. A caller can thus redo its work only on a change, except for a NaN, which
  // counts as changed on every call.
  UVariableStore store{};
  store.f = 2.5f;
  EXPECT_EQ(p.FillVariableStore(&store), 0);
  EXPECT_EQ(store.f, 2.5f);
  player->health = std::nanf("");
  EXPECT_EQ(p.FillVariableStore(&store), 1);
  EXPECT_EQ(p.FillVariableStore(&store), 1) << "NaN is never equal to itself";
  options.m_nEffectsVolume = 12;
  CVariablePointer integer = bound(2);
  // The integer part starts from a known 0: 12 is then a change, and the same 12 on the second
  // call is not.
  store.s = 0;
  EXPECT_EQ(integer.FillVariableStore(&store), 1);
  EXPECT_EQ(store.s, 12);
  EXPECT_EQ(integer.FillVariableStore(&store), 0);
  // An unbound variable leaves the store alone; the 12 stays and is not overwritten with 0.
  CVariablePointer none = bound(0);
  EXPECT_EQ(none.FillVariableStore(&store), 0);
  EXPECT_EQ(store.s, 12);
}

// A binding keeps the object it came through: once that object is replaced or gone (a level unloaded under a
// pause-world overlay), reads give 0 until the next Reset instead of reading freed memory.
TEST_F(VariablePointerTest, ABindingReadsNothingOnceItsObjectWentUntilTheNextReset) {
  // `replace` runs after the binding is made and takes away, or swaps, the object that the
  // variable was reached through.
  struct Case {
    int variable;
    std::function<void()> replace;
  };
  CGameProgress* other = new CGameProgress();
  other->m_nTokens = 3;
  HudPlainNode* newPlayer = bkNew(0x100D) HudPlainNode();
  CHotOrColdManager otherHot;
  otherHot.m_fCloseness = 0.75f;
  const Case cases[] = {
      {78, [&] { g_globalData.m_pxGameProgress = other; }},
      {78, [&] { g_globalData.m_pxGameProgress = nullptr; }},
      {5, [&] { g_globalData.m_apxPlayers[0] = newPlayer; }},
      {5, [&] { g_globalData.m_apxPlayers[0] = nullptr; }},
      {71, [&] { g_globalData.m_pxCurrentWorld = nullptr; }},
      {23, [&] { g_globalData.m_pxHotOrColdManager = &otherHot; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // Each source is made non-zero again for every case, so the first read proves the binding
    // works and the later 0 can only come from the lost object.
    progress->m_nTokens = 40;
    progress->m_anLevelPickupCount[PICKUPTYPE_SEEDA] = 2;
    player->health = 4.0f;
    CVariablePointer p = bound(c.variable);
    EXPECT_NE(p.ReturnVarAsFloat(), 0.0f);
    c.replace();
    EXPECT_EQ(p.ReturnVarAsFloat(), 0.0f);
    EXPECT_EQ(p.ReturnVarAsCRC(), 0u);
    // Put back, the binding still reads nothing: only a Reset binds again.
    g_globalData.m_pxGameProgress = progress;
    // All the globals go back whichever one the case changed, so the next case starts from the
    // same state.
    g_globalData.m_apxPlayers[0] = player;
    g_globalData.m_pxCurrentWorld = world;
    g_globalData.m_pxHotOrColdManager = &hotValue;
    EXPECT_EQ(p.ReturnVarAsFloat(), 0.0f);
    p.Reset();
    EXPECT_NE(p.ReturnVarAsFloat(), 0.0f);
  }
  // Deleted only here, since the cases use them through the loop; by now no global points at them.
  newPlayer->Delete();
  delete other;
}

TEST_F(VariablePointerTest, EachVariableReadsTheStateItNames) {
  using Wakey = CWakeyShakeyControllerRevolution;
  using Scrap = CScrapScrambleController;
  using Sneaky = CSneakySneakyController;
  using Asteroids = CAsteroidsController;
  // Variables 18, 20 and 68 read from this block inside the player, so they depend on the player
  // being there.
  CMainCharacterStateGiantSnivvet& giant = player->states.GiantSnivvet;
  struct Case {
    int variable;
    std::function<void(float)> set;  // the source, given the value
    float value;
    float upper;  // the upper limit the source gives
  };
  // A setter that also writes a maximum gives the variable its upper limit: for 38, a timer of
  // 45.5 out of 90. Those that write only the value expect the limit their source gives, 0 where
  // there is no range.
  const Case cases[] = {
      {18, [&](float v) { giant.laserCharge = v; }, 0.75f, 1.0f},
      {20, [&](float v) { giant.stompTimer = v; }, 0.5f, 1.0f},
      {68, [&](float v) { giant.growlCharge = v; }, 2.0f, 3.0f},
      {31, [](float v) { Wakey::m_fTimeRemaining = v; }, 12.5f, 0.0f},
      {32, [](float v) { Wakey::m_fLevelState = v, Wakey::m_unNoofLevels = 4; }, 2.0f, 4.0f},
      {33, [](float v) { Scrap::m_nNoOfCorrectDrops = int32_t(v); }, 6.0f, 0.0f},
      {34, [](float v) { Scrap::m_nNoOfBadBinDrops = int32_t(v); }, 2.0f, 0.0f},
      {35, [](float v) { Scrap::m_fCountdown = v; }, 30.25f, 0.0f},
      {36, [](float v) { Scrap::m_nTargetDrops = int32_t(v); }, 10.0f, 0.0f},
      {38, [](float v) { Sneaky::m_fGameTimer = v, Sneaky::m_fMaxTimer = 90.0f; }, 45.5f, 90.0f},
      {39, [](float v) { Sneaky::m_nPickupsCollected = int32_t(v); }, 3.0f, 0.0f},
      {40, [](float v) { Sneaky::m_nTargetPickups = int32_t(v); }, 8.0f, 0.0f},
      {41, [](float v) { CSleepySeedLocator::m_boVisible = int32_t(v); }, 1.0f, 0.0f},
      {53, [](float v) { CPropPatrollingEnemy::m_snEnemiesKilledThisWave = int32_t(v),
                         CPropPatrollingEnemy::m_snEnemiesThisWave = 7; }, 3.0f, 7.0f},
      {76, [](float v) { Asteroids::ms_fStationHealth = v, Asteroids::ms_fMaxStationHealth = 200.0f; }, 150.0f,
       200.0f},
      {77, [](float v) { Asteroids::ms_fTimeRemaining = v, Asteroids::ms_fGameDuration = 120.0f; }, 60.0f, 120.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // Before the binding, because the upper limit is picked up at the Reset, while the value is
    // read anew each time.
    c.set(c.value);
    CVariablePointer p = bound(c.variable);
    EXPECT_FLOAT_EQ(p.ReturnVarAsFloat(), c.value);
    EXPECT_FLOAT_EQ(p.LimitAsFloat(p.m_xUpper), c.upper);
    c.set(0.0f);  // read live, not copied at the binding
    EXPECT_FLOAT_EQ(p.ReturnVarAsFloat(), 0.0f);
  }
  // The player's giant form, through the player of the moment.
  CVariablePointer growl = bound(68);
  // The loop left the charge at 0; with 1 in it, the 0 read below can only mean the player is
  // gone.
  giant.growlCharge = 1.0f;
  g_globalData.m_apxPlayers[0] = nullptr;
  EXPECT_FLOAT_EQ(growl.ReturnVarAsFloat(), 0.0f);
  g_globalData.m_apxPlayers[0] = player;
  // These are statics and outlive the test. The loop's last set call already put the values to 0,
  // but wrote the maxima again, so they are cleared here.
  Wakey::m_unNoofLevels = 0;
  Sneaky::m_fMaxTimer = 0.0f;
  CPropPatrollingEnemy::m_snEnemiesThisWave = 0;
  Asteroids::ms_fMaxStationHealth = Asteroids::ms_fGameDuration = 0.0f;
}
