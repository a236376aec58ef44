// A window on the rooftop boss's building that a script breaks: it plays its
// breaking animation with the world's glass shatter effect attached, and once
// that has played it stays broken and leaves the simulation.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

enum ERoofTopWindowState : int32_t {
  ROOFTOPWINDOW_INTACT = 0,
  ROOFTOPWINDOW_BREAKING = 1,
  ROOFTOPWINDOW_BROKEN = 2,
};

class CPropRoofTopBreakableWindow : public CPropGameObject {
 public:
  /// Last pass: the shatter effect found in the world's global sector, and the intact loop.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, then the end of the break once its animation has played.
  void Update() override;
  /// The graphic status, then the window state.
  int UserFunction1(void* context) override;
  /// Reads the record back; a cut record or a state outside 0-2 keeps the window as it is, logged.
  int UserFunction2(void* context) override;

  /// Starts the break; a window breaking or broken is left alone.
  void Break();

  int32_t windowState = ROOFTOPWINDOW_INTACT;
  uint32_t intactAnim = 0;
  uint32_t breakingAnim = 0;
  uint32_t brokenAnim = 0;
  CFWorldNode* shatterEffect = nullptr;
};

/// The node as a rooftop window, or null.
CPropRoofTopBreakableWindow* gRoofTopBreakableWindowOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropRoofTopBreakableWindow();
