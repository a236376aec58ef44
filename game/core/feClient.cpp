#include "game/core/feClient.h"

#include "framework/CFSystem.h"
#include "kernel/debug.h"

void feClientInit(int*, unsigned int*, void**) {}

void feRegisterClientClasses() { feSystem->systemName = "Tessary"; }

void feClientEnterMainLoop() { bkSetVerboseLevel(static_cast<EBVerboseLevel>(4), 0xFFFFFFFFu, 1); }

void feClientExitMainLoop() {}

void feClientShutdown() {}
