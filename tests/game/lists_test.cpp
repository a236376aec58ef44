// The game's lists and sets, and the homing spring.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/core/CHomerBouncy.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/Util_CList.h"
#include "game/core/Util_CSet.h"

namespace {

// Small hand-made cases run the list, the set and the spring, and compare order, counts and
// destruction. Item is the entry used for lists and sets: it logs its id when updated as active
// and 100 plus its id when inactive, so one log shows both the order of the walk and the list each
// entry was in. A list deletes what it still holds, which is why items come from new and the tests
// delete none directly.
struct Item : Util_CSetEntry {
  explicit Item(int i, std::vector<int>* log = nullptr, int* deaths = nullptr) : id(i), seen(log), died(deaths) {}
  ~Item() override {
    if (died) ++*died;
  }
  void UpdateActive(float) override {
    // Logged before the callback runs, because the callback may destroy this item.
    if (seen) seen->push_back(id);
    if (onUpdate) onUpdate(this);
  }
  void UpdateInactive(float) override {
    if (seen) seen->push_back(100 + id);
  }
  int id;
  std::vector<int>* seen;
  int* died;
  std::function<void(Item*)> onUpdate;
};

// Follows the next links up to the sentinel, which is an entry and not null. The list's count is
// not used here, so tests compare it separately.
std::vector<int> ids(Util_CList& l) {
  std::vector<int> out;
  for (Util_CListEntry* e = l.First(); e != l.End(); e = e->next) out.push_back(static_cast<Item*>(e)->id);
  return out;
}

Item* make(int id, std::vector<int>* log = nullptr, int* deaths = nullptr) { return new Item(id, log, deaths); }

struct ListCase {
  const char* name;
  std::function<void(Util_CList& a, Util_CList& b, Item* const* items)> act;
  std::vector<int> a, b;
};

// Three items 1, 2, 3 at the tail of list a; list b empty.
TEST(Lists, AddingMovingAndDestroying) {
  // AddEntry's second argument picks the end, 0 for the front and 1 for the tail: re-adding item 3
  // of 1, 2, 3 with 0 gives 3, 1, 2. Destroy returns the entry before the destroyed one, from
  // which a walk can go on.
  const ListCase cases[] = {
      {"re-adding to the front moves the entry, count kept",
       [](Util_CList& a, Util_CList&, Item* const* it) { a.AddEntry(it[2], 0); }, {3, 1, 2}, {}},
      {"re-adding to the tail moves the entry",
       [](Util_CList& a, Util_CList&, Item* const* it) { a.AddEntry(it[0], 1); }, {2, 3, 1}, {}},
      {"adding from another list takes it out of that list",
       [](Util_CList&, Util_CList& b, Item* const* it) { b.AddEntry(it[1], 1); }, {1, 3}, {2}},
      {"destroying the first entry returns the sentinel",
       [](Util_CList& a, Util_CList&, Item* const* it) { EXPECT_EQ(it[0]->Destroy(), a.End()); }, {2, 3}, {}},
      {"destroying a middle entry returns the one before",
       [](Util_CList&, Util_CList&, Item* const* it) { EXPECT_EQ(it[1]->Destroy(), it[0]); }, {1, 3}, {}},
      {"an unlinked entry keeps prev",
       [](Util_CList&, Util_CList&, Item* const* it) {
         it[1]->RemoveEntry();
         EXPECT_EQ(it[1]->prev, it[0]);
         EXPECT_EQ(it[1]->next, nullptr);
         EXPECT_EQ(it[1]->list, nullptr);
         // Outside a list no owner is left to delete the item, so the case destroys it itself. The
         // result is null although prev still pointed at item 1.
         EXPECT_EQ(it[1]->Destroy(), nullptr);
       },
       {1, 3}, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    Util_CList a, b;
    Item* items[3] = {make(1), make(2), make(3)};
    for (Item* i : items) a.AddEntry(i, 1);
    c.act(a, b, items);
    EXPECT_EQ(ids(a), c.a);
    EXPECT_EQ(ids(b), c.b);
    // The count is kept apart from the links, so an entry moved within its list must not be
    // counted twice.
    EXPECT_EQ(a.count, static_cast<int>(c.a.size()));
    EXPECT_EQ(b.count, static_cast<int>(c.b.size()));
  }
}

TEST(Lists, ListDeletesWhatItHolds) {
  int deaths = 0;
  {
    // The inner block makes the list's destructor run before deaths is read.
    Util_CList l;
    for (int i = 0; i < 4; ++i) l.AddEntry(make(i, nullptr, &deaths), 1);
  }
  EXPECT_EQ(deaths, 4);
}

struct SetCase {
  const char* name;
  std::function<void(Item*)> second;  // what entry 2 does in its UpdateActive
  std::vector<int> walked, active, inactive;
};

TEST(Sets, AnEntryMayMoveOrDestroyItselfDuringItsUpdate) {
  // An entry that deactivates itself joins the tail of the inactive list before that list is
  // walked, so the same Update reaches it twice: as 2, then as 102 after 104. Entry 3 is visited
  // in every case, even when entry 2 is gone.
  const SetCase cases[] = {
      {"nothing", nullptr, {1, 2, 3, 104}, {1, 2, 3}, {4}},
      {"destroys itself", [](Item* i) { i->Destroy(); }, {1, 2, 3, 104}, {1, 3}, {4}},
      {"deactivates itself", [](Item* i) { i->Deactivate(); }, {1, 2, 3, 104, 102}, {1, 3}, {4, 2}},
      {"activates itself (already active: nothing)", [](Item* i) { EXPECT_EQ(i->Activate(), i); },
       {1, 2, 3, 104}, {1, 2, 3}, {4}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> seen;
    // Declared outside the block, as the items still write to it while the set is destroyed.
    int deaths = 0;
    {
      Util_CSet set;
      set.updateInactive = 1;
      for (int i = 1; i <= 4; ++i) {
        Item* it = make(i, &seen, &deaths);
        it->set = &set;
        (i < 4 ? set.active : set.inactive).AddEntry(it, 1);
        if (i == 2) it->onUpdate = c.second;
      }
      set.Update(1.0f);
      EXPECT_EQ(seen, c.walked);
      EXPECT_EQ(ids(set.active), c.active);
      EXPECT_EQ(ids(set.inactive), c.inactive);
    }
    EXPECT_EQ(deaths, 4);  // the destroyed one at once, the rest with the set
  }
}

TEST(Sets, ActivateReturnsTheFormerPreviousEntry) {
  Util_CSet set;
  Item* a = make(1);
  Item* b = make(2);
  a->set = b->set = &set;
  set.inactive.AddEntry(a, 1);
  set.inactive.AddEntry(b, 1);
  EXPECT_EQ(b->Activate(), a);
  // With b gone, a is the first entry, so the sentinel of the list it left is returned, not one of
  // the active list. Activated entries join the tail, hence 2, 1.
  EXPECT_EQ(a->Activate(), set.inactive.End());
  EXPECT_EQ(ids(set.active), (std::vector<int>{2, 1}));
  EXPECT_EQ(set.inactive.count, 0);
}

class Spring : public ::testing::Test {
 protected:
  // The tables must be filled first: the expected speeds read them as well as Update.
  void SetUp() override { PowLookUpTablesInit(); }
  // Starts at 0 with target 1 and limits wide enough that none takes effect unless a test narrows
  // it.
  static CHomerBouncy spring(float gain, float damping) {
    CHomerBouncy s;
    s.value = 0.0f;
    s.target = 1.0f;
    s.gain = gain;
    s.damping = damping;
    s.maxSpeed = 100.0f;
    s.maxValue = 100.0f;
    s.minValue = -100.0f;
    return s;
  }
};

TEST_F(Spring, TablesByFrameTime) {
  struct Case {
    float dt, gain, damping;
    float speed;  // after one update from 0 towards 1
  };
  // The table is dt * 10 - 1, the entry 1000 * (1 - gain) for the pull and 1000 * damping for the
  // damping. For dt 2 that is (1 - 0.75^2) * 0.5^2 = 0.4375 * 0.25, about 0.109. In the clamped
  // rows either the damping or the pull becomes 0, so the speed does too.
  const Case cases[] = {
      // dt 1: table 9, entry 750: the pull is the gain itself, the damping factor the damping.
      {1.0f, 0.25f, 0.5f, (1.0f - g_powLookUpTables[9][750]) * g_powLookUpTables[9][500]},
      // dt 2: table 19.
      {2.0f, 0.25f, 0.5f, (1.0f - g_powLookUpTables[19][750]) * g_powLookUpTables[19][500]},
      // dt 2.1: past the tables, pow().
      {2.1f, 0.25f, 0.5f,
       static_cast<float>((1.0 - std::pow(0.75, static_cast<double>(2.1f))) * std::pow(0.5, static_cast<double>(2.1f)))},
      // Gain and damping outside 0-1 are clamped: never an entry past the tables.
      {1.0f, 1.5f, -0.5f, 0.0f},
      {1.0f, -0.5f, 1.5f, 0.0f},
  };
  // Ties the table to a known number, as the first rows otherwise compare the tables only with
  // themselves.
  EXPECT_FLOAT_EQ(1.0f - g_powLookUpTables[9][750], 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    CHomerBouncy s = spring(c.gain, c.damping);
    s.Update(c.dt);
    EXPECT_FLOAT_EQ(s.speed, c.speed);
    EXPECT_TRUE(std::isfinite(s.value));
  }
}

TEST_F(Spring, OvershootStopsAtMaxValue) {
  CHomerBouncy s = spring(0.5f, 1.0f);
  s.target = 10.0f;
  s.maxValue = 2.0f;
  // The pull is (10 - 0) * 0.5 = 5, which would carry the value past 2, so it stops there and
  // loses its speed.
  s.Update(1.0f);
  EXPECT_FLOAT_EQ(s.value, 2.0f);
  EXPECT_FLOAT_EQ(s.speed, 0.0f);
  s.Update(1.0f);  // pulled again only by the target difference, and stopped again
  EXPECT_FLOAT_EQ(s.value, 2.0f);
  EXPECT_FLOAT_EQ(s.speed, 0.0f);
  s.target = 0.0f;
  // (0 - 2) * 0.5 = -1 moves the value from 2 to 1. Speed left over from the stops would spoil
  // this result.
  s.Update(1.0f);
  EXPECT_FLOAT_EQ(s.speed, -1.0f);
  EXPECT_FLOAT_EQ(s.value, 1.0f);
}

}  // namespace
