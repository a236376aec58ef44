// Worlds of rooms and portals read from script snippets: the records of the
// advanced node, portal and room written with the world-script writer, a
// whole world parsed, balanced and fixed up, and the camera's view set up
// looking along +z from the origin.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/view.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

/// The advanced record with its defaults: no layers given, no lighting mask, every viewport, no distance
/// limit, no render-state block, drawn in any room.
inline void writeAdvancedDefaults(tools::WorldScriptWriter& w) { w.advanced(tools::WorldAdvancedRecord{}); }

/// A portal at position (x, y, z), turned by the quaternion.
inline tools::WorldNode portalNode(const std::string& name, float x, float y, float z,
                                   const tools::WorldPortalRecord& r, const float* rotation = nullptr) {
  tools::WorldNode n;
  n.keyword = "portal";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x, n.record.placement.position[1] = y, n.record.placement.position[2] = z;
  if (rotation)
    for (int k = 0; k < 4; ++k) n.record.placement.rotation[k] = rotation[k];
  n.record.isStatic = true;
  writeAdvancedDefaults(n.own);
  n.own.portal(r);
  return n;
}

inline tools::WorldNode roomNode(const std::string& name, const tools::WorldRoomRecord& r,
                                 std::vector<tools::WorldNode> children = {}) {
  tools::WorldNode n;
  n.keyword = "room";
  n.name = name;
  n.record.isStatic = true;
  writeAdvancedDefaults(n.own);
  n.own.room(r);
  n.children = std::move(children);
  return n;
}

/// A plain node placed at (x, y, z).
inline tools::WorldNode placedNode(const std::string& name, float x, float y, float z) {
  tools::WorldNode n;
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x, n.record.placement.position[1] = y, n.record.placement.position[2] = z;
  return n;
}

struct RoomWorldTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    world = bkNew(0x100D) CFMode_World();
    ASSERT_NE(world, nullptr);
    bInitViewDefaults();
    bdSetViewIdentity();
    bdSetupView();
  }
  void TearDown() override {
    world->Free();
    world->Release();
    WorldHeapTest::TearDown();
  }
  /// Reads, balances and fixes up a world of these sectors.
  void load(const std::vector<tools::WorldSectorBlock>& sectorBlocks) {
    tools::WorldScriptWriter w;
    w.comment("rooms").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.sectorCount = static_cast<int32_t>(sectorBlocks.size());
    w.worldBlock(block);
    for (const tools::WorldSectorBlock& s : sectorBlocks) w.sectorBlock(s);
    w.keyword("end");
    bytes = w.text();
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    ASSERT_EQ(world->ParseFETHeader(bytes.data(), bytes.size()), 1);
    world->parseBudget = 1e9f;
    ASSERT_EQ(world->ParseFETData(), 1);
    ASSERT_NE(world->state, FWORLDSTATE_PARSEFAILED);
    world->BalanceBinarySearchTree();
    while (!world->FixupSectors()) {
    }
  }
  template <class T = CFWorldNode>
  T* node(const char* name) {
    return static_cast<T*>(world->FindNode(name, nullptr, 1));
  }
  CFWorldNodeRoom* room(const char* name) { return node<CFWorldNodeRoom>(name); }
  CFWorldNodePortal* portal(const char* name) { return node<CFWorldNodePortal>(name); }

  CFMode_World* world = nullptr;
  std::vector<uint8_t> bytes;
};
