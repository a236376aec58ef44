#include "framework/CFSoundContext.h"

#include "kernel/heap.h"

CFSoundContext::CFSoundContext(const char* name) : CFFactoryClass(name), ownerMode(nullptr) {}
CFSoundContext::~CFSoundContext() {}
// No managed sounds can be started yet.
void CFSoundContext::fUpdate(float) {}

CFFactoryClass* ClassFactory_CFSoundContext() { return bkNew(0x100D) CFSoundContext("CFSoundContext"); }
