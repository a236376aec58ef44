#include "world/TFExpression.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldFileParser.h"
#include "world/fNodeDefinition.h"
#include "world/fVerbFieldTest.h"
#include "world/values.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

int applyTrigger(int32_t trigger, int value, int32_t last) {
  switch (trigger) {
    case FEXPR_LEVEL: return value;
    case FEXPR_INVERTED: return !value;
    case FEXPR_RISING: return value && !last;
    case FEXPR_FALLING: return !value && last;
    default: return 0;
  }
}

void refuse(CFWorldFileParser* parser, const char* why) {
  if (parser->world) {
    parser->world->fRefuseScript(why);
  } else {
    bkPrintf("fParseOperator: ERROR - expression refused (line %d): %s\n", parser->line, why);
  }
  parser->failed = 1;
}

void freeParameters(CFFunctionActionParms* parameters) {
  parameters->FreeData();
  delete parameters;
}

// Reads one function operand's key, values and parameters into the record.
void parseFunction(CFWorldFileParser* parser, TFExpressionOperand* record) {
  fSetFunctionOperand(record, nullptr, nullptr);
  const TFSimpleVerbRow* row = fFindSimpleFunction(parser->fGetNextHex8(0));
  const int32_t tokens = parser->fGetNextInt();
  CFFunctionActionParms* parameters = row && row->factory ? row->factory() : nullptr;
  if (!parameters) {
    ++parser->errors;
    for (int32_t k = 0; k < tokens && !parser->fFailed(); ++k) parser->fSkipNextToken();
    return;
  }
  const uint32_t signature = parser->fGetNextHex8(0);
  if (parameters->layoutSignature != 0xFFFFFFFFu && parameters->layoutSignature != signature) {
    // Parameters nothing has read are never used: the operand evaluates false.
    ++parser->errors;
    for (int32_t k = 1; k < tokens && !parser->fFailed(); ++k) parser->fSkipNextToken();
    freeParameters(parameters);
    return;
  }
  parameters->Parse(parser);
  fSetFunctionOperand(record, row, parameters);
}

void parseOperator(CFWorldFileParser* parser, TFExpressionOperator* op, int depth) {
  *op = TFExpressionOperator{};
  if (depth >= FEXPR_MAXDEPTH) {
    refuse(parser, "expression operators nested too deep");
    return;
  }
  op->kind = parser->fGetNextInt();
  if (op->kind >= FEXPR_MORETHAN && op->kind <= FEXPR_EXACTLY) op->n = parser->fGetNextInt();
  op->trigger = parser->fGetNextInt();
  op->lastValue = op->trigger == FEXPR_FALLING ? 1 : 0;
  const int32_t declared = parser->fGetNextInt();
  if (declared == 0 || parser->fFailed()) return;
  // Every operand takes at least one byte of the script.
  const long left = parser->scriptEnd - parser->cursor;
  if (declared < 0 || declared > left) {
    char why[96];
    std::snprintf(why, sizeof why, "an expression operator declares %d operands", static_cast<int>(declared));
    refuse(parser, why);
    return;
  }
  op->operands = static_cast<TFExpressionOperand*>(bkMalloc(sizeof(TFExpressionOperand) * size_t(declared), kObjectTag));
  if (!op->operands) {
    refuse(parser, "no memory for an expression's operands");
    return;
  }
  for (int32_t i = 0; i < declared && !parser->fFailed(); ++i) {
    const int32_t type = parser->fGetNextInt();
    if (type != FEXPR_FUNCTION && type != FEXPR_OPERATOR) continue;  // nothing stored, not counted
    TFExpressionOperand* record = new (&op->operands[op->operandCount]) TFExpressionOperand{};
    record->type = type;
    if (type == FEXPR_FUNCTION) {
      parseFunction(parser, record);
    } else {
      parseOperator(parser, &record->op, depth + 1);
    }
    // Counted now, so that a refusal further on frees what this record holds.
    ++op->operandCount;
    record->trigger = parser->fGetNextInt();
    record->lastValue = record->trigger == FEXPR_FALLING ? 1 : 0;
  }
}

