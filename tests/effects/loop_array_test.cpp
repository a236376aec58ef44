// The ring of fixed-size records: which slot each new record takes, what a
// full or emptied ring does, its name kept to 31 characters, and a ring
// whose storage could not be had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/CLoopArray.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {
struct LoopArrayTest : WorldHeapTest {
  static int slotOf(const CLoopArray& ring, const void* record) {
    return int((static_cast<const uint8_t*>(record) - ring.data) / ring.elementSize);
  }
  static void release(CLoopArray& ring) {
    bkHeapFree(ring.data);
    ring.data = nullptr;
  }
};
}  // namespace

TEST_F(LoopArrayTest, NewRecordsTakeTheSlotsDownwardAndAFullRingGivesUpItsOldest) {
  struct TCase {
    const char* what;
    int capacity;
    int emptyAfter;  // the owner sets used to 0 after this many records (-1 never)
    std::vector<int> slots;  // of successive GetNew(1)
    std::vector<int> used;
    std::vector<int> tails;
  };
  const TCase cases[] = {
      {"capacity 1", 1, -1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
      {"full ring of 3", 3, -1, {2, 1, 0, 2, 1}, {1, 2, 3, 3, 3}, {2, 2, 2, 1, 0}},
      {"emptied ring restarts at the top", 4, 2, {3, 2, 3, 2}, {1, 2, 1, 2}, {3, 3, 3, 3}},
      {"fresh ring of 5", 5, -1, {4, 3, 2, 1, 0, 4}, {1, 2, 3, 4, 5, 5}, {4, 4, 4, 4, 4, 3}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    CLoopArray ring(8, t.capacity, "ring %d", t.capacity);
    EXPECT_EQ(ring.head, -1);
    EXPECT_EQ(ring.tail, -1);
    EXPECT_EQ(ring.used, 0);
    for (size_t i = 0; i < t.slots.size(); ++i) {
      if (int(i) == t.emptyAfter) ring.used = 0;
      void* record = ring.GetNew(1);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(slotOf(ring, record), t.slots[i]) << "record " << i;
      EXPECT_EQ(ring.head, t.slots[i]);
      EXPECT_EQ(ring.used, t.used[i]) << "record " << i;
      EXPECT_EQ(ring.tail, t.tails[i]) << "record " << i;
    }
    release(ring);
  }
}

TEST_F(LoopArrayTest, SeveralRecordsAtOnceGiveNoAddressAndARingTakesItsNewName) {
  CLoopArray ring(4, 4, "sections");
  EXPECT_EQ(ring.GetNew(2), nullptr);
  EXPECT_EQ(ring.head, 2);
  EXPECT_EQ(ring.used, 2);
  EXPECT_EQ(ring.GetNew(3), nullptr);  // one of the two gives way
  EXPECT_EQ(ring.head, 3);
  EXPECT_EQ(ring.used, 4);
  EXPECT_EQ(ring.tail, 2);
  EXPECT_EQ(ring.GetNew(4), nullptr);
  EXPECT_EQ(ring.head, 0);
  EXPECT_EQ(ring.tail, 3);
  ring.Init(4, 2, "%s %d", "again", 7);
  EXPECT_STREQ(ring.name, "again 7");
  EXPECT_EQ(ring.capacity, 2);
  EXPECT_EQ(ring.head, -1);
  ring.Init(4, 2, nullptr);
  EXPECT_STREQ(ring.name, "again 7");
  release(ring);
}

TEST_F(LoopArrayTest, ALongNameKeepsItsFirst31CharactersAndARingWithoutStorageGivesNothing) {
  const std::string forty(40, 'n');
  CLoopArray ring(16, 2, "%s", forty.c_str());
  EXPECT_EQ(std::string(ring.name), forty.substr(0, 31));
  release(ring);

  CLoopArray huge(255, 1, "huge");
  LogOf([&] { huge.Init(255, 1 << 20, nullptr); });  // more than the heap holds
  EXPECT_EQ(huge.data, nullptr);
  EXPECT_EQ(huge.GetNew(1), nullptr);
  EXPECT_EQ(huge.used, 0);
  EXPECT_STREQ(huge.name, "huge");
}
