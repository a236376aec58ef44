// The watch of the demo world's particle fountain: "Fountain", an effect node
// of class "CFWorldNodeParticleSystem" whose particles the world's physics
// moves (they bounce on the ground's collision mesh and nudge the light
// crate), sprays a particle every tenth of a second up and towards the crate.
// The watch keeps the live particles and the crate for the side view, and
// every 10 frames logs how many particles live and where the crate is.
#include "demo/DemoFountain.h"

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/CFMode_World.h"

float demoFountainX[DEMO_FOUNTAIN_PARTICLES], demoFountainY[DEMO_FOUNTAIN_PARTICLES];
int demoFountainLive = 0;
float demoCrateX = 0.0f, demoCrateY = 0.0f;
bool demoFountainSeen = false;

namespace {

constexpr int kEvery = 10;

class CDemoFountain : public CFWorldNode {
 public:
  CDemoFountain() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  void Update() override;

 private:
  int frames = 0;
};

void CDemoFountain::Update() {
  CFWorldNode::Update();
  ++frames;
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("fountain", &sector, 1) : nullptr;
  if (!node || node->type != FNODETYPE_EFFECT) return;
  auto* fountain = static_cast<CFWorldNodeParticleSystem*>(node);
  demoFountainLive = 0;
  for (int i = 0; i < fountain->particleCount && demoFountainLive < DEMO_FOUNTAIN_PARTICLES; ++i) {
    const _TFParticle& p = fountain->particles[i];
    if (!(p.life > 0.0f)) continue;
    demoFountainX[demoFountainLive] = p.position[0];
    demoFountainY[demoFountainLive] = p.position[1];
    ++demoFountainLive;
  }
  CFWorldNode* crate = world->FindNode("crate", &sector, 1);
  if (crate && crate->currentTransform) {
    demoCrateX = crate->currentTransform->position[0];
    demoCrateY = crate->currentTransform->position[1];
  }
  demoFountainSeen = true;
  if (frames % kEvery) return;
  bkPrintf("Demo fountain: frame %d, %d particles live, crate at (%.2f, %.2f)\n", frames, demoFountainLive,
           double(demoCrateX), double(demoCrateY));
}

}  // namespace

CFWorldNode* NodeFactory_CDemoFountain() { return bkNew(0x100D) CDemoFountain(); }
