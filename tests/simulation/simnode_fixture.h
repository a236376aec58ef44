// A world read from a script of simulation nodes and objects, fixed up as the
// world mode does, over a class table that holds the simulation item classes
// at their ids (the other ids are place holders).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CECSimSystem.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_simulation.h"
#include "world/CFWorldSector.h"

namespace simnode {

// Builds a simulation world in memory from nodes that a test describes. The class table comes
// first: a class's position in kClasses is its id, so the fillers hold the unused positions and a
// new class has to replace the filler at its own id. simulationNode and bodyNode describe script
// nodes, load writes them to a script, parses it and fixes it up, and the lookups then fetch the
// resulting nodes by name. SetUp installs the table before it starts the runtime, and TearDown
// undoes the steps in reverse.
constexpr TFEntityClassDescriptor filler(const char* name, EFEntityClassId id) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
}
#define SIMNODE_FILL(n) inline constexpr TFEntityClassDescriptor kFill##n = filler("Place holder " #n, n);
SIMNODE_FILL(1) SIMNODE_FILL(2) SIMNODE_FILL(3) SIMNODE_FILL(7) SIMNODE_FILL(8) SIMNODE_FILL(9) SIMNODE_FILL(10) SIMNODE_FILL(13) SIMNODE_FILL(20) SIMNODE_FILL(21)
SIMNODE_FILL(23) SIMNODE_FILL(24) SIMNODE_FILL(27) SIMNODE_FILL(31) SIMNODE_FILL(34) SIMNODE_FILL(35) SIMNODE_FILL(36) SIMNODE_FILL(37) SIMNODE_FILL(38) SIMNODE_FILL(39)
#undef SIMNODE_FILL

inline constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fEntityClassNULLDescriptor, &kFill1,  &kFill2,  &kFill3,
    &fSimBodyBoxDescriptor,      &fSimBodyDescriptor,   &fSimItemDescriptor, &kFill7,
    &kFill8,  &kFill9,  &kFill10, &fSimSystemBuoyancyBoxDescriptor,
    &fSimSystemRagDollDescriptor, &kFill13, &fSimSystemBuoyancyConeDescriptor, &fSimSystemBuoyancyMeshDescriptor,
    &fSimSystemDescriptor, &fSimSystemBuoyancyCylinderDescriptor, &fSimSystemBuoyancySphereDescriptor,
    &fSimSystemBuoyancyDescriptor, &kFill20, &kFill21, &fSimSystemBuoyancyCapsuleDescriptor, &kFill23,
    &kFill24, &fSimBodyCylinderDescriptor, &fSimBodyPlaneDescriptor, &kFill27,
    &fSimBodyConeDescriptor, &fSimBodyAnimMeshDescriptor, &fSimBodyMeshDescriptor, &kFill31,
    &fSimBodySphereDescriptor, &fSimSystemBuoyancyPlaneDescriptor, &kFill34, &kFill35, &kFill36, &kFill37, &kFill38,
    &kFill39, &fSimBodyCapsuleDescriptor,
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
// The hash of the game's size: the classes' names fit it.
inline constexpr TFEntityClassTableData<kClassCount, 380> kData = fBuildEntityClassTable<380>(kClasses);
// Handed to kTable as a callback. The loop variable is a reference to the pointer, so the
// assignment empties the global slots themselves and not copies of them.
inline void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
// The 380 here has to equal the size given to fBuildEntityClassTable, since the hash in kData was
// laid out for that many slots.
inline constexpr TFEntityClassTable kTable{380, kData.factories, kData.crcs, clearShared, kClassCount};

/// A simulation node record.
inline tools::WorldNode simulationNode(const std::string& name, const tools::WorldSimulationRecord& r = {}) {
  tools::WorldNode n;
  n.keyword = "simulation";
  n.name = name;
  n.own.simulation(r);
  return n;
}

/// A simulation object with a body class, placed at (x, y, z).
inline tools::WorldNode bodyNode(const std::string& name, const tools::WorldSimBodyClass& body, float x = 0,
                                 float y = 0, float z = 0, int compoundRoot = 0, const std::string& collision = "<nomesh>") {
  // The placement goes in the node's common record, while the body class, compound root and
  // collision mesh go in the object's own record, which is appended last.
  tools::WorldNode n;
  n.keyword = "simulation_object";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  tools::WorldSimObjectRecord r;
  r.body = body;
  r.compoundRoot = compoundRoot;
  r.prop.collisionMesh = collision;
  n.own.simulationObject(r);
  return n;
}

struct SimNodeTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(kClassCount);
    world->SetWorld("Demo", "Disc", nullptr);
  }
  void TearDown() override {
    // The world's nodes go while the runtime and its class table are still there; the table
    // pointer is cleared only after the runtime has shut down.
    world->Free();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldTest::TearDown();
  }
  /// The next load's script is binary (which carries any float, where text refuses one not finite).
  bool binaryScript = false;
  // Each inner vector becomes one sector. It can be called again within a test, but a later call
  // frees the earlier world, so node pointers taken before it must not be used after it.
  bool load(const std::vector<std::vector<tools::WorldNode>>& sectorNodes, float scale = 1.0f) {
    tools::WorldScriptWriter w;
    w.comment("simulation").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = scale;
    // The count is written ahead of the sector blocks and has to match the number the loop below
    // writes.
    block.sectorCount = static_cast<int32_t>(sectorNodes.size());
    w.worldBlock(block);
    for (size_t i = 0; i < sectorNodes.size(); ++i) {
      tools::WorldSectorBlock s;
      // Three sectors are named World, Sector1 and Sector2.
      s.name = i == 0 ? "World" : "Sector" + std::to_string(i);
      s.nodes = sectorNodes[i];
      w.sectorBlock(s);
    }
    w.keyword("end");
    world->Free();
    scriptBytes = binaryScript ? w.binary() : w.text();
    if (!parseAndFixUp(world, scriptBytes)) return false;
    return true;
  }
  CFWorldNode* node(const char* name) {
    CFWorldSector* sector = nullptr;
    return world->FindNode(name, &sector, 1);
  }
  CFWorldNodeSimulation* simulation(const char* name) {
    CFWorldNode* n = node(name);
    // The type tag is tested before the static_cast, which checks nothing itself. An unknown name
    // and a node of another type both give null.
    return n && n->type == FNODETYPE_SIMULATION ? static_cast<CFWorldNodeSimulation*>(n) : nullptr;
  }
  CFWorldNodeSimulationObject* object(const char* name) {
    CFWorldNode* n = node(name);
    return n && n->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(n) : nullptr;
  }
};

}  // namespace simnode
