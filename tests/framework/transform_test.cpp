/*
 * Checks the matrices a CFTransform builds from position, rotation and scale, and the lifetime and
 * copying of the plain, moving and tracking kinds. The flags decide which parts take part in a
 * matrix; translation sits in the fourth row. A transform made with new starts with one strong
 * reference and is destroyed by the Release that drops its last one, so the tests end with Release
 * where other code would delete. Tracking transforms also hold references to their source and
 * target, which the counts here follow.
 */
#include "framework/CFTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/CFCamera.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"

namespace {
// An eps of 0 asks for exactly equal elements; the tests use it where no rounding can come in.
void expectMatrixNear(const float (*a)[4], const float (*b)[4], float eps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], eps) << "row " << r << " col " << c;
}

void product(float (*out)[4], const float (*a)[4], const float (*b)[4]) {  // out = a . b, in double
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Summing in double keeps the helper's own rounding out of the 1e-5 tolerance.
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(a[r][k]) * b[k][c];
      out[r][c] = float(s);
    }
}

const float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

TEST(Transform, PositionOnlyMatrixAndInverse) {
  auto* t = new CFTransform(0u);
  float m[4][4];
  t->GetMatrix(m);
  expectMatrixNear(m, kIdentity, 0);
  t->position[0] = 3;
  t->position[1] = -4;
  t->position[2] = 5;
  float inv[4][4];
  t->GetMatrix(m);
  t->GetInverseMatrix(inv);
  const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, -4, 5, 1}};
  // Without rotation or scale the inverse only negates the position, so both matrices can be
  // compared exactly.
  const float wantInv[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-3, 4, -5, 1}};
  expectMatrixNear(m, want, 0);
  expectMatrixNear(inv, wantInv, 0);
  t->Release(FREF_STRONG);
}

// Every flag combination: the matrix times its inverse is the identity, and
// GetBothMatrices agrees with GetMatrix and GetInverseMatrix.
TEST(Transform, InversesOfEveryKind) {
  const unsigned int kinds[] = {0u, FTRANSFORM_HAS_ROTATION, FTRANSFORM_HAS_SCALE,
                                FTRANSFORM_HAS_ROTATION | FTRANSFORM_HAS_SCALE};
  for (unsigned int kind : kinds) {
    CFTransform* t = new CFTransform(kind);
    t->position[0] = 1.5f;
    t->position[1] = 2.0f;
    t->position[2] = -7.0f;
    // Scale and rotation are filled in for every kind, even where the flags leave them out, so the
    // matrix and its inverse must agree on what they ignore.
    t->scale[0] = 2.0f;
    t->scale[1] = 0.5f;
    t->scale[2] = 4.0f;
    const float axis[4] = {0.2f, 0.9f, -0.4f, 1.0f};
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float half = 0.6f;
    // A unit quaternion for a turn of 1.2 radians: the axis times the sine of half the angle, then
    // the cosine. The axis is about 1.005 long and has to be divided by its length.
    t->rotation[0] = axis[0] / len * std::sin(half);
    t->rotation[1] = axis[1] / len * std::sin(half);
    t->rotation[2] = axis[2] / len * std::sin(half);
    t->rotation[3] = std::cos(half);
    float m[4][4], inv[4][4], p[4][4], m2[4][4], inv2[4][4];
    t->GetMatrix(m);
    t->GetInverseMatrix(inv);
    product(p, m, inv);
    expectMatrixNear(p, kIdentity, 1e-5f);
    t->GetBothMatrices(m2, inv2);
    expectMatrixNear(m2, m, 0);
    expectMatrixNear(inv2, inv, 1e-5f);
    // The pair without scale must be inverse to each other too, also for the kinds that have a
    // scale.
    t->GetMatrixNoScale(m);
    t->GetInverseMatrixNoScale(inv);
    product(p, m, inv);
    expectMatrixNear(p, kIdentity, 1e-5f);
    t->Release(FREF_STRONG);
  }
}

