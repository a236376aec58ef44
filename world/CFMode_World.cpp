/*
 * Runs a world as a mode, from the request for its script to the release of its sectors. A visible
 * mode requests the script package. Update then steps the state through waiting, parsing and
 * package loading to running, and the long steps keep their position in members so that they can
 * resume on the next frame. PostScriptParse sets up the block groups and requests the packages,
 * and Free undoes that after shutting the nodes down. SetWorld has to come before the mode is
 * pushed, because the script, sector and group names are built from the world name and directory
 * it stores.
 */
#include "world/CFMode_World.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/CFActorResource.h"
#include "framework/CFCameraContext.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFDataResource.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFEnvVars.h"
#include "framework/CFLightingContext.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/fMain.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/timer.h"
#include "platform/os/os_exit.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"
#include "world/fAnimationEvents.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr uint32_t kFocusInput = 0x80000000u, kFocusUpdate = 0x40000000u, kFocusRender = 0x10000000u,
                   kFocusExtra = 0x01000000u;
constexpr int kMaxCallbackRows = 4096;
// The priority of the package requests made here; dropRequest later sets the same mode's priority
// back to none.
constexpr EFPackagePriority kRequested = static_cast<EFPackagePriority>(4);

// Visits the sectors in table order and skips empty entries. The count and table are read again at
// each step, so a visitor sees the current ones.
template <class Visit>
void forEachSector(CFMode_World* world, Visit visit) {
  for (int i = 0; i < world->sectorCount; ++i)
    if (CFWorldSector* s = world->sectorTable[i]) visit(s);
}

// Copies with a terminator in all cases; a cut is logged but not treated as an error. With a
// 64-byte buffer, a text of 64 characters loses its last one.
void copyBounded(char* out, size_t size, const char* text, const char* what) {
  if (std::strlen(text) >= size)
    bkPrintf("CFMode_World: WARNING - %s \"%s\" cut to %d characters\n", what, text, static_cast<int>(size - 1));
  std::snprintf(out, size, "%s", text);
}

// Accepts a null package, so callers can pass the result of a lookup straight in.
void dropRequest(CFPackage* package, CFMode* mode, int now) {
  if (!package || !fePackageHandler) return;
  package->flags |= FPACKAGE_TEMPORARY;
  fePackageHandler->SetPackagePriority(package, FPACKAGEPRIORITY_NONE, mode, now);
}
}  // namespace

// Tells whether a name or directory is relative and made of plain characters. Null and the empty
// string pass. "maps/town 1" passes, while "/maps", "c:maps" and "maps/../x" are refused.
bool fIsSafeWorldPath(const char* path) {
  if (!path) return true;
  if (path[0] == '/' || path[0] == '\\') return false;
  // The second character can be read here because a letter in the first place means the string has
  // not ended. The cast matters: isalpha is undefined for negative char values.
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return false;
  // Refuses two dots in a row anywhere, so "a..b" fails as well as a real parent step.
  if (std::strstr(path, "..")) return false;
  for (const char* c = path; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (!(std::isalnum(u) || u == '_' || u == '-' || u == '.' || u == '/' || u == '\\' || u == ' ')) return false;
  }
  return true;
}

// Picks one of two CRCs the caller already has; a location outside the three cases gives 0.
unsigned int feGetPackageCRCFromLocation(EFDeployLocation location, unsigned int globalPackageCrc,
                                         unsigned int sectorPackageCrc) {
  switch (location) {
    case FDEPLOY_FIRST:
    case FDEPLOY_SPOOFED: return sectorPackageCrc;
    case FDEPLOY_SECOND: return globalPackageCrc;
    default: return 0;
  }
}

