// A world of one sector "Hall" with the game's runtime started (classes and
// verbs), plain nodes named at will, and class records read back: private
// instances of a class from its shared instance's values with edits, and
// with an action list for its first list row.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/script/fWorldTables.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

struct GameWorldTest : WorldTest {
  static constexpr int32_t kSentinel = 0x7EADBEEF;
  void SetUp() override {
    WorldTest::SetUp();
    LogOf([] { fInitGameWorldRuntime(false); });
    sector = addSector("Hall");
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// A plain node of that name in the sector.
  CFWorldNode* node(const char* name) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    n->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  template <class T>
  static T* params(CFEntityClass* c) {
    return reinterpret_cast<T*>(block(c));
  }
  /// A private instance of class id read from a record of the shared instance's values with edit applied, the
  /// class's first action list holding `count` entries of `list` (none: empty); the sentinel read after it.
  template <class T, class Edit>
  CFEntityClass* parse(EFEntityClassId id, Edit edit, const tools::WorldScriptWriter* list = nullptr, int count = 0) {
    std::vector<uint8_t> values(fGameEntityClassTable().factories[id]->blockSize);
    std::memcpy(values.data(), block(fGlobalEntityClasses[id]), values.size());
    edit(*reinterpret_cast<T*>(values.data()));
    tools::WorldScriptWriter w;
    std::vector<tools::WorldClassActionList> lists;
    if (list) lists.push_back({count, list});
    tools::writeEntityClassRecordOf(w, *fGameEntityClassTable().factories[id], 1, values.data(), lists);
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    return c;
  }
  CFWorldSector* sector = nullptr;
};
