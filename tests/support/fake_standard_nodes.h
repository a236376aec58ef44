// Least standard nodes and simulation objects for tests of what the world
// reads of them: a straight spline along +x and a simulation object that
// records what it was told.
#pragma once
#include <vector>

#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeStandard.h"

/// A spline along +x from its node's origin: the point at t is (t, 0, 0); the mode and loop are recorded.
class FakeSpline : public CFWorldNodeSplineBase {
 public:
  FakeSpline() : CFWorldNodeSplineBase(0) {}
  int EvalSpline(float* position, float* twist, float t, EQMVEvalSplinePosition positionMode,
                  EQMVEvalSplineLoopMode loopMode, int, float* parameterOut) override {
    position[0] = t, position[1] = 0.0f, position[2] = 0.0f, position[3] = 1.0f;
    *twist = 0.0f;
    *parameterOut = t;
    lastMode = positionMode;
    lastLoop = loopMode;
    return 0;
  }
  EQMVEvalSplinePosition lastMode = QMV_SPLINEPOS_DISTANCE;
  EQMVEvalSplineLoopMode lastLoop = QMV_SPLINELOOP_PINGPONG;
};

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
