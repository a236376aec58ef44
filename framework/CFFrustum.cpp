/*
 * Builds five planes whose normals point into the view, four sides and a far one, and tests
 * spheres, boxes and quads against them. A Setup overload or SetupView must fill planes before a
 * test reads them. A test rejects a shape only when it lies wholly beyond a single plane, so a
 * shape outside near an edge or corner, where no one plane rejects it alone, still counts as
 * visible.
 */
#include "framework/CFFrustum.h"

#include <cmath>
#include <cstring>

#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

// n . p - d: positive inside the plane.
float Side(const float* plane, const float* p) { return bmVanillaVectorDot(plane, p) - plane[3]; }

}  // namespace

void CFFrustum::Setup(CFCamera* camera) {
  if (!camera || !camera->transform) {
    // The far plane faces -Z: a point at z = 60000 gives -60000 + 50000 = -10000, which is
    // outside.
    static const float kDefault[5][4] = {{0.707f, 0.0f, 0.707f, 0.0f},
                                         {-0.707f, 0.0f, 0.707f, 0.0f},
                                         {0.0f, -0.707f, 0.707f, 0.0f},
                                         {0.0f, 0.707f, 0.707f, 0.0f},
                                         {0.0f, 0.0f, -1.0f, -50000.0f}};
    std::memcpy(planes, kDefault, sizeof planes);
    return;
  }
  // The view record holds the angles and clip planes the camera last set up.
  SetupView(camera->transform, bViewInfo.sinHalfH, bViewInfo.sinHalfV, bViewInfo.cosHalfH, bViewInfo.cosHalfV,
            bViewInfo.farClip);
}

void CFFrustum::SetupView(const CFTransform* placement, float sinHalfH, float sinHalfV, float cosHalfH,
                          float cosHalfV, float farClip) {
  // Camera space looks along +Z. With a 45-degree half angle the first plane is (0.707, 0, 0.707),
  // so the point (-10, 0, 5) gives about -3.5 and lies outside. The fourth values are replaced by
  // the real offsets after the rotation.
  const float camera[5][4] = {{cosHalfH, 0.0f, sinHalfH, 1.0f},
                              {-cosHalfH, 0.0f, sinHalfH, 1.0f},
                              {0.0f, -cosHalfV, sinHalfV, 1.0f},
                              {0.0f, cosHalfV, sinHalfV, 1.0f},
                              {0.0f, 0.0f, -1.0f, 1.0f}};
  float r[4][4];
  bmVanillaQuatToMatrix(r, placement->rotation);
  const float* eye = placement->position;
  for (int i = 0; i < 5; ++i) {
    std::memcpy(planes[i], camera[i], sizeof planes[i]);
    bmGCMatMultiplyVector(r, planes[i]);
    planes[i][3] = bmVanillaVectorDot(planes[i], eye);
  }
  // Until here the far plane passes through the eye. For an eye at the origin looking along +Z
  // with farClip 100, the offset becomes -100, and points with z below 100 are inside.
  planes[4][3] -= farClip;
}

void CFFrustum::Setup(const float* eye, const float* a, const float* b, const float* c, const float* d,
                      float distance) {
  // The order of the corners decides which way each normal points, so swapping two of them would
  // turn that side inside out.
  bmVanillaVectorGetPlaneContainingPoints(planes[0], eye, b, a);
  bmVanillaVectorGetPlaneContainingPoints(planes[2], eye, c, b);
  bmVanillaVectorGetPlaneContainingPoints(planes[1], eye, d, c);
  bmVanillaVectorGetPlaneContainingPoints(planes[3], eye, a, d);
  float middle[4], toEye[4];
  bmVanillaVectorAdd(middle, a, c);
  bmVanillaVectorCMul(middle, 0.5f);
  bmVanillaVectorSub(toEye, eye, middle);
  bmVanillaVectorNorm(planes[4], toEye);
  // The normal runs from the midpoint of a and c back to the eye, and this offset puts the eye
  // exactly distance inside the plane.
  planes[4][3] = bmVanillaVectorDot(planes[4], eye) - distance;
}

int CFFrustum::TestSphere(const float* centre, float radius) const {
  int result = 1;
  for (const float* plane : planes) {
    const float s = Side(plane, centre);
    if (s < -radius) return 0;
    // The loop goes on because a later plane may still reject the sphere. With radius 2, s = 1
    // marks a crossing, while s = -3 on any plane returns 0.
    if (s < radius) result = 2;
  }
  return result;
}

int CFFrustum::TestBoundingBox(_TFBoundingBox* box, CFTransform* transform) const {
  float centre[4], half[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = (box->min[k] + box->max[k]) * 0.5f;
    half[k] = (box->max[k] - box->min[k]) * 0.5f * transform->scale[k];
  }
  centre[3] = 1.0f;
  float m[4][4];
  transform->GetMatrix(m);
  bmGCMatMultiplyVector(m, centre);
  float q[4][4];
  bmVanillaQuatInvToMatrix(q, transform->rotation);
  for (const float* plane : planes) {
    float local[4];
    // Turning the normal into the box's own axes lets the half sizes be projected directly. Half
    // sizes 1, 2, 3 and a normal of (0, 0.6, 0.8) give a reach of 3.6, so the centre must be more
    // than 3.6 outside to reject the box.
    bmGCMatMultiply33Vector2(local, q, plane);
    const float reach = std::fabs(local[0]) * half[0] + std::fabs(local[1]) * half[1] + std::fabs(local[2]) * half[2];
    if (Side(plane, centre) < -reach) return 0;
  }
  return 1;
}

int CFFrustum::TestQuad(const float* p0, const float* p1, const float* p2, const float* p3) const {
  const float* points[4] = {p0, p1, p2, p3};
  for (const float* plane : planes) {
    // Counted afresh for each plane, so points that are outside different planes do not add up to
    // a rejection. A point exactly on a plane counts as inside.
    int outside = 0;
    for (const float* p : points)
      if (plane[3] > bmVanillaVectorDot(plane, p)) ++outside;
    if (outside == 4) return 0;
  }
  return 1;
}
