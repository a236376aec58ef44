// A test heap with the world runtime started on the game's entity-class
// table: every built class has its global instance in fGlobalEntityClasses.
// With the resource and package handlers and a level's world mode for the
// classes that register resource clients.
#pragma once
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "game/core/CGameMode_World.h"
#include "game/script/fWorldTables.h"
#include "kernel/event.h"
#include "kernel/resource.h"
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

struct GameResourceClassTest : GameClassTableTest {
  void SetUp() override {
    GameClassTableTest::SetUp();
    bInitEvents();
    bInitResourceTree();
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    world = bkNew(0x100D) CGameMode_World();
  }
  void TearDown() override {
    world->Release();
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    GameClassTableTest::TearDown();
  }
  CGameMode_World* world = nullptr;
};
