// Vectors of a body turned into world axes, and the angular accelerations that
// torques and forces at offsets give it: what the joint forces and the fast
// constraint solver ask of a body.
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"

void bBodyVectorBodyToWorldSpace2(const _TBBody* body, float* out, const float* v) {
  bmGCMatMultiply33Vector2(out, body->rotation, v);
}

void bBodyGetWorldAngAccDueToWorldTorque(_TBBody* body, float* out, const float* torque) {
  bmSimMatVector33(out, body->worldInverseInertia, torque);
}

void bBodyGetAngAccDueToForceAtOffset(_TBBody* body, float* out, const float* a, const float* b) {
  float t[4];
  bmVanillaVectorCross(t, a, b);
  bmSimMatVector33(out, body->worldInverseInertia, t);
}
