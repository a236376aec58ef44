// Resource clients bound to packages: sharing, deploy locations, any-package
// clients, callbacks, late clients and requirement links.
#include <string>
#include <vector>

#include "framework/CFTextureResource.h"
#include "tests/framework/resource_fixture.h"
#include "tools/texr_writer.h"

namespace {

// A non-null owner to pass along and nothing more: no CFMode lives at this address, so nothing
// these tests reach may read through it.
CFMode* const kMode = reinterpret_cast<CFMode*>(uintptr_t(0x1000));

tools::PackageEntrySpec texture(const std::string& name, int width, int height) {
  tools::TexrSpec recipe;
  tools::TexrImage image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel, so the 8 by 4 texture needs 128. The size has to follow width and
  // height.
  image.rgba.assign(size_t(width * height * 4), 0x80);
  recipe.frames = {image};
  return {name, std::nullopt, {tools::fourCC("TEXR")}, tools::writeTexture(recipe)};
}

// A texture client that reports its deletion.
struct TrackedTexture : CFTextureResource {
  TrackedTexture(const char* name, bool* deleted) : CFTextureResource(0, name), deleted(deleted) {}
  ~TrackedTexture() override { *deleted = true; }
  // Written by the destructor, so the flag has to outlive the client.
  bool* deleted;
};

// A string-table client (a plain kernel resource) that records the calls it gets.
struct Recorder : CFResource {
  // The log is optional and not owned. Several recorders can share one, which puts their loads
  // into a single order.
  explicit Recorder(const char* name, std::vector<std::string>* log = nullptr)
      : CFResource(0, name, EFResourceClientType(EBRESTYPE_STRINGTABLE)), log(log) {}
  int Load(_TBPackageIndex* index) override {
    // The base class does the loading first, and only a success is logged, so the log holds the
    // order of real loads. Entries carry the name CRC as a decimal number.
    const int ok = CFResource::Load(index);
    if (ok && log) log->push_back("load " + std::to_string(nameCRC));
    return ok;
  }
  void RequirementNotification(CFResourceClient* r, EFResourceClientReason reason) override {
    // The base class still gets the call, so recording does not replace its own handling.
    CFResource::RequirementNotification(r, reason);
    notifications.push_back(reason);
  }
  std::vector<std::string>* log;
  std::vector<int> notifications;
};

// Registers for the common owner mode with two package CRCs. Callers must go on with the returned
// client, because with sharing the one passed in may have been deleted in favour of another.
CFResourceClient* registerFor(CFResourceClient* c, unsigned int a, unsigned int b, EFDeployLocation where,
                              int share = 0) {
  return fRegisterResourceClientEx(c, kMode, a, b, where, share);
}

using ResourceClient = ResourceTest;

TEST_F(ResourceClient, TwoUsersOfOneTextureShareOneClientCountedTwice) {
  tools::PackageSpec recipe;
  recipe.entries = {texture("grass", 8, 4)};
  load("level", recipe);
  bool firstGone = false, secondGone = false;
  // The package is already fixed up, so registering is enough to load the client; no later event
  // is needed.
  CFResourceClient* a = registerFor(new TrackedTexture("grass", &firstGone), crc("level"), 0, FDEPLOY_FIRST, 1);
  CFResourceClient* b = registerFor(new TrackedTexture("grass", &secondGone), crc("level"), 0, FDEPLOY_FIRST, 1);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(secondGone);  // the second user's client made way for the shared one
  EXPECT_EQ(a->refCount, 2);
  ASSERT_TRUE(a->IsLoaded());
  auto* tex = static_cast<CFTextureResource*>(a);
  EXPECT_EQ(tex->width, 8);
  EXPECT_EQ(tex->height, 4);
  EXPECT_EQ(tex->frameCount, 1);
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_TEXTURE], 1);
  EXPECT_EQ(feResourceHandler->loadedCount[FRESCLIENT_TEXTURE], 1);

  // a and b are the same pointer, so this gives back one of two references and the texture stays
  // loaded. The next Release deletes it, after which neither pointer may be used.
  EXPECT_EQ(a->Release(), 1);
  EXPECT_TRUE(a->IsLoaded());
  EXPECT_FALSE(firstGone);
  EXPECT_EQ(b->Release(), 0);
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_TEXTURE], 0);
  EXPECT_EQ(feResourceHandler->loadedCount[FRESCLIENT_TEXTURE], 0);
  // The highest count is a peak and stays at 1 when the other two fall back to 0.
  EXPECT_EQ(feResourceHandler->highestCount[FRESCLIENT_TEXTURE], 1);
  // The ring is empty when its head points to itself, so the client has also been unlinked.
  EXPECT_EQ(feResourceHandler->ring.next, &feResourceHandler->ring);
}

