// The bobbing object: its waves drawn at the last fix-up pass in a fixed order
// of seven draws (so that two copies side by side move out of step), equal
// bounds giving an exact amplitude while the tilts are drawn again every cycle,
// the drift along the fixture's straight path (stopping at the end, still
// bobbing), the nearest sampled point, the heading's smoothing by table or pow,
// and the decals it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/core/PowLookUpTables.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/props/CPropBobbingObject.h"
#include "kernel/maths/angle.h"
#include "kernel/random.h"
#include "tests/props/platform_fixture.h"
#include "world/CFSplineTransform.h"

namespace {
using platforms::PlatformTest;
using Edit = std::function<void(TECBobbingObjectParameters&)>;
constexpr float kTwoPi = 6.2831855f;

tools::WorldNode bobberNode(const char* name, float x, const Edit& edit = [](TECBobbingObjectParameters&) {}) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, x, 0, 0);
  n.className = "CPropBobbingObject";
  n.entityClass = platforms::classRecord<TECBobbingObjectParameters>(fBobbingObjectDescriptor, edit);
  return n;
}

/// A spline of one 500-long segment along +z whose record gives this length.
tools::WorldNode recordedLengthSpline(const char* name, float recorded) {
  tools::WorldSplineRecord r;
  // The recorded length is kept apart from the segment's own 500, so a test can have a spline with
  // real geometry whose record says 0.
  r.splineLength = recorded;
  r.knots.resize(2);
  r.knots[1].position[2] = 500.0f;
  tools::WorldSplineSegment s;
  s.length = 500.0f;
  s.controlPoint1[2] = 500.0f;
  r.segments.push_back(s);
  tools::WorldNode n;
  n.keyword = "spline";
  n.name = name;
  n.record.transformKind = 1;
  n.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(n.own, r);
  return n;
}

// A second copy of the game's random generator, stepped beside it to predict each draw. It relies
// on unsigned wrap-around and takes 15 bits of the upper half: seed 1 becomes 2745024, whose upper
// half is 41, giving 41 / 32767, about 0.00125. Both 0 and 1 can come up.
struct Draws {
  unsigned state;
  float next() {
    state = state * 214013u + 2531011u;
    return float((state >> 16) & 0x7fffu) / 32767.0f;
  }
};

struct BobbingObjectTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    // The heading smoothing reads these tables, so they must be filled before any bobber updates.
    PowLookUpTablesInit();
  }
  void TearDown() override {
    // The fixture owns the decal system, which the classes only point at. Deleting null is
    // harmless for the tests that never made one.
    delete decals;
    PlatformTest::TearDown();
  }
  // Every level holds both splines, but a bobber follows one only if its class names it by hash.
  void loadBobbers(std::vector<tools::WorldNode> bobbers) {
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = std::move(bobbers);
    loadWorld({{platforms::pathNode(), recordedLengthSpline("Flat", 0.0f), sim}});
  }
  CPropBobbingObject* bobber(const char* name) { return static_cast<CPropBobbingObject*>(object(name)); }
  /// A decal system the object's class names from now on.
  void giveDecals(CPropBobbingObject* b) {
    // Made on first use and shared by every bobber in the test, so decal counts must be compared
    // with an earlier reading. The link goes into the class record after loading, so the fix-up
    // passes have already run without it.
    if (!decals) {
      decals = bkNew(0x100D) CDecalSystemAdvanced();
      decals->Initialise();
    }
    fBobbingObjectSettings(b->CFWorldNode::entityClass)->periodicDecalSystem.node = decals;
  }
  // Reads the transform that Update writes, so call it only after an Update.
  static float height(CPropBobbingObject* b) { return b->nextTransform->position[1]; }
  CDecalSystemAdvanced* decals = nullptr;
};
}  // namespace

