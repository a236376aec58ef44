// The effects' plotting helpers: 4,096 turned camera-facing sprites and 256
// ribbons of 16 points written into a vertex array, beside a plain reference
// of the same geometry with the library's exact sqrt, sin and cos, in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/primitive.h"
#include "display/view.h"
#include "game/effects/UtilPlotting.h"
#include "kernel/maths/matrix.h"

namespace {
// Times the plotting helpers against exact versions over identical input, with no drawing. Scene
// sets the camera in the global bViewInfo and fills the input arrays from a fixed sequence, and
// scene() builds it once, before any timing. The sprite and ribbon benchmarks then write into the
// same output array, each overwriting what was there. Because the reference code reads its axes
// and eye from bViewInfo, the Scene must exist before it is called.
constexpr int kSprites = 4096;
constexpr int kRibbons = 256;
constexpr int kRibbonPoints = 16;

struct Scene {
  std::vector<float> positions, angles;
  std::vector<float> points;  // kRibbons × kRibbonPoints × 4
  std::vector<float> widths;
  std::vector<int> colours;
  std::vector<_TBPrimVertex> out;
  Scene() : positions(3 * kSprites), angles(kSprites), points(4 * kRibbons * kRibbonPoints),
            widths(kRibbonPoints), colours(4 * kRibbonPoints), out(4 * kSprites) {
    // A camera turned about y, at (0, 200, 3000).
    std::memset(bViewInfo.cameraOrientation, 0, sizeof bViewInfo.cameraOrientation);
    // 0.8 and 0.6 give unit length (0.64 + 0.36 = 1), so the rows are perpendicular unit axes,
    // which plainSprite relies on.
    const float c = 0.8f, s = 0.6f;
    const float axes[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    for (int r = 0; r < 3; ++r) std::memcpy(bViewInfo.cameraOrientation[r], axes[r], sizeof axes[r]);
    bViewInfo.cameraOrientation[3][3] = 1.0f;
    const float eye[4] = {0.0f, 200.0f, 3000.0f, 1.0f};
    std::memcpy(bViewInfo.position, eye, sizeof eye);
    // The matrix and its identity flag are set together so that they agree, leaving object space
    // equal to world space.
    bmVanillaMatTranslate(bViewInfo.objectMatrix, 0.0f, 0.0f, 0.0f);
    bViewInfo.objectIsIdentity = 1;
    uint32_t x = 7;
    // A linear congruential generator that wraps at 32 bits. The top 24 bits fit a float exactly,
    // giving values from 0 up to but not including 1; the first is about 0.2388, which makes the
    // first position about -522.4. Reordering the loops below would change the data.
    auto next = [&] { return float((x = x * 1664525u + 1013904223u) >> 8) / 16777216.0f; };
    for (float& p : positions) p = 2000.0f * next() - 1000.0f;
    for (float& a : angles) a = 6.2831853f * next() - 3.1415927f;
    for (int r = 0; r < kRibbons; ++r)
      for (int i = 0; i < kRibbonPoints; ++i) {
        float* p = &points[size_t(4 * (r * kRibbonPoints + i))];
        p[0] = 40.0f * float(i) + 100.0f * next(), p[1] = 500.0f * next(), p[2] = 100.0f * next(), p[3] = 1.0f;
      }
    for (float& w : widths) w = 5.0f + 10.0f * next();
    // Truncation gives 0 to 126, which fits the byte channels plainRibbon writes.
    for (int& c : colours) c = int(127.0f * next());
    // Sprites need 4 * 4,096 = 16,384 vertices and ribbons 2 * 16 * 256 = 8,192. Taking the larger
    // keeps both in bounds if the constants change.
    out.resize(size_t(2 * kRibbonPoints * kRibbons) > out.size() ? size_t(2 * kRibbonPoints * kRibbons) : out.size());
  }
  // Views the flat floats as rows of four; ribbon 2 starts at float 4 * 2 * 16 = 128.
  const float (*ribbon(int r) const)[4] {
    return reinterpret_cast<const float (*)[4]>(&points[size_t(4 * r * kRibbonPoints)]);
  }
};
Scene& scene() {
  static Scene s;
  return s;
}

// The plain reference: the same corners and sides from the exact library functions.
void plainSprite(const float* p, float size, float theta, _TBPrimVertex* out) {
  const float* r = bViewInfo.cameraOrientation[0];
  const float* u = bViewInfo.cameraOrientation[1];
  const float* f = bViewInfo.cameraOrientation[2];
  // A is half the quad's diagonal, of length size * sqrt(2) at any angle. With theta 0 and size
  // 25, a = 25 and b = -25, so A points right and down.
  const float a = size * std::sin(theta) + size * std::cos(theta), b = size * std::sin(theta) - size * std::cos(theta);
  float A[3], B[3];
  for (int k = 0; k < 3; ++k) A[k] = a * r[k] + b * u[k];
  // Crossing with the unit axis f turns A by 90 degrees in the sprite's plane and keeps its
  // length, which makes the quad square.
  B[0] = A[1] * f[2] - A[2] * f[1], B[1] = A[2] * f[0] - A[0] * f[2], B[2] = A[0] * f[1] - A[1] * f[0];
  // Corners go A, B, -B, -A, which is triangle strip order; the uv rows below must keep the same
  // order.
  const float sign[4][2] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};
  const float uv[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    out[i].x = p[0] + sign[i][0] * A[0] + sign[i][1] * B[0];
    out[i].y = p[1] + sign[i][0] * A[1] + sign[i][1] * B[1];
    out[i].z = p[2] + sign[i][0] * A[2] + sign[i][1] * B[2];
    out[i].r = out[i].g = out[i].b = out[i].a = 127;
    out[i].u = uv[i][0], out[i].v = uv[i][1];
  }
}

// Needs a non-zero vector, since it divides by the length.
void normalise(float* v, float length) {
  const float k = length / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] *= k, v[1] *= k, v[2] *= k;
}

