/*
 * Exercises the global resource tree, in which records are registered by CRC, type, package and
 * group, then found, walked, deleted and reported at shutdown. The fixture swaps its own loaders
 * and delete functions into the global per-type tables and restores the saved ones afterwards.
 * Records arrive in two ways: the package tests build a package, open it from disc or as a memory
 * image and let the table's loaders run, while the tree tests register bare records directly. Two
 * globals, the load log and the delete counter, carry what those functions saw back to the tests,
 * and set-up clears both before a test runs.
 */
#include <functional>
#include <numeric>

#include "collision/collision_startup.h"
#include "simulation/simulation_startup.h"
#include "tests/kernel/package_test_util.h"

namespace {
using namespace packagetest;

// A plain record for tests; the delete function counts and frees it.
struct TestResource {
  // Has to stay the first member: newRecord hands out its address and deleteRecord casts that
  // address back to the whole object.
  _TBResourceInfo info;
};
// Raised by deleteRecord, so it also counts the calls that a test makes itself.
int deletedCount = 0;
std::vector<std::pair<int, unsigned>> loadLog;  // (type, crc) in load order

// The braces initialise the whole object, so the CRC is the one field that still needs a value
// here. The caller owns the record until it is registered.
_TBResourceInfo* newRecord(unsigned crc) {
  auto* r = bkNew(0x1000) TestResource{};
  r->info.crc = crc;
  return &r->info;
}
void deleteRecord(_TBResourceInfo* r) {
  ++deletedCount;
  delete reinterpret_cast<TestResource*>(r);
}
// The loader signature passes a package and a CRC but no type, so the type is baked in as a
// template argument and the tables get a separate instantiation per slot.
template <int Type>
_TBResourceInfo* recordingLoad(_TBPackageIndex*, unsigned crc) {
  loadLog.push_back({Type, crc});
  return newRecord(crc);
}

struct Resources : DiscFixture {
  // Copies of the process-wide tables. Without them, the test functions would stay installed for
  // whatever runs next.
  TBResLoadFunction savedLoad[EBRESTYPE_NUMTYPES];
  TBResDeleteFunction savedDelete[EBRESTYPE_NUMTYPES];
  void SetUp() override {
    DiscFixture::SetUp();
    // Copied after the base set-up, so registrations made there are part of what TearDown puts
    // back.
    std::copy(std::begin(bResLoadFunction), std::end(bResLoadFunction), savedLoad);
    std::copy(std::begin(bResDeleteFunction), std::end(bResDeleteFunction), savedDelete);
    // Test loaders for the types this package uses, recording the order they run in.
    bResLoadFunction[0] = recordingLoad<0>;
    bResLoadFunction[16] = recordingLoad<16>;
    bResLoadFunction[17] = recordingLoad<17>;
    bResLoadFunction[18] = recordingLoad<18>;
    // Type 1 gets a delete function but no test loader, because actor records here come from add()
    // and not from a package.
    for (int t : {0, 1, 16, 17, 18}) bResDeleteFunction[t] = deleteRecord;
    deletedCount = 0;
    loadLog.clear();
  }
  void TearDown() override {
    // The base tear-down goes first, while deleteRecord is still in the table: a record it deletes
    // must be freed by the function that matches newRecord's allocation.
    DiscFixture::TearDown();
    std::copy(std::begin(savedLoad), std::end(savedLoad), bResLoadFunction);
    std::copy(std::begin(savedDelete), std::end(savedDelete), bResDeleteFunction);
  }
  // Registers a bare record without any package. packageWord holds the package number from bit 1
  // upwards, so package 2 is passed as 2u << 1; bit 0 is the mark of a memory image.
  _TBResourceInfo* add(unsigned crc, int type, uint32_t packageWord = 0, int group = 0) {
    _TBResourceInfo* r = newRecord(crc);
    // Gone when add returns, so the tree can use it only during the call.
    _TBPackageIndex fake{};
    fake.id = packageWord;
    bAddGlobalResource(r, &fake, type, group);
    return r;
  }
};

// Seven entries make eight resources, since "both.a" has two tags. Four of the eight are textures:
// tex.c, tex.a, tex.b and both.a.
tools::PackageSpec mixedPackage() {
  tools::PackageSpec recipe;
  recipe.id = 40;
  recipe.blockSize = 32;
  // Data order (disc order) differs from CRC order.
  for (const char* name : {"tex.c", "sub.a", "tex.a", "mat.a", "bld.a", "tex.b", "both.a"}) {
    // Goes by the first letter. "both.a" falls through to BLDR like "bld.a" and gets its real pair
    // of tags below.
    std::string tag = name[0] == 't' ? "TEXR" : name[0] == 's' ? "SUBT" : name[0] == 'm' ? "MTRL" : "BLDR";
    std::vector<std::string> tags = {tag};
    if (std::string(name) == "both.a") tags = {"SUBT", "TEXR"};
    recipe.entries.push_back(entry(name, tags, bytesOf(name)));
  }
  return recipe;
}

// Models the load order independently of the loader: types in a fixed sequence, and within a type
// the entries in data order or by ascending CRC. In data order, type 0 of mixedPackage gives
// tex.c, tex.a, tex.b, both.a, and type 16 then gives sub.a, both.a.
std::vector<std::pair<int, unsigned>> expectedOrder(const tools::PackageSpec& recipe, bool diskOrder) {
  std::vector<size_t> order(recipe.entries.size());
  // Sorts indices instead of entries, so the recipe stays untouched and serves both orders.
  std::iota(order.begin(), order.end(), 0);
  if (!diskOrder)
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return tools::nameCrc(recipe.entries[a].name) < tools::nameCrc(recipe.entries[b].name); });
  std::vector<std::pair<int, unsigned>> out;
  // The sequence is not numeric: 18, 19, 20 and 17 come before 0, and 16 comes last. An entry with
  // two tags therefore appears twice, at two different places.
  for (int type : {18, 19, 20, 17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
    for (size_t i : order)
      for (uint32_t tag : recipe.entries[i].tags)
        if (tag == resourceTypeTag[type]) out.push_back({type, tools::nameCrc(recipe.entries[i].name)});
  return out;
}

TEST_F(Resources, LoadOrderByTypeThenDiscOrTableOrder) {
  const tools::PackageSpec recipe = mixedPackage();
  const std::vector<uint8_t> bytes = tools::writePackage(recipe);
  writeDiscFile("PACKAGES_REV/mixed.rev", bytes);
  _TBPackageIndex* file = bkOpenPackage("mixed");
  ASSERT_NE(file, nullptr);
  // The mask has a bit per type, so all ones selects every type; 5 is the group and a filter tag
  // of 0 filters nothing.
  EXPECT_EQ(bLoadPackageResources(file, 0xFFFFFFFFu, 5, 0), 8);
  EXPECT_EQ(loadLog, expectedOrder(recipe, true));
  // Deletes by package id while the package is still open, so the count shows this call's work and
  // not that of closing.
  bDeletePackageResources(file->id, 0xFFFFFFFFu);
  EXPECT_EQ(deletedCount, 8);
  bkClosePackage(file);

  // The comparison below is against the whole log, so the eight disc loads have to go first.
  loadLog.clear();
  // The same bytes as a memory image: entries of a type now load in table order, which is by CRC.
  _TBPackageIndex* image = bFixupPackage("mixed", 0, heapImage(bytes), unsigned(bytes.size()));
  EXPECT_EQ(bLoadPackageResources(image, 0xFFFFFFFFu, 5, 0), 8);
  EXPECT_EQ(loadLog, expectedOrder(recipe, false));
  bkClosePackage(image);
  // No explicit delete came before this, so closing the image is what removed its textures.
  EXPECT_EQ(bkWalkResourceList(EBRESTYPE_TEXTURE, nullptr), nullptr);
}

TEST_F(Resources, MaskAndFilterTag) {
  const std::vector<uint8_t> bytes = tools::writePackage(mixedPackage());
  _TBPackageIndex* image = bFixupPackage("mixed", 0, heapImage(bytes), unsigned(bytes.size()));
  EXPECT_EQ(bLoadPackageResources(image, 1u << 0, 2, 0), 4);  // textures only
  // With a filter tag, an entry must have that tag besides the selected type. sub.a is a subtitle
  // without TEXR, which leaves both.a alone.
  EXPECT_EQ(bLoadPackageResources(image, 1u << 16, 2, tools::fourCC("TEXR")), 1);  // subtitles also tagged TEXR
  ASSERT_EQ(loadLog.back().second, tools::nameCrc("both.a"));
  _TBResourceInfo* r = bFindResourceByGroup(tools::nameCrc("tex.b"), 2, EBRESTYPE_TEXTURE);
  ASSERT_NE(r, nullptr);
  // The recipe's id 40 moves up one bit and bit 0 marks the image: 40 * 2 + 1 = 81.
  EXPECT_EQ(r->package, (40u << 1) | 1u);
  EXPECT_EQ(r->user, 0u);
  bkClosePackage(image);
}

// Equal CRCs may coexist in the tree. The package word then decides between them, either as a
// preference or, with flags bit 0, as a condition.
TEST_F(Resources, SameCrcInTwoPackages) {
  _TBResourceInfo* a = add(0x12345678, 0, 1u << 1);
  _TBResourceInfo* b = add(0x12345678, 0, 2u << 1);
  EXPECT_EQ(bFindResourceByPackage(0x12345678, 2u << 1, 0), b);
  EXPECT_EQ(bFindResourceByPackage(0x12345678, (1u << 1) | 1u, 0), a);  // the image bit does not count
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, 0x12345678, 2u << 1, 0, 0), b);
  EXPECT_EQ(bFindResource(0x12345678, EBRESTYPE_ANY), a);  // nearer the root
  // Flags bit 0: only that package.
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, 0x12345678, 3u << 1, 0, 1), nullptr);
  // Without the flag the package is a preference: package 3 has no such record, so the search
  // falls back to the first match.
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, 0x12345678, 3u << 1, 0, 0), a);
  // The type has to match even in the fallback; both records are textures.
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_ACTOR, 0x12345678, 2u << 1, 0, 0), nullptr);
}

