// The front end's rising bubbles: the foreground pass of one system of 512
// live particles, each quad swayed and wobbled, beside the plain sprite
// particle system's foreground pass over the same particles in the same run.
// Both draw through the headless display into the software rasteriser.
#include <benchmark/benchmark.h>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/hud/frontend/CFullFrontEndBubbleParticle.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "platform/vi/vi_host.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kParticles = 512;

// Counts slots whose remaining life is above zero; it serves both as the stop test of the warm-up
// in fill and as the number of particles reported per drawn frame.
int live(const CFWorldNodeParticleSystem* ps) {
  int n = 0;
  for (int i = 0; i < ps->particleCount; ++i) n += ps->particles[i].life > 0.0f ? 1 : 0;
  return n;
}

// One world, sector and camera shared by both benchmarks. The constructor's order matters: the
// heap must be up before the first bkNew, and the world and sector must exist before fill attaches
// a node to them.
struct Scene {
  Scene() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CFMode_World();
    // Comes to 4,352: four corners for each of 512 quads, twice over, plus 256 spare.
    world->vertices3D.Create(0, 2 * kParticles * 4 + 256);
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    // The world keeps the address of this member, so a Scene must not be copied or moved; the
    // static in theScene keeps it in place.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    camera = bkNew(0x100D) CFCamera();
    camera->transform->position[2] = -400.0f;
    fCurrentCamera = camera;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    plain = fill(static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CFWorldNodeParticleSystem()));
    bubbles = fill(static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CFullFrontEndBubbleParticle()));
  }
  // Gives both systems identical settings, so the node's own class is what differs between the
  // timings.
  CFWorldNodeParticleSystem* fill(CFWorldNodeParticleSystem* ps) {
    CFEntityClass* parameters = fCreateEntityClass(&fDefaultParticleSystemDescriptor);
    // The cast holds only because the class was created from the default particle system's
    // descriptor.
    auto* p = reinterpret_cast<TECDefaultParticleSystemParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
    // Long lives and a quick interval: every slot is soon live and stays so.
    p->maxParticles = kParticles;
    p->particleLife = 1.0e6f;
    p->lifeRange = 0.0f;
    p->fadeIn = p->fadeOut = 0.0f;
    p->emitInterval = 0.0001f;
    p->emitCount = 4;  // every slot filled by the first emission
    p->speed = 1.0f;
    p->speedRange = 0.0f;
    p->useAcceleration = 0;
    p->particleSize = 2.0f;
    p->sizeRange = p->sizeGrowth = 0.0f;
    p->spreadX = p->spreadY = 90.0f;
    p->endColour[0] = 10;
    ps->entityClass = parameters;
    ps->currentParameters = parameters;
    ++parameters->referenceCount;
    ps->currentTransform = bkNew(0x100D) CFTransform(0u);
    ps->nodeFlags |= FNODE_ENABLED;
    sector->AttachSiblingNode(ps, nullptr);
    ps->PostLoadFixup(world, fFirstFixupPassNumber);
    ps->PostLoadFixup(world, fLastFixupPassNumber);
    // Warm-up ends once all 512 slots are live, or after 5,000 updates; a shortfall would show in
    // the "live" counter.
    for (int i = 0; i < 5000 && live(ps) < kParticles; ++i) ps->Update();
    return ps;
  }
  CFWorldNodeParticleSystem* plain = nullptr;
  CFWorldNodeParticleSystem* bubbles = nullptr;
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
};

Scene& theScene() {
  static Scene s;
  return s;
}

// Update is not called in the loop, so every iteration draws the same unmoving particles.
void foreground(benchmark::State& state, CFWorldNodeParticleSystem* ps) {
  Scene& s = theScene();
  for (auto _ : state) {
    bdBeginScene();
    s.world->vertices3D.Flip();
    ps->Render_Foreground(nullptr);
    bdEndScene();
  }
  state.counters["live"] = live(ps);
  // With 512 live, 1,000 iterations count as 512,000 items, so the rate reads as particles a
  // second.
  state.SetItemsProcessed(state.iterations() * live(ps));
}

// The argument is evaluated before foreground starts, which keeps the scene's construction out of
// the timed loop.
void BM_PlainParticlesForeground(benchmark::State& state) { foreground(state, theScene().plain); }
BENCHMARK(BM_PlainParticlesForeground);

void BM_FrontEndBubblesForeground(benchmark::State& state) { foreground(state, theScene().bubbles); }
BENCHMARK(BM_FrontEndBubblesForeground);

}  // namespace
