// The resource handler: registration by deploy location, searches, replicas
// and the link pool.
#include <vector>

#include "framework/CFDataResource.h"
#include "tests/framework/resource_fixture.h"

namespace {

// Registers, finds, replicates and links resource clients through the global feResourceHandler and
// checks the counts and references that result. A test makes a client, registers it under a mode
// and a package CRC, searches for it or ties it to another, and gives it back with Release. The
// two modes are made-up addresses that the tests only compare, so each stands for an identity and
// nothing more.
CFMode* const kModeA = reinterpret_cast<CFMode*>(uintptr_t(0x1000));
CFMode* const kModeB = reinterpret_cast<CFMode*>(uintptr_t(0x2000));

// The client comes with one reference, which the test must give back with Release.
CFResource* table(const char* name) { return new CFResource(0, name, FRESCLIENT_STRINGTABLE); }

using ResourceHandler = ResourceTest;

TEST_F(ResourceHandler, DeployLocationsPickThePackage) {
  struct Case {
    int location;
    uint32_t package, spoof;
    bool registered;
  };
  // Two different CRCs, so that a location picking the wrong package would show.
  const unsigned int a = crc("a"), b = crc("b");
  // The values 5 and -1 lie outside the named locations and end like FDEPLOY_NONE, with the client
  // unregistered and both CRCs 0.
  const Case cases[] = {
      {FDEPLOY_NONE, 0, 0, false},  {FDEPLOY_FIRST, a, 0, true}, {FDEPLOY_SECOND, b, 0, true},
      {FDEPLOY_SPOOFED, a, b, true}, {FDEPLOY_ANY, FRESCLIENT_ANYPACKAGECRC, 0, true}, {5, 0, 0, false},
      {-1, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.location);
    CFResource* c = table("menu");
    CFResourceClient* got = fRegisterResourceClientEx(c, kModeA, a, b, EFDeployLocation(k.location), 0);
    // The client is returned even when it was not registered, so only IsRegistered tells the two
    // outcomes apart.
    EXPECT_EQ(got, c);
    EXPECT_EQ(c->IsRegistered(), k.registered);
    EXPECT_EQ(c->packageCRC, k.package);
    EXPECT_EQ(c->spoofedPackageCRC, k.spoof);
    if (k.registered) {
      EXPECT_EQ(c->ownerMode, kModeA);
      // The CRCs are swapped here, so FDEPLOY_SECOND would pick a. The case that holds b would
      // change if a second registration took effect.
      EXPECT_EQ(fRegisterResourceClientEx(c, kModeB, b, a, FDEPLOY_SECOND, 0), c);  // registered: unchanged
      EXPECT_EQ(c->packageCRC, k.package);
    }
    c->Release();
  }
  // Four cases register, but each client is released before the next is made. The count therefore
  // returns to 0 while the peak stays at 1.
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_STRINGTABLE], 0);
  EXPECT_EQ(feResourceHandler->highestCount[FRESCLIENT_STRINGTABLE], 1);
}

TEST_F(ResourceHandler, FindMatchesModeLocationNameAndKind) {
  const unsigned int a = crc("a"), b = crc("b");
  // Both clients have the same name, mode and package a, so a search must tell them apart by
  // location and shareability.
  CFResourceClient* shared = fRegisterResourceClientEx(table("menu"), kModeA, a, b, FDEPLOY_SPOOFED, 1);
  CFResourceClient* own = fRegisterResourceClientEx(table("menu"), kModeA, a, 0, FDEPLOY_FIRST, 0);
  // The lambda keeps a and b fixed, so a lookup can vary one criterion against the two hits that
  // follow.
  auto find = [&](unsigned int name, CFMode* mode, int location, int share, unsigned int kernel,
                  EFResourceClientType type = FRESCLIENT_STRINGTABLE) {
    return feResourceHandler->FindResourceClientEx(name, type, mode, a, b, EFDeployLocation(location), share, kernel);
  };
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_SPOOFED, 1, 1), shared);
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_FIRST, 0, 1), own);
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_FIRST, 1, 1), nullptr);  // not shareable
  EXPECT_EQ(find(crc("menu"), kModeB, FDEPLOY_SPOOFED, 1, 1), nullptr);
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_SPOOFED, 1, 0), nullptr);  // kernel-resource flag differs
  EXPECT_EQ(find(crc("other"), kModeA, FDEPLOY_SPOOFED, 1, 1), nullptr);
  // FDEPLOY_SECOND asks for package b, which is only the spoofed CRC of the shared client and the
  // package of neither.
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_SECOND, 0, 1), nullptr);
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_SPOOFED, 1, 1, FRESCLIENT_TEXTURE), shared);  // type not compared
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_SPOOFED, 1, 1, FRESCLIENT_NONE), nullptr);
  EXPECT_EQ(find(crc("menu"), kModeA, FDEPLOY_NONE, 0, 1), nullptr);
  EXPECT_EQ(find(crc("menu"), kModeA, 5, 0, 1), nullptr);
  shared->Release();
  own->Release();
}