TEST_F(Resources, GroupsAndTheKeepMarker) {
  _TBResourceInfo* r = newRecord(77);
  // Set before registering, because the keep marker tells the tree to leave the record's own group
  // alone.
  r->group = 9;
  bAddGlobalResource(r, nullptr, 1, BRESGROUP_KEEP);
  EXPECT_EQ(r->group, 9);
  EXPECT_EQ(bFindResourceByGroup(77, 9, 1), r);
  EXPECT_EQ(bFindResourceByGroup(77, BRESGROUP_ANY, 1), r);
  EXPECT_EQ(bFindResourceByGroup(77, 8, 1), nullptr);
  add(78, 1, 0, 8);
  add(79, 0, 0, 8);
  // Both conditions must hold. Record 78 goes, 79 survives by its type and 77 by its group.
  bDeleteResourceGroup(1u << 1, 8);  // actors of group 8
  EXPECT_EQ(bFindResource(78, 1), nullptr);
  EXPECT_NE(bFindResource(79, 0), nullptr);
  EXPECT_NE(bFindResource(77, 1), nullptr);
  EXPECT_EQ(deletedCount, 1);
}

// With the language "f", a name that exists only as name + "_f" is found, and then comes from the cache.
TEST_F(Resources, LanguageFallbackAndCache) {
  bkSetLanguage(BLANGUAGE_FRENCH);
  // The look-up is handed only this number and not the name, so it has to derive the CRC of the
  // suffixed name from it. No record is registered under the bare "title".
  const unsigned base = bkStringCRC("title", 0);
  _TBResourceInfo* french = add(bkStringCRC("title_f", 0), 0, 5u << 1);
  _TBResourceInfo* german = add(bkStringCRC("title_d", 0), 0, 5u << 1);
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, base, 5u << 1, 0, 0), french);
  // The repeat must give the same answer as the first search, now from the cache.
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, base, 5u << 1, 0, 0), french);
  bkSetLanguage(BLANGUAGE_GERMAN);  // the cache holds the other language's variant no longer
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, base, 5u << 1, 0, 0), german);
  bkSetLanguage(BLANGUAGE_NONE);
  // With no language set, the suffix shrinks to the underscore, so "title_" is the variant found.
  _TBResourceInfo* bare = add(bkStringCRC("title_", 0), 0, 5u << 1);
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, base, 5u << 1, 0, 0), bare);
  // A deleted record never comes back from the cache.
  bDeleteResource(bare);
  // The French and German records are still registered, but neither matches the current language.
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_TEXTURE, base, 5u << 1, 0, 0), nullptr);
}

