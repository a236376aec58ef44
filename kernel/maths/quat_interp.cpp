// Quaternion normalisation and interpolation.
#include <cmath>

#include "kernel/maths/maths_local.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

using namespace bmaths;

namespace {

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// True when b lies on the far side of a, so that -b is the nearer of the pair.
bool FartherArc(const float* a, const float* b) {
  // For unit quaternions dm is 2 - 2(a.b) and dp is 2 + 2(a.b), so dm >= dp means a.b <= 0. With a
  // = (0, 0, 0, 1) and b = (0, 0, 0, -1), dm = 4 and dp = 0, so b is flipped. A tie, where a.b is
  // 0, also counts as far.
  float dm = 0.0f, dp = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const float m = a[i] - b[i], p = a[i] + b[i];
    dm += m * m;
    dp += p * p;
  }
  return dm >= dp;
}

// b or -b, whichever lies along the shorter arc from a.
void NearSide(float* out, const float* a, const float* b) {
  const float sign = FartherArc(a, b) ? -1.0f : 1.0f;
  for (int i = 0; i < 4; ++i) out[i] = b[i] * sign;
}

}  // namespace

void bmVanillaQuatNorm(float* out, const float* q) {
  const float sq = Dot4(q, q);
  // Written as a negated test so that a NaN sum also takes the identity path.
  if (!(sq > 0.0f)) {
    bmVanillaVectorCopy(out, bIdentityQuaternion);
    return;
  }
  const float k = 1.0f / Sqrt(sq);
  for (int i = 0; i < 4; ++i) out[i] = q[i] * k;
}

void bmVanillaQuatNormApprox(float* out, const float* q) { bmVanillaQuatNorm(out, q); }

float bmVanillaQuatDot(const float* a, const float* b) {
  const float d = Dot4(a, b);
  return FartherArc(a, b) ? -d : d;
}

void bmVanillaQuatSlerp(float* out, const float* a, const float* b, float t) {
  float nb[4];
  NearSide(nb, a, b);
  const float d = Dot4(a, nb);
  float wa, wb;
  // sin(omega) nears 0 as the two meet, so close pairs use linear weights, whose result is not
  // renormalised. Rounding that lifts d above 1 lands there too, which keeps ACos in range. At
  // omega = pi/2 and t = 0.5 both weights are sin(pi/4) = 0.707.
  if (1.0f - d > 0.00001f) {
    const float omega = ACos(d);
    const float sinOmega = Sin(omega);
    wa = Sin((1.0f - t) * omega) / sinOmega;
    wb = Sin(t * omega) / sinOmega;
  } else {
    wa = 1.0f - t;
    wb = t;
  }
  // out may be a, so a is copied before the first write; nb is already a copy of b.
  const float a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
  out[0] = wa * a0 + wb * nb[0];
  out[1] = wa * a1 + wb * nb[1];
  out[2] = wa * a2 + wb * nb[2];
  out[3] = wa * a3 + wb * nb[3];
}

void bmVanillaQuatSlerpApprox(float* out, const float* a, const float* b, float t) {
  float p[4], q[4];
  bmVanillaVectorCopy(p, a);
  NearSide(q, a, b);
  float lo = 0.0f, hi = 1.0f;
  // The normalised sum of two unit quaternions is the middle of their arc, so each pass halves the
  // bracket lo..hi whose ends are p and q. For t = 0.3 the brackets are 0..0.5, 0.25..0.5 and
  // 0.25..0.375.
  for (int step = 0; step < 3; ++step) {
    float sum[4], mid[4];
    for (int i = 0; i < 4; ++i) sum[i] = p[i] + q[i];
    bmVanillaQuatNorm(mid, sum);
    const float half = (lo + hi) * 0.5f;
    if (t > half) {
      bmVanillaVectorCopy(p, mid);
      lo = half;
    } else {
      bmVanillaVectorCopy(q, mid);
      hi = half;
    }
  }
  // Three halvings leave a bracket 1/8 wide, so 8 rescales t to 0..1 inside it: (0.3 - 0.25) * 8 =
  // 0.4. A different number of passes needs a different factor.
  const float s = (t - lo) * 8.0f;
  float blend[4];
  for (int i = 0; i < 4; ++i) blend[i] = (1.0f - s) * p[i] + s * q[i];
  bmVanillaQuatNorm(out, blend);
}

void bmVanillaQuatLerp(float* out, const float* a, const float* b, float t) {
  const bool far = FartherArc(a, b);
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = far ? (1.0f - t) * a[i] - t * b[i] : (1.0f - t) * a[i] + t * b[i];
  bmVanillaQuatNorm(out, r);
}

void bmVanillaQuatLerpApprox(float* out, const float* a, const float* b, float t) { bmVanillaQuatLerp(out, a, b, t); }

float bmVanillaQuatSlerpAtFixedSpeed(float* out, const float* a, const float* b, float maxAngle) {
  float d = bmVanillaQuatDot(a, b);
  // Rounding can push the dot product of unit quaternions just past 1, outside the domain of ACos.
  if (d > 1.0f) d = 1.0f;
  if (d < -1.0f) d = -1.0f;
  // Quaternions hold half angles, hence the doubling. For a and b 90 degrees apart and a limit of
  // 30, the slerp runs at t = 1/3. Within the limit b is copied as it stands, sign included.
  const float angle = std::fabs(2.0f * ACos(d));
  if (angle > maxAngle)
    bmVanillaQuatSlerp(out, a, b, maxAngle / angle);
  else
    bmVanillaVectorCopy(out, b);
  return angle;
}
