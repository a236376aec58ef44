// The demo mode: the engine's showcase and smoke test. It runs a list of
// showcase sections (demo/DemoSections.cpp), each of which shows what one
// built subsystem does. A subsystem that becomes visible or audible adds its
// section, in a file of its own, to that list.
#pragma once
#include "framework/CFMode.h"

/// One showcase section; every hook may be null.
struct DemoSection {
  const char* name;
  void (*start)();        // when the demo mode is pushed
  void (*update)(float);  // once per frame, with the frame time in sixtieths of a second
  void (*render)();       // once per frame, inside the scene
  void (*stop)();         // when the demo mode is popped
};

/// The sections, in the order they run.
extern const DemoSection* const demoSections[];
extern const int demoSectionCount;

class CDemoMode : public CFMode {
 public:
  CDemoMode();
  void Pushed(void* data) override;
  void PostPop(void* data) override;
  void Update() override;
  void Render() override;

  int frames = 0;  // updates so far
};

/// The class registry's factory of "CDemoMode".
CFFactoryClass* ClassFactory_CDemoMode();