CFMode_World::CFMode_World(unsigned int flags, const char* name) : CFMode(name) {
  world = this;
  worldFlags = flags;
  state = FWORLDSTATE_WAITINGFORSCRIPT;
  errors = 0;
  worldName[0] = 0;
  worldDirectory[0] = 0;
  manageLights = feEnvGetInt("managelights", "ml", 2);
  renderCallbacks = feEnvGetInt("rendercallbacks", "rc", 24);
  if (renderCallbacks < 0) renderCallbacks = 0;
  // The bounded value is also the row count of both arrays allocated below, so neither a negative
  // nor a huge setting reaches the allocator.
  if (renderCallbacks > kMaxCallbackRows) renderCallbacks = kMaxCallbackRows;
  fixupTime = feEnvGetInt("fixuptime", "ft", 50);
  const float rate = feSystem && feSystem->frameRates[0] > 0.0f ? feSystem->frameRates[0] : 60.0f;
  // fixupTime is a percentage of a frame and the result is in milliseconds. At 50 and 60 frames
  // per second this is 10 * 50 / 60, about 8.3 ms of a 16.7 ms frame.
  parseBudget = 10.0f * static_cast<float>(fixupTime) / rate;
  // A world that is not rendered gets neither array, so both pointers can stay null for the life
  // of the mode.
  if (!(flags & FWORLD_NOTRENDERED) && renderCallbacks > 0) {
    callbackLists = static_cast<TFRenderCallbackList*>(bkHeapCalloc(
        sizeof(TFRenderCallbackList) * size_t(renderCallbacks), 0, "CFMode_World", __LINE__, kObjectTag));
    renderCallbackTable = static_cast<TFRenderCallback*>(bkHeapCalloc(
        sizeof(TFRenderCallback) * size_t(renderCallbacks), 0, "CFMode_World", __LINE__, kObjectTag));
  }
  modeFlags |= FMODEFLAG_WORLD;
  const uint32_t render = (flags & FWORLD_NOTRENDERED) ? 0u : kFocusRender;
  SetPollFlags(kFocusInput | kFocusUpdate | render | kFocusExtra, 0xFFFFFFFFu);
  SetOpaqueFlags(kFocusInput | render, 0xFFFFFFFFu);
}

CFMode_World::~CFMode_World() {
  // PostPop has normally run Free already, which leaves the table null; this covers a world
  // destroyed while still loaded.
  if (sectorTable) Free();
  fFreeNameIndex();
  fFreeVisibleLists();
  bkHeapFree(lightingRig);
  lightingRig = nullptr;
  releaseViewports();
  for (int i = 0; i < callbackListCount; ++i) frFreeActionList(callbackLists[i].list);
  bkHeapFree(callbackLists);
  callbackLists = nullptr;
  bkHeapFree(renderCallbackTable);
  renderCallbackTable = nullptr;
  renderCallbackCount = 0;
  // A script resource that was never registered is the world's alone.
  if (scriptResource && !scriptResource->IsRegistered()) scriptResource->Release();
  RemoveAllResourceClients(static_cast<EFResourceClientType>(FMODE_ANYRESOURCETYPE), 1);
  scriptResource = nullptr;
  // With FWORLD_POOLELSEWHERE the pool is not this world's to free, so only the pointer is
  // dropped. An own pool must stop being the active one before it goes, or later allocations would
  // be aimed at freed memory.
  if (heapPool && !(worldFlags & FWORLD_POOLELSEWHERE)) {
    if (bHeap.activePool == heapPool) bkHeapDeactivatePool(heapPool, 0);
    bkHeapFreePool(heapPool);
  }
  heapPool = nullptr;
  vertices2D.Destroy();
  vertices3D.Destroy();
}

// Null counts as an empty string. Both strings are checked before anything is stored, so a refused
// world leaves the earlier names untouched. The last parameter is not used.
void CFMode_World::SetWorld(const char* name, const char* directory, CFMode_World*) {
  const char* n = name ? name : "";
  const char* d = directory ? directory : "";
  if (!fIsSafeWorldPath(n) || !fIsSafeWorldPath(d)) {
    bkPrintf("CFMode_World: ERROR - world \"%s\" in \"%s\" refused: not a plain name on the disc\n", n, d);
    hostOsFailRun(HOST_EXIT_NO_WORLD, "world \"%s\" in \"%s\" could not be loaded: not a plain name on the disc", n,
                  d);
    return;
  }
  copyBounded(worldName, sizeof worldName, n, "world name");
  const size_t length = std::strlen(d);
  // Package names are made by plain joining, so the directory must end in a separator: "maps"
  // becomes "maps\", while an empty directory stays empty.
  const char* separator = (length > 0 && d[length - 1] != '\\') ? "\\" : "";
  char full[192];
  std::snprintf(full, sizeof full, "%s%s", d, separator);
  copyBounded(worldDirectory, sizeof worldDirectory, full, "world directory");
  // Sectors that already exist carry names built from the old world name and directory, so they
  // are rebuilt once both new ones are stored.
  forEachSector(this, [&](CFWorldSector* s) { fBuildSectorPackageName(s); });
  copyBounded(sectorGroupName, sizeof sectorGroupName, worldName, "sector group name");
  // A world named "town" gets the global group "townworld", which keeps it apart from the sector
  // group "town".
  char global[64];
  std::snprintf(global, sizeof global, "%sworld", worldName);
  copyBounded(globalGroupName, sizeof globalGroupName, global, "global group name");
}

