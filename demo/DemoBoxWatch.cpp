// The box watch of the demo world: the world's simulation drops a unit box
// on a static mesh ground; every 10 frames the watch logs how high the box
// stands above the ground and whether its body sleeps; every second, how far
// the swing's box hangs from its pivot and how the shelf's tree was divided.
#include "demo/DemoBoxWatch.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/collision_geometry.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"

float demoBoxHeight = 0.0f;
bool demoBoxSeen = false;

namespace {

constexpr int kEvery = 10;
constexpr int kSwingEvery = 60;

class CDemoBoxWatch : public CFWorldNode {
 public:
  CDemoBoxWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  CFWorldNodeSimulationObject* find(const char* name);
  void logSwing();
  int frames = 0;
  bool groundIn = false;
};

CFWorldNodeSimulationObject* CDemoBoxWatch::find(const char* name) {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode(name, &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node) : nullptr;
}

// The swing's box against its pivot, and the groups the shelf's collision tree was divided into.
void CDemoBoxWatch::logSwing() {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* pivot = world ? world->FindNode("pivot", &sector, 1) : nullptr;
  CFWorldNode* shelf = world ? world->FindNode("shelf", &sector, 1) : nullptr;
  CFWorldNodeSimulationObject* bob = find("bob");
  if (!pivot || pivot->type != FNODETYPE_JOINT || !shelf || shelf->type != FNODETYPE_COLLISIONNODE || !bob ||
      !bob->body || !pivot->currentTransform)
    return;
  const float d = std::sqrt(bmVanillaVectorSquaredDistance(bob->body->position, pivot->currentTransform->position));
  bkPrintf("Demo swing: frame %d, bob %.2f from the pivot at height %.2f, %s; shelf in %d groups\n", frames,
           double(d), double(bob->body->position[1]), static_cast<CFWorldNodeJoint*>(pivot)->joint ? "held" : "free",
           int(static_cast<CFWorldNodeCollisionNode*>(shelf)->subTreeCount));
}

void CDemoBoxWatch::Update() {
  CFWorldNode::Update();
  ++frames;
  if (frames % kSwingEvery == 0) logSwing();
  CFWorldNodeSimulationObject* box = find("box");
  CFWorldNodeSimulationObject* ground = find("ground");
  if (!box || !ground || !box->currentTransform || !ground->currentTransform) return;
  if (!groundIn && ground->body && ground->body->geometry && ground->body->geometry->type == BBODYTYPE_MESH) {
    groundIn = true;
    bkPrintf("Demo box: the ground's collision mesh is in (frame %d)\n", frames);
  }
  demoBoxHeight = box->currentTransform->position[1] - ground->currentTransform->position[1];
  demoBoxSeen = true;
  if (frames % kEvery) return;
  const _TBBody* body = box->body;
  const bool asleep = body && (body->runtimeState & BBODYSTATE_ASLEEP);
  bkPrintf("Demo box: frame %d, height %.3f, %s\n", frames, double(demoBoxHeight), asleep ? "asleep" : "awake");
}

}  // namespace

CFWorldNode* NodeFactory_CDemoBoxWatch() { return bkNew(0x100D) CDemoBoxWatch(); }
