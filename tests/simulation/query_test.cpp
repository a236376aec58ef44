// Segment and swept-shape queries of a simulation: nearest hits, the last
// body's hits, starting inside, bounded planes, masked mesh triangles,
// callbacks that stop the walk, and shapes the sweep cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_fixtures.h"
#include "simulation/simulation.h"
#include "simulation/simulation_query.h"
#include "tests/collision/mesh_fixtures.h"

using namespace simtest;

namespace {

// Two boxes of side 2 at x = 10 (z = 0 and z = 5), a plane y <= -5 bounded to |x|, |z| <= 1 about (20, -5, 0),
// and a floor of two triangles at y = 0 over |x|, |z| <= 1, the one with x + z < 0 flagged 0x1.
struct Scene {
  _TBSimulation* sim = nullptr;
  _TBBody* near = nullptr;
  _TBBody* far = nullptr;
  _TBBody* plane = nullptr;
  _TBBody* floor = nullptr;
  collisiontest::MeshPtr mesh;

  explicit Scene(bool nearFirst) {
    sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NEVERSLEEP | BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 4, nullptr,
                             0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    // The boxes are centred at z = 0 and z = 5, so a segment running up z at x = 10 meets their
    // faces at z = -1 and z = 4.
    const float a[4] = {10, 0, 0, 1}, b[4] = {10, 0, 5, 1};
    near = bodyOf(boxGeometry(2, 2, 2, 1), a, nullptr, 0);
    far = bodyOf(boxGeometry(2, 2, 2, 1), b, nullptr, 0);
    bcSimulationAddBody(sim, nearFirst ? near : far, nullptr, nullptr);
    bcSimulationAddBody(sim, nearFirst ? far : near, nullptr, nullptr);

    _TBCollisionPlane p{{0, 1, 0}, -5};
    plane = bodyOf(geometryOf(BBODYTYPE_PLANE, &p, 1), nullptr, nullptr, 0);
    bcBodySetFlags(plane, BBODYFLAG_EXACTBOUNDS, BBODYFLAG_EXACTBOUNDS);
    bcSimulationAddBody(sim, plane, nullptr, nullptr);
    // The bounds are written after the body has joined the simulation, and they limit the endless
    // plane: a segment going down at x = 20 passes through this box and hits at y = -5, while one
    // at x = 25 crosses the same height outside it and finds nothing.
    plane->bounds = {{19, -6, -1, 1}, {21, -4, 1, 1}};

    tools::CmesMesh recipe = tools::cmesFromTriangles(
        1, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}, {{0, 1, 2}, {2, 1, 3}});
    recipe.triangles[0].userWord = 0x1;
    // The geometry is given only the raw pointer, so the scene holds the mesh. Members are
    // destroyed after the destructor's body has run, which keeps the mesh alive until the floor
    // body and the simulation are deleted.
    mesh = collisiontest::decode(collisiontest::written(recipe));
    floor = bodyOf(bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 1, nullptr, 0), nullptr, nullptr,
                   0);
    bcSimulationAddBody(sim, floor, nullptr, nullptr);
  }
  ~Scene() {
    for (_TBBody* body : {near, far, plane, floor}) bcBodyDelete(body, 0);
    bcSimulationDelete(sim);
  }
};

// Handed to recordRay as its user pointer: bodies collects what is reported, in order, and answer
// is returned each time, 0 to go on and 1 to stop.
struct Calls {
  std::vector<_TBBody*> bodies;
  int answer = 0;
};

int recordRay(_TBSimulation*, _TBBody* body, const float*, const float*, _TBCollision*, int, void* user) {
  auto* calls = static_cast<Calls*>(user);
  calls->bodies.push_back(body);
  return calls->answer;
}

}  // namespace