TEST_F(ResourceClient, WithoutSharingEveryUserHasItsOwnClient) {
  loadTables("level", {"menu"});
  CFResourceClient* a = registerFor(new Recorder("menu"), crc("level"), 0, FDEPLOY_FIRST, 0);
  CFResourceClient* b = registerFor(new Recorder("menu"), crc("level"), 0, FDEPLOY_FIRST, 1);
  EXPECT_NE(a, b);  // a was not registered shareable, so b could not take it
  EXPECT_TRUE(a->IsLoaded() && b->IsLoaded());
  a->Release();
  b->Release();
}

TEST_F(ResourceClient, SpoofedLocationNeedsBothPackages) {
  // Both orders of arrival; the client loads from the first package only.
  for (bool firstComesFirst : {true, false}) {
    SCOPED_TRACE(firstComesFirst);
    // Registered before either package exists, so it has to wait. The first CRC names the package
    // to load from, the second the one that must merely be present.
    CFResourceClient* c = registerFor(new Recorder("menu"), crc("own"), crc("other"), FDEPLOY_SPOOFED);
    ASSERT_TRUE(c->IsRegistered());
    EXPECT_EQ(c->spoofedPackageCRC, crc("other"));
    CFPackage* own = nullptr;
    CFPackage* other = nullptr;
    if (firstComesFirst) own = loadTables("own", {"menu"});
    else other = loadTables("other", {"unrelated"});
    EXPECT_FALSE(c->IsLoaded());
    if (firstComesFirst) other = loadTables("other", {"unrelated"});
    else own = loadTables("own", {"menu"});
    ASSERT_TRUE(c->IsLoaded());
    // The package ID shows where the resource came from; the other package holds no menu at all.
    EXPECT_TRUE(bkPackageIDEqual(static_cast<CFResource*>(c)->resource->package, own->index->id));

    // The resource itself lies in the package that stays, yet losing the second one unloads the
    // client. Bringing it back loads the client again.
    unload(other);
    EXPECT_FALSE(c->IsLoaded());
    other = loadTables("other", {"unrelated"});
    EXPECT_TRUE(c->IsLoaded());
    unload(own);
    EXPECT_FALSE(c->IsLoaded());
    // Both packages have to be unloaded before the next round, which expects the client to find
    // neither at first.
    unload(other);
    c->Release();
  }
}

TEST_F(ResourceClient, AnyPackageTakesTheFirstHolderAndMovesOnWhenItGoes) {
  CFPackage* without = loadTables("plain", {"other"}, 1);
  // Loaded before the package on list 2, so that the order of the lists, not that of loading,
  // decides. The package on list 1 comes earlier in the walk but has no menu and is passed over.
  CFPackage* second = loadTables("second", {"menu"}, 3);
  CFPackage* first = loadTables("first", {"menu"}, 2);
  loadTables("zero", {"menu"}, 0);  // list 0 packages are never looked at
  CFResourceClient* c = registerFor(new Recorder("menu"), 0, 0, FDEPLOY_ANY);
  ASSERT_TRUE(c->IsLoaded());
  EXPECT_TRUE(c->flags & FRESCLIENT_ANYPACKAGE);
  // While loaded, the client carries the CRC of the package that serves it, and the flag remembers
  // that any package will do.
  EXPECT_EQ(c->packageCRC, crc("first"));  // list 2 is walked before list 3
  unload(first);
  ASSERT_TRUE(c->IsLoaded());
  EXPECT_EQ(c->packageCRC, crc("second"));
  unload(second);
  EXPECT_FALSE(c->IsLoaded());
  // With no holder left the CRC returns to the any-package mark, which lets a later package serve
  // it. The package on list 0 still has a menu but does not count.
  EXPECT_EQ(c->packageCRC, FRESCLIENT_ANYPACKAGECRC);
  // A package fixed up later is offered to it.
  loadTables("third", {"menu"}, 1);
  EXPECT_TRUE(c->IsLoaded());
  EXPECT_EQ(c->packageCRC, crc("third"));
  (void)without;
  c->Release();
}

// One callback as received. The client pointers are kept for comparison and do not hold a
// reference.
struct Call {
  int reason;
  CFResourceClient* client;
  CFResourceClient* other;
};
void recordCall(EFResourceClientReason reason, CFResourceClient* client, CFResourceClient* other, void* user) {
  // The user pointer is the test's vector, which must outlive the registered callback.
  static_cast<std::vector<Call>*>(user)->push_back({reason, client, other});
}

