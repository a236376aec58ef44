// The demo world's vehicle node: once the world's "Physics" simulation and
// the media package are in, it builds the vehicle system on a static plane 20
// units below the world's ground, then each frame passes the remote's throttle,
// steering and brake to the vehicle's controllers and every 20 frames logs
// where the chassis is and the gearbox's gear.
#include "demo/DemoVehicle.h"

#include "demo/DemoMedia.h"
#include "framework/CFController.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_data.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

// Runs one vehicle system inside a simulation that belongs to the world. Update waits until both
// inputs exist, calls build once, and from then on turns controller channels into powers for the
// system's body controllers and lets look copy the pose into demoVehicleView for the drawing code.
// The system can end in two ways: the node's destructor deletes it, or the simulation does and
// reports it through forget, which clears each pointer that would dangle.
DemoVehicleView demoVehicleView = {};

namespace {

constexpr float kGroundHeight = -20.0f;
constexpr int kTyres = 4;  // the material of good grip
constexpr int kEvery = 20;

_TFInputChannelDesc vehicleChannels[] = {
    {"Throttle", nullptr, 0, 0, 0, 0},
    {"Brake", nullptr, 0, 0, 0, 0},
    {"SteerRight", nullptr, 0, 0, 0, 0},
    {"SteerLeft", nullptr, 0, 0, 0, 0},
};
// The first number is an index into vehicleChannels, and Update reads the channels by the same
// indices, so the two tables and Update must change together; the -1 entry ends the list.
_TFInputBindingDesc vehicleBindings[] = {
    {0, biMakeCode(BI_KEY_2, 0), 0, 0},
    {1, biMakeCode(BI_KEY_1, 0), 0, 0},
    {2, biMakeCode(BI_KEY_PLUS, 0), 0, 0},
    {3, biMakeCode(BI_KEY_MINUS, 0), 0, 0},
    {-1, 0, 0, 0},
};

// The world's "Physics" simulation (the chain has one of its own).
_TBSimulation* worldSimulation(CFMode_World* world) {
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("physics", &sector, 1) : nullptr;
  // The type test must come before the static_cast, which checks nothing itself.
  return node && node->type == FNODETYPE_SIMULATION ? static_cast<CFWorldNodeSimulation*>(node)->Simulation()
                                                    : nullptr;
}

class CDemoVehicle : public CFWorldNode {
 public:
  CDemoVehicle() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  ~CDemoVehicle() override;
  void Update() override;

 private:
  // The simulation deleted the vehicle (and the ground it owns) before the node went.
  static void forget(_TBSimulationSystem* s);
  bool build(_TBSimulation* simulation);
  float channel(int index) const;
  void look();

