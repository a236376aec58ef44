// The spline platform on a straight path of two segments (knots at 0, 400
// and 1000 along +x): standing still yet turning, a timed run's distance,
// the ping-pong turn on the frame after the end, stopping at the end, the
// floor of the deceleration, knot teleports, the rider's turn, the end zone,
// knot sounds, a run that cannot be timed, the save record, teleporting
// to a spline, and following a spline manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/cameras/CSplineManager.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tests/props/platform_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/cameras/spline_fixture.h"
#include "tools/world_writer_spline.h"
#include "world/CFSplineTransform.h"

namespace {
using platforms::PlatformTest;
using Edit = std::function<void(TECSplinePlatformParameters&)>;

constexpr uint32_t kStop = 0x52, kStopAtEnd = 0x99, kKnot = 0x77;

tools::WorldNode splineNode(const char* name, const Edit& edit) {
  return platforms::platformNode(
      name, "CPropSplinePlatform",
      platforms::classRecord<TECSplinePlatformParameters>(fSplinePlatformDescriptor,
                                                          [&](TECSplinePlatformParameters& s) {
                                                            s.platform.stopSound = kStop;
                                                            s.platform.startSound = 0x51;
                                                            s.pathNode.crc = bkStringLwrCRC("Path", 0);
                                                            edit(s);
                                                          }),
      0);
}

Edit timed(float runTime, int32_t loopMode, float accel = 0.0f, float decel = 0.0f) {
  return [=](TECSplinePlatformParameters& s) {
    s.timedRun = 1;
    s.runTime = runTime;
    s.loopMode = loopMode;
    s.accelPercent = accel;
    s.decelPercent = decel;
  };
}

Edit untimed(float speed, int32_t loopMode, int32_t completion = 0) {
  return [=](TECSplinePlatformParameters& s) {
    s.speed = speed;
    s.loopMode = loopMode;
    s.platform.completionKind = completion;
  };
}

struct SplinePlatformTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    loadPlatforms({splineNode("Still",
                              [](TECSplinePlatformParameters& s) {
                                s.orientToPath = 1;
                                s.orientMode = 0;
                                s.loopMode = 0;
                              }),
                   splineNode("Timed", timed(2.0f, 3)), splineNode("PingPong", timed(1.0f, 0)),
                   splineNode("Stop",
                              [](TECSplinePlatformParameters& s) {
                                untimed(600.0f, 1)(s);
                                s.platform.stopSound = kStopAtEnd;
                              }), splineNode("Decel", timed(1.0f, 1, 0.0f, 50.0f)),
                   splineNode("Eased", timed(1.0f, 3, 20.0f, 20.0f)),
                   splineNode("EndZone",
                              [](TECSplinePlatformParameters& s) {
                                untimed(630.0f, 2, 2)(s);  // 10.5 a frame: 997.5 is the first past 995
                                s.endZone = 1;
                              }),
                   splineNode("Knots",
                              [](TECSplinePlatformParameters& s) {
                                untimed(300.0f, 1)(s);
                                s.knotSound = kKnot;
                              }),
                   splineNode("Zero", timed(0.0f, 3))});
  }
  CPropSplinePlatform* at(const char* name) {
    CPropSplinePlatform* p = splinePlatform(name);
    EXPECT_NE(p, nullptr);
    EXPECT_NE(p->m_pSplineTransform, nullptr);
    return p;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static float yaw(const float* q) {
    float y = 0.0f;
    bmVanillaQuatToEulerZXY(q, nullptr, &y, nullptr);
    return y;
  }
};

TEST_F(SplinePlatformTest, SpeedZeroStaysAtTheStartYetTurnsWithThePath) {
  CPropSplinePlatform* p = at("Still");
  const float pathYaw = yaw(p->m_pSplineTransform->rotation);
  std::memcpy(p->nextTransform->rotation, bIdentityQuaternion, sizeof bIdentityQuaternion);
  std::memcpy(p->currentTransform->rotation, bIdentityQuaternion, sizeof bIdentityQuaternion);
  frames(3);
  EXPECT_FLOAT_EQ(p->m_fDistance, 0.0f);
  EXPECT_NEAR(p->currentTransform->position[0], 0.0f, 1e-4f);
  EXPECT_NEAR(bmVanillaFindShortestAngle(yaw(p->currentTransform->rotation), pathYaw), 0.0f, 1e-4f);
}

