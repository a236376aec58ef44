// The world the trace benchmarks share: a level's world mode of one sector
// "World" that holds one simulation node "Phys", parsed from a script and
// fixed up, the node shown; a benchmark adds its bodies to the simulation.
#pragma once
#include <cstdint>
#include <vector>

#include "game/core/CGameMode_World.h"
#include "kernel/crc.h"
#include "tests/simulation/simnode_fixture.h"
#include "tests/support/node_subsystems.h"

struct OneSimulationWorld {
  /// Starts the node subsystems over the simulation classes and builds the world; false when it did not build.
  bool build(const char* comment) {
    bkInitCRCTable();
    StartNodeSubsystems();
    frSetEntityClassTable(&simnode::kTable);
    frInitRuntimeEx(simnode::kClassCount);
    world = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Bench", "Disc", nullptr);
    tools::WorldScriptWriter w;
    w.comment(comment).header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = {simnode::simulationNode("Phys")};
    w.sectorBlock(s);
    w.keyword("end");
    script = w.text();
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    world->parseBudget = 1e9f;
    if (!world->ParseFETHeader(script.data(), script.size()) || !world->ParseFETData()) return false;
    world->BalanceBinarySearchTree();
    for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass)
      for (int k = 0; k < world->sectorCount; ++k) world->PostLoadFixup(pass, k);
    CFWorldSector* sector = nullptr;
    CFWorldNode* node = world->FindNode("Phys", &sector, 1);
    simulation = node ? node->Simulation() : nullptr;
    if (!simulation) return false;
    node->nodeFlags |= FNODE_SHOWN;
    return true;
  }

  CGameMode_World* world = nullptr;
  _TBSimulation* simulation = nullptr;
  std::vector<uint8_t> script;
};
