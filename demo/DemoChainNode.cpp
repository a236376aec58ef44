// The hanging chain of the demo world: five boxes in a row, the first held
// to the world by a ball and socket at the node's position and each of the
// others to the one before by a hinge about z, let go level so that the
// chain falls and swings in the x-y plane. Its simulation (the simulation
// node above it) owns the bodies and joints and deletes them with itself.
#include "demo/DemoChainNode.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "world/CFWorldNode.h"

DemoChainPose demoChainPose = {};

namespace {

constexpr int kEvery = 10;
// Links one unit apart, boxes a little shorter so that neighbours never meet.
constexpr float kLink = 1.0f, kLength = 0.8f, kThickness = 0.25f, kMass = 1.0f;

// The world point of a body-frame offset, or the offset itself without a body.
void worldPoint(const _TBBody* b, const float* offset, float* out) {
  if (!b) {
    bmVanillaVectorCopy(out, offset);
    return;
  }
  float r[4];
  bmSimMatVector33(r, b->rotation, offset);
  bmVanillaVectorAdd(out, b->position, r);
}

class CDemoChain : public CFWorldNode {
 public:
  CDemoChain() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  bool make(_TBSimulation* sim);
  float worstSeparation() const;
  _TBBody* links[kDemoChainLinks] = {};
  _TBJoint* joints[kDemoChainLinks] = {};
  bool made = false;
  int frames = 0;
};

bool CDemoChain::make(_TBSimulation* sim) {
  float pivot[4] = {0, 0, 0, 1};
  if (currentTransform) bmVanillaVectorCopy(pivot, currentTransform->position);
  const float z[4] = {0, 0, 1, 1};
  for (int i = 0; i < kDemoChainLinks; ++i) {
    _TBCollisionBox box{};
    _UBGeometryType shape;
    shape.box = &box;
    if (!bcCollisionPrimitiveCreate(shape, sizeof box, BCOLLTYPE_BOX, kLength, kThickness, kThickness)) return false;
    _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_BOX, &box, kMass, nullptr,
                                                        BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
    const float at[4] = {pivot[0] + kLink * (float(i) + 0.5f), pivot[1], pivot[2], 1};
    links[i] = bcBodyCreate(nullptr, g, nullptr, at, nullptr,
                            int(BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_SIMULATIONOWNED |
                                BBODYFLAG_NOJOINTGROUPPAIRS | BBODYFLAG_NEVERSLEEP),
                            0, nullptr);
    bcSimulationAddBody(sim, links[i], nullptr, nullptr);
  }
  // Joint i holds link i at its left end to link i - 1's right end, or to the world at the pivot.
  const float left[4] = {-0.5f * kLink, 0, 0, 1}, right[4] = {0.5f * kLink, 0, 0, 1};
  for (int i = 0; i < kDemoChainLinks; ++i) {
    const uint32_t flags = BJOINTFLAG_ENABLED | BJOINTFLAG_DELETEWITHSIMULATION;
    joints[i] = i == 0 ? bcJointCreate(nullptr, links[0], nullptr, left, pivot, int(flags), BJOINT_BALLANDSOCKET,
                                       nullptr, nullptr)
                       : bJointCreateHinge(links[i], links[i - 1], left, right, z, int(flags), nullptr);
    bcSimulationAddJoint(sim, joints[i], 0);
  }
  demoChainPose.pivot[0] = pivot[0];
  demoChainPose.pivot[1] = pivot[1];
  bkPrintf("Demo chain: %d links hang from a ball and socket at (%.1f, %.1f, %.1f)\n", kDemoChainLinks,
           double(pivot[0]), double(pivot[1]), double(pivot[2]));
  return true;
}

float CDemoChain::worstSeparation() const {
  float worst = 0;
  for (const _TBJoint* j : joints) {
    float a[4], b[4], d[4];
    worldPoint(j->bodyA, j->anchorA, a);
    worldPoint(j->bodyB, j->anchorB, b);
    bmVanillaVectorSub(d, a, b);
    worst = std::fmax(worst, std::sqrt(bmVanillaVectorSquaredLen(d)));
  }
  return worst;
}

void CDemoChain::Update() {
  CFWorldNode::Update();
  if (!made) {
    CFWorldNode* n = parent;
    while (n && n->type != FNODETYPE_SIMULATION) n = n->parent;
    _TBSimulation* sim = n ? static_cast<CFWorldNodeSimulation*>(n)->Simulation() : nullptr;
    if (!sim) return;
    made = true;
    if (!make(sim)) {
      bkPrintf("Demo chain: ERROR - no box shape for the links\n");
      return;
    }
  }
  if (!links[kDemoChainLinks - 1]) return;
  ++frames;
  for (int i = 0; i < kDemoChainLinks; ++i) {
    const _TBBody* b = links[i];
    const float x[4] = {1, 0, 0, 1};
    float along[4];
    bmSimMatVector33(along, b->rotation, x);
    demoChainPose.centre[i][0] = b->position[0];
    demoChainPose.centre[i][1] = b->position[1];
    demoChainPose.angle[i] = std::atan2(along[1], along[0]);
  }
  demoChainPose.seen = true;
  if (frames % kEvery) return;
  const float* end = links[kDemoChainLinks - 1]->position;
  bkPrintf("Demo chain: frame %d, last link at (%.3f, %.3f), anchors apart %.4f\n", frames, double(end[0]),
           double(end[1]), double(worstSeparation()));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoChain() { return bkNew(0x100D) CDemoChain(); }
