// Sprite pickups in a world read from a script: the spawn templates and their
// pools, spawning with a velocity or spread on a circle, recycling, the fall
// with its bounces onto a floor, the collect block and the lifetime, and the
// pools' heap staying put while they are used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CRefPointObjectiveSpritePickup.h"
#include "game/props/LevelObjectives.h"
#include "game/props/CRefPointSprite.h"
#include "game/props/UtilAttachedNodes.h"
#include "nodes/CFWorldNodeEffect.h"
#include "game/props/CRefPointSpritePickup.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "kernel/heap.h"
#include "tests/props/game_world_fixture.h"
#include "tools/world_writer_particles.h"

namespace {
/// The kernel heap's live allocations: its allocated blocks and the pools' bump allocations.
int heapAllocationCount() {
  int n = 0;
  for (_TBHeapBlock* b = bHeap.allocList.next; b && b != &bHeap.allocList; b = b->next) ++n;
  for (const _TBHeapPool& pool : bHeap.pools)
    if (pool.base) n += pool.liveAllocs;
  return n;
}

CFTransform* transformAt(float x, float y, float z) {
  const float at[3] = {x, y, z};
  auto* t = bkNew(0x100D) CFTransform(at, 0);
  t->AddRef(FREF_STRONG);
  return t;
}

/// A reference point of sprite-pickup class `className` (its defaults) at (x, y, z).
tools::WorldNode spritePickupNode(const std::string& name, const std::string& className, float x, float y, float z) {
  tools::WorldNode n;
  n.keyword = "refpoint";
  n.name = name;
  n.entityClass.name = className;
  n.className = "CRefPointSpritePickup";
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  n.own.advanced(tools::WorldAdvancedRecord{});
  return n;
}

struct SpritePickupTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // Made by name, as the game's start-up registers its node classes.
    frRegisterNodeFactory("CRefPointSpritePickup", gBuiltNodeFactory("CRefPointSpritePickup"));
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    g_globalData.m_pxCurrentWorld = game;
    if (!game->m_pxPickupManager) game->m_pxPickupManager = g_pickupManagerHooks.create(game);
    manager = static_cast<CPickupManager*>(game->m_pxPickupManager);
    g_globalData.m_pxPickupManager = manager;
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    me = GAME_NEW CPropMainCharacter();
    me->currentTransform = transformAt(5000.0f, 0, 0);  // away from the pickups until a test says
    me->nextTransform = transformAt(5000.0f, 0, 0);
    me->gameType = MAINCHARACTER_ON_FOOT;
    g_globalData.m_apxPlayers[0] = me;
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    delete me;
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    GameWorldTest::TearDown();
  }
  /// A floor whose top is at y = 0 and the given pickup nodes (no error logged unless `errors`), then the level
  /// start after `beforeStart`.
  template <typename Before = void (*)()>
  void level(const std::vector<tools::WorldNode>& pickups, bool errors = false, Before beforeStart = [] {}) {
    tools::WorldSimBodyClass floor;
    floor.size[0] = floor.size[2] = 20000.0f;
    floor.size[1] = 2.0f;
    floor.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Floor", floor, 0, -1, 0)};
    std::vector<tools::WorldNode> nodes = {sim};
    nodes.insert(nodes.end(), pickups.begin(), pickups.end());
    if (errors) {
      loadLog = LogOf([&] { ASSERT_TRUE(load({nodes})); });
    } else {
      loadWorld({nodes});
    }
    world->state = FWORLDSTATE_RUNNING;
    world->fixupPass = fLastFixupPassNumber + 1;  // fixed up: a clone takes every pass at once
    beforeStart();
    parseLog = LogOf([&] { manager->PostScriptParse(); });
  }
  CRefPointSpritePickup* pickupNamed(const char* name) { return static_cast<CRefPointSpritePickup*>(node(name)); }
  /// One frame of the manager; the pickups move their own transforms.
  void frame() { manager->Update(); }
  /// The spawned pickups of template k, oldest first.
  std::vector<CRefPointSpritePickup*> active(int k) {
    std::vector<CRefPointSpritePickup*> out;
    for (Util_CListEntry* e = manager->m_axActiveSpawned[k].First(); e != manager->m_axActiveSpawned[k].End();
         e = e->next)
      out.push_back(static_cast<CRefPointSpritePickup*>(static_cast<CPickup*>(e)));
    return out;
  }

  CPickupManager* manager = nullptr;
  CGameProgress* progress = nullptr;
  CPropMainCharacter* me = nullptr;
  std::string loadLog, parseLog;
};

