// Shared set-up of the tests of standard nodes read from their records: a
// world with one sector and a parse that reads a node's record from a script
// of the world-script writer, names the node and puts it in the world, and
// checks that the record was read exactly (a marker value follows it).
#pragma once
#include <gtest/gtest.h>

#include "framework/CFTransform.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer.h"
#include "tools/world_writer_nodes.h"
#include "world/fNodeFactories.h"

struct NodeRecordTest : WorldTest {
  static constexpr int32_t kMarker = 12345;
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    WorldTest::TearDown();
  }
  /// A node of type and subtype read from the node record and its own values; null (and a failed test) when
  /// the parse failed or did not end at the marker.
  template <class Node>
  Node* parse(int type, int subType, const char* name, const tools::WorldNodeRecord& record,
              const tools::WorldScriptWriter& own) {
    tools::WorldScriptWriter w;
    w.node(record).append(own).integer(kMarker);
    script(w.text());
    CFWorldNode* node = fNodeFactories[type][subType]();
    if (!node) {
      ADD_FAILURE() << "no factory for " << type << "/" << subType;
      return nullptr;
    }
    return place(static_cast<Node*>(node), name, [&] { node->ParseNode(world); });
  }
  /// Names the node, puts it in the sector, runs the parse step and checks the record ended at the marker.
  template <class Node, class Parse>
  Node* place(Node* node, const char* name, Parse parseStep) {
    node->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(node, nullptr);
    parseStep();
    world->BalanceBinarySearchTree();
    EXPECT_FALSE(world->fFailed());
    EXPECT_EQ(world->fGetNextInt(), kMarker) << name;
    return node;
  }
  /// Both fix-up passes.
  void fixUp(CFWorldNode* node) {
    for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass) node->PostLoadFixup(world, pass);
  }
  CFWorldSector* sector = nullptr;
};

/// A node record placed at position with a uniform scale, static or movable.
inline tools::WorldNodeRecord placedAt(float x, float y, float z, float scale = 1.0f, bool isStatic = false) {
  tools::WorldNodeRecord r;
  r.transformKind = 1;
  r.placement.position[0] = x, r.placement.position[1] = y, r.placement.position[2] = z;
  for (float& s : r.placement.scale) s = scale;
  r.isStatic = isStatic;
  if (!isStatic) r.fileFlags = 1u << 19;  // node flag 0x1000, movable: nodes are static otherwise
  return r;
}
