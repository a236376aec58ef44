/*
 * Drives bodies through attached controllers, which each step become forces, torques or direct
 * changes of velocity and pose. A controller sits in the singly linked list of one body:
 * bcControllerAttach puts it there, bApplyBodyControllers walks the list and
 * bApplyControllerEffect dispatches on the type. The type also decides which member of params is
 * in use, so it must be set before parameters or power are. Wings and gearboxes look their curves
 * up in control graphs, while gearbox and steering controllers keep gear, flags and angles in
 * their params from one step to the next.
 */
#include "simulation/systems/body_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"
#include "simulation/simulation_heap.h"

const float bDefaultGearboxRatios[7] = {2.9f, 2.66f, 1.78f, 1.3f, 1.0f, 0.74f, 0.5f};

namespace {

constexpr float kRpmPerRadian = 9.549296f;  // 60 / 2 pi

// thrust and downForce pass the same array as v and out, so the multiplication has to work in
// place.
void toWorld(const _TBBody* b, float* out, const float* v) {
  bmSimMatVector33(out, b->rotation, v);
  out[3] = 1.0f;
}
void toBody(const _TBBody* b, float* out, const float* v) {
  bmSimMatVector33(out, b->inverseRotation, v);
  out[3] = 1.0f;
}
float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(float* out, const float* a, const float* b) {
  // Worked out in locals first, so out may be the same array as a or b.
  const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  out[0] = x, out[1] = y, out[2] = z, out[3] = 1.0f;
}
void scaled(float* out, const float* v, float s) {
  for (int k = 0; k < 3; ++k) out[k] = v[k] * s;
  out[3] = 1.0f;
}
void addTorque(_TBBody* b, const float* axis, float amount) {
  for (int k = 0; k < 3; ++k) b->torque[k] += axis[k] * amount;
}

// Applies F (world axes) at the controller's offset.
void applyAtOffset(const _TBBodyController* c, const float* force) {
  // The offset is stored in body axes and has to be turned into the world axes that force uses.
  float arm[4];
  toWorld(c->body, arm, c->offset);
  bcBodyApplyForce(c->body, force, arm, 0, 0, 0, 0);
}

// Zero marks a type without known parameters, which bcControllerSetParams then ignores.
size_t paramsSize(int type) {
  switch (type) {
    case BCONTROLLER_WING: return sizeof(_TBBodyWingControl);
    case BCONTROLLER_BODYTHRUST:
    case BCONTROLLER_WORLDTHRUST:
    case BCONTROLLER_TORQUEMOTOR: return sizeof(_TBBodyThrustControl);
    case BCONTROLLER_GEARBOX: return sizeof(_TBBodyGearBoxControl);
    case BCONTROLLER_STEERING: return sizeof(_TBBodySteeringControl);
    case BCONTROLLER_BRAKE: return sizeof(_TBBodyBrakeControl);
    case BCONTROLLER_DOWNFORCE: return sizeof(_TBBodyDownForceControl);
    case BCONTROLLER_MOVEMENT: return sizeof(_TBBodyMovementControl);
    case BCONTROLLER_CUSTOM: return sizeof(_TBBodyCustomControl);
    default: return 0;
  }
}

// The value the power sets, or null for the types without one.
float* powerWord(_TBBodyController* c) {
  switch (c->type) {
    case BCONTROLLER_BODYTHRUST:
    case BCONTROLLER_WORLDTHRUST:
    case BCONTROLLER_TORQUEMOTOR: return &c->params.thrust.power;
    case BCONTROLLER_GEARBOX: return &c->params.gearbox.throttle;
    case BCONTROLLER_STEERING: return &c->params.steering.input;
    case BCONTROLLER_BRAKE: return &c->params.brake.power;
    case BCONTROLLER_DOWNFORCE: return &c->params.downForce.scale;
    default: return nullptr;
  }
}

void thrust(_TBBodyController* c) {
  const _TBBodyThrustControl& p = c->params.thrust;
  _TBBody* b = c->body;
  float u[4];
  if (c->type == BCONTROLLER_BODYTHRUST) toBody(b, u, b->velocity);
  else bmVanillaVectorCopy(u, b->velocity);
  // For negative power the velocity is flipped, so the speed below is measured along the way the
  // push really acts.
  if (p.power < 0.0f) scaled(u, u, -1.0f);
  // The force is power divided by speed: power 1000 at speed 20 pushes with 50. The floor of 1
  // limits the force at low speed, and when moving against the push, to the power itself.
  const float s = std::max(dot(p.direction, u), 1.0f);
  float f[4];
  scaled(f, p.direction, p.power / s);
  if (c->type == BCONTROLLER_BODYTHRUST) toWorld(b, f, f);
  applyAtOffset(c, f);
}

void torqueMotor(_TBBodyController* c) {
  const _TBBodyThrustControl& p = c->params.thrust;
  _TBBody* b = c->body;
  float a[4], w[4];
  // The same power law as thrust, but about an axis fixed in the body, with the spin about it as
  // the speed. The torque is added directly to the body, so the wake is asked for here.
  toWorld(b, a, p.direction);
  scaled(w, b->angularVelocity, p.power < 0.0f ? -1.0f : 1.0f);
  const float s = std::max(dot(a, w), 1.0f);
  bcBodyEnable(b, 0);
  addTorque(b, a, p.power / s);
}

void downForce(_TBBodyController* c) {
  _TBBodyDownForceControl& p = c->params.downForce;
  float speed, magnitude, f[4];
  bCalculateDownForceControllerEffect(&p, c->body, &speed, &magnitude);
  scaled(f, p.direction, magnitude);
  if (!(p.flags & BDOWNFORCE_WORLDAXES)) toWorld(c->body, f, f);
  applyAtOffset(c, f);
}

// The rotation of a quaternion (axis e, angle theta) applied to p.
void turnAbout(float* out, const float* p, const float* e, float theta) {
  // Uses the half-angle form, so e must have unit length for q to be a rotation.
  const float s = std::sin(theta * 0.5f);
  const float q[4] = {e[0] * s, e[1] * s, e[2] * s, std::cos(theta * 0.5f)};
  bmVanillaQuatRotateVector2(out, q, p);
}

}  // namespace

