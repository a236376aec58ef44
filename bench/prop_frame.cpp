// One frame of 2,000 props (200 of them animated, walking): the world's
// update (each prop updates its actor and queues it, the queued actors' nodes
// prepared after the update), then the visible props' actors placed and their
// three passes drawn. The same props run in a level (`CGameMode_World`) and
// in a plain framework world (`CFMode_World`), beside a plain reference of
// ours that drives the same actors directly (update, prepare, draw) with no
// world and no prop node; and in the level as prop bases (`CPropBase`, bodiless
// simulation objects) whose class gives each an outline, a scrolling texture
// and a running colour blend. The drawing itself is a counter in all four.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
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
#include "world/CFEntityClass.h"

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

// The props of one world, parsed from the same records.
struct Props {
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  std::vector<CFWorldNodeProp*> props;
};

struct PropWorld {
  PropWorld() {
    bkInitCRCTable();
    bInitHeap(nullptr, 48u << 20);
    bkHeapEnablePooling(1);
    bInitEvents();
    bInitResourceTree();
    registerEngineResourceTypes();
    bInitActor();
    feActorHooks.drawInstance = [](_TBActorInstance*, int) { ++gDrawn; };
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    framework.world = bkNew(0x100D) CFMode_World();
    level.world = bkNew(0x100D) CGameMode_World(0, "Level");
    bases.world = bkNew(0x100D) CGameMode_World(0, "Bases");
    baseClass = fCreateEntityClass(&fPropBaseDescriptor);
    TECPropBaseParameters* b = fPropBaseSettings(baseClass);
    b->outlineThickness = 0.03f;
    b->textureScrollSpeedU = 0.25f;
    for (Props* w : {&framework, &level, &bases}) {
      w->sector = bkNew(0x100D) CFWorldSector("bench", nullptr, w->world);
      w->sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_ENABLED;
      w->world->sectorTable = &w->sector;
      w->world->sectorCount = 1;
      w->world->state = FWORLDSTATE_RUNNING;
    }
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
      tools::WorldScriptWriter writer;
      writer.node(node).advanced(tools::WorldAdvancedRecord{}).prop(r, true);
      scripts.push_back(writer.text());
      for (Props* w : {&framework, &level}) {
        w->world->fBeginScript(scripts.back().data(), scripts.back().size());
        w->world->version = 124;
        auto* prop = static_cast<CFWorldNodeProp*>(NodeFactory_CFWorldNodeProp());
        w->sector->AttachSiblingNode(prop, nullptr);
        prop->ParseNode(w->world);
        prop->RegisterResourceClients(w->world, package, package);
        w->props.push_back(prop);
      }
      // The prop base: the same prop record as a bodiless simulation object (kind 2) of the class.
      tools::WorldScriptWriter simWriter;
      simWriter.node(node).advanced(tools::WorldAdvancedRecord{}).prop(r, false).integer(2);
      scripts.push_back(simWriter.text());
      bases.world->fBeginScript(scripts.back().data(), scripts.back().size());
      bases.world->version = 124;
      auto* base = static_cast<CPropBase*>(NodeFactory_CPropBase());
      base->CFWorldNode::entityClass = baseClass;
      ++baseClass->referenceCount;
      bases.sector->AttachSiblingNode(base, nullptr);
      base->ParseNode(bases.world);
      base->PostLoadFixup(bases.world, fFirstFixupPassNumber);
      base->PostLoadFixup(bases.world, fLastFixupPassNumber);
      base->RegisterResourceClients(bases.world, package, package);
      const uint8_t to[4] = {20, 60, 100, 127};
      std::memcpy(base->colourTo, to, sizeof to);
      base->colourBlendRate = 1.0f / 3600.0f;  // running through the whole measure
      bases.props.push_back(base);
      // The reference's own client of the same actor.
      CFActorResource* a = walks ? bkNew(0x1001) CFAnimatingActorResource(0, "hero", 2, FPROP_ANIMATEDACTORFLAGS)
                                 : bkNew(0x1001) CFActorResource(0, "crate", 0, FPROP_STATICACTORFLAGS);
      a->SetTransform(framework.props.back()->currentTransform);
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
    for (CFActorResource* a : plain) a->RefreshRenderPassFlags();
    for (Props* w : {&framework, &level, &bases}) {
      for (CFWorldNodeProp* prop : w->props) prop->actorResource->RefreshRenderPassFlags();
      // Seen in full: the bounds are taken once, as the first visibility test would.
      for (CFWorldNodeProp* prop : w->props) {
        prop->CalculateBounds();
        prop->frustumResult = 1;
        prop->viewportVisible = 1;
      }
      w->sector->ValidatePollFlags();
    }
    for (CFActorResource* a : plain)
      if (a->instance) a->instance->visibility = 1;
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    // The prop bases measure their outlines against a camera over the rows of props.
    camera = bkNew(0x100D) CFCamera();
    camera->transform->position[0] = 25.0f;
    camera->transform->position[1] = 5.0f;
    camera->transform->position[2] = -20.0f;
    fCurrentCamera = camera;
  }
  // The world's update, then each prop's actors prepared and its passes drawn.
  static void frame(Props& w) {
    w.world->Update();
    for (CFWorldNodeProp* prop : w.props) {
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
  Props framework, level, bases;
  CFEntityClass* baseClass = nullptr;
  CFCamera* camera = nullptr;
  std::vector<CFActorResource*> plain;
  std::vector<std::vector<uint8_t>> scripts;
  std::vector<uint8_t> image;
};

PropWorld& propWorld() {
  static PropWorld w;
  return w;
}

void BM_LevelPropFrame(benchmark::State& state) {
  PropWorld& w = propWorld();
  for (auto _ : state) PropWorld::frame(w.level);
  state.counters["drawn"] = benchmark::Counter(double(gDrawn), benchmark::Counter::kAvgIterations);
  gDrawn = 0;
}
BENCHMARK(BM_LevelPropFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelPropBaseFrame(benchmark::State& state) {
  PropWorld& w = propWorld();
  for (auto _ : state) PropWorld::frame(w.bases);
  state.counters["drawn"] = benchmark::Counter(double(gDrawn), benchmark::Counter::kAvgIterations);
  gDrawn = 0;
}
BENCHMARK(BM_LevelPropBaseFrame)->Unit(benchmark::kMicrosecond);

void BM_PropFrame(benchmark::State& state) {
  PropWorld& w = propWorld();
  for (auto _ : state) PropWorld::frame(w.framework);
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
