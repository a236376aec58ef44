// The per-pixel half of the rasteriser: planes of a triangle's values and the
// span shader that runs the combiner and the pixel engine over one row.
#pragma once
#include "platform/gx/gx_internal.h"

namespace gxh {

// f(x, y) = f0 + dx·(x − originX) + dy·(y − originY), x and y at pixel centres.
struct Plane {
  float f0 = 0, dx = 0, dy = 0;
};

struct TriSetup {
  float originX = 0, originY = 0;
  double z0 = 0, zdx = 0, zdy = 0;  // screen depth, linear on the screen
  Plane invW;
  int numColors = 0;
  bool useColor[2] = {false, false};
  Plane color[2][4];  // colour ÷ w
  bool useTex[kMaxTexCoords] = {};
  Plane tex[kMaxTexCoords][3];  // s, t, q ÷ w
};

/// Shades pixels xl to xr (inclusive) of row y.
void shadeSpan(const TriSetup& t, int y, int xl, int xr);
/// Samples a decoded texture at normalised s, t; deriv holds ds/dx, dt/dx, ds/dy, dt/dy
/// for the level of detail. out is RGBA.
void sampleTexture(const TexMap& map, float s, float t, const float* deriv, int out[4]);

}  // namespace gxh
