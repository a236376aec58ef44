// The vehicle watch of the demo world: the world's "Vehicle" system object
// drives on its ground from the remote (its own action list passes the
// "Remote" controller's channels to the vehicle's controllers). The watch
// keeps the vehicle section's view of the chassis and wheels up to date, logs
// once what the system was built with and every 20 frames where the chassis
// stands over its ground and the gearbox's gear.
#include "demo/DemoVehicle.h"

#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFMode_World.h"

DemoVehicleView demoVehicleView = {};

namespace {

constexpr int kEvery = 20;

class CDemoVehicleWatch : public CFWorldNode {
 public:
  CDemoVehicleWatch() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  ~CDemoVehicleWatch() override { demoVehicleView.seen = false; }
  void Update() override;

 private:
  CFWorldNodeSimulationObject* find(const char* name);
  void look(const _TBSimulationSystem* system);
  int frames = 0;
  bool built = false;
};

CFWorldNodeSimulationObject* CDemoVehicleWatch::find(const char* name) {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode(name, &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node) : nullptr;
}

void CDemoVehicleWatch::look(const _TBSimulationSystem* system) {
  demoVehicleView.seen = true;
  const _TBBody* chassis = system->bodies[0];
  demoVehicleView.chassis[0] = chassis->position[0];
  demoVehicleView.chassis[1] = chassis->position[2];
  demoVehicleView.axis[0] = chassis->rotation[0][0];
  demoVehicleView.axis[1] = chassis->rotation[0][2];
  for (int w = 0; w < 4 && w + 1 < system->bodyCount; ++w) {
    demoVehicleView.wheels[w][0] = system->bodies[w + 1]->position[0];
    demoVehicleView.wheels[w][1] = system->bodies[w + 1]->position[2];
  }
}

void CDemoVehicleWatch::Update() {
  CFWorldNode::Update();
  ++frames;
  CFWorldNodeSimulationObject* vehicle = find("vehicle");
  CFWorldNodeSimulationObject* ground = find("vehicleground");
  _TBSimulationSystem* system = vehicle ? vehicle->system : nullptr;
  if (!system || system->bodyCount < 1 || !ground || !ground->currentTransform) {
    demoVehicleView.seen = false;
    return;
  }
  if (!built) {
    built = true;
    bkPrintf("Demo vehicle: built with %d bodies, %d joints and %d controllers (frame %d)\n", system->bodyCount,
             system->jointCount, system->controllerCount, frames);
  }
  look(system);
  if (frames % kEvery) return;
  const _TBBody* chassis = system->bodies[0];
  const _TBBodyController* gearbox = bcSystemGetController(system, bkStringCRC("engine", 0));
  bkPrintf("Demo vehicle: frame %d, position (%.2f, %.2f, %.2f), gear %d\n", frames, double(chassis->position[0]),
           double(chassis->position[1] - ground->currentTransform->position[1]), double(chassis->position[2]),
           gearbox ? int(gearbox->params.gearbox.gear) : -1);
}

}  // namespace

CFWorldNode* NodeFactory_CDemoVehicleWatch() { return bkNew(0x100D) CDemoVehicleWatch(); }