TEST_F(SplinePlatformTest, ATimedRunWithoutPhasesIsLTimesTOverT) {
  CPropSplinePlatform* p = at("Timed");
  frames(30);
  EXPECT_NEAR(p->m_fDistance, 1000.0f * p->m_fElapsed / 2.0f, 1e-3f);
  EXPECT_NEAR(p->m_fDistance, 250.0f, 0.05f);
  EXPECT_NEAR(p->currentTransform->position[0], 250.0f, 0.05f);
  EXPECT_NEAR(p->m_vVelocity[0], 1000.0f / 120.0f, 0.01f);
}

TEST_F(SplinePlatformTest, PingPongTurnsOnTheFrameAfterTheEndFromSpeedZero) {
  CPropSplinePlatform* p = at("PingPong");
  int f = 0;
  while (!(p->m_uSplineFlags & SPLINEPLATFORM_END_REACHED) && f < 100) frame(), ++f;
  ASSERT_LT(f, 100);
  EXPECT_NEAR(p->m_fDistance, 1000.0f - SPLINEPLATFORM_END_MARGIN, 1e-3f);
  EXPECT_NE(p->m_uSplineFlags & SPLINEPLATFORM_FORWARD, 0u);
  frame();
  EXPECT_EQ(p->m_uSplineFlags & SPLINEPLATFORM_END_REACHED, 0u);
  EXPECT_EQ(p->m_uSplineFlags & SPLINEPLATFORM_FORWARD, 0u);
  EXPECT_FLOAT_EQ(p->m_fCurrentSpeed, 0.0f);
  frames(30);
  EXPECT_NEAR(p->m_fDistance, 500.0f, 20.0f);  // on its way back
  EXPECT_NE(p->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
}

TEST_F(SplinePlatformTest, StoppingAtTheEndStaysActiveAndListedAndStopsItsSoundOnce) {
  CPropSplinePlatform* p = at("Stop");
  frames(100);
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 0);
  frames(60);
  EXPECT_NE(p->m_uSplineFlags & SPLINEPLATFORM_HOLDING, 0u);
  EXPECT_NE(p->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(p->list, &manager->list);
  EXPECT_EQ(sounds->count(kStopAtEnd), 1);
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 1);  // the distance still advances past the length
  EXPECT_NEAR(p->currentTransform->position[0], 1000.0f - SPLINEPLATFORM_END_MARGIN, 0.01f);
  EXPECT_FLOAT_EQ(p->m_vVelocity[0], 0.0f);
}

TEST_F(SplinePlatformTest, DecelerationNeverBelowTheFloorAndEasedPhasesCoverTheSpline) {
  CPropSplinePlatform* p = at("Decel");
  float slowest = 1e9f;
  for (int f = 0; f < 70; ++f) {
    frame();
    if (p->m_fElapsed > 0.5f && !(p->m_uSplineFlags & SPLINEPLATFORM_HOLDING))
      slowest = std::fmin(slowest, p->m_fCurrentSpeed);
  }
  EXPECT_FLOAT_EQ(slowest, SPLINEPLATFORM_MIN_SPEED);
  CPropSplinePlatform* e = at("Eased");
  EXPECT_GT(e->m_fCruiseSpeed, 1000.0f);  // faster than the plain 1000 per second to make up for the phases
  // Its run ended on time, and it has crept on at the floor's speed since, with no end handling.
  EXPECT_FLOAT_EQ(e->m_fElapsed, 1.0f);
  EXPECT_GE(e->m_fDistance, 1000.0f);
  EXPECT_LT(e->m_fDistance, 1000.0f + 11.0f * SPLINEPLATFORM_MIN_SPEED / 60.0f + 0.5f);
}

