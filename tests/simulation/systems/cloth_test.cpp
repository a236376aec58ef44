// Cloth: the strips of a grid and their triangles, vertex normals at the
// grid's edges and corners, the air resistance's terms, the sub-step's
// update only while the first vertex is awake, and the patch going with the
// system. Cloths come from the test creator (nothing in the engine makes one).
#include <cmath>

#include "display/patch.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tests/support/system_creators.h"

namespace {

using systemtest::Scene;

constexpr float kOrigin[4] = {0.0f, 2.0f, 0.0f, 1.0f};

_TBCloth* add(Scene& scene, _TBCloth* cloth) {
  scene.systems.push_back(cloth);
  bcSimulationAddSystem(scene.sim, cloth, nullptr, nullptr);
  return cloth;
}

void expectPosition(const float* v, const float* p) {
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[k], p[k]) << k;
}

TEST(Cloth, AWidthOfOneGivesTwoTrianglesAndFourEntriesPerStripPlusTheSeparator) {
  Scene scene;
  _TBCloth* cloth = add(scene, systemcreators::createCloth(1, 3, 1.0f, kOrigin, 0));
  EXPECT_EQ(cloth->kind, BSYSKIND_CLOTH);
  EXPECT_EQ(bClothStripEntries(1), 4);
  EXPECT_EQ(cloth->indexCount, 2 * 5);
  EXPECT_EQ(cloth->triangleList.count, 4);
  EXPECT_EQ(cloth->bodies[cloth->bodyCount - 1], cloth->triangleListBody);
  // Move the vertices' targets: the triangles follow them, strip by strip, the separator skipped.
  for (int i = 0; i < 6; ++i) cloth->bodies[i]->targetPosition[1] = 3.0f + float(i);
  bClothUpdateTriList(cloth);
  for (int s = 0; s < 2; ++s)
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(s * 2 + t);
      const _TBCollisionTriangle& tri = cloth->triangleList.triangles[s * 2 + t];
      for (int v = 0; v < 3; ++v) expectPosition(tri.vertex[v], cloth->bodies[cloth->indices[s * 5 + t + v]]->targetPosition);
      float len = 0;
      for (int k = 0; k < 3; ++k) len += tri.normal[k] * tri.normal[k];
      EXPECT_NEAR(len, 1.0f, 1e-5f);
      EXPECT_EQ(tri.normal[3], 1.0f);
    }
  // Windings alternate along a strip.
  const float* a = cloth->triangleList.triangles[0].normal;
  const float* b = cloth->triangleList.triangles[1].normal;
  EXPECT_LT(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f);
  EXPECT_EQ(cloth->indices[4], cloth->indices[3]);  // the separator repeats the strip's last entry
}

TEST(Cloth, EdgeAndCornerVerticesFlipTheirNormalsSoThatAFlatSheetFacesOneWay) {
  Scene scene;
  _TBCloth* cloth = add(scene, systemcreators::createCloth(2, 3, 1.0f, kOrigin, 0));
  for (int i = 0; i < 9; ++i) cloth->normals[i][0] = cloth->normals[i][1] = cloth->normals[i][2] = 7.0f;
  bClothUpdate(cloth);
  // Row 0 takes its neighbour from row 1 and flips; column 0 from column 1 and toggles; the corner does both.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(cloth->normals[i][0], 0.0f, 1e-6f);
    EXPECT_NEAR(cloth->normals[i][1], cloth->normals[4][1], 1e-6f);
    EXPECT_NEAR(std::fabs(cloth->normals[i][1]), 1.0f, 2e-3f);  // the approximate length
    EXPECT_NEAR(cloth->normals[i][2], 0.0f, 1e-6f);
  }
  // A vertex whose side neighbour lies on it has no cross product: its normal stays.
  const float kept[3] = {0.25f, 0.5f, 0.75f};
  for (int k = 0; k < 3; ++k) cloth->normals[4][k] = kept[k];
  for (int k = 0; k < 3; ++k) cloth->bodies[3]->position[k] = cloth->bodies[4]->position[k];
  bClothUpdate(cloth);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cloth->normals[4][k], kept[k]);
  // With 0x8 and without 0x10 no normals are made.
  cloth->clothFlags = BCLOTHFLAG_NOAIR;
  cloth->normals[0][1] = 9.0f;
  bClothUpdate(cloth);
  EXPECT_EQ(cloth->normals[0][1], 9.0f);
}