// Needs at least two points, since a single one has no segment to take a tangent from. Writes two
// vertices a point and returns their number, 32 for 16 points.
int plainRibbon(int count, const float (*points)[4], const float* widths, const int (*colours)[4], _TBPrimVertex* out) {
  const float* eye = bViewInfo.position;
  float previous[3] = {}, next[3] = {}, tangent[3];
  for (int i = 0; i < count; ++i) {
    if (i + 1 < count)
      for (int k = 0; k < 3; ++k) next[k] = points[i + 1][k] - points[i][k];
    if (i == 0 || i + 1 == count) {
      // At the last point next was not refreshed, but previous already holds the final segment.
      for (int k = 0; k < 3; ++k) tangent[k] = i == 0 ? next[k] : previous[k];
      normalise(tangent, 1.0f);
    } else {
      // The longer segment weighs more: (40, 0, 0) and (0, 80, 0) average to (20, 40, 0). The
      // length is left alone because side is rescaled below.
      for (int k = 0; k < 3; ++k) tangent[k] = 0.5f * previous[k] + 0.5f * next[k];
    }
    const float e[3] = {eye[0] - points[i][0], eye[1] - points[i][1], eye[2] - points[i][2]};
    // Perpendicular to both the view line and the ribbon, so the strip faces the eye. If the two
    // were parallel the result would be zero and could not be normalised.
    float side[3] = {e[1] * tangent[2] - e[2] * tangent[1], e[2] * tangent[0] - e[0] * tangent[2],
                     e[0] * tangent[1] - e[1] * tangent[0]};
    // widths is a half width: the two edges end up twice that far apart.
    normalise(side, widths[i]);
    for (int v = 0; v < 2; ++v) {
      _TBPrimVertex& o = out[2 * i + v];
      const float sign = v ? -1.0f : 1.0f;
      o.x = points[i][0] + sign * side[0], o.y = points[i][1] + sign * side[1], o.z = points[i][2] + sign * side[2];
      o.r = uint8_t(colours[i][0]), o.g = uint8_t(colours[i][1]), o.b = uint8_t(colours[i][2]), o.a = uint8_t(colours[i][3]);
      o.u = i == 0 ? 0.0f : i + 1 == count ? 1.0f : 0.5f;
      o.v = float(v);
    }
    for (int k = 0; k < 3; ++k) previous[k] = next[k];
  }
  return 2 * count;
}

void BM_SpritesHelpers(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i)
      UtilPlotFlatSprite3D(&s.positions[size_t(3 * i)], 25.0f, s.angles[size_t(i)], 0, 0, 127, 127, 127, 127,
                           &s.out[size_t(4 * i)]);
    // Together with ClobberMemory this makes the compiler treat the vertices as used; otherwise it
    // could drop the writes being timed.
    benchmark::DoNotOptimize(s.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
void BM_SpritesPlain(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i)
      plainSprite(&s.positions[size_t(3 * i)], 25.0f, s.angles[size_t(i)], &s.out[size_t(4 * i)]);
    benchmark::DoNotOptimize(s.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
void BM_RibbonsHelpers(benchmark::State& state) {
  Scene& s = scene();
  const auto* colours = reinterpret_cast<const int (*)[4]>(s.colours.data());
  for (auto _ : state) {
    for (int r = 0; r < kRibbons; ++r)
      UtilPlotMultiStreak3D(kRibbonPoints, s.ribbon(r), s.widths.data(), colours,
                            &s.out[size_t(2 * kRibbonPoints * r)], 0, 0, 0, 1);
    benchmark::DoNotOptimize(s.out.data());
    benchmark::ClobberMemory();
  }
  // An item here is a whole ribbon, not a point, so the rate is not comparable with the sprite
  // figures.
  state.SetItemsProcessed(int64_t(state.iterations()) * kRibbons);
}
void BM_RibbonsPlain(benchmark::State& state) {
  Scene& s = scene();
  // The 64 flat ints are read as 16 rows of four channels, and every ribbon reuses them.
  const auto* colours = reinterpret_cast<const int (*)[4]>(s.colours.data());
  for (auto _ : state) {
    for (int r = 0; r < kRibbons; ++r)
      plainRibbon(kRibbonPoints, s.ribbon(r), s.widths.data(), colours, &s.out[size_t(2 * kRibbonPoints * r)]);
    benchmark::DoNotOptimize(s.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRibbons);
}
BENCHMARK(BM_SpritesHelpers);
BENCHMARK(BM_SpritesPlain);
BENCHMARK(BM_RibbonsHelpers);
BENCHMARK(BM_RibbonsPlain);
}  // namespace
