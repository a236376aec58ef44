// One frame of 100 sprite particle systems with 50 live particles each: every
// system's Update and Render_Foreground (the quads assembled in batches and
// drawn with one call a system), beside a naive reference of ours that takes
// the same steps but draws each particle's quad with its own bdDrawPrimitive.
// Both draw through the headless display into the software rasteriser.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/resource.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "platform/vi/vi_host.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
// Both benchmarks here time whole frames over one scene, built once on first use and never reset,
// so the second benchmark carries on from the particle state the first one left. Each frame
// updates every system and then draws it, either through the system's own render call or quad by
// quad from its particle array.
constexpr int kSystems = 100;
// Sizes the vertex buffer and the item count only; no system is given this number, so it has to
// agree with the particleCount the systems come with.
constexpr int kParticles = 50;

struct Systems {
  Systems() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CFMode_World();
    // Four vertices a quad: 100 * 50 * 4 + 256 = 20256.
    world->vertices3D.Create(0, kSystems * kParticles * 4 + 256);
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    // The world keeps the address of this member, so a Systems object must stay where it was
    // built.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    camera = bkNew(0x100D) CFCamera();
    camera->transform->position[2] = -400.0f;
    fCurrentCamera = camera;
    // Set before the loop below, whose Update calls already need a time step.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    for (int i = 0; i < kSystems; ++i) {
      auto* ps = static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CFWorldNodeParticleSystem());
      CFEntityClass* parameters = fCreateEntityClass(&fDefaultParticleSystemDescriptor);
      auto* p = reinterpret_cast<TECDefaultParticleSystemParameters*>(
          static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
      // Long lives and a quick interval: every slot is soon live and stays so.
      p->particleLife = 1.0e6f;
      p->lifeRange = 0.0f;
      p->fadeIn = p->fadeOut = 0.0f;
      p->emitInterval = 0.001f;
      p->speed = 1.0f;
      p->speedRange = 0.0f;
      p->useAcceleration = 0;
      p->particleSize = 2.0f;
      p->sizeRange = p->sizeGrowth = 0.0f;
      p->spreadX = p->spreadY = 90.0f;
      p->endColour[0] = 10;
      ps->entityClass = parameters;
      ps->currentParameters = parameters;
      // The pointers above are stored by hand, so the reference is counted by hand too.
      ++parameters->referenceCount;
      ps->currentTransform = bkNew(0x100D) CFTransform(0u);
      // A 10 by 10 grid centred on the origin: system 37 lands at x = 7 * 30 - 135 = 75, y = 3 *
      // 30 - 135 = -45.
      ps->currentTransform->position[0] = float(i % 10) * 30.0f - 135.0f;
      ps->currentTransform->position[1] = float(i / 10) * 30.0f - 135.0f;
      ps->nodeFlags |= FNODE_ENABLED;
      sector->AttachSiblingNode(ps, nullptr);
      ps->PostLoadFixup(world, fFirstFixupPassNumber);
      ps->PostLoadFixup(world, fLastFixupPassNumber);
      ps->Update();
      systems.push_back(ps);
    }
  }
  std::vector<CFWorldNodeParticleSystem*> systems;
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
};

Systems& theSystems() {
  static Systems s;
  return s;
}

void BM_ParticleSystemsUpdateAndDraw(benchmark::State& state) {
  Systems& s = theSystems();
  for (auto _ : state) {
    bdBeginScene();
    // Once a frame, ahead of all the systems' draws; the naive loop fills a local array instead
    // and leaves this buffer alone.
    s.world->vertices3D.Flip();
    for (CFWorldNodeParticleSystem* ps : s.systems) {
      ps->Update();
      ps->Render_Foreground(nullptr);
    }
    bdEndScene();
  }
  state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
BENCHMARK(BM_ParticleSystemsUpdateAndDraw);

// The same Update and quads, each particle drawn by itself with the same states.
void BM_NaiveOneDrawPerParticle(benchmark::State& state) {
  Systems& s = theSystems();
  // Overwritten for each particle, so it holds only the quad being drawn.
  _TBPrimVertex quad[4];
  for (auto _ : state) {
    bdBeginScene();
    for (CFWorldNodeParticleSystem* ps : s.systems) {
      ps->Update();
      bdSetTexture(0, nullptr);
      bdSetIdentityObjectMatrix();
      float up[4], right[4];
      // The quads are spanned by the camera's own axes, which makes them face it; one pair serves
      // the whole system.
      bmVanillaQuatToUpVector(up, s.camera->transform->rotation);
      bmVanillaQuatToRightVector(right, s.camera->transform->rotation);
      // States are set once per system, not per particle, so the inner loop's extra cost is the
      // separate draws.
      bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
      bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
      for (int i = 0; i < ps->particleCount; ++i) {
        // Skips slots whose life has run out; the item count below still assumes all 50 are drawn.
        if (!(ps->particles[i].life > 0.0f)) continue;
        ps->WriteQuad(ps->particles[i], quad, up, right);
        bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, quad, 4);
      }
    }
    bdEndScene();
  }
  state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
BENCHMARK(BM_NaiveOneDrawPerParticle);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
