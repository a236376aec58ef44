// The particle fountain of the demo world: a particle system in the world's
// simulation, its emitter a sphere over the ground that bounds where the
// particles live, sprays a particle every tenth of a second up and towards
// the light crate; the particles bounce on the ground's collision mesh and
// nudge the crate. Every 10 frames the fountain logs how many particles
// live and where the crate is.
#include "demo/DemoFountain.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/systems/particle_system.h"
#include "world/CFMode_World.h"

float demoFountainX[DEMO_FOUNTAIN_PARTICLES], demoFountainY[DEMO_FOUNTAIN_PARTICLES];
int demoFountainLive = 0;
float demoCrateX = 0.0f, demoCrateY = 0.0f;
bool demoFountainSeen = false;

namespace {

constexpr int kEvery = 10;
constexpr float kAt[4] = {36.0f, 0.1f, -5.0f, 1.0f};  // the nozzle, on the ground
constexpr float kLife = 2.5f;                         // seconds

class CDemoFountain : public CFWorldNode {
 public:
  CDemoFountain() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  ~CDemoFountain() override;
  void Update() override;

 private:
  void start();
  static void emit(_TBSimParticleSystem* system, void* context);
  static void forget(_TBSimulationSystem* system);
  _TBSimParticleSystem* fountain = nullptr;
  int frames = 0;
  int emitted = 0;
};

CDemoFountain::~CDemoFountain() {
  if (fountain) bcSystemDelete(fountain);
  fountain = nullptr;
}

// The simulation deletes the systems left in it; the fountain must not keep its pointer then.
void CDemoFountain::forget(_TBSimulationSystem* system) {
  if (auto* self = static_cast<CDemoFountain*>(system->owner)) self->fountain = nullptr;
}

// From the nozzle below the emitter's centre: up at 4.5 units a second, across at 1.2 to 2 towards the crate,
// a little to either side.
void CDemoFountain::emit(_TBSimParticleSystem* system, void* context) {
  auto* self = static_cast<CDemoFountain*>(context);
  _TBSimParticle* p = bcParticleSystemEmitManual(system, kLife);
  if (!p) return;
  const float k = float(self->emitted++);
  for (int c = 0; c < 3; ++c) p->position[c] = p->previousPosition[c] = kAt[c];
  p->velocity[0] = 1.6f + 0.4f * std::sin(1.7f * k);
  p->velocity[1] = 4.5f;
  p->velocity[2] = 0.3f * std::cos(2.3f * k);
}

void CDemoFountain::start() {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("physics", &sector, 1) : nullptr;
  _TBSimulation* sim =
      node && node->type == FNODETYPE_SIMULATION ? static_cast<CFWorldNodeSimulation*>(node)->Simulation() : nullptr;
  if (!sim) return;
  _TBCollisionSphere bounds{{0.0f, 0.0f, 0.0f, 1.0f}, 3.0f};
  fountain = bcParticleSystemCreate(nullptr, DEMO_FOUNTAIN_PARTICLES, 1, 0.004f, BBODYTYPE_SPHERE, &bounds, 0,
                                    nullptr, 16);
  if (!fountain) return;
  fountain->owner = this;
  fountain->deleteCallback = forget;
  fountain->emissionInterval = 0.1f;
  fountain->emissionCallback = emit;
  fountain->emissionContext = this;
  fountain->restitution = 0.5f;
  fountain->surfaceOffset = 0.01f;
  const float centre[4] = {kAt[0] + 1.0f, 1.5f, kAt[2], 1.0f};
  bBodySetPosition(fountain->bodies[0], centre, BBODYPOS_CENTREOFMASS, 0);
  bcSimulationAddSystem(sim, fountain, nullptr, nullptr);
}

void CDemoFountain::Update() {
  CFWorldNode::Update();
  ++frames;
  if (!fountain) start();
  if (!fountain) return;
  demoFountainLive = 0;
  for (int i = 0; i < fountain->capacity && i < DEMO_FOUNTAIN_PARTICLES; ++i) {
    if (fountain->lifetimes[i] == 0.0f) continue;
    demoFountainX[demoFountainLive] = fountain->particles[i].position[0];
    demoFountainY[demoFountainLive] = fountain->particles[i].position[1];
    ++demoFountainLive;
  }
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* crate = world ? world->FindNode("crate", &sector, 1) : nullptr;
  if (crate && crate->currentTransform) {
    demoCrateX = crate->currentTransform->position[0];
    demoCrateY = crate->currentTransform->position[1];
  }
  demoFountainSeen = true;
  if (frames % kEvery) return;
  bkPrintf("Demo fountain: frame %d, %d particles live, crate at (%.2f, %.2f)\n", frames, fountain->activeCount,
           double(demoCrateX), double(demoCrateY));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoFountain() { return bkNew(0x100D) CDemoFountain(); }
