// Leaf check spheres and leaf piles: the sphere list and its ageing, pushes
// and kick-ups, blasts, the pile pool and which pile effect a pile gets, and
// bursting a pile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/core/GameNew.h"
#include "game/props/CPropLeafPile.h"
#include "tests/effects/leaves_fixture.h"

namespace {
// The tests work on the manager's pile slots, three to a type, with type 1 in row 0. The template
// itself takes the first slot and its clones the other two.
struct LeafSpheresTest : LeavesWorldTest {
  /// A pile template of type 1 with extra leaves and its two clones in the manager.
  CFallingLeaves* pool(int extra = 20) {
    TECFallingLeavesEffectParameters v = plain();
    // Four main leaves and the extra ones make up an effect's total, 24 with the default of 20.
    v.leafCount = 4;
    v.extraLeaves = int16_t(extra);
    v.pileType = 1;
    return leaves(v);
  }
  /// The area trigger, made a leaf pile of these values.
  CFWorldNode* pile(int required, int count, float radius = 80.0f) {
    CFWorldNode* area = as("Area");
    area->entityClass = frGetEntityClass(fLeafPileDescriptor.nameCrc, 1);
    // The settings are written into the entity class, not the node, so any other node using the
    // same class sees them too.
    TECLeafPileParameters* p = fLeafPileSettings(area->entityClass);
    p->pileType = 1, p->blowPowerToScatter = required, p->scatterLeafCount = uint8_t(count), p->pileRadius = radius;
    return area;
  }
};
}  // namespace

TEST_F(LeafSpheresTest, TheListHoldsTwentyAndRemovingMovesTheLastIn) {
  // One sphere more than the list holds, to try the full list.
  CLeafCheckSphere s[21];
  for (int i = 0; i < 20; ++i) EXPECT_EQ(manager.AddSphere(&s[i]), 1);
  EXPECT_EQ(manager.AddSphere(&s[20]), 0);
  EXPECT_EQ(s[20].listIndex, -1);
  EXPECT_EQ(manager.AddSphere(&s[3]), 0);  // listed already
  manager.RemoveSphere(&s[3]);
  EXPECT_EQ(manager.sphereCount, 19);
  EXPECT_EQ(s[3].listIndex, -1);
  // The last sphere, from slot 19, fills the gap at slot 3, so the list stays packed but does not
  // keep its order. The moved sphere's listIndex has to follow, or its own later removal would hit
  // the wrong slot.
  EXPECT_EQ(manager.spheres[3], &s[19]);
  EXPECT_EQ(s[19].listIndex, 3);
  manager.RemoveSphere(&s[3]);  // not listed: nothing
  EXPECT_EQ(manager.sphereCount, 19);
  manager.GlobalShutdownAtLevelEnd();
  EXPECT_EQ(manager.sphereCount, 0);
}

TEST_F(LeafSpheresTest, ATimedSphereGrowsThenLeavesTheList) {
  CLeafCheckSphere still, timed;
  timed.lifetime = 18.0f;
  timed.speed = 2.0f;
  timed.power = LEAFBLOWINGPOWER_MEDIUM;
  // The timed sphere goes in first, so its removal from slot 0 moves the other one down during the
  // same ageing pass.
  manager.AddSphere(&timed);
  manager.AddSphere(&still);
  for (int f = 1; f < 18; ++f) {
    manager.AgeSpheres(1.0f);
    // The radius grows by the speed for each unit of time: 2 after the first step and 34 after the
    // seventeenth. The eighteenth reaches the lifetime, which takes the sphere off the list and
    // sets its radius back to 0.
    EXPECT_FLOAT_EQ(timed.radius, 2.0f * float(f));
  }
  EXPECT_EQ(manager.sphereCount, 2);
  manager.AgeSpheres(1.0f);
  EXPECT_EQ(manager.sphereCount, 1);
  EXPECT_EQ(timed.listIndex, -1);
  EXPECT_EQ(timed.radius, 0.0f);
  EXPECT_EQ(manager.spheres[0], &still);
  EXPECT_EQ(still.listIndex, 0);
}

