// The game's particle systems at 640 x 480 on the software rasteriser: 100
// sprite systems of 50 live particles born in a trigger sphere, swirling, in
// varied colours, each frame updated and drawn (spin damping from the power
// tables, the quads staged and drawn with one call a system); 50 spline
// systems and 50 cover-area systems of 50 particles, a birth a frame each.
// Beside each, a plain reference of ours over the same particles: the same
// motion with the damping from pow for every particle, each particle's quad
// drawn with its own call. All draw through the headless display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CCoverAreaEffect.h"
#include "game/effects/CFxSplineParticleSystem.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi_host.h"
#include "screen_coverage.h"
#include "script_world.h"
#include "tests/support/node_subsystems.h"
#include "tools/name_crc.h"
#include "tools/world_writer.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_particle_variants.h"
#include "tools/world_writer_trails.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
// Loads one script world holding all 200 particle systems, warms it up, then times whole frames
// over it. theWorld() builds it on first use and the four benchmarks share it, so each starts from
// the particles the previous one left behind. The game benchmarks flip the world's vertex array
// once a frame, then call Update and Render_Foreground on each system. The reference benchmarks
// hand the same systems to plainFrame, which moves the particles in place and draws them from a
// local array of four vertices. After its timed loop each benchmark passes the same frame to
// ScreenCoverage.
constexpr int kSprites = 100, kSplines = 50, kCovers = 50, kParticles = 50;

/// The game's factory for the class, in place of an unbuilt entry the runtime listed.
void useFactory(const char* name, TFNodeFactory factory) {
  gSetNodeFactory(name, factory);
  const uint32_t crc = bkStringCRC(name, 0);
  bool listed = false;
  // The loop patches every entry with this CRC rather than stopping at the first. A new entry is
  // added only when none matched, so the name is not listed a second time.
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == crc) {
      fRegisteredNodeFactories[i].factory = factory;
      listed = true;
    }
  if (!listed) frRegisterNodeFactory(name, factory);
}

// Spheres are 24 across and the sprite grid's spacing is 30, so neighbouring birth volumes do not
// overlap.
tools::WorldNode sphere(const std::string& name, float x, float y) {
  tools::WorldNode n;
  n.keyword = "trigger_sphere";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  tools::WorldTriggerRecord r;
  r.shape = 1;
  r.radius = 12.0f;
  n.own.trigger(r);
  return n;
}

struct ParticleWorld {
  // The order matters: the heap must exist before bkNew, the runtime must be initialised before
  // useFactory walks its list, and the factories must be in place before LoadScriptWorld creates
  // the nodes.
  ParticleWorld() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    StartNodeSubsystems();
    frSetEntityClassTable(&fGameEntityClassTable());
    frInitRuntimeEx(fGameEntityClassTable().count);
    gInitCameras();
    PowLookUpTablesInit();
    useFactory("CSplineManager", gBuiltNodeFactory("CSplineManager"));
    useFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    useFactory("CFxSplineParticleSystem", NodeFactory_CFxSplineParticleSystem);
    useFactory("CCoverAreaSpriteEffect", NodeFactory_CCoverAreaSpriteEffect);
    // The step is a fixed 1/60 s, not the measured frame time, so a slow machine simulates the
    // same motion per iteration as a fast one.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    world = bkNew(0x100D) CGameMode_World();
    // Room for one frame of every system's quads: 200 systems x 50 particles x 4 vertices =
    // 40,000, plus 1,024 spare. The size follows the constants above.
    world->vertices3D.Create(0, (kSprites + kSplines + kCovers) * kParticles * 4 + 1024);
    g_globalData.m_pxCurrentWorld = world;

