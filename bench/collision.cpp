// Pair tests per second at rest: sphere against box, box against box, capsule against box and sphere against a
// 9,800-triangle terrain, the same shapes in the same kCount seeded poses through bcCollide and ODE's dCollide
// (up to four contacts each). Each iteration tests the next pose. The work is not the same for box against box:
// ours gives one contact, the deepest, for a touching box pair (the rule of our pair test) where ODE gives 2.4
// on average over these poses (the "contacts" counters, per pose: 0.79 against 1.91).
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "collision/collision.h"
#include "collision/collision_mesh.h"
#include "kernel/maths/quaternion.h"
#include "tools/cmes_writer.h"

namespace {

// Times two collision libraries on the same shapes, two functions per shape pair. Both functions
// of a pair draw their poses from the same seed, or share one terrain, and convert them to their
// library's conventions before timing starts. The timed loop then cycles through the poses, adds
// up the contacts returned and hands the sum to the report. ODE has to be initialised before its
// first geom is made, which a function-local static takes care of.
constexpr int kCount = 256;
// Both the length of every contact array and the limit passed with it, so the two must change
// together.
constexpr int kMax = 4;

struct Pose {
  float position[4];
  float orientation[4];  // as the collision library turns: the rows of its matrix are the turned axes
  // Read differently by each shape: radius for a sphere, half sides for a box, and for a capsule
  // half of size[0] as radius and twice size[1] as length.
  float size[3];
};

// The result depends only on the arguments, so both halves of a pair must pass the same three. The
// standard leaves the distributions' algorithms to the library, so another standard library may
// give other poses and contact averages.
std::vector<Pose> Poses(unsigned seed, float spread, bool turned) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::normal_distribution<float> g(0, 1);
  std::vector<Pose> poses(kCount);
  for (Pose& p : poses) {
    // Braced initialisers are evaluated left to right, which fixes the order of the draws. The
    // last two sizes are placeholders, replaced just below; each size ends up between 0.1 and 0.7.
    p = {{spread * u(rng), spread * u(rng), spread * u(rng), 1}, {0, 0, 0, 1}, {0.4f + 0.3f * u(rng), 0.4f, 0.5f}};
    p.size[1] = 0.4f + 0.3f * u(rng);
    p.size[2] = 0.4f + 0.3f * u(rng);
    if (turned) {
      float l = 0;
      // Four normal draws scaled to length 1 give a rotation with no preferred direction. Draws of
      // 1, 1, 1, 1 make l = 4, so each component becomes 0.5.
      for (float& c : p.orientation) c = g(rng), l += c * c;
      for (float& c : p.orientation) c /= std::sqrt(l);
    }
  }
  return poses;
}

// The turned axes of a pose (rows of its matrix).
void Axes(const float* q, float axes[3][4]) {
  float m[4][4];
  bmVanillaQuatToMatrix33(m, q);
  // Only the first three entries of each row are filled; axes[j][3] stays unset and must not be
  // read.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) axes[j][i] = m[j][i];
}

// ODE's rotation whose local axes x, y, z are the given world axes.
void OdeRotation(dGeomID geom, const float* x, const float* y, const float* z) {
  dMatrix3 r;
  // dMatrix3 is three rows of four, the fourth entry being padding, and it maps local to world, so
  // each axis goes in as a column. A y of {0, 0, 1} sets r[1] = 0, r[5] = 0 and r[9] = 1.
  for (int i = 0; i < 3; ++i) {
    r[i * 4 + 0] = x[i];
    r[i * 4 + 1] = y[i];
    r[i * 4 + 2] = z[i];
    r[i * 4 + 3] = 0;
  }
  dGeomSetRotation(geom, r);
}

struct Ode {
  Ode() { dInitODE2(0); }
  ~Ode() { dCloseODE(); }
};
// The first call initialises ODE and later calls do nothing; dCloseODE runs at program exit.
void OdeOnce() { static Ode ode; }