TEST_F(LeafSpheresTest, ASphereAtItsThresholdPushesButNeverKicks) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 1;
  v.extraLeaves = 10;
  // Without gravity the leaf does not fall, so it stays level with the sphere.
  v.gravity = 0.0f;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  const float at[4] = {0.0f, 10.0f, 0.0f, 1.0f}, velocity[4] = {10.0f, 0.0f, 0.0f, 0.0f};
  CLeafCheckSphere s = playerSphere(at, velocity, 2.0f);
  s.kickChanceScale = 0.0f;  // any kick that is due happens
  manager.AddSphere(&s);
  CFallingLeaves::Leaf& leaf = l->leaves[0];
  // The leaf lies 20 to the side of the sphere's centre at the same height, on the side the sphere
  // is moving towards. Row 3 of the matrix is its position.
  leaf.matrix[3][0] = 20.0f, leaf.matrix[3][1] = 10.0f, leaf.matrix[3][2] = 0.0f;
  std::memset(leaf.velocity, 0, 3 * sizeof(float));
  leaf.flags |= CFallingLeaves::LEAF_RESTING;
  // The resting flag and the count of resting leaves belong together, so setting one by hand means
  // raising the other. The push has to wake the leaf and clear the flag.
  ++l->restingCount;
  for (int f = 0; f < 5; ++f) l->Update();
  EXPECT_EQ(l->activeCount, 1);
  EXPECT_GT(leaf.matrix[3][0], 20.0f);
  EXPECT_FALSE(leaf.flags & CFallingLeaves::LEAF_RESTING);
  // Above it, every update kicks one extra leaf up.
  s.speed = 2.5f;
  l->Update();
  EXPECT_EQ(l->activeCount, 2);
  l->Update();
  EXPECT_EQ(l->activeCount, 3);
}

TEST_F(LeafSpheresTest, AKickedUpLeafCostsItsResetThenSpreadThenSpeeds) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 1;
  v.extraLeaves = 3;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  const float dir[4] = {1.0f, 0.0f, 0.0f, 0.0f}, at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Nine draws reset the leaf, two spread it about the point and three give its speeds, 14 in all.
  // With a spread of 0, as in the next call, the two are not taken, which leaves 12.
  EXPECT_EQ(generatorDraws([&] { l->KickupLeaves(dir, 2.0f, at, 1, 5.0f, 1.0f, 0.5f, 0.1f, 1, 1); }), 9 + 2 + 3);
  EXPECT_EQ(generatorDraws([&] { l->KickupLeaves(dir, 2.0f, at, 1, 0.0f, 1.0f, 0.5f, 0.1f, 0, 1); }), 9 + 3);
  EXPECT_EQ(l->activeCount, 3);
  // Index 1 lies just past the single main leaf, so this is the first extra leaf, brought up by
  // the first call.
  const CFallingLeaves::Leaf& flat = l->leaves[1];
  EXPECT_EQ(flat.orientation[0], 0.0f);
  EXPECT_EQ(flat.orientation[2], 0.0f);
  EXPECT_GE(flat.velocity[0], 2.0f - 0.1f);  // the push and a little side speed
  // One extra leaf is left; asking for five brings only it.
  l->KickupLeaves(dir, 2.0f, at, 5, 0.0f, 1.0f, 0.5f, 0.1f, 0, 1);
  // One main leaf and three extra ones are all there are, so a larger request is cut to what is
  // left.
  EXPECT_EQ(l->activeCount, 4);
}

TEST_F(LeafSpheresTest, TheFewestLeavesWinAndAFreeEffectWinsATie) {
  CFallingLeaves* t = pool();
  ASSERT_NE(t, nullptr);
  CFallingLeaves** slots = manager.pileSlots[0];
  ASSERT_EQ(slots[0], t);
  ASSERT_NE(slots[1], nullptr);
  ASSERT_NE(slots[2], nullptr);
  EXPECT_NE(slots[1], slots[2]);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(slots[k]->nodeFlags & FNODE_SHOWN);
    EXPECT_FALSE(slots[k]->nodeFlags & FNODE_ENABLED);
    EXPECT_EQ(slots[k]->total, 24);
  }
  CFWorldNode* somebody = as("Area");
  struct Case {
    int active[3];
    bool owned[3];
    int chosen;
  };
  // In the first row slots 1 and 2 tie at no leaves and the free one wins. In the second, slot 1
  // has the fewest and is taken although it is owned and slot 0 is free. In the third all are
  // equal and owned, and the first is kept.
  const Case cases[] = {
      {{5, 0, 0}, {false, true, false}, 2},
      {{5, 0, 3}, {false, true, true}, 1},
      {{2, 2, 2}, {true, true, true}, 0},
  };
  for (const Case& c : cases) {
    // Stands for the pointer each pile keeps to its borrowed effect. The effect's ownerSlot points
    // back at it, so that it can be cleared when the effect is given to another pile.
    CFWorldNode* held[3] = {};
    for (int k = 0; k < 3; ++k) {
      slots[k]->activeCount = c.active[k];
      slots[k]->owner = c.owned[k] ? somebody : nullptr;
      held[k] = c.owned[k] ? slots[k] : nullptr;
      slots[k]->ownerSlot = c.owned[k] ? &held[k] : nullptr;
    }
    CFWorldNode* mine = nullptr;
    CFallingLeaves* got = manager.AssignLeafPile(1, somebody, &mine, 50.0f);
    ASSERT_EQ(got, slots[c.chosen]);
    if (c.owned[c.chosen]) {
      EXPECT_EQ(held[c.chosen], nullptr);  // the earlier pile lost it
    }
    EXPECT_EQ(got->ownerSlot, &mine);
    EXPECT_EQ(got->activeCount, 0);
    EXPECT_TRUE(got->nodeFlags & FNODE_SHOWN);
    // The effect is bounded by a cylinder of the pile's radius, from 0 to 200 in height.
    EXPECT_EQ(got->cylinder, 1);
    EXPECT_FLOAT_EQ(got->cylinderRadius, 50.0f);
    EXPECT_FLOAT_EQ(got->areaMin[1], 0.0f);
    EXPECT_FLOAT_EQ(got->areaMax[1], 200.0f);
    // These point at held and mine, which go out of scope at the end of each pass, so they are
    // cleared before anything could write through them.
    for (int k = 0; k < 3; ++k) slots[k]->ownerSlot = nullptr;
  }
  EXPECT_EQ(manager.AssignLeafPile(2, somebody, nullptr, 50.0f), nullptr);  // no template of that type
}

