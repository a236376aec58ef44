// Shared, reference-counted placements: a position, a rotation quaternion and
// a per-axis scale. Cameras, actors, sounds and world nodes hold them by
// pointer, so one object follows another by holding its transform.
#pragma once
#include <cstdint>

/// Reference kinds: 0 is a strong reference; any other value counts only in the total.
enum EFRefType { FREF_STRONG = 0, FREF_WEAK = 1 };

constexpr uint32_t FTRANSFORM_HAS_SCALE = 0x80000000u;
constexpr uint32_t FTRANSFORM_HAS_ROTATION = 0x40000000u;
constexpr uint32_t FTRANSFORM_MOVING = 0x10000000u;
constexpr uint32_t FTRANSFORM_CHANGED = 0x00100000u;

class CFTransform {
 public:
  explicit CFTransform(unsigned int flags);
  /// Position, scale and rotation decomposed from m.
  CFTransform(const float (*m)[4], unsigned int flags);
  /// At point p (x, y, z), identity rotation, unit scale.
  CFTransform(const float* p, unsigned int flags);
  virtual ~CFTransform() = default;
  /// Copies flags, position, rotation and scale into dst (a new transform when null) and returns it.
  virtual CFTransform* ReplicateTransform(CFTransform* dst);

  void SetFlags(unsigned int value, unsigned int mask) { flags = (value & mask) | (flags & ~mask); }
  /// Takes from's position, rotation and scale and is marked changed; flags and counts stay.
  void CopyValuesFrom(const CFTransform* from);
  void GetMatrix(float (*out)[4]) const;
  void GetMatrixNoScale(float (*out)[4]) const;
  void GetInverseMatrix(float (*out)[4]) const;
  void GetInverseMatrixNoScale(float (*out)[4]) const;
  /// The matrix and its inverse; the inverse avoids a general inversion when unscaled.
  void GetBothMatrices(float (*m)[4], float (*inv)[4]) const;
  void AddRef(EFRefType type);
  /// Drops one reference; the last one destroys the transform whatever the type.
  void Release(EFRefType type);
  /// Takes m as the placement, as far as the rotation and scale flags allow.
  void SetMatrix(const float (*m)[4]);
  /// Turns to face target from the current position, rolled by roll radians.
  void SetLookAt(const float* target, float roll);
  void SetLookAt(const float* from, const float* target, float roll);
  /// Squared distance to the current camera's position (0 without a camera); also stored.
  float GetCameraSquaredDist();

  float position[4];
  float rotation[4];
  float scale[4];
  float cameraDistance;
  uint32_t flags;
  int16_t strongRefs;
  int16_t refs;

 protected:
  void copyPlacement(const CFTransform& from);
};

/// A transform with four motion vectors; the first is the object's velocity.
class CFMovingTransform : public CFTransform {
 public:
  explicit CFMovingTransform(unsigned int flags);
  CFTransform* ReplicateTransform(CFTransform* dst) override;

  float motion[4][4];
};

/// Sits at a source transform (or stays put) and turns to face a target transform.
class CFTrackingTransform : public CFTransform {
 public:
  CFTrackingTransform(CFTransform* source, CFTransform* target, unsigned int flags);
  ~CFTrackingTransform() override;
  CFTransform* ReplicateTransform(CFTransform* dst) override;

  void SetSource(CFTransform* t);
  void SetTarget(CFTransform* t);
  /// Faces the target; the target must be set.
  void UpdateTracking();

  CFTransform* source;
  CFTransform* target;
  float roll;
};