template <class Visit>
void forEachFunction(TFExpressionOperator* op, Visit visit) {
  for (int32_t i = 0; i < op->operandCount; ++i) {
    TFExpressionOperand& o = op->operands[i];
    if (o.type == FEXPR_OPERATOR) {
      forEachFunction(&o.op, visit);
    } else if (o.function.parameters) {
      visit(o.function.parameters);
    }
  }
}
}  // namespace

void fParseOperator(CFWorldFileParser* parser, TFExpressionOperator* op) { parseOperator(parser, op, 0); }

namespace {
struct NodeActorVerb {
  TFVerbImplementation implementation;
  uint32_t nodeOffset;
};
constexpr int kNodeActorVerbs = 8;
NodeActorVerb nodeActorVerbs[kNodeActorVerbs];
int nodeActorVerbCount;

// The node parameter a registered verb answers in place for, bound; no test for any other.
TFBoundFieldTest bindNodeActorVerb(TFVerbImplementation implementation, uint8_t* block) {
  for (int i = 0; i < nodeActorVerbCount; ++i) {
    if (nodeActorVerbs[i].implementation != implementation) continue;
    return {block + nodeActorVerbs[i].nodeOffset + offsetof(TFNodeValue, node), 0, 0, FBOUNDTEST_NODEACTOR, 0};
  }
  return {};
}

}  // namespace

int fAnswerNodeActorVerbInPlace(TFVerbImplementation implementation, uint32_t nodeOffset) {
  if (!implementation || nodeOffset > 0xFFFFu) return 0;
  for (int i = 0; i < nodeActorVerbCount; ++i)
    if (nodeActorVerbs[i].implementation == implementation) return nodeActorVerbs[i].nodeOffset == nodeOffset;
  if (nodeActorVerbCount == kNodeActorVerbs) return 0;
  nodeActorVerbs[nodeActorVerbCount++] = {implementation, nodeOffset};
  return 1;
}

void fSetFunctionOperand(TFExpressionOperand* record, const TFSimpleVerbRow* row, CFFunctionActionParms* parameters) {
  record->function.verbRow = row;
  record->function.parameters = parameters;
  // Only for a row the evaluator would call.
  uint8_t* block = row && row->implementation && parameters ? parameters->parameterBlock : nullptr;
  const TFVerbFieldTest* test = block ? row->fieldTest : nullptr;
  record->function.fieldTest = test;
  record->function.boundTest = test    ? fBindFieldTest(*test, block)
                               : block ? bindNodeActorVerb(row->implementation, block)
                                       : TFBoundFieldTest{};
}

namespace {
// A bound record's answer, or -1: the function is to be called.
inline int evaluateBound(const TFBoundFieldTest& bound) {
  if (bound.kind != FBOUNDTEST_NODEACTOR) return fEvaluateBoundFieldTest(bound);
  CFWorldNode* node;
  std::memcpy(&node, bound.slot, sizeof node);
  return !node || fRunsAttachmentActorOf<CFWorldNode>(node) ? 0 : -1;
}

// One record's value, triggered; a field-testing verb is answered from its row's description, without a call.
inline int evaluate(TFExpressionOperand* o) {
  // The common case first, in one compare: a function reported as a level (both words 0).
  static_assert(offsetof(TFExpressionOperand, type) == 0 && offsetof(TFExpressionOperand, trigger) == 4 &&
                FEXPR_FUNCTION == 0 && FEXPR_LEVEL == 0);
  uint64_t typeAndTrigger;
  std::memcpy(&typeAndTrigger, o, sizeof typeAndTrigger);
  if (typeAndTrigger == 0) {
    if (o->function.boundTest.slot) {
      const int bound = evaluateBound(o->function.boundTest);
      if (bound >= 0) return bound;
    }
    const TFSimpleVerbRow* row = o->function.verbRow;
    return row && row->implementation ? row->implementation(o->function.parameters) != 0 : 0;
  }
  int value = -1;
  if (o->type == FEXPR_OPERATOR) {
    value = EvaluateOperator(&o->op);
  } else if (o->function.boundTest.slot) {
    value = evaluateBound(o->function.boundTest);
  }
  if (value < 0) {
    const TFSimpleVerbRow* row = o->function.verbRow;
    if (!row || !row->implementation) return 0;
    value = row->implementation(o->function.parameters) != 0;
  }
  const int32_t trigger = o->trigger;
  if (trigger == FEXPR_LEVEL) return value;
  const int result = applyTrigger(trigger, value, o->lastValue);
  // Only the edges read the previous value: not writing it for the others keeps the records' lines clean.
  if (trigger == FEXPR_RISING || trigger == FEXPR_FALLING) o->lastValue = value;
  return result;
}
}  // namespace