TEST_F(BobbingObjectTest, TheLastPassDrawsSevenValuesInOrderAndTwoCopiesMoveOutOfStep) {
  loadBobbers({bobberNode("A", 0.0f, [](TECBobbingObjectParameters& s) { s.decalInterval = 4.0f; }),
               bobberNode("B", 50.0f, [](TECBobbingObjectParameters& s) { s.decalInterval = 4.0f; })});
  for (unsigned seed : {1u, 77u}) {
    SCOPED_TRACE(seed);
    CPropBobbingObject* a = bobber("A");
    // Loading has already drawn from the generator, so it is seeded again and the last pass
    // repeated to make the draws predictable.
    bHoldRand = seed;
    a->PostLoadFixup(world, fLastFixupPassNumber);
    Draws d{seed};
    EXPECT_FLOAT_EQ(a->m_fBobPhase, kTwoPi * d.next());
    EXPECT_FLOAT_EQ(a->m_fPitchPhase, kTwoPi * d.next());
    EXPECT_FLOAT_EQ(a->m_fRollPhase, kTwoPi * d.next());
    // The default bounds are 5 and 20 from lowest to highest, and the amplitude is half the drawn
    // value, so it lies between 2.5 and 10.
    EXPECT_FLOAT_EQ(a->m_fBobHeight, 0.5f * (5.0f + 15.0f * d.next()));
    EXPECT_FLOAT_EQ(a->m_fPitchAngle, 0.5f * (5.0f + 15.0f * d.next()));
    EXPECT_FLOAT_EQ(a->m_fRollAngle, 0.5f * (5.0f + 15.0f * d.next()));
    // The first decal comes after a random part of the interval, so objects loaded together do not
    // lay theirs together. This is the seventh draw, after three phases and three amplitudes; a
    // changed order would shift every value after it.
    EXPECT_FLOAT_EQ(a->m_fDecalTimer, 4.0f * d.next());
    EXPECT_EQ(bHoldRand, d.state) << "seven draws, no more";
    EXPECT_FLOAT_EQ(a->m_vBasePosition[0], 0.0f);
    EXPECT_EQ(a->m_pPathSpline, nullptr);
  }
  CPropBobbingObject* a = bobber("A");
  CPropBobbingObject* b = bobber("B");
  EXPECT_NE(a->m_fBobPhase, b->m_fBobPhase);
  int apart = 0;
  for (int f = 0; f < 60; ++f) {
    a->Update();
    b->Update();
    apart += std::fabs(height(a) - height(b)) > 0.01f ? 1 : 0;
  }
  // Two waves can cross now and then, so a few equal heights out of 60 are allowed.
  EXPECT_GT(apart, 50);
  EXPECT_FLOAT_EQ(b->nextTransform->position[0], 50.0f);
}

TEST_F(BobbingObjectTest, EqualBoundsGiveAnExactAmplitudeForGoodWhileTheTiltsAreDrawnEachCycle) {
  loadBobbers({bobberNode("A", 0.0f, [](TECBobbingObjectParameters& s) {
    s.bobHeightMax = s.bobHeightMin = 8.0f;
    // At 60 frames a second this is 2 pi / 10 a frame, so 100 frames give enough wraps to compare.
    // Pitch and roll turn at the same rate but start at different phases.
    s.pitchRate = s.rollRate = kTwoPi * 6.0f;  // a cycle in about 10 frames
  })});
  CPropBobbingObject* a = bobber("A");
  std::vector<float> pitches{a->m_fPitchAngle}, rolls{a->m_fRollAngle};
  for (int f = 0; f < 100; ++f) {
    const float phase = a->m_fPitchPhase;
    a->Update();
    EXPECT_EQ(a->m_fBobHeight, 4.0f);
    EXPECT_FLOAT_EQ(height(a), bmVanillaSinApprox(a->m_fBobPhase) * 4.0f);
    // A phase smaller than before has wrapped. It restarts at exactly 0 and drops the excess, and
    // the new tilt is drawn in the same Update.
    if (a->m_fPitchPhase < phase) {
      EXPECT_EQ(a->m_fPitchPhase, 0.0f);
      pitches.push_back(a->m_fPitchAngle);
      // Sampled when the pitch wraps, not the roll, so two samples in a row need not differ; only
      // the range of the rolls is checked.
      rolls.push_back(a->m_fRollAngle);
    }
  }
  // A cycle takes 10 or 11 frames since the excess is dropped, so 100 frames hold at least 9
  // values counting the first.
  ASSERT_GE(pitches.size(), 9u);
  int changed = 0;
  for (size_t i = 1; i < pitches.size(); ++i) {
    changed += pitches[i] != pitches[i - 1] ? 1 : 0;
    EXPECT_GE(pitches[i], 2.5f);
    EXPECT_LE(pitches[i], 10.0f);
    EXPECT_GE(rolls[i], 2.5f);
    EXPECT_LE(rolls[i], 10.0f);
  }
  EXPECT_EQ(changed, int(pitches.size()) - 1);
}

