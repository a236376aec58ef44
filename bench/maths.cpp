// The maths library's hot operations beside the same operations in glm, on the
// same inputs in the same run. Each iteration works through kCount inputs.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

// Inputs handled in one timed pass. Each benchmark reports iterations × kCount items, so the rates
// read as operations a second and stay comparable between peers if this changes. It is also the
// wrap for neighbour pairs (input 255 is multiplied with input 0) and the divisor of the slerp
// fractions.
constexpr int kCount = 256;

// The operands shared by the peers of a pair, drawn from a generator with a fixed seed so that
// both sides work on identical numbers.
struct Inputs {
  std::vector<glm::mat4> mats;  // affine, the same sixteen floats as a float[4][4] row-vector matrix
  std::vector<glm::quat> quatsA, quatsB;
  std::vector<glm::vec4> vecs;
  Inputs() {
    unsigned s = 7;
    // The unsigned product wraps modulo 2^32. The low eight bits, which repeat soonest in such a
    // generator, are dropped and the next sixteen scaled so that both lo and hi can occur: the
    // first draw has 27733 there, and over -3 to 3 gives -3 + 6 × 27733 / 65535, about -0.461.
    auto next = [&s](float lo, float hi) {
      s = s * 1103515245u + 12345u;
      return lo + (hi - lo) * static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < kCount; ++i) {
      float m[4][4];
      bmVanillaMatXYZRotation(m, next(-3, 3), next(-3, 3), next(-3, 3));
      // Row 3 holds the translation. Copied byte for byte it becomes glm's column 3, where glm
      // keeps its translation too, so no transpose is needed.
      m[3][0] = next(-10, 10), m[3][1] = next(-10, 10), m[3][2] = next(-10, 10);
      glm::mat4 g;
      std::memcpy(glm::value_ptr(g), m, sizeof m);
      mats.push_back(g);
      float qa[4], qb[4];
      bmVanillaEulerToQuatXYZ(qa, next(-3, 3), next(-3, 3), next(-3, 3));
      bmVanillaEulerToQuatXYZ(qb, next(-3, 3), next(-3, 3), next(-3, 3));
      // glm's constructor takes w first, while the library's arrays keep it last, hence index 3 in
      // front.
      quatsA.push_back(glm::quat(qa[3], qa[0], qa[1], qa[2]));
      quatsB.push_back(glm::quat(qb[3], qb[0], qb[1], qb[2]));
      // No component can be exactly zero: that would need a draw of 32767.5, and 32767 gives about
      // -0.00008. So both normalisers get vectors with a length to divide by.
      vecs.push_back(glm::vec4(next(-5, 5), next(-5, 5), next(-5, 5), 1.0f));
    }
  }
};

// Built on the first call. The benchmarks call this before their timed loops, so making the inputs
// is not measured.
const Inputs& In() {
  static const Inputs inputs;
  return inputs;
}

using M44 = float[4][4];
// A view of the same sixteen floats, not a copy: [r][c] here is column r, row c in glm. It is
// valid only as long as the matrix it refers to.
const M44& AsMat(const glm::mat4& g) { return *reinterpret_cast<const M44*>(glm::value_ptr(g)); }
M44& AsMat(glm::mat4& g) { return *reinterpret_cast<M44*>(glm::value_ptr(g)); }

void Multiply44_GC(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) bmGCMatMultiply44(AsMat(out[i]), AsMat(m[i]), AsMat(m[(i + 1) % kCount]));
    // Lets the results' address escape; with the clobber after it, the compiler has to treat the
    // stores as read and cannot drop the loop.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Multiply44_Vanilla(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i)
      bmVanillaMatMultiplyUnaligned44(AsMat(out[i]), AsMat(m[i]), AsMat(m[(i + 1) % kCount]));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Multiply44_Glm(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    // Column-major glm with the same memory: b . a in row-vector terms is a * b here.
    for (int i = 0; i < kCount; ++i) out[i] = m[i] * m[(i + 1) % kCount];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Inverse_Vanilla(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    // The returned value is kept alive for each matrix, inside the inner loop.
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(bmVanillaMatInverse(AsMat(out[i]), AsMat(m[i])));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// affineInverse takes the matrix to be a linear part plus a translation and does less work for it,
// so it is right only while Inputs makes affine matrices.
void Inverse_GlmAffine(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) out[i] = glm::affineInverse(m[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The full 4 × 4 inverse of the same matrices, which assumes nothing about their form.
void Inverse_GlmGeneral(benchmark::State& state) {
  std::vector<glm::mat4> out(kCount);
  const auto& m = In().mats;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) out[i] = glm::inverse(m[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Slerp_Vanilla(benchmark::State& state) {
  std::vector<glm::vec4> out(kCount);
  const auto& a = In().quatsA;
  const auto& b = In().quatsB;
  // glm::quat stores x, y, z, w in memory, the library's order.
  for (auto _ : state) {
    // The fraction differs for each pair: 0 for the first, 0.5 at i = 128 and 255/256 for the
    // last, so 1 is not reached.
    for (int i = 0; i < kCount; ++i)
      bmVanillaQuatSlerp(&out[i].x, &a[i].x, &b[i].x, static_cast<float>(i) * (1.0f / kCount));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Slerp_Glm(benchmark::State& state) {
  std::vector<glm::quat> out(kCount);
  const auto& a = In().quatsA;
  const auto& b = In().quatsB;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) out[i] = glm::slerp(a[i], b[i], static_cast<float>(i) * (1.0f / kCount));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Normalise_Vanilla(benchmark::State& state) {
  std::vector<glm::vec4> out(kCount);
  const auto& v = In().vecs;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(bmVanillaVectorNorm(&out[i].x, &v[i].x));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Normalise_Glm(benchmark::State& state) {
  std::vector<glm::vec3> out(kCount);
  const auto& v = In().vecs;
  for (auto _ : state) {
    // The w of 1 is dropped first, or it would count in the length: (3, 4, 0, 1) would be divided
    // by the root of 26 instead of 5.
    for (int i = 0; i < kCount; ++i) out[i] = glm::normalize(glm::vec3(v[i]));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

// Benchmarks run in the order registered by default, so peers stay next to each other in the run
// and in the report.
BENCHMARK(Multiply44_GC);
BENCHMARK(Multiply44_Vanilla);
BENCHMARK(Multiply44_Glm);
BENCHMARK(Inverse_Vanilla);
BENCHMARK(Inverse_GlmAffine);
BENCHMARK(Inverse_GlmGeneral);
BENCHMARK(Slerp_Vanilla);
BENCHMARK(Slerp_Glm);
BENCHMARK(Normalise_Vanilla);
BENCHMARK(Normalise_Glm);
