// Helpers shared by the maths library's sources: the library's transcendental
// functions are the standard double-precision ones with the result rounded to float.
#pragma once
#include <cmath>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace bmaths {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// The double-precision square root rounded to float is exactly the correctly
// rounded single-precision square root (double carries more than 2 x 24 + 2 bits),
// so the single-precision instruction gives the same result, faster. Taken as
// the instruction itself, it needs no library call for errno on negative input.
#if defined(__x86_64__)
inline float Sqrt(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }
#else
inline float Sqrt(float x) { return std::sqrt(x); }
#endif
inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float ASin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float ACos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float ATan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Floor(float x) { return static_cast<float>(std::floor(static_cast<double>(x))); }

}  // namespace bmaths
