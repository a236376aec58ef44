// The fixture of the minigame controllers' tests: the game's world runtime over a node-record world, nodes
// made and named in its sector, entity classes given to them, and all of it taken down after each test.
#pragma once
#include <vector>

#include "framework/CFSystem.h"
#include "game/script/fWorldTables.h"
#include "tests/nodes/node_records.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

struct MiniGameTest : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    LogOf([] { fInitGameWorldRuntime(false); });
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
  void TearDown() override {
    for (CFWorldNode* n : classed) n->entityClass = nullptr;
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    NodeRecordTest::TearDown();
  }
  /// A node made here, named, in the sector.
  template <class Node>
  Node* attach(Node* n, const char* name) {
    n->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(n, nullptr);
    world->BalanceBinarySearchTree();
    return n;
  }
  CFWorldNode* plain(const char* name) { return attach(bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0), name); }
  /// A private class of kind `id` for `n`, destroyed with the test.
  CFEntityClass* classFor(CFWorldNode* n, EFEntityClassId id) {
    classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[id]));
    classed.push_back(n);
    n->entityClass = classes.back();
    return classes.back();
  }

  std::vector<CFEntityClass*> classes;
  std::vector<CFWorldNode*> classed;
};
