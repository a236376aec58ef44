// Rigid-body steps per second on settling scenes, ours under method 0 (penetration springs, sleeping) beside
// ODE's dWorldQuickStep on the same shapes, step, friction and restitution, with ODE's sleeping (auto-disable)
// on too: a pyramid of 55 unit boxes (base 10) on a plane, 50 / 200 / 800 / 3,200 spheres of radius 0.5
// dropped on a 10,000-triangle terrain (a box-tree CMES, an ODE trimesh), and a stack of ten unit boxes on a
// plane. The boxes start a little apart and above the plane, so that they fall and settle rather than start out
// at rest and asleep. The stack under our method 3 (the constraint solver) is left out: it falls (mean height
// 2.1 where a standing stack has 4.9, penetration 1.2), so its time says nothing beside ODE's standing stack. Each iteration builds the
// scene untimed and runs kSteps steps of h = 1/240. Both sides report the largest penetration seen and the end
// state (the linear kinetic energy, the moving bodies' mean height and the top box's horizontal drift), so
// that speed is not bought with wrong physics; ours also splits its time by its stopwatches.
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "collision/collision_mesh.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contacts.h"
#include "tools/cmes_writer.h"

namespace {

// Ours allocates from the engine heap, as in the game: the bodies' addresses, which order their pairs, are then
// the same from build to build, and so is the end state.
const int heapReady = bInitHeap(nullptr, 23u << 20);

constexpr float kH = 1.0f / 240;
constexpr int kSteps = 960;                               // four simulated seconds
constexpr int kRun = 0x400002 | 0x8000;                   // fixed step, no actor coupling, stopwatches
constexpr float kRestitution = 0.25f, kFriction = 0.25f;  // our material 0 with itself
constexpr int kBase = 10;
constexpr int kStack = 10;
constexpr float kGap = 0.01f;   // between neighbouring boxes, sideways and upwards
constexpr float kDrop = 0.05f;  // the lowest boxes above the plane
constexpr float kRadius = 0.5f;
constexpr float kDropSpeed = -2.0f;  // the spheres leave downwards

// The terrain: 100 x 50 quads of a gentle swell, two triangles each.
constexpr int kGridX = 101, kGridZ = 51;
struct Terrain {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<uint32_t, 3>> triangles;
  Terrain() {
    for (int i = 0; i < kGridX; ++i)
      for (int j = 0; j < kGridZ; ++j)
        positions.push_back(
            {float(i) - 50, 0.5f * std::sin(0.3f * float(i)) * std::cos(0.2f * float(j)), float(j) - 25});
    for (int i = 0; i + 1 < kGridX; ++i)
      for (int j = 0; j + 1 < kGridZ; ++j) {
        const uint32_t a = uint32_t(i * kGridZ + j), b = a + 1, c = a + kGridZ, d = c + 1;
        triangles.push_back({a, b, d});
        triangles.push_back({a, d, c});
      }
  }
};
const Terrain& terrain() {
  static const Terrain t;
  return t;
}

// Where the scenes' dynamic bodies start.
std::vector<std::array<float, 3>> pyramid() {
  std::vector<std::array<float, 3>> at;
  for (int row = 0; row < kBase; ++row)
    for (int i = 0; i < kBase - row; ++i)
      at.push_back(
          {(float(i) - 0.5f * float(kBase - row - 1)) * (1 + kGap), 0.5f + kDrop + float(row) * (1 + kGap), 0});
  return at;
}
std::vector<std::array<float, 3>> stack() {
  std::vector<std::array<float, 3>> at;
  for (int i = 0; i < kStack; ++i) at.push_back({0, 0.5f + kDrop + float(i) * (1 + kGap), 0});
  return at;
}
// Layers of 20 x 16 spheres 1.5 apart, 1.2 above each other.
std::vector<std::array<float, 3>> drops(int count) {
  std::vector<std::array<float, 3>> at;
  for (int k = 0; k < count; ++k)
    at.push_back({float(k % 20) * 1.5f - 15, 3.0f + float(k / 320) * 1.2f, float(k / 20 % 16) * 1.5f - 12});
  return at;
}

struct Measures {
  float penetration = 0, kinetic = 0, height = 0, drift = 0;
};

void report(benchmark::State& state, const Measures& m) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
  state.counters["penetration"] = m.penetration;
  state.counters["kinetic"] = m.kinetic;
  state.counters["height"] = m.height;
  state.counters["drift"] = m.drift;
}

// The share of our step spent in each of its larger phases.
void shares(benchmark::State& state, const double* watches) {
  for (int i : {4, 10, 11, 15, 16, 17})
    state.counters[std::string("share ") + bSimStopwatchNames[i]] = watches[0] > 0 ? watches[i] / watches[0] : 0;
}

