/*
 * Packs small packages with the tools' writer and takes them into the engine in two forms: a file
 * on the temporary disc, opened by name, and a block of memory already holding the bytes, fixed up
 * in place. The tests pin down where the forms agree, as in lookup and the refusal of bad data,
 * and where they differ, as in who owns loaded data and what closing deletes. DiscFixture starts
 * and stops the name tables and resources around each test but closes no package, so the tests do
 * that themselves. The last tests pack from manifests instead of hand-built specs.
 */
#include "tests/kernel/package_test_util.h"
#include "tests/support/log_capture.h"

namespace {
using namespace packagetest;
using tools::PackageSpec;

// The CRCs are set by hand, so an entry is found by 5 and not by the CRC of its name e5. Each
// payload is 40 copies of the CRC's low byte: 5 gives 0x05, 9 gives 0x09 and 0xF0000000 gives
// 0x00, so one byte tells whose data was loaded.
PackageSpec threeCrcPackage() {
  PackageSpec recipe;
  recipe.id = 7;
  recipe.blockSize = 64;
  for (uint32_t crc : {0xF0000000u, 5u, 9u}) {
    auto e = entry("e" + std::to_string(crc), {"TEXR"}, std::vector<uint8_t>(40, uint8_t(crc)));
    e.crc = crc;
    recipe.entries.push_back(e);
  }
  return recipe;
}

struct Packages : DiscFixture {};

// As a signed int 0xF0000000 is -268435456 and sorts before 5; unsigned, it sorts last. A search
// that relies on the order but compares signed could miss entries here.
TEST_F(Packages, FindsEveryCrcComparedUnsigned) {
  writeDiscFile("PACKAGES_REV/three.rev", tools::writePackage(threeCrcPackage()));
  _TBPackageIndex* file = bkOpenPackage("three");
  ASSERT_NE(file, nullptr);
  _TBPackageIndex* image = bFixupPackage("three.rev", 0, heapImage(tools::writePackage(threeCrcPackage())),
                                         unsigned(tools::writePackage(threeCrcPackage()).size()));
  ASSERT_NE(image, nullptr);
  for (_TBPackageIndex* p : {file, image}) {
    for (uint32_t crc : {5u, 9u, 0xF0000000u}) {
      _TBPackageEntry* e = bFindIndexFileByCRC(p, crc);
      ASSERT_NE(e, nullptr) << std::hex << crc;
      EXPECT_EQ(e->crc(), crc);
    }
    // One miss for each gap: 0 lies below the smallest CRC, 6 between 5 and 9, 0x7FFFFFFF between
    // 9 and 0xF0000000, and 0xFFFFFFFF above the largest.
    for (uint32_t crc : {0u, 6u, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_EQ(bFindIndexFileByCRC(p, crc), nullptr);
  }
  bkClosePackage(file);
  bkClosePackage(image);
}

TEST_F(Packages, FileFormKeepsDirectoryAndName) {
  PackageSpec recipe;
  recipe.id = 3;
  recipe.entries = {entry("hello.txt", {"STAB"}, bytesOf("hello"))};
  writeDiscFile("AUDIOREV/music.rev", tools::writePackage(recipe));
  // The file lies only in the second search directory, so the open has to go past PACKAGES_REV.
  // The stored path names the directory that matched, with a backslash and no extension.
  _TBPackageIndex* p = bkOpenPackage("music");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->path, "AUDIOREV\\music");
  // The id is kept shifted left by one, so 3 becomes 6; the low bit is clear for a file and set
  // for an image.
  EXPECT_EQ(p->id, 3u << 1);
  EXPECT_STREQ(bkFilenameFromCRC(p->id, bkStringCRC("hello.txt", 0)), "hello.txt");
  int size = 0;
  // Without a buffer the file form reads into a new heap block, which the caller must free.
  unsigned char* data = bkLoadFileByCRC(p, bkStringCRC("hello.txt", 0), nullptr, &size, nullptr, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), "hello");
  bkHeapFree(data);
  EXPECT_EQ(bkPackageFileLength(nullptr, "music", 1), int(tools::writePackage(recipe).size()));
  EXPECT_EQ(bkPackageFileLength(nullptr, "music", 0), 0);  // not at the root itself
  bkClosePackage(p);
  EXPECT_EQ(bkFilenameFromCRC(3u << 1, bkStringCRC("hello.txt", 0)), nullptr);
  EXPECT_EQ(bkOpenPackage("absent"), nullptr);
}

// With a null buffer, loading from an image hands out a pointer into the image itself. The caller
// must not free it, and it is dead once the package is closed.
TEST_F(Packages, ImageWithoutBufferPointsIntoTheImage) {
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());
  unsigned char* image = heapImage(bytes);
  _TBPackageIndex* p = bFixupPackage("three.rev", 0, image, unsigned(bytes.size()));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->path, "three");
  EXPECT_EQ(p->id & BPACKAGE_IMAGE, BPACKAGE_IMAGE);
  int size = 0;
  _TBFileTagInfo tags{};
  unsigned char* data = bkLoadFileByCRC(p, 9, nullptr, &size, &tags, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_GE(data, image);
  EXPECT_LE(data + size, image + bytes.size());
  EXPECT_EQ(size, 40);
  EXPECT_EQ(data[0], 9);
  ASSERT_EQ(tags.count, 1);
  EXPECT_EQ(tags.tag(0), tools::fourCC("TEXR"));
  bkClosePackage(p);  // frees the image
}

