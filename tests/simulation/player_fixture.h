// A world of simulation objects and controller nodes over a class table that
// holds the player classes at their ids, with the remotes read from an input
// script: each frame the devices are read, the world's controllers updated
// and the sector runs its update, post-update and end-of-update passes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/event.h"
#include "nodes/CFWorldNodeController.h"
#include "platform/os/os_time.h"
#include "platform/wpad/wpad_host.h"
#include "display/gcDisplay.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_controller.h"
#include "tools/world_writer_simulation.h"
#include "world/CFWorldSector.h"

namespace players {

constexpr TFEntityClassDescriptor filler(const char* name, EFEntityClassId id) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
}
#define PLAYERS_FILL(n) inline constexpr TFEntityClassDescriptor kFill##n = filler("Place holder " #n, n);
PLAYERS_FILL(1) PLAYERS_FILL(2) PLAYERS_FILL(3) PLAYERS_FILL(7) PLAYERS_FILL(8) PLAYERS_FILL(9) PLAYERS_FILL(10)
PLAYERS_FILL(11) PLAYERS_FILL(12) PLAYERS_FILL(13) PLAYERS_FILL(14) PLAYERS_FILL(15) PLAYERS_FILL(16)
PLAYERS_FILL(17) PLAYERS_FILL(18) PLAYERS_FILL(19) PLAYERS_FILL(20) PLAYERS_FILL(21) PLAYERS_FILL(22)
PLAYERS_FILL(23) PLAYERS_FILL(27) PLAYERS_FILL(31) PLAYERS_FILL(33) PLAYERS_FILL(34) PLAYERS_FILL(35)
PLAYERS_FILL(36) PLAYERS_FILL(37) PLAYERS_FILL(38) PLAYERS_FILL(41) PLAYERS_FILL(42) PLAYERS_FILL(43)
PLAYERS_FILL(44) PLAYERS_FILL(45) PLAYERS_FILL(46) PLAYERS_FILL(47) PLAYERS_FILL(48) PLAYERS_FILL(50)
#undef PLAYERS_FILL

inline constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fEntityClassNULLDescriptor, &kFill1,  &kFill2,  &kFill3,
    &fSimBodyBoxDescriptor,      &fSimBodyDescriptor,   &fSimItemDescriptor, &kFill7,
    &kFill8,  &kFill9,  &kFill10, &kFill11, &kFill12, &kFill13, &kFill14, &kFill15,
    &kFill16, &kFill17, &kFill18, &kFill19, &kFill20, &kFill21, &kFill22, &kFill23,
    &fDefaultOrlixPlayer3rdPersonDescriptor, &fSimBodyCylinderDescriptor, &fSimBodyPlaneDescriptor, &kFill27,
    &fSimBodyConeDescriptor, &fSimBodyAnimMeshDescriptor, &fSimBodyMeshDescriptor, &kFill31,
    &fSimBodySphereDescriptor, &kFill33, &kFill34, &kFill35, &kFill36, &kFill37, &kFill38,
    &fVuzuRollerBallDescriptor, &fSimBodyCapsuleDescriptor, &kFill41, &kFill42, &kFill43, &kFill44, &kFill45,
    &kFill46, &kFill47, &kFill48, &fDefaultOrlixPlayer1stPersonDescriptor, &kFill50,
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
inline constexpr TFEntityClassTableData<kClassCount> kData = fBuildEntityClassTable(kClasses);
inline void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
inline constexpr TFEntityClassTable kTable{kClassCount, kData.factories, kData.crcs, clearShared};

/// A controller channel with its bindings.
inline tools::WorldControllerChannel channel(const char* name, std::vector<tools::WorldControllerBinding> b) {
  tools::WorldControllerChannel c;
  c.name = name;
  c.bindings = std::move(b);
  return c;
}

