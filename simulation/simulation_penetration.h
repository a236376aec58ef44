// The soft response to persisting contacts: penetration springs with normal
// damping, friction and rolling damping, and the fast springs that hold the
// contacts of sticky materials, drawn from a pool of blocks.
#pragma once
#include "simulation/simulation.h"

struct _TBSpring;

/// Blocks of fast springs for sticky contacts: flag 0x2 on a block's first spring marks the block free.
struct _TBStickySpringPool {
  int32_t springsPerBlock;
  int32_t blockCount;
  _TBSpring* springs;  // block after block
};

constexpr uint32_t BSTICKY_FREEBLOCK = 0x2;

// Run flags the response reads.
constexpr uint32_t BSIMRUN_NONORMALDAMPING = 0x100;
constexpr uint32_t BSIMRUN_NOROLLINGDAMPING = 0x1000;
constexpr uint32_t BSIMRUN_NOSTICKY = 0x20000;

/// Body method flag: the penetration spring is not shared among the ring's points.
constexpr uint32_t BBODYMETHOD_UNSHAREDSPRING = 0x80000000u;

void bSimulationSimplePenetrationResponse(_TBSimulation* simulation, _TBSimulationContact* contact, float dt);
void bDoStickyContact(_TBSimulation* simulation, _TBSimulationContact* contact, float stickiness);

/// Gives the simulation a pool of blocks (every block free), replacing any it had. The simulation frees it.
void bSimulationCreateStickySpringPool(_TBSimulation* simulation, int springsPerBlock, int blockCount);
void bSimulationDeleteStickySpringPool(_TBSimulation* simulation);
/// A removed contact's block: its springs leave the spring ring, all become inactive and the block free.
void bSimReleaseStickySprings(_TBSimulation* simulation, _TBSpring* block);
