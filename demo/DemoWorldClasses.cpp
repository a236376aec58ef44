/*
 * Supplies a script action that logs its text with the frame count, and a script function that
 * tests the ball's side. faDemoEcho casts its argument to the class PbfDemoEcho creates without
 * checking it, so the two must stay paired in the action table.
 */
#include "demo/DemoWorldClasses.h"

#include <cstddef>

#include "demo/DemoInput.h"
#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {
constexpr TFValueDescriptor kEchoValues[] = {
    fValueToken(offsetof(TDemoEchoParameters, text), sizeof(TDemoEchoParameters::text), ""),
};
constexpr TFValueLayout kEchoLayout{kEchoValues, 1, sizeof(TDemoEchoParameters)};

class CFDemoEcho : public TFActionEntryWith<TDemoEchoParameters, kEchoLayout> {
 public:
  CFDemoEcho() { layoutSignature = 0x0DE40001u; }
  const char* GetObjectName() const override { return "Demo Echo"; }
};
}  // namespace

int faDemoEcho(CFFunctionActionParms* parms) {
  auto* echo = static_cast<CFDemoEcho*>(parms);
  bkPrintf("Demo echo: %s (frame %d)\n", echo->parameters.text, feSystem ? feSystem->framesDone : 0);
  return 1;
}

CFFunctionActionParms* PbfDemoEcho() { return bkNew(0x100D) CFDemoEcho(); }

// A ball exactly on the centre line, at 0, does not count as right.
int ffDemoBallRight(CFFunctionActionParms*) { return demoBallX > 0.0f ? 1 : 0; }

CFFunctionActionParms* PbfDemoBallRight() { return bkNew(0x100D) CFFunctionActionParms(); }
