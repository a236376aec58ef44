// Turrets in a simulation "Phys" with a target body "Target" they aim at, and
// turret groups beside them over those turrets, with an effect "Marker".
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies/CPropTurret.h"
#include "game/enemies/CTurretGroup.h"
#include "game/core/PowLookUpTables.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/props/CECTurretClasses.h"
#include "kernel/random.h"
#include "tests/props/projectile_fixture.h"
#include "tests/props/reactive_fixture.h"
#include "tools/world_writer_nodes.h"

namespace turrets {

using Edit = std::function<void(TECTurretParameters&)>;
using GroupEdit = std::function<void(TECTurretGroupParameters&)>;

/// A turret of two hits' health aiming at "Target", at (x, 0, z).
inline tools::WorldNode turretNode(const std::string& name, const Edit& edit = {}, float x = 0.0f, float z = 0.0f) {
  tools::WorldNode n = reactive::reactiveNode<TECTurretParameters>(
      name,
      [&](TECTurretParameters& t) {
        reactive::stages({2})(t.destructable.reactive);
        t.targetNode.crc = bkStringLwrCRC("Target", 0);
        if (edit) edit(t);
      },
      fTurretDescriptor, "CPropTurret", x);
  n.record.placement.position[2] = z;
  return n;
}

/// A turret group over the named turrets.
inline tools::WorldNode groupNode(const std::string& name, const std::vector<std::string>& members,
                                  const GroupEdit& edit = {}) {
  tools::WorldNode g;
  g.keyword = "group";
  g.name = name;
  g.className = "CTurretGroup";
  g.entityClass =
      platforms::classRecord<TECTurretGroupParameters>(fTurretGroupDescriptor, [&](TECTurretGroupParameters& p) {
        p.highlight.crc = bkStringLwrCRC("Marker", 0);
        if (edit) edit(p);
      });
  tools::WorldGroupRecord r;
  r.capacity = int32_t(members.size());
  r.members = members;
  g.own.advanced(tools::WorldAdvancedRecord{}).group(r);
  return g;
}

struct TurretTest : reactive::ReactiveTest {
  void SetUp() override {
    ReactiveTest::SetUp();
    gInitEnemies();
    // The game's registration ran before the enemies' factories were set: theirs take the rows' places.
    for (const char* name : {"CPropTurret", "CTurretGroup"}) {
      const uint32_t crc = bkStringCRC(name, 0);
      for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
        if (fRegisteredNodeFactories[i].classNameCrc == crc) fRegisteredNodeFactories[i].factory = gBuiltNodeFactory(name);
    }
    PowLookUpTablesInit();
    bHoldRand = 1;
  }
  /// The turrets and the target (at tx, 0, tz) in "Phys"; groups and the marker beside them.
  void loadTurrets(std::vector<tools::WorldNode> nodes, std::vector<tools::WorldNode> beside = {}, float tx = 0.0f,
                   float tz = -1000.0f) {
    tools::WorldSimBodyClass fixed;
    fixed.dynamic = 0;
    nodes.push_back(simnode::bodyNode("Target", fixed, tx, 0, tz));
    beside.push_back(projectiles::effectNode("Marker"));
    load(std::move(nodes), std::move(beside));
  }
  CPropTurret* turret(const char* name) { return gTurretOf(node(name)); }
  CTurretGroup* group(const char* name) { return gTurretGroupOf(node(name)); }
  CFWorldNode* target() { return node("Target"); }
  /// Frames of a turret: each its update.
  static void frames(CPropTurret* t, int n) {
    for (int i = 0; i < n; ++i) t->Update();
  }
  /// Frames of a group and its turrets: the turrets' updates, then the group's post-update.
  void frames(CTurretGroup* g, int n) {
    for (int i = 0; i < n; ++i) {
      for (uint32_t k = 0; k < g->m_uChildCount; ++k)
        if (CPropTurret* t = g->Turret(int32_t(k))) t->Update();
      g->PostUpdate();
    }
  }
  /// A hit that takes the turret's stage, then the updates that destroy it.
  static void destroy(CPropTurret* t) {
    reactive::ReactiveTest::hit(t, 5.0f);
    frames(t, 2);
  }
};

inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace turrets
