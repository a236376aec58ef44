// The rag doll watch of the demo world: the rag doll's own simulation drops
// a biped made from simulation data onto a mesh ground; the watch copies its
// pose for the demo's view and logs the lead body's height every 10 frames.
#include "demo/DemoRagdollWatch.h"

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/constraints/joint.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFMode_World.h"

TDemoRagdollPose demoRagdollPose = {};

namespace {

constexpr int kEvery = 10;

class CDemoRagdollWatch : public CFWorldNode {
 public:
  CDemoRagdollWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  CFWorldNodeSimulationObject* find(const char* name);
  int frames = 0;
  bool told = false;
};

// Gives null when there is no world, no such node or a node of another type; the type test is what
// makes the downcast valid.
CFWorldNodeSimulationObject* CDemoRagdollWatch::find(const char* name) {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode(name, &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node) : nullptr;
}

// Position of the body in the system's list, compared by pointer, or -1 when it is not a member.
int memberIndex(const _TBSimulationSystem* s, const _TBBody* b) {
  for (int i = 0; i < s->bodyCount; ++i)
    if (s->bodies[i] == b) return i;
  return -1;
}

void copyPose(const _TBSimulationSystem* s) {
  TDemoRagdollPose& p = demoRagdollPose;
  // The pose arrays are fixed, so a system of 20 bodies keeps its first 16.
  p.bodyCount = s->bodyCount < kDemoRagdollMaxBodies ? s->bodyCount : kDemoRagdollMaxBodies;
  for (int i = 0; i < p.bodyCount; ++i) {
    const _TBBody* b = s->bodies[i];
    p.centre[i][0] = b->position[0];
    p.centre[i][1] = b->position[1];
    p.radius[i] = b->geometry ? b->geometry->radius : 0.0f;
  }
  p.jointCount = 0;
  for (int j = 0; j < s->jointCount && p.jointCount < kDemoRagdollMaxBodies; ++j) {
    const int a = memberIndex(s, s->joints[j]->bodyA), b = memberIndex(s, s->joints[j]->bodyB);
    // Joint ends index the copied bodies. With 20 bodies, a joint between 3 and 17 is dropped
    // because centre 17 was not copied. The count grows only for joints kept, so the list has no
    // gaps.
    if (a < 0 || b < 0 || a >= p.bodyCount || b >= p.bodyCount) continue;
    p.joined[p.jointCount][0] = a;
    p.joined[p.jointCount][1] = b;
    ++p.jointCount;
  }
  // The demo's view draws nothing until this is set, by which time the pose is filled.
  p.seen = true;
}

void CDemoRagdollWatch::Update() {
  CFWorldNode::Update();
  // Counts every update, including those before the doll has its system, so a system first seen on
  // frame 13 logs its first height on frame 20.
  ++frames;
  CFWorldNodeSimulationObject* doll = find("ragdoll");
  CFWorldNodeSimulationObject* ground = find("dollground");
  // Both nodes are looked up afresh each update; if either is not ready, the last copied pose
  // stays as it was.
  if (!doll || !ground || !doll->system || !ground->currentTransform) return;
  const _TBSimulationSystem* s = doll->system;
  if (!told) {
    told = true;
    bkPrintf("Demo ragdoll: a system of kind %d, %d bodies and %d joints, %s actor (frame %d)\n", int(s->kind),
             int(s->bodyCount), int(s->jointCount), s->actor ? "posed by its" : "without an", frames);
  }
  copyPose(s);
  // Only the log is thinned out; the pose above is copied every frame.
  if (frames % kEvery || !s->leadBody) return;
  // Measured from the ground node's origin: a body at y 3.2 over ground at 2.0 logs 1.200.
  const float height = s->leadBody->position[1] - ground->currentTransform->position[1];
  const bool asleep = s->leadBody->runtimeState & BBODYSTATE_ASLEEP;
  bkPrintf("Demo ragdoll: frame %d, pelvis at height %.3f, %s\n", frames, double(height), asleep ? "asleep" : "awake");
}

}  // namespace

CFWorldNode* NodeFactory_CDemoRagdollWatch() { return bkNew(0x100D) CDemoRagdollWatch(); }