_TBControlGraph* bcControlGraphCreate(_TBControlGraph* storage, int count, const _TBControlGraphKey* keys,
                                      float scale) {
  _TBControlGraph* g =
      storage ? storage : static_cast<_TBControlGraph*>(bSimAlloc(unsigned(sizeof(_TBControlGraph)), __LINE__));
  // Clearing the record also clears flags and function, so a graph made here reads its keys; a
  // function has to be set afterwards.
  std::memset(g, 0, sizeof *g);
  g->scale = scale;
  g->count = count;
  // The keys are kept by pointer, not copied, so the array must outlive the graph. They must be
  // sorted by rising x: the first and last are taken as the ends of the range, and the lookup
  // tests neighbouring pairs.
  g->keys = keys;
  if (count < 1 || !keys) return g;
  g->firstX = keys[0].x;
  g->lastX = keys[count - 1].x;
  g->smallestY = g->largestY = keys[count - 1].y;
  for (int i = 0; i < count; ++i) {
    g->smallestY = std::min(g->smallestY, keys[i].y);
    g->largestY = std::max(g->largestY, keys[i].y);
  }
  g->smallestY *= scale;
  g->largestY *= scale;
  return g;
}

// Outside the keys, clamp holds the end value, while without it the result is 0. Keys (0, 0) and
// (10, 5) with scale 2 give 4 at x = 4; at x = 12 they give 10 clamped and 0 unclamped.
float bcControlGraphGetValue(const _TBControlGraph* g, float x, int clamp) {
  if (g->flags & BCONTROLGRAPH_FUNCTION) return g->function ? g->function(g->userData, clamp, x) : 0.0f;
  if (g->count < 1 || !g->keys) return 0.0f;
  const _TBControlGraphKey* k = g->keys;
  if (clamp && x <= k[0].x) return k[0].y * g->scale;
  for (int i = 1; i < g->count; ++i)
    if (k[i - 1].x <= x && x <= k[i].x) {
      const float span = k[i].x - k[i - 1].x;
      // Two keys at the same x have no slope; the later key's y is taken instead of dividing by
      // zero.
      const float y = span != 0.0f ? k[i - 1].y + (x - k[i - 1].x) * (k[i].y - k[i - 1].y) / span : k[i].y;
      return y * g->scale;
    }
  return clamp ? k[g->count - 1].y * g->scale : 0.0f;
}

