/*
 * Moves world points in view depth for screen-space effects and supplies near-plane values derived
 * from bViewInfo. The inverse view matrix, near-plane centre and half diagonal are cached, each
 * behind its own stale bit in m_unFlags: the first request after the bit is set rebuilds the value
 * and clears the bit. Whoever changes the view must set the bits again, or the old values are
 * returned.
 */
#include "game/core/CGameDisplay.h"

#include <cmath>
#include <cstring>

#include "display/view.h"
#include "kernel/maths/matrix.h"

namespace {
// Row vector times matrix. The result is built in r first, so out and p may be the same array.
void transform(float* out, const float* p, const float m[4][4]) {
  float r[4];
  for (int j = 0; j < 4; ++j) r[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
  std::memcpy(out, r, sizeof r);
}
}  // namespace

void CGameDisplay::AdjustDepth(float* out, const float* in, float depthOffset) {
  float v[4];
  transform(v, in, bViewInfo.viewMatrix);
  const float d = -v[2];
  if (d == 0.0f) {
    std::memmove(out, in, 4 * sizeof(float));
    return;
  }
  float moved = d + depthOffset;
  // The clamp also catches offsets that would carry the point behind the camera: with nearClip
  // 0.1, depth 2 and offset -5 give -3, which becomes 0.11.
  if (moved <= bViewInfo.nearClip + offsetFromNearPlane) moved = bViewInfo.nearClip + offsetFromNearPlane;
  // Scaling x and y by the depth ratio keeps x/depth and y/depth, hence the screen point: x 5 at
  // depth 10 moved by -4 becomes x 3 at depth 6.
  v[0] *= moved / d;
  v[1] *= moved / d;
  v[2] = -moved;
  if (m_unFlags & GAMEDISPLAY_INVERSEVIEWSTALE) {
    bmVanillaMatInverse(m_afInverseView, bViewInfo.viewMatrix);
    m_unFlags &= ~GAMEDISPLAY_INVERSEVIEWSTALE;
  }
  transform(out, v, m_afInverseView);
}

const float* CGameDisplay::NearPlaneCentre() {
  if (m_unFlags & GAMEDISPLAY_NEARCENTRESTALE) {
    const float* forward = bViewInfo.cameraOrientation[2];
    for (int k = 0; k < 3; ++k)
      m_afNearPlaneCentre[k] = bViewInfo.position[k] + forward[k] * bViewInfo.nearClip;
    m_afNearPlaneCentre[3] = 1.0f;
    m_unFlags &= ~GAMEDISPLAY_NEARCENTRESTALE;
  }
  return m_afNearPlaneCentre;
}

float CGameDisplay::NearPlaneHalfDiagonal() {
  if (m_unFlags & GAMEDISPLAY_NEARDIAGONALSTALE) {
    const float x = bViewInfo.nearClip * bViewInfo.tanHalfH, y = bViewInfo.nearClip * bViewInfo.tanHalfV;
    m_fNearPlaneHalfDiagonal = std::sqrt(x * x + y * y);
    m_unFlags &= ~GAMEDISPLAY_NEARDIAGONALSTALE;
  }
  return m_fNearPlaneHalfDiagonal;
}