TEST_F(BobbingObjectTest, LoopModesAlongThePathAndStoppingAtTheEndStillBobbing) {
  struct Case {
    int32_t mode;
    float afterFourSeconds;  // distance at 150 units a second for 240 frames (600), on a path of 1000
    // At 2.5 units a frame, 600 frames make 1500. Mode 0 lets the distance run past the path's
    // 1000, mode 1 stops at 1000, and mode 2 starts over, leaving 500. The unlisted mode 7 behaves
    // as mode 0.
    float afterTenSeconds;   // 1500
  } cases[] = {{0, 600.0f, 1500.0f}, {1, 600.0f, 1000.0f}, {2, 600.0f, 500.0f}, {7, 600.0f, 1500.0f}};
  std::vector<tools::WorldNode> nodes;
  const char* names[] = {"P0", "P1", "P2", "P7"};
  for (int i = 0; i < 4; ++i)
    nodes.push_back(bobberNode(names[i], 0.0f, [&](TECBobbingObjectParameters& s) {
      s.pathSpline.crc = bkStringLwrCRC("Path", 0);
      s.splineLoopMode = cases[i].mode;
      s.splineSpeed = 150.0f;
    }));
  loadBobbers(nodes);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].mode);
    CPropBobbingObject* b = bobber(names[i]);
    ASSERT_NE(b->m_pSplineTransform, nullptr);
    EXPECT_EQ(b->m_fSplineDistance, 0.0f);
    EXPECT_FLOAT_EQ(b->m_fHeightOffset, 0.0f);
    for (int f = 0; f < 240; ++f) b->Update();
    EXPECT_NEAR(b->m_fSplineDistance, cases[i].afterFourSeconds, 0.05f);
    // All four modes agree here because none has reached the end yet.
    EXPECT_NEAR(b->nextTransform->position[0], 600.0f, 0.05f);
    for (int f = 0; f < 360; ++f) b->Update();
    EXPECT_NEAR(b->m_fSplineDistance, cases[i].afterTenSeconds, 0.05f);
  }
  // Stopped at the end, it still rises and sinks there.
  CPropBobbingObject* stopped = bobber("P1");
  float low = 1e9f, high = -1e9f;
  for (int f = 0; f < 400; ++f) {
    stopped->Update();
    // An exact match: the distance is held at the path's length and does not creep with rounding.
    EXPECT_EQ(stopped->m_fSplineDistance, 1000.0f);
    EXPECT_NEAR(stopped->nextTransform->position[0], 1000.0f, 0.01f);
    low = std::fmin(low, height(stopped)), high = std::fmax(high, height(stopped));
  }
  // A full swing is twice the amplitude; nine tenths of it is enough to show the wave runs on,
  // without needing a sample right at the top and bottom.
  EXPECT_GT(high - low, 2.0f * stopped->m_fBobHeight * 0.9f);
}

TEST_F(BobbingObjectTest, TheNearestSampledPointStepsTenUnitsBelowTheRecordedLength) {
  loadBobbers({bobberNode("Near", 396.0f, [](TECBobbingObjectParameters& s) {
                 s.pathSpline.crc = bkStringLwrCRC("Path", 0);
               }),
               bobberNode("OnFlat", 0.0f, [](TECBobbingObjectParameters& s) {
                 s.pathSpline.crc = bkStringLwrCRC("Flat", 0);
               })});
  CPropBobbingObject* near = bobber("Near");
  // The start is snapped to a sample rather than to the true nearest point: 396 lies 6 from 390
  // and 4 from 400, so it starts at 400.
  EXPECT_EQ(near->m_fSplineDistance, 400.0f);
  struct Case {
    float x, expected;
  } cases[] = {{394.0f, 390.0f}, {396.0f, 400.0f}, {-50.0f, 0.0f}, {1500.0f, 990.0f}};
  for (const Case& c : cases) {
    // The height of 30 adds the same to the distance of every sample on this level path, so it
    // does not change which is nearest.
    float at[4] = {c.x, 30.0f, 0.0f, 1.0f};
    EXPECT_EQ(near->FindNearestPointOnSpline(at), c.expected) << c.x;
  }
  EXPECT_EQ(near->FindNearestPointOnSpline(nullptr), 0.0f);
  // A spline whose record gives no length samples nothing: the start is -1.
  CPropBobbingObject* flat = bobber("OnFlat");
  ASSERT_NE(flat->m_pPathSpline, nullptr);
  // The search starts out at -1 and returns it when the loop never runs. The spline itself was
  // found, so a path pointer does not promise a start of 0 or more.
  EXPECT_EQ(flat->m_fSplineDistance, -1.0f);
  float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(flat->FindNearestPointOnSpline(origin), -1.0f);
}