void bcControllerSetParams(_TBBodyController* c, const void* params) {
  const size_t size = paramsSize(c->type);
  // With a type of unknown size nothing is copied and the old parameters stay; null parameters
  // clear the whole union whatever the type.
  if (params && size == 0) return;
  if (params) std::memcpy(&c->params, params, size);
  else std::memset(&c->params, 0, sizeof c->params);
  // Derived here from area and density, so whatever the caller put in halfAreaDensity is
  // overwritten.
  if (params && c->type == BCONTROLLER_WING)
    c->params.wing.halfAreaDensity = 0.5f * c->params.wing.area * c->params.wing.density;
  // Both pairs are switched on whatever the caller passed, even when clearing. To drive a single
  // pair, clear the other flag after this call.
  if (c->type == BCONTROLLER_GEARBOX) c->params.gearbox.flags |= BGEARBOX_FRONTPAIR | BGEARBOX_REARPAIR;
}

void bcControllerSetPower(_TBBodyController* c, float power) {
  float* word = powerWord(c);
  bool wake;
  if (word) {
    // Only a changed value wakes the body, so setting the same power every step does not keep it
    // awake.
    wake = *word != power;
    *word = power;
    // A rate-limited steering angle may still be on its way to the target, so the body is woken
    // even though the input is the same.
    if (c->type == BCONTROLLER_STEERING && c->params.steering.angle != c->params.steering.targetAngle) wake = true;
  } else {
    // Wing, movement and custom controllers have nowhere to store a power; a non-zero one merely
    // wakes the body.
    wake = power != 0.0f;
  }
  if (wake && c->body) bcBodyEnable(c->body, 0);
}

void bcControllerAttach(_TBBodyController* c, _TBBody* body, const float* offset, const float* orientation) {
  // Must come first: detaching needs the old body and next link, which are overwritten below.
  if (c->body) bcControllerDetach(c);
  static const float origin[4] = {0, 0, 0, 1}, identity[4] = {0, 0, 0, 1};
  std::memcpy(c->offset, offset ? offset : origin, sizeof c->offset);
  std::memcpy(c->orientation, orientation ? orientation : identity, sizeof c->orientation);
  c->body = body;
  // Pushed on the front of the list, so the controller attached last is applied first.
  c->next = static_cast<_TBBodyController*>(body->controllers);
  body->controllers = c;
  bcBodyEnable(body, 0);
}

void bcControllerDetach(_TBBodyController* c) {
  _TBBody* body = c->body;
  if (!body) return;
  bcBodyEnable(body, 0);
  // link points at the pointer that leads to c, either the body's head or a neighbour's next, so
  // removing the first entry needs no special case.
  auto** link = reinterpret_cast<_TBBodyController**>(&body->controllers);
  while (*link && *link != c) link = &(*link)->next;
  if (!*link) return;  // not in its body's list: left as it is
  *link = c->next;
  c->body = nullptr;
  c->next = nullptr;
}

