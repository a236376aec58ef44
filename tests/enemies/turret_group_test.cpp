// The turret group: roulette hops that avoid the marker's turret and land on
// the chosen one, the hop counts, the finish when every turret is destroyed
// (once, in either mode, even while the marker hops), activation and its
// switch off and reset, and the group's save record and the records refused.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/script/actions/fActionVerbs.h"
#include "tests/enemies/turret_fixture.h"
#include "world/fSaveStream.h"

namespace turrets {
namespace {

// Drives a turret group through activation, reset, destruction and its save record, and judges it
// by the messages it logs and by its fields. The fixture builds a small world with one group and
// steps that group until it arms; hopsIn turns the captured log into Hop entries the tests can
// index. A roulette test seeds the random state, resets, activates, runs to arming and then
// compares the hops with the chosen turret. The reset and activation have to come first, because
// the stepping loop ends at once on a group still in the run stage from an earlier pass.
struct Hop {
  bool landing;
  int turret;
};

// Scans for each "marker " and looks at the words 7 characters on; other marker messages are
// skipped. The turret number is read from the next "turret ", where atoi stops at the first
// non-digit.
std::vector<Hop> hopsIn(const std::string& log) {
  std::vector<Hop> hops;
  for (size_t at = log.find("marker "); at != std::string::npos; at = log.find("marker ", at + 1)) {
    const bool landing = log.compare(at + 7, 8, "lands on") == 0;
    if (!landing && log.compare(at + 7, 7, "hops to") != 0) continue;
    const size_t number = log.find("turret ", at) + 7;
    hops.push_back({landing, std::atoi(log.c_str() + number)});
  }
  return hops;
}

struct TurretGroupTest : TurretTest {
  /// Turrets T0 to T(n-1) and the group "G" over them; a turret "Spare" outside the group, which the group's
  /// finish list arms for 2 shots.
  CTurretGroup* loadGroup(int n, const GroupEdit& edit, const Edit& turretEdit = {}) {
    std::vector<tools::WorldNode> nodes;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      names.push_back("T" + std::to_string(i));
      nodes.push_back(turretNode(names.back(), turretEdit, float(i) * 200.0f));
    }
    nodes.push_back(turretNode("Spare", {}, -500.0f));
    loadTurrets(nodes, {groupNode("G", names, edit)});
    CTurretGroup* g = group("G");
    // A fatal ASSERT can't be used here, as the function returns a value.
    EXPECT_NE(g, nullptr);
    // The group's class is its own: the list goes with it.
    const TFSimpleVerbRow* row = nullptr;
    for (const TFSimpleVerbRow& r : fActionRows)
      if (std::string(r.name) == "ActivateTurret") row = &r;
    auto* arm = static_cast<CFActivateTurret*>(row->factory());
    arm->verbRow = row;
    arm->parameters.node.node = node("Spare");
    arm->parameters.value = 2;
    g->m_pGroupClass->endActions = arm;
    for (int i = 0; i < n; ++i) frames(turret(names[size_t(i)].c_str()), 1);  // live
    return g;
  }
  /// Post-updates until the group arms (stage 3) or the frames run out; the log.
  std::string runToArming(CTurretGroup* g, int limit = 2000) {
    return LogOf([&] {
      // The limit keeps a group that never arms from hanging the test; the callers' own checks
      // then fail instead.
      for (int i = 0; i < limit && g->m_nStage != TURRETGROUP_STAGE_RUN; ++i) g->PostUpdate();
    });
  }
  // The hop count runs from `least` up to, but not including, `bound`: 3 and 7 give 3 to 6 hops. A
  // bound not above the least gives exactly `least`.
  static GroupEdit roulette(uint8_t least, uint8_t bound) {
    return [=](TECTurretGroupParameters& p) {
      p.roulette = 1;
      p.leastHops = least;
      p.hopBound = bound;
      p.wavePause = 0.0f;
    };
  }
};

TEST_F(TurretGroupTest, WithTwoTurretsEachHopButTheLastAvoidsTheMarkersTurretAndItLandsOnTheChosen) {
  CTurretGroup* g = loadGroup(2, roulette(3, 7));
  ASSERT_EQ(g->m_uChildCount, 2u);
  EXPECT_NE(g->m_pMarker, nullptr);
  EXPECT_EQ(g->m_uTurretsPerCycle, 1u);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    // Sets the random state directly so a failing seed can be repeated. The unsigned product
    // wraps, and the odd multiplier keeps the states of different seeds distinct.
    bHoldRand = seed * 2654435761u;
    g->ResetGroup();
    LogOf([&] { g->Activate(1); });
    const std::vector<Hop> hops = hopsIn(runToArming(g));
    // At least three hops plus the landing.
    ASSERT_GE(hops.size(), 4u);
    const int chosen = g->m_nChosenIndex;
    ASSERT_TRUE(hops.back().landing);
    EXPECT_EQ(hops.back().turret, chosen);
    // It stands on the turret it landed on.
    const float* marker = g->m_pMarker->currentTransform->position;
    const float* landed = g->Turret(chosen)->currentTransform->position;
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(marker[k], landed[k]) << k;
    // No turret has index -1, so the first hop passes whatever it picks.
    int previous = -1;
    // The landing is left out. With four entries, 0 and 1 must differ from the hop before, while
    // 2, the last hop, is only held to avoid the chosen turret, so that the landing is a visible
    // move.
    for (size_t i = 0; i + 1 < hops.size(); ++i) {
      EXPECT_FALSE(hops[i].landing);
      if (i + 2 < hops.size())
        EXPECT_NE(hops[i].turret, previous) << i;
      else
        EXPECT_NE(hops[i].turret, chosen);  // the last hop
      previous = hops[i].turret;
    }
    // The marker is off and only the chosen turret is armed.
    EXPECT_EQ(g->ArmedListCount(), 1);
    EXPECT_EQ(g->ArmedIndex(0), chosen);
    EXPECT_TRUE(g->Turret(chosen)->IsArmed());
    EXPECT_FALSE(g->Turret(1 - chosen)->IsArmed());
  }
}