/// A "controller" node named Pad for port 0: channel 0 MoveX and 1 MoveY on the nunchuk stick (stick 1),
/// 2 LookX on the d-pad's left and right and 3 LookY on its up and down (stick 2), 4 Jump on A; each
/// stick follows its channels at once.
inline tools::WorldControllerRecord padRecord() {
  tools::WorldControllerRecord r;
  r.channels = {channel("MoveX", {{BI_KEY_STICK_X, 0, 0, 0}}),
                channel("MoveY", {{BI_KEY_STICK_Y, 0, 0, 1}}),  // the remote reads forward as negative
                channel("LookX", {{BI_KEY_DPAD_RIGHT, 0, 0, 0}, {BI_KEY_DPAD_LEFT, 0, 0, 1}}),
                channel("LookY", {{BI_KEY_DPAD_UP, 0, 0, 0}, {BI_KEY_DPAD_DOWN, 0, 0, 1}}),
                channel("Jump", {{BI_KEY_A, 0, 0, 0}})};
  r.sticks[0] = {0, 1, 0.0f};
  r.sticks[1] = {2, 3, 0.0f};
  return r;
}

inline tools::WorldNode controllerNode(const std::string& name, const tools::WorldControllerRecord& r) {
  tools::WorldNode n;
  n.keyword = "controller";
  n.name = name;
  n.own.controller(r);
  return n;
}

inline tools::WorldNode simulationNode(const std::string& name, const tools::WorldSimulationRecord& r = {}) {
  tools::WorldNode n;
  n.keyword = "simulation";
  n.name = name;
  n.own.simulation(r);
  return n;
}

/// A simulation object of a node class with a private player class, placed at (x, y, z).
inline tools::WorldNode playerNode(const std::string& name, const std::string& nodeClass,
                                   const tools::WorldClassRecord& playerClass, const tools::WorldSimBodyClass& body,
                                   float x = 0, float y = 0, float z = 0) {
  tools::WorldNode n;
  n.keyword = "simulation_object";
  n.name = name;
  n.entityClass = playerClass;
  n.className = nodeClass;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  tools::WorldSimObjectRecord r;
  r.body = body;
  n.own.simulationObject(r);
  return n;
}

/// A plain simulation object (no player) with a body class.
inline tools::WorldNode bodyNode(const std::string& name, const tools::WorldSimBodyClass& body, float x = 0,
                                 float y = 0, float z = 0) {
  return playerNode(name, "", tools::WorldClassRecord{}, body, x, y, z);
}

struct PlayerTest : WorldTest {
  static constexpr OSTime kFrame = OS_TIMER_CLOCK / 60;

  void SetUp() override {
    WorldTest::SetUp();
    hostClockUseFake(true, 1000);
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bRvlPadChangeSettleDelay = 0;
    bRvlPadGetInfoEnabled = 0;
    bRvlPadUseWPADProbe = 0;
    feRegisterClass("CFController", ClassFactory_CFController);
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(kClassCount);
    world->SetWorld("Demo", "Disc", nullptr);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    world->Free();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    hostClockUseFake(false);
    WorldTest::TearDown();
  }
  /// The remotes follow the script (its frame N is the N-th frame run here).
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(hostWpadUseScriptText(text, "players", error)) << error;
    bInitInput(0);
  }
  bool load(const std::vector<tools::WorldNode>& nodes) {
    tools::WorldScriptWriter w;
    w.comment("players").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = nodes;
    w.sectorBlock(s);
    w.keyword("end");
    scriptBytes = w.text();
    if (!parseAndFixUp(world, scriptBytes)) return false;
    // The world takes input as if it were on top of the mode stack.
    world->visibilityFlags |= fModeFocusBit(FMODESTACKFOCUS_INPUT);
    world->CFMode::GainedVisibility(fModeFocusBit(FMODESTACKFOCUS_INPUT));
    return true;
  }
  CFWorldNode* node(const char* name) {
    CFWorldSector* sector = nullptr;
    return world->FindNode(name, &sector, 1);
  }
  template <class T>
  T* as(const char* name) {
    return static_cast<T*>(node(name));
  }
  CFController* pad(const char* name = "Pad") {
    CFWorldNode* n = node(name);
    return n && n->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(n)->controller : nullptr;
  }
  /// The devices read and the controllers updated, as the mode's input does.
  void input() {
    hostClockAdvance(kFrame);
    biReadDevices(1.0f / 60.0f);
    world->CFMode::Input(0);
  }
  /// One frame of the world: input, then the sector's update, post-update and end-of-update passes.
  void frame() {
    input();
    runNodes();
  }
  /// The sector's update, post-update and end-of-update passes.
  void runNodes() {
    CFWorldSector* sector = world->globalSector;
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    sector->PostUpdateNodes();
    ++bFlipCount;
    sector->EndUpdate();
  }
};

}  // namespace players