TEST_F(LeafSpheresTest, APileTypeOutsideOneToThreeMakesNoPool) {
  TECFallingLeavesEffectParameters v = plain();
  v.pileType = 7;
  std::string log;
  // The effect itself still loads; the bad type only costs it the pool.
  ASSERT_NE(leaves(v, {}, &log), nullptr);
  EXPECT_NE(log.find("CLeafManager::CreateLeafPilePool: ERROR - leaf-pile type 7 is not 1 to 3, no pool"),
            std::string::npos);
  for (auto& type : manager.pileSlots)
    for (CFallingLeaves* slot : type) EXPECT_EQ(slot, nullptr);
  // An unknown type has to give null here as well, as there is no row of slots for it.
  EXPECT_EQ(manager.AssignLeafPile(7, nullptr, nullptr, 1.0f), nullptr);
}

TEST_F(LeafSpheresTest, APileBurstsOnlyUnderMoreThanItsRequiredPower) {
  CFallingLeaves* t = pool();
  ASSERT_NE(t, nullptr);
  CFWorldNode* p = pile(2, 12);
  CFWorldNode* mine = nullptr;
  // Assigning makes the pile the effect's owner, and through that owner the effect reaches the
  // required power of 2 and the count of 12 leaves.
  CFallingLeaves* l = manager.AssignLeafPile(1, p, &mine, 80.0f);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->owner, p);
  const float dir[4] = {0.0f, 0.0f, 1.0f, 0.0f}, at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  l->KickupLeaves(dir, 1.0f, at, 1, 0.0f, 1.0f, 0.0f, 0.0f, 0, 2);  // equal: no burst
  EXPECT_EQ(l->activeCount, 1);
  EXPECT_TRUE(p->nodeFlags & FNODE_SHOWN);
  l->KickupLeaves(dir, 1.0f, at, 1, 0.0f, 1.0f, 0.0f, 0.0f, 0, 3);
  // The first kick's single leaf plus the 12 scattered ones. The kick that bursts the pile adds no
  // leaf of its own, or there would be 14.
  EXPECT_EQ(l->activeCount, 13);
  EXPECT_FALSE(p->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(p->nodeFlags & FNODE_ENABLED);
  // The pile's own node is hidden and disabled at once, while the effect is only told to switch
  // off.
  EXPECT_TRUE(l->effectFlags & FEFFECT_SWITCHINGOFF);
  // Extra leaves start at mainCount, and 13 of them are in use, so offset 12 is the last one
  // scattered. It starts 10 up, within the pile's radius on x, and rises at 3 or more.
  const CFallingLeaves::Leaf& last = l->leaves[l->mainCount + 12];
  EXPECT_FLOAT_EQ(last.matrix[3][1], 10.0f);
  EXPECT_LE(std::fabs(last.matrix[3][0]), 80.0f);
  EXPECT_GE(last.velocity[1], 3.0f);
}