// The fixed box every pair meets.
const _TBCollisionAABox kBox{{-0.5f, -0.5f, -0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
dGeomID OdeBox() {
  OdeOnce();
  // ODE takes full side lengths and centres the box on its position, here the origin, so 1, 1, 1
  // spans -0.5 to 0.5 like kBox. The null space leaves the geom outside any space.
  static dGeomID box = dCreateBox(nullptr, 1, 1, 1);
  return box;
}

// Asks for the point, normal and depth, the same results dCollide writes into a dContactGeom.
constexpr int kFlags = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH;

// Call after the timed loop, when the iteration count is final. 79 hits in 100 iterations give
// 0.79 contacts per pose.
void Report(benchmark::State& state, int hits) {
  state.SetItemsProcessed(state.iterations());
  state.counters["contacts"] = double(hits) / double(state.iterations());
}

void BM_SphereBox_bcCollide(benchmark::State& state) {
  std::vector<_TBCollisionSphere> spheres;
  for (const Pose& p : Poses(1, 1.0f, false)) spheres.push_back({{p.position[0], p.position[1], p.position[2], 1}, p.size[0]});
  _TBCollision out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state)
    hits += bcCollide(BBODYTYPE_SPHERE, &spheres[size_t(i++ % kCount)], BBODYTYPE_AABOX, &kBox, nullptr, nullptr,
                      nullptr, kFlags, out, kMax);
  Report(state, hits);
}

void BM_SphereBox_dCollide(benchmark::State& state) {
  std::vector<dGeomID> spheres;
  for (const Pose& p : Poses(1, 1.0f, false)) {
    OdeOnce();
    dGeomID s = dCreateSphere(nullptr, p.size[0]);
    dGeomSetPosition(s, p.position[0], p.position[1], p.position[2]);
    spheres.push_back(s);
  }
  dContactGeom out[kMax];
  int i = 0, hits = 0;
  // The low 16 bits of the flags argument hold the contact limit, and the last argument is the
  // byte stride from one contact to the next.
  for (auto _ : state) hits += dCollide(spheres[size_t(i++ % kCount)], OdeBox(), kMax, out, sizeof out[0]);
  Report(state, hits);
  // These geoms belong to no space that would destroy them, so each is destroyed here.
  for (dGeomID s : spheres) dGeomDestroy(s);
}

void BM_BoxBox_bcCollide(benchmark::State& state) {
  std::vector<_TBCollisionBox> boxes;
  for (const Pose& p : Poses(2, 1.0f, true))
    boxes.push_back({{p.position[0], p.position[1], p.position[2], 1},
                     {p.orientation[0], p.orientation[1], p.orientation[2], p.orientation[3]},
                     {p.size[0], p.size[1], p.size[2], 0}});
  _TBCollision out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state)
    hits += bcCollide(BBODYTYPE_BOX, &boxes[size_t(i++ % kCount)], BBODYTYPE_AABOX, &kBox, nullptr, nullptr, nullptr,
                      kFlags, out, kMax);
  Report(state, hits);
}

void BM_BoxBox_dCollide(benchmark::State& state) {
  std::vector<dGeomID> boxes;
  for (const Pose& p : Poses(2, 1.0f, true)) {
    OdeOnce();
    // Doubled because the pose holds half sides: 0.4 becomes a side of 0.8.
    dGeomID b = dCreateBox(nullptr, 2 * p.size[0], 2 * p.size[1], 2 * p.size[2]);
    dGeomSetPosition(b, p.position[0], p.position[1], p.position[2]);
    float axes[3][4];
    Axes(p.orientation, axes);
    OdeRotation(b, axes[0], axes[1], axes[2]);
    boxes.push_back(b);
  }
  dContactGeom out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state) hits += dCollide(boxes[size_t(i++ % kCount)], OdeBox(), kMax, out, sizeof out[0]);
  Report(state, hits);
  for (dGeomID b : boxes) dGeomDestroy(b);
}

void BM_CapsuleBox_bcCollide(benchmark::State& state) {
  std::vector<_TBCollisionCapsule> capsules;
  for (const Pose& p : Poses(3, 1.0f, true))
    capsules.push_back({{p.position[0], p.position[1], p.position[2], 1},
                        {p.orientation[0], p.orientation[1], p.orientation[2], p.orientation[3]}, 0.5f * p.size[0],
                        2 * p.size[1]});
  _TBCollision out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state)
    hits += bcCollide(BBODYTYPE_CAPSULE, &capsules[size_t(i++ % kCount)], BBODYTYPE_AABOX, &kBox, nullptr, nullptr,
                      nullptr, kFlags, out, kMax);
  Report(state, hits);
}

void BM_CapsuleBox_dCollide(benchmark::State& state) {
  std::vector<dGeomID> capsules;
  for (const Pose& p : Poses(3, 1.0f, true)) {
    OdeOnce();
    // Same radius and length as in the bcCollide version. With h = 0.8 and an unturned pose, the
    // centre lies 0.4 above the pose's position.
    const float r = 0.5f * p.size[0], h = 2 * p.size[1];
    dGeomID c = dCreateCapsule(nullptr, r, h);
    float axes[3][4];
    Axes(p.orientation, axes);
    // ODE's capsule is centred and runs along its z; ours runs from its end along the turned y.
    dGeomSetPosition(c, p.position[0] + 0.5f * h * axes[1][0], p.position[1] + 0.5f * h * axes[1][1],
                     p.position[2] + 0.5f * h * axes[1][2]);
    // Putting the capsule's z on the turned y needs another axis negated: x cross -z is y, so the
    // matrix stays a rotation, where +z would make it a mirror image.
    const float minusZ[3] = {-axes[2][0], -axes[2][1], -axes[2][2]};
    OdeRotation(c, axes[0], minusZ, axes[1]);
    capsules.push_back(c);
  }
  dContactGeom out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state) hits += dCollide(capsules[size_t(i++ % kCount)], OdeBox(), kMax, out, sizeof out[0]);
  Report(state, hits);
  for (dGeomID c : capsules) dGeomDestroy(c);
}