// An independent pre-order of the tree from the child links.
void preOrder(_TBResourceInfo* n, std::vector<_TBResourceInfo*>& out) {
  if (!n) return;
  out.push_back(n);
  preOrder(n->left, out);
  preOrder(n->right, out);
}
// Null starts the walk and the last record returned continues it, so that record must still be in
// the tree when the next one is asked for.
std::vector<_TBResourceInfo*> walk(EBResourceType type) {
  std::vector<_TBResourceInfo*> out;
  for (_TBResourceInfo* r = bkWalkResourceList(type, nullptr); r; r = bkWalkResourceList(type, r)) out.push_back(r);
  return out;
}
// Every record lies on the side of each ancestor its CRC says.
bool ordered(_TBResourceInfo* n, uint64_t lo, uint64_t hi) {
  if (!n) return true;
  if (n->crc < lo || n->crc >= hi) return false;
  return ordered(n->left, lo, n->crc) && ordered(n->right, n->crc, hi);
}

TEST_F(Resources, WalkIsPreOrder) {
  std::vector<_TBResourceInfo*> all;
  // A tree without records still has three fixed nodes: the root and its two children.
  EXPECT_EQ(walk(EBRESTYPE_ANY), (std::vector<_TBResourceInfo*>{bkResourceRoot(), bkResourceRoot()->left, bkResourceRoot()->right}));
  EXPECT_TRUE(walk(EBRESTYPE_TEXTURE).empty());
  // A fixed seed gives the same tree in every run, and the unsigned arithmetic simply wraps.
  uint32_t x = 12345;
  for (int i = 0; i < 200; ++i) {
    x = x * 1103515245u + 12345u;
    // Alternating types make 100 textures and 100 actors.
    add(x, i % 2, 0, 0);
  }
  preOrder(bkResourceRoot(), all);
  EXPECT_EQ(walk(EBRESTYPE_ANY), all);
  std::vector<_TBResourceInfo*> actors;
  for (_TBResourceInfo* r : all)
    if (r->type == EBRESTYPE_ACTOR) actors.push_back(r);
  // A typed walk must be the full walk with the other types left out, in unchanged relative order.
  EXPECT_EQ(walk(EBRESTYPE_ACTOR), actors);
  EXPECT_EQ(actors.size(), 100u);
}