// Measured on a started heap: loading from an image without a buffer takes no block at all.
TEST_F(Packages, ImageWithoutBufferAllocatesNothing) {
  LogCapture quiet;
  ASSERT_EQ(bInitHeap(nullptr, 1u << 20), 1);
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());
  _TBPackageIndex* p = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  ASSERT_NE(p, nullptr);
  // Read after the fix-up, so what the package itself takes is already counted and only the load
  // is measured.
  const uint32_t used = bHeap.used;
  int size = 0;
  EXPECT_NE(bkLoadFileByCRC(p, 0xF0000000u, nullptr, &size, nullptr, 16), nullptr);
  EXPECT_EQ(bHeap.used, used);
  bkClosePackage(p);
  bShutdownHeap();
}

TEST_F(Packages, NotOwnedImageStaysWithItsOwner) {
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());
  // These bytes belong to a std::vector and not to the engine heap, so the package may only borrow
  // them. The vector has to outlive the package.
  _TBPackageIndex* p = bFixupPackage("three", BFIXUP_NOTOWNED, bytes.data(), unsigned(bytes.size()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->flags & BPACKAGE_NOTOWNED, BPACKAGE_NOTOWNED);
  bkClosePackage(p);  // must not free the vector's memory
}

// A caller's buffer must hold size + extra by its heap block size; one byte short gives NULL and reads nothing.
TEST_F(Packages, CallerBufferOneByteShort) {
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());
  writeDiscFile("PACKAGES_REV/three.rev", bytes);
  _TBPackageIndex* forms[] = {bkOpenPackage("three"), bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()))};
  for (_TBPackageIndex* p : forms) {
    ASSERT_NE(p, nullptr);
    auto* buffer = static_cast<unsigned char*>(bkMalloc(100, 0x2001));
    const int usable = bkHeapGetBlockSize(buffer);
    std::memset(buffer, 0xEE, size_t(usable));
    // The block can be larger than the 100 bytes asked for, so the limit comes from its real size.
    // If usable is 112, extraShort is 73 and 40 + 73 = 113 is one too many; with 72 the sum is 112
    // and just fits.
    const int extraShort = usable - 40 + 1;
    EXPECT_EQ(bkLoadFileByCRC(p, 5, buffer, nullptr, nullptr, extraShort), nullptr);
    EXPECT_EQ(buffer[0], 0xEE);
    // Given a buffer, both forms fill it and return it, even the image form, which otherwise
    // returns a pointer into the image.
    EXPECT_EQ(bkLoadFileByCRC(p, 5, buffer, nullptr, nullptr, extraShort - 1), buffer);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[39], 5);
    EXPECT_EQ(buffer[40], 0xEE);  // the extra bytes are left to the caller
    bkHeapFree(buffer);
    bkClosePackage(p);
  }
}

