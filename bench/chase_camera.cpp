// One chase-camera frame behind a target walking a circle in a walled room of
// 2,000 triangles: the orbit, the five sight rays and the sphere sweeps that
// slide it along the walls (up to 8). Beside it a plain reference that issues
// the same rays and sweeps, recorded from the camera over the same walk,
// straight to the world traces. Then a reset of a target shut in a cupboard
// in the middle of the room, where no direction is clear: the first sweep and
// two for each of 16 steps, 33 in all, beside the same 33 sweeps issued bare.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/one_simulation_world.h"
#include "collision/collision_mesh.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CChaseCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "tools/cmes_writer.h"

namespace {
constexpr float kHalf = 1000.0f;    // the room: x and z in -1000 to 1000
constexpr float kHeight = 600.0f;
constexpr int kFloorQuads = 20;     // 20 x 20 quads of floor: 800 triangles
constexpr int kWallAcross = 15;     // each wall 15 x 10 quads: 300 triangles, 1,200 for the four
constexpr int kWallUp = 10;
constexpr int kFrames = 600;        // the walk: ten seconds once round the circle
constexpr float kWalkRadius = 900.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kCupboard = 150.0f;  // half its size: a closed box of 12 triangles about the room's middle

struct TRay {
  float start[4], sweep[4];
};
struct TFrameTraces {
  std::vector<TRay> rays, sweeps;
};

// The camera with its rays and sweeps written down while it is recorded.
class RecordedChase : public CChaseCamera {
 public:
  RecordedChase() : CChaseCamera(kCameraBaseName, FCAMERA_DEFAULT_FLAGS) {}
  void CheckCameraLOS(float weight) override {
    if (record) {
      // The rays as the sight test draws them: from the camera's five points to the target's.
      const float* p = m_pxTargetTransform->position;
      const float t[3] = {p[0], p[1] + 80.0f + m_fTrackingHeight, p[2]};
      const float* e = m_afCurrentPosition;
      float side[3] = {-(e[2] - t[2]), 0.0f, e[0] - t[0]};
      const float l = std::sqrt(side[0] * side[0] + side[2] * side[2]);
      const float r = SweepRadius();
      const float s[3] = {l > 0.0f ? side[0] / l * r : 0.0f, 0.0f, l > 0.0f ? side[2] / l * r : 0.0f};
      const float ends[5][2][3] = {{{e[0], e[1], e[2]}, {t[0], t[1], t[2]}},
                                   {{e[0] - s[0], e[1], e[2] - s[2]}, {t[0] - 2 * s[0], t[1], t[2] - 2 * s[2]}},
                                   {{e[0] + s[0], e[1], e[2] + s[2]}, {t[0] + 2 * s[0], t[1], t[2] + 2 * s[2]}},
                                   {{e[0], e[1] + r, e[2]}, {t[0], t[1] + 2 * r, t[2]}},
                                   {{e[0], e[1] - r, e[2]}, {t[0], t[1] - 2 * r, t[2]}}};
      for (const auto& end : ends)
        record->rays.push_back({{end[0][0], end[0][1], end[0][2], 1.0f},
                                {end[1][0] - end[0][0], end[1][1] - end[0][1], end[1][2] - end[0][2], 0.0f}});
    }
    CChaseCamera::CheckCameraLOS(weight);
  }
  int CheckForAndResolveCollisions(float* start, float* move, float* end, float* normal, float* fallback,
                                   float* contact) override {
    ++sweeps;
    if (record) record->sweeps.push_back({{start[0], start[1], start[2], 1.0f}, {move[0], move[1], move[2], 0.0f}});
    return CChaseCamera::CheckForAndResolveCollisions(start, move, end, normal, fallback, contact);
  }
  TFrameTraces* record = nullptr;
  int64_t sweeps = 0;
};

void addQuads(std::vector<std::array<float, 3>>& positions, std::vector<std::array<uint32_t, 3>>& triangles,
              const float* origin, const float* u, const float* v, int nu, int nv) {
  const auto base = uint32_t(positions.size());
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const float a = float(i) / float(nu), b = float(j) / float(nv);
      positions.push_back({origin[0] + a * u[0] + b * v[0], origin[1] + a * u[1] + b * v[1],
                           origin[2] + a * u[2] + b * v[2]});
    }
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const uint32_t p = base + uint32_t(i * (nv + 1) + j), q = p + 1, r = p + uint32_t(nv + 1), s = r + 1;
      triangles.push_back({p, q, s});
      triangles.push_back({p, s, r});
    }
}

