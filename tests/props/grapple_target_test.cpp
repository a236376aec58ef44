// Grapple targets at range 525: the box and near tests, the facing and
// target-axis cones, the approach flag, equal distances, disabled targets,
// enrolment with the manager of the world that fixes a target up, and the
// save record of one, two, three or more words.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CRefPointGrappleTarget.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tests/props/trigger_box_fixture.h"
#include "tests/support/player_props.h"
#include "world/fSaveStream.h"

namespace {

constexpr float kRange = 525.0f;
constexpr float kDegree = 0.017453292f;

struct GrappleTargetTest : triggerbox::TriggerBoxTest {
  void SetUp() override {
    TriggerBoxTest::SetUp();
    if (!game->m_pxGrappleTargetManager)
      game->m_pxGrappleTargetManager = g_levelManagerHooks.createGrappleTargetManager();
    manager = game->m_pxGrappleTargetManager;
    loadBoxes({});
    seeker = bkNew(0x100D) CFTransform(0u);
    // The seeker's facing: its forward axis turned half a turn.
    float forward[4];
    bmVanillaQuatToForwardVector(forward, seeker->rotation);
    bmVanillaVectorRotateY(facing, forward, 3.1415927f);
    bmVanillaVectorNorm(facing, facing);
  }
  void TearDown() override {
    for (CRefPointGrappleTarget* t : targets) t->Delete();
    delete seeker;
    TriggerBoxTest::TearDown();
  }
  /// The horizontal direction `degrees` off the seeker's facing.
  void direction(float degrees, float* d) const {
    const float c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    d[0] = c * facing[0] + s * facing[2], d[1] = 0.0f, d[2] = c * facing[2] - s * facing[0], d[3] = 0.0f;
  }
  /// A target `distance` away, `degrees` off the facing and `up` above, its forward axis `axis` degrees off the line
  /// from the seeker to it (0: pointing away from the seeker, 180: back at it); fixed up in the level.
  CRefPointGrappleTarget* target(float distance, float degrees, float up, float axis) {
    auto* t = static_cast<CRefPointGrappleTarget*>(NodeFactory_CRefPointGrappleTarget());
    targets.push_back(t);
    t->currentTransform = bkNew(0x100D) CFTransform(0u);
    float d[4];
    direction(degrees, d);
    for (int k = 0; k < 3; ++k) t->currentTransform->position[k] = d[k] * distance;
    t->currentTransform->position[1] = up;
    // The yaw whose forward axis lies `axis` degrees from d: forward(yaw a) = cos a f0 + sin a f90.
    float q0[4], q90[4], f0[4], f90[4], a[4];
    bmVanillaQuatYRotation(q0, 0.0f);
    bmVanillaQuatYRotation(q90, 1.5707964f);
    bmVanillaQuatToForwardVector(f0, q0);
    bmVanillaQuatToForwardVector(f90, q90);
    const float c = std::cos(axis * kDegree), s = std::sin(axis * kDegree);
    a[0] = c * d[0] + s * d[2], a[2] = c * d[2] - s * d[0];
    const float yaw = std::atan2(a[0] * f90[0] + a[2] * f90[2], a[0] * f0[0] + a[2] * f0[2]);
    bmVanillaQuatYRotation(t->currentTransform->rotation, yaw);
    t->nodeFlags |= FNODE_ENABLED;
    game->globalSector->AttachSiblingNode(t, nullptr);
    t->PostLoadFixup(game, fFirstFixupPassNumber);
    return t;
  }
  struct Choice {
    CRefPointGrappleTarget* target;
    int approach;
    float distance;
  };
  Choice choose() {
    Choice c{nullptr, -7, 0.0f};
    c.distance = manager->GetNearestGrappleTarget(&c.target, seeker, kRange, &c.approach);
    return c;
  }
  CGrappleTargetManager* manager = nullptr;
  CFTransform* seeker = nullptr;
  float facing[4] = {};
  std::vector<CRefPointGrappleTarget*> targets;
};

TEST_F(GrappleTargetTest, TheConesTheBoxAndTheApproachFlag) {
  struct Case {
    const char* name;
    float distance, degrees, up, axis;
    bool chosen;
    int approach;
  };
  const Case cases[] = {
      {"40 to the side and 100 up", 40.0f, 0.0f, 100.0f, 180.0f, false, 0},
      {"44 degrees off the facing", 300.0f, 44.0f, 0.0f, 180.0f, true, 1},
      {"46 degrees off the facing", 300.0f, 46.0f, 0.0f, 180.0f, false, 0},
      {"axis at right angles", 300.0f, 0.0f, 0.0f, 90.0f, false, 0},
      {"axis pointing back", 300.0f, 0.0f, 0.0f, 170.0f, true, 1},
      {"axis pointing away", 300.0f, 0.0f, 0.0f, 10.0f, true, 0},
      {"beyond the range", 600.0f, 0.0f, 0.0f, 180.0f, false, 0},
      {"behind", 300.0f, 180.0f, 0.0f, 180.0f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRefPointGrappleTarget* t = target(c.distance, c.degrees, c.up, c.axis);
    const Choice got = choose();
    EXPECT_EQ(got.target, c.chosen ? t : nullptr);
    EXPECT_EQ(got.approach, c.chosen ? c.approach : -7) << "nothing stored when none is chosen";
    if (c.chosen)
      EXPECT_NEAR(got.distance, c.distance, 0.1f * c.distance);
    else
      EXPECT_EQ(got.distance, -1.0f);
    t->RemoveEntry();
  }
}

TEST_F(GrappleTargetTest, NearerFailuresHideNothingEqualDistancesKeepTheFirstDisabledOnesAreSkipped) {
  CRefPointGrappleTarget* far = target(400.0f, 0.0f, 0.0f, 180.0f);
  target(200.0f, 0.0f, 0.0f, 90.0f);  // nearer, but its axis is across the line
  EXPECT_EQ(choose().target, far);
  CRefPointGrappleTarget* first = target(300.0f, 10.0f, 0.0f, 180.0f);
  target(300.0f, 10.0f, 0.0f, 180.0f);  // the same place: the same distance
  EXPECT_EQ(choose().target, first);
  for (CRefPointGrappleTarget* t : targets) t->nodeFlags &= ~FNODE_ENABLED;
  EXPECT_EQ(choose().distance, -1.0f);
  EXPECT_EQ(manager->GetNearestGrappleTarget(nullptr, seeker, 0.0f, nullptr), -1.0f);
}

// The published word is the visible world's; a level fixed up behind it keeps its targets to itself.
TEST_F(GrappleTargetTest, ATargetEnrolsWithTheManagerOfTheWorldThatFixesItUp) {
  CGrappleTargetManager other;
  g_globalData.m_pxGrappleTargets = &other;
  CRefPointGrappleTarget* t = target(300.0f, 0.0f, 0.0f, 180.0f);
  EXPECT_EQ(t->list, manager);
  EXPECT_EQ(other.count, 0);
  g_globalData.m_pxGrappleTargets = nullptr;
  // A world that is no level's: no list at all.
  auto* stray = static_cast<CRefPointGrappleTarget*>(NodeFactory_CRefPointGrappleTarget());
  stray->PostLoadFixup(nullptr, fFirstFixupPassNumber);
  EXPECT_EQ(stray->list, nullptr);
  delete stray;
  const int before = manager->count;
  t->Delete();
  targets.erase(targets.begin());
  EXPECT_EQ(manager->count, before - 1) << "a target going leaves the list";
}

/// An actor whose alpha a restore sets.
struct AlphaActor : CFActorResource {
  AlphaActor() : CFActorResource(0u, 0u, 1, 0) {}
};

TEST_F(GrappleTargetTest, TheRecordCarriesTheTargetItsLinkedNodeAndALinkedPropsFade) {
  gInitProps();
  CRefPointGrappleTarget* t = target(300.0f, 0.0f, 0.0f, 0.0f);
  CRefPointGrappleTarget* other = target(400.0f, 0.0f, 0.0f, 0.0f);
  player_world::TouchableProp touchable;
  touchable.SetUp();
  CPropBase& prop = touchable.prop;
  ASSERT_EQ(gPropBaseOf(&prop), &prop);
  AlphaActor actor;
  prop.actorResource = &actor;
  // The camera near and the prop fading only when it is far: the restore's camera fade brings it in.
  fPropBaseSettings(touchable.propClass)->fadeWhenCameraFar = 1;
  fPropBaseSettings(touchable.propClass)->cameraFadeDistance = 1000.0f;
  prop.cameraDistanceSquared = 0.0f;
  std::vector<uint8_t> bytes(1024);
  const auto save = [&] {
    CFSaveCursor out(bytes.data(), bytes.size());
    g_ppSaveDataPos = &out;
    t->UserFunction1(&out);
    g_ppSaveDataPos = nullptr;
    return out.pos();
  };
  const auto restore = [&](size_t length) {
    CFSaveCursor in(bytes.data(), length);
    g_ppSaveDataPos = &in;
    const std::string log = LogOf([&] { t->UserFunction2(&in); });
    g_ppSaveDataPos = nullptr;
    return log;
  };
  struct Case {
    const char* name;
    CFWorldNode* linked;
    int32_t fadeEnabled;
    size_t words;
  };
  const Case cases[] = {
      {"no linked node", nullptr, 0, 1},
      {"linked to another target", other, 0, 2},
      {"linked to a prop without a fade", &prop, 0, 3},
      {"linked to a prop with its fade", &prop, 1, 3 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->m_pLinkedNode = c.linked;
    prop.fade->enabled = c.fadeEnabled;
    prop.fade->actorAlpha = 0.9995f;
    prop.fade->cameraFactor = 1.0f;
    t->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    if (c.linked) c.linked->nodeFlags = (c.linked->nodeFlags & ~FNODE_SHOWN) | FNODE_ENABLED;
    EXPECT_EQ(save(), 4 * c.words);
    // Changed since: the restore puts both back.
    t->EnableNode(0);
    if (c.linked) c.linked->ShowNode(1);
    actor.alpha = 0.5f;
    prop.fade->actorAlpha = 0.2f;
    EXPECT_EQ(restore(4 * c.words), "");
    EXPECT_NE(t->nodeFlags & FNODE_ENABLED, 0u);
    if (c.linked) {
      EXPECT_EQ(c.linked->nodeFlags & FNODE_SHOWN, 0u);
    }
    // A prop's fade comes back only with the record; its alpha stays below 1, translucent.
    EXPECT_EQ(prop.fade->actorAlpha, c.fadeEnabled ? 0.9995f : 0.2f);
    EXPECT_FLOAT_EQ(actor.alpha, c.fadeEnabled ? 0.9995f : 0.5f);
    EXPECT_LT(actor.alpha, 1.0f);
  }
  // A record that stops before the linked node's part changes nothing of it, logged.
  t->m_pLinkedNode = other;
  other->ShowNode(1);
  save();
  other->ShowNode(0);
  const std::string log = restore(4);
  EXPECT_NE(log.find("CRefPointGrappleTarget: ERROR"), std::string::npos) << log;
  EXPECT_EQ(other->nodeFlags & FNODE_SHOWN, 0u);
  prop.actorResource = nullptr;
  touchable.TearDown();
}

}  // namespace