    std::vector<tools::WorldNode> nodes;
    nodes.push_back(tools::splineManagerNode("Path", {{-300.0f, -100.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, {300.0f, -100.0f, 0.0f}}));
    for (int i = 0; i < kSprites; ++i) {
      // A 10 x 10 grid centred on the origin; i = 37 lands at x = 7 * 30 - 135 = 75, y = 3 * 30 -
      // 135 = -45.
      const float x = float(i % 10) * 30.0f - 135.0f, y = float(i / 10) * 30.0f - 135.0f;
      TECQLDefaultParticleSystemParameters v = tools::qlParticleSystemDefaults();
      // A life of a million seconds outlasts the run, so the slots stay full once filled and the
      // benchmark measures motion and drawing rather than births.
      steady(v.base, 1.0e6f, 0.001f, 1);
      v.ql.startVolume.crc = tools::nameCrc("sphere" + std::to_string(i));
      v.ql.bornOnSurface = 1;
      v.ql.swirl = 1;
      v.ql.colourVariationOn = 1;
      // Must equal the base that BM_GameSpriteSystemsPlainReference passes to plainFrame, or the
      // two would damp spin differently.
      v.ql.spinDamping = 0.98f;
      nodes.push_back(sphere("Sphere" + std::to_string(i), x, y));
      nodes.push_back(tools::qlParticleSystemNode("Sprite" + std::to_string(i), v, x, y));
    }
    for (int i = 0; i < kSplines; ++i) {
      TECSplineParticleEffectParameters v = tools::splineParticleDefaults();
      // Life is 50/60 s with one birth due every 1/60 s, so births balance deaths at about 50 live
      // particles. Life is derived from kParticles to keep that balance if the count changes.
      steady(v.parent, float(kParticles) / 60.0f, 1.0f / 60.0f, 1);
      v.spline.crc = tools::worldNameCrc("Path");
      v.density = 0.0f;
      v.jitter[0] = v.jitter[1] = v.jitter[2] = 4.0f;
      nodes.push_back(tools::splineParticleNode("Spline" + std::to_string(i), v));
    }
    for (int i = 0; i < kCovers; ++i) {
      TECCoverAreaSpriteEffectParameters v = tools::coverAreaSpriteDefaults();
      steady(v.parent.base, float(kParticles) / 60.0f, 1.0f / 60.0f, 1);
      // Odd systems use the sphere and even ones the box, 25 of each.
      v.area.shape = i % 2 ? COVERAREA_SPHERE : COVERAREA_BOX;
      v.area.sphereRadius = 20.0f;
      v.area.boxSize[0] = v.area.boxSize[1] = v.area.boxSize[2] = 30.0f;
      nodes.push_back(tools::coverAreaSpriteNode("Cover" + std::to_string(i), v, float(i % 10) * 30.0f - 135.0f,
                                                 float(i / 10) * 30.0f - 60.0f));
    }
    tools::WorldScriptWriter w;
    w.comment("particles").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = nodes;
    w.sectorBlock(s);
    w.keyword("end");
    LoadScriptWorld(world, w.text());
    CFWorldSector* sector = nullptr;
    // The name is the only link back to a loaded node, and static_cast checks nothing at run time,
    // so these strings must match the names and classes pushed above.
    for (int i = 0; i < kSprites; ++i)
      sprites.push_back(static_cast<CQLDefaultParticleSystem*>(world->FindNode(("Sprite" + std::to_string(i)).c_str(), &sector, 1)));
    for (int i = 0; i < kSplines; ++i)
      variants.push_back(static_cast<CFWorldNodeParticleSystem*>(world->FindNode(("Spline" + std::to_string(i)).c_str(), &sector, 1)));
    for (int i = 0; i < kCovers; ++i)
      variants.push_back(static_cast<CFWorldNodeParticleSystem*>(world->FindNode(("Cover" + std::to_string(i)).c_str(), &sector, 1)));
    camera = bkNew(0x100D) CFCamera();
    // The camera stands 400 units back on z and looks at the origin, where the grids are centred.
    // SetupView comes after SetLookAt so that it sees the new transform.
    const float from[4] = {0.0f, 0.0f, -400.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    camera->SetupView(nullptr);
    fCurrentCamera = camera;
    // Steady state: every slot live.
    for (int f = 0; f < 120; ++f) {
      for (CQLDefaultParticleSystem* p : sprites) p->Update();
      for (CFWorldNodeParticleSystem* p : variants) p->Update();
    }
  }
  // Gives every system the same look and removes the random ranges of life, speed and size, so the
  // work per frame stays even. Callers choose only life and birth rate.
  static void steady(TECDefaultParticleSystemParameters& b, float life, float interval, int count) {
    b.maxParticles = kParticles;
    b.particleLife = life;
    b.lifeRange = 0.0f;
    b.fadeIn = b.fadeOut = 0.0f;
    b.emitInterval = interval;
    b.emitCount = count;
    b.speed = 20.0f;
    b.speedRange = 0.0f;
    b.useAcceleration = 0;
    b.particleSize = 4.0f;
    b.sizeRange = b.sizeGrowth = 0.0f;
    b.particleSpin = 1.0f;
    // Both fade distances lie far beyond the camera's 400 units.
    b.fadeNear = 100000.0f, b.fadeFar = 200000.0f;
  }
  CGameMode_World* world = nullptr;
  CFCamera* camera = nullptr;
  std::vector<CQLDefaultParticleSystem*> sprites;
  std::vector<CFWorldNodeParticleSystem*> variants;
};

ParticleWorld& theWorld() {
  // Built once, on the first call. The benchmarks call this before their timed loops, so the setup
  // and warm-up are not measured.
  static ParticleWorld w;
  return w;
}

/// The plain reference's frame of one system: the same swirl and ageing, the damping by pow for each particle,
/// and each live particle's quad drawn by itself.
void plainFrame(CFWorldNodeParticleSystem* ps, float base, const CFCamera* camera) {
  const float dt = CFSystem::deltaTSeconds;
  const float* e = ps->currentTransform->position;
  float up[4], right[4];
  // The billboard axes depend only on the camera, so they are worked out once a system rather than
  // once a particle.
  bmVanillaQuatToUpVector(up, camera->transform->rotation);
  bmVanillaQuatToRightVector(right, camera->transform->rotation);
  bdSetTexture(0, nullptr);
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  _TBPrimVertex quad[4];
  for (int i = 0; i < ps->particleCount; ++i) {
    _TFParticle& a = ps->particles[i];
    // Dead slots are neither moved nor drawn. The loop itself only reads life, so it does not run
    // particles out.
    if (!(a.life > 0.0f)) continue;
    const float d[3] = {a.position[0] - e[0], a.position[1] - e[1], a.position[2] - e[2]};
    const float speed = std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[1] * a.velocity[1] +
                                  a.velocity[2] * a.velocity[2]);
    // The horizontal offset turned a quarter circle, then scaled to the old speed. With offset (3,
    // 0, 4) and speed 20, v is (4, 0, -3) of length 5 and becomes (16, 0, -12).
    float v[3] = {d[2], 0.0f, -d[0]};  // about the up axis
    const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    // A particle exactly on the axis has no direction to swirl in. The test avoids dividing by
    // zero and stops it; its speed is then zero on later frames too.
    for (float& c : v) c = l > 0.0f ? c * speed / l : 0.0f;
    // The step follows the tangent, so the radius creeps outwards: at radius 5, moving 20/60 gives
    // about 5.011.
    for (int k = 0; k < 3; ++k) a.velocity[k] = v[k], a.position[k] += v[k] * dt;
    a.rotation += a.spin * dt;
    // Kept inside the loop on purpose, although the result is the same for each particle: this is
    // the cost being compared. With deltaT60ths at 1 the factor is simply base.
    a.spin *= std::pow(base, CFSystem::deltaT60ths);
    // ReshapeQuad works on the corners WriteQuad has just filled, so the two calls must stay in
    // this order.
    ps->WriteQuad(a, quad, up, right);
    ps->ReshapeQuad(i, quad, up, right);
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, quad, 4);
  }
}

