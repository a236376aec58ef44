// How much of a sphere or a box lies below a fluid's surface plane.
#include <cstring>

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/systems/buoyancy.h"

namespace {
constexpr float kFourThirdsPi = 4.1887903f;
constexpr float kThirdPi = 1.0471976f;
}  // namespace

float bVolumeOfSphereUnderPlane(const _TBCollisionSphere* sphere, const _TBCollisionPlane* plane, float depth,
                                float* centroid) {
  const float r = sphere->radius;
  // Only a depth beyond the full diameter takes this exit; at exactly 2r the code below gives the
  // same volume, since the dry cap's height is then 0.
  if (depth > 2.0f * r) {
    std::memcpy(centroid, sphere->centre, sizeof(float) * 4);
    return r * (kFourThirdsPi * r * r);
  }
  // The middle of the wet height, which is not the cap's true centroid.
  const float along = 0.5f * depth - r;
  for (int k = 0; k < 3; ++k) centroid[k] = sphere->centre[k] + plane->normal[k] * along;
  // Works with whichever cap is smaller. With r = 1 and depth = 1.5 the dry cap has h = 0.5 and q
  // = 0.25 * 2.5 = 0.625, so the wet part is kThirdPi * (4 - 0.625), about 3.53.
  const float h = depth > r ? 2.0f * r - depth : depth;
  const float q = h * h * (3.0f * r - h);
  if (depth > r) return kThirdPi * (4.0f * r * r * r - q);  // the whole sphere less the dry cap
  return kThirdPi * q;
}

float bVolumeOfBoxUnderPlane(const _TBCollisionBox* box, const _TBCollisionPlane* plane, float, float* centroid) {
  // The conjugate undoes the box's rotation, provided the orientation has unit length. Turning
  // both the normal and the centre into the box's axes leaves plane->d valid, because a rotation
  // about the origin keeps dot products.
  const float inverse[4] = {-box->orientation[0], -box->orientation[1], -box->orientation[2], box->orientation[3]};
  float n[4], c[4];
  const float normal[4] = {plane->normal[0], plane->normal[1], plane->normal[2], 0.0f};
  bmVanillaQuatRotateVector2(n, inverse, normal);
  bmVanillaQuatRotateVector2(c, inverse, box->centre);
  const float* e = box->halfExtents;
  float sum[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int count = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) {
        // Five samples per axis run from face to face: with a half extent of 2 they lie at -2, -1,
        // 0, 1 and 2 from the centre.
        const float p[3] = {c[0] - e[0] + float(i) * e[0] / 2.0f, c[1] - e[1] + float(j) * e[1] / 2.0f,
                            c[2] - e[2] + float(k) * e[2] / 2.0f};
        if (bmVanillaVectorDot(n, p) <= plane->d) {
          for (int a = 0; a < 3; ++a) sum[a] += p[a];
          ++count;
        }
      }
  // With no wet sample the centroid is left unwritten, so it means something only when the result
  // is above 0.
  if (count > 0) {
    for (int a = 0; a < 3; ++a) sum[a] /= float(count);
    bmVanillaQuatRotateVector2(centroid, box->orientation, sum);
    centroid[3] = 1.0f;
  }
  // A share of the samples from 0 to 1, where the sphere's result is a volume. A level box centred
  // on the plane has 3 of 5 layers wet, so it gives 75 / 125 = 0.6.
  return float(count) / 125.0f;
}
