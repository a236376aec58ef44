// The game's two verb tables at their final size, the verbs not built yet
// among them, and how world scripts that name those verbs read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/script/fWorldTables.h"
#include "game/script/fReservedVerbs.h"
#include "kernel/crc.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/TFExpression.h"

namespace {
struct Table {
  const char* name;
  const TFSimpleVerbTable& table;
  uint32_t count;
  const TFSimpleVerbRow* (*find)(unsigned key);
};
const Table kTables[] = {{"conditions", fGameFunctionTable(), 74, fFindSimpleFunction},
                         {"actions", fGameActionTable(), 284, fFindSimpleAction}};

struct VerbTablesTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
  }
  void TearDown() override {
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
};
}  // namespace

TEST_F(VerbTablesTest, EveryRowIsInPlace) {
  std::set<std::string> names;
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.table.count, t.count);
    const TFSimpleVerbRow& sentinel = t.table.rows[0];
    EXPECT_TRUE(!sentinel.implementation && !sentinel.key && !sentinel.factory && !sentinel.name);
    for (uint32_t i = 1; i < t.count; ++i) {
      const TFSimpleVerbRow& row = t.table.rows[i];
      ASSERT_TRUE(row.implementation && row.factory && row.name) << "row " << i;
      if (i > 1) {
        EXPECT_LT(t.table.rows[i - 1].key, row.key) << row.name;
      }
      EXPECT_EQ(row.key, fVerbKey(row.name));
      EXPECT_TRUE(names.insert(row.name).second) << row.name;
      // Each verb's key finds its own row.
      EXPECT_EQ(t.find(row.key), &row) << row.name;
    }
    for (uint32_t i = t.count; i < FMAX_VERB_ROWS; ++i) {
      const TFSimpleVerbRow& row = t.table.rows[i];
      EXPECT_TRUE(!row.implementation && !row.key && !row.factory && !row.name) << "slot " << i;
    }
    EXPECT_EQ(t.find(0), nullptr);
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
  const TFSimpleVerbRow* row = fFindSimpleAction(fVerbKey("StartConversation"));
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name, "Start Conversation");
  ASSERT_NE(fFindSimpleFunction(0x4AFB8303u), nullptr);
  EXPECT_STREQ(fFindSimpleFunction(0x4AFB8303u)->name, "Is Screen Faded");
}

TEST_F(VerbTablesTest, ATableOfFewerThanTwoRowsFindsNothing) {
  static TFSimpleVerbTable small{};
  small.rows[0] = fGameActionTable().rows[1];  // a row a search could reach, were the count larger
  for (uint32_t count : {0u, 1u}) {
    small.count = count;
    frSetVerbRegistries(&small, &small);
    EXPECT_EQ(fFindSimpleAction(small.rows[0].key), nullptr);
    EXPECT_EQ(fFindSimpleFunction(small.rows[0].key), nullptr);
  }
}

TEST_F(VerbTablesTest, AReservedVerbNamesItselfAndDoesNothing) {
  {
    const TFSimpleVerbRow* row = fFindSimpleAction(fVerbKey("Start Conversation"));
    ASSERT_NE(row, nullptr);
    CFFunctionActionParms* parms = row->factory();
    ASSERT_NE(parms, nullptr);
    EXPECT_TRUE(fIsReservedVerb(parms));
    EXPECT_STREQ(parms->GetObjectName(), row->name);
    CFActionListEntry* entry = static_cast<CFActionListEntry*>(parms);
    EXPECT_EQ(entry->flags, 0u);
    EXPECT_EQ(entry->verbRow, nullptr);
    EXPECT_EQ(entry->next, entry);
    EXPECT_EQ(entry->previous, entry);
    std::string first = LogOf([&] { EXPECT_EQ(row->implementation(parms), 0); });
    std::string second = LogOf([&] { EXPECT_EQ(row->implementation(parms), 0); });
    EXPECT_NE(first.find(std::string(row->name) + ": not built yet, does nothing\n"), std::string::npos) << first;
    EXPECT_EQ(second, "");
    parms->FreeData();
    delete parms;
  }
}

// The actions not built yet: every reserved name has its row, and no other row is reserved.
TEST_F(VerbTablesTest, TheReservedActionsAreTheReservedNames) {
  int reserved = 0;
  const TFSimpleVerbTable& actions = fGameActionTable();
  for (uint32_t i = 1; i < actions.count; ++i) {
    CFFunctionActionParms* parms = actions.rows[i].factory();
    reserved += fIsReservedVerb(parms) ? 1 : 0;
    delete parms;
  }
  EXPECT_EQ(reserved, 88);
  EXPECT_EQ(reserved, int(sizeof fReservedActionNames / sizeof fReservedActionNames[0]));
}

// Scripts naming reserved verbs read on past their values without an error, in both encodings and either form.
TEST_F(VerbTablesTest, ScriptsReadOnPastReservedVerbs) {
  tools::WorldActionEntry reserved;
  reserved.key = fVerbKey("Start Conversation");
  reserved.parameterCount = 3;
  reserved.signature = 0x12345678u;
  tools::WorldActionEntry built;
  built.key = fVerbKey("faSetUserFlag");
  built.parameterCount = 3;
  built.signature = 0x9B805FF7u;
  tools::WorldScriptWriter w;
  w.actionEntry(reserved).hex8(0xABCDu).quoted("two words").real(2.5f);
  w.actionEntry(built).hex8(0).integer(3).integer(1);
  w.integer(77);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    CFActionListEntry* list = s.parser.fParseActionList(2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(s.parser.fGetNextInt(), 77);
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_TRUE(fIsReservedVerb(list));
    EXPECT_EQ(list->flags & FACTION_PARAMETERSUNREAD, 0u);  // it runs, doing nothing
    EXPECT_STREQ(list->next->GetObjectName(), "faSetUserFlag");
    EXPECT_NE(list->next, list);
    frFreeActionList(list);
  }

  tools::WorldExpressionOperator op;
  tools::WorldScriptWriter values;
  values.hex8(0xABCDu);
  // A condition whose object is not built yet reads its values and answers false.
  tools::WorldExpressionOperand operand;
  operand.key = fVerbKey("IsBounceButtonLive");
  operand.tokenCount = 2;
  operand.signature = 0x59724EB8u;
  operand.parameters = &values;
  op.kind = 1;  // any
  op.operands = {operand, operand};
  op.operands[1].trigger = 1;  // inverted: the only true answer
  tools::WorldScriptWriter e;
  e.expressionOperator(op).integer(77);
  for (const std::vector<uint8_t>& bytes : bothEncodings(e)) {
    ScriptParser s(bytes);
    TFExpressionOperator parsed{};
    fParseOperator(&s.parser, &parsed);
    EXPECT_EQ(s.parser.fGetNextInt(), 77);
    EXPECT_EQ(s.parser.errors, 0);
    ASSERT_EQ(parsed.operandCount, 2);
    ASSERT_NE(parsed.operands[0].function.verbRow, nullptr);  // the operand keeps its verb
    TFExpressionOperand* cursor = parsed.operands;
    EXPECT_EQ(EvaluateOperand(&cursor), 0);
    EXPECT_EQ(EvaluateOperand(&cursor), 1);
    fFreeOperator(&parsed);
  }
}
