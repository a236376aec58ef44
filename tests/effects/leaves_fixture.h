// Falling leaves in a level's world for the effects' tests: the node class
// registered, the game's leaf manager and power tables in place, and a leaf
// node over a box (or cylinder) area read from a script.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CLeafManager.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_leaves.h"
#include "world/fNodeFactories.h"

struct LeavesWorldTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    // The game's row as well: a test before may have registered every row of the game first.
    gSetNodeFactory("CFallingLeaves", NodeFactory_CFallingLeaves);
    fxUseNodeFactory("CFallingLeaves", NodeFactory_CFallingLeaves);
    g_globalData.m_pxLeafManager = &manager;
  }
  void TearDown() override {
    EffectsWorldTest::TearDown();
    g_globalData.m_pxLeafManager = nullptr;
  }
  /// A box area from (-100, 0, -100) to (100, 200, 100) about the origin, the leaves ("Leaves") over it, with
  /// these children under the leaf node.
  CFallingLeaves* leaves(TECFallingLeavesEffectParameters v, std::vector<tools::WorldNode> children = {},
                         std::string* log = nullptr, bool withArea = true) {
    if (withArea) v.area.crc = bkStringLwrCRC("Area", 0);
    tools::WorldNode node = tools::fallingLeavesNode("Leaves", v, 0.0f, 0.0f, 0.0f);
    node.children = std::move(children);
    std::vector<tools::WorldNode> nodes;
    if (withArea) nodes.push_back(tools::leafAreaBoxNode("Area", 0.0f, 0.0f, 0.0f, {-100.0f, 0.0f, -100.0f},
                                                         {100.0f, 200.0f, 100.0f}));
    nodes.push_back(node);
    if (!load(nodes, log)) return nullptr;
    return as<CFallingLeaves>("Leaves");
  }
  /// Defaults with an untextured block: colours as written.
  static TECFallingLeavesEffectParameters plain() {
    TECFallingLeavesEffectParameters v = tools::fallingLeavesDefaults();
    v.texture.nameCrc = 0;
    return v;
  }
  /// A sphere at `at` moving with `velocity`, the player's values.
  CLeafCheckSphere playerSphere(const float* at, const float* velocity, float speed) {
    CLeafCheckSphere s;
    s.position = at;
    s.velocity = velocity;
    s.radius = 120.0f;
    s.speed = speed;
    s.pushFactor = 0.07f;
    s.liftFactor = 0.2f;
    s.kickScale = 1.5f;
    s.kickUpSpeedBase = 1.0f;
    s.kickUpSpeedRandom = 0.5f;
    s.kickSideSpeedRandom = 0.1f;
    s.kickSpeedThreshold = 2.0f;
    s.kickChanceScale = 40.0f;
    s.power = LEAFBLOWINGPOWER_WEAK;
    return s;
  }

  CLeafManager manager;
};