const char* const kSpawnableZ = "Sprite Pickup SnoozeZ Spawnable";
const char* const kSpawnableHealth = "Sprite Pickup Health 1 Spawnable";
}  // namespace

TEST_F(SpritePickupTest, ASpawnableClassBecomesItsTypesHiddenTemplateAndItsPoolIsCloned) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0), spritePickupNode("ZT2", kSpawnableZ, 0, 100, 0),
         spritePickupNode("Placed", "Sprite Pickup SnoozeZ", 300, 50, 0)});
  ASSERT_EQ(manager->m_nSpawnKinds, 1);  // the second spawnable class of type 1 is no template
  CRefPointSpritePickup* t = pickupNamed("ZT");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(manager->m_apxSpawnTemplates[0], static_cast<CPickup*>(t));
  EXPECT_FALSE(t->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(t->nodeFlags & FNODE_ENABLED);
  const int pool = fSpritePickupSettings(t->entityClass)->pickup.spawnPoolSize;
  ASSERT_GT(pool, 0);
  EXPECT_EQ(manager->m_anSpawnPoolSize[0], pool);
  EXPECT_EQ(manager->m_axFreeSpawned[0].count, pool);
  for (int k = 0; k < pool; ++k) {
    CPickup* clone = manager->m_apxSpawnClones[k];
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, static_cast<CPickup*>(t));
    EXPECT_FALSE(gPickupShown(clone));
  }
  // The placed one is an ordinary pickup of the active list.
  EXPECT_EQ(pickupNamed("Placed")->list, &manager->m_xActive);
  EXPECT_EQ(pickupNamed("ZT2")->list, nullptr);
}

TEST_F(SpritePickupTest, FourPickupsWithSpeedsLandAQuarterTurnApartAndTheFirstIsReturned) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0)});
  const float at[4] = {0.0f, 200.0f, 0.0f, 1.0f};
  CPickup* first = manager->ActivateSpawnablePickup(1, at, nullptr, 300.0f, 600.0f, 4, 0);
  const std::vector<CRefPointSpritePickup*> out = active(0);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(first, static_cast<CPickup*>(out[0]));
  float angles[4];
  for (int k = 0; k < 4; ++k) {
    const float* v = out[size_t(k)]->Velocity();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[1], 600.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(v[0], v[2]), 300.0f / 60.0f, 1e-4f);
    angles[k] = std::atan2(v[0], v[2]);
    EXPECT_TRUE(gPickupShown(out[size_t(k)]));
    EXPECT_EQ(out[size_t(k)]->moving, 1);
    EXPECT_FLOAT_EQ(out[size_t(k)]->collectBlockTimer, 0.5f);
    EXPECT_FLOAT_EQ(out[size_t(k)]->lifetime, 15.0f);
    EXPECT_EQ(out[size_t(k)]->currentTransform->position[1], 200.0f);
  }
  for (int k = 1; k < 4; ++k) {
    float step = angles[k] - angles[k - 1];
    while (step < 0.0f) step += 6.28318531f;
    EXPECT_NEAR(step, 3.14159265f / 2.0f, 1e-3f) << k;
  }
  // No template of a type: nothing.
  EXPECT_EQ(manager->ActivateSpawnablePickup(2, at, nullptr, 300.0f, 600.0f, 4, 1), nullptr);
}

TEST_F(SpritePickupTest, AnExhaustedPoolRecyclesItsOldestOnlyWhenAsked) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0)});
  const int pool = manager->m_anSpawnPoolSize[0];
  const float at[4] = {0.0f, 200.0f, 0.0f, 1.0f};
  const float up[3] = {0.0f, 300.0f, 0.0f};
  manager->ActivateSpawnablePickup(1, at, nullptr, up, pool, 0);
  ASSERT_EQ(manager->m_axActiveSpawned[0].count, pool);
  CPickup* oldest = &*active(0).front();
  EXPECT_EQ(manager->ActivateSpawnablePickup(1, at, nullptr, up, 1, 0), nullptr);  // nothing more
  const float far[4] = {1000.0f, 500.0f, 0.0f, 1.0f};
  CPickup* again = manager->ActivateSpawnablePickup(1, far, nullptr, up, 1, 1);
  EXPECT_EQ(again, oldest);  // the oldest jumps to the new place and is the newest now
  EXPECT_EQ(again->node->currentTransform->position[0], 1000.0f);
  EXPECT_EQ(static_cast<CPickup*>(active(0).back()), oldest);
  EXPECT_EQ(manager->m_axActiveSpawned[0].count, pool);
}

