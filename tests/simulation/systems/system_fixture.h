// Systems built from simulation data written with the SIMD writer, in a
// simulation of their own that the scene deletes last.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "simulation/simulation.h"
#include "simulation/systems/simulation_data.h"
#include "simulation/systems/simulation_system.h"
#include "tests/simulation/simd_fixture.h"
#include "tools/simd_writer.h"

namespace systemtest {

struct DataDeleter {
  void operator()(_TBSimulationData* d) const { bDeleteSimulationData(d); }
};
using DataPtr = std::unique_ptr<_TBSimulationData, DataDeleter>;

inline DataPtr decode(const tools::SimdData& recipe) {
  const std::vector<uint8_t> bytes = tools::writeSimulationData(recipe);
  return DataPtr(bDecodeSimulationData(bytes.data(), int(bytes.size()), 0x5157E));
}

/// A chain of n spheres of radius 0.5 along x, one unit apart, records 1 to n, joined by ball joints.
inline tools::SimdData chain(int n, int jointType = 0) {
  tools::SimdData d;
  d.shapes.push_back(tools::simdSphere({0, 0, 0, 1}, 0.5f, 2));
  d.bodies.resize(size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    d.bodies[size_t(i)].position = {float(i - 1), 5, 0, 1};
    d.bodies[size_t(i)].key = 0xB0D0u + unsigned(i);
  }
  d.joints.resize(size_t(n));
  for (int i = 1; i < n; ++i) {
    tools::SimdJoint& j = d.joints[size_t(i)];
    j.type = jointType;
    j.bodyA = i;
    j.bodyB = i + 1;
    j.anchorA = j.anchorB = {float(i) - 0.5f, 5, 0, 1};
  }
  return d;
}

/// A chain of two whose second member's shape is a compound of two spheres: the torso a rag doll replaces.
inline tools::SimdData chainWithCompoundTorso() {
  tools::SimdData d = chain(2);
  tools::SimdShape head = tools::simdSphere({0, 0, 0, 1}, 0.3f, 1);
  head.flags = 0x1;
  head.next = 2;
  head.offset = {0, 0.5f, 0, 1};
  tools::SimdShape tail = tools::simdSphere({0, 0, 0, 1}, 0.3f, 1);
  tail.offset = {0, -0.5f, 0, 1};
  d.shapes.push_back(head);
  d.shapes.push_back(tail);
  d.bodies[2].shape = 1;
  return d;
}

struct Scene {
  _TBSimulation* sim;
  std::vector<_TBSimulationSystem*> systems;

  Scene() {
    sim = bcSimulationCreate(nullptr, 64, 0, nullptr, 0, 0, 32, nullptr, 64, 16);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  }
  ~Scene() {
    for (_TBSimulationSystem* s : systems) bcSystemDelete(s);
    bcSimulationDelete(sim);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  _TBSimulationSystem* build(_TBSimulationData* data, int flags = 0, float massMultiplier = 1, float scale = 1) {
    _TBSimulationSystem* s = bcSystemCreate(nullptr, data, flags, massMultiplier, nullptr, 0, nullptr, scale);
    if (s) systems.push_back(s);
    return s;
  }
  _TBSimulationSystem* add(_TBSimulationData* data, int flags = 0) {
    _TBSimulationSystem* s = build(data, flags);
    if (s) bcSimulationAddSystem(sim, s, nullptr, nullptr);
    return s;
  }
};

}  // namespace systemtest
