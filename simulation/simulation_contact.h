// The two records the contact store and the collision phase pass around: a
// collision point of the current sub-step and a persistent contact. The
// world's arena holds an array of each.
#pragma once
#include <cstdint>

#include "collision/collision.h"

struct _TBBody;
struct _TBSimulationContact;
struct _TBSpring;

struct _TBSimulationCollision {
  _TBCollision collision;
  float relativeVelocity[4];  // of A against B at the point
  uint32_t flags;             // 0x1 accepted, 0x2 processed, 0x4 swept, 0x8 support
  _TBBody* bodyA;
  _TBBody* bodyB;
  _TBSimulationContact* contact;  // the pair's ring when the point was found, or null
};

struct _TBSimulationContact {
  _TBCollision collision;
  _TBBody* bodyA;
  _TBBody* bodyB;
  _TBSimulationContact* groupLink;
  uint32_t flags;  // 0x1 in use
  int32_t count;
  _TBSimulationContact* previous;
  _TBSimulationContact* next;
  float relativeVelocity[4];
  float tangent[4];
  float unsnappedNormal[4];
  float normalForce;
  float frictionForce;
  float normalImpulse;
  float frictionImpulse;
  float armA[4];
  float armB[4];
  int32_t index;
  int32_t age;
  _TBSpring* stickySprings;
};
