/*
 * Creates, configures and releases the objects that live as long as the game, all reached through
 * the one g_globalData. Boot comes first, with the modes, reserved blocks, pools and language
 * needed early; game start then adds the resident resources, options, progress, sound and
 * managers. At each level start the nodes and overlays that depend on the loaded world are looked
 * up again. Shutdown gives back what boot and game start made, and expects the mode stack to have
 * been flushed before it runs. Optional managers are reached through hook tables whose entries may
 * be null, in which case their pointers stay null.
 */
#include "game/core/CGlobalData.h"

#include "display/gcDisplay.h"
#include "display/rendertarget.h"
#include "framework/CFEnvVars.h"
#include "framework/CFLightingContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFRenderParms.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_HealthScreen.h"
#include "game/core/CGameMode_HomeButtonMenu.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CRevolutionController.h"
#include "game/core/HudHooks.h"
#include "game/core/CStringTableManager.h"
#include "game/core/CTextEffectShared.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gPushMode.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "platform/vi/vi.h"
#include "sound/sound.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldNodeStandard.h"
#include "world/CFWorldSector.h"

CGlobalData g_globalData;
// Values are given in the order of the fields of TGameOptions; InitAtGameStart copies them into
// the live options.
const TGameOptions g_defaultGameOptions{180, 220, 220, 0, 0, GAMEOPTION_INFOTEXTTIME};

namespace {
// The boot's and the game start's objects: the game does not run without them, and the heap is sized for
// them, so a failed allocation ends the run naming what was wanted.
template <typename T>
T* required(T* object, const char* what) {
  if (!object) fuFatalError("CGlobalData: out of memory for %s", what);
  return object;
}
// The type's own name becomes the text of the fatal message, so each use reports what could not be
// allocated.
#define CREATE(T, ...) required(GAME_NEW T(__VA_ARGS__), #T)

constexpr const char* kResidentPackage = "residentpackage";
constexpr const char* kSpeechGroup = "__speech__";
constexpr unsigned int kSpeechDataSize = 262144;

// A string table of the resident package, entered in the manager's list when there is one.
CFResourceClient* residentStringTable(const char* name) {
  // The table is entered in the manager's list before it is registered, so the manager must
  // already exist if the table is to be listed. The returned client is kept by the caller and
  // released at shutdown.
  auto* table = CREATE(CLocalStringTableResource, bkStringLwrCRC(kResidentPackage, 0), name);
  if (CStringTableManager* manager = g_globalData.m_pxStringTableManager)
    if (!manager->Add(table)) fuFatalError("CGlobalData: out of memory for CStringTableData");
  return feResourceHandler->RegisterClient(table, nullptr, 1);
}

CFPackage* keptPackage(const char* name) {
  // A package that could not be had gives null and is passed on as null. The resident flag set
  // here has to be cleared again before the package is let go, as ShutdownAtGameEnd does for the
  // generic sounds.
  CFPackage* package = fePackageHandler->SetPackagePriority(name, EFPackagePriority(4), nullptr, 0);
  if (package) package->flags |= FPACKAGE_RESIDENT;
  return package;
}

void release(CFResourceClient*& client) {
  // Takes the pointer by reference so that it is cleared along with the release and cannot be
  // released twice.
  if (client) client->Release();
  client = nullptr;
}

template <typename T>
void destroy(T*& object) {
  delete object;
  object = nullptr;
}
}  // namespace

// Sets the members that do not start at zero. g_globalData has static storage, which is zeroed
// before this constructor runs.
CGlobalData::CGlobalData() {
  m_fRemoteDistanceLimit = 4.0f;
  m_fGravity = -0.685f;
  for (uint8_t& c : m_aucSubtitleColour) c = 127;
  m_eMajorLevel = 11;  // none
  m_nControllerCheckState = -1;
  m_boControllerCheckArmed = 1;
  m_nSavedFadeState = -1;
}

