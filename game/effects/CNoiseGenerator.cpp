/*
 * Evaluates gradient noise by hashing a point's grid cell through a shared permutation table and
 * blending the contributions of the cell's corners. Init fills the static tables and has to run
 * before the noise functions, which only read them. One and two dimensions use stored random
 * gradients, while three use directions picked from hash bits. The noisy values scale their input
 * and output around these functions.
 */
#include "game/effects/CNoiseGenerator.h"

#include <cmath>

#include "kernel/random.h"

CNoiseGenerator g_noise;
int32_t CNoiseGenerator::p[NOISE_TABLE];
float CNoiseGenerator::g1[NOISE_TABLE];
float CNoiseGenerator::g2[NOISE_TABLE][2];
float CNoiseGenerator::g3[NOISE_TABLE][3];

namespace {

// A multiple of 256, so it leaves the cell unchanged while making truncation act as floor for
// inputs down to -4096: -0.25 becomes 4095.75, cell 255 with remainder 0.75.
constexpr float kOffset = 4096.0f;

float gradientComponent() { return float((bkRandomDraw() % (NOISE_B + NOISE_B)) - NOISE_B) / float(NOISE_B); }

template <int N>
void normalise(float (&v)[N]) {
  float s = 0.0f;
  for (float c : v) s += c * c;
  s = std::sqrt(s);
  // Zero draws in every component have no direction: the gradient stays zero rather than not a number.
  if (s > 0.0f)
    for (float& c : v) c /= s;
}

float sCurve(float t) { return t * t * (3.0f - 2.0f * t); }
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float lerp(float t, float a, float b) { return a + t * (b - a); }

struct Cell {
  int b0, b1;
  float r0, r1;
};

// Beyond an int every float is whole; the cell then comes from the residue, so
// no input (however large, or not a number) makes an out-of-range conversion.
constexpr float kIntRange = 2147483520.0f;

int cellOf(float whole) {
  // The mask also wraps negative cells, which the floor in Noise3 can give: -1 becomes 255.
  if (std::fabs(whole) < kIntRange) return static_cast<int>(whole) & (NOISE_B - 1);
  if (!std::isfinite(whole)) return 0;
  return static_cast<int>(std::fmod(whole, float(NOISE_B))) & (NOISE_B - 1);
}

Cell classicCell(float q) {
  const float t = q + kOffset;
  const float whole = std::isfinite(t) ? std::trunc(t) : 0.0f;
  Cell c;
  c.b0 = cellOf(whole);
  c.b1 = (c.b0 + 1) & (NOISE_B - 1);
  c.r0 = std::isfinite(t) ? t - whole : 0.0f;
  c.r1 = c.r0 - 1.0f;
  return c;
}

// The low four bits choose two coordinates and their signs: hash 0 gives x + y, and hash 5 gives z
// - x.
float grad(int hash, float x, float y, float z) {
  const int h = hash & 15;
  const float a = (h < 8 || h == 12 || h == 13) ? x : y;
  const float b = (h < 4 || h == 12 || h == 13) ? y : z;
  return ((h & 1) ? -a : a) + ((h & 2) ? -b : b);
}

}  // namespace

void CNoiseGenerator::Init() {
  for (int i = 0; i < NOISE_B; ++i) {
    p[i] = i;
    g1[i] = gradientComponent();
    for (float& c : g2[i]) c = gradientComponent();
    normalise(g2[i]);
    for (float& c : g3[i]) c = gradientComponent();
    normalise(g3[i]);
  }
  // Swapping keeps each of 0 to 255 in the table exactly once, so every hash is a legal index.
  for (int i = NOISE_B - 1; i > 0; --i) {
    const int j = bkRandomDraw() % NOISE_B;
    const int32_t k = p[i];
    p[i] = p[j];
    p[j] = k;
  }
  // The repeated entries let lookups add two cell values without masking: the largest index used
  // is 255 + 255 + 1 = 511, inside the table's 514.
  for (int i = 0; i < NOISE_B + 2; ++i) {
    p[NOISE_B + i] = p[i];
    g1[NOISE_B + i] = g1[i];
    for (int c = 0; c < 2; ++c) g2[NOISE_B + i][c] = g2[i][c];
    for (int c = 0; c < 3; ++c) g3[NOISE_B + i][c] = g3[i][c];
  }
}