TEST_F(SplinePlatformTest, KnotTeleportsAndTheKnotTest) {
  CPropSplinePlatform* p = at("Stop");
  p->TelportToSplineKnot(1);
  EXPECT_FLOAT_EQ(p->m_fDistance, 400.0f);
  EXPECT_FLOAT_EQ(p->nextTransform->position[0], 400.0f);
  EXPECT_EQ(p->m_nNextKnot, 1);  // the segment holding the distance
  p->TelportToSplineKnot(3);  // beyond the knots: ignored
  EXPECT_FLOAT_EQ(p->m_fDistance, 400.0f);
  CPropSplinePlatform* eased = at("Eased");
  const float before = eased->m_fDistance;
  eased->TelportToSplineKnot(1);  // refused with shares
  EXPECT_FLOAT_EQ(eased->m_fDistance, before);
  // A knot equal to the count is past nothing, however far the distance.
  const CFWorldNodeSpline* spline = p->m_pSpline;
  struct Case {
    unsigned knot;
    float distance;
    int forward, past;
  };
  const Case cases[] = {{0, 0.0f, 1, 0},    {0, 0.1f, 1, 1},   {0, 0.1f, 0, 0},   {1, 400.0f, 1, 0},
                        {1, 401.0f, 1, 1},  {1, 399.0f, 0, 1}, {2, 1001.0f, 1, 1}, {3, 1e6f, 1, 0},
                        {3, -1e6f, 0, 0},   {9, 1e6f, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.knot << " at " << c.distance);
    EXPECT_EQ(CSplineManager::IsDistancePastSplineKnot(spline, c.knot, c.distance, c.forward), c.past);
  }
  EXPECT_EQ(CSplineManager::IsDistancePastSplineKnot(nullptr, 0, 1.0f, 1), 0);
}

TEST_F(SplinePlatformTest, ARiderGetsLastFramesTurn) {
  CPropSplinePlatform* p = at("Still");
  frames(2);
  float turned[4];
  bmVanillaQuatYRotation(turned, yaw(p->currentTransform->rotation) + 0.1f);
  std::memcpy(p->currentTransform->rotation, turned, sizeof turned);
  p->Update();
  float out[4];
  p->GetOrientation(out);
  EXPECT_NEAR(yaw(out), 0.1f, 1e-4f);
}

// A turn of a quarter in one frame (the path's facing against the node's) carries a rider standing on the
// platform's +Z axis round to where that axis points after it: the offset keeps its length. Each rider gets
// its own sum: asking twice gives the same, and the platform's own velocity stays.
TEST_F(SplinePlatformTest, ARiderIsCarriedRoundByALargeTurn) {
  CPropSplinePlatform* p = at("Still");
  frames(2);
  float quarter[4];
  bmVanillaQuatYRotation(quarter, yaw(p->currentTransform->rotation) + 1.5707963f);
  std::memcpy(p->currentTransform->rotation, quarter, sizeof quarter);
  std::memcpy(p->nextTransform->rotation, quarter, sizeof quarter);
  float before[4];
  bmVanillaQuatToForwardVector(before, p->currentTransform->rotation);
  p->Update();
  float after[4];
  bmVanillaQuatToForwardVector(after, p->nextTransform->rotation);
  ASSERT_LT(before[0] * after[0] + before[2] * after[2], 0.01f);  // it did turn a quarter back
  CFTransform rider(FTRANSFORM_HAS_ROTATION);
  for (int k = 0; k < 3; ++k) rider.position[k] = p->currentTransform->position[k] + 100.0f * before[k];
  const float own[3] = {p->m_vVelocity[0], p->m_vVelocity[1], p->m_vVelocity[2]};
  float first[4], second[4];
  p->GetVelocity(first, &rider);
  p->GetVelocity(second, &rider);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(100.0f * before[k] + first[k] - own[k], 100.0f * after[k], 1e-2f) << k;
    EXPECT_FLOAT_EQ(second[k], first[k]) << k;
    EXPECT_FLOAT_EQ(p->m_vVelocity[k], own[k]) << k;
  }
  // Without a rider, or in a frame without a turn, only the platform's velocity.
  p->GetVelocity(first, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(first[k], own[k]) << k;
  frames(2);
  p->GetVelocity(first, &rider);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(first[k], p->m_vVelocity[k], 1e-4f) << k;
}