// Gives a sector its package name and the CRC used as its location. With directory "maps\", world
// "Town" and sector "A1", the name is "maps\town_a1" under FWORLD_SECTORPACKAGES; otherwise all
// sectors share "maps\town".
void CFMode_World::fBuildSectorPackageName(CFWorldSector* sector) {
  char package[192];
  if (worldFlags & FWORLD_SECTORPACKAGES) {
    std::snprintf(package, sizeof package, "%s%s_%s", worldDirectory, worldName, sector->name);
  } else {
    std::snprintf(package, sizeof package, "%s%s", worldDirectory, worldName);
  }
  for (char* c = package; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  copyBounded(sector->packageName, sizeof sector->packageName, package, "sector package name");
  // Taken from the stored copy, so name and location still agree when the name had to be cut.
  sector->location = bkStringLwrCRC(sector->packageName, 0);
}

// Replaces the default that SetWorld stores, so it takes effect only when called after SetWorld.
void CFMode_World::SetReservedPackageGroup(const char* name) {
  copyBounded(sectorGroupName, sizeof sectorGroupName, name ? name : "", "sector group name");
}

// An empty name, which null also gives, makes SetAudioPackages leave its packages out of any block
// group.
void CFMode_World::SetAudioHeapGroup(const char* name) {
  copyBounded(audioGroupName, sizeof audioGroupName, name ? name : "", "audio group name");
}

// Gives, for example, "maps\Town_fetm". The case is kept as written, so callers that need a CRC
// take the lower-case one.
void CFMode_World::fScriptPackageName(char* out, size_t size) const {
  std::snprintf(out, size, "%s%s_fetm", worldDirectory, worldName);
}

// Callers test this after a unit of work, not before, so each call of theirs moves on by at least
// one unit even with a budget of 0.
bool CFMode_World::budgetUsed(uint64_t start) const {
  return bkTimerToMilliseconds(bkTimerDelta(start, bkTimerRead())) >= parseBudget;
}

// Contexts that were set beforehand are kept; only missing ones are fetched, and none for a world
// that is not rendered.
void CFMode_World::Pushed(void*) {
  attachments = TFAttachmentTable{};
  loadFrames = 0;
  if (!(worldFlags & FWORLD_NOTRENDERED)) {
    if (!cameraContext) SetCameraContext(GetCameraContext());
    if (!lightingContext) SetLightingContext(GetLightingContext());
    // Only empty slots get a light, so repeated pushes add no extra ones. Free releases the lights
    // and empties the slots again.
    if (lightingContext && manageLights == 2)
      for (CFLightsource*& light : lightSources)
        if (!light) light = lightingContext->AddLight(nullptr, 0, 1);
    if (!displayContext) SetDisplayContext(GetDisplayContext());
    if (!soundContext) SetSoundContext(GetSoundContext());
    if (displayContext) displayContext->flags |= 0x3u;
  }
  // Free does not drop the script resource, so a world that is popped and pushed again goes on
  // using the one it has.
  if (!scriptResource) {
    char package[192];
    fScriptPackageName(package, sizeof package);
    char file[64];
    std::snprintf(file, sizeof file, "%s.fetm", worldName);
    scriptResource = bkNew(kObjectTag) CFDataResource(bkStringLwrCRC(package, 0), file);
    if (scriptResource && feResourceHandler) feResourceHandler->RegisterClient(scriptResource, this, 0);
  }
}

// Returns 1 when the actor is queued and 0 when the list is full. Duplicates are not looked for,
// so an actor queued twice is prepared twice. The flag keeps the overflow message from repeating
// every frame.
int CFMode_World::fQueueActorPreparation(CFActorResource* actor) {
  if (actorPrepareCount >= FWORLD_ACTORPREPARELISTSIZE) {
    if (!actorPrepareOverflowLogged)
      bkPrintf("CFMode_World: ERROR - more than %d actors to prepare in a frame: the rest are not queued\n",
               FWORLD_ACTORPREPARELISTSIZE);
    actorPrepareOverflowLogged = 1;
    return 0;
  }
  actorPrepareList[actorPrepareCount++] = actor;
  return 1;
}

// Takes out every entry for the actor and closes the gaps in order. An actor that goes away while
// queued must be removed, or Update would call PrepareNodes through a dead pointer.
void CFMode_World::fForgetActorPreparation(const CFActorResource* actor) {
  int kept = 0;
  for (int i = 0; i < actorPrepareCount; ++i)
    if (actorPrepareList[i] != actor) actorPrepareList[kept++] = actorPrepareList[i];
  actorPrepareCount = kept;
}

void CFMode_World::fFreeVisibleLists() {
  fFreeVisibleList(visibleList);
  fFreeVisibleList(inViewSectorList);
  // PostScriptParse makes new lists only while visibleList is null, so the pointers must be
  // cleared for the next load.
  visibleList = inViewSectorList = nullptr;
}

void CFMode_World::PostPop(void*) {
  fFreeVisibleLists();
  Free();
  // Free leaves the state alone. Without this reset, the next GainedVisibility would not request
  // the script package.
  state = FWORLDSTATE_WAITINGFORSCRIPT;
}

void CFMode_World::GainedVisibility(TFModeStackFocusFlags flags) {
  CFMode::GainedVisibility(flags);
  // Tested on the state so that a world that is already parsed or running does not ask for its
  // script again when it regains the update focus.
  if ((flags & kFocusUpdate) && state == FWORLDSTATE_WAITINGFORSCRIPT && fePackageHandler) {
    char package[192];
    fScriptPackageName(package, sizeof package);
    fePackageHandler->SetPackagePriority(package, kRequested, this, 0);
  }
}

void CFMode_World::LostVisibility(TFModeStackFocusFlags flags) {
  if ((flags & kFocusUpdate) && fePackageHandler) {
    char package[192];
    fScriptPackageName(package, sizeof package);
    // Looked up by CRC rather than by a kept pointer, since the parse may already have let the
    // package go.
    dropRequest(fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(package, 0)), this, 0);
  }
  CFMode::LostVisibility(flags);
}

