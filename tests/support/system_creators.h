// Creators of the simulation systems that nothing in the engine builds:
// cloth grids and soft bodies, filled as their updates expect (member
// bodies, the index or triangle arrays and normals in the kind data, the
// geometry over the triangle list and the triangle-list body last).
#pragma once
#include <cstdint>
#include <vector>

#include "simulation/systems/cloth.h"
#include "simulation/systems/soft_body.h"

namespace systemcreators {

/// A cloth grid of rows x (width + 1) spheres of radius 0.1 and mass 1, spacing apart in the x-z plane from
/// origin (columns along +x, rows along +z). Strips run between neighbouring rows in alternating directions,
/// each ending with its last entry again as the separator.
_TBCloth* createCloth(int width, int rows, float spacing, const float* origin, uint32_t clothFlags);

struct SoftSpring {
  int a, b;
  float constant, damping, restLength;
};
/// A soft body over the given member positions, its triangles (three member indices each) and fast springs
/// (enabled in the simulation unless the soft body steps them itself, flag 0x80).
_TBSoftBody* createSoftBody(const std::vector<std::vector<float>>& positions, const std::vector<int32_t>& triangles,
                            const std::vector<SoftSpring>& springs, uint32_t softFlags);

}  // namespace systemcreators
