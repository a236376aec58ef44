// One frame of the player's gust at full strength over 2,000 small crates
// strewn round the player (the nodes of a level, each with its body): every
// prop's reach test, the cone test in the player's frame and the push sent
// to those inside. Beside it a plain reference of ours running the same reach
// and cone test and the same push sums over flat arrays of positions and
// radii. Then the 2.5D shot's target search over the same props, beside a
// plain nearest-ahead search over the flat arrays.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/player/CMainCharacterStateAttack.h"
#include "game/player/CMainCharacterStatePuff.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "tests/support/player_world.h"

namespace {
constexpr int kProps = 2000;
constexpr float kField = 1400.0f;  // the crates lie within +-this of the player in x and z
constexpr float kHalf = 10.0f;     // the crates' half size

struct GustWorld : player_world::PlayerWorldTest {
  GustWorld() {
    SetUp();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-kField, kField);
    std::vector<tools::WorldNode> crates;
    for (int i = 0; i < kProps; ++i) {
      const float x = at(random), z = at(random);
      positions.push_back({x, kHalf, z});
      crates.push_back(player_world::fadingPillar("Crate" + std::to_string(i), x, kHalf, z, 2.0f * kHalf,
                                                  2.0f * kHalf, 2.0f * kHalf));
    }
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, player_world::playerPad(), {}, 1, true,
              crates);
    start();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    snivvet->states.Puff.strength = PUFF_FULL_STRENGTH;
    const CFWorldNodeSimulationObject* first = as<CFWorldNodeSimulationObject>("Crate0");
    radius = first && *first->bodyHandle && (*first->bodyHandle)->geometry ? (*first->bodyHandle)->geometry->radius
                                                                            : 0.0f;
  }
  ~GustWorld() override { TearDown(); }
  void TestBody() override {}

  std::vector<std::array<float, 3>> positions;
  float radius = 0.0f;
};

GustWorld& gustWorld() {
  static GustWorld w;
  return w;
}

void BM_GustFrame(benchmark::State& state) {
  GustWorld& w = gustWorld();
  int hits = 0, empty = 0;
  for (auto _ : state) {
    CFSystem::timeRunningSeconds += 1.0f / 60.0f;
    hits = w.snivvet->states.Puff.Gust();
    empty += hits == 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["props"] = kProps;
  state.counters["pushed"] = hits;
  state.counters["emptyFrames"] = empty;
}
BENCHMARK(BM_GustFrame)->Unit(benchmark::kMicrosecond);

// The reference: the player's frame from its quaternion, then for each position and radius the reach test,
// the cone (or the far part's sphere) and the push with its flutter.
struct Plain {
  std::vector<float> x, y, z, r;
  uint32_t seed = 1;
  float fraction() {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 16) & 0x7FFF) / 32767.0f;
  }
  static float factor(const float* l, float r) {
    const float inner = PUFF_INNER_RADIUS + r, outer = PUFF_OUTER_RADIUS + r;
    float e, from, to;
    if (l[2] >= PUFF_CONE_LENGTH) {
      const float d = l[2] - PUFF_CONE_LENGTH;
      e = std::sqrt(l[0] * l[0] + l[1] * l[1] + d * d);
      from = inner, to = outer;
    } else {
      if (l[2] <= 0.0f) return 0.0f;
      const float s = l[2] / (PUFF_CONE_SLOPE * PUFF_CONE_LENGTH);
      e = std::sqrt(l[0] * l[0] + l[1] * l[1]);
      from = inner * s, to = outer * s;
    }
    return e < from ? 1.0f : e > to ? 0.0f : (to - e) / (to - from);
  }
  int frame(const float* at, const float* q, float strength, float time, float* sum) {
    // Right, up and forward (-z) turned by q.
    const float xx = q[0] * q[0], yy = q[1] * q[1], zz = q[2] * q[2];
    const float xy = q[0] * q[1], xz = q[0] * q[2], yz = q[1] * q[2];
    const float wx = q[3] * q[0], wy = q[3] * q[1], wz = q[3] * q[2];
    const float axes[3][3] = {{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)},
                              {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)},
                              {-2.0f * (xz + wy), -2.0f * (yz - wx), -(1.0f - 2.0f * (xx + yy))}};
    const float t = std::fmod(time, 6.2831853f), t2 = std::fmod(2.0f * time, 6.2831853f);
    int hits = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      float d[3] = {x[i] - at[0], y[i] - at[1], z[i] - at[2]};
      const float reach = strength + r[i];
      if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= reach * reach) continue;
      d[1] -= PUFF_MOUTH_HEIGHT;
      float l[3];
      for (int k = 0; k < 3; ++k) l[k] = d[0] * axes[k][0] + d[1] * axes[k][1] + d[2] * axes[k][2];
      const float f = factor(l, r[i]);
      if (f <= 0.0f) continue;
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float scale = length > 0.0f ? PUFF_PUSH * f * strength / (PUFF_FULL_STRENGTH + r[i]) / length : 0.0f;
      const float flutter = PUFF_FLUTTER * f;
      sum[0] += d[0] * scale + flutter * std::sin(t) * (0.5f + 0.5f * fraction());
      sum[1] += d[1] * scale + flutter * std::cos(t2) * (0.5f + 0.5f * fraction());
      sum[2] += d[2] * scale + flutter * std::cos(t) * (0.5f + 0.5f * fraction());
      ++hits;
    }
    return hits;
  }
};