// Advances the contexts, then does one step of the current state. A state change takes effect on
// the next call, because the switch is not run again.
void CFMode_World::Update() {
  const float dt = CFSystem::deltaT60ths;
  timeInMode += dt;
  if (cameraContext) {
    cameraContext->fUpdate(dt);
    cameraContext->SetupView();
  }
  if (soundContext) soundContext->fUpdate(dt);
  if (displayContext) displayContext->fUpdate(dt);
  // The queue is not emptied after it is worked through, so last frame's entries are dropped here
  // before the nodes queue new ones.
  actorPrepareCount = 0;
  switch (state) {
    case FWORLDSTATE_WAITINGFORSCRIPT: Update_WaitingForScript(); break;
    case FWORLDSTATE_PARSINGSCRIPT: Update_ParsingScript(); break;
    case FWORLDSTATE_PARSEFAILED: Update_ScriptParseFailed(); break;
    case FWORLDSTATE_WAITINGFORPACKAGES: Update_WaitingForGlobalPackage(); break;
    default:
      if (worldFlags & FWORLD_UPDATESUSPENDED) break;
      // One bit per enabled sector: sector 37 is bit 5 of word 1. The bits are gathered before
      // Update_Main, so a sector enabled during that call is not added until the next frame.
      std::memset(enabledSectors, 0, sizeof enabledSectors);
      for (int i = 0; i < sectorCount && i < FWORLD_MAXSECTORS; ++i)
        if (sectorTable[i] && (sectorTable[i]->sectorFlags & FSECTOR_ENABLED)) enabledSectors[i / 32] |= 1u << (i % 32);
      updatePhase = 0;
      Update_Main();
      // Runs after Update_Main has filled the queue and before the conditions are evaluated. The
      // count is read at each step, so an actor queued by PrepareNodes itself is still handled
      // this frame.
      for (int i = 0; i < actorPrepareCount; ++i) actorPrepareList[i]->PrepareNodes();
      updatePhase = 7;
      EvalConditions();
      updatePhase = 1;
      PostUpdate_Main();
      updatePhase = 2;
      EndUpdate_Main();
      updatePhase = 11;
      break;
  }
  if (lightingContext) lightingContext->fUpdate(dt);
  if (state != FWORLDSTATE_RUNNING && state != FWORLDSTATE_RUNNINGWITHERRORS && state != FWORLDSTATE_PARSEFAILED)
    ++loadFrames;
}

