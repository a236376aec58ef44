// Nearest-hit segment queries into a simulation of 250 / 1,000 / 4,000 boxes
// and spheres over a 10k-triangle "CMES" floor, beside Bullet's closest-hit
// ray test on the same shapes and segments.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "collision/collision_mesh.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_query.h"
#include "tools/cmes_writer.h"

namespace {

// Turns a shape count into a fixed pseudo-random scene and times the same segments against it in
// two engines. Scene holds plain arrays and scene() keeps them alive, so both benchmarks read
// identical input for a given count. Each benchmark builds its own engine's objects before the
// timed loop, casts one segment per iteration and reports the share that hit, which lets the two
// results be compared.
constexpr int kGrid = 71;  // 70 x 70 quads, two triangles each: 9,800 triangles
constexpr int kSegments = 512;
constexpr float kExtent = float(kGrid - 1);

struct Scene {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<uint32_t, 3>> triangles;
  std::vector<std::array<float, 4>> shapes;  // x, y, z, size; even entries boxes of side size, odd spheres
  std::vector<std::array<float, 6>> segments;  // start, delta
  explicit Scene(int count) {
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j)
        positions.push_back({float(i), 0.5f * std::sin(0.3f * float(i)) * std::cos(0.2f * float(j)), float(j)});
    for (int i = 0; i + 1 < kGrid; ++i)
      for (int j = 0; j + 1 < kGrid; ++j) {
        // Positions are pushed with j running fastest, so vertex (i, j) has index i * kGrid + j.
        // The first quad gives triangles {0, 1, 72} and {0, 72, 71}, both wound so that their
        // normals point to +y.
        const uint32_t a = uint32_t(i * kGrid + j), b = a + 1, c = a + kGrid, d = c + 1;
        triangles.push_back({a, b, d});
        triangles.push_back({a, d, c});
      }
    unsigned s = 7;
    auto next = [&s](float lo, float hi) {
      // The fixed seed repeats the same scene on each run. The low bits of such a generator have
      // short periods, so bits 8 to 23 are used: the first draw is 27733, and next(1, 69) returns
      // about 29.8.
      s = s * 1103515245u + 12345u;
      return lo + (hi - lo) * float((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 0; k < count; ++k) shapes.push_back({next(1, kExtent - 1), next(2, 20), next(1, kExtent - 1), 1});
    // The shapes have already drawn three numbers each, so a different count also gives different
    // segments.
    for (int k = 0; k < kSegments; ++k) {
      const float x = next(1, kExtent - 1), z = next(1, kExtent - 1);
      // The segment falls from y = 25 to y = -5 between two points inside the floor's edges. The
      // floor stays within 0.5 of y = 0, so the segment crosses it even where no shape stands.
      segments.push_back({x, 25, z, next(1, kExtent - 1) - x, -30, next(1, kExtent - 1) - z});
    }
  }
};
const Scene& scene(int count) {
  static std::map<int, Scene> scenes;
  // A Scene is built only for a count not seen before, and std::map keeps earlier references valid
  // when entries are added.
  return scenes.try_emplace(count, count).first->second;
}

// The engine heap fits in the first arena (24 MB).
const int heapReady = bInitHeap(nullptr, 23u << 20);

void BM_NearestSegment_Simulation(benchmark::State& state) {
  benchmark::DoNotOptimize(heapReady);
  const Scene& sc = scene(int(state.range(0)));
  const std::vector<uint8_t> bytes =
      tools::writeCollisionMesh(tools::cmesFromTriangles(1, sc.positions, sc.triangles));
  _TBCollisionMesh* mesh = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
  _TBSimulation* sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 0, nullptr, 0, 0);
  if (!mesh || !sim) {
    state.SkipWithError("the scene did not build");
    return;
  }
  bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  std::vector<_TBBody*> bodies;
  auto add = [&](_TBCollisionGeometry* g, const float* p) {
    bodies.push_back(bcBodyCreate(nullptr, g, nullptr, p, nullptr, BBODYFLAG_OWNSGEOMETRY, 0, nullptr));
    bcSimulationAddBody(sim, bodies.back(), nullptr, nullptr);
  };
  // The geometry centres the mesh on its centre of mass: the body stands there for the triangles to lie where
  // the scene put them.
  add(bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh, 1, nullptr, 0), mesh->centreOfMass);
  for (size_t k = 0; k < sc.shapes.size(); ++k) {
    const auto& s = sc.shapes[k];
    const float p[4] = {s[0], s[1], s[2], 1};
    if (k % 2 == 0) {
      _TBCollisionBox box{{0, 0, 0, 1}, {0, 0, 0, 1}, {s[3] / 2, s[3] / 2, s[3] / 2}};
      // The box is a local that ends with this pass, hence the flags for a copied shape owned by
      // the geometry.
      add(bcCollisionGeometryCreate(nullptr, BBODYTYPE_BOX, &box, 1, nullptr, BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE),
          p);
    } else {
      _TBCollisionSphere sphere{{0, 0, 0, 1}, s[3] / 2};
      add(bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &sphere, 1, nullptr,
                                    BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE),
          p);
    }
  }
  TBSimRayTestParams params;
  _TBCollision hit[1];
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& g = sc.segments[size_t(i++ % kSegments)];
    float start[4] = {g[0], g[1], g[2], 1}, delta[4] = {g[3], g[4], g[5], 1};
    bcSimRayTestParamsReset(&params);
    params.flags = BSIMRAY_NEAREST | BCOLLFLAG_TIME | BCOLLFLAG_POINT;
    params.results = hit;
    hits += bcSimulationCheckRayCollisions(sim, start, delta, &params, nullptr, nullptr) > 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = double(hits) / double(state.iterations());
  for (_TBBody* b : bodies) bcBodyDelete(b, 0);
  bcSimulationDelete(sim);
  // The mesh's geometry was created without the ownership flag, so the mesh is deleted here, after
  // its body.
  bDeleteCollisionMesh(mesh);
}

