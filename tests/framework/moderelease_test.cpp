// A mode that goes releases the resource clients registered for it and
// withdraws its package requests; callback records that AddCallback
// allocated go with their client.
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "tests/framework/resource_fixture.h"

namespace {

CFResource* table(const char* name) { return new CFResource(0, name, FRESCLIENT_STRINGTABLE); }

struct ModeRelease : ResourceTest {
  CFMode* newMode() { return bkNew(0x100D) CFMode("ReleaseTestMode"); }
  static int registered() {
    int n = 0;
    for (CFResourceClient* c = feResourceHandler->ring.next; c != &feResourceHandler->ring; c = c->next) ++n;
    return n;
  }
  static void countCalls(EFResourceClientReason reason, CFResourceClient*, CFResourceClient*, void* user) {
    static_cast<std::vector<int>*>(user)->push_back(reason);
  }
};

// A client shared with another mode only loses this mode's reference; the mode's own client goes.
TEST_F(ModeRelease, DeletingAModeReleasesItsClients) {
  loadTables("menu", {"menu.uk", "help.uk"});
  CFMode* a = newMode();
  CFMode* b = newMode();
  CFResourceClient* own = fRegisterResourceClientEx(table("help.uk"), a, crc("menu"), 0, FDEPLOY_FIRST, 0);
  CFResourceClient* shared = fRegisterResourceClientEx(table("menu.uk"), a, crc("menu"), 0, FDEPLOY_FIRST, 1);
  EXPECT_EQ(fRegisterResourceClientEx(table("menu.uk"), b, crc("menu"), 0, FDEPLOY_FIRST, 1), shared);
  ASSERT_EQ(shared->refCount, 2);
  ASSERT_TRUE(own->IsLoaded());
  EXPECT_EQ(registered(), 2);
  delete a;
  EXPECT_EQ(registered(), 1);
  EXPECT_EQ(feResourceHandler->ring.next, shared);
  EXPECT_EQ(shared->refCount, 1);
  EXPECT_TRUE(shared->IsLoaded());
  EXPECT_EQ(shared->ownerMode, nullptr);
  EXPECT_EQ(feResourceHandler->loadedCount[FRESCLIENT_STRINGTABLE], 1);
  // A mode lets go only of the clients it owns; b's reference to a's client is b's to give back.
  shared->Release();
  delete b;
  EXPECT_EQ(registered(), 0);
}

// Without release the clients of one type are only unregistered and unloaded; the caller keeps them.
TEST_F(ModeRelease, RemoveWithoutReleaseKeepsTheObjects) {
  loadTables("menu", {"menu.uk"});
  CFMode* mode = newMode();
  CFResourceClient* t = fRegisterResourceClientEx(table("menu.uk"), mode, crc("menu"), 0, FDEPLOY_FIRST, 0);
  auto* data = new CFResourceClient();
  data->type = FRESCLIENT_DATA;
  data = fRegisterResourceClientEx(data, mode, crc("menu"), 0, FDEPLOY_FIRST, 0);
  mode->RemoveAllResourceClients(FRESCLIENT_STRINGTABLE, 0);
  EXPECT_FALSE(t->IsRegistered());
  EXPECT_FALSE(t->IsLoaded());
  EXPECT_EQ(t->refCount, 1);
  EXPECT_TRUE(data->IsRegistered());
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_STRINGTABLE], 0);
  t->Release();
  delete mode;  // releases the data client
  EXPECT_EQ(registered(), 0);
}