TEST_F(SplinePlatformTest, TheEndZoneEndsFiveUnitsShortAndCompletes) {
  CPropSplinePlatform* p = at("EndZone");
  frames(120);
  EXPECT_EQ(p->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(p->m_nRunState, PLATFORM_RUN_COMPLETE);
  EXPECT_FLOAT_EQ(p->m_fDistance, 997.5f);
  EXPECT_NEAR(p->currentTransform->position[0], 987.0f, 0.01f);  // where the frame before placed it
}

TEST_F(SplinePlatformTest, EachKnotSoundsOnce) {
  CPropSplinePlatform* p = at("Knots");
  frames(300);
  EXPECT_EQ(sounds->count(kKnot), 3);
  EXPECT_EQ(p->m_nLastKnotPlayed, 2);
}

TEST_F(SplinePlatformTest, ARunThatCannotBeTimedIsPlacedAtItsEndLoggedOnce) {
  CPropSplinePlatform* p = at("Zero");
  const std::string log = LogOf([&] { frames(3); });
  EXPECT_FLOAT_EQ(p->m_fDistance, 1000.0f);
  EXPECT_TRUE(std::isfinite(p->currentTransform->position[0]));
  size_t lines = 0;
  for (size_t at = log.find("CPropSplinePlatform: ERROR"); at != std::string::npos;
       at = log.find("CPropSplinePlatform: ERROR", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST_F(SplinePlatformTest, TheSaveRecordRoundTripsAndReplacesThePlatform) {
  CPropSplinePlatform* p = at("Timed");
  frames(30);
  const float distance = p->m_fDistance, elapsed = p->m_fElapsed;
  const std::vector<uint8_t> bytes = save(p);
  const std::vector<uint8_t> platformOnly = [&] {
    std::vector<uint8_t> b(512, 0xEE);
    CFSaveCursor c(b.data(), b.size());
    g_ppSaveDataPos = &c;
    p->CPropPlatform::UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    b.resize(c.pos());
    return b;
  }();
  // The spline's name, the packed orientation, 17 floats and 3 words after the platform's part.
  ASSERT_EQ(bytes.size(), platformOnly.size() + 4 + 8 + 17 * 4 + 3 * 4);
  const uint8_t* crc = bytes.data() + platformOnly.size();
  const uint32_t pathCrc = bkStringLwrCRC("Path", 0);
  EXPECT_EQ((uint32_t(crc[0]) << 24) | (uint32_t(crc[1]) << 16) | (uint32_t(crc[2]) << 8) | crc[3], pathCrc);
  p->TelportToDistance(0.0f);
  p->m_fElapsed = 0.0f;
  restore(p, bytes);
  EXPECT_FLOAT_EQ(p->m_fDistance, distance);
  EXPECT_FLOAT_EQ(p->m_fElapsed, elapsed);
  EXPECT_NEAR(p->nextTransform->position[0], distance, 1e-3f);
  EXPECT_EQ(p->m_uSplineFlags, SPLINEPLATFORM_TIMED | SPLINEPLATFORM_FORWARD);
  EXPECT_EQ(save(p), bytes);
}
TEST_F(SplinePlatformTest, TeleportingToASplineTakesTheDataOrTheClassAndItsStartKnot) {
  CPropSplinePlatform* p = at("Timed");
  frames(10);
  CSplineData data{p->m_pSpline, 1, 1, 0, 0, 2, 0, 0, 0.5f, 120.0f, 0.0f, 0.0f};
  p->TelportToSpline(&data, 0, 0);
  EXPECT_FLOAT_EQ(p->m_fDistance, 400.0f);  // at knot 1
  EXPECT_EQ(p->m_nLoopMode, 1);
  EXPECT_EQ(p->m_uSplineFlags & SPLINEPLATFORM_TIMED, 0u);
  EXPECT_FLOAT_EQ(p->m_fSpeed, 120.0f);
  frames(1);
  EXPECT_NEAR(p->m_fDistance, 402.0f, 1e-3f);
  // With shares the start knot is not taken; ignoring the data, the class's settings come back.
  data.accelShare = 0.2f;
  p->TelportToSpline(&data, 0, 0);
  EXPECT_FLOAT_EQ(p->m_fDistance, 0.0f);
  EXPECT_EQ(p->m_nNextKnot, 0);
  p->TelportToSpline(&data, 1, 1);
  EXPECT_EQ(p->m_nLoopMode, 3);
  EXPECT_NE(p->m_uSplineFlags & SPLINEPLATFORM_TIMED, 0u);
  EXPECT_FLOAT_EQ(p->m_fRunTime, 2.0f);
  EXPECT_FLOAT_EQ(p->m_fAccelShare, 0.0f);
  // Without a spline nothing changes.
  data.spline = nullptr;
  p->TelportToSpline(&data, 0, 0);
  EXPECT_EQ(p->m_nLoopMode, 3);
}

// A platform whose path is a spline manager along +x, 1000 long: the manager drives the time at the platform's
// speed and the platform follows its point; a second names a path that is no manager and halts.
struct ManagedPlatformTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    splines::useBuiltSplineClasses();
    tools::WorldSplineRecord r;
    r.knots.resize(2);
    r.knots[1].position[0] = 1000.0f;
    tools::WorldSplineSegment seg;
    seg.startKnot = 0;
    seg.endKnot = 1;
    seg.length = r.splineLength = 1000.0f;
    seg.controlPoint1[0] = 1000.0f;
    r.segments.push_back(seg);
    auto managed = [](const char* path) {
      return [path](TECSplinePlatformParameters& s) {
        s.pathIsSplineManager = 1;
        s.pathNode.crc = bkStringLwrCRC(path, 0);
        s.speed = 600.0f;
      };
    };
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {splineNode("Managed", managed("Track")), splineNode("Lost", managed("Path"))};
    loadWorld({{platforms::pathNode(), tools::splineManagerNode("Track", r), sim}});
  }
};

TEST_F(ManagedPlatformTest, APlatformFollowsItsManagersPointAndEndsWithItsTime) {
  CPropSplinePlatform* p = splinePlatform("Managed");
  ASSERT_NE(p, nullptr);
  CSplineManager* m = p->m_pSplineManager;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(p->m_pSpline, nullptr);
  // The reset switched the manager on at its start with the platform's speed, and placed the platform there.
  EXPECT_TRUE(m->nodeFlags & FNODE_ENABLED);
  EXPECT_FLOAT_EQ(m->time, 0.0f);
  EXPECT_FLOAT_EQ(m->speed, 600.0f);
  EXPECT_FLOAT_EQ(m->targetSpeed, 600.0f);
  EXPECT_NEAR(p->nextTransform->position[0], 0.0f, 1e-3f);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(m->time, 300.0f, 12.0f);
  EXPECT_FLOAT_EQ(p->m_fDistance, 0.0f);  // the platform's own travel does not run
  const CFTransform* point = m->trackingTransform;
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(p->m_vVelocity[0], point->position[0] - p->currentTransform->position[0], 1e-3f);
  EXPECT_GT(p->currentTransform->position[0], 250.0f);
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 0);
  m->time = 1000.0f;
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 1);
  m->forward = 0;
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 0);
  m->time = 0.0f;
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 1);
  // The teleports belong to the platform's own spline: on a managed one they do nothing.
  p->TelportToSplineKnot(1);
  EXPECT_FLOAT_EQ(p->m_fDistance, 0.0f);
}

