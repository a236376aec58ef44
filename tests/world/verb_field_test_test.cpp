// Field tests: a described read and compare answers as the script comparisons
// do, and the evaluator answers a verb that has one without calling it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/CFActorResource.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNode.h"
#include "world/TFExpression.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFieldTest.h"

namespace {

// The object whose fields the described tests read: one float for the flag-chosen compares and a
// table of four integers for the indexed ones.
struct TState {
  float level;
  int32_t table[4];
};
TState gState;
// Descriptions keep the address of this pointer, not of gState, so the object is looked up at each
// evaluation. Setting it to null gives the case without an object; a test that does so must put
// &gState back, since the later tests read through it.
TState* gSlot = &gState;

struct TTestParameters {
  int32_t index;
  int32_t reference;
  uint8_t flag;
};

// The evaluator reaches parameters by byte offset, so it takes them as raw bytes. The pointer is
// good only while p lives: a temporary built in the same expression as the evaluation is fine, one
// kept for later is not.
const uint8_t* block(const TTestParameters& p) { return reinterpret_cast<const uint8_t*>(&p); }

// Compares table[index] with the parameter reference under one code. The true is the fixed answer
// for a null gSlot, and the 4 bounds the index, so 0 to 3 are read and anything else answers
// false.
TFVerbFieldTest tableTest(int32_t comparison) {
  return {&gSlot, true, FFIELDTEST_INTTABLE, offsetof(TState, table), offsetof(TTestParameters, index),
          offsetof(TTestParameters, reference), 4, {fFieldTestOutcomes(comparison), 0}, {}};
}

// Compares level with a constant held in the test itself: a zero flag byte picks the first code
// and constant, a non-zero one the second. With a null gSlot the fixed answer is false, the
// opposite of tableTest.
TFVerbFieldTest levelTest(int32_t clear, float clearConstant, int32_t set, float setConstant) {
  return {&gSlot, false, FFIELDTEST_FLOATBYFLAG, offsetof(TState, level), offsetof(TTestParameters, flag), 0, 0,
          {fFieldTestOutcomes(clear), fFieldTestOutcomes(set)}, {clearConstant, setConstant}};
}

}  // namespace

// Codes -1 and 6 lie just past the range 0 to 5, so codes without a comparison must agree as well.
// The extreme values would expose a compare done by subtraction: the lowest integer minus 1
// overflows.
TEST(VerbFieldTest, IntegerTableEntriesCompareAsTheScriptComparisons) {
  const int32_t values[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 3, std::numeric_limits<int32_t>::max()};
  for (int32_t comparison = -1; comparison <= 6; ++comparison) {
    const TFVerbFieldTest test = tableTest(comparison);
    for (int32_t value : values)
      for (int32_t reference : values) {
        SCOPED_TRACE(testing::Message() << "code " << comparison << ": " << value << " against " << reference);
        gState.table[2] = value;
        const TTestParameters p{2, reference, 0};
        EXPECT_EQ(fEvaluateFieldTest(test, block(p)), fCompareByCode<int32_t>(value, reference, comparison));
      }
  }
}