TEST_F(SpritePickupTest, AThrownZFallsBouncesLosingFortyPercentAndSettles) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0)});
  const float at[4] = {0.0f, 150.0f, 0.0f, 1.0f};
  const float up[3] = {0.0f, 300.0f, 0.0f};
  CRefPointSpritePickup* z = static_cast<CRefPointSpritePickup*>(manager->ActivateSpawnablePickup(1, at, nullptr, up, 1, 0));
  ASSERT_NE(z, nullptr);
  const float radius = z->SpriteSettings()->size;
  float top = 0.0f, before = 0.0f;
  std::vector<float> bounces;  // the speeds just before and after each hit
  int frames = 0;
  for (; frames < 600 && z->moving; ++frames) {
    const float* v = z->Velocity();
    before = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    frame();
    top = std::fmax(top, z->currentTransform->position[1]);
    if (z->hitThisFrame && z->moving) {
      const float* w = z->Velocity();
      const float after = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      bounces.push_back(after / before);
    }
  }
  EXPECT_EQ(z->moving, 0) << "still falling after " << frames << " frames";
  // Up at 5 a sixtieth, gravity 2000/3600 a sixtieth squared: about 22.5 higher.
  EXPECT_NEAR(top, 150.0f + 22.5f, 3.0f);
  ASSERT_FALSE(bounces.empty());
  EXPECT_NEAR(bounces.front(), 0.6f, 0.05f);
  const float* v = z->Velocity();
  EXPECT_EQ(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0.0f);
  EXPECT_LT(z->currentTransform->position[1], radius + 10.0f);  // on the floor
  EXPECT_GT(z->currentTransform->position[1], 0.0f);
}

TEST_F(SpritePickupTest, ASpawnedPickupIsBlockedHalfASecondAndExpiresAfterFifteenButNotUnderTheBars) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0)});
  const float at[4] = {0.0f, 40.0f, 0.0f, 1.0f};
  const float still[3] = {0.0f, 0.0f, 0.0f};
  // Right on the player: not taken for 0.5 s.
  for (CFTransform* t : {me->currentTransform, me->nextTransform}) t->position[0] = 0.0f;
  CPickup* z = manager->ActivateSpawnablePickup(1, at, nullptr, still, 1, 0);
  ASSERT_NE(z, nullptr);
  int frames = 0;
  while (!z->collecting && frames < 60) frame(), ++frames;
  EXPECT_NEAR(frames, 30, 1);
  while (gPickupShown(z) && frames < 200) frame(), ++frames;  // flown in and taken
  EXPECT_EQ(progress->m_anLevelPickupCount[1], 1);
  // Away from the player: gone after 15 s, its lifetime held while the bars show.
  for (CFTransform* t : {me->currentTransform, me->nextTransform}) t->position[0] = 5000.0f;
  CGameMode_ResidentData* resident = GAME_NEW CGameMode_ResidentData();
  g_globalData.m_pxResidentData = resident;
  CPickup* y = manager->ActivateSpawnablePickup(1, at, nullptr, still, 1, 0);
  ASSERT_NE(y, nullptr);
  resident->m_fBarLevel = 0.5f;
  for (int n = 0; n < 1200; ++n) frame();
  EXPECT_FLOAT_EQ(y->lifetime, 15.0f);
  resident->m_fBarLevel = 0.0f;
  frames = 0;
  while (gPickupShown(y) && frames < 1200) frame(), ++frames;
  EXPECT_NEAR(frames, 900, 2);
  EXPECT_EQ(y->list, &manager->m_axFreeSpawned[0]);
  EXPECT_EQ(progress->m_anLevelPickupCount[1], 1);  // expired, not counted
  g_globalData.m_pxResidentData = nullptr;
  delete resident;
}

