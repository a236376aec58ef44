// The contact store: rings made from accepted collisions, refreshed in place
// or remade, quiet contacts, normal snapping, support, ground contacts, the
// slots and the pair table, contact callbacks, dropping unconfirmed rings,
// re-evaluation, body removal and pushing apart without a store.
#include <gtest/gtest.h>

#include <vector>

#include "contact_scene.h"

using namespace contactscene;

namespace {

// Builds contact rings from hand-made collision records and checks what the store does with them
// over later passes. Most tests go through makeRing, which queues one accepted record per point,
// runs the pass that turns records into contacts, and looks the ring up again; null means the pass
// left the pair without one. It empties the record list before and after, so a later pass cannot
// pick up stale records. Where both bodies are dynamic, the tests pass the one at the lower
// address as A. The callback tests also share the global calls pointer, because callbacks run
// inside makeRing.
_TBSimulationContact* makeRing(Scene& sc, _TBBody* a, _TBBody* b, const std::vector<_TBCollision>& points,
                               uint32_t flags = BSIMCOLL_ACCEPTED) {
  sc.s->collisionCount = 0;
  for (const _TBCollision& c : points) pend(sc.s, a, b, c, flags);
  bAddNewContacts(sc.s);
  sc.s->collisionCount = 0;
  return bSimIsBodyInContactWithBody(sc.s, a, b);
}

// The points lie one unit apart along x (0, 1, 2 and so on) so that they stay distinct. Their
// normals point up, which makes body A the upper body of the pair.
std::vector<_TBCollision> downPoints(int n, float depth = 0.2f) {
  std::vector<_TBCollision> out;
  for (int i = 0; i < n; ++i) out.push_back(pointAt(float(i), 0, 0, 0, 1, 0, depth));
  return out;
}

// A refresh with the same number of points writes into the existing records, while a different
// number frees them and takes the lowest free indices.
TEST(ContactRing, RefreshedWithTheSameCountKeepsItsRecordsElseIsRemadeLow) {
  const struct {
    const char* name;
    int points;
    bool kept;
  } cases[] = {{"three points: in place", 3, true}, {"two points: remade", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* other = sc.sphere(20, 0, 0);
    _TBBody* ground = sc.plane();
    _TBBody* a = sc.sphere(0, 0.4f, 0);
    // A ring of another pair at index 0 that goes away leaves the lowest free index below the ring.
    _TBSimulationContact* first = makeRing(sc, other, ground, downPoints(1));
    // Index 0 is taken by the first ring, so these three points get 1, 2 and 3.
    _TBSimulationContact* ring = makeRing(sc, a, ground, downPoints(3));
    ASSERT_NE(ring, nullptr);
    // Frees index 0. Without this gap a remade ring could not be told from one that reuses its old
    // indices.
    bSimRemoveSimultaneousContacts(sc.s, first, true);
    std::vector<_TBSimulationContact*> before = members(ring);
    std::vector<int> indices;
    // The ring is held by the member made last, index 3, and its next wraps round to the first one
    // made. Starting one further on therefore lists the indices in ascending order.
    for (auto* m : members(ring->next)) indices.push_back(m->index);
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3}));
    // The depth differs from the 0.2 the ring was made with, so the depth check below proves that
    // the new points were stored.
    std::vector<_TBCollision> fresh = downPoints(c.points, 0.3f);
    _TBSimulationContact* out = bUpdateContact(sc.s, ring, fresh.data(), c.points);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->count, c.points);
    // A new ring has age 0 and one update makes it 1. The remade ring also has 1, so remaking
    // carries the age on.
    EXPECT_EQ(out->age, 1);
    std::vector<_TBSimulationContact*> after = members(out);
    if (c.kept) {
      EXPECT_EQ(out, ring);
      EXPECT_EQ(after, before);
      // The links must stay closed as well: the first member leads to the second and the last
      // leads back to the first.
      EXPECT_EQ(after[0]->next, before[1]);
      EXPECT_EQ(after[2]->next, before[0]);
    } else {
      ASSERT_EQ(after.size(), 2u);
      EXPECT_EQ(after[0]->index, 1);  // the last member: the ring was made from index 0
      EXPECT_EQ(after[1]->index, 0);
      // Index 3 was the member that stood for the old ring. The table entry at twice that index
      // must be empty, or a lookup could reach a freed contact.
      EXPECT_EQ(sc.s->pairTable[2 * 3], nullptr);
      EXPECT_EQ(a->contactSlots[0].other, ground);
      // The slot refers to the ring by the index of its holding member, so it has to move from 3
      // to 1 when the ring is remade.
      EXPECT_EQ(a->contactSlots[0].contact, 1);
    }
    for (auto* m : after) {
      EXPECT_EQ(m->flags & 0x3, 0x3u);
      EXPECT_NEAR(m->collision.depth, 0.3f, 1e-6f);
    }
    // Neither the removed ring nor the old members may still be counted: 3 contacts when kept, 2
    // when remade.
    EXPECT_EQ(sc.s->contactCount, c.points);
  }
}

