// A least simulation object for tests of what the world reads of it: it
// records what it was told.
#pragma once
#include <vector>

#include "simulation/nodes/CFWorldNodeSimulationObject.h"

/// A simulation object that keeps the moves it is told of.
class FakeSimulationObject : public CFWorldNodeSimulationObject {
 public:
  void UpdatePositionInSimulation(int positionChanged, int, float squaredDistance) override {
    moves.push_back(positionChanged ? squaredDistance : -2.0f);
  }
  void ExcludeFromSimulation(int exclude) override { excluded = exclude; }
  std::vector<float> moves;
  int excluded = -1;
};
