// Expressions over scripted test functions: each function operand names a
// value sequence that its calls step through, and every call is counted.
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/TFExpression.h"

namespace {

// Operands carry this signature; one that differs is counted as an error and its function
// evaluates to false without being called.
constexpr uint32_t kSignature = 0x5E000001u;

struct TSequenceParameters {
  int32_t id;
};
constexpr TFValueDescriptor kSequenceValues[] = {fValueInt(offsetof(TSequenceParameters, id), 4, 0)};
constexpr TFValueLayout kSequenceLayout{kSequenceValues, 1, sizeof(TSequenceParameters)};

// Indexed by sequence id: the values to hand out and, below, the number of calls so far. SetUp
// clears both, since they would otherwise leak from one test into the next.
std::vector<int> gValues[4];
int gCalls[4];
int gFixups, gRegistered, gUnregistered;

class CFTestSequence : public CFFunctionActionParms {
 public:
  // Hands the base class the address of the member and its layout, so parsing an operand writes
  // the id straight into parameters.
  CFTestSequence() {
    SetParameters(&parameters, &kSequenceLayout);
    layoutSignature = kSignature;
  }
  void PostLoadFixup(CFMode_World*) override { ++gFixups; }
  void RegisterResourceClients(CFMode_World*, unsigned, unsigned) override { ++gRegistered; }
  void UnregisterResourceClients() override { ++gUnregistered; }
  TSequenceParameters parameters;
};

// The next value of the operand's sequence (its last value once it runs out).
int ffTestSequence(CFFunctionActionParms* parms) {
  // The cast relies on the row that pairs this function with PbfTestSequence. Masking with 3 keeps
  // the id inside the four-element arrays; an id of 5 would use sequence 1.
  const int id = static_cast<CFTestSequence*>(parms)->parameters.id & 3;
  const std::vector<int>& v = gValues[id];
  const size_t call = static_cast<size_t>(gCalls[id]++);
  // An empty sequence reads as false, and returning here also keeps size() - 1 from wrapping
  // round.
  if (v.empty()) return 0;
  // For {1, 0} the calls return 1, 0, 0 and so on.
  return v[call < v.size() ? call : v.size() - 1];
}
CFFunctionActionParms* PbfTestSequence() { return bkNew(0x100D) CFTestSequence(); }

constexpr TFSimpleVerbRow kFunctionRows[] = {fVerbRow("Test Sequence", ffTestSequence, PbfTestSequence)};
constinit const TFSimpleVerbTable kFunctions = fBuildVerbTable(kFunctionRows);

using Operand = tools::WorldExpressionOperand;
using Operator = tools::WorldExpressionOperator;

// A deque, because operands keep pointers to its elements: emplace_back leaves existing elements
// where they are, whereas a growing vector would move them.
std::deque<tools::WorldScriptWriter> gParameters;  // the operands' parameter values live here

// The trigger shapes the result: 0 passes it on, 1 inverts it, 2 reports a rising edge and 3 a
// falling one; an unknown value reports false.
Operand function(int id, int32_t trigger = 0) {
  Operand o;
  o.key = tools::worldVerbKey("Test Sequence");
  o.tokenCount = 2;
  o.signature = kSignature;
  gParameters.emplace_back();
  gParameters.back().integer(id);
  o.parameters = &gParameters.back();
  o.trigger = trigger;
  return o;
}

Operand nested(const Operator& op, int32_t trigger) {
  Operand o;
  o.type = 2;
  o.nested = {op};
  o.trigger = trigger;
  return o;
}

// Kinds 0 to 3 are all, any, none and exactly one; 4, 5 and 6 compare the number of true operands
// with n as more than, fewer than and exactly.
Operator op(int32_t kind, std::vector<Operand> operands, int32_t trigger = 0, int32_t n = 0) {
  Operator o;
  o.kind = kind;
  o.n = n;
  o.trigger = trigger;
  o.operands = std::move(operands);
  return o;
}

struct ExpressionTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetVerbRegistries(&kFunctions, nullptr);
    for (int i = 0; i < 4; ++i) gValues[i].clear(), gCalls[i] = 0;
    gFixups = gRegistered = gUnregistered = 0;
  }
  void TearDown() override {
    // Operands point into this deque, so it may be emptied here but not earlier: those local to
    // the test body are gone by now.
    gParameters.clear();
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
  /// Parses the operator (then the sentinel 99) into expression; the parser's error count.
  int parse(const Operator& o, bool binary, TFExpression* expression) {
    tools::WorldScriptWriter w;
    w.expressionOperator(o).integer(99);
    ScriptParser s(binary ? w.binary() : w.text());
    // Script and parser die with this function while callers evaluate the expression afterwards,
    // so the expression must not depend on either.
    fParseOperator(&s.parser, expression);
    EXPECT_FALSE(s.parser.fFailed());
    EXPECT_EQ(s.parser.fGetNextInt(), 99);
    return s.parser.errors;
  }
};