// The mode's requests go; the package keeps the others' largest and forgets the mode as its world.
TEST_F(ModeRelease, DeletingAModeWithdrawsItsPackageRequests) {
  CFMode* world = newMode();
  world->modeFlags |= FMODEFLAG_WORLD;
  CFMode* menu = newMode();
  CFPackage* level = fePackageHandler->SetPackagePriority("level", EFPackagePriority(4), world, 0);
  fePackageHandler->SetPackagePriority(level, EFPackagePriority(2), menu, 0);
  CFPackage* alone = fePackageHandler->SetPackagePriority("alone", EFPackagePriority(3), world, 0);
  ASSERT_EQ(level->owningWorld, world);
  fePackageHandler->flags &= ~FPACKAGEHANDLER_LISTSCHANGED;
  delete world;
  EXPECT_EQ(level->priority, 2);
  EXPECT_EQ(level->owningWorld, nullptr);
  EXPECT_EQ(alone->priority, 0);
  EXPECT_EQ(fePackageHandler->lists[0].prev, alone);
  EXPECT_TRUE(fePackageHandler->flags & FPACKAGEHANDLER_LISTSCHANGED);
  for (const TFPackageRequest& r : level->requests) EXPECT_NE(r.mode, world);
  delete menu;
  EXPECT_EQ(level->priority, 0);
}

// Popping a mode off the stack deletes it, and with it go its clients and requests.
TEST_F(ModeRelease, PoppedModeLetsGo) {
  loadTables("menu", {"menu.uk"});
  feModeStack = bkNew(0x100D) CFModeStack();
  CFMode* mode = newMode();
  feModeStack->Push(mode, nullptr);
  feModeStack->fRunActionQueue();
  ASSERT_EQ(feModeStack->Count(), 1);
  CFResourceClient* c = fRegisterResourceClientEx(table("menu.uk"), mode, crc("menu"), 0, FDEPLOY_FIRST, 0);
  std::vector<int> calls;
  c->AddCallback(nullptr, countCalls, &calls);
  CFPackage* p = fePackageHandler->SetPackagePriority("menu", EFPackagePriority(3), mode, 0);
  feModeStack->Pop(nullptr);
  feModeStack->fRunActionQueue();
  EXPECT_EQ(feModeStack->Count(), 0);
  EXPECT_EQ(registered(), 0);
  EXPECT_EQ(calls, (std::vector<int>{FRESCLIENTREASON_LOADED, FRESCLIENTREASON_UNLOADING}));
  EXPECT_EQ(p->priority, 0);
  delete feModeStack;
  feModeStack = nullptr;
}

// Records AddCallback allocated are freed with the client, whether removed first or not.
TEST_F(ModeRelease, CallbackRecordsGoWithTheirClient) {
  loadTables("menu", {"menu.uk"});
  CFResourceClient* c = fRegisterResourceClientEx(table("menu.uk"), nullptr, crc("menu"), 0, FDEPLOY_FIRST, 0);
  const uint32_t used = bHeap.used;
  std::vector<int> calls;
  _TFResourceClientCallback own{};
  c->AddCallback(&own, countCalls, &calls);  // the caller's record: never freed by the client
  c->AddCallback(nullptr, countCalls, &calls);
  c->AddCallback(nullptr, countCalls, &calls);
  EXPECT_GT(bHeap.used, used);
  c->Release();
  EXPECT_EQ(bHeap.used, used) << "the two heap records are freed";
  EXPECT_EQ(own.client, nullptr);
  EXPECT_EQ(calls.size(), 6u);  // each told of the load at once and of the unload

  // Through the handler: a shared mode-less client; the record still on it goes when its last reference does.
  _TFResourceClientCallback* n1 =
      feResourceHandler->AddCallback(nullptr, countCalls, &calls, crc("menu"), crc("menu.uk"), FRESCLIENT_STRINGTABLE);
  _TFResourceClientCallback* n2 =
      feResourceHandler->AddCallback(nullptr, countCalls, &calls, crc("menu"), crc("menu.uk"), FRESCLIENT_STRINGTABLE);
  ASSERT_EQ(n1->client, n2->client);
  EXPECT_EQ(n1->client->refCount, 2);
  feResourceHandler->RemoveCallback(n1, true);
  EXPECT_EQ(registered(), 1);
  n2->client->Release();
  EXPECT_EQ(registered(), 0);
  EXPECT_EQ(bHeap.used, used);
}

}  // namespace