// A quiet contact leaves a sleeping body asleep and any other wakes it. Depths 0.05 and -0.01 are
// quiet, whereas 0.2 and a depth of exactly 0 are not.
TEST(ContactRing, DepthDecidesWakingOrQuiet) {
  const struct {
    float depth;
    bool quiet;
  } cases[] = {{0.0f, false}, {0.05f, true}, {0.2f, false}, {-0.01f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* a = sc.sphere(0, 0.5f, 0);
    // The body must be asleep before the ring is made, otherwise the waking cases would pass
    // without anything having woken it.
    bcBodyDisable(a, 0, 0, 0);
    ASSERT_TRUE(a->runtimeState & BBODYSTATE_ASLEEP);
    _TBSimulationContact* ring = makeRing(sc, a, ground, {pointAt(0, 0, 0, 0, 1, 0, c.depth)});
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ((ring->flags & BCONTACT_QUIET) != 0, c.quiet);
    EXPECT_EQ((a->runtimeState & BBODYSTATE_ASLEEP) != 0, c.quiet);
    EXPECT_EQ(ring->flags & ~BCONTACT_QUIET, 0x1001u);
  }
}

// A normal within the vertical tolerance of straight up or down becomes exactly vertical: 0.95 is
// 0.05 short of 1 and snaps at 0.1, while 0.85 is 0.15 short and stays. A normal whose y is within
// the horizontal tolerance, such as 0.1 against 0.2, becomes level.
TEST(ContactRing, NormalsSnapByTheBodiesTolerances) {
  const struct {
    const char* name;
    float vTol, hTol;
    float y;
    float expect[3];
  } cases[] = {
      {"near up", 0.1f, 0, 0.95f, {0, 1, 0}},
      {"near down", 0.1f, 0, -0.95f, {0, -1, 0}},
      {"steep slope left alone", 0.1f, 0, 0.85f, {0.52678f, 0.85f, 0}},
      {"near level", 0, 0.2f, 0.1f, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* a = sc.sphere(0, 0.5f, 0);
    // One tolerance is set on A and the other on B, so the cases also show that a tolerance counts
    // whichever of the two bodies carries it.
    a->verticalTolerance = c.vTol;
    ground->horizontalTolerance = c.hTol;
    // Completes the normal to unit length; for y = 0.85 this gives x = 0.52678, the value expected
    // when nothing snaps.
    const float x = std::sqrt(1 - c.y * c.y);
    _TBSimulationContact* ring = makeRing(sc, a, ground, {pointAt(0, 0, 0, x, c.y, 0, 0.2f)});
    ASSERT_NE(ring, nullptr);
    simtest::expectVector(ring->collision.normal, c.expect[0], c.expect[1], c.expect[2], 1e-4f);
    EXPECT_EQ(ring->collision.normal[3], 1.0f);
    // The direction before snapping is kept beside the snapped one, so that a later refresh can
    // start from it.
    simtest::expectVector(ring->unsnappedNormal, x, c.y, 0);
  }
}

// The light body counts as supported when it rests on one a hundred times heavier with a steep
// enough normal: 0.8 upward is enough and 0.7 is not.
TEST(ContactRing, SupportOnAMuchHeavierDynamicBody) {
  const struct {
    float y;
    bool support;
  } cases[] = {{0.8f, true}, {0.7f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    Scene sc;
    _TBBody* light = sc.sphere(0, 1, 0, 0.5f, 1);
    _TBBody* heavy = sc.sphere(0, 0, 0, 0.5f, 100);
    // The order of two allocations is not fixed, so either body may turn out to be A.
    _TBBody* a = light < heavy ? light : heavy;
    _TBBody* b = light < heavy ? heavy : light;
    // The normal points towards A. When the heavy body is A the sign flips, for example 0.8 to
    // -0.8, so that the light body is on top either way.
    const float y = a == light ? c.y : -c.y;
    sc.s->collisionCount = 0;
    // Starts with no flags, so a support bit found afterwards can only come from the validation.
    // The accepted bit is added by hand below, before the records become contacts.
    pend(sc.s, a, b, pointAt(0, 0.5f, 0, std::sqrt(1 - y * y), y, 0, 0.2f), 0);
    bValidateCollisions(sc.s);
    ASSERT_EQ(sc.s->collisionCount, 1);
    EXPECT_EQ((sc.s->collisions[0].flags & BSIMCOLL_SUPPORT) != 0, c.support);
    sc.s->collisions[0].flags |= BSIMCOLL_ACCEPTED;
    bAddNewContacts(sc.s);
    _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, b);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ((ring->flags & BCONTACT_SUPPORT) != 0, c.support);
    // A refresh judges support itself.
    _TBCollision again = ring->collision;
    // The stored normal may have been snapped, so the refresh is given the unsnapped one and has
    // to judge the same slope as before.
    bmVanillaVectorCopy(again.normal, ring->unsnappedNormal);
    ring = bUpdateContact(sc.s, ring, &again, 1);
    EXPECT_EQ((ring->flags & BCONTACT_SUPPORT) != 0, c.support);
  }
}

TEST(ContactRing, GroundContactNeedsMoreThanHalfUpAndTiesKeepTheFirst) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 0.5f, 0);
  _TBBody* p = sc.plane();
  _TBBody* q = sc.sphere(5, 0, 0, 0.5f, 0);
  _TBBody* r = sc.sphere(-5, 0, 0, 0.5f, 0);
  // The upward component is exactly 0.5, which is not more than half, so no ground contact is
  // chosen.
  makeRing(sc, a, p, {pointAt(0, 0, 0, std::sqrt(0.75f), 0.5f, 0, 0.2f)});
  EXPECT_EQ(a->groundContact, nullptr);
  _TBSimulationContact* first = makeRing(sc, a, q, {pointAt(0, 0, 0, 0.6f, 0.8f, 0, 0.2f)});
  EXPECT_EQ(a->groundContact, first);
  // This normal is just as steep, 0.8 against 0.8. An equal candidate does not replace the current
  // ground contact.
  makeRing(sc, a, r, {pointAt(0, 0, 0, -0.6f, 0.8f, 0, 0.2f)});
  EXPECT_EQ(a->groundContact, first);
  // Seen from B the upward component is the negative: a static B has none kept.
  EXPECT_EQ(q->groundContact, nullptr);
  // Removing with true also updates the bodies' status, which picks the ground contact again from
  // the rings that remain; the one with r is the best left.
  bSimRemoveSimultaneousContacts(sc.s, first, true);
  ASSERT_NE(a->groundContact, nullptr);
  EXPECT_EQ(a->groundContact->bodyB, r);
}