TEST_F(SpritePickupTest, AFourthSpawnableTypeIsNoTemplateAndThePoolsStopAtOneHundredClones) {
  level({spritePickupNode("Z", kSpawnableZ, 0, 100, 0), spritePickupNode("H", kSpawnableHealth, 0, 100, 0),
         spritePickupNode("M", "Sprite Pickup Health Max Spawnable", 0, 100, 0),
         spritePickupNode("R", "Giant Roar Pickup Spawnable", 0, 100, 0)},
        true, [&] {
          // Three pools of 40 ask for more than the 100 clones there are room for.
          for (int k = 0; k < PICKUP_MAX_SPAWN_TYPES; ++k) manager->m_anSpawnPoolSize[k] = 40;
        });
  EXPECT_EQ(manager->m_nSpawnKinds, 3);
  EXPECT_NE(loadLog.find("CPickupManager::RegisterSpawnTemplate: ERROR - node"), std::string::npos) << loadLog;
  EXPECT_EQ(pickupNamed("R")->list, nullptr);
  EXPECT_NE(parseLog.find("CPickupManager::PostScriptParse: ERROR - the pool of pickup type 3 holds 20 of 40"),
            std::string::npos)
      << parseLog;
  EXPECT_EQ(manager->m_anSpawnPoolSize[0], 40);
  EXPECT_EQ(manager->m_anSpawnPoolSize[2], 20);
  EXPECT_NE(manager->m_apxSpawnClones[PICKUP_MAX_SPAWN_CLONES - 1], nullptr);
}

TEST_F(SpritePickupTest, ThePoolsAllocateNothingOverSixHundredFramesOfUse) {
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0)});
  ASSERT_GT(bHeap.size, 0u);
  const int count = heapAllocationCount();
  const uint32_t used = bHeap.used;
  const float at[4] = {0.0f, 100.0f, 0.0f, 1.0f};
  for (int n = 0; n < 600; ++n) {
    if (n % 20 == 0) manager->ActivateSpawnablePickup(1, at, nullptr, 200.0f, 400.0f, 4, 1);  // recycles
    // The player walks to and fro through the landing place, taking some.
    const float x = 400.0f * std::sin(float(n) / 40.0f);
    for (CFTransform* t : {me->currentTransform, me->nextTransform}) t->position[0] = x;
    frame();
  }
  EXPECT_GT(progress->m_anLevelPickupCount[1], 0);
  EXPECT_EQ(heapAllocationCount(), count);
  EXPECT_EQ(bHeap.used, used);
}

TEST(RefPointSpriteTest, TheFadeIn) {
  CRefPointSprite sprite;
  sprite.StartFade(1, 0.0f, 0.5f);
  EXPECT_EQ(sprite.Alpha(), 0);
  sprite.fadeTime = 0.25f;
  EXPECT_EQ(sprite.Alpha(), 63);
  sprite.fadeTime = 0.5f;
  EXPECT_EQ(sprite.Alpha(), 127);
}

