/*
 * Multiplies the 3x3 parts through a local buffer, so writing the result cannot spoil an input
 * still being read.
 */
#include "simulation/body_maths.h"

void bmSimMatProduct33(float out[4][4], const float a[4][4], const float b[4][4]) {
  float t[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = t[r][c];
}

