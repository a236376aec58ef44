/*
 * Creates named events, attaches callbacks to them and raises them, checking who is called, in
 * what order and with which arguments. The callbacks append to the shared list calls, and the int
 * behind each client's context pointer tells the clients apart. That list outlives a test, so
 * tests clear it before a raise they want to inspect. Events are counted: creating an existing
 * name adds a reference, and the event goes with its last one. Several tests leave events behind,
 * so the event system is started and shut down around each test.
 */
#include "kernel/event.h"

#include "kernel/crc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Events : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    bInitEvents();
  }
  void TearDown() override { bShutdownEvents(); }
};

struct Call {
  std::string name, string;
  void* data;
  int who;
};
std::vector<Call> calls;

// A null string is stored as an empty one, so the two look alike in calls. The context must point
// to an int that is still alive when the event is raised.
void record(char* name, char* string, void* data, void* context) {
  calls.push_back({name, string ? string : "", data, *static_cast<int*>(context)});
}

TEST_F(Events, ReferenceCountKeepsEventUntilLastDelete) {
  ASSERT_EQ(bkCreateEvent("_DiskError"), 1);
  ASSERT_EQ(bkCreateEvent("_DiskError"), 1);
  ASSERT_NE(bkFindEvent("_DiskError"), nullptr);
  EXPECT_EQ(bkFindEvent("_DiskError")->refCount, 2);
  EXPECT_EQ(bkDeleteEvent("_DiskError"), 1);
  ASSERT_NE(bkFindEvent("_DiskError"), nullptr);
  EXPECT_EQ(bkFindEvent("_DiskError")->refCount, 1);
  EXPECT_EQ(bkDeleteEvent("_DiskError"), 1);
  EXPECT_EQ(bkFindEvent("_DiskError"), nullptr);
  // Both references are gone, so a third delete finds nothing and returns 0.
  EXPECT_EQ(bkDeleteEvent("_DiskError"), 0);
}

TEST_F(Events, MissingEvent) {
  calls.clear();
  int who = 1;
  // 0 means there is no such event; an event that exists but has no clients returns 1, as
  // ClientsCalledInAttachmentOrder shows.
  EXPECT_EQ(bkGenerateEvent("_Never", "x", nullptr, 1), 0);
  EXPECT_EQ(bkTrapEventCallback("_Never", record, &who), nullptr);
  bkDeleteEventTraps("_Never");
  EXPECT_TRUE(calls.empty());
}

TEST_F(Events, NamesDifferingInCaseAreOneEvent) {
  calls.clear();
  int who = 7;
  ASSERT_EQ(bkCreateEvent("_PadChange"), 1);
  EXPECT_EQ(bkCreateEvent("_PADCHANGE"), 1);
  EXPECT_EQ(bkFindEvent("_padchange")->refCount, 2);
  ASSERT_NE(bkTrapEventCallback("_PaDcHaNgE", record, &who), nullptr);
  int payload = 0;
  EXPECT_EQ(bkGenerateEvent("_padchange", "0 1", &payload, 0), 1);
  ASSERT_EQ(calls.size(), 1u);
  // The callback sees the name given to the raise, not the stored one.
  EXPECT_EQ(calls[0].name, "_padchange");
  EXPECT_EQ(calls[0].string, "0 1");
  EXPECT_EQ(calls[0].data, &payload);
  // The stored name keeps the spelling of the first create, even after a second create in
  // capitals.
  EXPECT_EQ(std::string(bkFindEvent("_PadChange")->name), "_PadChange");
  EXPECT_EQ(bkDeleteEvent("_PADchange"), 1);
}

TEST_F(Events, ClientsCalledInAttachmentOrder) {
  calls.clear();
  int a = 1, b = 2, c = 3;
  ASSERT_EQ(bkCreateEvent("PAKLOADED"), 1);
  bkTrapEventCallback("PAKLOADED", record, &a);
  _TBEventClient* second = bkTrapEventCallback("PAKLOADED", record, &b);
  bkTrapEventCallback("PAKLOADED", record, &c);
  bkGenerateEvent("PAKLOADED", "", nullptr, 1);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].who, 1);
  EXPECT_EQ(calls[1].who, 2);
  EXPECT_EQ(calls[2].who, 3);
  calls.clear();
  bkDeleteEventClient(second);
  bkGenerateEvent("PAKLOADED", "", nullptr, 1);
  ASSERT_EQ(calls.size(), 2u);
  // With the middle client gone the others keep their order, so client 3 moves up to second place.
  EXPECT_EQ(calls[1].who, 3);
  calls.clear();
  bkDeleteEventTraps("PAKLOADED");
  // Removing the traps takes the clients but leaves the event, so the raise still succeeds and
  // calls nobody.
  EXPECT_EQ(bkGenerateEvent("PAKLOADED", "", nullptr, 1), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(bkFindEvent("PAKLOADED"), nullptr);
}

