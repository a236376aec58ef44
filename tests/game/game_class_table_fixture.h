// A test heap with the world runtime started on the game's entity-class
// table: every built class has its global instance in fGlobalEntityClasses.
#pragma once
#include "game/script/fWorldTables.h"
#include "tests/world/world_fixture.h"
#include "world/CFEntityClass.h"

struct GameClassTableTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  }
  void TearDown() override {
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldHeapTest::TearDown();
  }
};
