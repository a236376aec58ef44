// Light and light-matrix nodes for tests of the world's lighting: a light
// whose area-of-effect answer is set by the test and which records what the
// rigs load into it, and a light matrix that answers one colour everywhere.
#pragma once
#include <string>
#include <vector>

#include "world/CFWorldNodeLight.h"

class FakeLightNode : public CFWorldNodeLightBase {
 public:
  explicit FakeLightNode(std::string label) : CFWorldNodeLightBase(0), name(std::move(label)) {}
  int TestAreaOfEffect(float*) override { return inArea ? 1 : 0; }
  int SetLightParms(CFLightsource* source, CFTransform* point, float radius, int weight) override {
    loads.push_back(Load{source, point, radius, weight});
    return source ? 1 : 0;
  }
  struct Load {
    CFLightsource* source;
    CFTransform* point;
    float radius;
    int weight;
  };
  std::string name;
  bool inArea = true;
  std::vector<Load> loads;
};

class FakeLightMatrixNode : public CFWorldNodeLightMatrixBase {
 public:
  FakeLightMatrixNode() : CFWorldNodeLightMatrixBase(0) {}
  int GetLightValue(float*, int& red, int& green, int& blue) override {
    if (!inGrid) return 0;
    red = colour[0], green = colour[1], blue = colour[2];
    return 1;
  }
  bool inGrid = true;
  int colour[3] = {200, 200, 200};
};