float bGetWingLiftDrag(const _TBBodyController* c, float* lift, float* drag) {
  const _TBBodyWingControl& p = c->params.wing;
  const _TBBody* b = c->body;
  float v[4];
  toBody(b, v, b->velocity);
  const float speed = std::sqrt(dot(v, v));
  // Below the smallest normal float the direction v / speed cannot be formed; the negated test
  // also catches NaN. Lift and drag are still set, so callers can add them.
  if (!(speed >= 1.1754944e-38f)) {
    bmVanillaVectorSet(lift, 0, 0, 0, 1);
    bmVanillaVectorSet(drag, 0, 0, 0, 1);
    return 0.0f;
  }
  float d[4], s[4], n[4];
  scaled(d, v, -1.0f / speed);
  bmVanillaQuatRotateVector2(s, c->orientation, p.liftAxis);
  bmVanillaQuatRotateVector2(n, c->orientation, p.forwardAxis);
  // Only the speed along the wing's forward axis counts for the pressure: halfAreaDensity 1.2 and
  // vn = 10 give q = 120.
  const float vn = dot(v, n);
  const float q = p.halfAreaDensity * vn * vn;
  // The angle of attack, with d the oncoming air and s the lift axis. Moving 10 forward while
  // sinking 1 against the lift axis gives about 0.1 rad. The clamp keeps rounding from pushing
  // asin out of its domain.
  const float alpha = std::asin(std::clamp(dot(d, s), -1.0f, 1.0f));
  // Both graphs are read without clamping, so an angle outside their keys gives no force.
  const float cl = p.lift ? bcControlGraphGetValue(p.lift, alpha, 0) : 0.0f;
  const float cd = p.drag ? bcControlGraphGetValue(p.drag, alpha, 0) : 0.0f;
  float ds[4], l[4], dr[4];
  cross(ds, d, s);
  // (d x s) x d is the part of the lift axis at right angles to the air. It is not normalised: its
  // length is cos(alpha), which scales the lift too.
  cross(l, ds, d);
  scaled(l, l, cl * q);
  scaled(dr, d, cd * q);
  toWorld(b, lift, l);
  toWorld(b, drag, dr);
  return alpha;
}

void bApplyGearBoxControllerEffect(_TBBodyController* c, float) {
  _TBBodyGearBoxControl& p = c->params.gearbox;
  const int n = std::clamp(p.bodyCount, 0, 4);
  if (n < 1 || !p.bodies[0] || p.gears > 7) return;  // no defined effect
  // Of four bodies, 0 and 1 are the front pair and 2 and 3 the rear. With fewer, the pair flags
  // are ignored and all are driven.
  int first = 0, last = n - 1;
  if (n == 4) {
    if (!(p.flags & BGEARBOX_FRONTPAIR)) first = 2;
    else if (!(p.flags & BGEARBOX_REARPAIR)) last = 1;
  }
  const int gear = std::clamp(p.gear, 0, 6);
  p.gear = gear;
  // Gear 0 is reverse: its sign turns both the measured spin and the torque around.
  const float sign = gear == 0 ? -1.0f : 1.0f;
  float axle[4][4];
  for (int j = 0; j < n; ++j)
    if (p.bodies[j]) toWorld(p.bodies[j], axle[j], p.axles[j]);
  // Body 0 alone sets the engine speed. The floor of 0.01 keeps that speed above zero when the
  // body stands still or turns the other way.
  const float s = std::max(sign * dot(axle[0], p.bodies[0]->angularVelocity), 0.01f);
  // Reads p.gear at each call, so it gives the new speed after a shift. finalDrive 3.5, spin 50
  // and ratio 2 make 350 rad/s, about 3342 rpm.
  const auto fromSpin = [&] { return p.finalDrive * s * p.ratios[p.gear] * kRpmPerRadian; };
  if (p.flags & BGEARBOX_LINEARSPEED) {
    const _TBCollisionGeometry* g = p.bodies[0]->geometry;
    const float radius = g ? g->radius : 0.0f;
    const float v = std::sqrt(dot(c->body->velocity, c->body->velocity));
    // Speed over circumference is turns per second, times 60 per minute; a missing geometry or
    // zero radius gives 0.
    p.engineSpeed = radius > 0.0f ? p.finalDrive * (v / (6.2831855f * radius)) * p.ratios[gear] * 60.0f : 0.0f;
  } else {
    p.engineSpeed = fromSpin();
  }
  if (p.flags & BGEARBOX_AUTOMATIC) {
    // Reverse does not shift up, and the top gear is gears - 1 or index 6: with 5 gears, gear 3
    // may go to 4 and no further.
    while (p.engineSpeed > p.shiftUpSpeed && p.gear != 0 && p.gear <= p.gears - 2 && p.gear < 6) {
      ++p.gear;
      p.engineSpeed = fromSpin();
    }
    // Stops at gear 1, so the automatic does not slip into reverse.
    while (p.engineSpeed < p.shiftDownSpeed && p.gear >= 2) {
      --p.gear;
      p.engineSpeed = fromSpin();
    }
  }
  if (p.throttle == 0.0f) {
    // The first idle step wakes the bodies and sets RELEASED; while the flag stays set, further
    // idle steps leave them alone, so they can fall asleep.
    if (!(p.flags & BGEARBOX_RELEASED)) {
      p.flags |= BGEARBOX_RELEASED;
      for (int j = first; j <= last; ++j)
        if (p.bodies[j]) bcBodyEnable(p.bodies[j], 0);
    }
    return;
  }
  const float graph = p.torque ? bcControlGraphGetValue(p.torque, p.engineSpeed, 0) : 0.0f;
  const float T = sign * graph * p.throttle * p.finalDrive * p.ratios[p.gear];
  const auto drive = [&](int j, float amount) {
    _TBBody* b = p.bodies[j];
    if (!b) return;
    _TBSimulationContact* ground = b->groundContact;
    if ((p.flags & BGEARBOX_GROUNDONLY) && !ground) return;
    // Compares squares to avoid a square root. A slipping body gets neither torque nor a wake.
    if ((p.flags & BGEARBOX_SLIPLIMIT) && ground &&
        dot(ground->relativeVelocity, ground->relativeVelocity) > p.slipLimit * p.slipLimit)
      return;
    bcBodyEnable(b, 0);
    addTorque(b, axle[j], amount);
  };
  if (n > 1 && (p.flags & BGEARBOX_DIFFERENTIAL)) {
    float spin[4], mean = 0.0f;
    for (int j = first; j <= last; ++j) {
      spin[j] = p.bodies[j] ? std::max(sign * dot(axle[j], p.bodies[j]->angularVelocity), 0.01f) : 0.01f;
      mean += spin[j];
    }
    mean /= float(last - first + 1);
    // Bodies spinning faster than the mean get T / bias, the others T x bias. Spins 10 and 14 have
    // mean 12, so bias 2 gives them 2T and T/2. With equal spins none is above the mean and all
    // get T x bias; bias must not be 0.
    for (int j = first; j <= last; ++j) drive(j, spin[j] > mean ? T / p.bias : T * p.bias);
  } else if (n > 1) {
    // Each driven body gets the full T; it is not shared out among them.
    for (int j = first; j <= last; ++j) drive(j, T);
  } else {
    drive(0, T);
  }
}

