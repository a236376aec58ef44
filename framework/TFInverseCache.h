// A transform's inverse kept between frames. The placement it was made from
// is kept beside it and compared bit for bit, so a kept inverse is always the
// one GetInverseMatrix would make now: nodes that never move (most triggers)
// pay a comparison a test instead of the quaternion and the matrix.
#pragma once
#include <cstdint>

class CFTransform;

struct TFInverseCache {
  /// t's inverse matrix, made anew only when t's position, rotation, scale or rotation and scale flags are not
  /// those of the previous call.
  const float (*Of(const CFTransform& t))[4];

  float inverse[4][4];
  uint32_t placement[11];  // position xyz, rotation xyzw, scale xyz, the flags that shape the matrix
  bool valid = false;
};