// Objective sprites that their class counts take the kind's indices in fix-up order and set their bits when taken.
TEST_F(SpritePickupTest, ObjectiveSpritesCountForTheKindTheirClassNames) {
  frRegisterNodeFactory("CRefPointObjectiveSpritePickup", gBuiltNodeFactory("CRefPointObjectiveSpritePickup"));
  TECObjectiveSpritePickupParameters* shared =
      fObjectiveSpritePickupSettings(fGlobalEntityClasses[FENTCLASS_OBJECTIVESPRITEPICKUP]);
  ASSERT_NE(shared, nullptr);
  shared->countsForObjective = 1;
  shared->objectiveIndex = 5;
  std::vector<tools::WorldNode> nodes;
  for (const char* name : {"GoalA", "GoalB"}) {
    nodes.push_back(spritePickupNode(name, "Objective Sprite Pickup", name[4] == 'A' ? 0.0f : 100.0f, 0, 0));
    nodes.back().className = "CRefPointObjectiveSpritePickup";
  }
  level(nodes);
  auto* a = static_cast<CRefPointObjectiveSpritePickup*>(node("GoalA"));
  auto* b = static_cast<CRefPointObjectiveSpritePickup*>(node("GoalB"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->objectiveKind, 5);
  EXPECT_EQ(b->objectiveKind, 5);
  EXPECT_EQ(b->objectiveIndex - a->objectiveIndex, 1);
  EXPECT_EQ(progress->m_anObjectiveCount[5], 2);
  EXPECT_FALSE(gLevelObjectiveCollected(b));
  b->CollectPickup();
  EXPECT_TRUE(gLevelObjectiveCollected(b));
  EXPECT_FALSE(gLevelObjectiveCollected(a));
  EXPECT_FALSE(gLevelObjectiveCollected(node("Phys")));  // no objective pickup
  EXPECT_FALSE(gLevelObjectiveCollected(nullptr));
  EXPECT_TRUE(progress->m_axObjectives[5].Test(static_cast<unsigned int>(b->objectiveIndex)));
  EXPECT_EQ(progress->m_axObjectives[5].m_unSetCount, 1u);
  EXPECT_EQ(progress->m_anObjectivesAchieved[5], 1);
}

// The effects attached to a pickup run while it is shown: a placed pickup's from the start; a pool's clones carry
// clones of the template's, off and hidden until they are thrown out; a taken pickup's are switched off and hidden.
TEST_F(SpritePickupTest, AttachedEffectsFollowThePickupAndThePoolsClonesCarryTheirOwn) {
  auto attachedEffect = [](const char* name, const char* to) {
    tools::WorldEffectRecord e;
    e.noLifetime = 1;
    tools::WorldNodeRecord placed;
    placed.transformKind = 1;
    placed.hasAttachment = true;
    placed.attachment.target = to;
    return tools::worldParticleSystemNode(name, tools::WorldParticleSystemClass{}, e, placed);
  };
  level({spritePickupNode("ZT", kSpawnableZ, 0, 100, 0), attachedEffect("Glint", "ZT"),
         spritePickupNode("Placed", "Sprite Pickup SnoozeZ", 300, 50, 0), attachedEffect("Sparkle", "Placed")});
  auto running = [](CFWorldNode* n) {
    return !(static_cast<CFWorldNodeEffect*>(n)->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF));
  };
  CFWorldNode* sparkle = node("Sparkle");
  ASSERT_NE(sparkle, nullptr);
  ASSERT_NE(sparkle->attachment, nullptr);
  EXPECT_TRUE(running(sparkle));
  CFWorldNode* glint = node("Glint");
  ASSERT_NE(glint, nullptr);
  const int pool = manager->m_anSpawnPoolSize[0];
  ASSERT_GT(pool, 0);
  for (int k = 0; k < pool; ++k) {
    CFWorldNode* attached[UTIL_MOST_ATTACHED];
    ASSERT_EQ(UtilAttachedNodes(manager->m_apxSpawnClones[k]->node, attached), 1) << k;
    EXPECT_NE(attached[0], glint);
    EXPECT_FALSE(attached[0]->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED));
  }
  const float at[4] = {0.0f, 200.0f, 0.0f, 1.0f};
  CPickup* thrown = manager->ActivateSpawnablePickup(1, at, nullptr, 300.0f, 600.0f, 1, 0);
  ASSERT_NE(thrown, nullptr);
  CFWorldNode* carried[UTIL_MOST_ATTACHED];
  ASSERT_EQ(UtilAttachedNodes(thrown->node, carried), 1);
  EXPECT_TRUE(running(carried[0]));
  // Taken: switched off and hidden once its update hands it over.
  CRefPointSpritePickup* placed = pickupNamed("Placed");
  placed->CollectPickup();
  frame();
  EXPECT_FALSE(running(sparkle));
  EXPECT_FALSE(sparkle->nodeFlags & FNODE_SHOWN);
}

// A placed sprite pickup is collected once its bit of the level's block is clear: the condition asks the sprite as
// it asks a prop pickup.
TEST_F(SpritePickupTest, CollectedPickupAnswersForASpritePickupByItsBit) {
  level({spritePickupNode("Placed", "Sprite Pickup SnoozeZ", 300, 50, 0)});
  CRefPointSpritePickup* p = pickupNamed("Placed");
  ASSERT_NE(p, nullptr);
  ASSERT_GE(p->progressBit, 0);
  const auto collected = [](CFWorldNode* n) {
    CFCollectedPickup v;
    v.parameters.node.node = n;
    return CollectedPickup(&v);
  };
  EXPECT_EQ(collected(p), 0);
  p->CollectPickup();
  EXPECT_FALSE(progress->m_axLevelPickups[p->CPickup::type].Test(static_cast<unsigned int>(p->progressBit)));
  EXPECT_EQ(collected(p), 1);
  EXPECT_EQ(collected(node("Phys")), 0);  // no pickup
}