// Resources of an image go with it; those of a file package stay until deleted by package.
TEST_F(Packages, ClosingDeletesResourcesOfImagesOnly) {
  PackageSpec recipe;
  recipe.id = 11;
  recipe.entries = {entry("menu.uk", {"STAB"}, stringTable({{"ok", "OK"}, {"back", "Back"}}))};
  std::vector<uint8_t> bytes = tools::writePackage(recipe);
  writeDiscFile("PACKAGES_REV/menu.rev", bytes);
  const unsigned crc = bkStringCRC("menu.uk", 0);

  _TBPackageIndex* image = bFixupPackage("menu", 0, heapImage(bytes), unsigned(bytes.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(bLoadPackageResources(image, 1u << EBRESTYPE_STRINGTABLE, 0, 0), 1);
  ASSERT_NE(bFindResource(crc, EBRESTYPE_STRINGTABLE), nullptr);
  // The resource records the full id of its package: 11 becomes 22, and the image bit makes it 23.
  // The file form's id is 22, which the deletion by package below uses.
  EXPECT_EQ(bFindResource(crc, EBRESTYPE_STRINGTABLE)->package, (11u << 1) | 1u);
  bkClosePackage(image);
  EXPECT_EQ(bFindResource(crc, EBRESTYPE_STRINGTABLE), nullptr);

  _TBPackageIndex* file = bkOpenPackage("menu");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(bLoadPackageResources(file, 1u << EBRESTYPE_STRINGTABLE, 0, 0), 1);
  bkClosePackage(file);
  auto* table = reinterpret_cast<_TBStringTable*>(bFindResource(crc, EBRESTYPE_STRINGTABLE));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(text16(bkFindString(table, "back", 0)->text), u"Back");
  bDeletePackageResources(11u << 1, 0xFFFFFFFFu);
  EXPECT_EQ(bFindResource(crc, EBRESTYPE_STRINGTABLE), nullptr);
}

// Reducing an image to its header frees the image; its resources stay registered and readable, since they
// own their data (before, they pointed into the freed image).
TEST_F(Packages, ReducingAnImageKeepsItsResourcesWhole) {
  PackageSpec recipe;
  recipe.id = 12;
  recipe.reducible = true;
  recipe.entries = {entry("hud.uk", {"STAB"}, stringTable({{"score", "Score"}, {"lives", "Lives"}}))};
  std::vector<uint8_t> bytes = tools::writePackage(recipe);
  _TBPackageIndex* p = bFixupPackage("hud", 0, heapImage(bytes), unsigned(bytes.size()));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(bLoadPackageResources(p, 0xFFFFFFFFu, 3, 0), 1);
  _TBPackageIndex* before = p;
  // Takes the address of the pointer because a smaller copy replaces the package. The old address
  // is kept for comparison only; nothing may be read through it afterwards.
  ASSERT_EQ(bkFreePackageMemory(&p), 1);
  EXPECT_NE(p, before);
  // The id survives with its image bit, 12 becoming 25, so names and resources are still found by
  // p->id although the entry table is gone.
  EXPECT_EQ(p->id, (12u << 1) | 1u);
  EXPECT_EQ(p->entryCount, 0u);
  EXPECT_EQ(p->flags, 0u);
  EXPECT_EQ(p->image, nullptr);
  EXPECT_EQ(bFindIndexFileByCRC(p, bkStringCRC("hud.uk", 0)), nullptr);
  // Scribble over freed memory would show here, and ASan reports any read of it.
  std::vector<uint8_t> noise(bytes.size(), 0xA5);
  // Asking for the same size as the freed image makes it likely that the heap hands out the same
  // memory, where a stale pointer would read 0xA5.
  unsigned char* reuse = heapImage(noise);
  auto* table = reinterpret_cast<_TBStringTable*>(bkFindResourceByCRC(EBRESTYPE_STRINGTABLE, bkStringCRC("hud.uk", 0), p->id, 3, 0));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(text16(bkFindString(table, "lives", 0)->text), u"Lives");
  bkHeapFree(reuse);
  EXPECT_NE(bkFilenameFromCRC(p->id, bkStringCRC("hud.uk", 0)), nullptr);  // still registered
  bkClosePackage(p);  // the header-only copy is an image: its resources go now
  EXPECT_EQ(bFindResource(bkStringCRC("hud.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
}

// The result alone doesn't tell whether a package shrank: one that isn't reducible gives 1 and
// stays as it was, while a pinned one gives 0 and also stays. A changed pointer shows that it was
// reduced.
TEST_F(Packages, ReduceRefusedOrNotAllowed) {
  EXPECT_EQ(bkFreePackageMemory(nullptr), 0);
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());  // not reducible
  _TBPackageIndex* p = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  _TBPackageIndex* same = p;
  EXPECT_EQ(bkFreePackageMemory(&p), 1);
  EXPECT_EQ(p, same);
  EXPECT_EQ(p->entryCount, 3u);
  bkClosePackage(p);

  PackageSpec recipe = threeCrcPackage();
  recipe.reducible = true;
  bytes = tools::writePackage(recipe);
  bePut32(bytes.data() + tools::rev::kPinned, 1);
  p = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  same = p;
  EXPECT_EQ(bkFreePackageMemory(&p), 0);
  EXPECT_EQ(p, same);
  EXPECT_EQ(p->entryCount, 3u);
  bkClosePackage(p);
}

// Given an open package, the call searches that container: inner is looked up as the entry
// inner.rev, and the result is its data size, 1234. A missing name gives 0.
TEST_F(Packages, PackageLengthInsideAContainer) {
  PackageSpec recipe;
  recipe.entries = {entry("inner.rev", {}, std::vector<uint8_t>(1234, 1))};
  std::vector<uint8_t> bytes = tools::writePackage(recipe);
  _TBPackageIndex* p = bFixupPackage("outer", 0, heapImage(bytes), unsigned(bytes.size()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bkPackageFileLength(p, "inner", 0), 1234);
  EXPECT_EQ(bkPackageFileLength(p, "other", 0), 0);
  bkClosePackage(p);
}

// Both images carry the same id and share one counted name table. Each delete returns the count
// that is left, 1 and then 0, and the names stay readable until it reaches 0.
TEST_F(Packages, FilenameTablesAreSharedByPackageId) {
  std::vector<uint8_t> bytes = tools::writePackage(threeCrcPackage());
  _TBPackageIndex* a = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  _TBPackageIndex* b = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  EXPECT_STREQ(bkFilenameFromCRC(a->id, 5), "e5");
  EXPECT_EQ(bkDeleteFilenameTable(a->id), 1);
  EXPECT_STREQ(bkFilenameFromCRC(a->id, 9), "e9");
  EXPECT_EQ(bkDeleteFilenameTable(a->id), 0);
  EXPECT_EQ(bkFilenameFromCRC(a->id, 9), nullptr);
  bClosePackage(a, 1);
  bClosePackage(b, 1);

  EXPECT_EQ(bkEnableFilenameTables(0), 1);
  a = bFixupPackage("three", 0, heapImage(bytes), unsigned(bytes.size()));
  EXPECT_EQ(bkFilenameFromCRC(a->id, 5), nullptr);
  bkClosePackage(a);
  bkEnableFilenameTables(1);
}

// Every field that locates data is checked against the package's length; a bad package is refused with a log
// line, in both forms, and nothing of it is registered.
struct BadPackage {
  const char* what;
  // Captureless lambdas convert to this plain pointer. It gets the whole vector, so a case can
  // change the length as well as a field.
  void (*patch)(std::vector<uint8_t>&);
};
uint32_t get(const std::vector<uint8_t>& b, uint32_t at) { return beGet32(b.data() + at); }
void put(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { bePut32(b.data() + at, v); }
// The entry table is located by block number: with a block size of 32, a table in block 4 starts
// at byte 128. Both header fields must still be unpatched when this runs.
uint32_t firstEntry(const std::vector<uint8_t>& b) { return get(b, tools::rev::kEntryBlock) * get(b, tools::rev::kBlockSize); }

// Several values would pass a check done in 32 bits. A block size of 0x80000000 times an even
// block number wraps to 0, 0x40000000 tags of four bytes come to 2^32 and also wrap to 0, and a
// size of 0xFFFFFFF0 plus an offset of 16 does the same. Others simply point too far: with blocks
// of 32, entry block 1000 means byte 32000.
const BadPackage kBadPackages[] = {
    {"no entries", [](auto& b) { put(b, tools::rev::kEntryCount, 0); }},
    {"block size 0", [](auto& b) { put(b, tools::rev::kBlockSize, 0); }},
    {"entry table past the end", [](auto& b) { put(b, tools::rev::kEntryBlock, 1000); }},
    {"entry count past the end", [](auto& b) { put(b, tools::rev::kEntryCount, 0x08000000); }},
    {"entry count wraps", [](auto& b) { put(b, tools::rev::kEntryCount, 0xFFFFFFFF); }},
    {"huge block size", [](auto& b) { put(b, tools::rev::kBlockSize, 0x80000000); }},
    {"tag table past the end", [](auto& b) { put(b, tools::rev::kTagBlock, 0xFFFFFF); }},
    {"tag count past the end", [](auto& b) { put(b, tools::rev::kTagCount, 0x40000000); }},
    {"filename block past the end", [](auto& b) { put(b, tools::rev::kNameBlock, 0x10000); }},
    {"filename size past the end", [](auto& b) { put(b, tools::rev::kNameSize, 0x7FFFFFFF); }},
    {"entry data past the end", [](auto& b) { put(b, firstEntry(b) + tools::rev::kEntryDataBlock, 0x1000000); }},
    {"entry size past the end", [](auto& b) { put(b, firstEntry(b) + tools::rev::kEntryDataSize, 0xFFFFFFF0); }},
    {"entry tags outside the table", [](auto& b) { put(b, firstEntry(b) + tools::rev::kEntryTagOffset, 0x100); }},
    {"entry tag count too big", [](auto& b) { put(b, firstEntry(b) + tools::rev::kEntryTagCount, 0x40000001); }},
    {"entry name outside the block", [](auto& b) { put(b, firstEntry(b) + tools::rev::kEntryNameOffset, 0x7FFFFFFF); }},
    {"tags but no tag table", [](auto& b) { put(b, tools::rev::kTagCount, 0); }},
    {"shorter than a header", [](auto& b) { b.resize(0x100); }},
};

TEST_F(Packages, BadPackagesAreRefused) {
  PackageSpec recipe;
  recipe.id = 21;
  recipe.blockSize = 32;
  recipe.entries = {entry("words.uk", {"STAB"}, stringTable({{"a", "A"}}))};
  for (const BadPackage& bad : kBadPackages) {
    SCOPED_TRACE(bad.what);
    std::vector<uint8_t> bytes = tools::writePackage(recipe);
    bad.patch(bytes);
    writeDiscFile("PACKAGES_REV/words.rev", bytes);
    takeLog();
    EXPECT_EQ(bkOpenPackage("words"), nullptr);
    EXPECT_NE(takeLog().find("bkOpenPackage: ERROR - words.rev: "), std::string::npos);
    EXPECT_EQ(bFixupPackage("words", 0, heapImage(bytes), unsigned(bytes.size())), nullptr);
    EXPECT_NE(takeLog().find("bFixupPackage: ERROR - words: "), std::string::npos);
    EXPECT_EQ(bkFilenameFromCRC(21u << 1, bkStringCRC("words.uk", 0)), nullptr);
    EXPECT_EQ(bkWalkResourceList(EBRESTYPE_STRINGTABLE, nullptr), nullptr);
  }
  // The unpatched package opens.
  writeDiscFile("PACKAGES_REV/words.rev", tools::writePackage(recipe));
  _TBPackageIndex* p = bkOpenPackage("words");
  ASSERT_NE(p, nullptr);
  bkClosePackage(p);
}

}  // namespace

namespace {
using namespace packagetest;

struct RevtoolPackages : DiscFixture {};

// What revtool packs, the engine opens: the demo disc's own package, looked up as the game does.
TEST_F(RevtoolPackages, EngineOpensTheDemoPackage) {
  std::string error;
  std::filesystem::create_directories(root() + "/PACKAGES_REV");
  ASSERT_TRUE(tools::packManifest(TESS_SOURCE_DIR "/data/demo/packages/demo.manifest",
                                  root() + "/PACKAGES_REV/demo.rev", &error))
      << error;
  _TBPackageIndex* p = bkOpenPackage("demo");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->path, "PACKAGES_REV\\demo");
  EXPECT_EQ(bLoadPackageResources(p, 1u << EBRESTYPE_STRINGTABLE, 0, 0), 2);
  for (auto [language, colour] : {std::pair{BLANGUAGE_UK, u"Colour test"}, std::pair{BLANGUAGE_US, u"Color test"}}) {
    // The language has to be set before the lookup: bkFixStringTableCRC turns the CRC of the bare
    // name demo into that of the current language's table, so the same call finds a different
    // table each time round.
    bkSetLanguage(language);
    auto* table = reinterpret_cast<_TBStringTable*>(
        bkFindResourceByCRC(EBRESTYPE_STRINGTABLE, bkFixStringTableCRC(bkStringCRC("demo", 0)), p->id, 0, 1));
    ASSERT_NE(table, nullptr);
    _TBStringTableString* s = bkFindString(table, "colour", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text16(s->text), colour);
    EXPECT_STREQ(bkFindString(table, "title", 0)->audio, "vo_demo_title");
  }
  // Closing a package opened from a file leaves its resources behind, so they are deleted by id
  // while p can still be read.
  bDeletePackageResources(p->id, 0xFFFFFFFFu);
  bkClosePackage(p);
}

TEST_F(RevtoolPackages, EngineOpensEveryManifestFeature) {
  std::filesystem::create_directories(root() + "/src");
  auto text = [&](const std::string& name, const std::string& body) {
    std::ofstream(root() + "/src/" + name) << body;
  };
  // 5000 bytes are 156.25 blocks of 32, so the data ends inside a block; the loaded size must be
  // 5000, not the padded 5024.
  text("a.bin", std::string(5000, 'a'));
  text("t.txt", "@slots 1\nk = v\n@param k 0 = p\n");
  // The sources a.bin and t.txt lie beside the manifest. The doubled backslash is C++ escaping, so
  // the entry's name, and the CRC taken from it, has a single one.
  text("m", "id 77\nblocksize 32\nreducible\nfile big\\a.bin TEXR,ACTR a.bin\nstrings t.uk t.txt\n");
  std::string error;
  std::filesystem::create_directories(root() + "/AUDIOREV");
  ASSERT_TRUE(tools::packManifest(root() + "/src/m", root() + "/AUDIOREV/pkg.rev", &error)) << error;
  _TBPackageIndex* p = bkOpenPackage("pkg");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->id, 77u << 1);
  EXPECT_EQ(p->blockSize, 32u);
  EXPECT_EQ(p->flags & BPACKAGE_REDUCIBLE, BPACKAGE_REDUCIBLE);
  int size = 0;
  _TBFileTagInfo tags{};
  unsigned char* data = bkLoadFileByCRC(p, bkStringCRC("big\\a.bin", 0), nullptr, &size, &tags, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 5000);
  EXPECT_EQ(data[4999], 'a');
  ASSERT_EQ(tags.count, 2);
  EXPECT_EQ(tags.tag(1), tools::fourCC("ACTR"));
  bkHeapFree(data);
  EXPECT_STREQ(bkFilenameFromCRC(p->id, bkStringCRC("t.uk", 0)), "t.uk");
  _TBResourceInfo* r = bLoadResourceByCRC(p, bkStringCRC("t.uk", 0), EBRESTYPE_STRINGTABLE, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(text16(bkFindString(reinterpret_cast<_TBStringTable*>(r), "k", 0)->params[0]), u"p");
  bkClosePackage(p);
}

}  // namespace