// A body has four contact slots. A search that finds all four taken by others goes on to the pair
// table, but one that meets an empty slot ends there.
TEST(ContactQueries, FourFullSlotsUseThePairTableAndAnEmptySlotMeansNone) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 0, 0);
  std::vector<_TBBody*> partners;
  for (int i = 0; i < 5; ++i) partners.push_back(sc.sphere(float(i + 2), 0, 0, 0.5f, 0));
  for (_TBBody* p : partners) makeRing(sc, a, p, {pointAt(1, 0, 0, -1, 0, 0, 0.2f)});
  // The fifth partner got no slot, so the lookup below can only succeed through the pair table.
  for (const _TBBodyContactSlot& slot : a->contactSlots) EXPECT_NE(slot.other, partners[4]);
  _TBSimulationContact* fifth = bSimIsBodyInContactWithBody(sc.s, a, partners[4]);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(fifth->bodyB, partners[4]);
  // The order in which the two bodies are given must not matter.
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, partners[4], a), fifth);
  // A slot emptied without the status walk that would refill it.
  bSimRemoveSimultaneousContacts(sc.s, bSimIsBodyInContactWithBody(sc.s, a, partners[0]), false);
  // The fifth ring still exists, but the gap left by partner 0 ends the search early. Code that
  // removes rings without the status update must therefore run it before the next lookup.
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, a, partners[4]), nullptr);
  // Walks the body's rings and fills the slots again, after which the fifth partner is found.
  updateContactStatus(sc.s, a, nullptr);
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, a, partners[4]), fifth);
}

