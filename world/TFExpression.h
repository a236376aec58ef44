// Condition expressions: trees of counting operators (all, any, none,
// exactly one, more than, fewer than, exactly N) whose leaves are calls of
// script functions. Every operator and operand reports its value as a level,
// an inverted level, a rising or a falling edge, remembering the previous
// value for the edges. An operator's operands are records in one heap block,
// walked in order with a cursor.
#pragma once
#include <cstdint>

#include "world/fVerbFieldTest.h"

class CFWorldFileParser;
class CFMode_World;
class CFFunctionActionParms;
struct TFSimpleVerbRow;
typedef int (*TFVerbImplementation)(CFFunctionActionParms* parms);
struct TFExpressionOperand;

/// Operator kinds: how the operands' truths combine.
enum : int32_t {
  FEXPR_ALL = 0,
  FEXPR_ANY = 1,
  FEXPR_NONE = 2,
  FEXPR_ONE = 3,
  FEXPR_MORETHAN = 4,
  FEXPR_FEWERTHAN = 5,
  FEXPR_EXACTLY = 6,
};
/// Triggers: how a value is reported.
enum : int32_t { FEXPR_LEVEL = 0, FEXPR_INVERTED = 1, FEXPR_RISING = 2, FEXPR_FALLING = 3 };
/// Operand types.
enum : int32_t { FEXPR_FUNCTION = 0, FEXPR_OPERATOR = 2 };

/// Nested operators deeper than this refuse the script.
constexpr int FEXPR_MAXDEPTH = 32;

struct TFExpressionOperator {
  int32_t kind;
  int32_t n;             // the threshold of kinds 4 to 6
  int32_t operandCount;  // the records stored (operands of other types than 0 and 2 are not counted)
  int32_t trigger;
  int32_t lastValue;  // the combined value of the previous evaluation, before the trigger
  TFExpressionOperand* operands;  // null when there are none
};

/// An expression is its root operator.
typedef TFExpressionOperator TFExpression;

struct TFExpressionOperand {
  int32_t type;  // FEXPR_FUNCTION or FEXPR_OPERATOR
  int32_t trigger;
  int32_t lastValue;  // the value of the previous evaluation, kept for the rising and falling triggers
  union {
    struct {
      const TFSimpleVerbRow* verbRow;     // null: the key was unknown or the parameters unreadable
      CFFunctionActionParms* parameters;  // null with verbRow
      const TFVerbFieldTest* fieldTest;  // the row's field test; null: the function is called
      // That test bound to the parameters, which the evaluator answers from this record alone; or a node verb's
      // node bound for the in-place answer (kind FBOUNDTEST_NODEACTOR, fieldTest null).
      TFBoundFieldTest boundTest;
    } function;
    TFExpressionOperator op;
  };
};

/// Reads one operator and its operands; a count beyond the data, a block that cannot be had or nesting deeper
/// than FEXPR_MAXDEPTH refuses the script (the parser fails) with what was stored kept freeable.
void fParseOperator(CFWorldFileParser* parser, TFExpressionOperator* op);
/// Gives a function record its verb row and parameters, as the reader does, and binds the row's field test to the
/// parameters as they are now (a change to them after takes another call), or binds a node verb registered below to
/// its node parameter.
void fSetFunctionOperand(TFExpressionOperand* record, const TFSimpleVerbRow* row, CFFunctionActionParms* parameters);
/// Has the evaluator answer a node verb without calling it while its node (the TFNodeValue at `nodeOffset` of its
/// parameter block) is missing or of a class that keeps the engine's AttachmentActor, which has no actor: the
/// verb's function answers 0 then, whatever else the node holds. The node is read at each evaluation (it is
/// resolved after the operand gets its verb). Operands given the verb afterwards are answered so; registered at
/// start-up, a few at most (0 when the table is full: the verb is called as before).
int fAnswerNodeActorVerbInPlace(TFVerbImplementation implementation, uint32_t nodeOffset);
/// Evaluates the operator (operands after the deciding one are not evaluated); the triggered result, 0 or 1.
int EvaluateOperator(TFExpressionOperator* op);
/// Evaluates the record at the cursor and moves the cursor past it; the triggered result.
int EvaluateOperand(TFExpressionOperand** cursor);
/// EvaluateOperator on the root.
int frEvaluateExpression(TFExpression* expression);
/// PostLoadFixup(world) on every function operand's parameters, nested operators included.
void fPostLoadFixupOperator(TFExpressionOperator* op, CFMode_World* world);
/// RegisterResourceClients on every function operand's parameters.
void frRegisterExpression(TFExpressionOperator* op, CFMode_World* world, unsigned globalPackageCrc,
                          unsigned sectorPackageCrc);
/// UnregisterResourceClients on every function operand's parameters.
void frUnregisterExpression(TFExpressionOperator* op);
/// Frees every operand's parameters and nested operators and the operand block; the operator is left empty.
void fFreeOperator(TFExpressionOperator* op);