TEST(Cloth, TheTriangleListBodyMovesOntoTheSurface) {
  Scene scene;
  _TBCloth* cloth = add(scene, systemcreators::createCloth(2, 3, 1.0f, kOrigin, 0));
  for (int i = 0; i < 9; ++i) cloth->bodies[i]->targetPosition[1] = 5.0f;
  _TBBody* surface = cloth->triangleListBody;
  float v[4] = {1, 2, 3, 1};
  bcBodySetVelocity(surface, v, BBODYAXES_WORLD);
  bClothUpdate(cloth);
  EXPECT_FLOAT_EQ(cloth->triangleList.centre[1], 5.0f);
  EXPECT_FLOAT_EQ(cloth->triangleList.centre[0], 1.0f);
  EXPECT_FLOAT_EQ(cloth->triangleList.centre[2], 1.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(surface->velocity[k], 0.0f);
  float c[4];
  bcBodyGetPosition(surface, c, BBODYPOS_CENTREOFMASS);
  EXPECT_NEAR(c[1], 5.0f, 1e-5f);
}

struct AirCase {
  const char* name;
  uint32_t flags;
  bool surfaceFeelsIt;
};

TEST(Cloth, AirResistanceByFlags) {
  // Every vertex moves with (1, 2, 0) against the normal (0, 1, 0): along the normal 2, across it (1, 0, 0).
  const AirCase cases[] = {{"normal drag", 0, true},
                           {"normal drag, surface still", BCLOTHFLAG_STILLSURFACE, false},
                           {"tangential and mean flow", BCLOTHFLAG_TANGENTIAL, true},
                           {"mean flow only", BCLOTHFLAG_TANGENTIAL | BCLOTHFLAG_NOAIR, true},
                           {"no air", BCLOTHFLAG_NOAIR, true}};
  for (const AirCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    _TBCloth* cloth = add(scene, systemcreators::createCloth(1, 2, 1.0f, kOrigin, c.flags));
    cloth->normalDrag = 2.0f;
    cloth->tangentialDrag = 3.0f;
    cloth->meanFlow = 5.0f;
    const int n = cloth->bodyCount;
    for (int i = 0; i < n; ++i) {
      float v[4] = {1, 2, 0, 1};
      bcBodySetVelocity(cloth->bodies[i], v, BBODYAXES_WORLD);
      for (int k = 0; k < 3; ++k) cloth->bodies[i]->force[k] = 0.0f;
      cloth->normals[i][0] = cloth->normals[i][2] = 0.0f;
      cloth->normals[i][1] = 1.0f;
    }
    bClothApplyAirResistance(cloth);
    float drag = 0;
    bGetMaterialPairProperties(scene.sim, 0, 0, nullptr, nullptr, nullptr, &drag, nullptr, nullptr);
    ASSERT_GT(drag, 0.0f);
    const float air = drag * scene.sim->dragFactor;
    float fx = 0, fy = 0;
    const uint32_t f = c.flags;
    if (!(f & BCLOTHFLAG_NOAIR)) fy += 2.0f * -(2.0f * air);
    if ((f & BCLOTHFLAG_TANGENTIAL) && !(f & BCLOTHFLAG_NOAIR)) fx += 1.0f * -(3.0f * air);
    if (f & BCLOTHFLAG_TANGENTIAL) fy += -2.0f * 5.0f;  // the mean of n . v over the bodies counted
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const bool counted = i < n - 1 || c.surfaceFeelsIt;
      EXPECT_NEAR(cloth->bodies[i]->force[0], counted ? fx : 0.0f, 1e-9f + 1e-5f * std::fabs(fx));
      EXPECT_NEAR(cloth->bodies[i]->force[1], counted ? fy : 0.0f, 1e-9f + 1e-5f * std::fabs(fy));
    }
  }
}