TEST_F(TurretGroupTest, HopCountsFollowTheirBoundsAndTheLeastWithoutARange) {
  struct Case {
    uint8_t least, bound;
    // The third case has its bound below the least, and the fourth makes no hops at all: its log
    // holds the landing alone.
    int fewest, most;
  } cases[] = {{3, 7, 3, 6}, {5, 5, 5, 5}, {6, 2, 6, 6}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.least) * 10 + int(c.bound));
    CTurretGroup* g = loadGroup(3, roulette(c.least, c.bound));
    std::set<int> counts;
    for (unsigned seed = 1; seed <= 60; ++seed) {
      bHoldRand = seed * 2654435761u;
      g->ResetGroup();
      // Clears the armed bit directly, so each seed starts with all three turrets unarmed whatever
      // the previous run left.
      for (CPropTurret* t : {g->Turret(0), g->Turret(1), g->Turret(2)}) t->m_uTurretFlags &= ~TURRET_ARMED;
      LogOf([&] { g->Activate(1); });
      const std::vector<Hop> hops = hopsIn(runToArming(g));
      ASSERT_FALSE(hops.empty());
      EXPECT_TRUE(hops.back().landing);
      // One less than the entries, since the landing is not a hop.
      counts.insert(int(hops.size()) - 1);
    }
    // Both ends must be met exactly, so the 60 seeds have to reach the fewest and the most hops as
    // well as stay between them.
    EXPECT_EQ(*counts.begin(), c.fewest);
    EXPECT_EQ(*counts.rbegin(), c.most);
    // Gives the next case a fresh world. The last SetUp is paired with the TearDown the test
    // framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(TurretGroupTest, EveryTurretDestroyedMidCycleFinishesTheGroupOnce) {
  for (int replace : {0, 1}) {
    SCOPED_TRACE(replace);
    CTurretGroup* g = loadGroup(2, [&](TECTurretGroupParameters& p) {
      p.activeAtOnce = 2;
      p.replaceAtOnce = uint8_t(replace);
      p.wavePause = 0.0f;
      p.attackCycles = 3;
    });
    LogOf([&] { g->Activate(1); });
    runToArming(g);
    ASSERT_EQ(g->ArmedListCount(), 2);
    LogOf([&] { frames(g, 3); });
    for (int i = 0; i < 2; ++i) {
      // A packed turret ignores hits, so the destruction below works only on armed ones.
      ASSERT_TRUE(g->Turret(i)->IsArmed());
      destroy(g->Turret(i));
    }
    // Runs on well past the finish, so that a second one would show in the counts.
    const std::string log = LogOf([&] { frames(g, 20); });
    EXPECT_EQ(count(log, "finished"), 1) << log;
    EXPECT_EQ(count(log, "armed for 2 shots"), 1) << log;  // the finish list ran, once
    EXPECT_TRUE(turret("Spare")->IsArmed());
    // Equality, not a bit test: the active flag must be gone too.
    EXPECT_EQ(g->m_uGroupFlags, TURRETGROUP_FINISHED);
    EXPECT_EQ(g->ArmedListCount(), 0);
    // A finished group ignores activation until it is switched off.
    EXPECT_EQ(LogOf([&] { g->Activate(1); }), "");
    g->Activate(0);
    EXPECT_NE(LogOf([&] { g->Activate(1); }).find("active"), std::string::npos);
    TearDown();
    SetUp();
  }
}

