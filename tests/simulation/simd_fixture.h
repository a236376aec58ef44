// A small vehicle in simulation data, built with the SIMD writer: body record
// 0 unused, a box chassis (record 1) and four wheels (records 2-5) on wheel
// joints (records 1-4 after the unused record 0), a gearbox driving the rear
// wheels, steering on the front wheel joints, a brake on all four wheels and
// a controller record of a type that creates nothing.
#pragma once
#include "tools/simd_writer.h"

namespace simdtest {

inline tools::SimdData vehicle() {
  tools::SimdData d;
  d.shapes.push_back(tools::simdBox({0, 0, 0, 1}, {1, 0.25f, 2, 0}, 100));
  d.shapes.push_back(tools::simdSphere({0, 0, 0, 1}, 0.4f, 10));
  d.bodies.resize(6);
  d.bodies[1].position = {0, 1, 0, 1};
  d.bodies[1].key = 0xC4A5515;
  const float wheelX[4] = {-1.2f, 1.2f, -1.2f, 1.2f}, wheelZ[4] = {1.5f, 1.5f, -1.5f, -1.5f};
  for (int w = 0; w < 4; ++w) {
    tools::SimdBody& b = d.bodies[size_t(2 + w)];
    b.position = {wheelX[w], 0.4f, wheelZ[w], 1};
    b.shape = 1;
    b.axle = 0;  // member 0, the chassis
    b.key = 0x1000u + unsigned(w);
  }
  d.joints.resize(5);
  for (int w = 0; w < 4; ++w) {
    tools::SimdJoint& j = d.joints[size_t(1 + w)];
    j.type = 10;
    j.bodyA = 1;
    j.bodyB = 2 + w;
    j.order = w;
    j.anchorA = {wheelX[w], 0.4f, wheelZ[w], 1};
    j.anchorB = j.anchorA;
  }
  tools::SimdController gearbox;
  gearbox.type = 4;
  gearbox.body = 1;  // body record numbers: the chassis is member 0
  gearbox.key = 0x6EA6B0C5;
  gearbox.gearbox.gears = 3;
  gearbox.gearbox.gear = 1;
  gearbox.gearbox.ratios = {2.9f, 2.66f, 1.78f, 0, 0, 0, 0};
  gearbox.gearbox.bodies = {4, 5, 0, 0};
  gearbox.gearbox.bodyCount = 2;
  gearbox.gearbox.torqueScale = 0.5f;
  tools::SimdController steering;
  steering.type = 5;
  steering.body = 1;
  steering.steering.entries = {1, 2, 0, 0};
  steering.steering.entryCount = 2;
  steering.steering.anglePerInput = 0.5f;
  tools::SimdController brake;
  brake.type = 6;
  brake.body = 1;
  brake.brake.bodies = {2, 3, 4, 5};
  brake.brake.bodyCount = 4;
  brake.brake.referenceBody = 1;
  brake.brake.gain = 2;
  tools::SimdController inert;
  inert.type = 7;
  d.controllers = {gearbox, steering, brake, inert};
  return d;
}

}  // namespace simdtest
