/*
 * Drives the table of showcase sections through the mode's life. Pushing the mode runs the start
 * hooks, each frame runs the update and render hooks, all in table order, and popping runs the
 * stop hooks. A null hook is skipped.
 */
#include "demo/DemoMode.h"

#include "framework/CFDisplayContext.h"
#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CDemoMode::CDemoMode() : CFMode("CDemoMode") {
  // Input, Update, PreRender, Render and PostRender.
  uint32_t polls = 0;
  // Takes in every focus type numbered between the two ends, so the enumerators' order matters
  // here.
  for (int type = FMODESTACKFOCUS_INPUT; type <= FMODESTACKFOCUS_POSTRENDER; ++type) polls |= fModeFocusBit(type);
  SetPollFlags(polls, polls);
}

void CDemoMode::Pushed(void*) {
  SetDisplayContext(GetDisplayContext());
  bkPrintf("CDemoMode: %d showcase sections\n", demoSectionCount);
  for (int i = 0; i < demoSectionCount; ++i)
    if (demoSections[i]->start) demoSections[i]->start();
}

void CDemoMode::PostPop(void*) {
  // Reverse of the start order, so a section stops before those started ahead of it.
  for (int i = demoSectionCount - 1; i >= 0; --i)
    if (demoSections[i]->stop) demoSections[i]->stop();
  bkPrintf("CDemoMode: ran %d frames\n", frames);
}

void CDemoMode::Update() {
  CFMode::Update();  // advances the mode's contexts
  ++frames;
  for (int i = 0; i < demoSectionCount; ++i)
    if (demoSections[i]->update) demoSections[i]->update(CFSystem::deltaT60ths);
}

void CDemoMode::Render() {
  CFMode::Render();  // sets the display up through the mode's display context
  for (int i = 0; i < demoSectionCount; ++i)
    if (demoSections[i]->render) demoSections[i]->render();
}

CFFactoryClass* ClassFactory_CDemoMode() { return bkNew(BHEAPTAG_NEW_FECORE) CDemoMode(); }
