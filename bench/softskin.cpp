// Vertices skinned per millisecond on the processor: a display-list skin of
// 5,000 vertices over 30 bones, each vertex following one, two or three of
// them, through the skin's positions workers (the source records streamed
// through the locked cache), beside a naive reference of ours that forms the
// 4×4 product of bind and bone matrix for every weight of every vertex.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/softskin.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "tests/display/fuzz_display_setup.h"
#include "tools/actr_skin.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"

namespace {

// Both benchmarks cover all kVertices in one iteration, so their rates compare directly.
constexpr int kVertices = 5000, kBones = 30;

struct Rig {
  _TBActor* actor = nullptr;
  _TBActorInstance* instance = nullptr;
  tools::SkinMesh mesh;
};

// Builds the rig for one weight count on the first call and returns the stored one afterwards, so
// both benchmarks read the same vertices and pose. The weight count is the slot number, 1 to 3.
Rig& rig(int weights) {
  static Rig rigs[4];
  Rig& r = rigs[weights];
  if (r.actor) return r;
  fuzzStartDisplayOnce();
  r.mesh.weights = weights;
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed. Bits 16 to 30 over 32767 give 0 to 1, both
  // ends included.
  const auto next = [&seed] {
    seed = seed * 214013u + 2531011u;
    return float((seed >> 16) & 0x7FFF) / 32767.0f;
  };
  for (int v = 0; v < kVertices; ++v) {
    tools::SkinVertex s;
    for (float& c : s.position) c = next() * 20.0f - 10.0f;
    const int b = int(next() * (kBones - 1));
    // The bones are consecutive and wrap round: b = 29 gives 29, 0 and 1.
    for (int k = 0; k < 3; ++k) s.bone[k] = uint8_t((b + k) % kBones);
    // The weights in use sum to one: 1.0 alone, 0.5 + 0.5, or 0.5 + 0.3 + 0.2. Entries past the
    // weight count keep leftover values, which the naive loop never reads.
    s.weight[0] = weights == 1 ? 1.0f : 0.5f;
    s.weight[1] = weights == 2 ? 0.5f : 0.3f;
    s.weight[2] = 0.2f;
    r.mesh.vertices.push_back(s);
  }
  tools::ActrActor recipe;
  recipe.flags = BACTORFLAG_SOFTSKIN;
  recipe.skinMatrixCount = kBones;
  recipe.vertexType = uint8_t(tools::actrDLSkinVertexType(weights));
  tools::ActrNode* parent = nullptr;
  for (int b = 0; b < kBones; ++b) {
    tools::ActrNode n;
    n.crc = tools::nameCrc(("bone" + std::to_string(b)).c_str());
    n.kind = BACTORNODE_BONE;
    // Undoes the bone's rest offset. Each bone rests one unit above its parent, so bone 3 holds
    // -3.
    n.bind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -float(b), 0, 1};
    n.skinIndex = b;
    if (parent) {
      parent->children.push_back(n);
      // Must point at the stored copy, not at n, which dies with this pass. Each list receives a
      // single node, so no later push_back moves it.
      parent = &parent->children.back();
    } else {
      recipe.roots.push_back(n);
      parent = &recipe.roots.back();
    }
  }
  recipe.skin = tools::actrDLSkin(r.mesh);
  const std::vector<uint8_t> bytes = tools::writeActor(recipe);
  r.actor = bDecodeActor(bytes.data(), int(bytes.size()), 0, 1);
  // The instance stays null here, which is what both benchmarks test before running.
  if (!r.actor) return r;
  r.instance = bInitActorInstance(nullptr, r.actor, 1, BACTORINST_NOSCALE, __FILE__, __LINE__);
  for (int n = 0; n < r.instance->nodeCount; ++n) {
    _TBActorNodeInstance* node = &r.instance->nodes[n];
    // Keeps the one-unit spacing of the bind matrices; the small turn on every node then bends the
    // chain away from its rest pose.
    node->position[1] = n ? 1.0f : 0.0f;
    bmVanillaQuatZRotation(node->orientation, 0.05f);
  }
  baPrepActorInstance(r.instance, 1);
  return r;
}

void report(benchmark::State& state) {
  // A rate is divided by seconds, and thousands per second equal units per millisecond: 2,000
  // iterations in one second report 10,000.
  state.counters["vertices/ms"] =
      benchmark::Counter(double(state.iterations()) * kVertices / 1000.0, benchmark::Counter::kIsRate);
}

void BM_SkinOnTheProcessor(benchmark::State& state) {
  const int weights = int(state.range(0));
  Rig& r = rig(weights);
  if (!r.instance) return state.SkipWithError("the skin did not load");
  // Indexed by weight count; slot 0 is a filler, since the registered arguments start at 1.
  void (*const workers[4])(_TBActorInstance*) = {nullptr, skinDLIndexed1CPUVerts, skinDLIndexed2CPUVerts,
                                                  skinDLIndexed3CPUVerts};
  for (auto _ : state) {
    workers[weights](r.instance);
    benchmark::DoNotOptimize(r.actor->skin.dl.positions);
  }
  report(state);
}
BENCHMARK(BM_SkinOnTheProcessor)->Arg(1)->Arg(2)->Arg(3);

void BM_SkinNaively(benchmark::State& state) {
  const int weights = int(state.range(0));
  Rig& r = rig(weights);
  if (!r.instance) return state.SkipWithError("the skin did not load");
  std::vector<float> out(3 * kVertices);
  for (auto _ : state) {
    for (int v = 0; v < kVertices; ++v) {
      const tools::SkinVertex& s = r.mesh.vertices[size_t(v)];
      float sum[3] = {0, 0, 0};
      for (int k = 0; k < weights; ++k) {
        // The bone number serves directly as a node index, which relies on the instance keeping
        // the nodes in chain order.
        const _TBActorNodeInstance* bone = &r.instance->nodes[s.bone[k]];
        float m[4][4], p[4];
        // Formed inside the weight loop on purpose: three weights cost 15,000 matrix products an
        // iteration.
        bmGCMatMultiply44(m, bone->objectMatrix, bone->actorNode->bindMatrix);
        // The fourth component is 1 so that the matrix's translation applies.
        const float at[4] = {s.position[0], s.position[1], s.position[2], 1};
        bmGCMatMultiplyVector2(p, m, at);
        for (int c = 0; c < 3; ++c) sum[c] += s.weight[k] * p[c];
      }
      std::memcpy(&out[3 * size_t(v)], sum, sizeof sum);
    }
    benchmark::DoNotOptimize(out.data());
  }
  report(state);
}
BENCHMARK(BM_SkinNaively)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