TEST(Transform, SetMatrixRotationScaleThreshold) {
  struct Case {
    float rowScale;  // the first row's length is sqrt of this
    bool scaleAfter;
  } cases[] = {{1.0005f, false}, {1.002f, true}};
  for (const Case& c : cases) {
    CFTransform* t = new CFTransform(FTRANSFORM_HAS_ROTATION);
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    const float k = std::sqrt(c.rowScale);
    // Scaling by the square root makes the row's squared length equal rowScale, so the two cases
    // lie on either side of the threshold, at 0.0005 and 0.002 above 1.
    for (int i = 0; i < 3; ++i) m[0][i] *= k;
    t->SetMatrix(m);
    EXPECT_EQ(bool(t->flags & FTRANSFORM_HAS_SCALE), c.scaleAfter) << c.rowScale;
    EXPECT_FLOAT_EQ(t->position[0], 5);
    EXPECT_FLOAT_EQ(t->position[2], 7);
    if (c.scaleAfter) {
      EXPECT_NEAR(t->scale[0], k, 1e-5f);
    }
    // The sign is dropped because a quaternion and its negative stand for the same rotation.
    EXPECT_NEAR(std::fabs(t->rotation[3]), 1.0f, 1e-3f);
    t->Release(FREF_STRONG);
  }
}

TEST(Transform, SetMatrixWithoutFlagsTakesOnlyPosition) {
  CFTransform* t = new CFTransform(0u);
  // Clears the changed flag, so that finding it set afterwards proves SetMatrix did it.
  t->SetFlags(0, FTRANSFORM_CHANGED);
  // A quarter turn with a scale of 3 on the third axis; both are discarded, and rotation and scale
  // keep their identity values.
  const float m[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}};
  t->SetMatrix(m);
  EXPECT_TRUE(t->flags & FTRANSFORM_CHANGED);
  EXPECT_EQ(t->rotation[3], 1.0f);
  EXPECT_EQ(t->scale[2], 1.0f);
  EXPECT_EQ(t->position[1], 2.0f);
  t->Release(FREF_STRONG);
}

// Counts destructor runs in an int owned by the test, since the object itself cannot be read once
// it is gone.
struct CountingTransform : CFTransform {
  explicit CountingTransform(int* d) : CFTransform(0u), destroyed(d) {}
  ~CountingTransform() override { ++*destroyed; }
  int* destroyed;
};

TEST(Transform, ReferenceCounts) {
  int destroyed = 0;
  auto* t = new CountingTransform(&destroyed);
  t->AddRef(FREF_STRONG);
  t->AddRef(FREF_WEAK);
  // refs counts both types, 1 + 1 + 1 = 3, and strongRefs only the strong ones.
  EXPECT_EQ(t->refs, 3);
  EXPECT_EQ(t->strongRefs, 2);
  t->Release(FREF_WEAK);
  t->Release(FREF_STRONG);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(t->refs, 1);
  t->Release(FREF_WEAK);  // the last reference destroys, whatever its type
  EXPECT_EQ(destroyed, 1);
}

TEST(Transform, CameraDistance) {
  CFTransform* t = new CFTransform(0u);
  t->position[0] = 3;
  t->position[1] = 4;
  // Without a current camera the result is 0, whatever the position.
  EXPECT_EQ(t->GetCameraSquaredDist(), 0.0f);
  CFCamera camera;
  camera.transform = new CFTransform(0u);
  fCurrentCamera = &camera;
  EXPECT_FLOAT_EQ(t->GetCameraSquaredDist(), 25.0f);
  // The squared distance, 9 + 16 = 25, is also stored in the transform.
  EXPECT_FLOAT_EQ(t->cameraDistance, 25.0f);
  // The camera is a local, so the global must let go of it before the test returns.
  fCurrentCamera = nullptr;
  camera.transform->Release(FREF_STRONG);
  t->Release(FREF_STRONG);
}

