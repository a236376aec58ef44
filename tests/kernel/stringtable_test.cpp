/*
 * Builds string tables in memory, has the package loader register them, and checks lookups,
 * decoded fields, texture links and the refusal of malformed tables. Most tests pass a table
 * through load, which wraps it in a one-entry package and finds the result again by the CRC of its
 * name. Those packages stay open until TearDown, so a test can use the table throughout its body.
 * The file package test goes through a disc file instead, and closes its package before it reads
 * the table.
 */
#include "tests/kernel/package_test_util.h"

namespace {
using namespace packagetest;
using tools::StringTableEntrySpec;
using tools::StringTableSpec;

struct StringTables : DiscFixture {
  // Registers the table through an image package, as the game loads them.
  _TBStringTable* load(const std::vector<uint8_t>& table, const char* name = "words.uk", uint32_t id = 30) {
    tools::PackageSpec recipe;
    recipe.id = id;
    recipe.entries = {entry(name, {"STAB"}, table)};
    std::vector<uint8_t> bytes = tools::writePackage(recipe);
    packages_.push_back(bFixupPackage("words", 0, heapImage(bytes), unsigned(bytes.size())));
    bLoadPackageResources(packages_.back(), 1u << EBRESTYPE_STRINGTABLE, 0, 0);
    // A refused table was never registered, so this lookup gives null. That is how
    // BadTablesAreRefused sees a failure, and why a name must not already belong to a loaded
    // table.
    return reinterpret_cast<_TBStringTable*>(bFindResource(bkStringCRC(name, 0), EBRESTYPE_STRINGTABLE));
  }
  void TearDown() override {
    for (_TBPackageIndex* p : packages_) bkClosePackage(p);
    DiscFixture::TearDown();
  }
  std::vector<_TBPackageIndex*> packages_;
};

// Without a crc the entry gets the CRC of its name, as EveryFieldDecoded checks; a given crc lets
// a test choose the hash slot.
StringTableEntrySpec e(const std::string& name, const std::u16string& text, std::optional<uint32_t> crc = {}) {
  StringTableEntrySpec s;
  s.name = name;
  s.text = text;
  s.crc = crc;
  return s;
}

// Three entries give a six-slot index; CRCs equal modulo 6 all stay findable.
TEST_F(StringTables, CollidingCrcsInASixSlotIndex) {
  StringTableSpec recipe;
  recipe.entries = {e("a", u"first", 4), e("b", u"second", 10), e("c", u"third", 0xFFFFFFFA)};  // all 4 mod 6
  _TBStringTable* t = load(tools::writeStringTable(recipe));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 3);
  EXPECT_EQ(t->flags & 1, 1u);
  ASSERT_NE(t->hash, nullptr);
  // A taken slot pushes an entry to the next one: "a" gets its home slot 4, "b" finds 4 taken and
  // goes to 5, "c" passes both and ends in 0.
  EXPECT_EQ(t->hash[4], &t->entries[0]);
  EXPECT_EQ(t->hash[5], &t->entries[1]);
  EXPECT_EQ(t->hash[0], &t->entries[2]);  // wrapped round
  EXPECT_EQ(text16(bkFindStringByCRC(t, 4, 0)->text), u"first");
  EXPECT_EQ(text16(bkFindStringByCRC(t, 10, 0)->text), u"second");
  EXPECT_EQ(text16(bkFindStringByCRC(t, 0xFFFFFFFA, 0)->text), u"third");
  EXPECT_EQ(bkFindStringByCRC(t, 16, 0), nullptr);  // 4 mod 6 too, absent
  // Its home slot is 7 mod 6 = 1, which no entry occupies.
  EXPECT_EQ(bkFindStringByCRC(t, 7, 0), nullptr);
}

// The offset counts in entry order from the named entry: "one" is index 0, so +2 reaches index 2
// and gives "3". Indexes -1 and 3 lie just outside the three entries and must give null, as must a
// null name.
TEST_F(StringTables, OffsetsFromAnEntry) {
  _TBStringTable* t = load(stringTable({{"one", "1"}, {"two", "2"}, {"three", "3"}}));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(text16(bkFindString(t, "one", 2)->text), u"3");
  EXPECT_EQ(text16(bkFindString(t, "two", -1)->text), u"1");
  EXPECT_EQ(bkFindString(t, "three", 1), nullptr);  // past the end
  EXPECT_EQ(bkFindString(t, "one", -1), nullptr);
  EXPECT_EQ(bkFindString(t, "one", 3), nullptr);
  EXPECT_EQ(bkFindString(t, nullptr, 0), nullptr);
}

TEST_F(StringTables, EmptyTableFindsNothing) {
  _TBStringTable* t = load(tools::writeStringTable(StringTableSpec{}));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 0);
  // An empty table still registers but has no index, so both lookups must return null before they
  // touch a slot.
  EXPECT_EQ(t->hash, nullptr);
  EXPECT_EQ(bkFindStringByCRC(t, 0, 0), nullptr);
  EXPECT_EQ(bkFindString(t, "x", 0), nullptr);
}

