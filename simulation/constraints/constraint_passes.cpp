// The three passes' right-hand sides (the rows' relative acceleration,
// velocity or displacement without any multiplier) and the application of
// the solved multipliers as forces, impulses or displacements, remembered on
// the contacts and joints for incremental solving.
#include <cmath>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/constraint_rows.h"
#include "simulation/constraints/constraint_solver.h"

namespace {

// Selects both the quantity a row measures and the way its multiplier is applied. Forces and
// Impulses keep their multipliers for the next solve; Displacements does not.
enum class Pass { Forces, Impulses, Displacements };

float inverseMassOf(const _TBBody* b) { return bBodyInverseMass(b); }
// The global switch and the body's own flag must both allow turning; otherwise the motion at an
// arm is simply that of the body's centre.
bool turns(const _TBBody* b) { return useAngularEffects && !(b->flags & BBODYFLAG_NOROTATION); }

// A body's acceleration at arm r from its accumulated force and torque.
void accelerationAt(const _TBBody* b, const float* r, float* out) {
  // Linear part from the force and inverse mass, then the part due to the angular acceleration,
  // which is the world inverse inertia times the torque. The body's present velocity plays no
  // part.
  const float m = inverseMassOf(b);
  bmVanillaVectorCMul(out, b->force, m);
  if (!turns(b)) return;
  float alpha[4], t[4];
  bmSimMatVector33(alpha, b->worldInverseInertia, b->torque);
  bmVanillaVectorCross(t, r, alpha);
  bmVanillaVectorAdd(out, t);
}

// Has the same signature as accelerationAt so that jointRelative can take either one as its
// function pointer.
void velocityAt(const _TBBody* b, const float* r, float* out) {
  bmVanillaVectorCopy(out, b->velocity);
  if (!turns(b)) return;
  float t[4];
  bmVanillaVectorCross(t, r, b->angularVelocity);
  bmVanillaVectorAdd(out, t);
}

// A minus B at the row's arms, for the bodies that move.
void jointRelative(const BConstraintRowWalk& w, void (*at)(const _TBBody*, const float*, float*), float* out) {
  // Starting from zero makes a side that does not move count as standing still.
  bmVanillaVectorSet(out, 0, 0, 0, 1);
  float v[4];
  if (bConstraintBodyMoves(w.joint->bodyA)) {
    at(w.joint->bodyA, w.armA(), v);
    bmVanillaVectorAdd(out, v);
  }
  if (bConstraintBodyMoves(w.joint->bodyB)) {
    at(w.joint->bodyB, w.armB(), v);
    bmVanillaVectorSub(out, out, v);
  }
}

// b += A x totals when solving incrementally.
void addRemembered(_TBSimulation* s, int n) {
  // Turns the values into what the rows would show with the remembered multipliers already acting,
  // so the solver begins from there. For one row with A = 2, value -3 and remembered total 1, the
  // value becomes -1 and a further 0.5 settles it.
  if (!doIncremental) return;
  const float* A = s->workspace.matrices[BCM_MATRIX];
  const float* f = bConstraintVector(s, BCV_TOTALS);
  float* b = bConstraintVector(s, BCV_VALUES);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b[i] += A[i * n + j] * f[j];
}

// Writes one value per row in walk order. The totals are loaded only for incremental solving;
// otherwise they are left as they were.
void setupVector(_TBSimulation* s, int n, Pass pass) {
  float* b = bConstraintVector(s, BCV_VALUES);
  float* totals = bConstraintVector(s, BCV_TOTALS);
  float relative[4] = {0, 0, 0, 1};
  bool fresh = true;  // the joint's relative motion must be worked out for this row
  for (BConstraintRowWalk w(s, n); !w.done(); w.next()) {
    const int i = w.row;
    const uint32_t flags = w.flags();
    if (!w.isJoint()) {
      _TBSimulationContact* c = w.contact;
      const float* normal = c->collision.normal;
      switch (pass) {
        case Pass::Forces:
          bGetRelativeAcceleration(relative, s, c->bodyA, c->bodyB, c->collision.point, true);
          b[i] = bmVanillaVectorDot(relative, normal);
          if (doIncremental) totals[i] = c->normalForce;
          break;
        case Pass::Impulses:
          bGetRelativeVelocity(relative, s, c->bodyA, c->bodyB, c->collision.point, nullptr, nullptr);
          b[i] = bmVanillaVectorDot(relative, normal);
          // Depth beyond the tolerance is counted as extra approach speed, so the solved impulse
          // also pushes the bodies apart. With depth 0.05, tolerance 0.01 and bias 2, the value
          // drops by 0.08; at or below the tolerance nothing is added.
          if (c->collision.depth > bContactVelocityBiasTolerance)
            b[i] -= bContactVelocityBias * (c->collision.depth - bContactVelocityBiasTolerance);
          if (doIncremental) totals[i] = c->normalImpulse;
          break;
        case Pass::Displacements: {
          float push[4];
          // For a unit normal the value is minus the depth times the factor: depth 0.02 and factor
          // 0.5 give -0.01, which a unilateral row treats as an approach to be mended.
          bmVanillaVectorCMul(push, normal, -c->collision.depth);
          b[i] = bDisplacementConstraintFactor * bmVanillaVectorDot(normal, push);
          break;
        }
      }
      // The vector now holds this contact's motion, or an older one, so a joint row that follows
      // must not reuse it.
      fresh = true;
      continue;
    }
    if (w.first()) fresh = true;
    float error[4];
    switch (pass) {
      case Pass::Forces:
        // Rows of one joint with the same arms differ only in direction, so the relative motion is
        // worked out once and projected again for each.
        if (fresh) jointRelative(w, accelerationAt, relative);
        b[i] = bmVanillaVectorDot(relative, w.direction());
        if (doIncremental) totals[i] = getJointLastForce(w.joint, int(flags));
        break;
      case Pass::Impulses:
        if (fresh) jointRelative(w, velocityAt, relative);
        getJointWorldSpaceSeperation(error, w.joint, int(flags));
        // The positional error enters as a velocity, so a joint at rest but pulled apart still
        // gets an impulse: relative speed 0, error 0.1 along the row and bias 5 give 0.5.
        b[i] = bmVanillaVectorDot(relative, w.direction()) +
               bVelocityBias * bmVanillaVectorDot(error, w.direction());
        if (doIncremental) totals[i] = getJointLastImpulse(w.joint, int(flags));
        break;
      case Pass::Displacements:
        getJointWorldSpaceSeperation(error, w.joint, int(flags));
        b[i] = bDisplacementConstraintFactor * bmVanillaVectorDot(error, w.direction());
        break;
    }
    // The flag sits on the row before the change: set on row i, it makes row i + 1 recompute the
    // relative motion with its own arms.
    fresh = (flags & BROW_NEWARMS) != 0;
  }
  // Each row's sum uses the totals of the whole group, so this has to wait until the walk has
  // loaded them.
  if (pass != Pass::Displacements)
    addRemembered(s, n);
  else if (doIncremental)
    // Displacements are not remembered: an incremental pass starts from none rather than from the
    // multipliers another pass left in the totals.
    for (int i = 0; i < n; ++i) totals[i] = 0.0f;
}

// The multiplier f along d at the arms: +f on A, -f on B.
void applyRow(Pass pass, _TBBody* a, _TBBody* b, float f, const float* d, const float* armA, const float* armB) {
  // A separate switch from useAngularEffects: this one withholds the arms when multipliers are
  // applied, the other leaves rotation out of the joint motion measured above.
  const float* ra = addAngularEffects ? armA : nullptr;
  const float* rb = addAngularEffects ? armB : nullptr;
  void (*apply)(_TBBody*, float, const float*, const float*) = pass == Pass::Forces     ? bBodyApplyForce
                                                               : pass == Pass::Impulses ? bBodyApplyImpulse
                                                                                        : bBodyApplyDisplacement;
  // A null body is passed over. Callers hand in null for a side that must not be moved, and the
  // other side still gets its full share.
  if (a) apply(a, f, d, ra);
  if (b) apply(b, -f, d, rb);
}

// Runs after the solve, on the same rows in the same order as setupVector, because the walk pairs
// totals with contacts and joints purely by row position.
void applyPass(_TBSimulation* s, int n, Pass pass) {
  const float* totals = bConstraintVector(s, BCV_TOTALS);
  for (BConstraintRowWalk w(s, n); !w.done(); w.next()) {
    const float f = totals[w.row];
    // A multiplier this small is stored as 0 and not applied. With constraintEpsilon at 0 no
    // multiplier counts as small, since the comparison is strict.
    const bool small = std::fabs(f) < constraintEpsilon;
    if (!w.isJoint()) {
      _TBSimulationContact* c = w.contact;
      if (pass == Pass::Forces) {
        c->normalForce = small ? 0.0f : f;
        // Remembered friction goes together with the normal force it depended on; the contact's
        // last row decides this.
        if (small && (w.flags() & BROW_LAST)) c->frictionForce = 0.0f;
      } else if (pass == Pass::Impulses) {
        c->normalImpulse = small ? 0.0f : f;
        if (small && (w.flags() & BROW_LAST)) c->frictionImpulse = 0.0f;
      }
      if (small) continue;
      _TBBody* b = bConstraintBodyMoves(c->bodyB) ? c->bodyB : nullptr;
      applyRow(pass, c->bodyA, b, f, c->collision.normal, w.armA(), w.armB());
      continue;
    }
    _TBJoint* j = w.joint;
    const int flags = int(w.flags());
    // The zero is stored before the small row is skipped below; otherwise the next incremental
    // solve would start from an outdated multiplier.
    if (pass == Pass::Forces) setJointLastForce(j, flags, small ? 0.0f : f);
    if (pass == Pass::Impulses) setJointLastImpulse(j, flags, small ? 0.0f : f);
    if (small) continue;
    applyRow(pass, bConstraintBodyMoves(j->bodyA) ? j->bodyA : nullptr,
             bConstraintBodyMoves(j->bodyB) ? j->bodyB : nullptr, f, w.direction(), w.armA(), w.armB());
  }
}

}  // namespace

// Each of these three fills the right-hand side for its pass and needs the group's rows to be set
// up. When solving incrementally, the first two need the matrix as well, because addRemembered
// multiplies by it.
void bSetupInitialAccelerationVector(_TBSimulation* s, int n) { setupVector(s, n, Pass::Forces); }
void bSetupInitialVelocityVector(_TBSimulation* s, int n) { setupVector(s, n, Pass::Impulses); }
void bSetupInitialDisplacementVector(_TBSimulation* s, int n) { setupVector(s, n, Pass::Displacements); }
// These read the totals the solve leaves behind, so each belongs after the solve of its own pass.
void bApplyContactForces(_TBSimulation* s, int n) { applyPass(s, n, Pass::Forces); }
void bApplyContactImpulses(_TBSimulation* s, int n) { applyPass(s, n, Pass::Impulses); }
void bApplyContactDisplacements(_TBSimulation* s, int n) { applyPass(s, n, Pass::Displacements); }