  // Stays set after a build, even once the system is gone, and so also tells Update that the one
  // build has been used up.
  _TBSimulationData* data = nullptr;
  _TBSimulationSystem* system = nullptr;
  _TBBody* ground = nullptr;
  CFController* controller = nullptr;
  // These three point into the system and are not deleted here; each is null if the system has no
  // controller of that name.
  _TBBodyController* gearbox = nullptr;
  _TBBodyController* steering = nullptr;
  _TBBodyController* brake = nullptr;
  bool failed = false;
  int frames = 0;
};

void CDemoVehicle::forget(_TBSimulationSystem* s) {
  // A plain callback has no this, so the node comes from the owner field that build fills in. The
  // data and the controller still belong to the node and stay for its destructor.
  auto* node = static_cast<CDemoVehicle*>(s->owner);
  node->system = nullptr;
  node->ground = nullptr;
  node->gearbox = node->steering = node->brake = nullptr;
  demoVehicleView.seen = false;
}

CDemoVehicle::~CDemoVehicle() {
  if (system) {
    // With the callback left in place, forget could run during the delete and null ground, and the
    // block below would then skip the ground's removal.
    system->deleteCallback = nullptr;
    bcSystemDelete(system);
    if (ground) {
      if (ground->simulation) bcSimulationRemoveBody(ground->simulation, ground);
      bcBodyDelete(ground, 1);
    }
  }
  demoVehicleView.seen = false;
  bDeleteSimulationData(data);
  delete controller;
}

bool CDemoVehicle::build(_TBSimulation* simulation) {
  data = bLoadSimulationDataByCRC(demoMediaPackage(), bkStringCRC("vehicle", 0));
  if (data) system = bcSystemCreate(nullptr, data, BSYSFLAG_MEMBERMODE | BSYSFLAG_NOSELFPAIRS, 1.0f, nullptr, kTyres,
                                    nullptr, 1.0f);
  if (!system) {
    bkPrintf("Demo vehicle: ERROR - the media package's vehicle made no system\n");
    return false;
  }
  system->owner = this;
  system->deleteCallback = forget;
  // The origin starts 0.9 above the plane, at y = -19.1; the log subtracts kGroundHeight again and
  // so counts height from this ground.
  const float at[4] = {0.0f, kGroundHeight + 0.9f, 0.0f, 1.0f};
  bcSystemSetPosition(system, at, BSYSPOS_ORIGIN, 1, 0);
  _TBCollisionPlane plane{{0.0f, 1.0f, 0.0f}, kGroundHeight};
  ground = bcBodyCreate(nullptr, bcCollisionGeometryCreate(nullptr, BBODYTYPE_PLANE, &plane, 0.0f, nullptr, 7),
                        nullptr, nullptr, nullptr, int(BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_SIMULATIONOWNED), kTyres,
                        nullptr);
  bcSimulationAddBody(simulation, ground, nullptr, nullptr);
  bcSimulationAddSystem(simulation, system, nullptr, nullptr);
  gearbox = bcSystemGetController(system, bkStringCRC("engine", 0));
  steering = bcSystemGetController(system, bkStringCRC("steer", 0));
  brake = bcSystemGetController(system, bkStringCRC("brakes", 0));
  controller = bkNew(BHEAPTAG_NEW_FECORE) CFController();
  controller->CreateControllerMap(0, 4, vehicleChannels, vehicleBindings);
  bkPrintf("Demo vehicle: built with %d bodies, %d joints and %d controllers (frame %d)\n", system->bodyCount,
           system->jointCount, system->controllerCount, frames);
  return true;
}

float CDemoVehicle::channel(int index) const {
  const _TBIInputChannel* c = controller ? controller->Channel(index) : nullptr;
  // Scales to a fraction of the channel's maximum: value 64 with max 128 gives 0.5. A missing
  // channel or a zero maximum gives 0, which also avoids dividing by zero.
  return c && c->max ? float(c->value) / float(c->max) : 0.0f;
}

void CDemoVehicle::look() {
  demoVehicleView.seen = true;
  const _TBBody* chassis = system->bodies[0];
  demoVehicleView.chassis[0] = chassis->position[0];
  demoVehicleView.chassis[1] = chassis->position[2];
  demoVehicleView.axis[0] = chassis->rotation[0][0];
  demoVehicleView.axis[1] = chassis->rotation[0][2];
  // Body 0 is the chassis and bodies 1 to 4 are taken as the wheels. With 3 bodies only wheels 0
  // and 1 are written, and the others keep their earlier values.
  for (int w = 0; w < 4 && w + 1 < system->bodyCount; ++w) {
    demoVehicleView.wheels[w][0] = system->bodies[w + 1]->position[0];
    demoVehicleView.wheels[w][1] = system->bodies[w + 1]->position[2];
  }
}

void CDemoVehicle::Update() {
  CFWorldNode::Update();
  ++frames;
  if (failed) return;
  if (!system) {
    if (data) return;  // built once; the simulation has since deleted it
    _TBSimulation* simulation = worldSimulation(World());
    if (!simulation || !demoMediaPackage()) return;
    if (!build(simulation)) {
      // When the data fails to load it stays null, so without this flag the build and its error
      // message would repeat every frame.
      failed = true;
      return;
    }
  }
  controller->Update();
  if (gearbox) bcControllerSetPower(gearbox, channel(0));
  if (brake) bcControllerSetPower(brake, channel(1));
  // Right counts as positive: right alone at full gives 1, left alone -1, and both together cancel
  // to 0.
  if (steering) bcControllerSetPower(steering, channel(2) - channel(3));
  look();
  // The count includes the frames spent waiting, so a vehicle built at frame 33 is first logged at
  // frame 40.
  if (frames % kEvery) return;
  const _TBBody* chassis = system->bodies[0];
  bkPrintf("Demo vehicle: frame %d, position (%.2f, %.2f, %.2f), gear %d\n", frames, double(chassis->position[0]),
           double(chassis->position[1] - kGroundHeight), double(chassis->position[2]),
           gearbox ? int(gearbox->params.gearbox.gear) : -1);
}

}  // namespace

CFWorldNode* NodeFactory_CDemoVehicle() { return bkNew(0x100D) CDemoVehicle(); }