void CGlobalData::InitAtGameBoot() {
  VIEnableDimming(1);
  bRvlPadGetInfoEnabled = 0;
  bkEnableFilenameTables(0);
  // Allocations from here on are booked under this group until the matching pop at the end of the
  // function.
  bkHeapGroupPush("GlobalData_GB");
  // The console's 16:9 setting, as the kernel read it at start-up.
  m_boWideScreen = (bIPLCSFlags & 0x4u) ? 1 : 0;

  m_pxScreenFade = CREATE(CGameMode_ScreenFade);
  // The fade is pushed first, the home button menu next and the health screen last, at the end of
  // the function.
  gPushMode(m_pxScreenFade);
  m_pxHomeButtonMenu = CREATE(CGameMode_HomeButtonMenu);
  m_pxHomeButtonMenu->Init();
  m_pxHomeButtonMenu->m_fVolumeFadeTime = VOLUME_FADE_TIME_SECONDS;
  gPushMode(m_pxHomeButtonMenu);
  m_pxOverlayManager = nullptr;

  fePackageHandler->AddReservedBlockGroup(1, 247808, "Pause Menu World", false, false);
  // The flag is raised for the "TransWorld" group alone and lowered straight after, so that the
  // groups added later are not affected by it.
  g_boReservedBlocksInMem2 = true;
  fePackageHandler->AddReservedBlockGroup(1, 614400, "TransWorld", false, false);
  g_boReservedBlocksInMem2 = false;
  m_pxTransitionWorldPool = required(bHeapCreatePool(100000, nullptr), "the transition-world pool");
  fePackageHandler->AddReservedBlockGroup(1, 10240, "TransWorldText", false, false);
  m_pxFrontEndPool = required(bHeapCreatePool(20000, nullptr), "the front-end pool");
  m_pxPackageCallbackPool = required(bHeapCreatePool(1000, nullptr), "the package-callback pool");
  // Marked as owned by the caller; ShutdownAtGameEnd clears the mark before it frees the pool.
  m_pxPackageCallbackPool->callerOwned = 1;

  m_pxInfoBarTexture = fRegisterResourceClientEx(CREATE(CFTextureResource, 0u, bkStringLwrCRC("info_bar_t", 0)),
                                                 nullptr, 0, 0, FDEPLOY_ANY, 1);

  const EBLanguageID system = bkGetSystemLanguage();
  // Only French and Spanish are taken over from the system. Any other setting, German for example,
  // runs as BLANGUAGE_US.
  const EBLanguageID language =
      system == BLANGUAGE_FRENCH || system == BLANGUAGE_SPANISH ? system : BLANGUAGE_US;
  bkSetLanguage(language);
  bkPrintf("CGlobalData::InitAtGameBoot: language \"%s\"\n", bLanguageCode[language]);

  for (CRevolutionController& controller : CRevolutionController::ms_Controllers) {
    controller.Init();
    controller.pointerWanted = 0;
  }
  // No member keeps this mode; after the push only the mode stack refers to it.
  gPushMode(CREATE(CGameMode_HealthScreen));
  bkHeapGroupPop();
}