void CFMode_World::Update_WaitingForScript() {
  if (!scriptResource) {
    fRefuseScript("no script resource");
    return;
  }
  // While the data is null and the resource is not reported missing, neither branch is taken and
  // the world keeps waiting.
  if (scriptResource->data) {
    state = FWORLDSTATE_PARSINGSCRIPT;
    loadingSubState = 0;
  } else if (scriptResource->Missing()) {
    bkPrintf("CFMode_World: ERROR - the script of world \"%s\" is missing\n", worldName);
    state = FWORLDSTATE_PARSEFAILED;
    hostOsFailRun(HOST_EXIT_NO_WORLD, "world \"%s\" could not be loaded: its script is missing", worldName);
  }
}

// Runs one loading step per frame, except that sub-states 2 to 4 can follow on in one call. The
// world's pool is active only during the step, so allocations made by the rest of the frame do not
// land in it.
void CFMode_World::Update_ParsingScript() {
  if (heapPool) bkHeapActivatePool(heapPool);
  switch (loadingSubState) {
    case 0:
      // The cursor that FixupSectors resumes from; it must be reset for each parse, since the last
      // one left it at the end.
      fixupPass = fFirstFixupPassNumber;
      fixupSector = 0;
      resourcesRegistered = 0;
      if (ParseFETHeader(scriptResource->data, static_cast<size_t>(scriptResource->size))) loadingSubState = 1;
      break;
    case 1:
      // Any result other than 1 leaves the sub-state as it is, so parsing goes on next frame. The
      // state is tested too, because the parser can mark the script as failed during the call.
      if (ParseFETData() == 1 && state != FWORLDSTATE_PARSEFAILED) loadingSubState = 2;
      break;
    case 2: {
      char package[192];
      fScriptPackageName(package, sizeof package);
      CFPackage* script = fePackageHandler ? fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(package, 0)) : nullptr;
      if (script) {
        // Let it go, and wait while another mode still holds it.
        bool held = false;
        // Without this test the request would be dropped again on every frame spent waiting for
        // the other holder.
        for (const TFPackageRequest& r : script->requests)
          if (r.mode == this && r.priority != FPACKAGEPRIORITY_FREE) held = true;
        if (held) dropRequest(script, this, 0);
        break;
      }
      loadingSubState = 3;
    }
      [[fallthrough]];
    case 3:
      // Done once, when parsing has added its nodes and before the fixup passes begin.
      BalanceBinarySearchTree();
      loadingSubState = 4;
      [[fallthrough]];
    case 4:
      if (FixupSectors()) loadingSubState = 5;
      break;
    case 5:
      PostScriptParse();
      loadingSubState = 6;
      break;
    default:
      state = FWORLDSTATE_WAITINGFORPACKAGES;
      break;
  }
  // Code called above may have changed the active pool, so it is deactivated only if it is still
  // this one. The second argument is true just on the frame that ends the parse, and only for a
  // pool the world owns.
  if (heapPool && bHeap.activePool == heapPool)
    bkHeapDeactivatePool(heapPool, state == FWORLDSTATE_WAITINGFORPACKAGES && !(worldFlags & FWORLD_POOLELSEWHERE));
}

// Returns 0 when the frame's budget is spent and 1 when all is done. Passes are the outer loop:
// every sector finishes one pass before any starts the next, so a pass can rely on the earlier one
// having reached the whole world.
int CFMode_World::FixupSectors() {
  const uint64_t start = bkTimerRead();
  for (; fixupPass <= fLastFixupPassNumber; ++fixupPass) {
    if (!resourcesRegistered && fixupPass >= fRegisterFixupPassNumber) {
      // Registration must be complete before this pass starts on any sector, so this loop runs
      // through without a budget check.
      for (; fixupSector < sectorCount; ++fixupSector) RegisterResourceClients(fixupSector);
      fixupSector = 0;
      resourcesRegistered = 1;
    }
    while (fixupSector < sectorCount) {
      PostLoadFixup(fixupPass, fixupSector++);
      // The index has already moved on, so the next call resumes at the following sector. If the
      // last sector used up the budget, the next call finds nothing left in this pass and goes to
      // the next one.
      if (budgetUsed(start)) return 0;
    }
    fixupSector = 0;
  }
  // Reached only when the registration pass number lies beyond the last pass; here the work can be
  // spread over frames.
  if (!resourcesRegistered) {
    while (fixupSector < sectorCount) {
      RegisterResourceClients(fixupSector++);
      if (budgetUsed(start)) return 0;
    }
    fixupSector = 0;
    resourcesRegistered = 1;
  }
  return 1;
}

