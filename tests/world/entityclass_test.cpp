/*
 * Builds a three-class table from hand-written descriptors and checks what the runtime makes of
 * it: lookup by name CRC, shared and private instances, script records, copying, blending and
 * shutdown. The fixture installs the table and starts the runtime before a test, and undoes both
 * in the opposite order. The tests share fGlobalEntityClasses, whose index is the class id; an
 * instance obtained by lookup or from a record carries a reference that must be released. The
 * lineage test works on descriptors alone and starts no runtime.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "tests/world/world_fixture.h"
#include "tools/name_crc.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

namespace {

struct TTestBase {
  int16_t count;
  float speed;
  uint32_t colour;
  uint32_t bits;
  char label[16];
  CFActionListEntry* actions;
};
// The parent's block comes first, so offsets given against TTestBase also hold inside a
// TTestChild. That is what lets kBaseValues fill the inherited part.
struct TTestChild {
  TTestBase base;
  int32_t extra;
};

constexpr TFValueDescriptor kBaseValues[] = {
    fValueInt(offsetof(TTestBase, count), 2, 3),
    fValueFloat(offsetof(TTestBase, speed), 2.5f),
    fValueHex8(offsetof(TTestBase, colour), 0x11223344u),
    fValueBits(offsetof(TTestBase, bits), 0x00000001u),
    fValueToken(offsetof(TTestBase, label), sizeof(TTestBase::label), "none"),
    fValueActionList(offsetof(TTestBase, actions)),
};
constexpr TFValueDescriptor kChildValues[] = {fValueInt(offsetof(TTestChild, extra), 4, -4)};

// "test class 0" and "test class 11" share home slot 0; NULL's home is 1, so the second probes to slot 2.
constexpr TFEntityClassDescriptor kBase = fDescribeEntityClass(
    "Test Class 0", 1, nullptr, "CTestNode", 0xB45E0001u, TFValueLayout{kBaseValues, 6, sizeof(TTestBase)},
    sizeof(TTestBase));
constexpr TFEntityClassDescriptor kChild =
    fDescribeEntityClass("Test Class 11", 2, &kBase, nullptr, 0xC41D0001u,
                         TFValueLayout{kChildValues, 1, sizeof(TTestChild)}, sizeof(TTestChild));
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kBase, &kChild};
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
// Fails the build if a changed hash or name removes the collision; the probe test would otherwise
// pass without probing.
static_assert(kData.crcs[0].classId == 1 && kData.crcs[1].classId == 0 && kData.crcs[2].classId == 2,
              "the test table holds a probe chain");

// Nulls the slots without releasing what they point to, so references have to be given back
// elsewhere.
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

TTestBase* base(CFEntityClass* c) {
  return reinterpret_cast<TTestBase*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
// The casts are unchecked: this fits class 2, while the block of class 1 ends before extra.
TTestChild* child(CFEntityClass* c) {
  return reinterpret_cast<TTestChild*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

struct EntityClassTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    // The table has to be in place first, because the start fills fGlobalEntityClasses from it.
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(3);
  }
  void TearDown() override {
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldHeapTest::TearDown();
  }
  // Matches whatever the case: "test class 11" finds the class described as "Test Class 11".
  static uint32_t crc(const char* name) { return bkStringLwrCRC(name, 0); }
};

TEST_F(EntityClassTest, LookupFollowsTheProbeChain) {
  CFEntityClass* null = frGetEntityClass(crc("CECEntityClassNULL"), 0);
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->classId, 0);
  EXPECT_STREQ(null->displayName, "CECEntityClassNULL");
  EXPECT_EQ(null->nameCrc, 0x53AB785Fu);
  frReleaseEntityClass(null);
  // Slot 0 holds class 1 and slot 1 holds class 0, so the search passes two entries that do not
  // match before it reaches class 2.
  CFEntityClass* second = frGetEntityClass(crc("test class 11"), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->classId, 2);
  frReleaseEntityClass(second);
  EXPECT_EQ(frGetEntityClass(crc("missing class 11"), 0), nullptr);  // home slot 3, empty
  EXPECT_EQ(frGetEntityClass(crc("missing class 2"), 0), nullptr);   // home slot 5, past the table
}

TEST_F(EntityClassTest, SharedAndPrivateInstances) {
  CFEntityClass* shared = fGlobalEntityClasses[1];
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->referenceCount, 1);
  EXPECT_TRUE(shared->flags & FENTCLASS_SHARED);
  CFEntityClass* a = frGetEntityClass(crc("Test Class 0"), 0);
  CFEntityClass* b = frGetEntityClass(crc("Test Class 0"), 0);
  EXPECT_EQ(a, shared);
  EXPECT_EQ(b, shared);
  // The registry's own reference plus those of a and b: 1 + 2 = 3.
  EXPECT_EQ(shared->referenceCount, 3);
  // A second argument of 1 asks for a private instance, which starts from the descriptor's
  // defaults with a single reference.
  CFEntityClass* p = frGetEntityClass(crc("Test Class 0"), 1);
  CFEntityClass* q = frGetEntityClass(crc("Test Class 0"), 1);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, q);
  EXPECT_NE(p, shared);
  EXPECT_EQ(p->referenceCount, 1);
  EXPECT_FALSE(p->flags & FENTCLASS_SHARED);
  EXPECT_EQ(base(p)->count, 3);
  EXPECT_EQ(base(p)->bits, 0x80000000u);  // the default is given in the file's bit order
  EXPECT_STREQ(base(p)->label, "none");
  EXPECT_EQ(child(fGlobalEntityClasses[2])->extra, -4);
  EXPECT_EQ(child(fGlobalEntityClasses[2])->base.speed, 2.5f);
  EXPECT_TRUE(fGlobalEntityClasses[2]->HasParentClass(1));
  EXPECT_FALSE(fGlobalEntityClasses[2]->HasParentClass(2));
  EXPECT_EQ(p->nodeClassCrc, tools::nameCrc("CTestNode"));
  // Takes shared from 3 back to 1, while p and q lose their last reference.
  for (CFEntityClass* c : {a, b, p, q}) frReleaseEntityClass(c);
  EXPECT_EQ(shared->referenceCount, 1);
}

// A lineage longer than the ancestor ids a class keeps: every class finds each ancestor, near or far,
// and nothing else.
constexpr int kLineage = FMAX_ENTITY_CLASS_ANCESTRY + 3;
// Generation N names N - 1 as its parent, so using one instantiates the chain down to 0, whose
// parent is null. Ids run from 100 upwards.
template <int N>
constexpr TFEntityClassDescriptor kGeneration =
    fDescribeEntityClass("Generation", EFEntityClassId(100 + N), &kGeneration<N - 1>, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0);
template <>
constexpr TFEntityClassDescriptor kGeneration<0> =
    fDescribeEntityClass("Generation", 100, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
template <int... N>
constexpr std::array<const TFEntityClassDescriptor*, sizeof...(N)> generations(std::integer_sequence<int, N...>) {
  return {&kGeneration<N>...};
}

TEST(EntityClassLineage, EveryAncestorNearOrFarIsFound) {
  const auto line = generations(std::make_integer_sequence<int, kLineage>{});
  for (int g = 0; g < kLineage; ++g) {
    const CIECDescribedEntityClass c(line[size_t(g)]);
    // Goes two ids past the last generation. For g = 2, ids 100 and 101 are ancestors, while its
    // own 102 and those above are not.
    for (int a = 0; a < kLineage + 2; ++a)
      EXPECT_EQ(c.HasParentClass(EFEntityClassId(100 + a)), a < g) << "generation " << g << ", ancestor " << a;
    EXPECT_FALSE(c.HasParentClass(1));
  }
}

TEST_F(EntityClassTest, Records) {
  tools::WorldScriptWriter w;
  // The number after the name selects the mode: 0 refers to the shared instance, 1 makes a private
  // one, 2 fills the shared one. The 99 after a record is a sentinel: reading it back shows that
  // the record consumed exactly its own values.
  w.entityClass("Test Class 0", 0, 0x1234, 0, 0).integer(99);
  // No layout is known for this class, so its three values have to be stepped over to reach the
  // 99.
  w.entityClass("No Such Class", 1, 0, 0, 3).integer(1).real(2.0f).token("three").integer(99);
  w.entityClass("Test Class 0", 1, 0, 0xBAD, 7).integer(8).real(0.5f).hex8(7).hex8(1).token("mine").integer(0);
  w.integer(99);
  w.entityClass("Test Class 11", 2, 0, 0xC41D0001u, 7).integer(5).real(1.0f).hex8(1).hex8(2).token("kid").integer(0);
  // The parent's six values came first; 42 is the child's own extra.
  w.integer(42).integer(99);
  w.noEntityClass().integer(99);
  for (const auto& script : bothEncodings(w)) {
    SCOPED_TRACE(script[0] == '#' ? "text" : "binary");
    ScriptParser s(script);
    CFWorldFileParser& p = s.parser;
    // The runtime is not restarted between the encodings, so this instance carries over from the
    // first pass to the second.
    CFEntityClass* shared = fGlobalEntityClasses[1];
    base(shared)->count = 77;  // a reference parses nothing
    CFEntityClass* ref = p.fGetNextEntityClass(1);
    EXPECT_EQ(ref, shared);
    EXPECT_EQ(base(ref)->count, 77);
    // Even a mere reference sets the node class CRC, and on the instance that others share.
    EXPECT_EQ(ref->nodeClassCrc, 0x1234u);
    EXPECT_EQ(p.fGetNextInt(), 99);
    EXPECT_EQ(p.fGetNextEntityClass(1), nullptr);
    EXPECT_EQ(p.errors, 1);
    EXPECT_EQ(p.fGetNextInt(), 99);
    CFEntityClass* own = p.fGetNextEntityClass(1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(p.errors, 2);  // signature mismatch: defaults, then parsed anyway
    EXPECT_EQ(base(own)->count, 8);
    EXPECT_EQ(base(own)->bits, 0x80000000u);
    EXPECT_STREQ(base(own)->label, "mine");
    EXPECT_EQ(p.fGetNextInt(), 99);
    CFEntityClass* filled = p.fGetNextEntityClass(1);
    EXPECT_EQ(filled, fGlobalEntityClasses[2]);
    EXPECT_EQ(child(filled)->extra, 42);
    EXPECT_EQ(child(filled)->base.count, 5);
    EXPECT_EQ(p.fGetNextInt(), 99);
    EXPECT_EQ(p.fGetNextEntityClass(1), nullptr);
    EXPECT_EQ(p.fGetNextInt(), 99);
    // Still 2: the record for no class gives null without counting an error.
    EXPECT_EQ(p.errors, 2);
    EXPECT_FALSE(p.fFailed());
    for (CFEntityClass* c : {ref, own, filled}) frReleaseEntityClass(c);
  }
}

TEST_F(EntityClassTest, ASharedRecordWithTheWrongSignatureFreesTheListItHeld) {
  tools::WorldScriptWriter w;
  w.entityClass("Test Class 0", 2, 0, 0xBAD, 7).integer(8).real(0.5f).hex8(7).hex8(1).token("again").integer(0);
  ScriptParser s(w.text());
  CFEntityClass* shared = fGlobalEntityClasses[1];
  // What an earlier record of the same shared instance parsed; the leak checker sees it if it is dropped.
  base(shared)->actions = new CFActionListEntry;
  CFEntityClass* refilled = s.parser.fGetNextEntityClass(1);
  ASSERT_EQ(refilled, shared);
  EXPECT_EQ(s.parser.errors, 1);
  // The record's final 0 is an empty list, so the field must be null afterwards and the old entry
  // freed.
  EXPECT_EQ(base(shared)->actions, nullptr);
  EXPECT_STREQ(base(shared)->label, "again");
  frReleaseEntityClass(refilled);
}

TEST_F(EntityClassTest, CopyAndBlendComeFromTheDescriptor) {
  CFEntityClass* a = frGetEntityClass(crc("Test Class 0"), 1);
  CFEntityClass* b = frGetEntityClass(crc("Test Class 0"), 1);
  base(a)->speed = 1.0f;
  base(b)->speed = 3.0f;
  base(a)->count = 10;
  base(b)->count = 20;
  CFEntityClass* copy = a->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->classId, 1);
  EXPECT_EQ(base(copy)->actions, nullptr);
  copy->CopyEntityClass(a);
  EXPECT_EQ(base(copy)->count, 10);
  // Halfway between: speed 1 + (3 - 1) * 0.5 = 2 and count 10 + (20 - 10) * 0.5 = 15.
  copy->BlendValues(a, b, 0.5f);
  EXPECT_EQ(base(copy)->speed, 2.0f);
  EXPECT_EQ(base(copy)->count, 15);
  for (CFEntityClass* c : {a, b, copy}) frReleaseEntityClass(c);
}

TEST_F(EntityClassTest, ShutdownEmptiesEverySlotAndLaterReleasesAreSafe) {
  CFEntityClass* held = frGetEntityClass(crc("Test Class 0"), 0);
  const int pools = bHeap.poolSlotsInUse;
  ASSERT_GE(pools, 1);
  // Gives back the registry's reference, so held drops from 2 to 1 and becomes the sole owner.
  frShutdownRuntime();
  for (int id = 0; id < 3; ++id) EXPECT_EQ(fGlobalEntityClasses[id], nullptr);
  EXPECT_EQ(held->referenceCount, 1);
  EXPECT_EQ(bHeap.poolSlotsInUse, pools);  // the pool outlives the registry for the instance still held
  frReleaseEntityClass(held);
  EXPECT_EQ(bHeap.poolSlotsInUse, pools - 1);
  frInitRuntimeEx(3);          // and the runtime starts again
  EXPECT_NE(fGlobalEntityClasses[2], nullptr);
}

// Each start registers the engine's node factories behind what was there before; the shutdown takes them
// (and anything registered since) away again, so starts in one process do not grow the registry.
TEST_F(EntityClassTest, EachStartRegistersTheSameFactoriesAgain) {
  const int started = fNoofRegisteredNodeFactories;
  frShutdownRuntime();
  const int before = fNoofRegisteredNodeFactories;
  EXPECT_LT(before, started);
  ASSERT_EQ(frRegisterNodeFactory("CGameNode", nullptr), 1);  // the game's, before the runtime starts
  for (int start = 0; start < 3; ++start) {
    frInitRuntimeEx(3);
    // The engine's rows number started - before, so with the game's one the total is before + 1 +
    // (started - before) = started + 1.
    EXPECT_EQ(fNoofRegisteredNodeFactories, started + 1);
    EXPECT_EQ(frRegisterNodeFactory("CLateNode", nullptr), 1);
    frShutdownRuntime();
    EXPECT_EQ(fNoofRegisteredNodeFactories, before + 1);  // the game's stays
  }
  // The shutdown keeps CGameNode, so the count is set back by hand before the runtime starts again
  // for TearDown.
  fNoofRegisteredNodeFactories = before;
  frInitRuntimeEx(3);
}

}  // namespace