void bApplySteeringControllerEffect(_TBBodyController* c, float t) {
  _TBBodySteeringControl& p = c->params.steering;
  const float old = p.angle;
  float angle;
  if (p.flags & BSTEERING_RATELIMITED) {
    p.targetAngle = p.zeroAngle + p.anglePerInput * p.input;
    const float r = t * p.maxRate, change = p.targetAngle - old;
    // Moves at most r per step and lands exactly on the target once within reach: maxRate 1 and t
    // = 0.02 take the angle from 0 towards 0.5 by 0.02.
    angle = change > r ? old + r : change < -r ? old - r : p.targetAngle;
  } else {
    angle = p.zeroAngle + p.anglePerInput * p.input;
  }
  p.angle = angle;
  const bool changed = angle != old;
  if (changed)
    for (int k = 0; k < std::clamp(p.jointCount, 0, 4); ++k) {
      _TBJoint* j = p.joints[k];
      if (!j) continue;
      const int most = bJointGetNoof(j) - 1;
      // The stored pointer may be any sub-joint of a block, so this walks back to the head, at
      // most one step less than the block's length. The checks after it guard the use of extra and
      // of sub-joint 2.
      for (int back = 0; back < most && !(j->flags & BJOINTFLAG_HEAD); ++back) --j;
      if (!(j->flags & BJOINTFLAG_HEAD) || !j->extra || bJointGetNoof(j) < 3) continue;
      const auto* steer = static_cast<const _TBWheelSteering*>(j->extra);
      // Turned afresh from the stored tip by the full angle, not from the last anchor, so rounding
      // does not build up. The world vectors depend on the anchor and are refreshed right after.
      turnAbout(j[2].anchorA, steer->tip, steer->steeringAxis, angle);
      initJointWorldSpaceVectors(&j[2]);
    }
  _TBBody* body = c->body;
  // Even at a steady angle the wheels are realigned while the body is awake, because it may have
  // turned since the last step.
  if (p.bodyCount <= 0 || (!changed && (body->runtimeState & BBODYSTATE_ASLEEP))) return;
  float x[4];
  // The body's x axis turned by the steering angle about its y axis; at angle 0 it is the x axis
  // itself.
  for (int k = 0; k < 3; ++k) x[k] = std::cos(angle) * body->rotation[0][k] - std::sin(angle) * body->rotation[2][k];
  x[3] = 1.0f;
  for (int k = 0; k < std::min(p.bodyCount, 4); ++k) {
    _TBBody* b = p.bodies[k];
    if (!b) continue;
    float z[4], y[4];
    // Builds a right-handed frame that keeps x exact and y as near as possible to the wheel's own
    // y, so the wheel's roll about its axle survives the new orientation.
    cross(z, x, b->rotation[1]);
    bmVanillaVectorNorm(z, z);
    cross(y, z, x);
    bmVanillaVectorNorm(y, y);
    float m[4][4] = {{x[0], x[1], x[2], 0}, {y[0], y[1], y[2], 0}, {z[0], z[1], z[2], 0}, {0, 0, 0, 1}}, q[4];
    bmVanillaMatrixToQuat(q, m);
    bcBodyEnable(b, 0);
    bBodySetOrientation(b, q, BBODYPOS_CENTREOFMASS);
    // Only the spin about the new axle is kept; the rest would turn the wheel out of line again.
    const float along = dot(b->angularVelocity, x);
    scaled(b->angularVelocity, x, along);
  }
}

