// The pool watch of the demo world: a crate lighter than water drops into a
// buoyancy box, sinks in, bobs and comes to float; every 10 frames the watch
// logs the crate's height and tilt and the height of the water's surface.
#include "demo/DemoPoolWatch.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/buoyancy.h"
#include "world/CFMode_World.h"

float demoPoolCrateX = 0.0f, demoPoolCrateY = 0.0f, demoPoolCrateTurn = 0.0f;
float demoPoolWater = 0.0f, demoPoolLeft = 0.0f, demoPoolRight = 0.0f, demoPoolFloor = 0.0f;
bool demoPoolSeen = false;

namespace {

constexpr int kEvery = 10;

class CDemoPoolWatch : public CFWorldNode {
 public:
  CDemoPoolWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  CFWorldNodeSimulationObject* find(const char* name);
  int frames = 0;
};

CFWorldNodeSimulationObject* CDemoPoolWatch::find(const char* name) {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode(name, &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node) : nullptr;
}

void CDemoPoolWatch::Update() {
  CFWorldNode::Update();
  ++frames;
  CFWorldNodeSimulationObject* pool = find("pool");
  CFWorldNodeSimulationObject* crate = find("poolcrate");
  if (!pool || !crate || !crate->currentTransform || !pool->system || pool->system->kind != BSYSKIND_BUOYANCY)
    return;
  const _TBBuoyancy* water = static_cast<const _TBBuoyancy*>(pool->system);
  const _TBBody* volume = water->bodies[0];
  if (!water->fluid.surface || !volume) return;
  // The surface is level: its plane's distance is the water's height.
  demoPoolWater = water->fluid.surface->worldShape.plane->d;
  demoPoolLeft = volume->bounds.min[0];
  demoPoolRight = volume->bounds.max[0];
  demoPoolFloor = volume->bounds.min[1];
  const float* p = crate->currentTransform->position;
  const float* q = crate->currentTransform->rotation;
  demoPoolCrateX = p[0];
  demoPoolCrateY = p[1];
  demoPoolCrateTurn = std::atan2(2.0f * (q[3] * q[2] + q[0] * q[1]), 1.0f - 2.0f * (q[1] * q[1] + q[2] * q[2]));
  demoPoolSeen = true;
  if (frames % kEvery) return;
  // The angle between the crate's up axis and the world's.
  const float up = std::fmin(1.0f, std::fmax(-1.0f, 1.0f - 2.0f * (q[0] * q[0] + q[2] * q[2])));
  bkPrintf("Demo pool: frame %d, crate at y=%.3f, tilted %.1f degrees, water at y=%.3f\n", frames, double(p[1]),
           double(std::acos(up) * 57.29578f), double(demoPoolWater));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoPoolWatch() { return bkNew(0x100D) CDemoPoolWatch(); }