// Ours.
struct Ours {
  _TBSimulation* s;
  std::vector<_TBBody*> bodies;
  std::vector<_TBBody*> moving;
  _TBCollisionMesh* mesh = nullptr;
  double watches[BSIM_STOPWATCH_COUNT] = {};  // ticks per stopwatch over the run
  // Room for contacts: 2,048, or four for each of many bodies (3,200 spheres need more).
  explicit Ours(int bodies = 0) {
    benchmark::DoNotOptimize(heapReady);
    s = bcSimulationCreate(nullptr, std::max(2048, 4 * bodies), 0, nullptr, 0, 0, 4, nullptr, 0, 8);
    bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, kH);
  }
  ~Ours() {
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(s);
    if (mesh) bDeleteCollisionMesh(mesh);
  }
  _TBBody* add(EBBodyType type, void* shape, float mass, const std::array<float, 3>& at) {
    _TBCollisionGeometry* g = bcCollisionGeometryCreate(
        nullptr, type, shape, mass, nullptr, type == BBODYTYPE_MESH ? 0 : BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
    const float p[4] = {at[0], at[1], at[2], 1};
    _TBBody* b = bcBodyCreate(nullptr, g, nullptr, p, nullptr,
                              (mass > 0 ? BBODYFLAG_DYNAMIC : 0) | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
    bcSimulationAddBody(s, b, nullptr, nullptr);
    bodies.push_back(b);
    if (mass > 0) moving.push_back(b);
    return b;
  }
  void run(Measures& m) {
    for (int i = 0; i < kSteps; ++i) {
      bcSimulationStep(s, kH, kRun, 0, 0);
      for (int w = 0; w < BSIM_STOPWATCH_COUNT; ++w) watches[w] += double(s->stopwatches[w].average);
      for (int c = 0; c <= s->lastContact; ++c)
        if (s->contacts[c].flags & BCONTACT_INUSE)
          m.penetration = std::fmax(m.penetration, s->contacts[c].collision.depth);
    }
    m.kinetic = m.height = 0;
    for (_TBBody* b : moving) {
      const float* v = b->velocity;
      m.kinetic += 0.5f * b->geometry->mass * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      m.height += b->position[1] / float(moving.size());
    }
  }
};

// Unit boxes at the given places on a plane.
void BoxesOurs(benchmark::State& state, const std::vector<std::array<float, 3>>& places) {
  Measures m;
  double watches[BSIM_STOPWATCH_COUNT] = {};
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto o = std::make_unique<Ours>();
      _TBCollisionPlane ground{{0, 1, 0}, 0};
      o->add(BBODYTYPE_PLANE, &ground, 0, {0, 0, 0});
      for (const auto& at : places) {
        _TBCollisionBox box{};
        _UBGeometryType out;
        out.box = &box;
        bcCollisionPrimitiveCreate(out, sizeof box, BCOLLTYPE_BOX, 1, 1, 1);
        o->add(BBODYTYPE_BOX, &box, 1, at);
      }
      state.ResumeTiming();
      o->run(m);
      state.PauseTiming();
      const _TBBody* top = o->moving.back();
      m.drift = std::hypot(top->position[0], top->position[2]);
      for (int i = 0; i < BSIM_STOPWATCH_COUNT; ++i) watches[i] += o->watches[i];
    }
    state.ResumeTiming();
  }
  report(state, m);
  shares(state, watches);
}

void BM_Pyramid_Ours(benchmark::State& state) { BoxesOurs(state, pyramid()); }

void BM_Stack_Ours(benchmark::State& state) { BoxesOurs(state, stack()); }

void BM_SpheresOnMesh_Ours(benchmark::State& state) {
  Measures m;
  const tools::CmesMesh recipe = tools::cmesFromTriangles(1, terrain().positions, terrain().triangles);
  const std::vector<uint8_t> bytes = tools::writeCollisionMesh(recipe);
  double watches[BSIM_STOPWATCH_COUNT] = {};
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto o = std::make_unique<Ours>(int(state.range(0)));
      o->mesh = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
      o->add(BBODYTYPE_MESH, o->mesh, 0, {0, 0, 0});
      for (const auto& at : drops(int(state.range(0)))) {
        _TBCollisionSphere sphere{{0, 0, 0, 1}, kRadius};
        float v[4] = {0, kDropSpeed, 0, 1};
        bcBodySetVelocity(o->add(BBODYTYPE_SPHERE, &sphere, 1, at), v, BBODYAXES_WORLD);
      }
      state.ResumeTiming();
      o->run(m);
      state.PauseTiming();
      for (int i = 0; i < BSIM_STOPWATCH_COUNT; ++i) watches[i] += o->watches[i];
    }
    state.ResumeTiming();
  }
  report(state, m);
  shares(state, watches);
}