// Runs after InitAtGameBoot. The order inside matters: later steps use the CRC table, the string
// table manager and the options made by earlier ones.
void CGlobalData::InitAtGameStart() {
  bkPrintf("CGlobalData::InitAtGameStart\n");
  bkHeapGroupPush("GlobalData_GS");
  // The table must be filled first, because the string table manager is handed a pointer to its
  // level names on the next line.
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, m_aunFixedNameCRCs);
  m_pxStringTableManager = CREATE(CStringTableManager, &m_aunFixedNameCRCs[CStringCRC::FIRST_LEVEL_NAME]);

  // From now on every allocation takes the largest free block; package loading keeps a 32 KB reserve.
  fePackageHandler->resourceThreshold = 0;
  fePackageHandler->thresholdStack[0] = 0;
  bkHeapSetLargeBlockThreshold(0);
  fePackageHandler->heapReserve = 32768;
  m_apxPlayers[0] = m_apxPlayers[1] = nullptr;
  PowLookUpTablesInit();
  fePackageHandler->readRate = 30000;

  // Comes before the font, the string tables and the save images, which all name this package by
  // its CRC.
  m_pxResidentPackage = keptPackage(kResidentPackage);
  m_pxFontResource = feResourceHandler->RegisterClient(
      CREATE(CFResource, bkStringLwrCRC(kResidentPackage, 0), "fennfont", EFResourceClientType(EBRESTYPE_FONT)),
      nullptr, 0);
  m_pxResidentStringTable = residentStringTable("ResidentStringtable");
  m_pxSaveTextStringTable = residentStringTable("QuellanSaveText");
  m_pxSaveIconTexture = feResourceHandler->RegisterClient(
      CREATE(CFTextureResource, bkStringLwrCRC(kResidentPackage, 0), "Rev_icon"), nullptr, 0);
  m_pxSaveBannerTexture = feResourceHandler->RegisterClient(
      CREATE(CFTextureResource, bkStringLwrCRC(kResidentPackage, 0), "Rev_banner"), nullptr, 0);
  m_pxGenericSoundPackage = keptPackage("s_generic");
  SetupButtonTextures();

  m_pxGameOptions = CREATE(TGameOptions);
  m_pxCameraMotion = CREATE(CGameDisplay);
  m_pxGameProgress = CREATE(CGameProgress);
  m_pxGameProgress->InitGameProgress();
  m_pxGameProgress->InitLevelProgress();
  // SaveLevelProgressStatus writes these two counts out as they stand, so they need a defined
  // value before the first load sets them.
  m_pxGameProgress->m_nLoadedLocatorCountA = 0;
  m_pxGameProgress->m_nLoadedLocatorCountB = 0;
  m_pxGameProgress->m_eSavedLevelReference = 0;
  m_pxLightingContext = CREATE(CFLightingContext, "CFLightingContext");
  CTextEffectShared::s_pxLightingContext = CREATE(CFLightingContext, "CFLightingContext");
  // Hooks are optional: a null entry means that the feature is left out, and the managers created
  // this way below stay null.
  if (g_twisterHooks.initAtGameStart) g_twisterHooks.initAtGameStart();
  m_pxSoundContext = CREATE(CFSoundContext, "CFSoundContext");
  m_pxMusicHandler = CREATE(CMusicHandler);
  m_pxMusicHandler->Start();
  m_pxPlatformManager = g_platformManagerHooks.create ? g_platformManagerHooks.create() : nullptr;
  m_pxWindManager = g_windManagerHooks.create ? g_windManagerHooks.create() : nullptr;
  m_pxLeafManager = g_leafManagerHooks.create ? g_leafManagerHooks.create() : nullptr;
  m_pxProjectileManager = nullptr;
  m_pxBlockManager = nullptr;
  m_pxPickupManager = m_pxSpriteManager = nullptr;
  m_pxGrappleTargets = m_pxHotOrColdManager = nullptr;
  m_pxElectricityLists = nullptr;
  // Raw memory with no constructor, hence the loop that zeroes the six entries and the bkHeapFree
  // at shutdown in place of a delete.
  m_pxEffectPoolList = static_cast<uint32_t*>(required(gameAlloc(6 * sizeof(uint32_t)), "the effect pool list"));
  for (int i = 0; i < 6; ++i) m_pxEffectPoolList[i] = 0;
  m_pxLoadSaveManager = CREATE(CLoadSaveManager);
  m_pxRenderParms = CREATE(CFRenderParms);

  *m_pxGameOptions = g_defaultGameOptions;
  // Must follow the copy of the defaults, which would wipe the flag. Only the lowest bit counts: 1
  // or 3 inverts the axis, 2 does not. The variable can switch the option on but not off.
  if (feEnvGetInt("debuginvertxaxis", "dcix", 0) & 1) m_pxGameOptions->m_unFlags |= GAMEOPTION_INVERTX;
  if (feEnvGetInt("debuginvertyaxis", "dciy", 0) & 1) m_pxGameOptions->m_unFlags |= GAMEOPTION_INVERTY;
  // The resident data does not exist yet, so this call leaves the speech volume out; it is set by
  // hand below, once the speech group has been pushed.
  ApplyGameOptions();

  m_pxCameraMotion->m_unFlags =
      GAMEDISPLAY_INVERSEVIEWSTALE | GAMEDISPLAY_NEARCENTRESTALE | GAMEDISPLAY_NEARDIAGONALSTALE;
  m_pxCameraMotion->m_nColourWriteMode = 14;
  m_pxCameraMotion->m_afLastCameraPos[0] = m_pxCameraMotion->m_afLastCameraPos[1] = 0.0f;
  m_pxCameraMotion->m_afLastCameraPos[2] = 0.0f;
  // The fourth component is 1 because this is a point in homogeneous coordinates, not a direction.
  m_pxCameraMotion->m_afLastCameraPos[3] = 1.0f;
  m_pxCameraMotion->m_fTravel = 0.0f;

  // The group has to exist before its volume and its buffer can be set, so the push comes first.
  feStreamHandler->PushStreamGroup(kSpeechGroup, 1.0f, 127);
  feStreamHandler->SetGroupVolume(bkStringCRC(kSpeechGroup, 0), m_pxGameOptions->m_nSpeechVolume);
  // The buffer belongs to this class, not to the stream handler: shutdown detaches it from the
  // group and then frees it.
  m_pbSpeechStreamData = required(gameAlloc(kSpeechDataSize), "the speech stream data");
  feStreamHandler->SetStreamGroupStaticData(kSpeechGroup, m_pbSpeechStreamData);
  m_pxPlayerRenderTarget = required(bdCreateRenderTarget(64, 64, 32, 0, 1), "the player's render target");
  bkHeapGroupPop();

  // The resident data and the pause menu are made after the heap group has been popped, so they
  // are not booked under it, and they are pushed once everything above is in place.
  m_pxResidentData = CREATE(CGameMode_ResidentData);
  gPushMode(m_pxResidentData);
  m_pxPauseMenu = gPauseMenuCreate();
  gPushMode(m_pxPauseMenu);
}