// One sector with one simulation holding the room's mesh, and the walker.
struct ChaseRoom {
  ChaseRoom() {
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    if (!base.build("chase")) return;
    world = base.world;
    _TBSimulation* simulation = base.simulation;
    if (!addRoom(simulation)) return;
    world->state = FWORLDSTATE_RUNNING;
    target = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    target->currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    target->currentTransform->AddRef(FREF_STRONG);
    camera = GAME_NEW RecordedChase();
    camera->m_unChaseFlags |= CHASE_ALWAYSROTATEBEHIND;
    camera->m_fBaseDistance = camera->m_fCurrentDistance = 425.0f;
    camera->m_fTargetHeightOffset = 100.0f;
    camera->SetWorld(world);
    walk(0);
    camera->m_unCameraFlags |= CAMERABASE_CURRENT | CAMERABASE_TRACKING;
    camera->SetTarget(target);
    // A lap to settle the orbit and the zoom, then one recorded: the reference replays its traces, the timed
    // camera walks on from there, lap after lap.
    for (int f = 0; f < kFrames; ++f) {
      walk(f);
      camera->Update(1.0f);
    }
    frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) {
      walk(f);
      camera->record = &frames[size_t(f)];
      camera->Update(1.0f);
    }
    camera->record = nullptr;
    camera->sweeps = 0;
    ready = true;
  }

  bool addRoom(_TBSimulation* simulation) {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<uint32_t, 3>> triangles;
    const float floorOrigin[3] = {-kHalf, 0.0f, -kHalf}, x[3] = {2 * kHalf, 0, 0}, z[3] = {0, 0, 2 * kHalf};
    addQuads(positions, triangles, floorOrigin, z, x, kFloorQuads, kFloorQuads);
    const float up[3] = {0, kHeight, 0};
    const float corners[4][3] = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
    for (int k = 0; k < 4; ++k) {
      const float* a = corners[k];
      const float* b = corners[(k + 1) % 4];
      const float along[3] = {b[0] - a[0], 0.0f, b[2] - a[2]};
      addQuads(positions, triangles, a, along, up, kWallAcross, kWallUp);
    }
    const float box[8][3] = {{-kCupboard, 0, -kCupboard}, {kCupboard, 0, -kCupboard}, {kCupboard, 0, kCupboard},
                             {-kCupboard, 0, kCupboard}, {-kCupboard, 2 * kCupboard, -kCupboard},
                             {kCupboard, 2 * kCupboard, -kCupboard}, {kCupboard, 2 * kCupboard, kCupboard},
                             {-kCupboard, 2 * kCupboard, kCupboard}};
    const auto first = uint32_t(positions.size());
    for (const auto& corner : box) positions.push_back({corner[0], corner[1], corner[2]});
    const uint32_t faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
      triangles.push_back({first + f[0], first + f[1], first + f[2]});
      triangles.push_back({first + f[0], first + f[2], first + f[3]});
    }
    triangleCount = int(triangles.size());
    meshBytes = tools::writeCollisionMesh(tools::cmesFromTriangles(1, positions, triangles));
    mesh = bDecodeCollisionMesh(meshBytes.data(), int(meshBytes.size()), 0);
    if (!mesh) return false;
    _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh, 1, nullptr, 0);
    _TBBody* room = g ? bcBodyCreate(nullptr, g, nullptr, mesh->centreOfMass, nullptr, BBODYFLAG_OWNSGEOMETRY, 0,
                                     nullptr)
                      : nullptr;
    if (!room) return false;
    bcSimulationAddBody(simulation, room, nullptr, nullptr);
    return true;
  }

  // Frame f of the walk: on the circle, facing along it.
  void walk(int f) {
    const float a = kTwoPi * float(f % kFrames) / float(kFrames);
    float* p = target->currentTransform->position;
    p[0] = kWalkRadius * std::cos(a);
    p[1] = 0.0f;
    p[2] = kWalkRadius * std::sin(a);
    const float heading = a + kTwoPi / 4.0f;  // the circle's tangent; its behind yaw
    float* q = target->currentTransform->rotation;
    q[0] = q[2] = 0.0f;
    q[1] = std::sin(-heading / 2.0f);
    q[3] = std::cos(-heading / 2.0f);
  }

  CGameMode_World* world = nullptr;
  _TBCollisionMesh* mesh = nullptr;
  CFWorldNode* target = nullptr;
  RecordedChase* camera = nullptr;
  OneSimulationWorld base;
  std::vector<uint8_t> meshBytes;
  std::vector<TFrameTraces> frames;
  int triangleCount = 0;
  bool ready = false;
};