TEST_F(TurretGroupTest, TurretsDestroyedWhileTheMarkerHopsLandItAtOnce) {
  // Equal least and bound fix the count at 7 hops, so the marker is still under way after the
  // first 100 updates.
  CTurretGroup* g = loadGroup(3, roulette(7, 7));
  LogOf([&] { g->Activate(1); });
  std::string log = LogOf([&] {
    for (int i = 0; i < 100; ++i) g->PostUpdate();  // the first hops
  });
  ASSERT_GE(hopsIn(log).size(), 2u);
  ASSERT_EQ(g->m_nStage, TURRETGROUP_STAGE_WAIT);
  for (int i = 0; i < 3; ++i) {
    // Armed by hand, because the group has not armed them yet and a packed turret would ignore the
    // hit.
    LogOf([&] { g->Turret(i)->Arm(1); });
    destroy(g->Turret(i));
    ASSERT_TRUE(g->Turret(i)->IsDestroyed());
  }
  log = LogOf([&] { frames(g, 400); });
  const std::vector<Hop> hops = hopsIn(log);
  // A single entry means the remaining hops were dropped and only the landing was logged.
  ASSERT_EQ(hops.size(), 1u) << log;
  EXPECT_TRUE(hops[0].landing);
  EXPECT_EQ(count(log, "finished"), 1);
}

TEST_F(TurretGroupTest, SwitchedOffItsTurretsPackUpAndResetCloseThemAtOnce) {
  CTurretGroup* g = loadGroup(2, [](TECTurretGroupParameters& p) {
    p.activeAtOnce = 2;
    p.wavePause = 0.0f;
  });
  CFActivateTurretGroup on;
  on.parameters.node.node = g;
  on.parameters.flag = 1;
  LogOf([&] { ActivateTurretGroup(&on); });
  EXPECT_EQ(g->m_uGroupFlags, TURRETGROUP_ACTIVE);
  runToArming(g);
  LogOf([&] { frames(g, 2); });  // both aiming
  CFActivateTurretGroup off;
  off.parameters.node.node = g;
  off.parameters.flag = 0;
  ActivateTurretGroup(&off);
  EXPECT_EQ(g->m_uGroupFlags, 0u);
  // Switching off clears the group's flags at once, but each turret stays armed while it packs; an
  // aiming turret needs two more frames to close.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(g->Turret(i)->IsArmed());
    EXPECT_EQ(g->Turret(i)->m_nStage, TURRET_STAGE_WAITING_TO_PACK);
  }
  LogOf([&] { frames(g, 2); });
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(g->Turret(i)->IsArmed());
  // Reset: at once.
  LogOf([&] { ActivateTurretGroup(&on); });
  runToArming(g);
  ASSERT_TRUE(g->Turret(0)->IsArmed());
  CFResetTurretGroup reset;
  reset.parameters.node.node = g;
  ResetTurretGroup(&reset);
  EXPECT_EQ(g->m_uGroupFlags, 0u);
  // No frame runs between the reset and this check, unlike the switch-off above.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(g->Turret(i)->IsArmed());
}

