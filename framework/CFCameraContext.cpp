#include "framework/CFCameraContext.h"

#include "kernel/heap.h"

CFCameraContext::CFCameraContext(const char* name) : CFFactoryClass(name) {}
CFCameraContext::~CFCameraContext() {}
// Without cameras there is nothing to drive.
void CFCameraContext::fInput(float) {}
void CFCameraContext::fUpdate(float) {}
void CFCameraContext::SetupView() {}

CFFactoryClass* ClassFactory_CFCameraContext() { return bkNew(0x100D) CFCameraContext("CFCameraContext"); }