TEST_F(Resources, DeletingARecordWithTwoChildrenKeepsBothSubtrees) {
  // 0x50000000 lands right of the fixed 0x40000000; then nodes on both of its sides.
  const unsigned crcs[] = {0x50000000, 0x48000000, 0x58000000, 0x44000000, 0x4C000000, 0x54000000, 0x5C000000, 0x50000000};
  std::vector<_TBResourceInfo*> records;
  for (unsigned c : crcs) records.push_back(add(c, 0, 1u << 1));
  _TBResourceInfo* middle = records[0];
  ASSERT_NE(middle->left, nullptr);
  ASSERT_NE(middle->right, nullptr);
  bDeleteResource(middle);
  EXPECT_EQ(deletedCount, 1);
  EXPECT_TRUE(ordered(bkResourceRoot(), 0, 0x100000000ull));
  // Starts at 1 because records[0] has been freed and must not be read.
  for (size_t i = 1; i < records.size(); ++i) {
    bool found = false;
    // Compares pointers, not CRCs, since two of the records were given the same CRC. The look-up
    // below then checks that the search path reaches the CRC too.
    for (_TBResourceInfo* r = bkWalkResourceList(EBRESTYPE_TEXTURE, nullptr); r; r = bkWalkResourceList(EBRESTYPE_TEXTURE, r))
      found |= r == records[i];
    EXPECT_TRUE(found) << i;
    EXPECT_NE(bFindResource(records[i]->crc, EBRESTYPE_TEXTURE), nullptr);
  }
  // The second record with CRC 0x50000000 is the one found now.
  EXPECT_EQ(bFindResource(0x50000000, EBRESTYPE_TEXTURE), records.back());
}

