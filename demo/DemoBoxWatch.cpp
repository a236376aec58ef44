// The box watch of the demo world: the world's simulation drops a unit box
// on a static mesh ground; every 10 frames the watch logs how high the box
// stands above the ground and whether its body sleeps.
#include "demo/DemoBoxWatch.h"

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/collision_geometry.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"

float demoBoxHeight = 0.0f;
bool demoBoxSeen = false;

namespace {

constexpr int kEvery = 10;

class CDemoBoxWatch : public CFWorldNode {
 public:
  CDemoBoxWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  CFWorldNodeSimulationObject* find(const char* name);
  int frames = 0;
  bool groundIn = false;
};

CFWorldNodeSimulationObject* CDemoBoxWatch::find(const char* name) {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode(name, &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node) : nullptr;
}

void CDemoBoxWatch::Update() {
  CFWorldNode::Update();
  ++frames;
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
