// Gradient noise for effects that wobble, drift or gust: the classic noise in
// one and two dimensions and the improved noise in three, on one permutation
// table filled once at start-up from the global generator.
#pragma once
#include <cstdint>

constexpr int NOISE_B = 256;
constexpr int NOISE_TABLE = NOISE_B + NOISE_B + 2;

class CNoiseGenerator {
 public:
  /// Fills the tables: 1,536 draws of the global generator, then a 255-draw shuffle.
  static void Init();
  /// Classic noise of x; 0 at whole numbers, period 256.
  static float Noise1(float x);
  /// Classic noise of (v[0], v[1]).
  static float Noise2(const float* v);
  /// Improved noise of (v[0], v[1], v[2]); 0 where all three are whole.
  static float Noise3(const float* v);

  static int32_t p[NOISE_TABLE];
  static float g1[NOISE_TABLE];
  static float g2[NOISE_TABLE][2];
  static float g3[NOISE_TABLE][3];
};

extern CNoiseGenerator g_noise;

/// A value that wanders about its base by noise: base + amplitude × (1 + noise(frequency × input)).
class CNoisyValue {
 public:
  virtual ~CNoisyValue() = default;
  virtual float Value(float t) const;
  virtual float Value2(const float* v) const;
  virtual float Value2(float x, float y) const;
  virtual float Value3(const float* v) const;
  virtual float Value3(float x, float y, float z) const;

  float base = 0.0f;
  float reserved[2] = {};
  float amplitude = 0.0f;
  float frequency = 1.0f;
};
