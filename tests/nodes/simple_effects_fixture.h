// A world of the simpler effect nodes over a class table that holds their
// classes at their ids, with the display open, a camera at the origin looking
// down -z and the world's own 3D vertex buffer, whose drawn vertices the
// tests read back from the draws that reached the graphics host.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "nodes/CECSimpleEffectClasses.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/support/shared_buffer_draws.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_effects.h"
#include "tools/world_writer_simulation.h"
#include "world/CFWorldSector.h"

namespace effects {

constexpr TFEntityClassDescriptor filler(const char* name, EFEntityClassId id) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
}
#define EFFECTS_FILL(n) inline constexpr TFEntityClassDescriptor kFill##n = filler("Reserved class " #n, n);
EFFECTS_FILL(1) EFFECTS_FILL(2) EFFECTS_FILL(3) EFFECTS_FILL(4) EFFECTS_FILL(5) EFFECTS_FILL(6) EFFECTS_FILL(7)
EFFECTS_FILL(8) EFFECTS_FILL(9) EFFECTS_FILL(10) EFFECTS_FILL(11) EFFECTS_FILL(12) EFFECTS_FILL(13) EFFECTS_FILL(14)
EFFECTS_FILL(15) EFFECTS_FILL(16) EFFECTS_FILL(17) EFFECTS_FILL(18) EFFECTS_FILL(19) EFFECTS_FILL(20)
EFFECTS_FILL(21) EFFECTS_FILL(22) EFFECTS_FILL(23) EFFECTS_FILL(24) EFFECTS_FILL(25) EFFECTS_FILL(26)
EFFECTS_FILL(27) EFFECTS_FILL(28) EFFECTS_FILL(29) EFFECTS_FILL(30) EFFECTS_FILL(31) EFFECTS_FILL(32)
EFFECTS_FILL(33) EFFECTS_FILL(34) EFFECTS_FILL(35) EFFECTS_FILL(37) EFFECTS_FILL(39) EFFECTS_FILL(40)
EFFECTS_FILL(41) EFFECTS_FILL(42) EFFECTS_FILL(43) EFFECTS_FILL(44) EFFECTS_FILL(45) EFFECTS_FILL(46)
EFFECTS_FILL(47) EFFECTS_FILL(48) EFFECTS_FILL(49) EFFECTS_FILL(50)
#undef EFFECTS_FILL

inline constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fEntityClassNULLDescriptor, &kFill1, &kFill2, &kFill3, &kFill4, &kFill5, &kFill6, &kFill7, &kFill8, &kFill9,
    &kFill10, &kFill11, &kFill12, &kFill13, &kFill14, &kFill15, &kFill16, &kFill17, &kFill18, &kFill19, &kFill20,
    &kFill21, &kFill22, &kFill23, &kFill24, &kFill25, &kFill26, &kFill27, &kFill28, &kFill29, &kFill30, &kFill31,
    &kFill32, &kFill33, &kFill34, &kFill35, &fDefaultSingleTrailEffectDescriptor, &kFill37,
    &fDefaultSingleElectricityEffectDescriptor, &kFill39, &kFill40, &kFill41, &kFill42, &kFill43, &kFill44,
    &kFill45, &kFill46, &kFill47, &kFill48, &kFill49, &kFill50, &fDefaultSparkEffectDescriptor,
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
inline constexpr TFEntityClassTableData<kClassCount> kData = fBuildEntityClassTable(kClasses);
inline void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
inline constexpr TFEntityClassTable kTable{kClassCount, kData.factories, kData.crcs, clearShared};

/// An effect node of a runtime class, placed at (x, y, z), running from the start unless placed disabled.
inline tools::WorldNode effectNode(const std::string& name, const std::string& nodeClass,
                                   const tools::WorldClassRecord& entityClass, float x = 0, float y = 0,
                                   float z = 0) {
  tools::WorldNode n;
  n.keyword = "effect";
  n.name = name;
  n.className = nodeClass;
  n.entityClass = entityClass;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
  return n;
}

/// A plain node placed at (x, y, z), for a bolt's ends.
inline tools::WorldNode plainNode(const std::string& name, float x, float y, float z) {
  tools::WorldNode n;
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  return n;
}

struct EffectsTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    hostViReset();
    LogOf([&] {
      bInitResourceTree();
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(kClassCount);
    world->SetWorld("Effects", "Disc", nullptr);
    world->vertices3D.Create(0, 8192);
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
  }
  void TearDown() override {
    hostGxRecord(false);
    fCurrentCamera = nullptr;
    camera->Release();
    world->Free();
    world->vertices3D.Destroy();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    hostViReset();
    WorldTest::TearDown();
  }
  /// The next load's script is binary (which carries any float, where text refuses one not finite).
  bool binaryScript = false;
  /// Reads a one-sector world of these nodes and runs every fix-up pass.
  bool load(const std::vector<tools::WorldNode>& nodes) {
    tools::WorldScriptWriter w;
    w.comment("effects").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = nodes;
    w.sectorBlock(s);
    w.keyword("end");
    scriptBytes = binaryScript ? w.binary() : w.text();
    if (!parseAndFixUp(world, scriptBytes)) return false;
    return true;
  }
  template <class T>
  T* as(const char* name) {
    CFWorldSector* sector = nullptr;
    return static_cast<T*>(world->FindNode(name, &sector, 1));
  }
  /// The vertices of every strip drawn by f, one list per draw.
  template <class F>
  std::vector<std::vector<_TBPrimVertex>> draws(F&& f) {
    return sharedBufferDraws(world, f);
  }
  /// One frame of the world's sector: update, then commit.
  void frame() {
    CFWorldSector* sector = world->globalSector;
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    sector->PostUpdateNodes();
    sector->EndUpdate();
  }
  CFCamera* camera = nullptr;
};

}  // namespace effects