void bApplyBrakeControllerEffect(_TBBodyController* c, float) {
  const _TBBodyBrakeControl& p = c->params.brake;
  if (!(p.power > 0.0f)) return;
  for (int j = 0; j < std::clamp(p.bodyCount, 0, 4); ++j) {
    _TBBody* b = p.bodies[j];
    if (!b) continue;
    float a[4], w[4];
    toWorld(b, a, p.axles[j]);
    // With a reference body only the spin relative to it is braked, otherwise the spin in the
    // world.
    for (int k = 0; k < 3; ++k) w[k] = b->angularVelocity[k] - (p.reference ? p.reference->angularVelocity[k] : 0.0f);
    float m = p.power * p.gain * dot(a, w);
    if (p.maxBrake != 0.0f) m = std::min(m, p.maxBrake);
    // Mode 0 takes m straight off the spin, whatever the step length: power 1, gain 0.1 and spin
    // 20 about a unit axis leave 18. Mode 1 applies m as a torque instead, and other modes do
    // nothing.
    if (p.mode == 0) {
      bcBodyEnable(b, 0);
      for (int k = 0; k < 3; ++k) b->angularVelocity[k] -= m * a[k];
      b->angularVelocity[3] = 1.0f;
      bmVanillaVectorCopy(b->savedAngularVelocity, b->angularVelocity);
    } else if (p.mode == 1) {
      bcBodyEnable(b, 0);
      addTorque(b, a, -m);
    }
  }
}

void bCalculateDownForceControllerEffect(_TBBodyDownForceControl* p, _TBBody* b, float* speed, float* magnitude) {
  float v[4];
  if (p->flags & BDOWNFORCE_WORLDAXES) bmVanillaVectorCopy(v, b->velocity);
  else toBody(b, v, b->velocity);
  const float e = dot(v, p->speedAxis);
  if (p->flags & BDOWNFORCE_ACROSS) {
    // A square root from one Newton step over the exponent-halving estimate.
    const float c = std::max(dot(v, v) - e * e, 0.0f);
    int32_t bits;
    std::memcpy(&bits, &c, 4);
    // Halves the exponent around the bit pattern of 1.0. For c = 9 the estimate is 3.125, and the
    // Newton step gives 0.5 x (3.125 + 2.88) = 3.0025.
    bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
    float g;
    std::memcpy(&g, &bits, 4);
    *speed = g != 0.0f ? 0.5f * (g + c / g) : 0.0f;
  } else {
    *speed = std::fabs(e);
  }
  float f;
  // Between the two speeds the factor is linear: 0.5 at 10 and 1.5 at 30 give 1 at speed 20. The
  // last branch is reached only strictly between them, so it does not divide by zero.
  if (*speed <= p->lowSpeed) f = p->lowFactor;
  else if (*speed >= p->highSpeed) f = p->highFactor;
  else f = p->lowFactor + (*speed - p->lowSpeed) * (p->highFactor - p->lowFactor) / (p->highSpeed - p->lowSpeed);
  *magnitude = (b->geometry ? b->geometry->mass : 0.0f) * f * p->scale;
}

