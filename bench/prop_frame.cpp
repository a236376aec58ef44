// One frame of 2,000 props (200 of them animated, walking) in a framework
// world: the world's update (each prop updates its actor and queues it, the
// queued actors' nodes prepared after the update), then the visible props'
// actors placed and their three passes drawn; beside a plain reference of
// ours that drives the same actors directly (update, prepare, draw) with no
// world and no prop node. The drawing itself is a counter in both.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeProp.h"
#include "tests/support/resource_types.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/world_writer.h"
#include "tools/world_writer_simulation.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kProps = 2000, kAnimated = 200;

int gDrawn = 0;

tools::ActrActor figure(bool walks) {
  tools::ActrActor a;
  a.flags = 0;
  for (int c = 0; c < 3; ++c) a.boxMin[c] = -1.0f, a.boxMax[c] = 1.0f;
  tools::ActrNode root;
  root.crc = tools::nameCrc("body");
  for (const char* child : {"motion", "arm", "leg"}) {
    tools::ActrNode n;
    n.crc = tools::nameCrc(child);
    root.children.push_back(n);
  }
  a.roots.push_back(root);
  if (walks) {
    tools::ActrSegment walk;
    walk.crc = bkStringCRC("walk", 0);
    walk.groupCrc = walk.crc;
    walk.start = 0;
    walk.end = 30 * 1024;
    walk.tracks.resize(4);
    a.segments.push_back(walk);
  }
  return a;
}

struct PropWorld {
  PropWorld() {
    bkInitCRCTable();
    bInitHeap(nullptr, 20u << 20);
    bkHeapEnablePooling(1);
    bInitEvents();
    bInitResourceTree();
    registerEngineResourceTypes();
    bInitActor();
    feActorHooks.drawInstance = [](_TBActorInstance*, int) { ++gDrawn; };
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_ENABLED;
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->state = FWORLDSTATE_RUNNING;
    const uint32_t package = bkStringLwrCRC("props", 0);
    for (int i = 0; i < kProps; ++i) {
      const bool walks = i < kAnimated;
      tools::WorldPropRecord r;
      r.levels = {{walks ? "hero" : "crate", 0.0f}};
      r.animationSlots = walks ? 2 : 0;
      r.animation = walks ? "hero" : "<nomesh>";
      r.defaultAnimation = walks ? bkStringCRC("walk", 0) : 0u;
      r.castsShadow = i % 10 == 0;
      tools::WorldNodeRecord node;
      node.transformKind = 1;
      node.placement.position[0] = float(i % 50);
      node.placement.position[2] = float(i / 50);
      tools::WorldScriptWriter w;
      w.node(node).advanced(tools::WorldAdvancedRecord{}).prop(r, true);
      scripts.push_back(w.text());
      world->fBeginScript(scripts.back().data(), scripts.back().size());
      world->version = 124;
      auto* prop = static_cast<CFWorldNodeProp*>(NodeFactory_CFWorldNodeProp());
      sector->AttachSiblingNode(prop, nullptr);
      prop->ParseNode(world);
      prop->RegisterResourceClients(world, package, package);
      props.push_back(prop);
      // The reference's own client of the same actor.
      CFActorResource* a = walks ? bkNew(0x1001) CFAnimatingActorResource(0, "hero", 2, FPROP_ANIMATEDACTORFLAGS)
                                 : bkNew(0x1001) CFActorResource(0, "crate", 0, FPROP_STATICACTORFLAGS);
      a->SetTransform(prop->currentTransform);
      a->packageCRC = package;
      plain.push_back(static_cast<CFActorResource*>(feResourceHandler->RegisterClient(a, nullptr, 0)));
      if (walks) {
        auto* animating = static_cast<CFAnimatingActorResource*>(a);
        animating->SetAnimationResource(package, bkStringLwrCRC("hero", 0), 1);
        animating->SetDefaultAnim(bkStringCRC("walk", 0), 1, 0);
      }
    }
    tools::PackageSpec recipe;
    for (const auto& [name, walks] : {std::pair{"crate", false}, std::pair{"hero", true}}) {
      std::string why;
      recipe.entries.push_back({name, std::nullopt, {tools::fourCC("ACTR")}, tools::writeActor(figure(walks), nullptr, &why)});
    }
    std::string error;
    image = tools::writePackage(recipe, &error);
    CFPackage* p = fePackageHandler->GetPackageHandle("props");
    p->index = bFixupPackage("props", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
    fePackageHandler->fMoveToList(p, 1);
    p->state = FPACKAGESTATE_LOADING;
    p->fFixup(0);
    // The meshes have no primitives of their own: both actors are given solid parts to draw.
    for (const char* name : {"crate", "hero"})
      if (_TBActor* a = reinterpret_cast<_TBActor*>(bkFindResourceByCRC(EBRESTYPE_ACTOR, bkStringLwrCRC(name, 0), p->index->id, 0, 1)))
        a->flags |= BACTORFLAG_SOLIDPRIMS;
    for (CFWorldNodeProp* prop : props) prop->actorResource->RefreshRenderPassFlags();
    for (CFActorResource* a : plain) a->RefreshRenderPassFlags();
    // Seen in full: the bounds are taken once, as the first visibility test would.
    for (CFWorldNodeProp* prop : props) {
      prop->CalculateBounds();
      prop->frustumResult = 1;
      prop->viewportVisible = 1;
    }
    for (CFActorResource* a : plain)
      if (a->instance) a->instance->visibility = 1;
    sector->ValidatePollFlags();
    CFSystem::deltaT60ths = 1.0f;
  }
  // The framework world's update, then each prop's actors prepared and its passes drawn.
  void frame() {
    world->Update();
    for (CFWorldNodeProp* prop : props) {
      if (CFActorResource* a = prop->actorResource) {
        if (!(a->actorFlags & FACTOR_PLACED)) a->PreparePosition();
        else if (!(a->actorFlags & FACTOR_NODES_PREPARED)) a->PrepareNodes();
      }
      prop->Render_Midground(nullptr);
      prop->Render_Foreground(nullptr);
      if (prop->pollingFlags & FPOLL_EXTRA) prop->Render_Extra(nullptr);
    }
  }
  // The same actors updated, prepared and drawn in a loop of their own.
  void plainFrame() {
    for (CFActorResource* a : plain) {
      if (a->Update(1.0f)) a->PrepareNodes();
      a->PreparePosition();
      a->fRenderSolid();
      a->fRenderCKey();
      a->fRenderAlpha();
    }
  }
  CFMode_World* world;
  CFWorldSector* sector;
  std::vector<CFWorldNodeProp*> props;
  std::vector<CFActorResource*> plain;
  std::vector<std::vector<uint8_t>> scripts;
  std::vector<uint8_t> image;
};

PropWorld& propWorld() {
  static PropWorld w;
  return w;
}

void BM_PropFrame(benchmark::State& state) {
  PropWorld& w = propWorld();
  for (auto _ : state) w.frame();
  state.counters["drawn"] = benchmark::Counter(double(gDrawn), benchmark::Counter::kAvgIterations);
  gDrawn = 0;
}
BENCHMARK(BM_PropFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainActorsFrame(benchmark::State& state) {
  PropWorld& w = propWorld();
  for (auto _ : state) w.plainFrame();
  state.counters["drawn"] = benchmark::Counter(double(gDrawn), benchmark::Counter::kAvgIterations);
  gDrawn = 0;
}
BENCHMARK(BM_PlainActorsFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