void BM_GameSpriteSystems(benchmark::State& state) {
  ParticleWorld& w = theWorld();
  const auto frame = [&] {
    bdBeginScene();
    // Once a frame and before any system draws, as all of them share this array.
    w.world->vertices3D.Flip();
    for (CQLDefaultParticleSystem* p : w.sprites) {
      p->Update();
      p->Render_Foreground(nullptr);
    }
    bdEndScene();
  };
  for (auto _ : state) frame();
  // An item is one particle for one frame, so an iteration counts 100 * 50 = 5,000.
  state.SetItemsProcessed(state.iterations() * kSprites * kParticles);
  // Runs after the timed loop, so it does not affect the timing. GXDrawDone waits for the drawing
  // to finish before coverage is measured; the timed frames make no such call here.
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_GameSpriteSystems)->Unit(benchmark::kMillisecond);

void BM_GameSpriteSystemsPlainReference(benchmark::State& state) {
  ParticleWorld& w = theWorld();
  const auto frame = [&] {
    bdBeginScene();
    // No Flip is needed, as plainFrame draws from its own array.
    for (CQLDefaultParticleSystem* p : w.sprites) plainFrame(p, 0.98f, w.camera);
    bdEndScene();
  };
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * kSprites * kParticles);
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_GameSpriteSystemsPlainReference)->Unit(benchmark::kMillisecond);

void BM_SplineAndCoverAreaSystems(benchmark::State& state) {
  ParticleWorld& w = theWorld();
  const auto frame = [&] {
    bdBeginScene();
    w.world->vertices3D.Flip();
    // Holds the 50 spline systems followed by the 50 cover-area systems; the figures are for both
    // kinds together.
    for (CFWorldNodeParticleSystem* p : w.variants) {
      p->Update();
      p->Render_Foreground(nullptr);
    }
    bdEndScene();
  };
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * (kSplines + kCovers) * kParticles);
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_SplineAndCoverAreaSystems)->Unit(benchmark::kMillisecond);

void BM_SplineAndCoverAreaPlainReference(benchmark::State& state) {
  ParticleWorld& w = theWorld();
  const auto frame = [&] {
    bdBeginScene();
    // These systems get the same swirl and 0.98 damping as the sprites.
    for (CFWorldNodeParticleSystem* p : w.variants) plainFrame(p, 0.98f, w.camera);
    bdEndScene();
  };
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * (kSplines + kCovers) * kParticles);
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_SplineAndCoverAreaPlainReference)->Unit(benchmark::kMillisecond);

}  // namespace