void bApplyMovementControllerEffect(_TBBodyController* c, float t) {
  const _TBBodyMovementControl& p = c->params.movement;
  if (!(p.flags & BMOVEMENT_ACTIVE)) return;
  _TBBody* b = c->body;
  const bool horizontal = (p.flags & BMOVEMENT_HORIZONTAL) != 0;
  float delta[4];
  for (int k = 0; k < 3; ++k) delta[k] = p.target[k] - b->position[k];
  if (horizontal) delta[1] = 0.0f;
  const float dist = std::sqrt(dot(delta, delta));
  // The target is within this step's reach, so the body is put on it rather than overshooting:
  // speed 3 and t = 0.02 cover 0.06, enough for a remaining 0.05. In horizontal mode its height
  // and vertical velocity are left alone.
  if (p.speed * t > dist) {
    if (dist != 0.0f) {
      float at[4] = {p.target[0], horizontal ? b->position[1] : p.target[1], p.target[2], 1.0f};
      bBodySetPosition(b, at, BBODYPOS_CENTREOFMASS, 0);
    }
    for (float* v : {b->acceleration, b->velocity}) {
      v[0] = 0.0f;
      v[2] = 0.0f;
      if (!horizontal) v[1] = 0.0f;
    }
    return;
  }
  bcBodyEnable(b, 0);
  for (int k = 0; k < 3; ++k) {
    // e is the wanted velocity less the present one, and blend is the share of it closed per call:
    // wanted 3, present 1 and blend 0.25 give 1.5.
    float e = (dist != 0.0f ? delta[k] / dist : 0.0f) * p.speed - b->velocity[k];
    if (horizontal && k == 1) e = 0.0f;
    b->velocity[k] += e * p.blend;
    // Without this cut-off, remainders below the simulation's minimum motion would linger as the
    // blend closes in on zero.
    if (b->simulation && std::fabs(b->velocity[k]) <= b->simulation->minimumMotion) b->velocity[k] = 0.0f;
  }
  bmVanillaVectorCopy(b->savedVelocity, b->velocity);
}

void bApplyControllerEffect(_TBBodyController* c, float t) {
  // An inactive or detached controller is skipped here, so the effects below can use c->body
  // without a null check.
  if (!(c->flags & BCONTROLLERFLAG_ACTIVE) || !c->body) return;
  switch (c->type) {
    case BCONTROLLER_WING: {
      float lift[4], drag[4], f[4];
      bGetWingLiftDrag(c, lift, drag);
      for (int k = 0; k < 3; ++k) f[k] = lift[k] + drag[k];
      f[3] = 1.0f;
      applyAtOffset(c, f);
      break;
    }
    case BCONTROLLER_BODYTHRUST:
    case BCONTROLLER_WORLDTHRUST: thrust(c); break;
    case BCONTROLLER_TORQUEMOTOR: torqueMotor(c); break;
    case BCONTROLLER_GEARBOX: bApplyGearBoxControllerEffect(c, t); break;
    case BCONTROLLER_STEERING: bApplySteeringControllerEffect(c, t); break;
    case BCONTROLLER_BRAKE: bApplyBrakeControllerEffect(c, t); break;
    case BCONTROLLER_DOWNFORCE: downForce(c); break;
    case BCONTROLLER_MOVEMENT: bApplyMovementControllerEffect(c, t); break;
    case BCONTROLLER_CUSTOM:
      if (c->params.custom.function) c->params.custom.function(c->body, c->params.custom.data, t);
      break;
    default: break;
  }
}

void bApplyBodyControllers(_TBBody* body, float t) {
  for (auto* c = static_cast<_TBBodyController*>(body->controllers); c;) {
    // Read before the effect runs, because a custom function may detach its own controller, and
    // detaching clears next.
    _TBBodyController* next = c->next;
    bApplyControllerEffect(c, t);
    c = next;
  }
}