TEST_F(ResourceHandler, ReplicaCopiesNameAndPackageAndRegistersUnshared) {
  loadTables("level", {"menu"});
  // Registered as shareable, so that the missing flag on the copy shows it is not carried over.
  CFResourceClient* c = fRegisterResourceClientEx(table("menu"), kModeA, crc("level"), 0, FDEPLOY_FIRST, 1);
  CFResourceClient* copy = c->ReplicateResourceClient(nullptr, kModeB);
  ASSERT_NE(copy, c);
  EXPECT_EQ(copy->type, FRESCLIENT_STRINGTABLE);
  EXPECT_EQ(copy->nameCRC, crc("menu"));
  EXPECT_EQ(copy->ownerMode, kModeB);
  EXPECT_TRUE(copy->IsLoaded());
  EXPECT_FALSE(copy->flags & FRESCLIENT_SHAREABLE);
  // With no mode the copy stays unregistered, and so it is not loaded although the package is
  // present.
  CFResourceClient* loose = c->ReplicateResourceClient(nullptr, nullptr);
  EXPECT_FALSE(loose->IsRegistered());
  EXPECT_FALSE(loose->IsLoaded());
  for (CFResourceClient* x : {c, copy, loose}) x->Release();
}

TEST_F(ResourceHandler, AnExhaustedLinkPoolRefusesWithoutLosingARecord) {
  const int capacity = feResourceHandler->linkCapacity;
  ASSERT_EQ(capacity, 1024);
  CFResourceClient* required = table("r");
  std::vector<CFResourceClient*> dependents;
  // A requirement uses two link records, so 512 of them empty the pool of 1024.
  for (int i = 0; i < capacity / 2; ++i) {
    dependents.push_back(table("d"));
    ASSERT_EQ(dependents.back()->fAddRequirement(required), 1);
  }
  // One reference is the test's own and each of the 512 links holds another, 513 in all.
  EXPECT_EQ(required->refCount, 1 + capacity / 2);
  CFResourceClient* late = table("late");
  // Takes the text reported so far, so that the next take holds only what the refusal writes.
  hostOsTakeReport();
  EXPECT_EQ(late->fAddRequirement(required), 0);
  EXPECT_NE(hostOsTakeReport().find("CFResourceHandler: ERROR - Out of resource links\n"), std::string::npos);
  EXPECT_EQ(late->requirementCount, 0);
  EXPECT_EQ(late->requirements, nullptr);
  EXPECT_EQ(required->refCount, 1 + capacity / 2);
  EXPECT_EQ(feResourceHandler->fAllocLink(), nullptr);

  // With one record free a link still needs two: refused, and the free record stays free.
  dependents.back()->Release();
  // The released client leaves the vector too, or the cleanup loop would release it a second time.
  dependents.pop_back();
  CFResourceClient* holder = table("holder");
  // That release freed two records, and taking one leaves exactly one free.
  TFResourceLink* one = feResourceHandler->fAllocLink();
  ASSERT_NE(one, nullptr);
  one->client = holder;
  EXPECT_EQ(late->fAddRequirement(required), 0);
  feResourceHandler->fFreeLink(one);
  // This needs both records, so it succeeds only if the refused attempt before it gave back the
  // one it could get.
  EXPECT_EQ(late->fAddRequirement(required), 1);

  for (CFResourceClient* d : dependents) d->Release();
  late->Release();
  holder->Release();
  // The dependents' links went with them, along with the references those links held.
  EXPECT_EQ(required->refCount, 1);
  EXPECT_EQ(required->dependents, nullptr);
  required->Release();
}

}  // namespace
