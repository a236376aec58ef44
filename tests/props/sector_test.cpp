// The game sector over a world of three sectors, each with a collision tree
// holding a body: its own package name, the root collision node of class 125
// parked with its bodies paused until the sector loads (never the global
// sector's, never another class's), parked again when it unloads; and the
// plain prop's layers and opacity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/CFActorResource.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CNonSimPropBase.h"
#include "game/props/CSectorBase.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "tests/props/game_world_fixture.h"

namespace {

tools::WorldNode tree(const std::string& name, bool rootClass, const std::string& body, int dynamic) {
  tools::WorldNode n;
  n.keyword = "collision_node";
  n.name = name;
  n.own.collisionNode(tools::WorldCollisionNodeRecord{});
  if (rootClass) {
    n.entityClass.name = "Root Collision Node";
    n.entityClass.mode = 1;
  }
  tools::WorldSimBodyClass c;
  c.dynamic = dynamic;
  n.children = {simnode::bodyNode(body, c, 0, 0, 0)};
  return n;
}

struct SectorBaseTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The collision trees of every sector go into the global sector's simulation.
    loadWorld({{simnode::simulationNode("Phys")}, {tree("Root", true, "Crate", 1)}, {tree("Other", false, "Stone", 1)}});
  }
  CSectorBase* sector(int i) { return static_cast<CSectorBase*>(world->sectorTable[i]); }
  static bool parked(CFWorldNode* n) {
    _TBCollisionNode* c = static_cast<CFWorldNodeCollisionNode*>(n)->collisionNode;
    return c && c->space && c->parent == &c->space->noCollisionArea;
  }
  bool paused(const char* name) { return (object(name)->simFlags & FSIMOBJ_PAUSED) != 0; }
};

TEST_F(SectorBaseTest, ARootCollisionNodeIsParkedUntilItsSectorLoads) {
  ASSERT_EQ(world->sectorCount, 3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(typeid(*world->sectorTable[i]) == typeid(CSectorBase));
  EXPECT_STREQ(sector(1)->ownPackageName, "s_Sector1");
  EXPECT_STREQ(sector(0)->ownPackageName, "s_World");

  // Another class gives no root.
  EXPECT_EQ(sector(0)->rootCollisionNode, nullptr);
  EXPECT_EQ(sector(2)->rootCollisionNode, nullptr);
  EXPECT_FALSE(parked(node("Other")));
  EXPECT_FALSE(paused("Stone"));

  EXPECT_EQ(sector(1)->rootCollisionNode, node("Root"));
  EXPECT_TRUE(parked(node("Root")));
  EXPECT_TRUE(paused("Crate"));

  // Loading brings the collision back (the bodies are the simulated objects' to resume); unloading parks it.
  _TBCollisionNode* root = static_cast<CFWorldNodeCollisionNode*>(node("Root"))->collisionNode;
  _TBCollisionNode* home = root->parkedParent;
  LogOf([&] { sector(1)->Load(nullptr); });
  EXPECT_FALSE(parked(node("Root")));
  EXPECT_EQ(root->parent, home);
  LogOf([&] { sector(1)->Load(nullptr); });  // a second load leaves it in play
  EXPECT_EQ(root->parent, home);
  LogOf([&] { sector(1)->Unload(); });
  EXPECT_TRUE(parked(node("Root")));

  // The global sector never parks.
  LogOf([&] { sector(1)->Load(nullptr); });
  CFWorldSector* global = world->globalSector;
  world->globalSector = sector(1);
  sector(1)->rootCollisionNode = nullptr;
  sector(1)->PostLoadFixup(fLastFixupPassNumber);
  world->globalSector = global;
  EXPECT_EQ(sector(1)->rootCollisionNode, nullptr);
  EXPECT_FALSE(parked(node("Root")));
}

TEST_F(SectorBaseTest, TheOwnPackageIsAskedForOnlyInAWorldOfSectorPackages) {
  bInitEvents();
  bInitResourceTree();
  fePackageHandler = bkNew(0x100D) CFPackageHandler();
  fePackageHandler->fInitialise();
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  auto wanted = [&](const char* name) {
    CFPackage* p = fePackageHandler->GetPackageHandle(name);
    if (p)
      for (const TFPackageRequest& r : p->requests)
        if (r.mode == world && r.priority == 4) return true;
    return false;
  };
  world->worldFlags &= ~FWORLD_SECTORPACKAGES;
  LogOf([&] { sector(1)->SetPackageNeeded(1); });
  EXPECT_FALSE(wanted("s_Sector1"));
  world->worldFlags |= FWORLD_SECTORPACKAGES;
  LogOf([&] { sector(1)->SetPackageNeeded(1); });
  EXPECT_TRUE(wanted("s_Sector1"));
  EXPECT_TRUE(sector(1)->sectorFlags & FSECTOR_PACKAGENEEDED);  // and the framework's part
  LogOf([&] { sector(1)->SetPackageNeeded(0); });
  EXPECT_FALSE(wanted("s_Sector1"));
  world->worldFlags &= ~FWORLD_SECTORPACKAGES;
  fePackageHandler->fShutdown();
  delete feResourceHandler;
  feResourceHandler = nullptr;
  delete fePackageHandler;
  fePackageHandler = nullptr;
  bDeleteAllResources(nullptr);
  bShutdownEvents();
}

TEST_F(SectorBaseTest, APlainPropTakesThePropLayersAndItsClassOpacity) {
  auto* p = GAME_NEW CNonSimPropBase();
  CFEntityClass* c = EntityClassFactory_PropBase();
  fPropBaseSettings(c)->opacity = 0.5f;
  p->entityClass = c;
  p->actorResource = bkNew(0x100D) CFActorResource(0u, "rock", 0, FPROP_STATICACTORFLAGS);
  p->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_EQ(p->drawLayers[FRENDERPASS_MIDGROUND], 0);
  p->PostLoadFixup(world, fLastFixupPassNumber);
  EXPECT_EQ(p->drawLayers[FRENDERPASS_MIDGROUND], -20);
  EXPECT_EQ(p->drawLayers[FRENDERPASS_FOREGROUND], 16);
  EXPECT_EQ(p->actorResource->alpha, 0.5f);
  delete p;
}

}  // namespace