TEST(ContactQueries, ASystemPartnerIsFoundInTheSlots) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 0, 0);
  _TBBody* p = sc.sphere(2, 0, 0, 0.5f, 0);
  // The array only lends two distinct addresses to stand for systems. Nothing may read through
  // them.
  int tag[2];
  auto* system = reinterpret_cast<_TBSimulationSystem*>(&tag[0]);
  auto* otherSystem = reinterpret_cast<_TBSimulationSystem*>(&tag[1]);
  p->system = system;
  _TBSimulationContact* ring = makeRing(sc, a, p, {pointAt(1, 0, 0, -1, 0, 0, 0.2f)});
  EXPECT_EQ(bSimIsBodyInContactWithSystem(sc.s, a, system), ring);
  EXPECT_EQ(bSimIsBodyInContactWithSystem(sc.s, a, otherSystem), nullptr);
}

// What the callbacks saw, one entry in each list per call. A pair containing the body in reject is
// refused.
struct Calls {
  std::vector<std::pair<_TBBody*, _TBBody*>> seen;
  std::vector<uint32_t> flags;
  _TBBody* reject = nullptr;
};
// The callbacks receive no user data, so they find the current test's record here. It must be set
// before anything that can run a callback.
Calls* calls = nullptr;

int contactCallback(_TBSimulation*, _TBBody* self, _TBBody* other, _TBSimulationContact* first, int count) {
  calls->seen.push_back({self, other});
  calls->flags.push_back(first->flags);
  EXPECT_EQ(count, first->count);
  // Returning 0 refuses the contact, whichever side of the pair the rejected body is on.
  return other == calls->reject || self == calls->reject ? 0 : 1;
}
// Behaves like the first callback but is a separate function, so that the two bodies can carry
// different function pointers.
int otherCallback(_TBSimulation* s, _TBBody* self, _TBBody* other, _TBSimulationContact* first, int count) {
  return contactCallback(s, self, other, first, count);
}

