// Animation-tree updates per millisecond: 100 instances of a 60-node actor,
// each with a tree of 8 animation children at different weights under its
// root (two of them weighted on part of the skeleton only), updated a tick
// at a time; beside a naive reference of ours that finds every key by a
// linear search from the first and blends every child at every node.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animtree.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"

namespace {

constexpr int kNodes = 60, kClips = 8, kFrames = 120, kKeyStep = 2, kInstances = 100;

struct Rig {
  _TBActor* actor = nullptr;
  std::vector<_TBActorInstance*> instances;
};

// Builds clip c with position and orientation keys on every node. The clips lie one after another
// on a shared timeline: clip 1 starts at frame 122 and ends at frame 242, which is 124928 to
// 247808 in 1024ths of a frame.
tools::ActrSegment keyedClip(int c) {
  tools::ActrSegment clip;
  clip.crc = tools::nameCrc("clip" + std::to_string(c));
  clip.groupCrc = clip.crc;
  clip.start = c * (kFrames + 2) * 1024;
  clip.end = clip.start + kFrames * 1024;
  clip.tracks.resize(kNodes);
  // Key frames count from the start of the timeline, not of the clip, because the key search
  // compares them with timeline times. The largest, 7 * 122 + 120 = 974, fits the key's 16 bits.
  const int first = c * (kFrames + 2);
  for (int n = 0; n < kNodes; ++n) {
    tools::ActrTrack& t = clip.tracks[size_t(n)];
    t.position.emplace();
    t.orientation.emplace();
    for (int f = 0; f <= kFrames; f += kKeyStep) {
      const double a = 0.05 * f + n + c;
      const uint16_t v = uint16_t(32768 + 30000 * std::sin(a));
      t.position->push_back({uint16_t(first + f), {v, uint16_t(65535 - v), 1000}});
      const double h = 0.5 * std::sin(a);
      const auto q = [](double x) { return uint16_t(std::lround((x + 1) * 32767.5)); };
      t.orientation->push_back({uint16_t(first + f), {q(std::sin(h)), 32768, 32768, q(std::cos(h))}});
    }
  }
  return clip;
}

Rig& rig() {
  static Rig r;
  if (r.actor) return r;
  bkInitCRCTable();
  bInitHeap(nullptr, 16u << 20);
  tools::ActrActor recipe;
  tools::ActrNode* parent = nullptr;
  for (int n = 0; n < kNodes; ++n) {
    tools::ActrNode node;
    node.crc = tools::nameCrc(n == 1 ? std::string("motion") : "n" + std::to_string(n));
    node.flags = 0x3;
    for (int c = 0; c < 4; ++c) node.orientationMin[c] = -1, node.orientationScale[c] = 2.0f / 65535;
    for (int c = 0; c < 3; ++c) node.positionScale[c] = 0.001f;
    if (!parent) {
      recipe.roots.push_back(node);
      // The pointer must go to the copy held inside the recipe, not to the local node. Each
      // container receives a single node, so no later push can move the element it points to.
      parent = &recipe.roots.back();
    } else {
      parent->children.push_back(node);
      parent = &parent->children.back();
    }
  }
  for (int c = 0; c < kClips; ++c) recipe.segments.push_back(keyedClip(c));
  const std::vector<uint8_t> bytes = tools::writeActor(recipe);
  r.actor = bDecodeActor(bytes.data(), int(bytes.size()), 2, 1);
  if (!r.actor) return r;
  for (int i = 0; i < kInstances; ++i) {
    _TBActorInstance* inst = bInitActorInstance(nullptr, r.actor, kClips + 2, BACTORINST_ANIMTREE, __FILE__, __LINE__);
    inst->visibility = 1;
    for (int c = 0; c < kClips; ++c) {
      _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, nullptr, 0);
      // naiveTrees repeats the start positions, rates and weights set here, and naiveUpdate splits
      // the skeleton at the same node 30; change them together, or the two benchmarks stop doing
      // comparable work.
      baAnimTreeSetNodeType_Animation(inst, n, r.actor->segments[c], 1.0f + 0.1f * c, 0.01f * i, 0, -1);
      baAnimTreeSetNodeBlend(n, 0.2f + 0.1f * c, 0.0f, -1.0f, BANIMTREEBLEND_NODE);
      // Two children drive only the upper half of the chain.
      if (c >= kClips - 2) baAnimTreeSetActorNodeBlend(n, &inst->nodes[0], 0.0f, BANIMTREEBLEND_NODE);
      if (c >= kClips - 2) baAnimTreeSetActorNodeBlend(n, &inst->nodes[kNodes / 2], 1.0f, BANIMTREEBLEND_NODE);
    }
    r.instances.push_back(inst);
  }
  return r;
}