// An index out of range or an empty table entry is ignored, so the pass loop need not test for
// gaps.
void CFMode_World::PostLoadFixup(int pass, int sector) {
  if (sector >= 0 && sector < sectorCount && sectorTable[sector]) sectorTable[sector]->PostLoadFixup(pass);
}

void CFMode_World::RegisterResourceClients(int sector) {
  if (sector < 0 || sector >= sectorCount || !sectorTable[sector]) return;
  CFWorldSector* s = sectorTable[sector];
  s->RegisterResourceClients();
  if (s->topLevelRing) s->topLevelRing->fRegisterResourceClientsList(this);
}

// Turns what the script asked for into buffers, block groups and package requests. It must run
// after parsing, which supplies the counts, group kinds and sector flags read here.
void CFMode_World::PostScriptParse() {
  if (vertexCount2D > 0) vertices2D.Create(1, vertexCount2D);
  if (vertexCount3D > 0) vertices3D.Create(0, vertexCount3D);
  // The flag skips the block groups here and the package release in Free. It is cleared further
  // down, so it holds for one reload only.
  const bool keep = (worldFlags & FWORLD_KEEPPACKAGESETUP) != 0;
  if (!keep && fePackageHandler) {
    // Kinds 2 and 4 add a group here, and Free clears groups under the same test. Kind 3 adds
    // none, yet setUp still assigns packages to the group because it tests for 2 and above.
    if (globalGroupKind == 2 || globalGroupKind == 4)
      fePackageHandler->AddReservedBlockGroup(1, globalGroupSize, globalGroupName, false, false);
    if (sectorGroupKind == 2 || sectorGroupKind == 4)
      fePackageHandler->AddReservedBlockGroup(sectorGroupCount, sectorGroupSize, sectorGroupName, sectorGroupKind == 4,
                                              false);
    if (audioGroupKind == 2)
      fePackageHandler->AddReservedBlockGroup(audioGroupBlocks, audioGroupSize, audioGroupName, false, true);
  }
  // Sets a package's flags before it is requested. The localised bit is replaced, not just added,
  // so a value from an earlier load does not linger. Group assignment is left out for a kept setup
  // or an unreserved package.
  auto setUp = [&](CFPackage* package, bool global, bool reserved, bool option) {
    if (!package) return;
    package->flags = (package->flags & ~FPACKAGE_LOCALISED) | ((worldFlags & FWORLD_PACKAGEFLAG) ? FPACKAGE_LOCALISED : 0u);
    if (option) package->flags |= FPACKAGE_OWNPOOL;
    if (keep || !reserved) return;
    if (global && globalGroupKind >= 2) package->SetReservedBlockGroup(bkStringCRC(globalGroupName, 0));
    if (!global && sectorGroupKind >= 2) package->SetReservedBlockGroup(bkStringCRC(sectorGroupName, 0));
  };
  if (fePackageHandler) {
    if (worldFlags & FWORLD_SECTORPACKAGES) {
      forEachSector(this, [&](CFWorldSector* s) {
        if (!(s->sectorFlags & FSECTOR_PACKAGENEEDED)) return;
        setUp(fePackageHandler->GetPackageHandle(s->packageName), s == globalSector,
              (s->sectorFlags & FSECTOR_RESERVEDGROUP) != 0, (worldFlags & FWORLD_SECTORPACKAGEOPTION) != 0);
        s->package = fePackageHandler->SetPackagePriority(s->packageName, kRequested, this, 0);
      });
    } else if (globalSector) {
      CFPackage* shared = fePackageHandler->GetPackageHandle(globalSector->packageName);
      setUp(shared, true, true, true);
      // A world none of whose sectors needs the shared package runs without it, and need not say so.
      bool needed = false;
      forEachSector(this, [&](CFWorldSector* s) { needed |= (s->sectorFlags & FSECTOR_PACKAGENEEDED) != 0; });
      if (shared) shared->flags = (shared->flags & ~FPACKAGE_OPTIONAL) | (needed ? 0u : FPACKAGE_OPTIONAL);
      // Without per-sector packages there is a single request, held through the global sector.
      globalSector->package = fePackageHandler->SetPackagePriority(globalSector->packageName, kRequested, this, 0);
    }
    if (extraPackageName[0]) fePackageHandler->SetPackagePriority(extraPackageName, kRequested, this, 0);
  }
  // A sector already made current is kept; the global one is only the fallback.
  if (!currentSector) SetCurrentSector(globalSector);
  worldFlags &= ~FWORLD_KEEPPACKAGESETUP;
  if (!(worldFlags & FWORLD_NOTRENDERED) && !visibleList) {
    visibleList = fCreateVisibleList(visibleListCapacity);
    inViewSectorList = fCreateVisibleList(FWORLD_INVIEWSECTORS);
  }
}