TEST_F(TurretGroupTest, ItsRecordKeepsTheArmedListAndOneThatDoesNotFitIsRefused) {
  CTurretGroup* g = loadGroup(3, [](TECTurretGroupParameters& p) {
    p.activeAtOnce = 2;
    p.wavePause = 0.0f;
  });
  LogOf([&] { g->Activate(1); });
  runToArming(g);
  ASSERT_EQ(g->ArmedListCount(), 2);
  // Kept in order, since the restored list must match position by position.
  const int32_t a = g->ArmedIndex(0), b = g->ArmedIndex(1);
  g->m_fCycleDelayTimer = 1.25f;
  std::vector<uint8_t> buffer(256);
  CFSaveCursor out(buffer.data(), buffer.size());
  g_ppSaveDataPos = &out;
  g->UserFunction1(nullptr);
  const size_t length = out.pos();
  // Eight 4-byte words: six fixed ones, ending with the list's count, then the two armed indices.
  EXPECT_EQ(length, 4u * 8u);
  // Wipes the state the record holds, so the checks after loading can pass only on restored
  // values.
  g->ResetGroup();
  g->Activate(0);
  g->m_nStage = TURRETGROUP_STAGE_IDLE;
  g->m_fCycleDelayTimer = 0.0f;
  CFSaveCursor in(buffer.data(), length);
  g_ppSaveDataPos = &in;
  g->UserFunction2(nullptr);
  EXPECT_EQ(g->m_uGroupFlags, TURRETGROUP_ACTIVE);
  EXPECT_EQ(g->m_nStage, TURRETGROUP_STAGE_RUN);
  EXPECT_FLOAT_EQ(g->m_fCycleDelayTimer, 1.25f);
  ASSERT_EQ(g->ArmedListCount(), 2);
  EXPECT_EQ(g->ArmedIndex(0), a);
  EXPECT_EQ(g->ArmedIndex(1), b);
  // Records whose list does not fit the three members: refused, logged, the group as it was.
  struct Bad {
    // In turn: a count above the three members; an index just past the last valid one, 2; and a
    // record for five members, whose index 4 would fit its own count but not this group.
    uint32_t members, n, index;
    const char* why;
  } bad[] = {{3, 4, 0, "lists 4 of 3"}, {3, 1, 3, "lists member 3 of 3"}, {5, 1, 4, "lists 1 of 5"}};
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> record(256);
    CFSaveCursor w(record.data(), record.size());
    // The wait stage differs from the group's run stage, so a record taken in even partly would
    // show below.
    for (uint32_t v : {0u, c.members, 1u, uint32_t(TURRETGROUP_STAGE_WAIT)}) w.PutInt(v);
    w.PutFloat(0.5f);
    w.PutInt(c.n);
    for (uint32_t i = 0; i < c.n; ++i) w.PutInt(c.index);
    CFSaveCursor r(record.data(), w.pos());
    g_ppSaveDataPos = &r;
    const std::string log = LogOf([&] { g->UserFunction2(nullptr); });
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
    EXPECT_NE(log.find("refused"), std::string::npos);
    EXPECT_EQ(g->m_nStage, TURRETGROUP_STAGE_RUN);
    EXPECT_EQ(g->ArmedListCount(), 2);
  }
  // The global still points at a cursor local to this test, so it is cleared before that goes
  // away.
  g_ppSaveDataPos = nullptr;
}

}  // namespace
}  // namespace turrets
