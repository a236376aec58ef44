// A world read from a script of navigation meshes, fixed up as the world mode
// does, with a counted entity class for the zones' and edges' classes.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/support/log_capture.h"
#include "tests/support/navmesh_generator.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace navtest {

struct TCounted {
  int32_t value;
};
// The last argument is the default: a replica whose private block is not accepted reads 7.
inline constexpr TFValueDescriptor kCountedValues[] = {fValueInt(offsetof(TCounted, value), 4, 7)};
inline constexpr TFEntityClassDescriptor kCounted = fDescribeEntityClass(
    "Tally", 1, nullptr, nullptr, 0xC0C0u, TFValueLayout{kCountedValues, 1, sizeof(TCounted)}, sizeof(TCounted));
inline constexpr TFEntityClassDescriptor kOther = fDescribeEntityClass(
    "Other", 2, nullptr, nullptr, 0x0702u, TFValueLayout{kCountedValues, 1, sizeof(TCounted)}, sizeof(TCounted));
// NULL's CRC lies past a table of 2 classes; 3 place every key.
inline constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kCounted, &kOther};
inline constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
// Only empties the slots and releases no reference, so whatever held the classes must have let go
// of them already.
inline void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
inline constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

// The casts are unchecked: pass only a class whose parameters are laid out as TCounted, such as
// Tally.
inline int32_t counted(CFEntityClass* c) {
  return reinterpret_cast<TCounted*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())->value;
}

struct NavMeshTest : WorldTest {
  // The class table is set before the runtime starts, and TearDown undoes the steps in reverse,
  // freeing the world while the runtime its classes belong to is still up.
  void SetUp() override {
    WorldTest::SetUp();
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(3);
    world->SetWorld("Demo", "Disc", nullptr);
  }
  void TearDown() override {
    world->Free();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldTest::TearDown();
  }
  /// Reads and fixes up a whole script; false when the world refused it.
  bool load(const std::vector<uint8_t>& bytes) {
    // Frees the nodes of the previous load, so mesh, zone and edge pointers taken before a second
    // load must be fetched again.
    world->Free();
    scriptBytes = bytes;
    if (!parseAndFixUp(world, scriptBytes)) return false;
    return true;
  }
  bool load(const std::vector<tools::WorldNode>& nodes, bool binary = false) {
    tools::WorldScriptWriter w = navgen::WorldOf({nodes});
    return load(binary ? w.binary() : w.text());
  }
  // Null when the name is unknown or belongs to another type of node. Case does not matter: the
  // tests create "Floor" and ask for "floor".
  CFWorldNodeNavMesh* mesh(const char* name) {
    CFWorldSector* sector = nullptr;
    CFWorldNode* n = world->FindNode(name, &sector, 1);
    return n && n->type == FNODETYPE_NAVIGATIONMESH ? static_cast<CFWorldNodeNavMesh*>(n) : nullptr;
  }
  // Steps along the list without a bounds check, so index must lie in 0 to zoneCount - 1.
  static _TFNavMeshZone* zoneAt(CFWorldNodeNavMesh* m, int index) {
    _TFNavMeshZone* z = m->FirstZone();
    for (int i = 0; i < index; ++i) z = z->Next();
    return z;
  }
  // The inverse of zoneAt, or -1 for a zone of another mesh.
  static int indexOf(CFWorldNodeNavMesh* m, const _TFNavMeshZone* zone) {
    _TFNavMeshZone* z = m->FirstZone();
    for (int i = 0; i < m->zoneCount; ++i, z = z->Next())
      if (z == zone) return i;
    return -1;
  }
};

}  // namespace navtest