TEST(SimulationQuery, Segments) {
  // Each scene makes its own bodies, so the table cannot hold pointers; a case names its body and
  // the switch below looks it up in the current scene.
  enum Expect { NONE, NEAR, FAR, FLOOR, PLANE, NEAR_OR_FAR };
  struct Case {
    const char* name;
    float start[3], delta[3];
    uint32_t flags;
    int maxResults;
    // Mask 0x1 passes over the triangle whose word is 0x1 and keeps the other one; mask 0 keeps
    // both.
    uint32_t mask;
    // False leaves params.results as the reset set it. The local hits then stay zeroed, so such a
    // case must give a time of -1.
    bool buffer;
    int count;
    Expect body;
    // A fraction of delta, not a distance: from z = -10 the near face at z = -1 is 9 units into
    // 20, hence 9/20. Starting inside a box gives 0.
    float time;  // < 0: not checked
  };
  const Case cases[] = {
      {"nearest of two boxes", {10, 0, -10}, {0, 0, 20}, 0x101, 1, 0, true, 1, NEAR, 9.0f / 20},
      {"nearest without a buffer", {10, 0, -10}, {0, 0, 20}, 0x100, 1, 0, false, 1, NEAR, -1},
      {"last body's hits", {10, 0, -10}, {0, 0, 20}, 0x3, 1, 0, true, 1, NEAR_OR_FAR, -1},
      {"start inside", {10, 0, 0}, {0, 0, 20}, 0x101, 1, 0, true, 1, NEAR, 0},
      {"bounded plane inside its box", {20, 0, 0}, {0, -10, 0}, 0x101, 1, 0, true, 1, PLANE, 0.5f},
      {"bounded plane outside its box", {25, 0, 0}, {0, -10, 0}, 0x101, 1, 0, true, 0, NONE, -1},
      {"unflagged triangle", {0.5f, 1, 0.5f}, {0, -2, 0}, 0x101, 1, 0x1, true, 1, FLOOR, 0.5f},
      {"flagged triangle masked", {-0.5f, 1, -0.5f}, {0, -2, 0}, 0x101, 1, 0x1, true, 0, NONE, -1},
      {"flagged triangle unmasked", {-0.5f, 1, -0.5f}, {0, -2, 0}, 0x101, 1, 0, true, 1, FLOOR, 0.5f},
      {"maxResults above 8 in the query's own buffer", {0.5f, 1, 0.5f}, {0, -2, 0}, 0x101, 100, 0, false, 1, FLOOR, -1},
      {"a miss", {10, 10, -10}, {0, 0, 20}, 0x101, 1, 0, true, 0, NONE, -1},
  };
  // Each case runs with both insertion orders, so the near box cannot pass for the nearest merely
  // by being visited first or last.
  for (bool nearFirst : {true, false}) {
    Scene scene(nearFirst);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (nearFirst ? ", near added first" : ", far added first"));
      // Built anew for each case, because the query reports through hitBody and a value left from
      // the case before could pass for a result.
      TBSimRayTestParams params;
      bcSimRayTestParamsReset(&params);
      params.flags = c.flags;
      params.maxResults = c.maxResults;
      params.triangleMask = c.mask;
      _TBCollision hits[8] = {};
      if (c.buffer) params.results = hits;
      float start[4] = {c.start[0], c.start[1], c.start[2], 1}, delta[4] = {c.delta[0], c.delta[1], c.delta[2], 1};
      EXPECT_EQ(bcSimulationCheckRayCollisions(scene.sim, start, delta, &params, nullptr, nullptr), c.count);
      switch (c.body) {
        case NONE: EXPECT_EQ(params.hitBody, nullptr); break;
        case NEAR: EXPECT_EQ(params.hitBody, scene.near); break;
        case FAR: EXPECT_EQ(params.hitBody, scene.far); break;
        case FLOOR: EXPECT_EQ(params.hitBody, scene.floor); break;
        case PLANE: EXPECT_EQ(params.hitBody, scene.plane); break;
        // Which box comes last depends on the order of the walk, so either is accepted, but the
        // point must agree with it: 0 - 1 = -1 for the near face, 5 - 1 = 4 for the far one.
        case NEAR_OR_FAR:
          ASSERT_TRUE(params.hitBody == scene.near || params.hitBody == scene.far);
          // The buffer holds the hit of the body named, not the other's.
          EXPECT_NEAR(hits[0].point[2], params.hitBody == scene.near ? -1.0f : 4.0f, 1e-4f);
          break;
      }
      if (c.time >= 0) {
        EXPECT_NEAR(hits[0].time, c.time, 1e-5f);
      }
    }
  }
}

TEST(SimulationQuery, CallbacksOfASegment) {
  Scene scene(true);
  float start[4] = {10, 0, -10, 1}, delta[4] = {0, 0, 20, 1};
  struct Case {
    uint32_t flags;
    int answer;
    size_t calls;
  };
  // Every hit body is reported until an answer stops the walk; nearest-only reports the nearest once at the end.
  for (const Case& c : {Case{0x1, 0, 2}, Case{0x1, 1, 1}, Case{0x101, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", answer " << c.answer);
    Calls calls;
    calls.answer = c.answer;
    TBSimRayTestParams params;
    bcSimRayTestParamsReset(&params);
    params.flags = c.flags;
    // The return value is not the number of callbacks: it is 1 even in the first case, where both
    // boxes are reported.
    EXPECT_EQ(bcSimulationCheckRayCollisions(scene.sim, start, delta, &params, recordRay, &calls), 1);
    // Asserted rather than expected, since back() on an empty vector is undefined.
    ASSERT_EQ(calls.bodies.size(), c.calls);
    EXPECT_EQ(calls.bodies.back(), params.hitBody);
    if (c.flags & BSIMRAY_NEAREST) {
      EXPECT_EQ(params.hitBody, scene.near);
    }
  }
}

TEST(SimulationQuery, SweptShapes) {
  Scene scene(false);
  TBSimRayTestParams params;
  bcSimRayTestParamsReset(&params);
  // The solid tests place their face contacts by the point, so the sweep asks for it.
  params.flags = 0x103;
  _TBCollision hits[8] = {};
  params.results = hits;

  _TBCollisionSphere sphere = sphereAt(10, 0, -10, 0.5f);
  float motion[4] = {0, 0, 20, 1};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  EXPECT_EQ(bcSimulationCheckSweptVolumeCollisions(scene.sim, BBODYTYPE_SPHERE, shape, motion, &params, nullptr,
                                                   nullptr),
            1);
  EXPECT_EQ(params.hitBody, scene.near);
  // The sphere touches when its centre is one radius short of the near face, at z = -1.5, which is
  // 8.5 units into 20.
  EXPECT_NEAR(hits[0].time, 8.5f / 20, 1e-4f);

  // A cone has no centre and radius for the sweep: nothing is tested and hitBody stays.
  _TBCollisionAACone cone{{10, 0, -10, 1}, 0.5f, 1};
  shape.aaCone = &cone;
  // The floor is out of reach of a sweep at x = 10, so finding it here afterwards shows that the
  // call did not write hitBody.
  params.hitBody = scene.floor;
  EXPECT_EQ(bcSimulationCheckSweptVolumeCollisions(scene.sim, BBODYTYPE_AACONE, shape, motion, &params, nullptr,
                                                   nullptr),
            0);
  EXPECT_EQ(params.hitBody, scene.floor);
}