void BM_NearestSegment_Bullet(benchmark::State& state) {
  const Scene& sc = scene(int(state.range(0)));
  btTriangleMesh triangles;
  for (const auto& tri : sc.triangles) {
    btVector3 v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = btVector3(sc.positions[tri[k]][0], sc.positions[tri[k]][1], sc.positions[tri[k]][2]);
    triangles.addTriangle(v[0], v[1], v[2]);
  }
  btBvhTriangleMeshShape floorShape(&triangles, true);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btCollisionObject floor;
  floor.setCollisionShape(&floorShape);
  world.addCollisionObject(&floor);
  // These are half extents, giving a unit box shared by all even entries. s[3] is not read here,
  // so a new size in Scene must be repeated by hand.
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  btSphereShape sphere(0.5f);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (size_t k = 0; k < sc.shapes.size(); ++k) {
    const auto& s = sc.shapes[k];
    objects.push_back(std::make_unique<btCollisionObject>());
    objects.back()->setCollisionShape(k % 2 == 0 ? static_cast<btCollisionShape*>(&box) : &sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(s[0], s[1], s[2]));
    objects.back()->setWorldTransform(t);
    world.addCollisionObject(objects.back().get());
  }
  world.updateAabbs();
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& g = sc.segments[size_t(i++ % kSegments)];
    const btVector3 from(g[0], g[1], g[2]), to(g[0] + g[3], g[1] + g[4], g[2] + g[5]);
    // The callback carries the closest fraction found so far, so a reused one would cut the next
    // ray short.
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    world.rayTest(from, to, result);
    hits += result.hasHit();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = double(hits) / double(state.iterations());
  // The objects are declared after world and so destroyed before it. They are removed first
  // because the world's destructor still visits the objects it holds.
  for (auto& o : objects) world.removeCollisionObject(o.get());
  world.removeCollisionObject(&floor);
}

}  // namespace

BENCHMARK(BM_NearestSegment_Simulation)->Arg(250)->Arg(1000)->Arg(4000);
BENCHMARK(BM_NearestSegment_Bullet)->Arg(250)->Arg(1000)->Arg(4000);
