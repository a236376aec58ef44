// The destruction object: consecutive progress indices and the progress it
// records; a type that indexes nothing; the final step after the step that
// follows destruction: hidden and disabled without a destroyed mesh, kept
// with one, the camera shaken with the class's values, a ring of Zs thrown
// from the pickup offset; a save made before the final step runs it after
// loading.
#include <gtest/gtest.h>

#include "framework/CFCameraContext.h"
#include "game/core/CGameProgress.h"
#include "game/core/HudHooks.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/FleeingCrowdBlocks.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/props/CPickupManager.h"
#include "game/props/CRefPointSpritePickup.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/props/progress_counter_recorder.h"
#include "tests/props/projectile_fixture.h"
#include "tests/props/reactive_fixture.h"

namespace reactive {
namespace {
using DEdit = std::function<void(TECPropDestructableObjectParameters&)>;

// The reactive stages are set before the edit runs, so a test's edit can override them.
tools::WorldNode destructionNode(const std::string& name, const DEdit& edit, float x = 0.0f) {
  return reactiveNode<TECPropDestructableObjectParameters>(
      name,
      [&](TECPropDestructableObjectParameters& d) {
        stages({2})(d.reactive);
        edit(d);
      },
      fPropDestructableObjectDescriptor, "CPropDestructionObject", x);
}

/// The Z's spawn template, as the pickup tests place it.
tools::WorldNode spawnableZ(float x, float y, float z) {
  // The class name matters here: the node is created through the CRefPointSpritePickup factory,
  // which the fixture's SetUp registers before a test loads its world.
  tools::WorldNode n;
  n.keyword = "refpoint";
  n.name = "ZT";
  n.entityClass.name = "Sprite Pickup SnoozeZ Spawnable";
  n.className = "CRefPointSpritePickup";
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  n.own.advanced(tools::WorldAdvancedRecord{});
  return n;
}

// Records the call in place of shaking anything, as the base method isn't called. The integer type
// is stored as a float so that all four arguments can be compared in one loop.
struct ShakeSpy : CFCameraContext {
  ShakeSpy() : CFCameraContext("ShakeSpy") {}
  void Wobble(float amplitude, float duration, int type, float frequency) override {
    ++calls;
    got[0] = amplitude, got[1] = duration, got[2] = float(type), got[3] = frequency;
  }
  int calls = 0;
  float got[4] = {};
};

struct DestructionTest : ReactiveTest {
  // The base set-up comes first because the camera spy is hung on the game object it provides.
  // Progress is initialised for the game and then for the level before a test loads objects, which
  // take their progress indices from it.
  void SetUp() override {
    ReactiveTest::SetUp();
    frRegisterNodeFactory("CRefPointSpritePickup", gBuiltNodeFactory("CRefPointSpritePickup"));
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    shake = bkNew(0x100D) ShakeSpy();
    game->cameraContext = shake;
  }
  // Each shared pointer is cleared before its object is deleted, and the base tear-down comes
  // last, so it can't reach the freed camera or progress through them.
  void TearDown() override {
    game->cameraContext = nullptr;
    delete shake;
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    ReactiveTest::TearDown();
  }
  CPropDestructionObject* object(const char* name) { return gDestructionObjectOf(node(name)); }
  /// Destroyed by one hit, then the step after it (where the final step runs when nothing animates).
  void destroy(CPropDestructionObject* d) {
    step(d);
    hit(d, 5.0f);
    step(d);
    ASSERT_TRUE(d->IsDestroyed());
    EXPECT_EQ(d->m_bDestroyRequested, 0);
    step(d);
  }
  CGameProgress* progress = nullptr;
  ShakeSpy* shake = nullptr;
};

// Type 3 is the index the tests use below into the level counts, the bit sets and the HUD
// counters.
const DEdit kCounted = [](TECPropDestructableObjectParameters& d) {
  d.reactive.object.tracksProgress = 1;
  d.reactive.object.progressType = 3;
};

TEST_F(DestructionTest, TwoOfOneProgressTypeTakeConsecutiveIndicesAndEachCountsOnce) {
  load({destructionNode("A", kCounted), destructionNode("B", kCounted, 300.0f)});
  CPropDestructionObject* a = object("A");
  CPropDestructionObject* b = object("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->progressTracked, 1);
  EXPECT_EQ(b->progressIndex, a->progressIndex + 1);
  // The count is compared with its earlier value, so the test doesn't depend on what loading left
  // there.
  const int before = progress->m_anLevelPickupCount[3];
  const std::string log = LogOf([&] { destroy(b); });
  EXPECT_NE(log.find("destruction done"), std::string::npos) << log;
  EXPECT_EQ(b->m_bDestructionDone, 1);
  EXPECT_EQ(progress->m_anLevelPickupCount[3], before + 1);
  // The count goes up even when the index doesn't fit the bit set, while the bit can be set only
  // when it does. With a set of 10 bits, index 4 would have to read as set and index 12 as not
  // set.
  EXPECT_EQ(progress->m_axLevelPickups[3].Test(unsigned(b->progressIndex)),
            unsigned(b->progressIndex) < progress->m_axLevelPickups[3].m_unBitCount);
  // Further steps on a finished object must not count it again.
  step(b, 3);
  EXPECT_EQ(progress->m_anLevelPickupCount[3], before + 1) << "the final step runs once";
}

// A game object that tracks progress counts as a HUD objective of its class's group at its own index; one that
// tracks none never does.
TEST_F(DestructionTest, HudObjectiveCollectedReadsAGameObjectsBitOfItsGroup) {
  load({destructionNode("A", kCounted), destructionNode("Plain", [](TECPropDestructableObjectParameters&) {}, 300.0f)});
  CPropDestructionObject* a = object("A");
  ASSERT_NE(a, nullptr);
  // Calls the condition directly with a node as its parameter, as a script condition would be
  // evaluated. It reads m_axObjectives, a different set from the m_axLevelPickups that the final
  // step marks, so the test sets the bits by hand.
  const auto collected = [](CFWorldNode* n) {
    CFHudObjectiveCollected v;
    v.parameters.node.node = n;
    return HudObjectiveCollected(&v);
  };
  // Guards the Set below. The cast also catches an index of -1, which becomes a huge unsigned
  // number and fails the comparison.
  ASSERT_LT(unsigned(a->progressIndex), progress->m_axObjectives[3].m_unBitCount);
  EXPECT_EQ(collected(a), 0);
  progress->m_axObjectives[3].Set(unsigned(a->progressIndex));
  EXPECT_EQ(collected(a), 1);
  // Sets the bit that group 0 and index 0 would name. If an object that tracks nothing were looked
  // up with zeros, it would wrongly answer 1.
  progress->m_axObjectives[0].Set(0);
  EXPECT_EQ(collected(object("Plain")), 0);
  // The bit in group 3 is still set, so the answer of 0 comes from the tracking flag alone, which
  // is read at the time of the call.
  a->progressTracked = 0;
  EXPECT_EQ(collected(a), 0);
}

TEST_F(DestructionTest, TheFinalStepShowsTheHudCounterOfItsProgressTypeOnlyWhenItCounts) {
  const ProgressCounterRecorder recorder;
  const auto& shown = ProgressCounterRecorder::shown;
  load({destructionNode("Counted", kCounted), destructionNode("Plain", [](TECPropDestructableObjectParameters&) {},
                                                              300.0f)});
  // Plain goes first, while the counters are still untouched, so a counter shown for an object
  // that doesn't count can't hide behind the one expected for Counted.
  destroy(object("Plain"));
  for (int n : shown) EXPECT_EQ(n, 0);
  destroy(object("Counted"));
  EXPECT_EQ(shown[3], 1);
  step(object("Counted"), 3);
  EXPECT_EQ(shown[3], 1) << "once";
}

TEST_F(DestructionTest, AProgressTypeThatIndexesNothingRecordsNothingAndIsLoggedOnce) {
  // The load and the destruction are both logged into one string, because the line may appear only
  // once across the two together.
  std::string log = LogOf([&] {
    load({destructionNode("A", [](TECPropDestructableObjectParameters& d) {
      d.reactive.object.tracksProgress = 1;
      d.reactive.object.progressType = 12;
    })}, {}, true);
  });
  CPropDestructionObject* a = object("A");
  ASSERT_NE(a, nullptr);
  log += LogOf([&] { destroy(a); });
  const std::string line = "tracks progress type 12";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // Searches again from just past the first match: finding nothing proves there is no second line.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
  // An unusable progress type costs only the record; the final step still completes.
  EXPECT_EQ(a->m_bDestructionDone, 1);
}

TEST_F(DestructionTest, WithoutADestroyedMeshItIsHiddenAndDisabledWithOneItStays) {
  // One nonzero byte in destroyedMesh is enough for the object to count as having a destroyed
  // mesh.
  load({destructionNode("Plain", [](TECPropDestructableObjectParameters&) {}),
        destructionNode("Meshed", [](TECPropDestructableObjectParameters& d) { d.reactive.destroyedMesh[0] = 0xAB; },
                        300.0f)});
  CPropDestructionObject* plain = object("Plain");
  CPropDestructionObject* meshed = object("Meshed");
  destroy(plain);
  destroy(meshed);
  EXPECT_FALSE(plain->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(plain->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(meshed->nodeFlags & FNODE_SHOWN);
  EXPECT_TRUE(meshed->nodeFlags & FNODE_ENABLED);
  EXPECT_EQ(meshed->m_bDestructionDone, 1);
}

TEST_F(DestructionTest, TheCameraShakesWithTheClassesFourValuesAndFiveZsFlyFromTheOffset) {
  // The template stands at height 1000, well away from the crate, so Zs found near the crate must
  // have been placed there by the destruction.
  load({destructionNode("Crate",
                        [](TECPropDestructableObjectParameters& d) {
                          d.shakeCamera = 1;
                          d.shakeStrength = 30.0f;
                          d.shakeTime = 2.0f;
                          d.shakeCount = 4;
                          d.shakeFrequency = 12.0f;
                          d.spawnPickups = 1;
                        }),
        destructionNode("Quiet", [](TECPropDestructableObjectParameters&) {}, 300.0f)},
       {spawnableZ(0, 1000, 0)});
  auto* pickups = static_cast<CPickupManager*>(game->m_pxPickupManager);
  ASSERT_NE(pickups, nullptr);
  // The pickup manager finds its spawnable kinds here, so this has to run before anything is
  // destroyed. With a single kind found, list 0 below is the list of Zs.
  LogOf([&] { pickups->PostScriptParse(); });
  ASSERT_EQ(pickups->m_nSpawnKinds, 1);
  // The object without shake or pickups goes first and shows that neither happens unless its class
  // asks for it.
  destroy(object("Quiet"));
  EXPECT_EQ(shake->calls, 0);
  EXPECT_EQ(pickups->m_axActiveSpawned[0].count, 0);
  CPropDestructionObject* crate = object("Crate");
  destroy(crate);
  EXPECT_EQ(shake->calls, 1);
  // In the order of Wobble's arguments: strength, time, count and frequency. The class's shake
  // count arrives as the type argument.
  const float expected[4] = {30.0f, 2.0f, 4.0f, 12.0f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shake->got[k], expected[k]) << k;
  ASSERT_EQ(pickups->m_axActiveSpawned[0].count, 5);
  for (Util_CListEntry* e = pickups->m_axActiveSpawned[0].First(); e != pickups->m_axActiveSpawned[0].End();
       e = e->next) {
    // The list links pickups through their list entry base, so the cast goes down to CPickup first
    // and from there to the sprite pickup.
    const auto* z = static_cast<CRefPointSpritePickup*>(static_cast<CPickup*>(e));
    ASSERT_NE(z->currentTransform, nullptr);
    // The pickup offset lies 60 above the crate's origin. The tolerance of 1 leaves room for a
    // little movement after the throw.
    EXPECT_NEAR(z->currentTransform->position[1], crate->currentTransform->position[1] + 60.0f, 1.0f);
  }
}

TEST_F(DestructionTest, AShownEffectAttachedGoesOffAndAHiddenOneComesOn) {
  load({destructionNode("Crate", [](TECPropDestructableObjectParameters&) {})},
       {projectiles::effectNode("Smoke"), projectiles::effectNode("Sparks")});
  CPropDestructionObject* crate = object("Crate");
  auto* smoke = static_cast<CFWorldNodeEffect*>(node("Smoke"));
  auto* sparks = static_cast<CFWorldNodeEffect*>(node("Sparks"));
  ASSERT_EQ(smoke->type, FNODETYPE_EFFECT);
  // The destruction reaches these effects through their attachment to the crate. Both are put into
  // a known state afterwards, so the flags checked at the end are the work of the destruction.
  smoke->MakeAttachment(crate, 0, 0, nullptr);
  sparks->MakeAttachment(crate, 0, 0, nullptr);
  smoke->ShowNode(1);
  // Cleared so that finding the flag set later proves the destruction switched the smoke off.
  smoke->effectFlags &= ~FEFFECT_SWITCHINGOFF;
  sparks->ShowNode(0);
  destroy(crate);
  EXPECT_TRUE(smoke->effectFlags & FEFFECT_SWITCHINGOFF);
  EXPECT_TRUE(sparks->nodeFlags & FNODE_SHOWN);
  EXPECT_TRUE(sparks->nodeFlags & FNODE_ENABLED);
  EXPECT_FALSE(sparks->effectFlags & FEFFECT_SWITCHINGOFF);
}

TEST_F(DestructionTest, ACrowdWaypointOnTheObjectGivesItsCrowdBackAndIsNoLongerAPlaceToRunTo) {
  load({destructionNode("Crate", [](TECPropDestructableObjectParameters&) {})});
  CPropDestructionObject* crate = object("Crate");
  ASSERT_TRUE(CreateMemoryBlocks(8, sizeof(TCrowdRegistryRecord)));
  // Taken before the waypoint gets its block, so an equal count at the end means that exactly this
  // block went back.
  const uint32_t before = gs_un32BlocksUsed;
  auto* waypoint = static_cast<CFleeingCrowdWaypoint*>(NodeFactory_CFleeingCrowdWaypoint());
  waypoint->CFWorldNode::entityClass = fCreateEntityClass(&fFleeingCrowdWaypointDescriptor);
  // The record has to come from the block pool, since the destruction returns it there.
  waypoint->registryRecord = static_cast<TCrowdRegistryRecord*>(GetBlockFunc(sizeof(TCrowdRegistryRecord)));
  ASSERT_NE(waypoint->registryRecord, nullptr);
  waypoint->sector = crate->sector;  // the world whose attachment records it takes
  waypoint->MakeAttachment(crate, 0, 0, nullptr);
  ASSERT_NE(waypoint->attachment, nullptr);
  destroy(crate);
  EXPECT_EQ(waypoint->registryRecord, nullptr);
  // A waypoint that isn't available is no longer offered as a place to run to.
  EXPECT_EQ(waypoint->available, 0);
  EXPECT_EQ(gs_un32BlocksUsed, before) << "the block is back in the pool";
  // The waypoint was built by hand, so it is taken apart by hand. The attachment is broken while
  // the sector is still set, because its record belongs to that world. The class is destroyed and
  // its pointer cleared before the node is deleted, and the pool is freed last, when the waypoint
  // no longer uses it.
  waypoint->BreakAttachment();
  waypoint->sector = nullptr;
  fDestroyEntityClass(waypoint->CFWorldNode::entityClass);
  waypoint->CFWorldNode::entityClass = nullptr;
  delete waypoint;
  EXPECT_TRUE(FreeMemoryBlocks());
}

TEST_F(DestructionTest, ASaveMadeBeforeTheFinalStepRunsItAfterLoading) {
  load({destructionNode("Old", [](TECPropDestructableObjectParameters&) {}),
        destructionNode("Fresh", [](TECPropDestructableObjectParameters&) {}, 300.0f)});
  CPropDestructionObject* old = object("Old");
  CPropDestructionObject* fresh = object("Fresh");
  step(old), step(fresh);
  hit(old, 5.0f);
  step(old);
  // As when the destroy animation still plays: asked for, not done.
  old->m_bDestroyRequested = 1;
  const std::vector<uint8_t> record = save(old);
  // The record goes into a different object that was never hit, so its destroyed state can come
  // only from the save.
  restore(fresh, record);
  EXPECT_EQ(fresh->m_bDestroyRequested, 1);
  // Loading restores the request but doesn't act on it. The next step finds the request and runs
  // the final step, which hides the object.
  EXPECT_EQ(fresh->m_bDestructionDone, 0);
  EXPECT_TRUE(fresh->IsDestroyed());
  step(fresh);
  EXPECT_EQ(fresh->m_bDestructionDone, 1);
  EXPECT_FALSE(fresh->nodeFlags & FNODE_SHOWN);
}

}  // namespace
}  // namespace reactive
