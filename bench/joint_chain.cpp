// A chain of 20 bodies joined by ball and hinge joints, hanging from the
// world at one end and let fall from the horizontal, stepped at 1/240 s with
// its joints as constraint rows (method 1: force and impulse passes), beside
// the same chain in ODE (dWorldStep). Each reports steps per second
// and, over ten simulated seconds, the separation of a joint's two anchors
// (the largest of the joints after each step: its mean over the steps, its
// largest, and at the end; the chain's motion is chaotic, so a single
// moment says little); a table after the benchmarks gives each one's
// processor time a step beside ODE's and those separations. ODE runs twice:
// at its default error reduction (a fifth of a joint's error each step, 48 a
// second here) and at ours (the impulse pass takes 7 times the error a second
// off, an error reduction of 7/240 a step), so that the errors compare like
// with like; a third time at the error reduction that leaves ODE's chain our
// mean separation ("ODE =err"), found by bisection before it is timed, so
// that the times compare at equal joint error.
//   --dump=FILE writes the bits of every body's motion, step by step, for the
//   benchmark's chain and for random trees of balls and hinges instead, to
//   compare two builds byte for byte.
#include <benchmark/benchmark.h>
#include <time.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation.h"

namespace {

constexpr int kBodies = 20;
constexpr float kStep = 1.0f / 240;
constexpr int kTenSeconds = 2400;
constexpr uint32_t kRandomTrees = 60;
constexpr float kSpacing = 0.25f, kRadius = 0.1f, kMass = 1.0f;
constexpr int kRun = BSIMRUN_FIXEDSTEP | BSIMRUN_NOACTORCOUPLING;

// Joint i holds body i to body i - 1 (the world for i = 0) at the point between them; odd joints are hinges
// about z, the plane the chain swings in.
float anchorX(int i) { return kSpacing * float(i) + 0.5f * kSpacing; }
float bodyX(int i) { return kSpacing * float(i + 1); }

// The heap's first arena holds 24 MB: a larger heap fails, and the bodies would come from the host allocator.
const int heapReady = bInitHeap(nullptr, 16u << 20);

// Processor seconds a step of each repetition and the separations over ten seconds, by benchmark.
struct Figures {
  std::vector<double> seconds;
  double meanSeparation = 0, worstSeparation = 0, endSeparation = 0;
};
std::map<std::string, Figures> figures;

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ten simulated seconds of a fresh chain: its separations, and the counters.
template <typename Stepped, typename EndY>
void tenSeconds(benchmark::State& state, const char* who, EndY endY) {
  Stepped chain;
  Figures& f = figures[who];
  double sum = 0, worst = 0, last = 0;
  while (chain.steps < kTenSeconds) {
    chain.step();
    last = double(chain.worstSeparation());
    sum += last;
    worst = std::fmax(worst, last);
  }
  f.meanSeparation = sum / kTenSeconds;
  f.worstSeparation = worst;
  f.endSeparation = last;
  state.counters["meanSeparation"] = f.meanSeparation;
  state.counters["worstSeparation"] = worst;
  state.counters["endSeparation"] = last;
  state.counters["endY"] = endY(chain);  // the chain has fallen and swings
}

template <typename Step>
void measure(benchmark::State& state, const char* who, Step step) {
  const double start = processorSeconds();
  for (auto _ : state) step();
  if (state.iterations() > 0)
    figures[who].seconds.push_back((processorSeconds() - start) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

// A body and the joint that holds it to its parent (the world when parent < 0).
struct Link {
  int parent;
  int kind;  // 0 ball and socket, 1 hinge, 2 hinge limited to +-limit
  float at[3], anchor[3], axis[3];
  float mass, radius, limit;
};

// The benchmark's chain: joint i at the point between body i and body i - 1.
std::vector<Link> benchChain() {
  std::vector<Link> links;
  for (int i = 0; i < kBodies; ++i)
    links.push_back({i - 1, i % 2, {bodyX(i), 0, 0}, {anchorX(i), 0, 0}, {0, 0, 1}, kMass, kRadius, 0});
  return links;
}

struct Chain {
  _TBSimulation* sim = nullptr;
  std::vector<_TBBody*> bodies;
  std::vector<_TBJoint*> joints;
  int steps = 0;

  explicit Chain(const std::vector<Link>& links = benchChain()) {
    const int count = int(links.size());
    sim = bcSimulationCreate(nullptr, 64, BSIMCREATE_NEVERSLEEP, nullptr, 0, 0, count, nullptr, 256, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(1), 1, 0, 0, kStep);
    for (const Link& l : links) {
      _TBCollisionSphere s{{0, 0, 0, 1}, l.radius};
      _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &s, l.mass, nullptr,
                                                          BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
      const float at[4] = {l.at[0], l.at[1], l.at[2], 1};
      bodies.push_back(bcBodyCreate(nullptr, g, nullptr, at, nullptr,
                                    int(BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_NOJOINTGROUPPAIRS), 0,
                                    nullptr));
      bcSimulationAddBody(sim, bodies.back(), nullptr, nullptr);
    }
    for (int i = 0; i < count; ++i) {
      const Link& l = links[size_t(i)];
      _TBBody* a = bodies[size_t(i)];
      _TBBody* b = l.parent >= 0 ? bodies[size_t(l.parent)] : nullptr;
      const float* p = b ? links[size_t(l.parent)].at : nullptr;
      const float anchorA[4] = {l.anchor[0] - l.at[0], l.anchor[1] - l.at[1], l.anchor[2] - l.at[2], 1};
      const float anchorB[4] = {p ? l.anchor[0] - p[0] : l.anchor[0], p ? l.anchor[1] - p[1] : l.anchor[1],
                                p ? l.anchor[2] - p[2] : l.anchor[2], 1};
      const float axis[4] = {l.axis[0], l.axis[1], l.axis[2], 1};
      joints.push_back(l.kind == 2   ? bJointCreateLimitedHinge(a, b, anchorA, anchorB, axis, -l.limit, l.limit,
                                                                BJOINTFLAG_ENABLED, nullptr)
                       : l.kind == 1 ? bJointCreateHinge(a, b, anchorA, anchorB, axis, BJOINTFLAG_ENABLED, nullptr)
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
  const char* who = "ours";
  benchmark::DoNotOptimize(heapReady);
  {
    Chain chain;
    measure(state, who, [&] { chain.step(); });
  }
  tenSeconds<Chain>(state, who, [](const Chain& c) { return double(c.bodies.back()->position[1]); });
}

struct OdeChain {
  dWorldID world;
  std::vector<dBodyID> bodies;
  std::vector<dJointID> joints;
  int steps = 0;

  /// erp < 0: ODE's default error reduction.
  explicit OdeChain(double erp = -1) {
    dInitODE2(0);
    world = dWorldCreate();
    dWorldSetGravity(world, 0, -9.8, 0);
    if (erp >= 0) dWorldSetERP(world, erp);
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
    measure(state, "ODE", [&] { chain.step(); });
  }
  tenSeconds<OdeChain>(state, "ODE", [](const OdeChain& c) { return dBodyGetPosition(c.bodies.back())[1]; });
}

// Our bias as a per-step error reduction.
const double kOurErp = double(bVelocityBias) * double(kStep);

struct OdeChainAtOurBias : OdeChain {
  OdeChainAtOurBias() : OdeChain(kOurErp) {}
};

void BM_JointChain_ODE_OurBias(benchmark::State& state) {
  {
    OdeChainAtOurBias chain;
    measure(state, "ODE 7/s", [&] { chain.step(); });
  }
  tenSeconds<OdeChainAtOurBias>(state, "ODE 7/s",
                                [](const OdeChain& c) { return dBodyGetPosition(c.bodies.back())[1]; });
}

// The mean over ten seconds of the largest separation after each step.
template <typename Stepped>
double meanSeparation(Stepped& chain) {
  double sum = 0;
  while (chain.steps < kTenSeconds) {
    chain.step();
    sum += double(chain.worstSeparation());
  }
  return sum / kTenSeconds;
}

// The error reduction at which ODE's chain has our mean separation: the comparison at equal joint error. A
// smaller reduction leaves a larger error; the bisection keeps the bracket's two ends on either side of ours
// (the motion is chaotic, so the error is not smooth in the reduction, but it falls across the range).
double odeErpAtOurError() {
  static const double erp = [] {
    Chain ours;
    const double target = meanSeparation(ours);
    double low = 1e-4, high = kOurErp;  // errors above and below ours
    for (int i = 0; i < 20; ++i) {
      const double middle = std::sqrt(low * high);
      OdeChain ode(middle);
      (meanSeparation(ode) > target ? low : high) = middle;
    }
    return std::sqrt(low * high);
  }();
  return erp;
}

struct OdeChainAtOurError : OdeChain {
  OdeChainAtOurError() : OdeChain(odeErpAtOurError()) {}
};

void BM_JointChain_ODE_OurError(benchmark::State& state) {
  {
    OdeChainAtOurError chain;
    measure(state, "ODE =err", [&] { chain.step(); });
  }
  tenSeconds<OdeChainAtOurError>(state, "ODE =err",
                                 [](const OdeChain& c) { return dBodyGetPosition(c.bodies.back())[1]; });
  state.counters["erp"] = odeErpAtOurError();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printTable() {
  const auto ode = figures.find("ODE");
  if (ode == figures.end() || ode->second.seconds.empty()) return;
  const double odeStep = median(ode->second.seconds);
  std::printf("\n%-8s %10s %8s %15s %8s %15s %8s %15s   (processor time, medians of the repetitions)\n", "chain",
              "us a step", "÷ ODE", "mean separation", "÷ ODE", "most separation", "÷ ODE", "at the end");
  const Figures& o = ode->second;
  for (const char* who : {"ours", "ODE", "ODE 7/s", "ODE =err"}) {
    const auto f = figures.find(who);
    if (f == figures.end() || f->second.seconds.empty()) continue;
    const Figures& x = f->second;
    const double step = median(x.seconds);
    std::printf("%-8s %10.2f %7.2fx %15.6f %7.2fx %15.6f %7.2fx %15.6f\n", who, step * 1e6, step / odeStep,
                x.meanSeparation, x.meanSeparation / o.meanSeparation, x.worstSeparation,
                x.worstSeparation / o.worstSeparation, x.endSeparation);
  }
}

// The bits of every body's motion: a 64-bit FNV-1a of them after each step, and the last step's in full.
struct MotionPrint {
  std::FILE* out;
  uint64_t hash = 0xcbf29ce484222325ull;
  void add(const float* v, int count) {
    for (int i = 0; i < count; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &v[i], sizeof bits);
      for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 0x100000001b3ull;
      if (!out) continue;
      std::fprintf(out, " %08x", bits);
    }
  }
};

void printMotion(std::FILE* out, Chain& chain, int steps) {
  for (int s = 0; s < steps; ++s) {
    chain.step();
    MotionPrint m{s + 1 == steps ? out : nullptr};
    for (const _TBBody* b : chain.bodies) {
      m.add(b->position, 3);
      m.add(b->orientation, 4);
      m.add(b->velocity, 3);
      m.add(b->angularVelocity, 3);
    }
    std::fprintf(out, "%s%d %016llx\n", m.out ? "\nlast " : "", s, static_cast<unsigned long long>(m.hash));
  }
}

// A tree of 2 to 24 bodies: each hangs from an earlier one (mostly the last) or, now and then, the world, by
// a ball, a hinge or a limited hinge about a random axis.
std::vector<Link> randomTree(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
  const int count = 2 + int(random() % 23);
  std::vector<Link> links;
  for (int i = 0; i < count; ++i) {
    Link l{};
    l.parent = i == 0 || random() % 8 == 0 ? -1 : random() % 3 ? i - 1 : int(random() % unsigned(i));
    float d[3], a[3];
    for (int k = 0; k < 3; ++k) d[k] = unit(random), a[k] = unit(random);
    const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-3f;
    const float al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) + 1e-3f;
    const float spacing = 0.2f + 0.2f * share(random);
    const float from[3] = {l.parent >= 0 ? links[size_t(l.parent)].at[0] : 0.0f,
                           l.parent >= 0 ? links[size_t(l.parent)].at[1] : 0.0f,
                           l.parent >= 0 ? links[size_t(l.parent)].at[2] : 0.0f};
    for (int k = 0; k < 3; ++k) {
      l.at[k] = from[k] + spacing * d[k] / dl;
      l.anchor[k] = from[k] + 0.5f * spacing * d[k] / dl;
      l.axis[k] = a[k] / al;
    }
    l.kind = int(random() % 3);
    l.mass = 0.5f + 2.5f * share(random);
    l.radius = 0.05f + 0.1f * share(random);
    l.limit = 0.3f + share(random);
    links.push_back(l);
  }
  return links;
}

// The benchmark's chain over its ten seconds, then the random trees over two.
int dump(const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return 1;
  benchmark::DoNotOptimize(heapReady);
  {
    Chain chain;
    std::fprintf(out, "chain\n");
    printMotion(out, chain, kTenSeconds);
  }
  for (uint32_t seed = 1; seed <= kRandomTrees; ++seed) {
    Chain tree(randomTree(seed));
    std::fprintf(out, "tree %u\n", seed);
    printMotion(out, tree, kTenSeconds / 5);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_JointChain_Simulation);
BENCHMARK(BM_JointChain_ODE);
BENCHMARK(BM_JointChain_ODE_OurBias);
BENCHMARK(BM_JointChain_ODE_OurError);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump=", 7) == 0) return dump(argv[i] + 7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
