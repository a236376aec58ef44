// One world frame (update, condition, post-update and end-of-update phases)
// of 2,000 nodes with 200 conditions in 40 sectors, 10 of them disabled and
// most nodes not asking for an update, beside a naive reference of ours that
// visits every node of every sector in each phase. Then a frame of 1,000
// condition nodes, each testing "ffInTriggerZone" of its own node in its own
// turned box trigger, beside a plain loop of the same inverse transforms and
// box tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/fStandardNodeVerbs.h"
#include "tools/world_writer.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldSector.h"

namespace {
// Times the world's own frame against direct loops over the same objects, using two worlds that
// are each built once and shared by the benchmarks that run on them. FrameWorld fills a sector
// table with props and conditions, then either world->Update() or naiveFrame() is timed on it.
// ZoneWorld pairs triggers with nodes and reads one scripted condition per pair, then
// world->Update() or plainFrame() is timed. Both constructors set the world running last, and both
// destructors empty the sectors before releasing the world. The zone benchmarks also report an
// error unless half of the pairs count as inside.
constexpr int kSectors = 40;
constexpr int kDisabled = 10;
constexpr int kNodesPerSector = 45;
constexpr int kConditionsPerSector = 5;

struct FrameWorld {
  FrameWorld() {
    bkInitCRCTable();
    world = bkNew(0x100D) CFMode_World();
    for (int s = 0; s < kSectors; ++s) {
      CFWorldSector* sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
      // Sectors 0 to 29 are enabled. The last ten are visible but not enabled, so their nodes
      // exist and naiveFrame() passes over them at the sector test.
      sector->sectorFlags |= FSECTOR_VISIBLE | (s < kSectors - kDisabled ? FSECTOR_ENABLED : 0u);
      sectors.push_back(sector);
      for (int n = 0; n < kNodesPerSector; ++n) {
        auto* node = bkNew(0x100D) CFWorldNodeAdvanced(FNODETYPE_PROP, 0);
        // The static flag keeps these props out of the end-of-update phase in naiveFrame(), which
        // calls fDoEndUpdate() on non-static nodes.
        node->nodeFlags |= FNODE_ENABLED | FNODE_STATIC;
        // One node in fifteen asks for an update.
        node->pollingFlags = (n % 15 == 0) ? FPOLL_UPDATE : 0u;
        // With n % 15, nodes 0, 15 and 30 of a sector poll for an update: 3 per sector, so 90 in
        // the 30 enabled sectors.
        sector->AttachSiblingNode(node, nullptr);
      }
      for (int c = 0; c < kConditionsPerSector; ++c) {
        auto* condition = bkNew(0x100D) CFWorldNodeCondition(0);
        condition->nodeFlags |= FNODE_ENABLED;
        condition->pollingFlags = FPOLL_CONDITION;
        condition->evaluationPass = 1;
        sector->AttachSiblingNode(condition, nullptr);
      }
    }
    // The world gets a pointer into the vector's own storage, so this must come after the last
    // push_back. Growing the vector later would leave the world with a stale table.
    world->sectorTable = sectors.data();
    world->sectorCount = kSectors;
    world->state = FWORLDSTATE_RUNNING;
  }
  ~FrameWorld() {
    // The inner loop ends because Delete() takes the node out of the ring, which moves
    // topLevelRing on until it is null. A sector is released once its ring is empty.
    for (CFWorldSector* s : sectors) {
      while (s->topLevelRing) s->topLevelRing->Delete();
      s->Release();
    }
    // The table belongs to the vector, which is destroyed after this body, so the world lets go of
    // it before its own release.
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
  }
  // Every node of every enabled sector, in each phase, its own flags deciding.
  void naiveFrame() {
    // The phase is the outer loop, so one phase finishes for every enabled sector before the next
    // begins. The price is four full walks of the type rings, even where a phase has nothing to do
    // for a type.
    for (int phase = 0; phase < 4; ++phase) {
      for (CFWorldSector* s : sectors) {
        if (!(s->sectorFlags & FSECTOR_ENABLED)) continue;
        for (int t = 0; t < FNODE_NUMTYPES; ++t) {
          CFWorldNode* head = s->typeRings[t];
          if (!head) continue;
          // The rings are circular: the walk starts at the head and stops on coming back to it, so
          // an empty ring has to be skipped beforehand.
          CFWorldNode* n = head;
          do {
            // The link is read before the node's calls, so the step to the next node does not
            // depend on what they do to this one.
            CFWorldNode* next = n->nextOfType;
            // The flag is tested first, so the restriction check runs just for nodes that ask for
            // an update.
            if (phase == 0 && (n->pollingFlags & FPOLL_UPDATE) && s->PassesUpdateRestrictions(n)) n->Update();
            if (phase == 1 && t == FNODETYPE_CONDITION && (n->pollingFlags & FPOLL_CONDITION))
              static_cast<CFWorldNodeCondition*>(n)->Eval();
            if (phase == 2 && t < FNODE_NUMADVANCEDTYPES && (n->pollingFlags & FPOLL_POSTUPDATE))
              static_cast<CFWorldNodeAdvanced*>(n)->PostUpdate();
            if (phase == 3 && t < FNODE_NUMADVANCEDTYPES && !(n->nodeFlags & FNODE_STATIC))
              static_cast<CFWorldNodeAdvanced*>(n)->fDoEndUpdate();
            n = next;
          } while (n != head);
        }
      }
    }
  }
  CFMode_World* world;
  std::vector<CFWorldSector*> sectors;
};

// The world is built on the first call, which the benchmarks make before their timed loop, so
// building it is not measured. Both benchmarks then run on the same nodes, and state left by one
// carries over to the other.
FrameWorld& frameWorld() {
  static FrameWorld w;
  return w;
}

void BM_WorldFrame(benchmark::State& state) {
  FrameWorld& w = frameWorld();
  for (auto _ : state) w.world->Update();
}
BENCHMARK(BM_WorldFrame);

void BM_NaiveFrameVisitingEveryNode(benchmark::State& state) {
  FrameWorld& w = frameWorld();
  for (auto _ : state) w.naiveFrame();
}
BENCHMARK(BM_NaiveFrameVisitingEveryNode);

constexpr int kZones = 1000;
// constinit makes the compiler build both tables, so they are ready before any code runs. They sit
// at namespace scope because the registries are handed their addresses.
constinit const TFSimpleVerbTable kZoneFunctions = fBuildVerbTable(fStandardNodeFunctionRows);
constinit const TFSimpleVerbTable kNoActions = fBuildVerbTable(fStandardNodeActionRows);

// Box triggers turned about y and spread along x, a node beside each (every other one inside its box), and a
// condition node per pair whose expression is "ffInTriggerZone" of the two, read from a script.
struct ZoneWorld {
  ZoneWorld() {
    bkInitCRCTable();
    frSetVerbRegistries(&kZoneFunctions, &kNoActions);
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("zones", nullptr, world);
    sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_ENABLED;
    // The table is the address of this object's own member, so a ZoneWorld must stay where it was
    // built. zoneWorld() ensures that with a static returned by reference.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->version = 124;
    for (int i = 0; i < kZones; ++i) {
      auto* box = bkNew(0x100D) CFWorldNodeTriggerBox();
      // Box and node are given CRCs that depend on i. The script written further down refers to
      // the pair by these values.
      box->nameCrc = bkStringLwrCRC("box", static_cast<uint32_t>(i) + 1);
      box->nodeFlags |= FNODE_ENABLED | FNODE_STATIC;
      box->currentTransform = box->nextTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
      box->currentTransform->AddRef(FREF_STRONG);  // one reference for each of the two slots
      // This is half the turn angle, as a quaternion needs. The turn is (i % 7) * 0.1 radians, so
      // i = 6 gives half = 0.3 for a turn of 0.6.
      const float half = 0.5f * static_cast<float>(i % 7) * 0.1f;
      const float turn[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
      std::memcpy(box->currentTransform->rotation, turn, sizeof turn);
      box->currentTransform->position[0] = static_cast<float>(i) * 4.0f;
      for (int a = 0; a < 3; ++a) box->boxMin[a] = -1.0f, box->boxMax[a] = 1.0f;
      auto* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
      node->nameCrc = bkStringLwrCRC("node", static_cast<uint32_t>(i) + 1);
      node->nodeFlags |= FNODE_STATIC;
      node->currentTransform = node->nextTransform = bkNew(0x100D) CFTransform(0);
      node->currentTransform->AddRef(FREF_STRONG);
      // Odd nodes sit 0.5 from the box centre and stay inside at every turn used. Even nodes sit
      // 1.5 away: at the largest turn, 0.6, local x is still 1.5 * cos(0.6), about 1.24, beyond
      // the face at 1. That makes 500 of 1,000 inside.
      node->currentTransform->position[0] = box->currentTransform->position[0] + ((i & 1) ? 0.5f : 1.5f);
      node->currentTransform->position[1] = 0.25f;
      sector->AttachSiblingNode(box, nullptr);
      sector->AttachSiblingNode(node, nullptr);
      boxes.push_back(box);
      nodes.push_back(node);
    }
    // Done after the last pair is attached and before the first script is read, since the scripts
    // refer to these nodes by name CRC.
    world->BalanceBinarySearchTree();
    for (int i = 0; i < kZones; ++i) {
      tools::WorldScriptWriter names;
      names.hex8(nodes[i]->nameCrc).hex8(boxes[i]->nameCrc);
      tools::WorldExpressionOperand zone;
      zone.key = tools::worldVerbKey("ffInTriggerZone");
      zone.tokenCount = 3;
      zone.signature = 0xBC1921D3u;
      // The operand keeps the address of names, so names has to live until the record is written
      // out.
      zone.parameters = &names;
      tools::WorldConditionRecord record;
      record.expression.operands = {zone};
      tools::WorldScriptWriter w;
      w.node(tools::WorldNodeRecord{}).condition(record);
      const std::vector<uint8_t> text = w.text();
      // The world is itself the parser that ParseNode() reads from. The bytes are in a local that
      // lasts to the end of this pass, so they outlive the parsing.
      world->fBeginScript(text.data(), text.size());
      auto* condition = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
      sector->AttachSiblingNode(condition, nullptr);
      condition->ParseNode(world);
      condition->PostLoadFixup(world, 0);
      // Set after parsing and fixup, so these values hold whatever the record contained.
      condition->nodeFlags |= FNODE_ENABLED;
      condition->pollingFlags = FPOLL_CONDITION;
      condition->evaluationPass = 1;
      conditions.push_back(condition);
    }
    world->state = FWORLDSTATE_RUNNING;
  }
  ~ZoneWorld() {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    sector->Release();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
    // Cleared last, once the conditions that use the verbs are gone.
    frSetVerbRegistries(nullptr, nullptr);
  }
  // The same inverse transforms and strict box tests, with no verbs or condition nodes between.
  int plainFrame() const {
    int inside = 0;
    for (int i = 0; i < kZones; ++i) {
      float inverse[4][4], local[4];
      const float* p = nodes[i]->currentTransform->position;
      // The fourth component is 1 so that the inverse matrix's translation applies to the point.
      const float point[4] = {p[0], p[1], p[2], 1.0f};
      boxes[i]->currentTransform->GetInverseMatrix(inverse);
      bmGCMatMultiplyVector2(local, inverse, point);
      // A point on a face counts as outside. For i = 1 the node is at x = 4.5 and the box at 4,
      // turned by 0.1, so local x is about 0.498 and the point is inside.
      int in = 1;
      for (int a = 0; a < 3; ++a)
        if (!(boxes[i]->boxMin[a] < local[a] && local[a] < boxes[i]->boxMax[a])) in = 0;
      inside += in;
    }
    return inside;
  }
  int inside() const {
    int count = 0;
    // Reads the results left by the latest frame, so it means something only after an Update().
    for (const CFWorldNodeCondition* c : conditions) count += c->lastResult ? 1 : 0;
    return count;
  }
  CFMode_World* world;
  CFWorldSector* sector;
  // The three vectors run in parallel: index i is the same pair in each. They hold plain pointers,
  // and the nodes are deleted through the sector's ring.
  std::vector<CFWorldNodeTriggerBox*> boxes;
  std::vector<CFWorldNode*> nodes;
  std::vector<CFWorldNodeCondition*> conditions;
};

ZoneWorld& zoneWorld() {
  static ZoneWorld w;
  return w;
}

void BM_TriggerZoneConditions(benchmark::State& state) {
  ZoneWorld& w = zoneWorld();
  for (auto _ : state) w.world->Update();
  // Checked after the timed loop, so the count costs nothing in the measurement.
  if (w.inside() != kZones / 2) state.SkipWithError("the conditions do not see every other node inside");
}
BENCHMARK(BM_TriggerZoneConditions);

void BM_PlainTriggerZoneLoop(benchmark::State& state) {
  ZoneWorld& w = zoneWorld();
  int inside = 0;
  for (auto _ : state) {
    inside = w.plainFrame();
    benchmark::DoNotOptimize(inside);
  }
  if (inside != kZones / 2) state.SkipWithError("the plain loop does not see every other node inside");
}
BENCHMARK(BM_PlainTriggerZoneLoop);
}  // namespace
