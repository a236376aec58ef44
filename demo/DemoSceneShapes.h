// Where the 3D scene's quad and strip stand, for the section that draws them
// and the one that casts the cameras' view into them.
#pragma once
#include <cmath>

// The quad faces the cameras at z = 0, left of the origin.
constexpr float kSceneQuadLeft = -290.0f, kSceneQuadRight = -50.0f;
constexpr float kSceneQuadBottom = -110.0f, kSceneQuadTop = 130.0f;

// The strip: an arc of a vertical cylinder bulging towards the cameras.
constexpr int kStripColumns = 9;
constexpr float kStripCentreX = 170.0f, kStripCentreZ = 120.0f, kStripRadius = 170.0f;
constexpr float kStripHalfAngle = 70.0f * 3.14159265f / 180.0f;
constexpr float kStripBottom = -100.0f, kStripTop = 120.0f;

/// Column c's place on the floor (x, z) and its outward normal (nx, nz).
inline void stripColumn(int c, float* x, float* z, float* nx, float* nz) {
  const float f = float(c) / float(kStripColumns - 1);
  const float angle = (2.0f * f - 1.0f) * kStripHalfAngle;
  *nx = std::sin(angle);
  *nz = -std::cos(angle);
  *x = kStripCentreX + kStripRadius * *nx;
  *z = kStripCentreZ + kStripRadius * *nz;
}
