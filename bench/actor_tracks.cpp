// Nodes posed per millisecond from quantised key tracks: a 60-node actor with
// position, orientation and scale keys every two frames over a 400-frame
// clip, posed by baSetActorInstanceFrame at forward-moving times (the cache's
// case) and at random times, beside a naive reference of ours that finds
// each key by a linear search and keeps no cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "actor/animsegment.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"

namespace {

// Times are in 1024ths of a frame, so the clip runs from 0 to 409600, and a key every two frames
// gives each part 201 keys, both ends included.
constexpr int kNodes = 60, kFrames = 400, kKeyStep = 2;

struct Rig {
  _TBActor* actor = nullptr;
  _TBActorInstance* instance = nullptr;
};

// Builds the actor and its one instance on the first call and hands back the same pair afterwards.
// All four benchmarks pose that instance, so each starts from the pose the last one left.
Rig& rig() {
  static Rig r;
  if (r.actor) return r;
  bkInitCRCTable();
  bInitHeap(nullptr, 16u << 20);
  tools::ActrActor recipe;
  tools::ActrSegment clip;
  clip.crc = tools::nameCrc("clip");
  clip.end = kFrames * 1024;
  clip.tracks.resize(kNodes);
  // A chain of nodes, each keyed on every part.
  tools::ActrNode* parent = nullptr;
  for (int n = 0; n < kNodes; ++n) {
    tools::ActrNode node;
    node.crc = tools::nameCrc("n" + std::to_string(n));
    node.flags = 0x7;
    // Raw 0 to 65535 decodes to -1 to 1, the range of a quaternion component; a raw 1000 in a
    // position or scale adds 1.0 to that part's minimum.
    for (int c = 0; c < 4; ++c) node.orientationMin[c] = -1, node.orientationScale[c] = 2.0f / 65535;
    for (int c = 0; c < 3; ++c) node.positionScale[c] = node.scaleScale[c] = 0.001f;
    tools::ActrTrack& t = clip.tracks[size_t(n)];
    t.position.emplace();
    t.scale.emplace();
    t.orientation.emplace();
    for (int f = 0; f <= kFrames; f += kKeyStep) {
      const double a = 0.05 * f + n;
      // The value swings between 2768 and 62768, so neither it nor 65535 less it leaves 16 bits.
      // The node index shifts the phase, which gives the nodes different keys.
      const uint16_t v = uint16_t(32768 + 30000 * std::sin(a));
      t.position->push_back({uint16_t(f), {v, uint16_t(65535 - v), 1000}});
      t.scale->push_back({uint16_t(f), {1000, 1000, v}});
      const double h = 0.5 * std::sin(a);
      // The inverse of the orientation decode: -1 gives 0, 0 gives 32768 and 1 gives 65535. The
      // key is a turn about x by twice h, at most one radian either way.
      const auto q = [](double x) { return uint16_t(std::lround((x + 1) * 32767.5)); };
      t.orientation->push_back({uint16_t(f), {q(std::sin(h)), 32768, 32768, q(std::cos(h))}});
    }
    if (!parent) {
      recipe.roots.push_back(node);
      parent = &recipe.roots.back();
    } else {
      parent->children.push_back(node);
      parent = &parent->children.back();
    }
  }
  recipe.segments.push_back(clip);
  const std::vector<uint8_t> bytes = tools::writeActor(recipe);
  r.actor = bDecodeActor(bytes.data(), int(bytes.size()), 2, 1);
  r.instance = r.actor ? bInitActorInstance(nullptr, r.actor, 1, 0, __FILE__, __LINE__) : nullptr;
  return r;
}

// The fixed seed makes the sequence the same on every call, so both random runs pose identical
// times, 0 to 409599. The length is a power of two because the callers wrap their index with the
// mask 4095.
std::vector<int> randomTimes() {
  std::vector<int> times(4096);
  uint32_t x = 0x9E3779B9u;
  for (int& t : times) {
    x = x * 1664525u + 1013904223u;
    t = int(x % uint32_t(kFrames * 1024));
  }
  return times;
}

// The reference: each part's key by a linear search from the first, no cache.
template <typename Key>
int linearKey(const Key* keys, int count, int time) {
  // Finds the last key at or before the time: with keys on frames 0, 2, 4 and 6, time 5000 is past
  // 4096 but short of 6144, giving key 2. A time before the second key gives key 0, so the track
  // must hold at least one key.
  int k = 0;
  while (k + 1 < count && keys[k + 1].frame * 1024 <= time) ++k;
  return k;
}

void naivePose(_TBActorInstance* inst, int time) {
  const _TBActorAnimSegment* clip = inst->actor->segments[0];
  for (int i = 0; i < inst->nodeCount; ++i) {
    _TBActorNodeInstance* n = &inst->nodes[i];
    const _TBActorNode* node = inst->actor->nodes[n->nodeIndex];
    const _TBActorNodeTrack& t = clip->tracks[n->nodeIndex];
    const auto three = [time](float* out, const _TBAnimQuantisation3& q, const _TBAnimKey3* keys, int count) {
      const int k = linearKey(keys, count, time);
      const int next = k + 1 < count ? k + 1 : k;
      // The fraction of the way to the next key: time 5000 between frames 4 and 6 gives 904 /
      // 2048, about 0.44. On the last key next equals k, and the fixed 0 holds that key and avoids
      // a division by zero.
      const float a = next == k ? 0.0f : float(time - keys[k].frame * 1024) / float((keys[next].frame - keys[k].frame) * 1024);
      for (int c = 0; c < 3; ++c) {
        const float from = q.minimum[c] + float(keys[k].value[c]) * q.scale[c];
        const float to = q.minimum[c] + float(keys[next].value[c]) * q.scale[c];
        out[c] = from + a * (to - from);
      }
    };
    three(n->position, node->positionQuant, t.positionKeys, t.positionKeyCount);
    three(n->scale, node->scaleQuant, t.scaleKeys, t.scaleKeyCount);
    const _TBAnimKey4* keys = t.orientationKeys;
    const int k = linearKey(keys, t.orientationKeyCount, time);
    const int next = k + 1 < t.orientationKeyCount ? k + 1 : k;
    float from[4], to[4];
    for (int c = 0; c < 4; ++c) {
      from[c] = node->orientationQuant.minimum[c] + float(keys[k].value[c]) * node->orientationQuant.scale[c];
      to[c] = node->orientationQuant.minimum[c] + float(keys[next].value[c]) * node->orientationQuant.scale[c];
    }
    const float a = next == k ? 0.0f : float(time - keys[k].frame * 1024) / float((keys[next].frame - keys[k].frame) * 1024);
    bmVanillaQuatSlerp(n->orientation, from, to, a);
  }
}

// Items are nodes posed: items per second ÷ 1000 is nodes per millisecond.
void count(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kNodes); }