// ODE, with the same step and contact properties.
struct Ode {
  Ode() { dInitODE2(0); }
  ~Ode() { dCloseODE(); }
};
void OdeOnce() { static Ode ode; }

struct OdeScene {
  dWorldID world;
  dSpaceID space;
  dJointGroupID contacts;
  std::vector<dBodyID> bodies;
  float deepest = 0;
  OdeScene() {
    OdeOnce();
    world = dWorldCreate();
    dWorldSetGravity(world, 0, -9.8, 0);
    dWorldSetAutoDisableFlag(world, 1);
    space = dHashSpaceCreate(nullptr);
    contacts = dJointGroupCreate(0);
  }
  ~OdeScene() {
    dJointGroupDestroy(contacts);
    dSpaceDestroy(space);
    dWorldDestroy(world);
  }
  dBodyID add(dGeomID g, float mass, const std::array<float, 3>& at, bool box) {
    dBodyID b = dBodyCreate(world);
    dMass m;
    if (box)
      dMassSetBoxTotal(&m, mass, 1, 1, 1);
    else
      dMassSetSphereTotal(&m, mass, kRadius);
    dBodySetMass(b, &m);
    dBodySetPosition(b, at[0], at[1], at[2]);
    dGeomSetBody(g, b);
    bodies.push_back(b);
    return b;
  }
  static void near(void* data, dGeomID a, dGeomID b) {
    auto* scene = static_cast<OdeScene*>(data);
    dBodyID ba = dGeomGetBody(a), bb = dGeomGetBody(b);
    if (!ba && !bb) return;
    dContact c[4];
    const int n = dCollide(a, b, 4, &c[0].geom, sizeof c[0]);
    for (int i = 0; i < n; ++i) {
      scene->deepest = std::fmax(scene->deepest, float(c[i].geom.depth));
      c[i].surface.mode = dContactBounce | dContactApprox1;
      c[i].surface.mu = kFriction;
      c[i].surface.bounce = kRestitution;
      c[i].surface.bounce_vel = 0.1;
      dJointAttach(dJointCreateContact(scene->world, scene->contacts, &c[i]), ba, bb);
    }
  }
  void run(Measures& m) {
    for (int i = 0; i < kSteps; ++i) {
      dSpaceCollide(space, this, near);
      dWorldQuickStep(world, kH);
      dJointGroupEmpty(contacts);
    }
    m.penetration = std::fmax(m.penetration, deepest);
    m.kinetic = m.height = 0;
    for (dBodyID b : bodies) {
      const dReal* v = dBodyGetLinearVel(b);
      m.kinetic += 0.5f * float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      m.height += float(dBodyGetPosition(b)[1]) / float(bodies.size());
    }
  }
};

void BoxesOde(benchmark::State& state, const std::vector<std::array<float, 3>>& places) {
  Measures m;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto o = std::make_unique<OdeScene>();
      dCreatePlane(o->space, 0, 1, 0, 0);
      for (const auto& at : places) o->add(dCreateBox(o->space, 1, 1, 1), 1, at, true);
      state.ResumeTiming();
      o->run(m);
      state.PauseTiming();
      const dReal* top = dBodyGetPosition(o->bodies.back());
      m.drift = float(std::hypot(top[0], top[2]));
    }
    state.ResumeTiming();
  }
  report(state, m);
}

void BM_Pyramid_ODE(benchmark::State& state) { BoxesOde(state, pyramid()); }
void BM_Stack_ODE(benchmark::State& state) { BoxesOde(state, stack()); }

void BM_SpheresOnMesh_ODE(benchmark::State& state) {
  OdeOnce();
  std::vector<float> vertices;
  for (const auto& p : terrain().positions) vertices.insert(vertices.end(), p.begin(), p.end());
  std::vector<dTriIndex> indices;
  for (const auto& t : terrain().triangles) indices.insert(indices.end(), t.begin(), t.end());
  dTriMeshDataID data = dGeomTriMeshDataCreate();
  dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), int(terrain().positions.size()), indices.data(),
                              int(indices.size()), 3 * sizeof(dTriIndex));
  Measures m;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto o = std::make_unique<OdeScene>();
      dCreateTriMesh(o->space, data, nullptr, nullptr, nullptr);
      for (const auto& at : drops(int(state.range(0))))
        dBodySetLinearVel(o->add(dCreateSphere(o->space, kRadius), 1, at, false), 0, kDropSpeed, 0);
      state.ResumeTiming();
      o->run(m);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  report(state, m);
  dGeomTriMeshDataDestroy(data);
}

}  // namespace

BENCHMARK(BM_Pyramid_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pyramid_ODE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresOnMesh_Ours)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresOnMesh_ODE)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack_ODE)->Unit(benchmark::kMillisecond);