Plain plainOf(const GustWorld& w) {
  Plain p;
  for (const auto& a : w.positions) {
    p.x.push_back(a[0]);
    p.y.push_back(a[1]);
    p.z.push_back(a[2]);
    p.r.push_back(w.radius);
  }
  return p;
}

void BM_GustPlainReference(benchmark::State& state) {
  GustWorld& w = gustWorld();
  Plain p = plainOf(w);
  const float* at = w.snivvet->currentTransform->position;
  const float* q = w.snivvet->currentTransform->rotation;
  float time = 0.0f, sum[3] = {};
  int hits = 0;
  for (auto _ : state) {
    time += 1.0f / 60.0f;
    hits = p.frame(at, q, PUFF_FULL_STRENGTH, time, sum);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["props"] = kProps;
  state.counters["pushed"] = hits;
}
BENCHMARK(BM_GustPlainReference)->Unit(benchmark::kMicrosecond);

// The 2.5D shot's search: the nearest target within range and half-angle ahead (none of the crates is one, so
// every prop is looked at and passed over).
void BM_ShotTargetSearch(benchmark::State& state) {
  GustWorld& w = gustWorld();
  const float* at = w.snivvet->currentTransform->position;
  int found = 0;
  for (auto _ : state) {
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    found = CMainCharacterStateAttack::CalculateNearestProjectileTarget2_5D(at, q, 1);
    benchmark::DoNotOptimize(q);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_ShotTargetSearch)->Unit(benchmark::kMicrosecond);

// The reference search: each position's offset, its distance and the angle test against the facing.
void BM_ShotTargetPlainReference(benchmark::State& state) {
  GustWorld& w = gustWorld();
  Plain p = plainOf(w);
  const float* at = w.snivvet->currentTransform->position;
  const float cosLimit = std::cos(ATTACK_AIM_HALF_ANGLE);
  int best = -1;
  for (auto _ : state) {
    float bestD2 = ATTACK_AIM_RANGE * ATTACK_AIM_RANGE;
    best = -1;
    for (size_t i = 0; i < p.x.size(); ++i) {
      const float d[3] = {at[0] - p.x[i], at[1] - p.y[i] - p.r[i], at[2] - p.z[i]};
      const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const float along = d[2];  // facing +z: ahead when the offset back to the origin points against it
      if (d2 < bestD2 && d2 > 0.0f && along > cosLimit * std::sqrt(d2)) bestD2 = d2, best = int(i);
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_ShotTargetPlainReference)->Unit(benchmark::kMicrosecond);
}  // namespace
