// "RotateNodeSafe" in a level's world: a node that comes into the world after
// fix-up is found by name on the first run after it exists and kept; turning
// about the node's own axes and the world's differs on a turned node; angles
// that are no numbers are refused. "Set Snivvet Level" does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/script/actions/fNodeAnimationActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/cameras/camera_fixture.h"

namespace {

constexpr float kToRadians = 0.017453292f;

struct RotateNodeSafeTest : CameraWorldTest {
  void TearDown() override {
    g_globalData.m_pxCurrentWorld = game;
    CameraWorldTest::TearDown();
  }
  /// A node named `name` in the sector, its two transforms one, turned by (x, y, z) degrees; entered in the name
  /// tree as a sector's nodes are when it loads.
  CFWorldNode* arrive(const char* name, float x, float y, float z) {
    CFWorldNode* n = placedNode(0.0f, 0.0f, 0.0f);
    n->nameCrc = bkStringCRC(name, 0);
    n->nextTransform = n->currentTransform;
    n->currentTransform->AddRef(FREF_STRONG);
    bmVanillaEulerToQuatYXZ(n->currentTransform->rotation, x * kToRadians, y * kToRadians, z * kToRadians);
    world->BalanceBinarySearchTree();
    return n;
  }
  static void expectQuat(const float* q, const float* expected) {
    // The same turn either sign.
    const float dot = bmVanillaQuatDot(q, expected);
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
  }
  CFRotateNodeSafe verb;
};

TEST_F(RotateNodeSafeTest, ANodeArrivingAfterFixUpIsFoundOnceItExistsAndKept) {
  verb.parameters = {{bkStringCRC("Hall Crate", 0), nullptr, nullptr}, {0.0f, 90.0f, 0.0f, 1.0f}, 0};
  EXPECT_EQ(RotateNodeSafe(&verb), 1);
  EXPECT_EQ(verb.parameters.node.node, nullptr) << "not in the world yet";
  CFWorldNode* crate = arrive("Hall Crate", 0.0f, 0.0f, 0.0f);
  RotateNodeSafe(&verb);
  ASSERT_EQ(verb.parameters.node.node, crate);
  float quarter[4];
  bmVanillaEulerToQuatYXZ(quarter, 0.0f, 90.0f * kToRadians, 0.0f);
  expectQuat(crate->nextTransform->rotation, quarter);
  EXPECT_NE(crate->nextTransform->flags & FTRANSFORM_CHANGED, 0u);
  // Kept: a later run turns the same node, even when its name no longer finds it.
  crate->nameCrc = 0;
  world->BalanceBinarySearchTree();
  RotateNodeSafe(&verb);
  EXPECT_EQ(verb.parameters.node.node, crate);
  float half[4];
  bmVanillaEulerToQuatYXZ(half, 0.0f, 180.0f * kToRadians, 0.0f);
  expectQuat(crate->nextTransform->rotation, half);
  // Without a level nothing is looked for.
  CFRotateNodeSafe lost;
  lost.parameters = {{bkStringCRC("Nowhere", 0), nullptr, nullptr}, {0.0f, 90.0f, 0.0f, 1.0f}, 0};
  g_globalData.m_pxCurrentWorld = nullptr;
  EXPECT_EQ(RotateNodeSafe(&lost), 1);
  EXPECT_EQ(lost.parameters.node.node, nullptr);
}

// On a node turned a quarter about y, a quarter about x is q·r about its own axes and r·q about the world's.
TEST_F(RotateNodeSafeTest, OwnAxesAndWorldAxesGiveTheTwoProducts) {
  float turns[2][4];
  for (int worldAxes = 0; worldAxes < 2; ++worldAxes) {
    SCOPED_TRACE(worldAxes);
    CFWorldNode* n = arrive(worldAxes ? "World" : "Own", 0.0f, 90.0f, 0.0f);
    float q[4], r[4], expected[4];
    std::copy(n->currentTransform->rotation, n->currentTransform->rotation + 4, q);
    verb.parameters = {{n->nameCrc, n, nullptr}, {90.0f, 0.0f, 0.0f, 1.0f}, int8_t(worldAxes)};
    RotateNodeSafe(&verb);
    bmVanillaEulerToQuatYXZ(r, 90.0f * kToRadians, 0.0f, 0.0f);
    if (worldAxes) bmVanillaQuatMultiply(expected, r, q);
    else bmVanillaQuatMultiply(expected, q, r);
    expectQuat(n->nextTransform->rotation, expected);
    std::copy(n->nextTransform->rotation, n->nextTransform->rotation + 4, turns[worldAxes]);
  }
  EXPECT_LT(std::fabs(bmVanillaQuatDot(turns[0], turns[1])), 0.99f) << "the two results differ";
}

TEST_F(RotateNodeSafeTest, AnglesThatAreNoNumbersAreRefused) {
  CFWorldNode* n = arrive("Crate", 0.0f, 30.0f, 0.0f);
  float before[4];
  std::copy(n->currentTransform->rotation, n->currentTransform->rotation + 4, before);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (int axis = 0; axis < 3; ++axis)
    for (float v : bad) {
      SCOPED_TRACE(axis);
      verb.parameters = {{n->nameCrc, n, nullptr}, {0.0f, 0.0f, 0.0f, 1.0f}, 0};
      verb.parameters.vector[axis] = v;
      const std::string log = LogOf([&] { RotateNodeSafe(&verb); });
      EXPECT_NE(log.find("RotateNodeSafe: ERROR - angles"), std::string::npos) << log;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(n->nextTransform->rotation[k], before[k]);
    }
}

TEST_F(RotateNodeSafeTest, SetSnivvetLevelDoesNothing) {
  CFWorldNode* n = arrive("Crate", 0.0f, 30.0f, 0.0f);
  float before[4];
  std::copy(n->currentTransform->rotation, n->currentTransform->rotation + 4, before);
  CFSetSnivvetLevel level;
  EXPECT_EQ(LogOf([&] { EXPECT_EQ(SetSnivvetLevel(&level), 1); }), "");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(n->currentTransform->rotation[k], before[k]);
}
}  // namespace
