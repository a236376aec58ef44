// The rail camera: its speed from the class at fix-up (from the travel time,
// or the plain speed when that time is no positive number), the ride started
// from the spline's start at each activation with no trigger fired and
// stopped on leaving, the turn toward the rail's orientation by the frame
// time, a rotations' dot product rounded past 1, tracking the target in
// place of the rail, and what writes the transform at once.
#include <cmath>
#include <string>
#include <vector>

#include "game/cameras/CRailCamera.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "kernel/maths/quaternion.h"
#include "tests/cameras/spline_fixture.h"

namespace {
using namespace splines;

struct RailClass {
  bool withSpline = true;
  int useTravelTime = 0;
  float travelTime = 0.0f;
  float speed = 0.0f;
  float orientationSpeed = 0.025f;
};

struct RailCamera : SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    PowLookUpTablesInit();
    // "Rail": 2000 units along +x with a trigger at 500.
    loadSplines({managerNode("Rail", straight({0.0f, 1000.0f, 2000.0f}), {}, {triggerNode("T", 500.0f)})});
    rail = manager("Rail");
    rail->EnableNode(0);
  }
  void TearDown() override {
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    SplineWorldTest::TearDown();
  }
  CRailCamera* railCamera(const RailClass& c) {
    CSplineManager* m = c.withSpline ? rail : nullptr;
    CCameraBaseNode* n = camera<CRailCameraNode>(
        [&](TECCameraBaseParameters& b) {
          auto& s = reinterpret_cast<TECRailCameraParameters&>(b);
          // The class's fix-up resolves the name.
          s.splineNode.crc = m ? m->nameCrc : 0u;
          s.speedFromTime = uint8_t(c.useTravelTime);
          s.traversalTime = c.travelTime;
          s.speed = c.speed;
          s.orientationSmoothing = c.orientationSpeed;
        },
        &fRailCameraDescriptor);
    return static_cast<CRailCamera*>(n->m_pxCamera);
  }
  /// The turn left between the camera's rotation and the rail's, radians.
  static float turnLeft(const CRailCamera* c) {
    const float* rail = c->m_pxSplineManager->splineTransform->rotation;
    const float dot = std::fabs(bmVanillaQuatDot(c->m_afCurrentTrackingRotation, rail));
    return 2.0f * std::acos(dot > 1.0f ? 1.0f : dot);
  }
  /// The rail's orientation turned `angle` about y away from the camera's.
  static void turnRail(CRailCamera* c, float angle) {
    float* rot = c->m_pxSplineManager->splineTransform->rotation;
    float turn[4];
    bmVanillaQuatYRotation(turn, angle);
    bmVanillaQuatMultiply(rot, c->m_afCurrentTrackingRotation, turn);
  }
  CSplineManager* rail = nullptr;
};

// At fix-up the timeline gets the camera's speed: the length over the travel time when the class asks for it
// (2000 over 4 s is 500 a second), else the plain speed; a travel time of 0 takes the plain speed, logged.
// Without a spline manager nothing is set and the orientation speed stays 1.0.
TEST_F(RailCamera, FixUpGivesTheTimelineItsSpeed) {
  struct Case {
    RailClass c;
    float speed, orientation;
    const char* log;
  } cases[] = {
      {{true, 1, 4.0f, 80.0f, 0.05f}, 500.0f, 0.05f, nullptr},
      {{true, 0, 4.0f, 80.0f, 0.025f}, 80.0f, 0.025f, nullptr},
      {{true, 1, 0.0f, 80.0f, 0.025f}, 80.0f, 0.025f,
       "CRailCameraNode: WARNING - traversal time 0 is not positive: the rail camera moves at its speed 80\n"},
      {{false, 1, 4.0f, 80.0f, 0.05f}, 0.0f, 1.0f, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed + k.orientation);
    rail->SetSpeed(1.0f);
    CRailCamera* cam = nullptr;
    const std::string log = LogOf([&] { cam = railCamera(k.c); });
    EXPECT_EQ(cam->m_fSplineSpeed, k.speed);
    EXPECT_EQ(cam->m_fRotationTrackingRate, k.orientation);
    if (k.c.withSpline) {
      EXPECT_EQ(rail->speed, k.speed);
      EXPECT_EQ(rail->targetSpeed, k.speed);
    } else {
      EXPECT_EQ(cam->m_pxSplineManager, nullptr);
      EXPECT_EQ(rail->speed, 1.0f);
    }
    if (k.log)
      EXPECT_NE(log.find(k.log), std::string::npos) << log;
    else
      EXPECT_EQ(log, "");
  }
}

