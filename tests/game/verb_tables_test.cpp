// The game's two verb tables at their final size, the verbs not built yet
// among them, and how world scripts that name those verbs read.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/TFExpression.h"

namespace {
struct Table {
  const char* name;
  const TFSimpleVerbTable& table;
  // Counts the blank row 0 too, so 74 means 73 conditions and 284 means 283 actions. Adding a verb
  // means raising it.
  uint32_t count;
  // The finders take only a key and search whichever tables are registered, not the table member
  // beside them.
  const TFSimpleVerbRow* (*find)(unsigned key);
};
const Table kTables[] = {{"conditions", fGameFunctionTable(), 74, fFindSimpleFunction},
                         {"actions", fGameActionTable(), 284, fFindSimpleAction}};

// The keys that cannot be computed from the present name. A renamed verb that keeps its old key
// needs an entry here, or the key check below fails.
const std::map<std::string, uint32_t> kKeptKeys = {
    {"faSetReverbVariantA", 0x2EC928A3u}, {"faSetReverbVariantB", 0x7A7D6B49u}, {"faSetReverbVariantC", 0xDD33DAEBu}};

struct VerbTablesTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
  }
  void TearDown() override {
    // The registries are global, so they are emptied before the base fixture shuts down and no
    // later test searches these tables.
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
};
}  // namespace

TEST_F(VerbTablesTest, EveryRowIsInPlace) {
  // Shared by both tables, so a name used once as a condition and again as an action fails too.
  std::set<std::string> names;
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.name);
    // An assertion, because the loops below index rows by this count.
    ASSERT_EQ(t.table.count, t.count);
    const TFSimpleVerbRow& sentinel = t.table.rows[0];
    EXPECT_TRUE(!sentinel.implementation && !sentinel.key && !sentinel.factory && !sentinel.name);
    for (uint32_t i = 1; i < t.count; ++i) {
      const TFSimpleVerbRow& row = t.table.rows[i];
      ASSERT_TRUE(row.implementation && row.factory && row.name) << "row " << i;
      // Starts at row 2, as row 0 is the blank one. Keys must rise strictly, which also rules out
      // two verbs with the same key.
      if (i > 1) {
        EXPECT_LT(t.table.rows[i - 1].key, row.key) << row.name;
      }
      // Renamed verbs keep the keys of their former names, which stored scripts hold.
      const auto kept = kKeptKeys.find(row.name);
      EXPECT_EQ(row.key, kept == kKeptKeys.end() ? fVerbKey(row.name) : kept->second) << row.name;
      EXPECT_TRUE(names.insert(row.name).second) << row.name;
      // Each verb's key finds its own row.
      EXPECT_EQ(t.find(row.key), &row) << row.name;
    }
    // Slots beyond the count have to stay blank up to the table's full size.
    for (uint32_t i = t.count; i < FMAX_VERB_ROWS; ++i) {
      const TFSimpleVerbRow& row = t.table.rows[i];
      EXPECT_TRUE(!row.implementation && !row.key && !row.factory && !row.name) << "slot " << i;
    }
    // 0 is the blank row's key, yet the search must not hand that row out.
    EXPECT_EQ(t.find(0), nullptr);
    // Just below the lowest key and, next, just above the highest: the two ends where a search
    // could run off the rows.
    EXPECT_EQ(t.find(t.table.rows[1].key - 1), nullptr);
    EXPECT_EQ(t.find(t.table.rows[t.count - 1].key + 1), nullptr);
  }
  // The demo's own verbs are not the game's.
  EXPECT_EQ(names.count("Demo Echo"), 0u);
  EXPECT_EQ(names.count("Demo Ball Right"), 0u);
  EXPECT_EQ(names.count("Start Conversation"), 1u);
  EXPECT_EQ(names.count("faPushStreamGroup"), 1u);
}

TEST_F(VerbTablesTest, KeysFoldCaseAndDropBlanks) {
  bkInitCRCTable();
  EXPECT_EQ(fVerbKey("Is Screen Faded"), 0x4AFB8303u);
  EXPECT_EQ(fVerbKey("Is Screen Faded"), bkStringCRC("isscreenfaded", 0));
  // Spelled without its blank, the name still gives the key of the row that is stored with one.
  const TFSimpleVerbRow* row = fFindSimpleAction(fVerbKey("StartConversation"));
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name, "Start Conversation");
  ASSERT_NE(fFindSimpleFunction(0x4AFB8303u), nullptr);
  EXPECT_STREQ(fFindSimpleFunction(0x4AFB8303u)->name, "Is Screen Faded");
}

TEST_F(VerbTablesTest, ATableOfFewerThanTwoRowsFindsNothing) {
  // Static because the registries point at it until TearDown, which runs after this body has
  // returned.
  static TFSimpleVerbTable small{};
  small.rows[0] = fGameActionTable().rows[1];  // a row a search could reach, were the count larger
  // Neither count leaves a verb to find: 0 has no rows, and 1 covers only the place of the blank
  // row.
  for (uint32_t count : {0u, 1u}) {
    small.count = count;
    frSetVerbRegistries(&small, &small);
    EXPECT_EQ(fFindSimpleAction(small.rows[0].key), nullptr);
    EXPECT_EQ(fFindSimpleFunction(small.rows[0].key), nullptr);
  }
}