TEST_F(ResourceClient, CallbacksHearLoadsAndUnloads) {
  std::vector<Call> calls;
  CFPackage* p = loadTables("level", {"menu"});
  CFResourceClient* c = registerFor(new Recorder("menu"), crc("level"), 0, FDEPLOY_FIRST);
  _TFResourceClientCallback* node = c->AddCallback(nullptr, recordCall, &calls);
  ASSERT_EQ(calls.size(), 1u);  // loaded already: told at once
  EXPECT_EQ(calls[0].reason, FRESCLIENTREASON_LOADED);
  EXPECT_EQ(calls[0].other, nullptr);
  unload(p);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].reason, FRESCLIENTREASON_UNLOADING);
  p = loadTables("level", {"menu"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].reason, FRESCLIENTREASON_LOADED);
  // Passing true makes the removal itself report an unload to this callback, although the client
  // stays loaded. The real unload that follows then adds no fifth call.
  c->RemoveCallback(node, true);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].reason, FRESCLIENTREASON_UNLOADING);
  unload(p);
  EXPECT_EQ(calls.size(), 4u);
  c->Release();
}

TEST_F(ResourceClient, HandlerCallbacksShareAModelessClient) {
  std::vector<Call> calls;
  _TFResourceClientCallback* n1 =
      feResourceHandler->AddCallback(nullptr, recordCall, &calls, crc("level"), crc("menu"), FRESCLIENT_STRINGTABLE);
  // Same package, name and type as the first request, so no second client is made: both nodes
  // point to one client, which counts a reference for each.
  _TFResourceClientCallback* n2 =
      feResourceHandler->AddCallback(nullptr, recordCall, &calls, crc("level"), crc("menu"), FRESCLIENT_STRINGTABLE);
  ASSERT_EQ(n1->client, n2->client);
  CFResourceClient* c = n1->client;
  EXPECT_EQ(c->refCount, 2);
  EXPECT_EQ(c->ownerMode, nullptr);
  EXPECT_TRUE(c->flags & FRESCLIENT_KERNELRESOURCE);
  // Nothing is told on registration because the package is not there yet. Its arrival gives one
  // call per callback, hence 2.
  EXPECT_TRUE(calls.empty());
  loadTables("level", {"menu"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].reason, FRESCLIENTREASON_LOADED);
  feResourceHandler->RemoveCallback(n1, true);
  EXPECT_EQ(calls.back().reason, FRESCLIENTREASON_UNLOADING);
  // Still valid to read, since the second callback holds the client. Removing that one drops the
  // last reference.
  EXPECT_EQ(c->refCount, 1);
  feResourceHandler->RemoveCallback(n2, true);
  EXPECT_EQ(feResourceHandler->ring.next, &feResourceHandler->ring);  // released and gone
}

TEST_F(ResourceClient, LateClientsAreOfferedAFreshPackageLast) {
  std::vector<std::string> order;
  // Registered first on purpose, so that the order of registration cannot be what puts it last.
  CFResourceClient* sector = registerFor(new Recorder("sector", &order), crc("level"), 0, FDEPLOY_FIRST);
  // Set before the package arrives, because the flag matters at the moment the package is offered
  // to its clients.
  sector->flags |= FRESCLIENT_LATE;
  CFResourceClient* a = registerFor(new Recorder("a", &order), crc("level"), 0, FDEPLOY_FIRST);
  CFResourceClient* b = registerFor(new Recorder("b", &order), crc("level"), 0, FDEPLOY_FIRST);
  CFPackage* p = loadTables("level", {"a", "b", "sector"});
  const std::vector<std::string> expected = {"load " + std::to_string(crc("a")), "load " + std::to_string(crc("b")),
                                             "load " + std::to_string(crc("sector"))};
  EXPECT_EQ(order, expected);
  // A revived package is offered in the same two passes.
  order.clear();
  // Begins the unload without finishing it: the clients let go of their resources, but the package
  // can still be revived by fLoad.
  p->fBeginUnload(1);
  EXPECT_FALSE(sector->IsLoaded());
  EXPECT_EQ(p->fLoad(), 1);
  EXPECT_EQ(order, expected);
  for (CFResourceClient* c : {sector, a, b}) c->Release();
}

