// The last result of a pure sum over floats, kept with its arguments: the
// player's turning sums see the same arguments frame after frame while the
// stick is held still or the facing has been reached.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

template <int In, int Out>
struct TFloatMemo {
  /// The kept result when the arguments match the kept ones bit for bit (so -0 and 0 differ, and a result
  /// is never taken for other arguments).
  bool Find(const float* key, float* result) const {
    if (!valid) return false;
    // Float by float (a key just built from separate floats is read as it was written, no wider loads), and
    // one test of every difference at once rather than a branch each.
    uint32_t differs = 0;
    for (int k = 0; k < In; ++k) differs |= std::bit_cast<uint32_t>(key[k]) ^ std::bit_cast<uint32_t>(in[k]);
    if (differs) return false;
    std::memcpy(result, out, sizeof out);
    return true;
  }
  void Keep(const float* key, const float* result) {
    std::memcpy(in, key, sizeof in);
    std::memcpy(out, result, sizeof out);
    valid = true;
  }

  bool valid = false;
  float in[In] = {};
  float out[Out] = {};
};