TEST_F(BobbingObjectTest, TheHeadingSmoothingTakesThePowerTableOrPowAsTheFrameTimeSays) {
  loadBobbers({bobberNode("Turn", 0.0f, [](TECBobbingObjectParameters& s) {
    s.pathSpline.crc = bkStringLwrCRC("Path", 0);
    // Standing still on the path keeps its heading constant, so each case can set the last heading
    // itself and know the difference exactly.
    s.splineSpeed = 0.0f;
    s.faceAlongSpline = 1;
    s.turnFactor = 2.0f;
  })});
  CPropBobbingObject* b = bobber("Turn");
  EXPECT_EQ(b->m_fTurnSmoothing, 0.01f);
  EXPECT_EQ(b->m_fMaxTurnStep, 1.0f);
  const float heading = b->m_fLastHeading;
  struct Case {
    float dt60;
    float k;
  } cases[] = {
      {1.04f, 1.0f - g_powLookUpTables[9][int(1000.0f * (1.0f - 0.01f))]},  // the table of exponent 1.0
      {0.5f, 1.0f - g_powLookUpTables[4][int(1000.0f * (1.0f - 0.01f))]},
      {2.5f, 1.0f - std::pow(0.99f, 2.5f)},  // past the tables
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt60);
    CFSystem::deltaT60ths = c.dt60;
    // The turn rate carries over from frame to frame and would mix the last case into this one, so
    // it is cleared together with the headings.
    b->m_fTurnRate = 0.0f;
    b->m_fHeading = 1.0f;
    b->m_fLastHeading = heading + 0.5f;
    b->Update();
    EXPECT_FLOAT_EQ(b->m_fHeadingDelta, 0.5f);
    EXPECT_FLOAT_EQ(b->m_fTurnRate, c.k * 0.5f);
    // The heading moves by the turn factor, 2, times the rate. The last heading then takes the
    // path's own value, so the same difference is not counted twice.
    EXPECT_FLOAT_EQ(b->m_fHeading, 1.0f + 2.0f * c.k * 0.5f);
    EXPECT_EQ(b->m_fLastHeading, heading);
  }
  // A step is limited to the largest turn a frame.
  CFSystem::deltaT60ths = 1.0f;
  b->m_fTurnSmoothing = 0.9f;
  b->m_fTurnRate = 0.0f;
  b->m_fHeading = 0.5f;
  b->m_fLastHeading = heading + 3.0f;
  b->Update();
  // With a smoothing of 0.9 and a frame of 1, k is 1 - 0.1 = 0.9, and 0.9 * 3 = 2.7 is cut to the
  // largest step of 1. The limit applies to the smoothed rate, since limiting the difference first
  // would give 0.9.
  EXPECT_FLOAT_EQ(b->m_fTurnRate, 1.0f);
  // Below 0 the heading goes to a full turn.
  b->m_fTurnRate = 0.0f;
  b->m_fHeading = 0.1f;
  b->m_fLastHeading = heading - 3.0f;
  b->Update();
  // The turn takes 0.1 below 0, and the heading is set to exactly a full turn instead of having
  // one added, so the amount it went under is lost.
  EXPECT_EQ(b->m_fHeading, kTwoPi);
}

