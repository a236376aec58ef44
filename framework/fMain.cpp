/*
 * Runs the program from start-up to shutdown along one path in fMain: settings are read, the
 * kernel is started, the framework singletons are made, start-up commands become modes and
 * packages, frameLoop repeats until quit, and teardown follows. The singletons are shared globals,
 * so the order in which they are made and deleted matters. The game and the world layer join in
 * through optional function pointers, which are tested for null before use.
 */
#include "framework/fMain.h"

#include <cstdio>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"
#include "framework/CFDebugCamera.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFEnvVars.h"
#include "framework/CFLightingContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFProperty.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "input/channelMap.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "platform/os/os_system.h"
#include "sound/sound3d.h"

int feHeapSize = 20480;
unsigned int feInitFlags = 0x204;
FEClientHooks feClientHooks = {};
FEWorldHooks feWorldHooks = {};

namespace {
constexpr unsigned short kObjectTag = BHEAPTAG_NEW_FECORE;

void registerFrameworkClasses() {
  feRegisterClass("CFCamera", ClassFactory_CFCamera);
  feRegisterClass("CFFlyAroundCamera", ClassFactory_CFFlyAroundCamera);
  feRegisterClass("CFPivotCamera", ClassFactory_CFPivotCamera);
  feRegisterClass("CFController", ClassFactory_CFController);
  feRegisterClass("CFDisplayContext", ClassFactory_CFDisplayContext);
  feRegisterClass("CFCameraContext", ClassFactory_CFCameraContext);
  feRegisterClass("CFLightingContext", ClassFactory_CFLightingContext);
  feRegisterClass("CFSoundContext", ClassFactory_CFSoundContext);
}

// Up to four "addsearchpath" values become the kernel's search paths; they
// point into the configuration's storage, which lives until shutdown.
void setSearchPathsFromConfiguration() {
  int index = 0;
  int stored = 0;
  while (stored < 4) {
    const char* path = feEnvVars->FindVarVal("addsearchpath", &index);
    if (!path) break;
    bFileSearchPath[stored++] = path;
  }
  // The count is only ever raised: with three paths set already and two configured, entries 0 and
  // 1 are replaced and the count stays 3.
  if (stored > bFileSearchPaths) bFileSearchPaths = stored;
}

// A null setWorld also means no push, so callers that test the returned mode may call setWorld
// without testing it again.
CFMode* pushWorldMode() { return feWorldHooks.setWorld ? feModeStack->Push("CFMode_World", nullptr) : nullptr; }

void pushWorld(char* value) {
  CFMode* mode = pushWorldMode();
  if (!mode) return;
  char file[128];
  char directory[128];
  fSplitWorldPath(value, file, directory);
  feWorldHooks.setWorld(mode, file, directory);
}

void run(void (*hook)()) {
  if (hook) hook();
}

void frameLoop() {
  // Quit is tested between frames only, so the frame that sets it still runs through the flip.
  while (!feSystem->quit) {
    int input = biReadDevices(CFSystem::deltaTDebugSeconds);
    feGlobalDisplayContext->fUpdate(CFSystem::deltaT60ths);
    feModeStack->Poll(input);
    bdSetViewport(0, 0, feSystem->width, feSystem->height);
    // The handlers' updates never allocate from a mode's pool.
    _TBHeapPool* pool = bHeap.activePool;
    if (pool) bkHeapDeactivatePool(pool, 0);
    fePackageHandler->fUpdate();
    feStreamHandler->fUpdate();
    bsUpdate();
    if (pool) bkHeapActivatePool(pool);
    if (feSystem->requestedPal50 != feSystem->pal50) feSystem->fTogglePALMode();
    // If the first visible mode has no display context of its own, the global one supplies the
    // flip colour; no further mode is searched.
    CFMode* visible =
        feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT, FFOCUSSENSE_FROMBOTTOM);
    const CFDisplayContext* context =
        visible && visible->displayContext ? visible->displayContext : feGlobalDisplayContext;
    const int32_t* c = context->flipColour;
    bdFlip(c[0], c[1], c[2], c[3], 1);
    feSystem->fUpdate();
  }
}
}  // namespace

// For example "/levels/town/main.wld" gives file "main.wld" and directory "levels\town", while
// value itself becomes "\levels\town\main.wld". Without a separator the whole text is the file and
// the directory is empty.
void fSplitWorldPath(char* value, char* file, char* directory) {
  for (char* p = value; *p; ++p)
    if (*p == '/') *p = '\\';
  // A working copy of at most 127 characters; a longer value is cut there.
  char work[128];
  std::snprintf(work, sizeof work, "%s", value[0] == '\\' ? value + 1 : value);
  char* separator = std::strrchr(work, '\\');
  if (separator) {
    *separator = 0;
    std::snprintf(file, 128, "%s", separator + 1);
    std::snprintf(directory, 128, "%s", work);
  } else {
    std::snprintf(file, 128, "%s", work);
    directory[0] = 0;
  }
}