TEST(Cloth, WithNoBodiesCountedTheMeanFlowReachesNoBody) {
  Scene scene;
  _TBSimulationSystem* base = bSimulationSystemCreate(nullptr, BSYSKIND_CLOTH, sizeof(_TBCloth), 16, 1, 0, 0,
                                                      BSYSFLAG_MEMBERMODE);
  auto* cloth = static_cast<_TBCloth*>(base);
  scene.systems.push_back(cloth);
  const float at[4] = {0, 1, 0, 1};
  _TBCollisionSphere shape{{0, 0, 0, 1}, 0.1f};
  static const float identity[4] = {0, 0, 0, 1};
  cloth->bodies[0] = bcBodyCreate(nullptr, bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &shape, 1, nullptr, 7),
                                  nullptr, at, identity, 0x18001, 0, nullptr);
  cloth->triangleListBody = cloth->bodies[0];
  cloth->normals = static_cast<float(*)[4]>(cloth->kindData);
  cloth->normals[0][1] = 1.0f;
  cloth->clothFlags = BCLOTHFLAG_TANGENTIAL | BCLOTHFLAG_NOAIR | BCLOTHFLAG_STILLSURFACE;
  cloth->meanFlow = 1.0f;
  cloth->triangleList.triangles = nullptr;
  cloth->patch = nullptr;
  cloth->patchVertices = nullptr;
  bcSimulationAddSystem(scene.sim, cloth, nullptr, nullptr);
  float v[4] = {0, 3, 0, 1};
  bcBodySetVelocity(cloth->bodies[0], v, BBODYAXES_WORLD);
  bClothApplyAirResistance(cloth);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cloth->bodies[0]->force[k], 0.0f);
}

TEST(Cloth, AClothWhoseFirstVertexSleepsIsNotUpdated) {
  for (const bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "asleep" : "awake");
    Scene scene;
    _TBCloth* cloth = add(scene, systemcreators::createCloth(1, 2, 1.0f, kOrigin, 0));
    for (int i = 0; i < 4; ++i) cloth->bodies[i]->targetPosition[1] = 4.0f;
    if (asleep) cloth->bodies[0]->runtimeState |= BBODYSTATE_ASLEEP;
    bSimulationUpdateSystems(scene.sim, 1.0f / 60);
    EXPECT_FLOAT_EQ(cloth->triangleList.triangles[0].vertex[0][1], asleep ? 2.0f : 4.0f);
    cloth->bodies[0]->runtimeState &= ~BBODYSTATE_ASLEEP;
  }
}

TEST(Cloth, DeletingTheClothDeletesItsPatch) {
  // A patch record of the test's own (not freed by the deletion) whose tessellation buffers the deletion frees;
  // the sanitizer's leak check watches the vertex array.
  _TBPatch patch{};
  patch.flags = BPATCHFLAG_NOTOWNED;
  patch.grid = static_cast<_TBPrimVertex*>(bkHeapCalloc(sizeof(_TBPrimVertex) * 4, 0, __FILE__, __LINE__, 0x2009));
  patch.strips = static_cast<_TBPrimVertex*>(bkHeapCalloc(sizeof(_TBPrimVertex) * 4, 0, __FILE__, __LINE__, 0x2009));
  _TBCloth* cloth = systemcreators::createCloth(1, 2, 1.0f, kOrigin, 0);
  cloth->patch = &patch;
  cloth->patchVertices = bkHeapCalloc(64, 0, __FILE__, __LINE__, 0x2009);
  bcSystemDelete(cloth);
  EXPECT_EQ(patch.grid, nullptr);
  EXPECT_EQ(patch.strips, nullptr);
}

}  // namespace