TEST_F(ResourceClient, RequirementLinksFollowBothEnds) {
  std::vector<Call> calls;
  auto* dependent = static_cast<Recorder*>(registerFor(new Recorder("d"), crc("dpkg"), 0, FDEPLOY_FIRST));
  auto* required = static_cast<Recorder*>(registerFor(new Recorder("r"), crc("rpkg"), 0, FDEPLOY_FIRST));
  // The link takes a reference to the required client, so its count goes from 1 to 2 and it cannot
  // vanish while something depends on it.
  ASSERT_EQ(dependent->fAddRequirement(required), 1);
  EXPECT_EQ(dependent->requirementCount, 1);
  EXPECT_EQ(required->refCount, 2);
  dependent->AddCallback(nullptr, recordCall, &calls);

  loadTables("dpkg", {"d"});
  // The dependent's own load is not a requirement event, so its notification list stays empty.
  EXPECT_TRUE(dependent->notifications.empty());
  CFPackage* rpkg = loadTables("rpkg", {"r"});
  ASSERT_EQ(dependent->notifications, std::vector<int>{FRESCLIENTREASON_LOADED});
  EXPECT_EQ(dependent->loadedRequirementCount, 1);
  ASSERT_FALSE(calls.empty());
  // One event, two views: the dependent's method receives the plain loaded reason, while its
  // callbacks hear that a link became available, with the required client as the other party.
  // Unloading is split the same way into unloading and link going.
  EXPECT_EQ(calls.back().reason, FRESCLIENTREASON_LINKAVAILABLE);
  EXPECT_EQ(calls.back().other, required);

  unload(rpkg);
  EXPECT_EQ(dependent->notifications.back(), FRESCLIENTREASON_UNLOADING);
  EXPECT_EQ(dependent->loadedRequirementCount, 0);
  EXPECT_EQ(calls.back().reason, FRESCLIENTREASON_LINKGOING);
  EXPECT_TRUE(required->notifications.empty());  // the required end is not told

  // Releasing the dependent releases its hold on the requirement.
  required->AddRef();
  EXPECT_EQ(dependent->Release(), 0);
  EXPECT_EQ(required->refCount, 2);
  EXPECT_EQ(required->dependents, nullptr);
  required->Release();
  required->Release();
}

// 1 means that waiting is pointless and 0 that the resource may still come. The three states are:
// package unknown, package requested, and package loaded without the resource.
TEST_F(ResourceClient, MissingTellsWhetherToKeepWaiting) {
  CFResourceClient* c = registerFor(new Recorder("menu"), crc("level"), 0, FDEPLOY_FIRST);
  EXPECT_EQ(c->Missing(), 1);  // the package handler does not know the package
  // Makes the package known to the handler without loading it, which is what turns the answer from
  // 1 to 0.
  fePackageHandler->SetPackagePriority("level", EFPackagePriority(2), nullptr, 0);
  EXPECT_EQ(c->Missing(), 0);  // asked for, not loaded yet
  loadTables("level", {"other"}, 2);
  EXPECT_FALSE(c->IsLoaded());
  EXPECT_EQ(c->Missing(), 1);  // loaded without it
  c->Release();
}

// A package whose image failed to load (damaged on the disc) will not bring the resource either: waiting for
// it would hold a world, or the boot, for ever.
TEST_F(ResourceClient, APackageThatFailedToLoadLeavesItsResourcesMissing) {
  CFResourceClient* c = registerFor(new Recorder("script"), crc("damaged"), 0, FDEPLOY_FIRST);
  CFPackage* p = fePackageHandler->SetPackagePriority("damaged", EFPackagePriority(4), nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(c->Missing(), 0);
  // Set by hand, as no loader runs in this test. The package is still known and requested, so the
  // flag alone turns the answer to 1.
  p->flags |= FPACKAGE_LOADERROR;
  EXPECT_EQ(c->Missing(), 1);
  c->Release();
}

TEST_F(ResourceClient, ChangingThePackageReloadsFromTheNewOne) {
  loadTables("one", {"menu"});
  CFPackage* two = loadTables("two", {"menu"});
  CFResourceClient* c = registerFor(new Recorder("menu"), crc("one"), 0, FDEPLOY_FIRST);
  ASSERT_TRUE(c->IsLoaded());
  const uint32_t stamp = c->validation.value;
  // The new package is already loaded, so the client unloads from the old one and loads again
  // within this call.
  c->SetPackageCRC(crc("two"));
  ASSERT_TRUE(c->IsLoaded());
  // The stamp changes with the reload, so whoever kept the old value can tell that the contents
  // were replaced.
  EXPECT_NE(c->validation.value, stamp);
  // Both packages hold an identical menu table, so only the package ID shows which one now serves
  // the client.
  EXPECT_TRUE(bkPackageIDEqual(static_cast<CFResource*>(c)->resource->package, two->index->id));
  c->Release();
}

}  // namespace
