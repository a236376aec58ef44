// The simulation node (type 16, "simulation"): a world node that is its own
// simulation world. Its record tunes the world; its sector steps it once a
// frame by the frame time, clamped to the node's longest frame. Simulation
// objects, collision-tree and joint nodes join the nearest one above them.
#pragma once
#include "simulation/simulation.h"
#include "world/CFWorldNode.h"

class CFWorldNodeSimulation : public CFWorldNode, public _TBSimulation {
 public:
  CFWorldNodeSimulation();
  ~CFWorldNodeSimulation() override;

  /// The node record, then the 33 tuning values; creates and configures the simulation.
  void ParseNode(CFMode_World* world) override;
  /// A copy gets its own empty simulation with this one's tuning.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Advances the simulation by the frame time, at most maxFrameTime seconds.
  void SimulationStep() override;

  /// The simulation record, or null when its creation failed.
  _TBSimulation* Simulation() override { return bodyList ? static_cast<_TBSimulation*>(this) : nullptr; }

  float maxFrameTime = 0.0f;  // seconds; 0 when the minimum frame rate is 0
};

CFWorldNode* NodeFactory_CFWorldNodeSimulation();

/// The simulation a node joins: that of its nearest ancestor simulation node, else that of the first simulation
/// node of its world's global sector; null when there is none or its simulation was not created.
_TBSimulation* fNearestSimulation(CFWorldNode* node);
