/*
 * Scales and centres each axis of the box into clip space.
 */
#include "platform/mtx/mtx.h"

void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ) {
  const float width = 1.0f / (right - left), height = 1.0f / (top - bottom), depth = 1.0f / (farZ - nearZ);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = 0.0f;
  m[0][0] = 2.0f * width;
  m[0][3] = -(right + left) * width;
  m[1][1] = 2.0f * height;
  m[1][3] = -(top + bottom) * height;
  // With near 1 and far 101, eye z -1 gives 0.01 - 1.01 = -1, and z -101 gives 0.
  m[2][2] = -depth;
  m[2][3] = -farZ * depth;
  m[3][3] = 1.0f;
}
