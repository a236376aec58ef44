#include "framework/fMain.h"

#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"
#include "framework/CFEnvVars.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "game/core/feClient.h"
#include "kernel/debug.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "platform/os/os_system.h"

// Display operations, called once the display layer provides them.
void bdFlip(int red, int green, int blue, int alpha, int flags) __attribute__((weak));
void bdSetViewClipPlanes(float nearPlane, float farPlane) __attribute__((weak));

int feHeapSize = 20480;
unsigned int feInitFlags = 0x204;

namespace {
constexpr unsigned short kObjectTag = 0x100D;

void registerFrameworkClasses() { feRegisterClass("CFController", ClassFactory_CFController); }

void frameLoop() {
  while (!feSystem->quit) {
    if (feSystem->requestedPal50 != feSystem->pal50) feSystem->fTogglePALMode();
    // The flip runs the kernel's frame service first; without the display layer it is run here.
    if (bdFlip) bdFlip(0, 0, 0, 127, 1);
    else bkUpdate(0xFFFF);
    feSystem->fUpdate();
  }
}
}  // namespace

void ProcessModeEnvCommands() {}

void fMain(void*) {
  GetInitInfoFromCommandLine();
  int heapSizeKB = feHeapSize;
  unsigned int initFlags = feInitFlags;
  void* kernelParameter = nullptr;
  feClientInit(&heapSizeKB, &initFlags, &kernelParameter);
  if (!bkInit(kernelParameter, static_cast<unsigned int>(heapSizeKB) * 1024u, initFlags)) {
    bkAlert("Error during Tessary initialisation");
    return;
  }
  feEnvVars = bkNew(kObjectTag) CFEnvironmentVars();
  feEnvVars->fFromCommandLine();
  bkHeapSetLargeBlockThreshold(0);
  feSystem = bkNew(kObjectTag) CFSystem();
  bkSetVerboseLevel(static_cast<EBVerboseLevel>(feEnvGetInt("verboselevel", "vl", 5)), 0xFFFFFFFFu, 1);
  bkHeapEnablePooling(feEnvGetInt("pooling", "pool", 1) > 0);
  registerFrameworkClasses();
  bkPrintf("Sizeof resource client = %d bytes\n", static_cast<int>(sizeof(CFResourceClient)));
  feRegisterClientClasses();
  feSystem->fInitialise();
  if (!feSystem->fStartup()) {
    bkShutdown();
    return;
  }
  feSystem->halfWidth = static_cast<float>(feSystem->width) * 0.5f;
  feSystem->halfHeight = static_cast<float>(feSystem->height) * 0.5f;
  if (bdSetViewClipPlanes) bdSetViewClipPlanes(20.0f, 50000.0f);
  ProcessModeEnvCommands();
  feClientEnterMainLoop();

  frameLoop();

  feClientExitMainLoop();
  feClientShutdown();
  feSystem->fShutdown();
  feSystem->fFree();
  feEnvVars->Free();
  delete feSystem;
  feSystem = nullptr;
  delete feEnvVars;
  feEnvVars = nullptr;
  bkShutdown();
  hostOsSetEndStatus(0);  // the program ended in order
}