// Past a knot by where its manager is: the manager's time along the spline it follows; nothing without one.
TEST_F(ManagedPlatformTest, AManagedPlatformIsPastAKnotByItsManagersTime) {
  CPropSplinePlatform* p = splinePlatform("Managed");
  ASSERT_NE(p, nullptr);
  CSplineManager* m = p->m_pSplineManager;
  ASSERT_NE(m, nullptr);
  const auto past = [](CPropSplinePlatform* platform, uint8_t knot) {
    CFIsSplinePlatformPastKnot v;
    v.parameters.node.node = platform;
    v.parameters.value = knot;
    return IsSplinePlatformPastKnot(&v);
  };
  EXPECT_EQ(past(p, 0), 0);  // at its start
  m->time = 1.0f;
  EXPECT_EQ(past(p, 0), 1);
  EXPECT_EQ(past(p, 1), 0);
  m->time = 1000.5f;
  EXPECT_EQ(past(p, 1), 1);
  p->m_uSplineFlags &= ~SPLINEPLATFORM_FORWARD;
  EXPECT_EQ(past(p, 0), 0);  // going back never passes knot 0
  EXPECT_EQ(past(splinePlatform("Lost"), 0), 0);
}

TEST_F(ManagedPlatformTest, APathThatIsNoManagerHalts) {
  CPropSplinePlatform* p = splinePlatform("Lost");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_pSplineManager, nullptr);
  const float x = p->currentTransform->position[0];
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FLOAT_EQ(p->currentTransform->position[0], x);
  EXPECT_FLOAT_EQ(p->m_vVelocity[0], 0.0f);
  EXPECT_EQ(p->IsPlatformAtEndOfSpline(), 0);
}
}  // namespace
