// The scenery props: the scenic prop, which hits push when its body is
// dynamic but never count as taken, and the landscape, the level's ground,
// whose collision groups and foreground layer its class picks.
#pragma once
#include <cstdint>

#include "game/props/CPropBase.h"

// A landscape's collision groups: its own kind (class value 1) and the ground's (any other).
constexpr uint32_t LANDSCAPE_OWN_GROUP = 0x00800000u;
constexpr uint32_t LANDSCAPE_OWN_IGNORED = 0xFFF70000u;
constexpr uint32_t LANDSCAPE_GROUND_GROUP = 0x00010000u;
/// The foreground layers a landscape takes in place of the default one.
constexpr int8_t LANDSCAPE_LAYER_SECOND = -18;
constexpr int8_t LANDSCAPE_LAYER_FIRST = -19;

class CPropScenic : public CPropBase {
 public:
  /// A dynamic body takes the direction into its world velocity; 0 always.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_SCENIC; }
  /// The common prop record; 0.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
};

class CPropLandscape : public CPropBase {
 public:
  /// First pass: the collision groups of the class's kind. Last pass: the default foreground layer replaced.
  void PostLoadFixup(CFMode_World* world, int pass) override;
};

CFWorldNode* NodeFactory_CPropScenic();
CFWorldNode* NodeFactory_CPropLandscape();
