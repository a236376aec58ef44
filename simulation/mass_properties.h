// Changing a body's mass properties after it exists: the inertia tensor,
// the mass, the centre of mass, the offset of the shape and a uniform scale.
#pragma once
#include "simulation/body.h"

/// Stores the tensor and its inverse (isotropic flag and minimum inertia with it).
void bcCollisionGeometrySetMomentOfInertia(_TBCollisionGeometry* geometry, const float (*inertia)[4]);
void bcBodySetMomentOfInertia(_TBBody* body, const float (*inertia)[4], EBBodySpaceRefType axes);
void bcBodyGetMomentOfInertia(const _TBBody* body, float (*out)[4], EBBodySpaceRefType axes);
/// Element [i][j] times about sqrt(scale_i scale_j); scale is (x, y, z, w).
void bcBodyScaleMomentOfInertia(_TBBody* body, float* scale);
/// refreshJoints asks the body's joints to take their forces again (a body in a simulation with joints).
void bcBodySetMass(_TBBody* body, float mass, int scaleInertia, int refreshJoints);
/// Moves the centre of mass by offset inside the body, the shape and the origin staying in the world; mass -1
/// keeps the mass, inertia null shifts the current tensor.
void bcBodyAdjustCentreOfMass(_TBBody* body, const float* offset, float mass, const float (*inertia)[4],
                              int adjustJoints, EBBodySpaceRefType axes);
void bcBodyOffsetCollision(_TBBody* body, float* offset, int keepBodyPosition, EBBodySpaceRefType axes);
/// Scales the shape data's points and sizes by factor (nothing when it is exactly 1).
void bCollisionDataScale(_UBGeometryType shape, EBBodyType type, float factor);
void bBodyScale(_TBBody* body, float factor);
