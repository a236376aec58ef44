// Game-state conditions: 2,000 operands a frame, a third each of "Is Screen
// Faded", "CollectedNPickupsOfType" and "IsAnimating", evaluated as one
// expression by the condition evaluator, beside a plain loop reading the same
// fields of the same state; in the same run. Two more loops call each operand's
// function through its row, and call one function that answers 0 at once for
// each operand: the cost of a call per operand.
#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "framework/CFActorResource.h"
#include "world/CFWorldNode.h"
#include "world/TFExpression.h"

namespace {
constexpr int kOperands = 2000;

struct Node : CFWorldNode {
  Node() : CFWorldNode(FNODETYPE_REFERENCEPOINT, 0) {}
};

const TFSimpleVerbRow* rowOf(TFVerbImplementation implementation) {
  for (const TFSimpleVerbRow& row : fConditionFunctionRows)
    if (row.implementation == implementation) return &row;
  return nullptr;
}

struct State {
  State() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    fInitConditionVerbs();
    progress.InitGameProgress();
    progress.InitLevelProgress();
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) progress.m_anLevelPickupCount[type] = type * 3;
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    fade->m_fLevel = 0.5f;
    g_globalData.m_pxGameProgress = &progress;
    g_globalData.m_pxScreenFade = fade;
    for (int i = 0; i < kOperands; ++i) {
      switch (i % 3) {
        case 0: {
          auto* v = bkNew(0x100D) CFIsScreenFaded();
          v->parameters.value = uint8_t(i & 1);
          operands.push_back({IsScreenFaded, v});
          break;
        }
        case 1: {
          auto* v = bkNew(0x100D) CFCollectedNPickupsOfType();
          v->parameters = {i % 14 - 1, i % 40};  // types -1 to 12: two of them out of range
          operands.push_back({CollectedNPickupsOfType, v});
          break;
        }
        default: {
          auto* v = bkNew(0x100D) CFIsAnimating();
          v->parameters.node.node = &nodes[i % 16];
          operands.push_back({IsAnimating, v});
          break;
        }
      }
    }
    // More than all of them: the evaluator never stops early.
    expression.kind = FEXPR_MORETHAN;
    expression.n = kOperands;
    expression.trigger = FEXPR_LEVEL;
    expression.operands = static_cast<TFExpressionOperand*>(bkMalloc(sizeof(TFExpressionOperand) * kOperands, 0x100D));
    for (int i = 0; i < kOperands; ++i) {
      TFExpressionOperand* o = new (&expression.operands[i]) TFExpressionOperand{};
      o->type = FEXPR_FUNCTION;
      o->trigger = FEXPR_LEVEL;
      fSetFunctionOperand(o, rowOf(operands[size_t(i)].implementation), operands[size_t(i)].parms);
    }
    expression.operandCount = kOperands;
  }
  struct Operand {
    TFVerbImplementation implementation;
    CFFunctionActionParms* parms;
  };
  CGameProgress progress;
  CGameMode_ScreenFade* fade = nullptr;
  Node nodes[16];
  std::vector<Operand> operands;
  TFExpression expression{};
};

State& state() {
  static State s;
  return s;
}

void conditionExpression(benchmark::State& bench) {
  State& s = state();
  for (auto _ : bench) benchmark::DoNotOptimize(frEvaluateExpression(&s.expression));
  bench.SetItemsProcessed(int64_t(bench.iterations()) * kOperands);
}

void verbRows(benchmark::State& bench) {
  State& s = state();
  for (auto _ : bench) {
    int trues = 0;
    for (const State::Operand& o : s.operands) trues += o.implementation(o.parms) != 0;
    benchmark::DoNotOptimize(trues);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * kOperands);
}

int answerNo(CFFunctionActionParms*) { return 0; }

// One function for every operand: three that answer at once leave nothing in the branch history that tells
// which comes next, so the call's target is mispredicted about two times in three (the verbs' own branches tell
// theirs apart), and the floor would cost more than the verbs.
void emptyRows(benchmark::State& bench) {
  std::vector<State::Operand> operands = state().operands;
  for (State::Operand& o : operands) o.implementation = answerNo;
  for (auto _ : bench) {
    int trues = 0;
    for (const State::Operand& o : operands) trues += o.implementation(o.parms) != 0;
    benchmark::DoNotOptimize(trues);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * kOperands);
}

// The same reads written out: the fade level, the range-checked count, the node's actor.
void plainLoop(benchmark::State& bench) {
  State& s = state();
  for (auto _ : bench) {
    int trues = 0;
    for (int i = 0; i < kOperands; ++i) {
      const State::Operand& o = s.operands[size_t(i)];
      switch (i % 3) {
        case 0: {
          const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
          const bool out = static_cast<CFIsScreenFaded*>(o.parms)->parameters.value != 0;
          trues += !fade || (out ? fade->m_fLevel >= 1.0f : fade->m_fLevel == 0.0f);
          break;
        }
        case 1: {
          const TFVerbIntInt& p = static_cast<CFCollectedNPickupsOfType*>(o.parms)->parameters;
          const CGameProgress* gp = g_globalData.m_pxGameProgress;
          trues += gp && p.first >= 0 && p.first < NOOF_PICKUPTYPES && gp->m_anLevelPickupCount[p.first] >= p.second;
          break;
        }
        default: {
          CFWorldNode* node = static_cast<CFIsAnimating*>(o.parms)->parameters.node.node;
          CFActorResource* actor = node ? node->AttachmentActor() : nullptr;
          trues += actor && actor->IsAnimPlaying();
          break;
        }
      }
    }
    benchmark::DoNotOptimize(trues);
  }
  bench.SetItemsProcessed(int64_t(bench.iterations()) * kOperands);
}
}  // namespace

BENCHMARK(conditionExpression);
BENCHMARK(verbRows);
BENCHMARK(emptyRows);
BENCHMARK(plainLoop);