TEST_F(ExpressionTest, Evaluation) {
  struct Case {
    const char* name;
    Operator expression;
    std::vector<std::vector<int>> values;  // per sequence id
    std::vector<int> results;              // one evaluation each
    std::vector<int> calls;                // per sequence id, after all evaluations
    int errors;
  };
  Operand unknown = function(0);
  unknown.key = tools::worldVerbKey("No Such Function");
  Operand mismatched = function(1);
  mismatched.signature = 0x12345678u;
  Operand otherType;
  otherType.type = 7;
  // An edge trigger, on an operator or an operand, remembers the last result, and that memory
  // moves only when it is evaluated. A rising edge starts from false and a falling edge from true,
  // hence 1, 0, 0 for a function that is false from the start. In the case with {1, 0} and {1},
  // the first evaluation stops at sequence 0; the second gets 0 there, calls sequence 1 for the
  // first time and sees its rising edge. The call counts pin down where evaluation stops.
  const Case cases[] = {
      {"all without operands is true", op(0, {}), {}, {1}, {}, 0},
      {"any without operands is false", op(1, {}), {}, {0}, {}, 0},
      {"none without operands is true", op(2, {}), {}, {1}, {}, 0},
      {"exactly 0 without operands is true", op(6, {}, 0, 0), {}, {1}, {}, 0},
      {"fewer than 0 is always false and evaluates nothing", op(5, {function(0)}, 0, 0), {{1}}, {0}, {0}, 0},
      {"more than 1 over T, T, F is true without the third",
       op(4, {function(0), function(1), function(2)}, 0, 1), {{1}, {1}, {0}}, {1}, {1, 1, 0}, 0},
      {"fewer than 2 over T, T, T is false without the third",
       op(5, {function(0), function(1), function(2)}, 0, 2), {{1}, {1}, {1}}, {0}, {1, 1, 0}, 0},
      {"exactly one stops at the second true", op(3, {function(0), function(1), function(2)}),
       {{1}, {1}, {1}}, {0}, {1, 1, 0}, 0},
      {"all stops at the first false", op(0, {function(0), function(1)}), {{0}, {1}}, {0}, {1, 0}, 0},
      {"a rising edge over F, T, T, F, T", op(0, {function(0)}, 2), {{0, 1, 1, 0, 1}}, {0, 1, 0, 0, 1}, {5}, 0},
      {"a falling edge over a function false from the start", op(0, {function(0)}, 3), {{0}}, {1, 0, 0}, {3}, 0},
      {"an operand's rising edge is seen once the earlier operands are false",
       op(1, {function(0), function(1, 2)}), {{1, 0}, {1}}, {1, 1}, {2, 1}, 0},
      {"an unknown second function: one error, and any still runs the third",
       op(1, {function(0), unknown, function(2)}), {{0}, {}, {1}}, {1}, {1, 0, 1}, 1},
      {"a function whose signature differs evaluates false uncalled", op(2, {mismatched}), {{}, {1}}, {1}, {0, 0}, 1},
      {"an operand of another type is dropped", op(0, {function(0), otherType, function(1)}), {{1}, {1}}, {1}, {1, 1},
       0},
      {"a nested all (trigger 0) under an inverting operand inverts",
       op(0, {nested(op(0, {function(0), function(1)}), 1)}), {{1, 1}, {1, 0}}, {0, 1}, {2, 2}, 0},
      {"an unknown kind is false and evaluates nothing", op(9, {function(0)}), {{1}}, {0}, {0}, 0},
      {"an unknown trigger reports false", op(0, {function(0, 5)}), {{1}}, {0}, {1}, 0},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " (binary)" : " (text)"));
      for (int i = 0; i < 4; ++i) {
        gValues[i] = i < int(c.values.size()) ? c.values[i] : std::vector<int>{};
        gCalls[i] = 0;
      }
      TFExpression expression{};
      EXPECT_EQ(parse(c.expression, binary, &expression), c.errors);
      std::vector<int> results;
      // The same expression is evaluated repeatedly, as edge triggers need the state kept in it
      // from the call before.
      for (size_t e = 0; e < c.results.size(); ++e) results.push_back(frEvaluateExpression(&expression));
      EXPECT_EQ(results, c.results);
      for (size_t i = 0; i < c.calls.size(); ++i) EXPECT_EQ(gCalls[i], c.calls[i]) << "sequence " << i;
      fFreeOperator(&expression);
      EXPECT_EQ(expression.operands, nullptr);
      EXPECT_EQ(expression.operandCount, 0);
    }
  }
}