TEST_F(StringTables, LanguageKeyOfATable) {
  bkSetLanguage(BLANGUAGE_US);
  // Only the CRC of "name" is passed in, so the language suffix has to be carried on from that
  // CRC, giving the same value as hashing "name.us" whole.
  EXPECT_EQ(bkFixStringTableCRC(bkStringCRC("name", 0)), bkStringCRC("name.us", 0));
  EXPECT_EQ(bkFixStringTableCRC(bkStringCRC("name", 0)), tools::nameCrc("name.us"));
  bkSetLanguage(BLANGUAGE_NONE);
  // With no language the dot is still added, with nothing after it.
  EXPECT_EQ(bkFixStringTableCRC(bkStringCRC("name", 0)), bkStringCRC("name.", 0));
  bkSetLanguage(BLANGUAGE_US);
  _TBStringTable* t = load(stringTable({{"hi", "Howdy"}}), "name.us");
  // 30 is the package id that load uses by default; the lookup takes it shifted left by one bit,
  // here 60.
  EXPECT_EQ(reinterpret_cast<_TBStringTable*>(bkFindResourceByCRC(EBRESTYPE_STRINGTABLE,
                                                                  bkFixStringTableCRC(bkStringCRC("name", 0)), 30u << 1, 0, 1)),
            t);
}

TEST_F(StringTables, EveryFieldDecoded) {
  StringTableSpec recipe;
  recipe.slots = 3;
  StringTableEntrySpec full = e("full", u"Caf\u00e9 \u4e16\u754c");
  full.extra = u"extra";
  full.audio = "vo_full";
  full.value = 0xCAFEBABE;
  full.params = {u"p0", u"", u"p2"};
  recipe.entries = {full, e("plain", u"")};
  _TBStringTable* t = load(tools::writeStringTable(recipe));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->slots, 3u);
  _TBStringTableString* s = bkFindString(t, "full", 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(text16(s->text), u"Caf\u00e9 \u4e16\u754c");
  EXPECT_EQ(text16(s->extra), u"extra");
  EXPECT_STREQ(s->audio, "vo_full");
  EXPECT_EQ(s->value, 0xCAFEBABEu);
  EXPECT_EQ(s->crc, tools::nameCrc("full"));
  ASSERT_NE(s->params, nullptr);
  EXPECT_EQ(text16(s->params[0]), u"p0");
  // An empty parameter decodes to null but keeps its place, so "p2" stays at index 2.
  EXPECT_EQ(s->params[1], nullptr);
  EXPECT_EQ(text16(s->params[2]), u"p2");
  _TBStringTableString* plain = bkFindString(t, "plain", 0);
  ASSERT_NE(plain, nullptr);
  // Empty text differs from an empty parameter: it decodes to a real, terminated string, while
  // extra, audio and params that were not given are null.
  ASSERT_NE(plain->text, nullptr);
  EXPECT_EQ(plain->text[0], 0);
  EXPECT_EQ(plain->extra, nullptr);
  EXPECT_EQ(plain->audio, nullptr);
  EXPECT_EQ(plain->params, nullptr);
}

TEST_F(StringTables, TextureLinks) {
  struct Texture {
    _TBResourceInfo info;
  };
  auto* texture = bkNew(0x1000) Texture{};
  texture->info.crc = bkStringCRC("icon_a", 0);
  // The texture must be registered before the table loads, because the links are checked straight
  // after loading.
  bAddGlobalResource(&texture->info, nullptr, EBRESTYPE_TEXTURE, 0);
  StringTableSpec recipe;
  recipe.entries = {e("x", u"X")};
  // One link that matches, one whose CRC names no registered texture, and one of another kind that
  // carries the matching CRC.
  recipe.links = {{1, bkStringCRC("icon_a", 0)}, {1, bkStringCRC("icon_missing", 0)}, {2, bkStringCRC("icon_a", 0)}};
  _TBStringTable* t = load(tools::writeStringTable(recipe));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->linkCount, 3);
  EXPECT_EQ(t->links[0].texture, &texture->info);
  EXPECT_EQ(t->links[1].texture, nullptr);
  EXPECT_EQ(t->links[2].texture, nullptr);  // not a texture link
  EXPECT_EQ(t->links[2].kind, 2);
  // Taken out of the global resources before the delete, so that they don't keep a pointer to
  // freed memory.
  bDeleteGlobalResource(&texture->info);
  delete texture;
}

TEST_F(StringTables, FilePackageTableOwnsItsData) {
  tools::PackageSpec recipe;
  recipe.id = 31;
  recipe.entries = {entry("file.uk", {"STAB"}, stringTable({{"k", "from a file"}}))};
  writeDiscFile("PACKAGES_REV/strings.rev", tools::writePackage(recipe));
  _TBPackageIndex* p = bkOpenPackage("strings");
  ASSERT_NE(p, nullptr);
  _TBResourceInfo* r = bLoadResourceByCRC(p, bkStringCRC("file.uk", 0), EBRESTYPE_STRINGTABLE, 1);
  ASSERT_NE(r, nullptr);
  // Closed before the lookup on purpose: the text must outlive its package. The test then frees
  // the table itself with bDeleteResource.
  bkClosePackage(p);
  EXPECT_EQ(text16(bkFindString(reinterpret_cast<_TBStringTable*>(r), "k", 0)->text), u"from a file");
  bDeleteResource(r);
}

