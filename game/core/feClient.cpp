// The game's hooks, as far as the game core exists: its memory set-up, the
// game's name and display flags, its file search paths and log level, and the
// first mode, which for now is the demo mode; the world runtime's tables.
#include "game/core/feClient.h"

#include "demo/DemoBallWatch.h"
#include "demo/DemoBoxWatch.h"
#include "demo/DemoChainWatch.h"
#include "demo/DemoDancer.h"
#include "demo/DemoFountain.h"
#include "demo/DemoMode.h"
#include "demo/DemoPoolWatch.h"
#include "demo/DemoRagdollWatch.h"
#include "demo/DemoRoomTour.h"
#include "demo/DemoVehicle.h"
#include "demo/DemoWalker.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "game/core/fWorldTables.h"
#include "input/input.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/revHeap.h"
#include "world/fNodeFactories.h"

void feClientInit(int*, unsigned int*, void**) {
  // No HOME + MINUS + PLUS reset; the emulated audio RAM in the second arena,
  // beside a 25 MB world block and the render targets.
  bSoftwareResetEnabled = 0;
  bRvlHeapInitFlags &= ~0x4u;
  bRvlMem2WorldSize = 0x1900000;
  bRvlMem2UseForRenderTargets = 1;
}

void feRegisterClientClasses() {
  feSystem->systemName = "Tessary";
  feRegisterClass("CDemoMode", ClassFactory_CDemoMode);
  // Progressive output when the console is set to it (bIPLCSFlags bit 0).
  unsigned int flags = static_cast<unsigned int>(feEnvGetInt("dispflags", "df", 0)) | 0x8u;
  if (bIPLCSFlags & 0x1) flags |= 0x20000u;
  feEnvVars->SetNumericVar("dispflags", static_cast<int>(flags), 1);
  fInitGameWorldRuntime();
  frRegisterNodeFactory("CDemoWalker", NodeFactory_CDemoWalker);
  frRegisterNodeFactory("CDemoDancer", NodeFactory_CDemoDancer);
  frRegisterNodeFactory("CDemoRoomTour", NodeFactory_CDemoRoomTour);
  frRegisterNodeFactory("CDemoBoxWatch", NodeFactory_CDemoBoxWatch);
  frRegisterNodeFactory("CDemoBallWatch", NodeFactory_CDemoBallWatch);
  frRegisterNodeFactory("CDemoFountain", NodeFactory_CDemoFountain);
  frRegisterNodeFactory("CDemoChainWatch", NodeFactory_CDemoChainWatch);
  frRegisterNodeFactory("CDemoVehicleWatch", NodeFactory_CDemoVehicleWatch);
  frRegisterNodeFactory("CDemoPoolWatch", NodeFactory_CDemoPoolWatch);
  frRegisterNodeFactory("CDemoRagdollWatch", NodeFactory_CDemoRagdollWatch);
}

void feClientEnterMainLoop() {
  bkSetFileSearchPath(0, 2, "PACKAGES_REV", "AUDIOREV");
  bkSetVerboseLevel(static_cast<EBVerboseLevel>(4), 0xFFFFFFFFu, 1);
  feModeStack->Push("CDemoMode", nullptr);
}

void feClientExitMainLoop() {}

void feClientShutdown() {}
