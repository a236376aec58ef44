// The game's navigation mesh: the player's in-zone answer (the mesh
// rectangle's edge counts as outside), the rectangle zone test with and
// without a push vector, the right-triangle test and its push, the corner
// order of each right-angle corner, and a triangle with no right angle along
// the axes, refused at fix-up and never holding a point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/props/CNavMeshBase.h"
#include "tests/props/game_world_fixture.h"
#include "tests/support/navmesh_generator.h"

namespace {

/// A zone record over the given corners (a rectangle with four, a triangle with three).
struct Zone {
  // The corner pointers aim into this object's own array, so a copied Zone would still point at
  // the source's vertices: build each one where it is used. The list may hold four points at most,
  // the size of that array.
  Zone(std::initializer_list<TFNavMeshVertex> points) {
    int i = 0;
    for (const TFNavMeshVertex& p : points) vertices[i++] = p;
    for (int k = 0; k < i; ++k) zone.corners[k] = &vertices[k];
    zone.corners[3] = i == 4 ? &vertices[3] : nullptr;
  }
  TFNavMeshVertex vertices[4] = {};
  _TFNavMeshZone zone{};
};

TEST(NavMeshZones, RectangleEdgesCountInsideWithAPushVectorAndOutsideWithout) {
  // Corner 1 the least x and z, corner 2 the greatest z, corner 3 the greatest x.
  Zone r({{0, 0}, {0, 100}, {200, 0}, {200, 100}});
  CNavMeshBase mesh;
  mesh.m_pTestZone = &r.zone;
  struct Case {
    float x, z;
    int withPush, withoutPush;
    float pushX, pushZ;  // after the test, from (7, 7)
  };
  // Each axis that is missed gets a unit step back towards the rectangle, and the other keeps its
  // 7. For (-1, 50) only x is too small, giving (1, 7); (-1, 101) misses on both and gives (1,
  // -1). An edge point such as (0, 50) counts as inside here, so both sevens stay.
  const Case cases[] = {
      {100, 50, 1, 1, 7, 7},    {0, 50, 1, 0, 7, 7},     {200, 100, 1, 0, 7, 7},
      {-1, 50, 0, 0, 1, 7},     {201, 50, 0, 0, -1, 7},  {100, -1, 0, 0, 7, 1},
      {100, 101, 0, 0, 7, -1},  {-1, 101, 0, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
    const float p[2] = {c.x, c.z};
    float push[2] = {7.0f, 7.0f};
    EXPECT_EQ(mesh.IsLocalPointInLastZone(p, push), c.withPush);
    EXPECT_EQ(push[0], c.pushX);
    EXPECT_EQ(push[1], c.pushZ);
    EXPECT_EQ(mesh.IsLocalPointInLastZone(p, nullptr), c.withoutPush);
  }
  // Without a zone to test against the answer is 0, even for (100, 50), which the first case found
  // inside.
  mesh.m_pTestZone = nullptr;
  const float p[2] = {100, 50};
  EXPECT_EQ(mesh.IsLocalPointInLastZone(p, nullptr), 0);
}

TEST(NavMeshZones, TheRightAngleCornerIsFoundInEachPosition) {
  struct Case {
    Zone zone;
    float first[2], second[2], right[2];
  };
  // The same triangle three times, with its right angle at corner 1, 2 and 3. The two other
  // corners keep their order in the list, so first and second come out the same each time.
  const Case cases[] = {
      {Zone({{0, 0}, {0, 90}, {60, 0}}), {0, 90}, {60, 0}, {0, 0}},
      {Zone({{0, 90}, {0, 0}, {60, 0}}), {0, 90}, {60, 0}, {0, 0}},
      {Zone({{0, 90}, {60, 0}, {0, 0}}), {0, 90}, {60, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    float first[2], second[2], right[2], centroid[2];
    ASSERT_EQ(CNavMeshBase::FindTrianglePoints(c.zone.zone.corners, first, second, right, centroid), 1);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(first[k], c.first[k]);
      EXPECT_EQ(second[k], c.second[k]);
      EXPECT_EQ(right[k], c.right[k]);
    }
    EXPECT_FLOAT_EQ(centroid[0], 20.0f);
    EXPECT_FLOAT_EQ(centroid[1], 30.0f);
  }
}

TEST(NavMeshZones, ATrianglePointOutsideIsPushedFromTheCentroidToTheRightAngle) {
  Zone t({{0, 90}, {0, 0}, {60, 0}});
  CNavMeshBase mesh;
  mesh.m_pTestZone = &t.zone;
  const float inside[2] = {10, 10};
  // Still within the triangle's bounds of 60 by 90, so only the hypotenuse shuts it out: 50/60 +
  // 80/90 is about 1.72, more than 1.
  const float beyond[2] = {50, 80};  // past the hypotenuse
  float push[2] = {0, 0};
  EXPECT_EQ(mesh.IsLocalPointInLastZone(inside, push), 1);
  EXPECT_EQ(push[0], 0.0f);
  EXPECT_EQ(mesh.IsLocalPointInLastZone(beyond, push), 0);
  // The push is the unit vector from the centroid (20, 30) to the right angle at (0, 0): the
  // length is about 36.06, which gives about (-0.55, -0.83). The tested point does not enter into
  // it.
  const float along = std::sqrt(20.0f * 20.0f + 30.0f * 30.0f);
  EXPECT_FLOAT_EQ(push[0], -20.0f / along);
  EXPECT_FLOAT_EQ(push[1], -30.0f / along);
  EXPECT_EQ(mesh.IsLocalPointInLastZone(beyond, nullptr), 0);
}

TEST(NavMeshZones, ATriangleWithoutARightAngleHoldsNoPointAndItsOutputsAreSet) {
  // No two corners share an x or a z, so none can hold the right angle. The call returns 0 but
  // still fills the outputs, with the corners in their given order, and it takes a null centroid.
  Zone t({{0, 0}, {30, 90}, {60, 10}});
  float first[2] = {-1, -1}, second[2] = {-1, -1}, right[2] = {-1, -1};
  EXPECT_EQ(CNavMeshBase::FindTrianglePoints(t.zone.corners, first, second, right, nullptr), 0);
  EXPECT_EQ(first[0], 0.0f);
  EXPECT_EQ(second[1], 90.0f);
  EXPECT_EQ(right[0], 60.0f);
  CNavMeshBase mesh;
  mesh.m_pTestZone = &t.zone;
  // Close to the mean of the corners, (30, 33.3), so the point does lie inside and only the
  // missing right angle makes the answer 0.
  const float centre[2] = {30, 33};
  float push[2] = {5, 5};
  EXPECT_EQ(mesh.IsLocalPointInLastZone(centre, push), 0);
}

struct NavMeshWorldTest : GameWorldTest {
  void TearDown() override {
    // The global would otherwise go on pointing at a node of this test's world after the teardown.
    g_globalData.m_apxPlayers[0] = nullptr;
    GameWorldTest::TearDown();
  }
};

TEST_F(NavMeshWorldTest, ThePlayerIsInAZoneStrictlyInsideTheMeshRectangle) {
  navgen::Grid g;
  g.name = "Floor";
  g.columns = 2;
  g.rows = 1;
  g.cellX = g.cellZ = 100.0f;
  g.position[0] = 1000.0f;
  g.position[2] = 500.0f;
  tools::WorldSimBodyClass body;
  loadWorld({{navgen::MakeGrid(g).node, simnode::bodyNode("Player", body, 0, 0, 0)}});
  auto* mesh = static_cast<CNavMeshBase*>(node("Floor"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(typeid(*static_cast<CFWorldNode*>(mesh)) == typeid(CNavMeshBase));
  EXPECT_FLOAT_EQ(mesh->m_fMinX, 1000.0f);
  EXPECT_FLOAT_EQ(mesh->m_fMaxX, 1200.0f);
  EXPECT_FLOAT_EQ(mesh->m_fMaxZ, 600.0f);
  CFWorldNode* player = node("Player");
  g_globalData.m_apxPlayers[0] = player;
  struct Case {
    float x, z;
    int inZone;
  };
  const Case cases[] = {{1150, 550, 1}, {1000, 550, 0}, {1150, 600, 0}, {1050, 520, 1}, {900, 550, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
    player->currentTransform->position[0] = c.x;
    player->currentTransform->position[2] = c.z;
    // 7 is neither answer, so a flag left over from the case before cannot pass for one that
    // Update wrote.
    mesh->m_bPlayerInZone = 7;
    mesh->Update();
    EXPECT_EQ(mesh->m_bPlayerInZone, c.inZone);
    if (c.inZone) {
      EXPECT_EQ(mesh->m_pPlayerZone, mesh->m_pTestZone);
    }
  }
}

TEST_F(NavMeshWorldTest, ATriangleWithoutARightAngleIsRefusedAtFixUp) {
  navgen::Grid g;
  g.name = "Floor";
  g.columns = 1;
  g.rows = 1;
  g.cellX = g.cellZ = 100.0f;
  g.kinds = {navgen::kMainDiagonal};
  navgen::Layout layout = navgen::MakeGrid(g);
  loadWorld({{layout.node}});
  auto* mesh = static_cast<CNavMeshBase*>(node("Floor"));
  ASSERT_NE(mesh, nullptr);
  // Bend a corner off the axes, as bad world data would, and fix the mesh up again.
  _TFNavMeshZone* z = mesh->FirstZone();
  ASSERT_TRUE(z->IsTriangle());
  // Both coordinates move, by less than the 100 of a cell, so the corner shares neither x nor z
  // with the other two.
  z->corners[0]->x += 13.0f;
  z->corners[0]->z += 7.0f;
  const std::string log = LogOf([&] { mesh->PostLoadFixup(world, fLastFixupPassNumber); });
  EXPECT_NE(log.find("CNavMeshBase: ERROR - mesh 0x"), std::string::npos) << log;
  EXPECT_NE(log.find("zone 0 is no right triangle along the axes"), std::string::npos) << log;
}

}  // namespace