TEST_F(ExpressionTest, WalksReachNestedFunctionsAndStepOverUnknownOnes) {
  Operand unknown = function(0);
  unknown.key = tools::worldVerbKey("No Such Function");
  TFExpression expression{};
  parse(op(1, {function(0), unknown, nested(op(0, {function(1), nested(op(2, {function(2)}), 0)}), 0)}), false,
        &expression);
  // The unknown function keeps its place among the operands, unlike an operand of unknown type,
  // which is dropped.
  EXPECT_EQ(expression.operandCount, 3);
  fPostLoadFixupOperator(&expression, nullptr);
  frRegisterExpression(&expression, nullptr, 1, 2);
  frUnregisterExpression(&expression);
  // One for each known function: id 0 at the top, id 1 one level down, id 2 two levels down.
  EXPECT_EQ(gFixups, 3);
  EXPECT_EQ(gRegistered, 3);
  EXPECT_EQ(gUnregistered, 3);
  fFreeOperator(&expression);
}

TEST_F(ExpressionTest, BadInputRefusesTheScript) {
  struct Case {
    const char* name;
    tools::WorldScriptWriter script;
    const char* log;
  };
  tools::WorldScriptWriter huge;
  // Kind, trigger, then a count of 1000000 with a single value behind it.
  huge.integer(0).integer(0).integer(1000000).integer(0);
  tools::WorldScriptWriter negative;
  negative.integer(1).integer(0).integer(-3);
  tools::WorldScriptWriter deep;
  for (int i = 0; i < 40; ++i) deep.integer(0).integer(0).integer(1).integer(2);  // kind, trigger, count, nested
  tools::WorldScriptWriter cut;  // two operands declared, one there
  // The first operand is a nested operator without operands (2, then 0, 0, 0); the data ends where
  // the second should begin.
  cut.integer(0).integer(0).integer(2).integer(2).integer(0).integer(0).integer(0);
  const Case cases[] = {
      {"an operand count beyond the data", huge, "declares 1000000 operands"},
      {"a negative operand count", negative, "declares -3 operands"},
      {"operators nested 40 deep", deep, "nested too deep"},
      {"a script that ends inside the operands", cut, ""},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " (binary)" : " (text)"));
      LogCapture log;
      ScriptParser s(binary ? c.script.binary() : c.script.text());
      TFExpression expression{};
      fParseOperator(&s.parser, &expression);
      EXPECT_TRUE(s.parser.fFailed());
      EXPECT_NE(log.Text().find(c.log), std::string::npos) << log.Text();
      EvaluateOperator(&expression);  // what was stored is whole
      fFreeOperator(&expression);
    }
  }
}

}  // namespace