// Works without a world as well: every lookup then gives null and the overlays are left alone. It
// must run for each level, because the pointers found here refer to nodes of the loaded world.
void CGlobalData::InitAtLevelStart() {
  CFWorldSector* global = m_pxCurrentWorld ? m_pxCurrentWorld->globalSector : nullptr;
  auto find = [global](const char* name) { return global ? global->FindNode(name) : nullptr; };
  // Each source node is looked up afresh, so a pointer from the last level is replaced, by null
  // where this level has no such node.
  for (TTextEffectSourceNode& source : CTextEffectShared::s_axStandardSourceNodes) {
    source.m_pxNode = find(source.m_szName);
    if (source.m_pxNode) source.m_pxNode->SetPtrToMe(&source.m_pxNode);
  }
  if (CGameMode_World* world = m_pxCurrentWorld) {
    CFWorldSector* sector = nullptr;
    CFWorldNode* overlaySet = world->FindNode("SleepySeed Overlay Set", &sector, 1);
    const int trackerOn = m_pxGameProgress ? m_pxGameProgress->m_bSeedTrackerOn : 0;
    // The locator needs the world's pickup manager and the hook that starts it; without either it
    // is null. The overlay set may be null here, if the world has no node of that name.
    m_pxSleepySeedLocator = world->m_pxPickupManager && g_pickupManagerHooks.startSeedLocator
                                ? g_pickupManagerHooks.startSeedLocator(world->m_pxPickupManager, overlaySet, trackerOn)
                                : nullptr;
    gHudRefreshWorldSets(m_pxOverlayManager, world);
  }
  m_pxGeneralWarpInEffect = find("General Warp In Effect");
  m_pxWarpInEffect = find("Warp In Effect");
  CFWorldNode* slider = find("Fuel Pipe Slider");
  // The name alone does not settle the type, so it is checked before the cast; a node of another
  // type counts as no slider.
  m_pxFuelPipeSlider = slider && slider->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(slider) : nullptr;
  // The slider's alpha no longer follows its parent overlay.
  if (m_pxFuelPipeSlider) m_pxFuelPipeSlider->properties[FOVERLAY_ALPHA].compositionFlags &= ~FPROPERTY_COMPOSE;
  if (m_pxOverlayManager && m_pxCurrentWorld) {
    const TLevelSettings& settings = m_pxCurrentWorld->m_xLevelSettings;
    // A level that has no seeds of a kind hides that kind's overlay; otherwise it is shown again,
    // since an earlier level may have hidden it. Type 71 goes with count A and type 72 with count
    // B.
    if (settings.m_nSeedCountA == 0) gHudHideOverlayByType(m_pxOverlayManager, 71, 1);
    else gHudShowOverlayByType(m_pxOverlayManager, 71);
    if (settings.m_nSeedCountB == 0) gHudHideOverlayByType(m_pxOverlayManager, 72, 1);
    else gHudShowOverlayByType(m_pxOverlayManager, 72);
  }
  m_unSubtitleInfo = 0;
  m_fSubtitleTime = 0.0f;
}

// Pushes the current options out to sound and display. It can be called early: the music and
// speech volumes are skipped while their managers are missing, but m_pxGameOptions must be set.
void CGlobalData::ApplyGameOptions() {
  const TGameOptions& o = *m_pxGameOptions;
  if (m_pxMusicHandler) feStreamHandler->SetGroupVolume(bkStringCRC("music", 0), o.m_nMusicVolume);
  bsSetGlobalSampleVolume(o.m_nEffectsVolume);
  // The speech manager is reached through the resident data, so both pointers are tested.
  if (m_pxResidentData && m_pxResidentData->m_pxSpeechManager)
    feStreamHandler->SetGroupVolume(bkStringCRC(kSpeechGroup, 0), o.m_nSpeechVolume);
  bdSetScreenOffset(o.m_nScreenOffsetX, o.m_nScreenOffsetY, 0);
  bdSetScreenOffset(o.m_nScreenOffsetX, o.m_nScreenOffsetY, 0);
}