// Each activation starts the ride at the spline's start at the camera's speed, snapped onto the rail; leaving
// stops the timeline. Coming back restarts it with the trigger passed re-armed: none fires at the restart, and
// it fires again when passed.
TEST_F(RailCamera, EachActivationRestartsTheRideAndLeavingStopsIt) {
  CRailCamera* cam = railCamera({true, 1, 4.0f, 0.0f, 0.025f});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rail->SetSpeed(3.0f);
    cam->SetAsCurrentCamera();
    EXPECT_EQ(rail->time, 0.0f);
    EXPECT_EQ(rail->speed, 500.0f);
    EXPECT_NE(rail->nodeFlags & FNODE_ENABLED, 0u);
    EXPECT_EQ(fired({"T"}), std::vector<std::string>{});
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(cam->m_afCurrentTrackingRotation[k], rail->splineTransform->rotation[k], 1e-6f) << k;
    for (int f = 0; f < 90; ++f) {
      rail->Update();
      cam->Update(1.0f);
    }
    EXPECT_NEAR(rail->time, 750.0f, 1.0f);
    EXPECT_EQ(fired({"T"}), std::vector<std::string>{"T"});
    EXPECT_NEAR(cam->m_afWorkingPosition[0], rail->splineTransform->position[0], 1e-3f);
    EXPECT_NEAR(cam->transform->position[0], 745.0f, 10.0f);
    cam->UnsetAsCurrentCamera();
    EXPECT_EQ(rail->nodeFlags & FNODE_ENABLED, 0u);
  }
}

// The rotation closes the orientation speed's share of the remaining turn each 60th by the frame time: all at
// once at 1.0, 2.5% a frame at 0.025 and 60 frames a second, 1 - 0.975^2 at 30.
TEST_F(RailCamera, TheRotationEasesTowardTheRailByTheFrameTime) {
  struct Case {
    float speed, dt, closed;
  } cases[] = {{1.0f, 1.0f, 1.0f}, {0.025f, 1.0f, 0.025f}, {0.025f, 2.0f, 1.0f - 0.975f * 0.975f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed + c.dt);
    CRailCamera* cam = railCamera({true, 0, 0.0f, 0.0f, c.speed});
    cam->Reset(CCameraBase::RESET_PLACE, 0.0f);
    CFSystem::deltaT60ths = c.dt;
    CFSystem::deltaTSeconds = c.dt / 60.0f;
    turnRail(cam, 1.0f);
    const float before = turnLeft(cam);
    cam->Update(1.0f);  // the weight is not the frame time
    EXPECT_NEAR(turnLeft(cam), before * (1.0f - c.closed), 2e-3f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cam->m_afWorkingRotation[k], cam->m_afCurrentTrackingRotation[k]);
  }
}

// A dot product a rounding above 1 is no turn, for the rail's rotation written either way round (the dot takes
// the shorter arc).
TEST_F(RailCamera, RoundedDotProductsStayInRange) {
  CRailCamera* cam = railCamera({true, 0, 0.0f, 0.0f, 0.025f});
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    cam->Reset(CCameraBase::RESET_PLACE, 0.0f);
    float* rot = rail->splineTransform->rotation;
    for (int k = 0; k < 4; ++k) rot[k] = sign * 1.0001f * cam->m_afCurrentTrackingRotation[k];
    ASSERT_GT(bmVanillaQuatDot(cam->m_afCurrentTrackingRotation, rot), 1.0f);
    cam->m_fMaxRotationStep = 0.01f;
    cam->Update(1.0f);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(cam->m_afWorkingRotation[k])) << k;
    EXPECT_NEAR(std::fabs(bmVanillaQuatDot(cam->m_afWorkingRotation, rot)), 1.0f, 1e-3f);
  }
}

// While the camera tracks its target it rides the rail but the look-at tracker turns it, not the rail.
TEST_F(RailCamera, TrackingLooksAtTheTargetFromTheRail) {
  CRailCamera* cam = railCamera({true, 0, 0.0f, 600.0f, 1.0f});
  cam->SetTarget(placedNode(1000.0f, 0.0f, 500.0f));
  cam->m_unCameraFlags |= CAMERABASE_TRACKING;
  cam->SetupCamera(0, 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cam->transform->position[k], rail->splineTransform->position[k], 1e-3f);
  const float along = bmVanillaQuatDot(cam->m_afWorkingRotation, rail->splineTransform->rotation);
  EXPECT_LT(std::fabs(along), 0.99f);
}

// Set-up writes the rail's place to the transform at once; a reset and an update only compute it.
TEST_F(RailCamera, SetupWritesAtOnceResetAndUpdateAtTheNextFrame) {
  CRailCamera* cam = railCamera({true, 0, 0.0f, 600.0f, 0.025f});
  cam->transform->position[0] = -50.0f;
  cam->Reset(CCameraBase::RESET_PLACE, 0.0f);
  EXPECT_EQ(cam->transform->position[0], -50.0f);
  rail->Update();
  cam->Update(1.0f);
  EXPECT_EQ(cam->transform->position[0], -50.0f);
  EXPECT_NEAR(cam->m_afWorkingPosition[0], 10.0f, 0.01f);
  cam->SetupCamera(0, 1);
  EXPECT_EQ(cam->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
  EXPECT_NEAR(cam->transform->position[0], 0.0f, 0.01f);
}
}  // namespace