TEST(VerbFieldTest, AnIndexOutsideTheTableAnswersFalseAndNoObjectGivesTheFixedAnswer) {
  const TFVerbFieldTest test = tableTest(5);  // != : true for every entry of a table of zeros against 1
  gState = {};
  // 4 is the first index past the table. The extremes would show a byte offset computed before the
  // range check, or a check of one bound alone.
  for (int32_t index : {-1, 4, 5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(fEvaluateFieldTest(test, block(TTestParameters{index, 1, 0})), 0);
  }
  for (int32_t index = 0; index < 4; ++index) EXPECT_EQ(fEvaluateFieldTest(test, block(TTestParameters{index, 1, 0})), 1);
  // With the object gone the comparison is skipped: tableTest gives its fixed true and levelTest
  // its fixed false, whatever the codes and constants are.
  gSlot = nullptr;
  EXPECT_EQ(fEvaluateFieldTest(test, block(TTestParameters{0, 1, 0})), 1);
  EXPECT_EQ(fEvaluateFieldTest(levelTest(4, 0.0f, 2, 1.0f), block(TTestParameters{0, 0, 1})), 0);
  gSlot = &gState;
}

TEST(VerbFieldTest, FloatFieldsCompareAsTheScriptComparisonsWithTheFlagChoosing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN is unequal to everything, itself included, so an answer made by negating the opposite
  // comparison would be wrong for it. The two zeros must compare equal although their bits differ.
  const float values[] = {-inf, -1.0f, -0.0f, 0.0f, 0.001f, 0.999f, 1.0f, 2.5f, inf, nan};
  for (int32_t clear = -1; clear <= 6; ++clear)
    for (int32_t set : {0, 5}) {
      for (float value : values)
        for (float reference : values) {
          SCOPED_TRACE(testing::Message() << "codes " << clear << "/" << set << ": " << value << " against "
                                          << reference);
          // The second constant is the negated reference, so that using the right code with the
          // wrong constant shows up: for 1 against 1 with a flag set, != must compare 1 with -1
          // and hold.
          const TFVerbFieldTest test = levelTest(clear, reference, set, -reference);
          gState.level = value;
          // 2 has its lowest bit clear, so it proves that the whole byte is tested against zero
          // and not just one bit.
          for (uint8_t flag : {0, 1, 2, 255}) {
            const int expected =
                flag ? fCompareByCode<float>(value, -reference, set) : fCompareByCode<float>(value, reference, clear);
            EXPECT_EQ(fEvaluateFieldTest(test, block(TTestParameters{0, 0, flag})), expected) << "flag " << int(flag);
          }
        }
    }
}

// A test bound to its parameters answers as the test read with them, over every comparison code, both kinds,
// indices in and outside the table, flags, NaN and infinities, and no object.
TEST(VerbFieldTest, ABoundTestAnswersAsTheTestWithItsParameters) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float levels[] = {-inf, -1.0f, -0.0f, 0.0f, 0.999f, 1.0f, inf, nan};
  const int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  const int32_t numbers[] = {lowest, -1, 0, 1, 3, highest};
  // Entries 0 and 3 are the two ends of the table, which is why the loop below writes the value to
  // both; the other four indices fall outside.
  const int32_t indices[] = {lowest, -1, 0, 3, 4, highest};
  int cases = 0;
  for (int32_t comparison = -1; comparison <= 6; ++comparison)
    for (TState* slot : {&gState, static_cast<TState*>(nullptr)}) {
      // The slot is set before binding, and both answers are taken under the same state, so a
      // bound test must also keep the fixed answer for a null object.
      gSlot = slot;
      for (int32_t value : numbers)
        for (int32_t reference : numbers)
          for (int32_t index : indices) {
            gState.table[0] = value;
            gState.table[3] = value;
            const TFVerbFieldTest test = tableTest(comparison);
            const TTestParameters p{index, reference, 0};
            EXPECT_EQ(fEvaluateBoundFieldTest(fBindFieldTest(test, block(p))), fEvaluateFieldTest(test, block(p)))
                << "code " << comparison << ": entry " << index << " " << value << " against " << reference;
            ++cases;
          }
      for (float value : levels)
        for (float reference : levels)
          for (uint8_t flag : {0, 1, 255}) {
            gState.level = value;
            // 6 - comparison pairs each code with a different one, except 3 with itself, and runs
            // from 7 down to 0. Mixing up the two sides of the flag therefore changes the answer
            // for some values.
            const TFVerbFieldTest test = levelTest(comparison, reference, 6 - comparison, -reference);
            const TTestParameters p{0, 0, flag};
            EXPECT_EQ(fEvaluateBoundFieldTest(fBindFieldTest(test, block(p))), fEvaluateFieldTest(test, block(p)))
                << "code " << comparison << ", flag " << int(flag) << ": " << value << " against " << reference;
            ++cases;
          }
    }
  gSlot = &gState;
  gState = {};
  // Guards against loops that silently ran short: 8 codes, 2 slots and 216 integer plus 192 float
  // cases make 6528.
  EXPECT_EQ(cases, 8 * 2 * (6 * 6 * 6 + 8 * 8 * 3));
}