ChaseRoom& room() {
  static const int heap = bInitHeap(nullptr, 23u << 20);
  static ChaseRoom r;
  benchmark::DoNotOptimize(heap);
  return r;
}

void BM_ChaseCameraFrame(benchmark::State& state) {
  ChaseRoom& r = room();
  if (!r.ready) {
    state.SkipWithError("the room did not build");
    return;
  }
  int f = 0;
  r.camera->sweeps = 0;
  for (auto _ : state) {
    r.walk(f++);
    r.camera->Update(1.0f);
    benchmark::DoNotOptimize(r.camera->m_afCurrentPosition);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["sweeps"] = double(r.camera->sweeps) / double(state.iterations());
  state.counters["triangles"] = double(r.triangleCount);
}

void BM_ReferenceTraces(benchmark::State& state) {
  ChaseRoom& r = room();
  if (!r.ready) {
    state.SkipWithError("the room did not build");
    return;
  }
  const float radius = r.camera->SweepRadius();
  size_t f = 0;
  int64_t sweeps = 0, hits = 0;
  CSweptVolumeCollisioninfo results[8];
  for (auto _ : state) {
    const TFrameTraces& t = r.frames[f++ % r.frames.size()];
    for (const TRay& ray : t.rays)
      hits += r.world->TraceRayIntoWorld(ray.start, ray.sweep, results, 8, nullptr, 0, 0, 0);
    for (const TRay& sweep : t.sweeps) {
      _TBCollisionSphere sphere = {{sweep.start[0], sweep.start[1], sweep.start[2], 1.0f}, radius};
      _UBGeometryType shape;
      shape.sphere = &sphere;
      hits += r.world->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep.sweep, results, 8, 8, nullptr, 0, 0, 0);
    }
    sweeps += int64_t(t.sweeps.size());
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["sweeps"] = double(sweeps) / double(state.iterations());
  state.counters["hits"] = double(hits) / double(state.iterations());
}

// The target in the cupboard, facing yaw 0.
void shutIn(ChaseRoom& r) {
  float* p = r.target->currentTransform->position;
  p[0] = p[1] = p[2] = 0.0f;
  float* q = r.target->currentTransform->rotation;
  q[0] = q[1] = q[2] = 0.0f;
  q[3] = 1.0f;
}

void BM_ChaseCameraResetInACupboard(benchmark::State& state) {
  ChaseRoom& r = room();
  if (!r.ready) {
    state.SkipWithError("the room did not build");
    return;
  }
  shutIn(r);
  for (auto _ : state) {
    r.camera->Reset(CCameraBase::RESET_BEHIND, 0.0f);
    benchmark::DoNotOptimize(r.camera->m_afIdealPosition);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["zoom"] = r.camera->m_fZoomFactor;
}

// The reset's 33 sweeps: from above the tracking point to the orbit at the desired pitch, the yaw stepping out
// by π/16 to either side.
void BM_ReferenceResetSweeps(benchmark::State& state) {
  ChaseRoom& r = room();
  if (!r.ready) {
    state.SkipWithError("the room did not build");
    return;
  }
  shutIn(r);
  const CChaseCamera& c = *r.camera;
  const float start[4] = {0.0f, 20.0f + c.m_fTrackingHeight, 0.0f, 1.0f};
  std::vector<std::array<float, 4>> sweeps;
  for (int k = 0; k <= 16; ++k)
    for (float side : {-1.0f, 1.0f}) {
      if (k == 0 && side > 0.0f) continue;
      const float yaw = side * float(k) * 0.19634955f, pitch = c.m_fDesiredPitch, d = c.m_fBaseDistance;
      sweeps.push_back({std::cos(pitch) * std::sin(yaw) * d, -std::sin(pitch) * d - start[1],
                        std::cos(pitch) * std::cos(yaw) * d, 0.0f});
    }
  CSweptVolumeCollisioninfo results[8];
  int64_t blocked = 0;
  for (auto _ : state) {
    for (const std::array<float, 4>& sweep : sweeps) {
      _TBCollisionSphere sphere = {{start[0], start[1], start[2], 1.0f}, c.SweepRadius()};
      _UBGeometryType shape;
      shape.sphere = &sphere;
      blocked += r.world->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep.data(), results, 8, 8, nullptr, 0, 0,
                                               0) > 0;
    }
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["sweeps"] = double(sweeps.size());
  state.counters["blocked"] = double(blocked) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_ChaseCameraFrame);
BENCHMARK(BM_ReferenceTraces);
BENCHMARK(BM_ChaseCameraResetInACupboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceResetSweeps)->Unit(benchmark::kMicrosecond);