void ProcessModeEnvCommands() {
  int index = 0;
  while (const char* mode = feEnvVars->FindVarVal("mode", &index)) feModeStack->Push(mode, nullptr);
  index = 0;
  bool anyWorld = false;
  while (const char* world = feEnvVars->FindVarVal("world", &index)) {
    anyWorld = true;
    pushWorld(const_cast<char*>(world));  // the value is changed in place in the configuration's storage
  }
  // The fallback asks for a single "world" or "w" setting. Its text is passed on whole as the file
  // name, without fSplitWorldPath.
  if (!anyWorld) {
    const char* world = feEnvGetText("world", "w", "");
    if (world && *world) {
      CFMode* mode = pushWorldMode();
      if (mode) feWorldHooks.setWorld(mode, world, "");
    }
  }
  index = 0;
  while (const char* package = feEnvVars->FindVarVal("package", &index))
    fePackageHandler->SetPackagePriority(package, static_cast<EFPackagePriority>(4), nullptr, 0);
  index = 0;
  while (const char* pak = feEnvVars->FindVarVal("streampak", &index)) feStreamHandler->LoadStreamPackage(pak);
}

void fMain(void*) {
  GetInitInfoFromCommandLine();
  // The hook works on local copies after the command line has been read, so the game has the last
  // word on heap size and flags while the globals keep their values.
  int heapSizeKB = feHeapSize;
  unsigned int initFlags = feInitFlags;
  void* kernelParameter = nullptr;
  if (feClientHooks.init) feClientHooks.init(&heapSizeKB, &initFlags, &kernelParameter);
  // Kilobytes become bytes here: the default 20480 gives 20971520. On failure no singleton exists
  // yet, so there is nothing to delete.
  if (!bkInit(kernelParameter, static_cast<unsigned int>(heapSizeKB) * 1024u, initFlags)) {
    bkAlert("Error during Tessary initialisation");
    return;
  }
  // Made before the other singletons; setSearchPathsFromConfiguration and ProcessModeEnvCommands
  // later read their values from it.
  feEnvVars = bkNew(kObjectTag) CFEnvironmentVars();
  feEnvVars->fFromCommandLine();
  bkHeapSetLargeBlockThreshold(0);
  feStreamHandler = bkNew(kObjectTag) CFStreamHandler();
  feSystem = bkNew(kObjectTag) CFSystem();
  feResourceHandler = bkNew(kObjectTag) CFResourceHandler();
  fePackageHandler = bkNew(kObjectTag) CFPackageHandler();
  feModeStack = bkNew(kObjectTag) CFModeStack();
  feGlobalDisplayContext = bkNew(kObjectTag) CFDisplayContext("CFDisplayContext");
  bkSetVerboseLevel(static_cast<EBVerboseLevel>(feEnvGetInt("verboselevel", "vl", 5)), 0xFFFFFFFFu, 1);
  bkHeapEnablePooling(feEnvGetInt("pooling", "pool", 1) > 0);
  registerFrameworkClasses();
  bkPrintf("Sizeof resource client = %d bytes\n", static_cast<int>(sizeof(CFResourceClient)));
  run(feClientHooks.registerClasses);
  feSystem->fInitialise();
  feInitPropertyHandler(feEnvGetInt("propertytasks", "pt", 256));
  feStreamHandler->fInitialise();
  fePackageHandler->fInitialise();
  if (!feSystem->fStartup()) {
    bkShutdown();
    return;
  }
  // Filled only after fStartup has succeeded; frameLoop sets its viewport from width and height. A
  // width of 640 gives a half width of 320.
  feSystem->width = bDisplayInfo.width;
  feSystem->height = bDisplayInfo.height;
  feSystem->halfWidth = static_cast<float>(feSystem->width) * 0.5f;
  feSystem->halfHeight = static_cast<float>(feSystem->height) * 0.5f;
  feSystem->vertices2D.Create(1, feEnvGetInt("verts2d", "v2d", 5000));
  feSystem->vertices3D.Create(0, feEnvGetInt("verts3d", "v3d", 7500));
  setSearchPathsFromConfiguration();
  bdSetViewClipPlanes(20.0f, 50000.0f);
  // The action queue is run before the start-up commands, after them and again after the game's
  // hook, so modes requested in one step are dealt with before the next begins.
  feModeStack->fRunActionQueue();
  ProcessModeEnvCommands();
  feModeStack->fRunActionQueue();
  run(feClientHooks.enterMainLoop);
  feModeStack->fRunActionQueue();
  feGlobalDisplayContext->fUpdate(0.0f);

  frameLoop();

  run(feClientHooks.exitMainLoop);
  // Modes go first, while the handlers and the world runtime they may use still exist.
  feModeStack->fFlushNow(1, nullptr);
  run(feClientHooks.shutdown);
  run(feWorldHooks.shutdownRuntime);
  fePackageHandler->fShutdown();
  feSystem->fShutdown();
  feSystem->fFree();
  feEnvVars->Free();
  // The seven singletons made with bkNew are all deleted before bkShutdown ends the kernel, and
  // each pointer is cleared as soon as its object is gone.
  delete feModeStack;
  feModeStack = nullptr;
  delete feResourceHandler;
  feResourceHandler = nullptr;
  delete fePackageHandler;
  fePackageHandler = nullptr;
  delete feGlobalDisplayContext;
  feGlobalDisplayContext = nullptr;
  delete feStreamHandler;
  feStreamHandler = nullptr;
  delete feSystem;
  feSystem = nullptr;
  feShutdownPropertyHandler();
  delete feEnvVars;
  feEnvVars = nullptr;
  bkShutdown();
  hostOsSetEndStatus(0);  // the program ended in order
}