TEST_F(Resources, UnregisteredRecordIsMarked) {
  _TBResourceInfo* r = add(0x30000000, 0);
  add(0x20000000, 0);
  add(0x38000000, 0);
  // Takes the record out of the tree without freeing it, so the test may still read its links and
  // has to free it at the end.
  bDeleteGlobalResource(r);
  // Both child links now hold a marker value instead of a pointer, so they must not be followed.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r->left), 0xB000BAAAu);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r->right), 0xB000BAAAu);
  EXPECT_EQ(r->parent, nullptr);
  bDeleteGlobalResource(r);  // a second time does nothing
  EXPECT_EQ(walk(EBRESTYPE_TEXTURE).size(), 2u);
  deleteRecord(r);
}

// Every record joining or leaving the tree moves the change count; a look-up or a repeated delete does not.
TEST_F(Resources, TheChangeCountMovesWithTheTreeOnly) {
  // The baseline is taken again before each step. The checks ask only whether the count moved, not
  // by how much.
  uint32_t before = bResourceTreeChanges;
  _TBResourceInfo* r = add(0x30000000, 0);
  EXPECT_NE(bResourceTreeChanges, before);
  before = bResourceTreeChanges;
  EXPECT_EQ(bFindResource(0x30000000, 0), r);
  // A record that is already registered is returned as it is, so no package is needed and nothing
  // joins the tree.
  EXPECT_EQ(bLoadResourceByCRC(nullptr, 0x30000000, EBResourceType(0), 0), r);
  EXPECT_EQ(bResourceTreeChanges, before);
  bDeleteGlobalResource(r);
  EXPECT_NE(bResourceTreeChanges, before);
  before = bResourceTreeChanges;
  bDeleteGlobalResource(r);
  EXPECT_EQ(bResourceTreeChanges, before);
  deleteRecord(r);
}

TEST_F(Resources, DeleteByPackageLeavesOthersAndFixedNodes) {
  uint32_t x = 99;
  for (int i = 0; i < 300; ++i) {
    x = x * 1664525u + 1013904223u;
    // Spreads 300 records over packages 1 to 4, 75 in each; every third record is an actor and the
    // rest are textures.
    add(x, i % 3 == 0 ? 1 : 0, (uint32_t(i % 4) + 1) << 1);
  }
  // Package 2 loses its 50 textures and keeps 25 actors. The next call removes all 75 records of
  // package 3, so 125 are deleted and 175 stay.
  bDeletePackageResources(2u << 1, 1u << 0);  // textures of package 2
  bDeletePackageResources(3u << 1, 0xFFFFFFFFu);
  EXPECT_TRUE(ordered(bkResourceRoot(), 0, 0x100000000ull));
  int left = 0;
  for (_TBResourceInfo* r = bkWalkResourceList(EBRESTYPE_ANY, nullptr); r; r = bkWalkResourceList(EBRESTYPE_ANY, r)) {
    // The fixed nodes come up in an untyped walk but are not among the 300 records.
    if (r->type == BRESTYPE_FIXED) continue;
    ++left;
    EXPECT_NE(r->package >> 1, 3u);
    EXPECT_FALSE(r->package >> 1 == 2u && r->type == 0);
  }
  EXPECT_EQ(left + deletedCount, 300);
  // The fixed nodes must still hang directly below the root, with no other record moved into their
  // place.
  EXPECT_EQ(bkResourceRoot()->left->crc, 0x40000000u);
  EXPECT_EQ(bkResourceRoot()->right->crc, 0xA0000000u);
}

