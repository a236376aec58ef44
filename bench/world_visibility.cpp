// One frame's condition pass and visible-list fill for a sector of 2,000
// advanced nodes (half of them of types that are never drawn) and 200
// condition nodes, through the sector's per-type rings and masks, beside a
// naive loop over every node of the sector that looks at each node's type
// and flags, in the same run.
#include <benchmark/benchmark.h>

#include <new>

#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
// Builds a single sector once and runs the same frame over it in two ways: through the sector's
// own calls, and through a hand-written walk of its sibling ring. Both benchmarks use the one
// Scene from scene(), including its visible list, so each empties the list before filling it. Both
// report the list's final count as "drawn", which lets the two results be compared. The condition
// nodes call ffBenchTick, whose counter runs on across frames and benchmarks.
constexpr int kConditions = 200;

class BenchNode : public CFWorldNodeAdvanced {
 public:
  explicit BenchNode(EFWorldNodeType t) : CFWorldNodeAdvanced(t, 0) {}
};

int gTicks;
// Returns 1, 0, 1, 0 and so on over successive calls, so the conditions do not see one constant
// value.
int ffBenchTick(CFFunctionActionParms*) { return ++gTicks & 1; }
constexpr TFSimpleVerbRow kTick = {ffBenchTick, 1, nullptr, "Bench Tick"};

struct Scene {
  Scene() {
    bkInitCRCTable();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    // The world holds the address of this member, so the Scene must stay where it is for as long
    // as the world is used; the static in scene() sees to that.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    frustum.Setup(nullptr);
    struct Group {
      EFWorldNodeType type;
      int count;
      uint32_t passes;
    };
    // 800 props and 200 effects have draw passes; the other 1,000 nodes have none and are there to
    // be passed over.
    const Group groups[] = {{FNODETYPE_PROP, 800, FPOLL_MIDGROUND | FPOLL_FOREGROUND},
                            {FNODETYPE_EFFECT, 200, FPOLL_EXTRA},
                            {FNODETYPE_REFERENCEPOINT, 400, 0},
                            {FNODETYPE_SPLINE, 300, 0},
                            {FNODETYPE_GROUP, 300, 0}};
    // Runs on across the groups, so a new type continues the pattern of positions instead of
    // starting it again.
    int placed = 0;
    for (const Group& g : groups) {
      for (int i = 0; i < g.count; ++i, ++placed) {
        auto* node = bkNew(0x100D) BenchNode(g.type);
        node->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
        // Node 10, for example, lands at (70, -10, -10): 370 % 200 - 100, 530 % 120 - 60 and 10 -
        // 20.
        node->currentTransform = bkNew(0x100D) CFTransform(0);
        // A spiral around the view axis: about half the nodes lie inside the frustum.
        node->currentTransform->position[0] = static_cast<float>((placed * 37) % 200 - 100);
        node->currentTransform->position[1] = static_cast<float>((placed * 53) % 120 - 60);
        node->currentTransform->position[2] = static_cast<float>(placed % 150 - 20);
        node->boundingRadius = 1.0f;
        node->pollingFlags |= g.passes;
        sector->AttachSiblingNode(node, nullptr);
      }
    }
    for (int i = 0; i < kConditions; ++i) {
      auto* c = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
      c->nodeFlags |= FNODE_ENABLED;
      c->expression.kind = 1;
      c->expression.operands = static_cast<TFExpressionOperand*>(bkMalloc(sizeof(TFExpressionOperand) * 2, 0x100D));
      for (int k = 0; k < 2; ++k) {
        // bkMalloc gives raw memory, so each operand is constructed in place, with its fields at
        // their defaults, before any of them is set.
        TFExpressionOperand* o = new (&c->expression.operands[k]) TFExpressionOperand{};
        o->type = FEXPR_FUNCTION;
        o->trigger = k == 0 ? FEXPR_LEVEL : FEXPR_RISING;
        o->function.verbRow = &kTick;
      }
      c->expression.operandCount = 2;
      sector->AttachSiblingNode(c, nullptr);
    }
    sector->ValidatePollFlags();
    list = fCreateVisibleList(4096);
  }
  CFMode_World* world;
  CFWorldSector* sector;
  CFFrustum frustum;
  TFVisibleList* list;
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_SectorConditionsAndVisibleList(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    // Evaluates pass 1, the same pass the naive loop picks out by evaluationPass.
    s.sector->fEvalConditions(1);
    fEmptyVisibleList(s.list);
    s.sector->TestVisibility(s.list, &s.frustum, s.eye);
    benchmark::DoNotOptimize(s.list->count);
  }
  state.counters["drawn"] = s.list->count;
}
BENCHMARK(BM_SectorConditionsAndVisibleList);

// Every node of the sector, each looked at on its own.
void BM_NaiveLoopOverAllNodes(benchmark::State& state) {
  Scene& s = scene();
  constexpr uint32_t kPasses = FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA;
  for (auto _ : state) {
    fEmptyVisibleList(s.list);
    CFWorldNode* head = s.sector->topLevelRing;
    CFWorldNode* node = head;
    // The siblings form a ring, so the walk ends on coming back to the head and not on null. The
    // test comes last because node equals head at the start; the ring must hold at least one node.
    do {
      // Read before the node is worked on, so the walk does not depend on what Eval or the list
      // call does to the node's links.
      CFWorldNode* next = node->nextSibling;
      if (node->type == FNODETYPE_CONDITION) {
        auto* c = static_cast<CFWorldNodeCondition*>(node);
        if ((node->pollingFlags & FPOLL_CONDITION) && c->evaluationPass == 1) c->Eval();
      } else if (node->type < FNODE_NUMADVANCEDTYPES && (node->nodeFlags & FNODE_SHOWN) &&
                 (node->pollingFlags & kPasses)) {
        // The type test above must come before this cast, since the ring also holds nodes that are
        // not advanced ones.
        AddNodeToVisibleList_WithTest(s.list, static_cast<CFWorldNodeAdvanced*>(node), s.eye, &s.frustum, nullptr, -1);
      }
      node = next;
    } while (node != head);
    benchmark::DoNotOptimize(s.list->count);
  }
  state.counters["drawn"] = s.list->count;
}
BENCHMARK(BM_NaiveLoopOverAllNodes);
}  // namespace