// When both bodies carry the same function it runs once for the whole ring, with A as self.
// Different functions run one after the other, A's first. Two points still give one call, since
// calls go by ring and not by point.
TEST(ContactCallbacks, ASharedCallbackRunsOncePerRingAndADifferentOneAfterA) {
  const struct {
    const char* name;
    bool shared;
    size_t expect;
  } cases[] = {{"shared", true, 1}, {"different", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Calls record;
    calls = &record;
    Scene sc;
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = sc.sphere(1, 0, 0);
    a->contactCallback = contactCallback;
    b->contactCallback = c.shared ? contactCallback : otherCallback;
    _TBBody* first = a < b ? a : b;
    _TBBody* second = a < b ? b : a;
    makeRing(sc, first, second, downPoints(2));
    ASSERT_EQ(record.seen.size(), c.expect);
    EXPECT_EQ(record.seen[0].first, first);
    if (c.expect == 2) {
      EXPECT_EQ(record.seen[1].first, second);
    }
    // The same once more when the ring is kept at the start of a sub-step.
    record.seen.clear();
    bUpdateOldContacts(sc.s);
    EXPECT_EQ(record.seen.size(), c.expect);
    calls = nullptr;
  }
}

// Refusing a new ring has to undo all that making it had changed on both bodies: contact count,
// touching bits and slots.
TEST(ContactCallbacks, AZeroAtCreationRemovesTheRingAndRestoresBitsAndSlots) {
  const struct {
    const char* name;
    bool touchingBefore;
  } cases[] = {{"alone", false}, {"already on a static body", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Calls record;
    calls = &record;
    Scene sc;
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = sc.sphere(1, 0, 0);
    _TBBody* ground = sc.plane();
    _TBBody* first = a < b ? a : b;
    _TBBody* second = a < b ? b : a;
    // Made before the callback is installed, so that it adds no entry to the record and cannot be
    // refused.
    if (c.touchingBefore) makeRing(sc, first, ground, downPoints(1));
    first->contactCallback = contactCallback;
    record.reject = second;
    EXPECT_EQ(makeRing(sc, first, second, downPoints(2)), nullptr);
    EXPECT_EQ(record.seen.size(), 1u);
    EXPECT_EQ(sc.s->contactCount, c.touchingBefore ? 1 : 0);
    // The bit has to be worked out again from the rings that are left, not just cleared: with the
    // ground ring still there the body is touching, alone it is not.
    EXPECT_EQ((first->runtimeState & BBODYSTATE_TOUCHING) != 0, c.touchingBefore);
    EXPECT_FALSE(first->runtimeState & BBODYSTATE_TOUCHINGDYNAMIC);
    EXPECT_FALSE(second->runtimeState & (BBODYSTATE_TOUCHING | BBODYSTATE_TOUCHINGDYNAMIC));
    for (const _TBBodyContactSlot& slot : first->contactSlots) EXPECT_NE(slot.other, second);
    for (const _TBBodyContactSlot& slot : second->contactSlots) EXPECT_EQ(slot.other, nullptr);
    calls = nullptr;
  }
}

TEST(OldContacts, AnUnconfirmedRingGoesAtTheSecondSubStepAndTheHighestIndexFalls) {
  Scene sc;
  _TBBody* ground = sc.plane();
  _TBBody* a = sc.sphere(0, 0.4f, 0);
  _TBSimulationContact* ring = makeRing(sc, a, ground, downPoints(3));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(sc.s->lastContact, 2);
  bUpdateOldContacts(sc.s);  // kept: it was confirmed when made
  EXPECT_EQ(sc.s->contactCount, 3);
  // The pass uses up the confirmation but keeps the ring. Unless something confirms it again, the
  // next pass removes it.
  for (auto* m : members(ring)) EXPECT_EQ(m->flags & (BCONTACT_REFRESHED | BCONTACT_CONFIRMED), BCONTACT_REFRESHED);
  bUpdateOldContacts(sc.s);
  EXPECT_EQ(sc.s->contactCount, 0);
  // lastContact is the highest index in use and an upper bound while contacts go away. The pass
  // that removes the ring leaves it at 2, and the following one brings it down to 0.
  EXPECT_EQ(sc.s->lastContact, 2);
  EXPECT_FALSE(a->runtimeState & BBODYSTATE_TOUCHING);
  EXPECT_EQ(a->groundContact, nullptr);
  bUpdateOldContacts(sc.s);
  EXPECT_EQ(sc.s->lastContact, 0);
}

// A swept body's contacts are collided afresh in each pass, so they are confirmed or dropped by
// the real shapes and do not expire like the ring in the test above.
TEST(OldContacts, ASweptBodyReCollidesItsContactsEverySubStep) {
  const struct {
    const char* name;
    float y;
    bool kept;
  } cases[] = {{"still touching", 0.4f, true}, {"lifted clear", 3.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* a = sc.sphere(0, 0.4f, 0);
    bcBodySetFlags(a, BBODYFLAG_SWEPT, BBODYFLAG_SWEPT);
    makeRing(sc, a, ground, downPoints(1));
    const float at[4] = {0, c.y, 0, 1};
    bBodySetPosition(a, at, BBODYPOS_CENTREOFMASS, 0);
    // Rebuilds the world shape at the new position. The fresh collision would otherwise work on
    // the shape from the old height.
    bBodySetWorldCollisionGeometry(a, a->geometry, a->worldShape, a->position, a->orientation, nullptr, nullptr);
    // Three passes, because an unconfirmed ring would already be gone after two.
    for (int i = 0; i < 3; ++i) bUpdateOldContacts(sc.s);
    _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, ground);
    EXPECT_EQ(ring != nullptr, c.kept);
    if (ring) {
      EXPECT_EQ(ring->age, 3);
      // The hand-made depth of 0.2 has been replaced by the real one: radius 0.5 less height 0.4
      // is 0.1.
      EXPECT_NEAR(ring->collision.depth, 0.1f, 1e-5f);
    }
  }
}

TEST(OldContacts, BodiesThatNoLongerInteractLoseTheirRing) {
  Scene sc;
  _TBBody* ground = sc.plane();
  _TBBody* a = sc.sphere(0, 0.4f, 0);
  makeRing(sc, a, ground, downPoints(1));
  // Changes the groups once the ring exists. The very next pass drops it, although a newly
  // confirmed ring would normally survive that pass.
  bcCollisionNodeSetCollisionGroups(a->collisionNode, 0, 0, int(BCGROUP_STATIC), int(BCGROUP_STATIC), 0, 0);
  bUpdateOldContacts(sc.s);
  EXPECT_EQ(sc.s->contactCount, 0);
}

// With room for three contacts, a takes two, b gets one of its two points and c gets none.
TEST(NewContacts, AFullArrayStopsThePassUntilTheNextSubStep) {
  Scene sc(0, 3);
  _TBBody* ground = sc.plane();
  _TBBody* a = sc.sphere(0, 0.4f, 0);
  _TBBody* b = sc.sphere(5, 0.4f, 0);
  _TBBody* c = sc.sphere(10, 0.4f, 0);
  sc.s->collisionCount = 0;
  for (_TBBody* x : {a, b})
    for (int i = 0; i < 2; ++i) pend(sc.s, x, ground, pointAt(float(i), 0, 0, 0, 1, 0, 0.2f));
  pend(sc.s, c, ground, pointAt(0, 0, 0, 0, 1, 0, 0.2f));
  bAddNewContacts(sc.s);
  EXPECT_EQ(sc.s->contactCount, 3);
  ASSERT_NE(bSimIsBodyInContactWithBody(sc.s, b, ground), nullptr);
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, b, ground)->count, 1);  // cut to the free contact
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, c, ground), nullptr);
  // A refresh with no free contact left loses the pair's ring.
  std::vector<_TBCollision> three = downPoints(3);
  // Three points need one contact more than a already holds, and b has the remaining one, so the
  // ring comes back with two.
  EXPECT_NE(bUpdateContact(sc.s, bSimIsBodyInContactWithBody(sc.s, a, ground), three.data(), 3), nullptr);
  EXPECT_EQ(bSimIsBodyInContactWithBody(sc.s, a, ground)->count, 2);
}