TEST_F(Events, LongNameIsCutToTheField) {
  const std::string longName(40, 'E');
  ASSERT_EQ(bkCreateEvent(longName.c_str()), 1);
  _TBEvent* event = bkFindEvent(longName.c_str());
  ASSERT_NE(event, nullptr);
  // 31 characters and a terminator fill 32 bytes. Finding and deleting with the full 40-character
  // name must still work.
  EXPECT_EQ(std::string(event->name), std::string(31, 'E'));
  EXPECT_EQ(bkDeleteEvent(longName.c_str()), 1);
}

// A callback that deletes its own client, one that deletes a later client,
// and one that deletes the whole event: the walk goes on (or stops) safely.
_TBEventClient* victim = nullptr;
// Deletes whichever client victim points to, which is its own only if the test stored that one
// there. Set victim before the raise.
void deleteSelf(char*, char*, void*, void* context) {
  calls.push_back({"", "", nullptr, *static_cast<int*>(context)});
  bkDeleteEventClient(victim);
}
void deleteEvent(char* name, char*, void*, void* context) {
  calls.push_back({"", "", nullptr, *static_cast<int*>(context)});
  bkDeleteEvent(name);
}

TEST_F(Events, CallbacksMayDeleteClientsAndTheEvent) {
  int a = 1, b = 2, c = 3;
  bkCreateEvent("_Reset");
  victim = bkTrapEventCallback("_Reset", deleteSelf, &a);
  bkTrapEventCallback("_Reset", record, &b);
  calls.clear();
  bkGenerateEvent("_Reset", "", nullptr, 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].who, 2);

  // The first client deleted itself above, so b is now at the head and this one comes second.
  _TBEventClient* first = bkTrapEventCallback("_Reset", deleteSelf, &a);
  victim = bkTrapEventCallback("_Reset", record, &c);
  calls.clear();
  bkGenerateEvent("_Reset", "", nullptr, 1);
  // Clients now: b, first (deletes c). b, first run; c was deleted before its turn.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].who, 2);
  EXPECT_EQ(calls[1].who, 1);
  // Removed before the next raise because victim still points to the client already deleted, and
  // this callback would delete it again.
  bkDeleteEventClient(first);

  bkTrapEventCallback("_Reset", deleteEvent, &c);
  bkTrapEventCallback("_Reset", record, &a);
  calls.clear();
  // The order is now b, deleteEvent, a. The event has one reference, so deleteEvent removes it in
  // the middle of the walk and a is never called.
  EXPECT_EQ(bkGenerateEvent("_Reset", "", nullptr, 0), 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].who, 3);
  EXPECT_EQ(bkFindEvent("_Reset"), nullptr);
}

TEST_F(Events, InsideCallbackFlag) {
  // Static, because a lambda without captures is needed for the callback pointer. Starting at -1
  // shows a callback that never ran apart from a flag of 0.
  static int seen = -1;
  bkCreateEvent("_Flag");
  bkTrapEventCallback("_Flag", [](char*, char*, void*, void*) { seen = bInsideEventCallback; }, nullptr);
  bkGenerateEvent("_Flag", nullptr, nullptr, 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(bInsideEventCallback, 0);
}

TEST_F(Events, DeleteAllHonoursReferenceCounts) {
  bkCreateEvent("One");
  bkCreateEvent("Two");
  bkCreateEvent("Two");
  // A null name takes one reference from each event: "One" drops from 1 to 0 and goes, "Two" drops
  // from 2 to 1 and stays.
  EXPECT_EQ(bkDeleteEvent(nullptr), 1);
  EXPECT_EQ(bkFindEvent("One"), nullptr);
  ASSERT_NE(bkFindEvent("Two"), nullptr);
  EXPECT_EQ(bkFindEvent("Two")->refCount, 1);
}
}  // namespace