// Returns at the first package that is not loaded and tests them all again next frame. With no
// package handler the world starts at once.
void CFMode_World::Update_WaitingForGlobalPackage() {
  if (fePackageHandler) {
    const int loaded = 0x0C000000;
    if (globalSector && globalSector->packageName[0] && !fePackageHandler->IsPackageLoaded(globalSector->packageName, loaded))
      return;
    if (extraPackageName[0] && !fePackageHandler->IsPackageLoaded(extraPackageName, loaded)) return;
    if (worldFlags & FWORLD_SECTORPACKAGES)
      for (int i = 0; i < sectorCount; ++i) {
        CFWorldSector* s = sectorTable[i];
        if (s && (s->sectorFlags & FSECTOR_PACKAGENEEDED) && !fePackageHandler->IsPackageLoaded(s->packageName, loaded))
          return;
      }
  }
  // The world is told first, then each sector before its own nodes.
  GlobalPackageLoaded();
  forEachSector(this, [](CFWorldSector* s) {
    s->GlobalPackageLoaded();
    if (s->topLevelRing) s->topLevelRing->fGlobalPackageLoadedList();
  });
  // Errors met while loading do not stop the world; both states go through the same branch of
  // Update. The count of frames printed adds 1 because Update no longer counts a frame that ends
  // in a running state.
  state = errors ? FWORLDSTATE_RUNNINGWITHERRORS : FWORLDSTATE_RUNNING;
  bkPrintf("CFMode_World: world \"%s\" running: %d sectors, %d nodes, %d classes, %d errors, %d frames\n", worldName,
           sectorCount, parsedNodes, fNoofEntityClasses, errors, loadFrames + 1);
}

// Reads the global sector and the package flags, so Free has to call it before it clears either.
void CFMode_World::releaseWorldPackages() {
  if (!fePackageHandler || (worldFlags & FWORLD_KEEPPACKAGESETUP)) return;
  if (!(worldFlags & FWORLD_SECTORPACKAGES) && globalSector && globalSector->packageName[0])
    dropRequest(fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(globalSector->packageName, 0)), this, 1);
  if (extraPackageName[0]) dropRequest(fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(extraPackageName, 0)), this, 1);
  SetAudioPackages(nullptr, 0);
}

// Takes the loaded world apart and leaves the mode ready for another parse. Clients are
// unregistered and the shutdown passes run while every sector still exists; only then are sectors
// released.
void CFMode_World::Free() {
  actorPrepareCount = 0;  // the nodes that queued them go
  forEachSector(this, [](CFWorldSector* s) {
    if (s->topLevelRing) s->topLevelRing->fUnregisterResourceClientsList();
    s->UnregisterResourceClients();
  });
  UnregisterResourceClients();
  // As in the fixups, all sectors complete a pass before the next begins; within a pass the order
  // is nodes, their sector, then the world.
  for (int pass = fFirstShutdownPassNumber; pass <= fLastShutdownPassNumber; ++pass) {
    forEachSector(this, [&](CFWorldSector* s) {
      if (s->topLevelRing) s->topLevelRing->fPreShutdownList(pass);
      s->PreShutdown(pass);
    });
    PreShutdown(pass);
  }
  releaseWorldPackages();
  // Every node goes: none need leave the name tree one by one.
  fForgetNameTree();
  for (int i = 1; i < sectorCount; ++i)
    if (sectorTable[i]) sectorTable[i]->Release();
  // Sector 0 goes last, so it still exists while the others are released.
  if (sectorCount > 0 && sectorTable[0]) sectorTable[0]->Release();
  bkHeapFree(sectorTable);
  sectorTable = nullptr;
  sectorCount = nextSectorIndex = 0;
  globalSector = currentSector = nullptr;
  currentRoom = nullptr;
  treeRoot = nullptr;
  bkHeapFree(spriteMemory);
  spriteMemory = nullptr;
  sprites = nullptr;
  spriteBatches = nullptr;
  nextSprite = nextSpriteBatch = 0;
  if (fePackageHandler && !(worldFlags & FWORLD_KEEPPACKAGESETUP)) {
    if (globalGroupKind == 2 || globalGroupKind == 4) fePackageHandler->ClearReservedBlocks(bkStringCRC(globalGroupName, 0));
    if (sectorGroupKind == 2 || sectorGroupKind == 4) fePackageHandler->ClearReservedBlocks(bkStringCRC(sectorGroupName, 0));
    if (audioGroupKind == 2) fePackageHandler->ClearReservedBlocks(bkStringCRC(audioGroupName, 0));
  }
  // The script's action lists go with it: no row may keep one.
  int kept = 0;
  // Rows with other functions move down and keep their order. This has to precede the freeing of
  // the lists below, which the removed rows could still refer to.
  for (int i = 0; i < renderCallbackCount; ++i)
    if (renderCallbackTable[i].function != ActionListRenderCallback) renderCallbackTable[kept++] = renderCallbackTable[i];
  renderCallbackCount = kept;
  for (int i = 0; i < callbackListCount; ++i) frFreeActionList(callbackLists[i].list);
  callbackListCount = 0;
  vertices2D.Destroy();
  vertices3D.Destroy();
  releaseViewports();
  attachments = TFAttachmentTable{};
  for (CFLightsource*& light : lightSources) {
    if (light) light->Release();
    light = nullptr;
  }
  // The next parse starts from the world's own flags.
  worldFlags &= ~(FWORLD_SECTORPACKAGES | FWORLD_PACKAGEFLAG | FWORLD_SECTORPACKAGEOPTION | FWORLD_OWNHEAPPOOL);
  // Cleared only now, because the block-group tests above still needed the kinds.
  globalGroupKind = sectorGroupKind = audioGroupKind = 0;
  parsedNodes = 0;
  errors = 0;
}

