// A chain of 20 bodies joined by ball and hinge joints, hanging from the
// world at one end and let fall from the horizontal, stepped at 1/240 s with
// its joints as constraint rows (method 1), beside the same chain in ODE
// (dWorldStep). Each reports steps per second and, once ten simulated
// seconds have run, the largest separation of a joint's two anchors.
#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <vector>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation.h"

namespace {

constexpr int kBodies = 20;
constexpr float kStep = 1.0f / 240;
constexpr int kTenSeconds = 2400;
constexpr float kSpacing = 0.25f, kRadius = 0.1f, kMass = 1.0f;
constexpr int kRun = BSIMRUN_FIXEDSTEP | BSIMRUN_NOACTORCOUPLING;

// Joint i holds body i to body i - 1 (the world for i = 0) at the point between them; odd joints are hinges
// about z, the plane the chain swings in.
float anchorX(int i) { return kSpacing * float(i) + 0.5f * kSpacing; }
float bodyX(int i) { return kSpacing * float(i + 1); }

const int heapReady = bInitHeap(nullptr, 64u << 20);

struct Chain {
  _TBSimulation* sim = nullptr;
  std::vector<_TBBody*> bodies;
  std::vector<_TBJoint*> joints;
  int steps = 0;

  Chain() {
    sim = bcSimulationCreate(nullptr, 64, BSIMCREATE_NEVERSLEEP, nullptr, 0, 0, kBodies, nullptr, 256, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(1), 1, 0, 0, kStep);
    for (int i = 0; i < kBodies; ++i) {
      _TBCollisionSphere s{{0, 0, 0, 1}, kRadius};
      _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &s, kMass, nullptr,
                                                          BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
      const float at[4] = {bodyX(i), 0, 0, 1};
      bodies.push_back(bcBodyCreate(nullptr, g, nullptr, at, nullptr,
                                    int(BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_NOJOINTGROUPPAIRS), 0,
                                    nullptr));
      bcSimulationAddBody(sim, bodies.back(), nullptr, nullptr);
    }
    const float axis[4] = {0, 0, 1, 1};
    for (int i = 0; i < kBodies; ++i) {
      _TBBody* a = bodies[size_t(i)];
      _TBBody* b = i ? bodies[size_t(i) - 1] : nullptr;
      const float anchorA[4] = {anchorX(i) - bodyX(i), 0, 0, 1};
      const float anchorB[4] = {b ? anchorX(i) - bodyX(i - 1) : anchorX(i), 0, 0, 1};
      joints.push_back(i % 2 ? bJointCreateHinge(a, b, anchorA, anchorB, axis, BJOINTFLAG_ENABLED, nullptr)
                             : bcJointCreate(nullptr, a, b, anchorA, anchorB, BJOINTFLAG_ENABLED,
                                             BJOINT_BALLANDSOCKET, nullptr, nullptr));
      bcSimulationAddJoint(sim, joints.back(), 0);
    }
  }
  ~Chain() {
    for (_TBJoint* j : joints) bcJointDelete(j);
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(sim);
  }
  void step() {
    bcSimulationStep(sim, kStep, kRun, 0, 0);
    ++steps;
  }
  float worstSeparation() const {
    float worst = 0;
    for (const _TBJoint* j : joints) {
      float pa[4], pb[4], r[4];
      bmSimMatVector33(r, j->bodyA->rotation, j->anchorA);
      bmVanillaVectorAdd(pa, j->bodyA->position, r);
      if (j->bodyB) {
        bmSimMatVector33(r, j->bodyB->rotation, j->anchorB);
        bmVanillaVectorAdd(pb, j->bodyB->position, r);
      } else {
        bmVanillaVectorCopy(pb, j->anchorB);
      }
      float d[4];
      bmVanillaVectorSub(d, pa, pb);
      worst = std::fmax(worst, std::sqrt(bmVanillaVectorSquaredLen(d)));
    }
    return worst;
  }
};

void BM_JointChain_Simulation(benchmark::State& state) {
  benchmark::DoNotOptimize(heapReady);
  {
    Chain chain;
    for (auto _ : state) chain.step();
  }
  state.SetItemsProcessed(state.iterations());
  Chain tenSeconds;
  while (tenSeconds.steps < kTenSeconds) tenSeconds.step();
  state.counters["separation"] = double(tenSeconds.worstSeparation());
  state.counters["endY"] = double(tenSeconds.bodies.back()->position[1]);  // the chain has fallen and swings
}

struct OdeChain {
  dWorldID world;
  std::vector<dBodyID> bodies;
  std::vector<dJointID> joints;
  int steps = 0;

  OdeChain() {
    dInitODE2(0);
    world = dWorldCreate();
    dWorldSetGravity(world, 0, -9.8, 0);
    for (int i = 0; i < kBodies; ++i) {
      dBodyID b = dBodyCreate(world);
      dMass m;
      dMassSetSphereTotal(&m, kMass, kRadius);
      dBodySetMass(b, &m);
      dBodySetPosition(b, bodyX(i), 0, 0);
      bodies.push_back(b);
    }
    for (int i = 0; i < kBodies; ++i) {
      dBodyID b = i ? bodies[size_t(i) - 1] : nullptr;
      dJointID j;
      if (i % 2) {
        j = dJointCreateHinge(world, nullptr);
        dJointAttach(j, bodies[size_t(i)], b);
        dJointSetHingeAnchor(j, anchorX(i), 0, 0);
        dJointSetHingeAxis(j, 0, 0, 1);
      } else {
        j = dJointCreateBall(world, nullptr);
        dJointAttach(j, bodies[size_t(i)], b);
        dJointSetBallAnchor(j, anchorX(i), 0, 0);
      }
      joints.push_back(j);
    }
  }
  ~OdeChain() {
    dWorldDestroy(world);
    dCloseODE();
  }
  void step() {
    dWorldStep(world, kStep);
    ++steps;
  }
  float worstSeparation() const {
    float worst = 0;
    for (size_t i = 0; i < joints.size(); ++i) {
      dVector3 a, b;
      if (i % 2) {
        dJointGetHingeAnchor(joints[i], a);
        dJointGetHingeAnchor2(joints[i], b);
      } else {
        dJointGetBallAnchor(joints[i], a);
        dJointGetBallAnchor2(joints[i], b);
      }
      const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                 (a[2] - b[2]) * (a[2] - b[2]));
      worst = std::fmax(worst, float(d));
    }
    return worst;
  }
};

void BM_JointChain_ODE(benchmark::State& state) {
  {
    OdeChain chain;
    for (auto _ : state) chain.step();
  }
  state.SetItemsProcessed(state.iterations());
  OdeChain tenSeconds;
  while (tenSeconds.steps < kTenSeconds) tenSeconds.step();
  state.counters["separation"] = double(tenSeconds.worstSeparation());
  state.counters["endY"] = dBodyGetPosition(tenSeconds.bodies.back())[1];
}

}  // namespace

BENCHMARK(BM_JointChain_Simulation);
BENCHMARK(BM_JointChain_ODE);