TEST(Transform, ReplicasCopyPlacement) {
  auto* moving = new CFMovingTransform(0x5u);
  EXPECT_EQ(moving->flags, 0x5u | FTRANSFORM_MOVING | FTRANSFORM_CHANGED);
  moving->position[0] = 9;
  moving->motion[0][1] = 2.5f;
  auto* copy = static_cast<CFMovingTransform*>(moving->ReplicateTransform(nullptr));
  EXPECT_EQ(copy->position[0], 9);
  EXPECT_EQ(copy->motion[0][1], 2.5f);
  EXPECT_EQ(copy->flags, moving->flags);
  // Position, motion and flags are copied but the count is not: a replica starts with its own
  // single reference.
  EXPECT_EQ(copy->refs, 1);
  copy->Release(FREF_STRONG);
  moving->Release(FREF_STRONG);
}

// With the engine heap full a replica is NULL, whatever the transform's kind.
TEST(Transform, ReplicaWithTheHeapFullIsNull) {
  // These live on the stack, so the transforms themselves take nothing from the heap that is
  // filled below.
  CFTransform plain(0u);
  CFMovingTransform moving(0u);
  CFTrackingTransform tracking(nullptr, nullptr, 0u);
  ASSERT_EQ(bInitHeap(nullptr, 64 * 1024), 1);
  std::vector<void*> blocks;
  // Going from large blocks to small ones fills the gaps that the larger size leaves, until no
  // replica can fit.
  for (unsigned size : {1024u, 64u, 8u})
    while (void* b = bkHeapAlloc(size, "fill", 0, 0x2001)) blocks.push_back(b);
  for (CFTransform* t : {static_cast<CFTransform*>(&plain), static_cast<CFTransform*>(&moving),
                         static_cast<CFTransform*>(&tracking)})
    EXPECT_EQ(t->ReplicateTransform(nullptr), nullptr);
  for (void* b : blocks) bkHeapFree(b);
  bShutdownHeap();
}

TEST(Transform, TrackingSourceEqualsTarget) {
  auto* anchor = new CFTransform(FTRANSFORM_HAS_ROTATION);
  anchor->position[2] = 12;
  anchor->rotation[1] = 1;
  anchor->rotation[3] = 0;
  auto* tracking = new CFTrackingTransform(anchor, anchor, FTRANSFORM_HAS_ROTATION);
  // One reference from new, one as source and one as target, although both are the same object.
  EXPECT_EQ(anchor->refs, 3);
  tracking->UpdateTracking();
  EXPECT_EQ(tracking->position[2], 12);
  // Source and target coincide, so there is no direction to face, and the source's rotation is
  // taken over.
  EXPECT_EQ(tracking->rotation[1], 1);

  auto* replica = static_cast<CFTrackingTransform*>(tracking->ReplicateTransform(nullptr));
  EXPECT_EQ(replica->source, anchor);
  EXPECT_EQ(replica->target, anchor);
  // The replica takes two references of its own, and its Release gives them back.
  EXPECT_EQ(anchor->refs, 5);
  replica->Release(FREF_STRONG);
  tracking->Release(FREF_STRONG);
  EXPECT_EQ(anchor->refs, 1);
  anchor->Release(FREF_STRONG);
}

TEST(Transform, TrackingFacesTarget) {
  auto* target = new CFTransform(0u);
  target->position[2] = -10;  // straight ahead along -Z
  // With no source the tracker stays at its own position, here the origin.
  auto* tracking = new CFTrackingTransform(nullptr, target, FTRANSFORM_HAS_ROTATION);
  tracking->UpdateTracking();
  float dir[4];
  bmVanillaQuatToDirection(dir, tracking->rotation, nullptr);
  // The rotation is built from position - target: its facing direction
  // points from the target back to the tracker.
  const float want[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(dir[i], want[i], 1e-5f);
  tracking->Release(FREF_STRONG);
  target->Release(FREF_STRONG);
}
}  // namespace