void BM_PoseForward(benchmark::State& state) {
  Rig& r = rig();
  int t = 0;
  for (auto _ : state) {
    baSetActorInstanceFrame(r.instance, r.actor, unsigned(t));
    // A step of 273 is about a quarter of a frame, so seven or eight poses in a row fall between
    // the same two keys; the time wraps to the start after about 1500 poses.
    t = (t + 273) % (kFrames * 1024);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_PoseForward);

void BM_PoseRandom(benchmark::State& state) {
  Rig& r = rig();
  const std::vector<int> times = randomTimes();
  size_t i = 0;
  for (auto _ : state) {
    baSetActorInstanceFrame(r.instance, r.actor, unsigned(times[i++ & 4095]));
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_PoseRandom);

void BM_NaiveForward(benchmark::State& state) {
  Rig& r = rig();
  int t = 0;
  for (auto _ : state) {
    naivePose(r.instance, t);
    // The same step and wrap as in BM_PoseForward, so both runs walk through the same times.
    t = (t + 273) % (kFrames * 1024);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_NaiveForward);

void BM_NaiveRandom(benchmark::State& state) {
  Rig& r = rig();
  const std::vector<int> times = randomTimes();
  size_t i = 0;
  for (auto _ : state) {
    naivePose(r.instance, times[i++ & 4095]);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_NaiveRandom);

}  // namespace