// The terrain: 70 x 70 quads of a gentle swell, two triangles each.
constexpr int kGrid = 71;
// Vertex (i, j) sits at x = i, z = j and has index i * kGrid + j, which the triangles rely on.
struct Terrain {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<uint32_t, 3>> triangles;
  std::vector<std::array<float, 3>> centres;
  Terrain() {
    auto height = [](int i, int j) { return 0.5f * std::sin(0.3f * float(i)) * std::cos(0.2f * float(j)); };
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) positions.push_back({float(i), height(i, j), float(j)});
    for (int i = 0; i + 1 < kGrid; ++i)
      for (int j = 0; j + 1 < kGrid; ++j) {
        // The corners are a at (i, j), b one step along z, c one step along x and d diagonal to a.
        // For i = 2, j = 3 they are 145, 146, 216 and 217. Both triangles are wound so that their
        // normals point up, towards +y.
        const uint32_t a = uint32_t(i * kGrid + j), b = a + 1, c = a + kGrid, d = c + 1;
        triangles.push_back({a, b, d});
        triangles.push_back({a, d, c});
      }
    std::mt19937 rng(4);
    // The grid spans 0 to 70, so centres between 1 and 69 keep a sphere of radius 0.5 clear of the
    // border.
    std::uniform_real_distribution<float> u(1, float(kGrid - 2));
    for (int k = 0; k < kCount; ++k) {
      const float x = u(rng), z = u(rng);
      // The swell's formula again, at fractional coordinates. A centre 0.3 above the surface is
      // less than kRadius away, so every sphere cuts into the terrain.
      centres.push_back({x, 0.5f * std::sin(0.3f * x) * std::cos(0.2f * z) + 0.3f, z});
    }
  }
};
const Terrain& terrain() {
  static const Terrain t;
  return t;
}
constexpr float kRadius = 0.5f;

void BM_SphereMesh_bcCollide(benchmark::State& state) {
  // A box tree, as ODE's mesh is.
  const tools::CmesMesh recipe = tools::cmesFromTriangles(1, terrain().positions, terrain().triangles);
  const std::vector<uint8_t> bytes = tools::writeCollisionMesh(recipe);
  _TBCollisionMesh* mesh = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
  // Returns before the timed loop, with nothing to delete.
  if (!mesh) {
    state.SkipWithError("the mesh did not load");
    return;
  }
  _TBCollision out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& c = terrain().centres[size_t(i++ % kCount)];
    // Built inside the loop, as the ODE version also moves its sphere inside the loop.
    const _TBCollisionSphere sphere{{c[0], c[1], c[2], 1}, kRadius};
    hits += bcCollide(BBODYTYPE_SPHERE, &sphere, BBODYTYPE_MESH, mesh, nullptr, nullptr, nullptr, kFlags, out, kMax);
  }
  Report(state, hits);
  bDeleteCollisionMesh(mesh);
}

void BM_SphereMesh_dCollide(benchmark::State& state) {
  OdeOnce();
  // ODE keeps pointers to the vertex and index arrays instead of copying them, so both vectors
  // must stay alive and unresized until the mesh is destroyed.
  std::vector<float> vertices;
  for (const auto& p : terrain().positions) vertices.insert(vertices.end(), p.begin(), p.end());
  std::vector<dTriIndex> indices;
  for (const auto& t : terrain().triangles) indices.insert(indices.end(), t.begin(), t.end());
  dTriMeshDataID data = dGeomTriMeshDataCreate();
  // Counts are vertices and indices, not triangles: 71 * 71 = 5,041 and 3 * 9,800 = 29,400.
  // Strides are in bytes.
  dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), int(terrain().positions.size()),
                              indices.data(), int(indices.size()), 3 * sizeof(dTriIndex));
  dGeomID mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
  dGeomID sphere = dCreateSphere(nullptr, kRadius);
  dContactGeom out[kMax];
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& c = terrain().centres[size_t(i++ % kCount)];
    dGeomSetPosition(sphere, c[0], c[1], c[2]);
    hits += dCollide(sphere, mesh, kMax, out, sizeof out[0]);
  }
  Report(state, hits);
  dGeomDestroy(sphere);
  // The mesh geom refers to the trimesh data, so it goes first.
  dGeomDestroy(mesh);
  dGeomTriMeshDataDestroy(data);
}

}  // namespace

BENCHMARK(BM_SphereBox_bcCollide);
BENCHMARK(BM_SphereBox_dCollide);
BENCHMARK(BM_BoxBox_bcCollide);
BENCHMARK(BM_BoxBox_dCollide);
BENCHMARK(BM_CapsuleBox_bcCollide);
BENCHMARK(BM_CapsuleBox_dCollide);
BENCHMARK(BM_SphereMesh_bcCollide);
BENCHMARK(BM_SphereMesh_dCollide);