namespace {

// The script operand below writes the same number that the block's constructor stores.
constexpr uint32_t kSignature = 0x5E000002u;
constexpr TFValueDescriptor kTestValues[] = {fValueInt(offsetof(TTestParameters, index), 4, 0),
                                             fValueInt(offsetof(TTestParameters, reference), 4, 0),
                                             fValueInt(offsetof(TTestParameters, flag), 1, 0)};
constexpr TFValueLayout kTestLayout{kTestValues, 3, sizeof(TTestParameters)};

// Tells an answer computed from the description, which leaves it alone, from one that came out of
// ffTableEntryAtLeast.
int gCalls;

// The parameter block a script operand is parsed into. SetParameters ties the layout to this
// object's own parameters, so the parser can fill them by offset.
class CFTableEntryAtLeast : public CFFunctionActionParms {
 public:
  CFTableEntryAtLeast() {
    SetParameters(&parameters, &kTestLayout);
    layoutSignature = kSignature;
  }
  TTestParameters parameters{};
};

// What the field test below describes, counting its calls.
int ffTableEntryAtLeast(CFFunctionActionParms* parms) {
  ++gCalls;
  const TTestParameters& p = static_cast<CFTableEntryAtLeast*>(parms)->parameters;
  // Has to match the fixed answer in tableTest, or the function and its description would disagree
  // when there is no object.
  if (!gSlot) return 1;
  return p.index >= 0 && p.index < 4 && gSlot->table[p.index] >= p.reference;
}
CFFunctionActionParms* PbfTableEntryAtLeast() { return bkNew(0x100D) CFTableEntryAtLeast(); }

// Code 2 is >=, the comparison made in ffTableEntryAtLeast; the two must be changed together. The
// row keeps this object's address, so it has static storage.
const TFVerbFieldTest kAtLeast = tableTest(2);
constexpr TFSimpleVerbRow kRows[] = {
    fVerbRow("Table Entry At Least", ffTableEntryAtLeast, PbfTableEntryAtLeast, &kAtLeast)};
constinit const TFSimpleVerbTable kFunctions = fBuildVerbTable(kRows);

// Registers the one-row table before any script is parsed, as the operand finds its verb by key,
// and starts each test with a zero count and a zero state.
struct FieldTestExpressionTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(&kFunctions, nullptr);
    gCalls = 0;
    gState = {};
  }
  void TearDown() override {
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
};

}  // namespace

// Read from a script, the operand is answered from the row's description: the function is not called, the edges
// still see the previous value.
TEST_F(FieldTestExpressionTest, TheEvaluatorAnswersFromTheDescriptionWithoutACall) {
  // Sized in advance because the operands keep pointers to the elements; growing the vector later
  // would leave them dangling.
  std::vector<tools::WorldScriptWriter> parameters(2);
  parameters[0].integer(1).integer(3).integer(0);
  parameters[1].integer(9).integer(0).integer(0);  // outside the table
  tools::WorldExpressionOperator all;
  all.kind = FEXPR_ALL;
  for (int i = 0; i < 2; ++i) {
    tools::WorldExpressionOperand o;
    o.key = tools::worldVerbKey("Table Entry At Least");
    // One signature and three values make four tokens.
    o.tokenCount = 4;
    o.signature = kSignature;
    o.parameters = &parameters[size_t(i)];
    // The first operand holds only on a change from false to true. The second inverts an answer
    // that is always false, so it holds on every pass and leaves the result to the first.
    o.trigger = i == 0 ? FEXPR_RISING : FEXPR_INVERTED;
    all.operands.push_back(o);
  }
  tools::WorldScriptWriter w;
  w.expressionOperator(all);
  ScriptParser s(w.text());
  TFExpression expression{};
  fParseOperator(&s.parser, &expression);
  ASSERT_FALSE(s.parser.fFailed());
  ASSERT_EQ(expression.operandCount, 2);
  EXPECT_EQ(expression.operands[0].function.fieldTest, &kAtLeast);

  const int32_t entries[] = {2, 3, 5, 0, 4};
  // Entry 1 against 3: 2 is false; 3 rises and fires; 5 stays true, so there is no edge; 0 falls;
  // 4 rises again. The second and third falses differ only in the remembered value, which must be
  // updated without a call.
  const int expected[] = {0, 1, 0, 0, 1};  // entry 1 >= 3 rising, and entry 9 never there
  for (size_t e = 0; e < std::size(entries); ++e) {
    SCOPED_TRACE(e);
    gState.table[1] = entries[e];
    EXPECT_EQ(frEvaluateExpression(&expression), expected[e]);
  }
  EXPECT_EQ(gCalls, 0);
  fFreeOperator(&expression);
}

// A record filled by hand, without fSetFunctionOperand, is called as before.
TEST_F(FieldTestExpressionTest, ARecordWithoutTheDescriptionIsCalled) {
  auto* parms = static_cast<CFTableEntryAtLeast*>(PbfTableEntryAtLeast());
  parms->parameters = {0, 1, 0};
  TFExpressionOperand operand{};
  operand.type = FEXPR_FUNCTION;
  // Row numbers in a built table start at 1 for real verbs, so this is the single row of kRows.
  operand.function.verbRow = &kFunctions.rows[1];
  operand.function.parameters = parms;
  TFExpression expression{};
  expression.kind = FEXPR_ALL;
  expression.operands = &operand;
  expression.operandCount = 1;
  gState.table[0] = 1;
  EXPECT_EQ(frEvaluateExpression(&expression), 1);
  EXPECT_EQ(gCalls, 1);
  // Filling the same operand through fSetFunctionOperand brings in the row's description: the
  // answer stays 1 and the count no longer moves.
  fSetFunctionOperand(&operand, &kFunctions.rows[1], parms);
  EXPECT_EQ(frEvaluateExpression(&expression), 1);
  EXPECT_EQ(gCalls, 1);
  // The operand is a local record and was not parsed, so the block is deleted here and not through
  // fFreeOperator.
  delete parms;
}