TEST_F(BobbingObjectTest, DecalsComeAtTheirIntervalOnlyWhileVisibleAndEveryFrameAtZero) {
  loadBobbers({bobberNode("Every", 0.0f, [](TECBobbingObjectParameters& s) { s.decalInterval = 0.0f; }),
               bobberNode("Timed", 0.0f, [](TECBobbingObjectParameters& s) { s.decalInterval = 0.5f; }),
               bobberNode("None", 0.0f)});
  CPropBobbingObject* every = bobber("Every");
  EXPECT_EQ(every->m_fDecalTimer, 0.0f);
  giveDecals(every);
  // Nothing is drawn in the test, so the visible flag is set by hand.
  every->pollingFlags |= FPOLL_VISIBLE;
  for (int f = 1; f <= 5; ++f) {
    every->Update();
    EXPECT_EQ(decals->decalsAdded, f);
  }
  EXPECT_EQ(decals->decals[0].flip, 0);

  CPropBobbingObject* timed = bobber("Timed");
  giveDecals(timed);
  timed->m_fDecalTimer = 0.1f;
  timed->pollingFlags &= ~FPOLL_VISIBLE;
  const int before = decals->decalsAdded;
  // Twelve frames are 0.2 s, so the timer of 0.1 runs out while the object is unseen. The decal is
  // held back, not dropped or saved up: the first visible frame lays exactly one.
  for (int f = 0; f < 12; ++f) timed->Update();
  EXPECT_EQ(decals->decalsAdded, before) << "not while unseen";
  timed->pollingFlags |= FPOLL_VISIBLE;
  timed->Update();
  EXPECT_EQ(decals->decalsAdded, before + 1);
  // The timer restarts at the full interval, whatever it had run over.
  EXPECT_EQ(timed->m_fDecalTimer, 0.5f);
  // Thirty frames use up the 0.5 s and one more allows for rounding; a third decal would need
  // about thirty further frames.
  for (int f = 0; f < 31; ++f) timed->Update();  // 0.5 s and a frame
  EXPECT_EQ(decals->decalsAdded, before + 2);

  // Without a decal system nothing is laid and the timer stands.
  CPropBobbingObject* none = bobber("None");
  const float timer = none->m_fDecalTimer;
  none->Update();
  EXPECT_EQ(none->m_fDecalTimer, timer);
}

// The fan is the level's fan while it lives; every fix-up pass leaves it hidden and disabled, and its power only
// decays.
TEST_F(BobbingObjectTest, TheWaftingFanStartsHiddenAndDisabledAndItsPowerOnlyDecays) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode fanNode = simnode::bodyNode("Fan", fixed, 0, 0, 0);
  fanNode.className = "CPropWaftingFan";
  fanNode.entityClass = platforms::classRecord<TECGameObjectParameters>(fWaftingFanDescriptor,
                                                                        [](TECGameObjectParameters&) {});
  loadBobbers({fanNode});
  auto* fan = static_cast<CPropWaftingFan*>(object("Fan"));
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(g_globalData.m_pxWaftingFan, fan);
  EXPECT_EQ(fan->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);
  // The fan is shown and enabled again before each pass, so the flags can only be clear because
  // that pass cleared them.
  for (int pass : {fFirstFixupPassNumber, fLastFixupPassNumber}) {
    fan->ShowNode(1);
    fan->EnableNode(1);
    fan->PostLoadFixup(world, pass);
    EXPECT_EQ(fan->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u) << pass;
  }
  EXPECT_EQ(fan->m_fPower, 0.0f);
  fan->m_fPower = 0.3f;
  // The power falls by 0.5 a second: 30 frames take 0.25 off 0.3. The next 30 would end at -0.2,
  // but it stops at 0, while the time goes on to 1 s. Update is called directly because the fan is
  // disabled.
  for (int f = 0; f < 30; ++f) fan->Update();
  EXPECT_NEAR(fan->m_fPower, 0.05f, 1e-5f);
  for (int f = 0; f < 30; ++f) fan->Update();
  EXPECT_EQ(fan->m_fPower, 0.0f);
  EXPECT_NEAR(fan->m_fTime, 1.0f, 1e-5f);
  auto* other = new CPropWaftingFan();
  EXPECT_EQ(g_globalData.m_pxWaftingFan, other) << "the last one made";
  delete other;
  // Deleting the newest fan leaves the global null; it does not go back to the loaded fan, which
  // still exists.
  EXPECT_EQ(g_globalData.m_pxWaftingFan, nullptr);
}