float CNoiseGenerator::Noise1(float x) {
  const Cell c = classicCell(x);
  // Each gradient is multiplied by the signed distance from its own corner: halfway through a cell
  // the two ends blend to 0.25 times the difference of their gradients.
  const float u = c.r0 * g1[p[c.b0]];
  const float v = c.r1 * g1[p[c.b1]];
  return lerp(sCurve(c.r0), u, v);
}

float CNoiseGenerator::Noise2(const float* v) {
  const Cell x = classicCell(v[0]);
  const Cell y = classicCell(v[1]);
  const int i = p[x.b0];
  const int j = p[x.b1];
  // Hashes x first and then adds y before the second lookup, so the four corners of the cell are
  // looked up separately.
  const int b00 = p[i + y.b0], b10 = p[j + y.b0], b01 = p[i + y.b1], b11 = p[j + y.b1];
  auto at = [](const float* g, float a, float b) { return a * g[0] + b * g[1]; };
  const float sx = sCurve(x.r0);
  const float sy = sCurve(y.r0);
  const float a = lerp(sx, at(g2[b00], x.r0, y.r0), at(g2[b10], x.r1, y.r0));
  const float b = lerp(sx, at(g2[b01], x.r0, y.r1), at(g2[b11], x.r1, y.r1));
  return lerp(sy, a, b);
}

float CNoiseGenerator::Noise3(const float* v) {
  const float fx = std::floor(v[0]), fy = std::floor(v[1]), fz = std::floor(v[2]);
  const int X = cellOf(fx), Y = cellOf(fy), Z = cellOf(fz);
  const float x = std::isfinite(fx) ? v[0] - fx : 0.0f;
  const float y = std::isfinite(fy) ? v[1] - fy : 0.0f;
  const float z = std::isfinite(fz) ? v[2] - fz : 0.0f;
  const float u = fade(x), w = fade(z);
  if (v[1] == 0.0f) {
    // Only the y-cell 0 terms: the others are weighted by a fade of 0.
    const int A = p[X], B = p[X + 1];
    const int AA = p[A] + Z, BA = p[B] + Z;
    return lerp(w, lerp(u, grad(p[AA], x, 0.0f, z), grad(p[BA], x - 1.0f, 0.0f, z)),
                lerp(u, grad(p[AA + 1], x, 0.0f, z - 1.0f), grad(p[BA + 1], x - 1.0f, 0.0f, z - 1.0f)));
  }
  const float vv = fade(y);
  const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
  const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  return lerp(w,
              lerp(vv, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1.0f, y, z)),
                   lerp(u, grad(p[AB], x, y - 1.0f, z), grad(p[BB], x - 1.0f, y - 1.0f, z))),
              lerp(vv, lerp(u, grad(p[AA + 1], x, y, z - 1.0f), grad(p[BA + 1], x - 1.0f, y, z - 1.0f)),
                   lerp(u, grad(p[AB + 1], x, y - 1.0f, z - 1.0f), grad(p[BB + 1], x - 1.0f, y - 1.0f, z - 1.0f))));
}

// Noise of 0 gives base + amplitude, not base: with base 2 and amplitude 3 the value wanders about
// 5. One-dimensional noise stays within 0.5 of 0, so here it runs from 3.5 to 6.5.
float CNoisyValue::Value(float t) const { return base + amplitude * (1.0f + CNoiseGenerator::Noise1(frequency * t)); }

float CNoisyValue::Value2(const float* v) const { return Value2(v[0], v[1]); }

float CNoisyValue::Value2(float x, float y) const {
  const float v[2] = {frequency * x, frequency * y};
  return base + amplitude * (1.0f + CNoiseGenerator::Noise2(v));
}

float CNoisyValue::Value3(const float* v) const { return Value3(v[0], v[1], v[2]); }

float CNoisyValue::Value3(float x, float y, float z) const {
  const float v[3] = {frequency * x, frequency * y, frequency * z};
  return base + amplitude * (1.0f + CNoiseGenerator::Noise3(v));
}