TEST_F(LeafSpheresTest, ABlastReachingACylinderFromOutsideEndsThePass) {
  CFallingLeaves* t = pool();
  ASSERT_NE(t, nullptr);
  CFallingLeaves* l = manager.AssignLeafPile(1, as("Area"), nullptr, 100.0f);
  ASSERT_NE(l, nullptr);
  const float outside[4] = {120.0f, 0.0f, 0.0f, 1.0f}, inside[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float velocity[4] = {3.0f, 0.0f, 0.0f, 0.0f};
  // The blast's centre is 120 out, beyond the cylinder's radius of 100, but its own radius of 50
  // reaches in to 70.
  CLeafCheckSphere blast = playerSphere(outside, velocity, 5.0f);
  blast.blast = 1;
  blast.radius = 50.0f;
  blast.kickChanceScale = 0.0f;
  CLeafCheckSphere walker = playerSphere(inside, velocity, 5.0f);
  walker.kickChanceScale = 0.0f;
  // The order matters: the blast is listed before the walker, so ending the pass at the blast
  // means the walker is not looked at. Once the blast is removed, the same walker kicks up one
  // leaf.
  manager.AddSphere(&blast);
  manager.AddSphere(&walker);
  l->CheckSpheres();
  EXPECT_EQ(l->activeCount, 0);
  manager.RemoveSphere(&blast);
  l->CheckSpheres();
  EXPECT_EQ(l->activeCount, 1);
}

TEST_F(LeafSpheresTest, ABlastPushesAwayFromItsCentreAndNotAtIt) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 2;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  const float centre[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  CLeafCheckSphere blast = playerSphere(centre, nullptr, 0.0f);
  blast.blast = 1;
  blast.radius = 100.0f;
  blast.pushFactor = 4.0f;
  // Cleared so that the velocities read below are the blast's push and nothing else.
  for (int i = 0; i < 2; ++i) std::memset(l->leaves[i].velocity, 0, 3 * sizeof(float));
  // A leaf exactly at the centre has no direction to be pushed in. It must be left alone, as
  // scaling a zero offset to unit length would divide by zero.
  std::memcpy(l->leaves[0].matrix[3], centre, 3 * sizeof(float));
  const float off[3] = {50.0f, 50.0f, 0.0f};
  std::memcpy(l->leaves[1].matrix[3], off, sizeof off);
  l->CheckCollisionsBlast(&blast, centre);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(l->leaves[0].velocity[c], 0.0f) << c;
  // The leaf is 50 away, half the blast's radius, and gets three quarters of the push factor: 4 *
  // 0.75 = 3.
  EXPECT_FLOAT_EQ(l->leaves[1].velocity[0], 4.0f * 0.75f);
  EXPECT_FLOAT_EQ(l->leaves[1].velocity[2], 0.0f);
}

// A leaf pile 50 tall borrows an effect within 500 + its radius of the player, below it or beside it but not
// higher above it than it is tall; a pile that goes is forgotten as the effect's owner.
TEST_F(LeafSpheresTest, ALeafPileBorrowsItsEffectWhenThePlayerComesNearAndIsForgottenWhenItGoes) {
  ASSERT_NE(pool(), nullptr);
  // Made directly and not loaded from a world, so the class, transform and bounds that the update
  // needs are set by hand.
  auto* pile = GAME_NEW CPropLeafPile();
  pile->CFWorldNode::entityClass = frGetEntityClass(fLeafPileDescriptor.nameCrc, 1);
  fLeafPileSettings(pile->CFWorldNode::entityClass)->pileType = 1;
  fLeafPileSettings(pile->CFWorldNode::entityClass)->pileRadius = 100.0f;
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  pile->currentTransform = bkNew(0x100D) CFTransform(origin, 0);
  pile->currentTransform->AddRef(FREF_STRONG);
  pile->boundsMax[1] = 50.0f;
  CFWorldNode* player = as("Area");
  CFWorldNode* const before = g_globalData.m_apxPlayers[0];
  g_globalData.m_apxPlayers[0] = player;
  float* p = player->currentTransform->position;
  // With a radius of 100 the reach is 600, hence 601 against 599. At a height of 49 the player is
  // still under the pile's 50, while 50 itself is too high. The last case, 5000 below, lends all
  // the same, so depth does not count towards the distance.
  const struct {
    float x, y;
    bool lends;
  } cases[] = {{601.0f, 0.0f, false}, {599.0f, 49.0f, true}, {599.0f, 50.0f, false}, {300.0f, -5000.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + c.y);
    p[0] = c.x, p[1] = c.y, p[2] = 0.0f;
    pile->m_pLeafEffect = nullptr;
    // Every slot is freed before each case, so an effect lent in one case cannot affect the next.
    for (auto& slot : manager.pileSlots[0]) slot->owner = nullptr, slot->ownerSlot = nullptr;
    pile->Update();
    EXPECT_EQ(pile->m_pLeafEffect != nullptr, c.lends);
  }
  // Uses the loan of the last case, so that case has to be one that lends.
  CFallingLeaves* lent = static_cast<CFallingLeaves*>(pile->m_pLeafEffect);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(lent->owner, pile);
  EXPECT_EQ(lent->ownerSlot, &pile->m_pLeafEffect);
  pile->CFWorldNode::entityClass = nullptr;  // the shared class stays
  pile->Delete();
  // The effect stays in the pool after the pile is gone, so both pointers have to be cleared, or
  // they would point into the deleted pile.
  EXPECT_EQ(lent->owner, nullptr);
  EXPECT_EQ(lent->ownerSlot, nullptr);
  // The player table is global, so the earlier entry goes back for the tests that follow.
  g_globalData.m_apxPlayers[0] = before;
}
