// Name lookups: FindNodeByCrc over 4,096 nodes in the balanced name tree
// (answered by the index beside it after each name's first walk), beside
// std::unordered_map lookups of the same CRCs, in the same run.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kNodes = 4096;

struct Tree {
  Tree() {
    bkInitCRCTable();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    uint32_t x = 12345;
    for (int i = 0; i < kNodes; ++i) {
      x = x * 1664525u + 1013904223u;
      auto* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
      node->nameCrc = x;
      sector->AttachSiblingNode(node, nullptr);
      crcs.push_back(x);
      map[x] = node;
    }
    world->BalanceBinarySearchTree();
  }
  CFMode_World* world;
  CFWorldSector* sector;
  std::vector<uint32_t> crcs;
  std::unordered_map<uint32_t, CFWorldNode*> map;
};

Tree& tree() {
  static Tree t;
  return t;
}

void BM_FindNodeByCrc(benchmark::State& state) {
  Tree& t = tree();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.world->FindNodeByCrc(t.crcs[i], nullptr, 1));
    i = (i + 1) & (kNodes - 1);
  }
}
BENCHMARK(BM_FindNodeByCrc);

void BM_UnorderedMapFind(benchmark::State& state) {
  Tree& t = tree();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.map.find(t.crcs[i]));
    i = (i + 1) & (kNodes - 1);
  }
}
BENCHMARK(BM_UnorderedMapFind);
}  // namespace