// Makes the held audio packages match the list. Holding a and b and asked for b and c, it drops a,
// leaves b in slot 1 and puts c in slot 0. A null list or negative count releases them all.
void CFMode_World::SetAudioPackages(const char* const* names, int count) {
  if (!fePackageHandler) return;
  const int slots = audioGroupBlocks > 0 && audioGroupBlocks < FWORLD_MAXAUDIOPACKAGES ? audioGroupBlocks
                                                                                     : FWORLD_MAXAUDIOPACKAGES;
  if (count < 0 || !names) count = 0;
  for (int i = slots; i < count; ++i)
    bkPrintf("CFMode_World: WARNING - audio package \"%s\" refused: only %d slots\n", names[i] ? names[i] : "", slots);
  if (count > slots) count = slots;
  auto crcOf = [&](int i) { return bkStringLwrCRC(names[i] ? names[i] : "", 0); };
  // Goes over the whole array and not just the usable slots, so a package held from a time with
  // more slots is let go too. Dropping comes first to make room for the new names.
  for (CFPackage*& held : audioPackages) {
    if (!held) continue;
    bool keep = false;
    for (int i = 0; i < count; ++i) keep |= held->nameCRC == crcOf(i);
    if (!keep) {
      dropRequest(held, this, 1);
      held = nullptr;
    }
  }
  for (int i = 0; i < count; ++i) {
    // Skips a package that is already held, which also keeps a name listed twice from taking a
    // second slot.
    bool have = false;
    for (CFPackage* held : audioPackages) have |= held && held->nameCRC == crcOf(i);
    if (have) continue;
    for (int s = 0; s < slots; ++s) {
      if (audioPackages[s]) continue;
      audioPackages[s] = fePackageHandler->SetPackagePriority(names[i], kRequested, this, 0);
      bkPrintf("CFMode_World: audio package \"%s\" wanted in slot %d%s\n", names[i] ? names[i] : "", s,
               audioPackages[s] ? "" : ", refused by the package handler");
      if (audioPackages[s] && audioGroupName[0]) audioPackages[s]->SetReservedBlockGroup(bkStringLwrCRC(audioGroupName, 0));
      break;
    }
  }
}

CFFactoryClass* ClassFactory_CFMode_World() { return bkNew(BHEAPTAG_NEW_FECORE) CFMode_World(); }

// Connects the world code to the framework through its class registry and hooks. It must run
// before a world mode is created by class name.
void frInitRuntime() {
  feRegisterClass("CFMode_World", ClassFactory_CFMode_World);
  feWorldHooks.setWorld = [](CFMode* mode, const char* file, const char* directory) {
    // The cast is unchecked, so the hook must be called only with a mode that is a CFMode_World.
    static_cast<CFMode_World*>(mode)->SetWorld(file, directory, nullptr);
  };
  feWorldHooks.shutdownRuntime = frShutdownRuntime;
  frInstallAnimationEventHooks();
}