// Each pointer is tested or may be null, so this also copes with managers that were never created.
// Pointers are cleared as their objects go, so that nothing is left pointing at freed memory.
void CGlobalData::ShutdownAtGameEnd() {
  bkPrintf("CGlobalData::ShutdownAtGameEnd: pools, resources, render target\n");
  // The pools go with the game: nothing else gives their blocks back.
  if (m_pxPackageCallbackPool) m_pxPackageCallbackPool->callerOwned = 0;
  // Loops over the addresses of the members, not their values, so that each member itself can be
  // set to null.
  for (_TBHeapPool** pool : {&m_pxPackageCallbackPool, &m_pxFrontEndPool, &m_pxTransitionWorldPool}) {
    if (*pool) bkHeapFreePool(*pool);
    *pool = nullptr;
  }
  release(m_pxFontResource);
  release(m_pxResidentStringTable);
  release(m_pxSaveTextStringTable);
  release(m_pxSaveBannerTexture);
  release(m_pxSaveIconTexture);
  release(m_pxInfoBarTexture);
  // A button texture still bound finds its slot empty and is left as it is.
  for (CFTextureResource*& button : m_apxButtonTextures) {
    if (button) button->Release();
    button = nullptr;
  }
  if (m_pxPlayerRenderTarget) bdDeleteRenderTarget(m_pxPlayerRenderTarget);
  m_pxPlayerRenderTarget = nullptr;
  if (m_pxRenderParms) m_pxRenderParms->Release();
  m_pxRenderParms = nullptr;

  bkPrintf("CGlobalData::ShutdownAtGameEnd: records, contexts, music, managers\n");
  destroy(m_pxGameOptions);
  destroy(m_pxCameraMotion);
  destroy(m_pxGameProgress);
  destroy(m_pxLightingContext);
  destroy(CTextEffectShared::s_pxLightingContext);
  if (g_twisterHooks.shutdownAtGameEnd) g_twisterHooks.shutdownAtGameEnd();
  destroy(m_pxSoundContext);
  // The handler is shut down while it still exists, and only then deleted.
  if (m_pxMusicHandler) m_pxMusicHandler->Shutdown();
  destroy(m_pxMusicHandler);
  if (m_pxPlatformManager && g_platformManagerHooks.destroy) g_platformManagerHooks.destroy(m_pxPlatformManager);
  m_pxPlatformManager = nullptr;
  if (m_pxWindManager && g_windManagerHooks.destroy) g_windManagerHooks.destroy(m_pxWindManager);
  m_pxWindManager = nullptr;
  if (m_pxLeafManager && g_leafManagerHooks.destroy) g_leafManagerHooks.destroy(m_pxLeafManager);
  m_pxLeafManager = nullptr;
  if (m_pxEffectPoolList) bkHeapFree(m_pxEffectPoolList);
  m_pxEffectPoolList = nullptr;
  destroy(m_pxLoadSaveManager);
  // Deleted only after the two resident string tables entered in its list have been released
  // above.
  destroy(m_pxStringTableManager);

  bkPrintf("CGlobalData::ShutdownAtGameEnd: speech, generic sounds\n");
  if (m_pbSpeechStreamData) {
    // The stream group must let go of the buffer before it is freed, or it would still point at
    // freed memory; the group itself is popped last.
    feStreamHandler->SetStreamGroupStaticData(kSpeechGroup, nullptr);
    bkHeapFree(m_pbSpeechStreamData);
    m_pbSpeechStreamData = nullptr;
    feStreamHandler->PopStreamGroup(bkStringCRC(kSpeechGroup, 0), 1.0f);
  }
  if (m_pxGenericSoundPackage) {
    // Undoes keptPackage: the resident flag is cleared before the priority is taken away, and the
    // member takes whatever the package handler returns.
    m_pxGenericSoundPackage->flags &= ~FPACKAGE_RESIDENT;
    m_pxGenericSoundPackage = fePackageHandler->SetPackagePriority("s_generic", FPACKAGEPRIORITY_NONE, nullptr, 1);
  }
  // The stack has been flushed: the long-lived modes are gone.
  m_pxScreenFade = nullptr;
  m_pxHomeButtonMenu = nullptr;
  m_pxResidentData = nullptr;
  m_pxPauseMenu = nullptr;
}
