// The chain watch of the demo world: the world script hangs five boxes in a
// row from a ball and socket and joins each to the one before by a hinge
// about z, let go level so that the chain falls and swings in the x-y plane.
// Every frame the watch notes where the links are for the chain's view, and
// every 10 frames it logs the last link and the worst gap between a joint's
// two anchors.
#include "demo/DemoChainWatch.h"

#include <cmath>
#include <cstdio>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"

DemoChainPose demoChainPose = {};

namespace {

constexpr int kEvery = 10;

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

class CDemoChainWatch : public CFWorldNode {
 public:
  CDemoChainWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  bool find(_TBBody** links, CFWorldNodeJoint** joints);
  int frames = 0;
};

// The named node when it is of that type, else null.
CFWorldNode* nodeOfType(CFMode_World* world, const char* name, EFWorldNodeType type) {
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world->FindNode(name, &sector, 1);
  return node && node->type == type ? node : nullptr;
}

// The links' bodies and the joint nodes, pin first; false until every one is there with its body or joint.
bool CDemoChainWatch::find(_TBBody** links, CFWorldNodeJoint** joints) {
  CFMode_World* world = World();
  if (!world) return false;
  char name[16];
  for (int i = 0; i < kDemoChainLinks; ++i) {
    std::snprintf(name, sizeof name, "ChainLink%d", i + 1);
    auto* link = static_cast<CFWorldNodeSimulationObject*>(nodeOfType(world, name, FNODETYPE_SIMULATIONOBJECT));
    std::snprintf(name, sizeof name, "ChainHinge%d", i);
    auto* joint = static_cast<CFWorldNodeJoint*>(nodeOfType(world, i == 0 ? "ChainPin" : name, FNODETYPE_JOINT));
    if (!link || !link->body || !joint || !joint->joint) return false;
    links[i] = link->body;
    joints[i] = joint;
  }
  return true;
}

void CDemoChainWatch::Update() {
  CFWorldNode::Update();
  _TBBody* links[kDemoChainLinks];
  CFWorldNodeJoint* joints[kDemoChainLinks];
  if (!find(links, joints)) return;
  if (frames++ == 0) {
    const float* pivot = joints[0]->currentTransform ? joints[0]->currentTransform->position : joints[0]->anchorB;
    demoChainPose.pivot[0] = pivot[0];
    demoChainPose.pivot[1] = pivot[1];
    bkPrintf("Demo chain: %d links hang from a ball and socket at (%.1f, %.1f, %.1f)\n", kDemoChainLinks,
             double(pivot[0]), double(pivot[1]), double(pivot[2]));
  }
  float worst = 0;
  for (int i = 0; i < kDemoChainLinks; ++i) {
    const _TBBody* b = links[i];
    const float x[4] = {1, 0, 0, 1};
    float along[4];
    bmSimMatVector33(along, b->rotation, x);
    demoChainPose.centre[i][0] = b->position[0];
    demoChainPose.centre[i][1] = b->position[1];
    demoChainPose.angle[i] = std::atan2(along[1], along[0]);
    const _TBJoint* j = joints[i]->joint;
    float a[4], c[4], d[4];
    worldPoint(j->bodyA, j->anchorA, a);
    worldPoint(j->bodyB, j->anchorB, c);
    bmVanillaVectorSub(d, a, c);
    worst = std::fmax(worst, std::sqrt(bmVanillaVectorSquaredLen(d)));
  }
  demoChainPose.seen = true;
  if (frames % kEvery) return;
  const float* end = links[kDemoChainLinks - 1]->position;
  bkPrintf("Demo chain: frame %d, last link at (%.3f, %.3f), anchors apart %.4f\n", frames, double(end[0]),
           double(end[1]), double(worst));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoChainWatch() { return bkNew(0x100D) CDemoChainWatch(); }
