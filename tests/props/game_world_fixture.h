// A level's world mode over the game's class table, its props started, with a
// world read from a script of simulation and collision nodes.
#pragma once
#include <gtest/gtest.h>

#include "game/core/CGameMode_World.h"
#include "game/props/CPropBase.h"
#include "game/script/fWorldTables.h"
#include "tests/simulation/simnode_fixture.h"

struct GameWorldTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    frShutdownRuntime();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    gInitProps();
  }
  /// Loads the sectors' nodes; no error logged.
  void loadWorld(const std::vector<std::vector<tools::WorldNode>>& sectors) {
    const std::string log = LogOf([&] { ASSERT_TRUE(load(sectors)); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
  }
  CGameMode_World* game = nullptr;
};