TEST_F(Resources, ShutdownReportsLeaks) {
  // Drops what set-up logged, because the comparisons below are exact.
  takeLog();
  bShutdownResources();
  EXPECT_EQ(takeLog(), "Resource list is clean\n");
  // Registering still works after a shutdown, since the fixed nodes stay in place.
  add(0x10, 0);
  add(0xF0000000, 1);
  bShutdownResources();
  EXPECT_EQ(takeLog(), "\n*** RESOURCE LEAKS DETECTED :\n\n");
  // Leaked records are not only reported but freed through their types' delete functions.
  EXPECT_EQ(deletedCount, 2);
  EXPECT_EQ(walk(EBRESTYPE_ANY).size(), 3u);
}

TEST_F(Resources, LoadOneWithAndWithoutPackage) {
  const std::vector<uint8_t> bytes = tools::writePackage(mixedPackage());
  _TBPackageIndex* image = bFixupPackage("mixed", 0, heapImage(bytes), unsigned(bytes.size()));
  _TBResourceInfo* r = bLoadResourceByCRC(image, tools::nameCrc("tex.a"), EBRESTYPE_TEXTURE, 4);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->group, 4);
  // Without a package, the call can only return what is already registered.
  EXPECT_EQ(bLoadResourceByCRC(nullptr, tools::nameCrc("tex.a"), EBRESTYPE_TEXTURE, 0), r);
  EXPECT_EQ(bLoadResourceByCRC(image, 1234, EBRESTYPE_FONT, 0), nullptr);  // no loader
  bkClosePackage(image);
  // Closing the image freed the one record loaded from it.
  EXPECT_EQ(deletedCount, 1);
}

// A type whose subsystem registered no loader is refused with a log line; the rest of the package still loads,
// and the framework's own types (meshes, worlds) pass without one.
TEST_F(Resources, TypeWithoutLoaderIsRefused) {
  tools::PackageSpec recipe;
  recipe.entries = {entry("mesh", {"CMES"}, bytesOf("m")), entry("sim", {"SIMD"}, bytesOf("s")),
                  entry("words.uk", {"STAB"}, stringTable({{"a", "A"}})), entry("room", {"FWRL"}, bytesOf("w"))};
  const std::vector<uint8_t> bytes = tools::writePackage(recipe);
  _TBPackageIndex* image = bFixupPackage("level", 0, heapImage(bytes), unsigned(bytes.size()));
  // Empties both slots, whatever an earlier start-up in this process put there. TearDown restores
  // them.
  bkRegisterResourceType(EBRESTYPE_COLLISIONMESH, nullptr, nullptr);
  bkRegisterResourceType(EBRESTYPE_SIMULATIONDATA, nullptr, nullptr);
  takeLog();
  EXPECT_EQ(bLoadPackageResources(image, 0xFFFFFFFFu, 0, 0), 1);
  std::string log = takeLog();
  EXPECT_NE(log.find("bLoadResourceByCRC: ERROR - No loader registered for resource type 7 (\"CMES\")\n"),
            std::string::npos);
  EXPECT_NE(log.find("bLoadResourceByCRC: ERROR - No loader registered for resource type 15 (\"SIMD\")\n"),
            std::string::npos);
  EXPECT_EQ(log.find("type 11"), std::string::npos) << log;  // worlds are the framework's to read
  // Loading a single entry is refused in the same way as loading the package, with a null result
  // and the log line.
  EXPECT_EQ(bLoadResourceByCRC(image, tools::nameCrc("mesh"), EBRESTYPE_COLLISIONMESH, 0), nullptr);
  EXPECT_NE(takeLog().find("type 7"), std::string::npos);

  // Once the collision and simulation layers have started, their own loaders see the entries.
  bInitCollision();
  bInitSimulation();
  // Clears the first load's result, so the count that follows comes from a fresh load.
  bDeletePackageResources(image->id, 0xFFFFFFFFu);
  EXPECT_EQ(bLoadPackageResources(image, 0xFFFFFFFFu, 0, 0), 1);
  log = takeLog();
  EXPECT_EQ(log.find("No loader registered"), std::string::npos);
  // The one-byte bodies are no usable data, so an error from the layer's own loader proves that
  // the entry reached it.
  EXPECT_NE(log.find("bLoadCollisionMeshByCRC: ERROR - "), std::string::npos);
  EXPECT_NE(log.find("bLoadSimulationDataByCRC: ERROR - "), std::string::npos);
  bkClosePackage(image);
}

}  // namespace
