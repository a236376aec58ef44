// The game's hooks: its memory set-up, its controller and camera-context
// classes, the display flags, the world runtime's tables, the event traps and
// search paths, and the boot (or, with --demo, the engine's demo mode).
#include "game/core/feClient.h"

#include "demo/DemoBallWatch.h"
#include "demo/DemoBoxWatch.h"
#include "demo/DemoChainWatch.h"
#include "demo/DemoClassCensus.h"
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
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/gDemoMotion.h"
#include "game/core/gNodeFactories.h"
#include "input/input.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/random.h"
#include "kernel/revHeap.h"
#include "platform/host/host_options.h"
#include "world/fNodeFactories.h"

void (*gStartWorldRuntime)(bool demoVerbs) = nullptr;
void (*gInitNoiseTables)() = nullptr;

void feClientInit(int*, unsigned int*, void**) {
  // No HOME + MINUS + PLUS reset; the emulated audio RAM in the second arena,
  // beside a 25 MB world block and the render targets.
  bSoftwareResetEnabled = 0;
  bRvlMem2WorldSize = 0x1900000;
  bRvlMem2UseForRenderTargets = 1;
  bRvlHeapInitFlags &= ~0x4u;
  // The same tables on every run: filled from the generator's first state; what draws later starts where it
  // always has, so recorded runs keep their sequences.
  const unsigned int drawsFrom = bHoldRand;
  bHoldRand = 1;
  if (gInitNoiseTables) gInitNoiseTables();
  bHoldRand = drawsFrom;
}

void feRegisterClientClasses() {
  feSystem->systemName = "Tessary";
  feRegisterClass("CDemoMode", ClassFactory_CDemoMode);
  if (hostOptions().demo) {
    // The demo world needs none of the game's classes: its eleven take their place, and the engine's all fit.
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
    frRegisterNodeFactory("CDemoClassCensus", NodeFactory_CDemoClassCensus);
  } else {
    gRegisterNodeFactories();
  }
  // Every controller and camera context the framework makes by name is the game's from now on.
  feRegisterClass("CFController", ClassFactory_CQLController);
  feRegisterClass("CFCameraContext", ClassFactory_CQLCameraContext);
  if (gStartWorldRuntime) gStartWorldRuntime(hostOptions().demo);
  // Progressive output when the console is set to it (bIPLCSFlags bit 0).
  unsigned int flags = static_cast<unsigned int>(feEnvGetInt("dispflags", "df", 0)) | 0x8u;
  if (bIPLCSFlags & 0x1) flags |= 0x20000u;
  feEnvVars->SetNumericVar("dispflags", static_cast<int>(flags), 1);
}

void feClientEnterMainLoop() {
  g_globalData.m_pxDiskErrorEventClient = bkTrapEventCallback("_DiskError", DiskErrorCallback, nullptr);
  g_globalData.m_pxResetEventClient = bkTrapEventCallback("_Reset", ClientResetCallback, nullptr);
  bkSetFileSearchPath(0, 2, "PACKAGES_REV", "AUDIOREV");
  bkSetVerboseLevel(static_cast<EBVerboseLevel>(4), 0xFFFFFFFFu, 0);
  if (hostOptions().demo) {
    gLendDemoMotion();
    feModeStack->Push("CDemoMode", nullptr);
  }
  else {
    // The front end that follows the legal page and that a finished game goes back to.
    if (!g_pfnCreateFullFrontEnd) g_pfnCreateFullFrontEnd = CGameMode_FullFrontEnd::Create;
    if (!g_pfnResumeSavedGame) g_pfnResumeSavedGame = CGameMode_FullFrontEnd::ResumeSavedGame;
    g_globalData.InitAtGameBoot();
  }
}

void feClientExitMainLoop() {}

void feClientShutdown() {
  if (g_globalData.m_pxDiskErrorEventClient) bkDeleteEventClient(g_globalData.m_pxDiskErrorEventClient);
  if (g_globalData.m_pxResetEventClient) bkDeleteEventClient(g_globalData.m_pxResetEventClient);
  g_globalData.ShutdownAtGameEnd();
}