TEST(Reevaluation, AMoveOutsideTheStepReCollides) {
  const struct {
    const char* name;
    float y;
    bool kept;
  } cases[] = {{"still touching", 0.45f, true}, {"moved clear", 3.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* a = sc.sphere(0, 0.4f, 0);
    makeRing(sc, a, ground, downPoints(1));
    // The offset is relative: 0.05 up leaves a depth of 0.5 - 0.45 = 0.05, and 2.6 up lifts the
    // body clear.
    float offset[4] = {0, c.y - 0.4f, 0, 1};
    // The offset moves the body and re-evaluates its contacts at the new pose.
    bcBodyOffsetCollision(a, offset, 0, BBODYAXES_WORLD);
    _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, ground);
    ASSERT_EQ(ring != nullptr, c.kept);
    if (ring) {
      EXPECT_EQ(ring->age, 1);
      // Confirmed again by the move, so the ring survives the next pass over old contacts.
      EXPECT_TRUE(ring->flags & BCONTACT_CONFIRMED);
      EXPECT_NEAR(ring->collision.depth, 0.05f, 1e-5f);
    }
  }
}

// The callback info must stay the first member, because the callback casts the pointer it is given
// back to the whole struct.
struct Removal {
  _TBBodyRemovalCallbackInfo info;
  _TBBody* partner;
  bool sawContact = false;
};