// The reference's own state of one instance: each child's position, speed and weight.
struct NaiveChild {
  const _TBActorAnimSegment* clip;
  // The position is a fraction of the clip, 0 to 1, and the speed is the fraction added at each
  // update.
  float position, speed, weight;
  bool upperOnly;
};
std::vector<std::vector<NaiveChild>> naiveTrees() {
  Rig& r = rig();
  std::vector<std::vector<NaiveChild>> trees(kInstances);
  for (int i = 0; i < kInstances; ++i)
    for (int c = 0; c < kClips; ++c) {
      const _TBActorAnimSegment* s = r.actor->segments[c];
      // Child 0 advances by 1/120 an update, one frame of its clip, while child 7 needs 204
      // updates to run through. Instances start 0.01 apart, so they sample different times.
      trees[size_t(i)].push_back({s, 0.01f * i, 1.0f / (kFrames * (1.0f + 0.1f * c)), 0.2f + 0.1f * c, c >= kClips - 2});
    }
  return trees;
}

template <typename Key>
int linearKey(const Key* keys, int count, int time) {
  int k = 0;
  while (k + 1 < count && keys[k + 1].frame * 1024 <= time) ++k;
  return k;
}

// Samples one node of one clip: the position along a straight line between two decoded keys, the
// orientation by slerp. Each part has its own key search because the two tracks carry separate key
// counts.
void naivePose(float* position, float* orientation, const _TBActorNode* node, const _TBActorNodeTrack& t, int time) {
  const _TBAnimKey3* p = t.positionKeys;
  int k = linearKey(p, t.positionKeyCount, time);
  int next = k + 1 < t.positionKeyCount ? k + 1 : k;
  // In clip 1, time 126000 lies between the keys on frames 122 and 124, giving 1072 / 2048, about
  // 0.52. Past the last key the fraction is 0, which holds that key.
  float a = next == k ? 0.0f : float(time - p[k].frame * 1024) / float((p[next].frame - p[k].frame) * 1024);
  for (int c = 0; c < 3; ++c) {
    const float from = node->positionQuant.minimum[c] + float(p[k].value[c]) * node->positionQuant.scale[c];
    const float to = node->positionQuant.minimum[c] + float(p[next].value[c]) * node->positionQuant.scale[c];
    position[c] = from + a * (to - from);
  }
  const _TBAnimKey4* q = t.orientationKeys;
  k = linearKey(q, t.orientationKeyCount, time);
  next = k + 1 < t.orientationKeyCount ? k + 1 : k;
  a = next == k ? 0.0f : float(time - q[k].frame * 1024) / float((q[next].frame - q[k].frame) * 1024);
  float from[4], to[4];
  for (int c = 0; c < 4; ++c) {
    from[c] = node->orientationQuant.minimum[c] + float(q[k].value[c]) * node->orientationQuant.scale[c];
    to[c] = node->orientationQuant.minimum[c] + float(q[next].value[c]) * node->orientationQuant.scale[c];
  }
  bmVanillaQuatSlerp(orientation, from, to, a);
}

// Every child evaluated at every node and blended there in turn, each by its share of the weights so far.
void naiveUpdate(_TBActorInstance* inst, std::vector<NaiveChild>& children) {
  // Positions advance once, before the node loop, so all nodes of the instance sample a child at
  // the same time. Just values above 1 wrap; exactly 1 still samples the clip's end.
  for (NaiveChild& c : children) {
    c.position += c.speed;
    while (c.position > 1.0f) c.position -= 1.0f;
  }
  for (int i = 0; i < inst->nodeCount; ++i) {
    _TBActorNodeInstance* n = &inst->nodes[i];
    const _TBActorNode* node = inst->actor->nodes[n->nodeIndex];
    float sum = 0.0f;
    for (const NaiveChild& c : children) {
      const float w = c.upperOnly && i < kNodes / 2 ? 0.0f : c.weight;
      // Skipping a child without weight saves its evaluation and keeps the sum above zero for the
      // division below.
      if (w <= 0.0f) continue;
      sum += w;
      // Position 0.5 in clip 1 gives 124928 + 61440 = 186368, which is frame 182.
      const int time = c.clip->startTime + int(c.position * float(c.clip->endTime - c.clip->startTime));
      float p[4], q[4];
      naivePose(p, q, node, c.clip->tracks[n->nodeIndex], time);
      // The first weighted child gets a share of 1, which replaces the pose left by the previous
      // update. With weights 0.2 and 0.3 the second then gets 0.3 / 0.5 = 0.6, leaving the first
      // 0.4, so positions end as the weighted average without a separate normalising pass.
      // Orientations are slerped in turn, so their result can depend on the order of the children.
      const float f = w / sum;
      bmVanillaVectorCombine(n->position, 1.0f - f, p, f);
      bmVanillaQuatSlerp(n->orientation, n->orientation, q, f);
    }
  }
}

// Items are instances updated: items per second ÷ 1000 is instances per millisecond.
void count(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kInstances); }

void BM_TreeUpdate(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    for (_TBActorInstance* inst : r.instances) baUpdateNodes(inst, 1.0f, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_TreeUpdate);

void BM_NaiveTreeUpdate(benchmark::State& state) {
  Rig& r = rig();
  // Made afresh before the timed loop, so each run of the reference starts from the same child
  // positions, though its poses go into the nodes of the shared instances.
  std::vector<std::vector<NaiveChild>> trees = naiveTrees();
  for (auto _ : state) {
    for (int i = 0; i < kInstances; ++i) naiveUpdate(r.instances[size_t(i)], trees[size_t(i)]);
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_NaiveTreeUpdate);

}  // namespace
