// The ball watch of the demo world: the input script's stick rolls the
// world's roller ball across the physics floor; every 10 frames the watch
// logs where the ball is.
#include "demo/DemoBallWatch.h"

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"

float demoRollerX = 0.0f, demoRollerZ = 0.0f;
bool demoRollerSeen = false;

namespace {

constexpr int kEvery = 10;

class CDemoBallWatch : public CFWorldNode {
 public:
  CDemoBallWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  int frames = 0;
};

void CDemoBallWatch::Update() {
  CFWorldNode::Update();
  ++frames;
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("roller", &sector, 1) : nullptr;
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT || !node->currentTransform) return;
  const float* p = node->currentTransform->position;
  demoRollerX = p[0];
  demoRollerZ = p[2];
  demoRollerSeen = true;
  if (frames % kEvery) return;
  bkPrintf("Demo ball: frame %d, position (%.2f, %.2f, %.2f)\n", frames, double(p[0]), double(p[1]), double(p[2]));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoBallWatch() { return bkNew(0x100D) CDemoBallWatch(); }