void onRemoval(_TBSimulation* s, _TBBody* body, _TBBodyRemovalCallbackInfo* record) {
  auto* r = reinterpret_cast<Removal*>(record);
  r->sawContact = bSimIsBodyInContactWithBody(s, body, r->partner) != nullptr;
}

TEST(BodyRemoval, CallbacksSeeTheContactsThenThePartnersAreUpdated) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 0, 0);
  _TBBody* b = sc.sphere(1, 0, 0);
  _TBBody* ground = sc.plane();
  _TBBody* first = a < b ? a : b;
  _TBBody* second = a < b ? b : a;
  makeRing(sc, first, second, downPoints(2));
  // Gives the second body a ring that outlives the removal, so its touching bit must stay while
  // the touching-dynamic bit goes.
  makeRing(sc, second, ground, downPoints(1));
  ASSERT_TRUE(second->runtimeState & BBODYSTATE_TOUCHINGDYNAMIC);
  Removal r{{nullptr, nullptr, onRemoval}, second};
  bcSimulationAddBodyRemovalCallback(sc.s, &r.info);
  bcSimulationRemoveBody(sc.s, first);
  // The callback ran while the ring still existed; removing the rings first would have left this
  // false.
  EXPECT_TRUE(r.sawContact);
  EXPECT_EQ(sc.s->contactCount, 1);
  EXPECT_TRUE(second->runtimeState & BBODYSTATE_TOUCHING);
  EXPECT_FALSE(second->runtimeState & BBODYSTATE_TOUCHINGDYNAMIC);
  for (const _TBBodyContactSlot& slot : second->contactSlots) EXPECT_NE(slot.other, first);
  EXPECT_FALSE(first->runtimeState & (BBODYSTATE_TOUCHING | BBODYSTATE_TOUCHINGDYNAMIC));
  // The record is a local that is destroyed before the scene, whose destructor deletes the bodies,
  // so it must be off the list by then.
  bcSimulationRemoveBodyRemovalCallback(sc.s, &r.info);
  bcSimulationAddBody(sc.s, first, nullptr, nullptr);
}

// Without a store, accepted records move the bodies directly. At depth 0.1 each of two dynamic
// bodies moves 0.1005, and a dynamic body against a static one moves 0.101 while the static one
// stays.
TEST(NoContactStore, AcceptedCollisionsPushTheBodiesApart) {
  const struct {
    const char* name;
    bool bothDynamic;
    float each;
  } cases[] = {{"two dynamic bodies", true, 0.1f + 0.0005f}, {"against a static body", false, 0.1f + 0.001f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc(BSIMCREATE_NOCONTACTSTORE);
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = c.bothDynamic ? sc.sphere(0.9f, 0, 0) : sc.sphere(0.9f, 0, 0, 0.5f, 0);
    if (c.bothDynamic && b < a) std::swap(a, b);
    const float ax = a->position[0], bx = b->position[0];
    // The normal points from b to a: with a at 0 and b at 0.9 it is -1, so a is pushed left and b
    // right.
    const float n = ax < bx ? -1.0f : 1.0f;
    sc.s->collisionCount = 0;
    pend(sc.s, a, b, pointAt(0.45f, 0, 0, n, 0, 0, 0.1f));
    _TBCollision duplicate = pointAt(0.45f, 0, 0, n, 0, 0, 0.1f);
    // Marks the second record of the same point. Its depth must not be added again, which would
    // push the body about twice as far.
    duplicate.started = BCOLL_MARKED;
    pend(sc.s, a, b, duplicate);
    bResolveNewContacts(sc.s);
    EXPECT_NEAR(a->position[0] - ax, n * c.each, 1e-6f);
    EXPECT_NEAR(b->position[0] - bx, c.bothDynamic ? -n * c.each : 0.0f, 1e-6f);
  }
}

}  // namespace