// Offsets, counts and strings are checked against the entry; a bad table is refused with a log line.
struct BadTable {
  const char* what;
  // Damages a freshly written good table in place; it may also resize it.
  void (*patch)(std::vector<uint8_t>&);
};
// Overwrites four bytes at byte offset at. Nothing grows the vector, so those bytes must already
// exist.
void put(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { bePut32(b.data() + at, v); }
const uint32_t kFirst = tools::stab::kEntries;
// Offsets count from the start of the table, so b.size() is the first one past the end. The
// unterminated rows fill the tail with 0x41 and point at it, leaving no zero before the end. Some
// values also defeat careless 32-bit arithmetic: 0xFFFFFFFE + 2 wraps to 0, as does 0x40000000 *
// 4.
const BadTable kBadTables[] = {
    {"count past the end", [](auto& b) { put(b, tools::stab::kCount, 1000); }},
    {"negative count", [](auto& b) { put(b, tools::stab::kCount, 0x80000000); }},
    {"already fixed up", [](auto& b) { put(b, tools::stab::kFlags, 1); }},
    {"text past the end", [](auto& b) { put(b, kFirst + tools::stab::kEntryText, uint32_t(b.size())); }},
    {"text unterminated", [](auto& b) { std::fill(b.end() - 8, b.end(), 0x41); put(b, kFirst + tools::stab::kEntryText, uint32_t(b.size() - 8)); }},
    {"extra past the end", [](auto& b) { put(b, kFirst + tools::stab::kEntryExtra, 0xFFFFFFFE); }},
    {"audio past the end", [](auto& b) { put(b, kFirst + tools::stab::kEntryAudio, 0x7FFFFFFF); }},
    {"audio unterminated", [](auto& b) { std::fill(b.end() - 4, b.end(), 0x41); put(b, kFirst + tools::stab::kEntryAudio, uint32_t(b.size() - 4)); }},
    {"parameter list past the end", [](auto& b) { put(b, kFirst + tools::stab::kEntryParams, uint32_t(b.size() - 4)); }},
    {"huge slot count", [](auto& b) { put(b, tools::stab::kSlots, 0x40000000); }},
    {"link table past the end", [](auto& b) { put(b, tools::stab::kLinkCount, 0x10000000); }},
    {"links without a table", [](auto& b) { put(b, tools::stab::kLinkOffset, 0); }},
    {"shorter than the header", [](auto& b) { b.resize(0x30); }},
    {"every entry shares one long text", [](auto& b) {
       // Forty entries pointing at one text of ~2 KB would decode to far more than the entry.
       b.resize(std::max<size_t>(b.size(), kFirst + 40 * 24), 0);
       // Taken before the vector grows, so it is the offset where the shared text begins.
       const uint32_t text = uint32_t(b.size());
       b.resize(b.size() + 2048, 0x20);
       b.push_back(0);
       b.push_back(0);
       put(b, tools::stab::kCount, 40);
       put(b, tools::stab::kLinkCount, 0);
       // Text and extra of all forty entries point at the same 2050 bytes, so copying each would
       // take 80 * 2050 = 164000 bytes from a single stored text.
       for (uint32_t i = 0; i < 40; ++i) {
         put(b, kFirst + i * 24 + tools::stab::kEntryText, text);
         put(b, kFirst + i * 24 + tools::stab::kEntryParams, 0);
         put(b, kFirst + i * 24 + tools::stab::kEntryAudio, 0);
         put(b, kFirst + i * 24 + tools::stab::kEntryExtra, text);
       }
     }},
};

TEST_F(StringTables, BadTablesAreRefused) {
  StringTableSpec recipe;
  recipe.slots = 1;
  StringTableEntrySpec first = e("first", u"text");
  first.audio = "a";
  first.params = {u"p"};
  recipe.entries = {first, e("second", u"two")};
  recipe.links = {{1, 5}};
  // The undamaged recipe has to load, otherwise the refusals below would prove nothing about the
  // patches.
  ASSERT_NE(load(tools::writeStringTable(recipe), "good.uk", 50), nullptr);
  for (const BadTable& bad : kBadTables) {
    SCOPED_TRACE(bad.what);
    // Written anew for each row so that damage doesn't add up.
    std::vector<uint8_t> table = tools::writeStringTable(recipe);
    bad.patch(table);
    // Drops earlier log text, so the message found below must come from this load.
    takeLog();
    EXPECT_EQ(load(table, "bad.uk", 51), nullptr);
    EXPECT_NE(takeLog().find("bLoadStringTableByCRC: ERROR - string table 0x"), std::string::npos);
  }
}

}  // namespace
