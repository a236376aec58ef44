// The view volume for visibility tests: four side planes and a far plane, built
// from a camera or from an eye point and the corners of an opening (a portal).
#pragma once

class CFCamera;
class CFTransform;

/// An axis-aligned box in an object's own space.
struct _TFBoundingBox {
  float min[3];
  float max[3];
};

class CFFrustum {
 public:
  /// The planes of a camera's view; without a camera, a 90-degree view along +Z from the origin to 50000.
  void Setup(CFCamera* camera);
  /// The planes through eye and the corners a, b, c, d (in order around the opening), closed at distance.
  void Setup(const float* eye, const float* a, const float* b, const float* c, const float* d, float distance);
  /// The planes of a view placed by placement, from the sines and cosines of half the horizontal
  /// and vertical fields of view and the far clip distance.
  void SetupView(const CFTransform* placement, float sinHalfH, float sinHalfV, float cosHalfH, float cosHalfV,
                 float farClip);
  /// 0 wholly outside a plane, 2 crossing a plane (outside none), 1 inside all five.
  int TestSphere(const float* centre, float radius) const;
  /// 0 when the box, placed by transform, is wholly outside a plane, else 1.
  int TestBoundingBox(_TFBoundingBox* box, CFTransform* transform) const;
  /// 0 when all four points lie outside one and the same plane, else 1.
  int TestQuad(const float* p0, const float* p1, const float* p2, const float* p3) const;

  /// Normal (pointing inside) and distance: left, right, bottom, top, far.
  float planes[5][4];
};