namespace {
int gNodeCalls;

// Whether the node has an actor, counting its calls: 0 without one, as the in-place answer requires.
int ffNodeHasActor(CFFunctionActionParms* parms) {
  ++gNodeCalls;
  // Borrows the parameter block of the node-exists verb, since a single node reference is all it
  // needs.
  CFWorldNode* node = static_cast<CFFfNodeExists*>(parms)->parameters.node.node;
  return node && node->AttachmentActor() ? 1 : 0;
}
CFFunctionActionParms* PbfNodeHasActor() { return bkNew(0x100D) CFFfNodeExists(); }
constexpr TFSimpleVerbRow kNodeRow = fVerbRow("Node Has Actor", ffNodeHasActor, PbfNodeHasActor);

struct PlainNode : CFWorldNode {
  PlainNode() : CFWorldNode(FNODETYPE_REFERENCEPOINT, 0) {}
};
// A class of its own that still inherits AttachmentActor. It shows that the shortcut depends on
// the override and not on the exact class.
struct NoActorOfItsOwn : PlainNode {};
struct ItsOwnActor : PlainNode {
  explicit ItsOwnActor(CFActorResource* a) : actor(a) {}
  CFActorResource* AttachmentActor() override { return actor; }
  CFActorResource* actor;
};
}  // namespace

// A node verb registered for the in-place answer is not called for a missing node or one of a class that keeps the
// engine's AttachmentActor, and is called for every other class (with or without an actor); the node is read at
// each evaluation, and the edges see every answer. A record filled by hand is called.
TEST_F(FieldTestExpressionTest, ANodeActorVerbIsCalledOnlyForNodesWithTheirOwnAttachmentActor) {
  // Static, so the registration is made once in the process even when the test is repeated, and
  // the checked result stays that of the first time.
  static const int registered = fAnswerNodeActorVerbInPlace(ffNodeHasActor, offsetof(TFVerbNode, node));
  ASSERT_EQ(registered, 1);
  EXPECT_EQ(fAnswerNodeActorVerbInPlace(nullptr, 0), 0);
  CFActorResource actor(0u, 0u, 1, 0);
  PlainNode plain;
  NoActorOfItsOwn derived;
  ItsOwnActor without(nullptr), with(&actor);
  auto* parms = static_cast<CFFfNodeExists*>(PbfNodeHasActor());
  TFExpressionOperand operands[2] = {};
  for (TFExpressionOperand& o : operands) fSetFunctionOperand(&o, &kNodeRow, parms);
  // The same verb and parameters, but filled without fSetFunctionOperand, so these have to reach
  // the function every time.
  TFExpressionOperand byHand[2] = {};
  for (TFExpressionOperand& o : byHand) {
    o.function.verbRow = &kNodeRow;
    o.function.parameters = parms;
  }
  operands[1].trigger = byHand[1].trigger = FEXPR_RISING;
  const struct {
    const char* what;
    CFWorldNode* node;
    int answer;
    int calls;
  } cases[] = {{"no node", nullptr, 0, 0},       {"a plain node", &plain, 0, 0},
               {"a derived node", &derived, 0, 0}, {"its own, no actor", &without, 0, 2},
               {"its own actor", &with, 1, 2},    {"a plain node again", &plain, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    parms->parameters.node.node = c.node;
    for (TFExpressionOperand* block : {operands, byHand}) {
      TFExpression expression{};
      expression.kind = FEXPR_EXACTLY;  // both true: the level and the rising edge from 0
      expression.n = 2;
      expression.operands = block;
      expression.operandCount = 2;
      // The previous value is reset so that an actor makes a rising edge in every round: level and
      // edge are then both true and exactly 2 hold.
      block[1].lastValue = 0;
      gNodeCalls = 0;
      EXPECT_EQ(frEvaluateExpression(&expression), c.answer);
      // A call is expected for each of the two operands or for neither. The records filled by hand
      // give 2 in every case, even without a node.
      EXPECT_EQ(gNodeCalls, block == operands ? c.calls : 2);
      EXPECT_EQ(block[1].lastValue, c.answer);
    }
  }
  delete parms;
}