int EvaluateOperand(TFExpressionOperand** cursor) { return evaluate((*cursor)++); }

int EvaluateOperator(TFExpressionOperator* op) {
  const int32_t kind = op->kind;
  if (kind < FEXPR_ALL || kind > FEXPR_EXACTLY) return 0;
  const int32_t n = op->n;
  // The counts of trues and of falses that decide the operator before its next operand.
  int64_t truesDecide = INT64_MAX, falsesDecide = INT64_MAX;
  switch (kind) {
    case FEXPR_ALL: falsesDecide = 1; break;
    case FEXPR_ANY:
    case FEXPR_NONE: truesDecide = 1; break;
    case FEXPR_ONE: truesDecide = 2; break;
    case FEXPR_MORETHAN:
    case FEXPR_EXACTLY: truesDecide = int64_t(n) + 1; break;
    default: truesDecide = n; break;
  }
  TFExpressionOperand* operands = op->operands;
  const int64_t count = op->operandCount;
  int64_t i = 0, trues = 0;
  // Each operand adds one to the trues or the falses, so neither count can reach its limit before the end of a
  // run of as many operands as the nearer limit is away: the runs are evaluated without a test between
  // operands, and the answers counted without a branch on them (they follow no pattern a predictor could learn).
  if (truesDecide == 1 || falsesDecide == 1) {
    // One answer decides: stop after it.
    const int decides = truesDecide == 1;
    for (; i < count;) {
      const int r = evaluate(&operands[i++]);
      trues += r;
      if (r == decides) break;
    }
  }
  for (;;) {
    const int64_t run = std::min({count - i, truesDecide - trues, falsesDecide - (i - trues)});
    if (run <= 0) break;
    const int64_t end = i + run;
    int64_t sum = 0;
    for (; i < end; ++i) sum += evaluate(&operands[i]);
    trues += sum;
  }
  const int64_t falses = i - trues;
  int value = 0;
  switch (kind) {
    case FEXPR_ALL: value = falses == 0; break;
    case FEXPR_ANY: value = trues > 0; break;
    case FEXPR_NONE: value = trues == 0; break;
    case FEXPR_ONE: value = trues == 1; break;
    case FEXPR_MORETHAN: value = trues > n; break;
    case FEXPR_FEWERTHAN: value = trues < n; break;
    default: value = trues == n; break;
  }
  const int result = applyTrigger(op->trigger, value, op->lastValue);
  op->lastValue = value;
  return result;
}

int frEvaluateExpression(TFExpression* expression) { return EvaluateOperator(expression); }

void fPostLoadFixupOperator(TFExpressionOperator* op, CFMode_World* world) {
  forEachFunction(op, [&](CFFunctionActionParms* p) { p->PostLoadFixup(world); });
}

void frRegisterExpression(TFExpressionOperator* op, CFMode_World* world, unsigned globalPackageCrc,
                          unsigned sectorPackageCrc) {
  forEachFunction(op, [&](CFFunctionActionParms* p) { p->RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc); });
}

void frUnregisterExpression(TFExpressionOperator* op) {
  forEachFunction(op, [](CFFunctionActionParms* p) { p->UnregisterResourceClients(); });
}

void fFreeOperator(TFExpressionOperator* op) {
  for (int32_t i = 0; i < op->operandCount; ++i) {
    TFExpressionOperand& o = op->operands[i];
    if (o.type == FEXPR_OPERATOR) {
      fFreeOperator(&o.op);
    } else if (o.function.parameters) {
      freeParameters(o.function.parameters);
    }
  }
  bkHeapFree(op->operands);
  op->operands = nullptr;
  op->operandCount = 0;
}
