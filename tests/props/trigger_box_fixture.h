// A level's world mode with its trigger-box manager, game progress and the
// box node classes registered, over a world of a walker node and the trigger
// boxes a test gives; a watcher on the walker records what it is told.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "tests/props/game_world_fixture.h"
#include "tools/world_writer_nodes.h"
#include "world/fNodeFactories.h"

namespace triggerbox {

/// A box record: its class's values, in file order, and where it lies (a cube of half-size 1 by default).
struct Box {
  const char* name;
  const char* className;  // "Trigger Box", "Trigger Box Checkpoint", ...
  std::vector<std::string> values;  // the class's values after the box's two, as tokens
  int active = 1;
  int type = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float half = 1.0f;
  bool enabled = true;
};

inline const TFEntityClassDescriptor& descriptorOf(const char* className) {
  const TFEntityClassDescriptor* kinds[] = {&fTriggerBoxDescriptor, &fTriggerBoxCheckpointDescriptor,
                                            &fTriggerBoxDeathboxDescriptor, &fTriggerBoxOperatorDescriptor,
                                            &fTriggerBoxCameraHintDescriptor};
  for (const TFEntityClassDescriptor* d : kinds)
    if (std::string(d->name) == className) return *d;
  return fTriggerBoxDescriptor;
}

inline tools::WorldNode boxNode(const Box& b) {
  const TFEntityClassDescriptor& d = descriptorOf(b.className);
  tools::WorldClassRecord c;
  c.name = d.name;
  c.mode = 1;
  c.nodeClassCrc = d.nodeClassCrc;
  c.signature = d.signature;
  c.valueCount = 2 + (d.parent ? d.values.count : 0);
  c.values.integer(b.active).integer(b.type);
  for (const std::string& v : b.values) c.values.token(v);
  tools::WorldNode n = tools::worldTriggerBoxNode(b.name, c, {b.x, b.y, b.z}, b.half);
  n.record.enabled = b.enabled;
  return n;
}

struct Report {
  ETriggerState state;
  EQMVTriggerType type;
  CTriggerBoxBase* box;
};

struct TriggerBoxTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The runtime's start dropped what was registered after the engine's classes.
    for (const char* name : {"CTriggerBoxBase", "CTriggerBoxCheckpoint", "CTriggerBoxDeathbox", "CTriggerBoxOperator",
                             "CRefPointSpawn", "CPropSmartDoor", "CRefPointGrappleTarget", "CPropIntersectingObject"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    if (!game->m_pxTriggerBoxManager) game->m_pxTriggerBoxManager = g_levelManagerHooks.createTriggerBoxManager();
    manager = game->m_pxTriggerBoxManager;
    g_globalData.m_pxCurrentWorld = game;
    progress = new CGameProgress();
    g_globalData.m_pxGameProgress = progress;
    CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    refills = 0;
    g_checkpointPlayerHooks.refillHealth = [](CFWorldNode*) { ++refills; };
    reports.clear();
  }
  void TearDown() override {
    watcher.RemoveEntry();
    g_checkpointPlayerHooks = {};
    g_globalData.m_apxPlayers[0] = nullptr;
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    GameWorldTest::TearDown();
    g_globalData.m_pxCurrentWorld = nullptr;
  }
  /// The walker at the origin and the boxes, in list order; the walker watches with the player's mask.
  void loadBoxes(const std::vector<Box>& boxes) {
    tools::WorldNode walker;
    walker.name = "Walker";
    walker.record.transformKind = 1;
    std::vector<tools::WorldNode> nodes{walker};
    for (const Box& b : boxes) nodes.push_back(boxNode(b));
    loadWorld({nodes});
    CFWorldNode* w = node("Walker");
    ASSERT_NE(w, nullptr);
    g_globalData.m_apxPlayers[0] = w;
    watcher.node = watcher.user = w;
    watcher.typeMask = 0xE0000000u;
    watcher.callback = [](ETriggerState state, EQMVTriggerType type, CFWorldNode*, CFWorldNode*,
                          CTriggerBoxBase* box) {
      reports.push_back({state, type, box});
      if (onReport) onReport(box);
    };
    manager->AddWatcher(&watcher);
  }
  CTriggerBoxBase* box(const char* name) { return gTriggerBoxOf(node(name)); }
  void walkTo(float x, float y, float z) {
    float* p = node("Walker")->currentTransform->position;
    p[0] = x, p[1] = y, p[2] = z;
  }
  /// One manager update; the reports of that frame.
  std::vector<Report> frame() {
    reports.clear();
    manager->Update();
    return reports;
  }

  CTriggerBoxManager* manager = nullptr;
  CGameProgress* progress = nullptr;
  TTriggerBoxWatcher watcher;
  static inline int refills = 0;
  static inline std::vector<Report> reports;
  static inline void (*onReport)(CTriggerBoxBase* box) = nullptr;
};

}  // namespace triggerbox
