/*
 * Runs the main menu's world, or, when the "level" variable is set, starts that level at once
 * without loading a world. In the menu, fix-up finds the nodes and restores the saved status, and
 * Update_Main then moves through fading in, running, saving options and fading out. ChangeState
 * performs what belongs to entering a state, and Update_Main waits for its end. Leaving goes
 * through the fade out: m_nNextAction says whether credits, shop or a level follow. Menu groups
 * are reached only through g_frontEndHooks.
 */
#include "game/core/CGameMode_FullFrontEnd.h"

#include <cstdio>
#include <cstring>

#include "framework/CFController.h"
#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/core/CBloomEffect.h"
#include "game/core/CGameMode_Attract.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/HudHooks.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/UtilRenderLoadingText.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "sound/stream.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

// Starts out with all hooks null, which is why each use tests its hook first.
TFrontEndHooks g_frontEndHooks{};

namespace {
// Tested against m_unResetFlags; the package flags further down use the same bit value in a
// different word.
constexpr uint32_t kResetInProgress = 0x40000000u;
constexpr float kLevelFadeInSeconds = 0.5f;
constexpr const char* kWorldName = "Full Frontend Levels World";
constexpr const char* kMusicTrack = "mu_frontend.wav";
constexpr const char* kMusicPackage = "m_fnd";
constexpr const char* kSoundGroup = "s_front_end";
constexpr const char* kWaterLoops[2] = {"s_fe_water_loop.wav", "s_fe_water_loop_2.wav"};
constexpr const char* kWaveNames[CGameMode_FullFrontEnd::kWaves] = {"bg wave 1", "bg wave 2", "bg wave 3",
                                                                      "bg wave 4", "bg wave 5", "bg wave 6",
                                                                      "bg wave 7", "bg wave 8"};
constexpr const char* kHintNames[4] = {"SelectString", "BackString", "RotateString", "PlayString"};
constexpr const char* kMinigameOptionNames[CGameMode_FullFrontEnd::kMinigameOptions] = {
    "Sneaky Very Easy Option", "Sneaky Easy Option",     "Sneaky Normal Option",   "Sneaky Hard Option",
    "Sneaky Bonus Option",     "Junk Easy Option",       "Junk Normal Option",     "Junk Hard Option",
    "Junk Bonus Option",       "Asteroids Easy Option",  "Asteroids Bonus Option", "Shakey Easy Option",
    "Shakey Hard Option",      "Shakey Bonus Option"};
constexpr int kUnlockAllLevels = 138;
// The first of a run of bits, one for each option in the order of the names above: option 0 has
// bit 39, option 13 bit 52.
constexpr int kUnlockMinigameOptions = 39;
constexpr int kUnlockAlwaysSet = 142;
constexpr int kUnlockBitLimit = 184;
constexpr int kStoryLastLevel = 38;  // its level-done word is set when the story's end is reached

float randomUnit() { return float(bkRandomDraw()) / 32767.0f; }

// Null for a missing node and for one of another type, so a FindNode result can go straight in.
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}

CFWorldNodeEffect* asEffect(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

// Without a screen fade every fade counts as finished; otherwise the states that wait for one
// would never move on.
bool fadeFinished() {
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  return !fade || fade->Settled();
}

void startFade(EFadeType type, float seconds) {
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(type, seconds, nullptr, nullptr, 0, 0);
}

// Stops the stream with no fade and clears the handler's record of it, so the handler doesn't keep
// a handle to a stopped stream.
void stopMusic() {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return;
  if (music->m_pxStreamHandle && feStreamHandler) feStreamHandler->StopStream(music->m_pxStreamHandle, 0.0f);
  music->m_pxStreamHandle = nullptr;
  music->m_unStream = 0;
}

void playMusic() {
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler)
    music->PlayStream(bkStringCRC(kMusicTrack, 0), 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void stopAllSounds() {
  bsStopAllSoundPatches();
  bsStopAllChannels();
}

// True once no package is loading or being swept and the mode stack has no queued change.
bool loadingIdle() {
  if (fePackageHandler && ((fePackageHandler->flags & FPACKAGEHANDLER_SWEEP) || fePackageHandler->IsLoading()))
    return false;
  return !feModeStack || feModeStack->queueCount == 0;
}

// The pad is the index into the four static controllers, so one outside 0 to 3 gives null instead
// of a read past the array.
CRevolutionController* remoteOf(CFController* controller) {
  if (!controller || controller->pad < 0 || controller->pad > 3) return nullptr;
  return &CRevolutionController::ms_Controllers[controller->pad];
}

CFController* groupController(const CGroupFrontEndMenu* group) {
  return group && g_frontEndHooks.controller ? g_frontEndHooks.controller(group) : nullptr;
}

// The smoothed shake: towards 1 while the remote shakes long enough, else towards 0.
struct TShakeHomer {
  float value = 0.0f;
  float target = 0.0f;
};
// Lives outside the mode, so the eased value carries over when one front end is destroyed and
// another made.
TShakeHomer s_xShakeHomer;
constexpr float s_fShakeDurationMinFactor = 3.0f;
constexpr float s_fShakeMaxDeviation = 100.0f;
constexpr float kShakeRate = 0.1f;
constexpr float kShakeMaxStep = 1.0f;
}  // namespace

CGameMode_FullFrontEnd::CGameMode_FullFrontEnd(unsigned int flags, const char* name)
    : CGameMode_WorldBase(flags, name) {
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_UPDATE) | fModeFocusBit(FMODESTACKFOCUS_PRERENDER);
  SetPollFlags(polls, polls);
  g_globalData.m_pxFullFrontEnd = this;
  // The front end is laid out for 4:3 only.
  m_boWideProjection = m_boWideOverlays = 0;
  // Decides for the mode's whole life whether it has a world; the overrides below test it before
  // they call the world base.
  m_boDirectLevel = feEnvGetText("level", nullptr, nullptr) != nullptr;
  if (const int idle = feEnvGetInt("attractidle", nullptr, 0); idle > 0) m_fAttractIdleSeconds = float(idle);
  // Without a world nothing draws from the generator: the level started at once sees the same sequence.
  m_axWaveSlots[0] = {m_boDirectLevel ? 0 : bkRandomDraw() % kWaves, 0, 1};
  // The two slots must show different waves. In the direct case 0 and 1 already differ, so the
  // redraw below draws nothing either.
  int second = m_boDirectLevel ? 1 : bkRandomDraw() % kWaves;
  while (second == m_axWaveSlots[0].index) second = bkRandomDraw() % kWaves;
  // Starts at the top although marked as rising: the first update clamps it and turns it round,
  // which puts the two slots in opposite phases.
  m_axWaveSlots[1] = {second, kWaveTop, 1};
}

CGameMode_FullFrontEnd::~CGameMode_FullFrontEnd() {
  if (g_globalData.m_pxFullFrontEnd == this) g_globalData.m_pxFullFrontEnd = nullptr;
  // Harmless after PreShutdown has done the same, since released icons are nulled.
  releaseBonusIcons();
  // Without a world Init never ran, so there is no package to let go, and the sounds playing are
  // not the front end's.
  if (m_boDirectLevel) return;
  stopAllSounds();
  if (m_pxFrontEndPackage && fePackageHandler) {
    // Undoes what Init asked for: the flag goes first, then the priority.
    m_pxFrontEndPackage->flags &= ~0x40000000u;
    fePackageHandler->SetPackagePriority(m_pxFrontEndPackage, FPACKAGEPRIORITY_NONE, nullptr, 0);
  }
}

CFMode_World* CGameMode_FullFrontEnd::Create() {
  auto* mode = GAME_NEW CGameMode_FullFrontEnd(0, "FullFrontEnd");
  // Every maker's caller pushes it at once; the world is set here so that the boot's push needs nothing more.
  if (mode && !mode->m_boDirectLevel) mode->SetWorld(kWorldName, "", nullptr);
  return mode;
}

void CGameMode_FullFrontEnd::ResumeSavedGame(const char* transitionWorld, const char* nextLevel) {
  auto* self = static_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd);
  // Does nothing without a live front end or without both names.
  if (!self || !transitionWorld || !nextLevel) return;
  std::snprintf(self->m_szTransitionWorldName, sizeof self->m_szTransitionWorldName, "%s", transitionWorld);
  std::snprintf(self->m_szLevelName, sizeof self->m_szLevelName, "%s", nextLevel);
  bkPrintf("CGameMode_FullFrontEnd: the story goes on at \"%s\" through \"%s\"\n", nextLevel, transitionWorld);
  self->ChangeState(FRONTENDSTATE_FADINGOUT);
  // Read by UpdateStateFadingOut only after the fade has finished, so it may be set after the
  // state change.
  self->m_nNextAction = FRONTENDNEXT_LEVEL;
}

void CGameMode_FullFrontEnd::Pushed(void* data) {
  if (m_boDirectLevel) return;
  CGameMode_WorldBase::Pushed(data);
}

void CGameMode_FullFrontEnd::GainedVisibility(TFModeStackFocusFlags flags) {
  if (m_boDirectLevel) {
    CFMode::GainedVisibility(flags);
    return;
  }
  CGameMode_WorldBase::GainedVisibility(flags);
}

void CGameMode_FullFrontEnd::GainedFocus(TFModeStackFocusFlags flags) {
  CFMode::GainedFocus(flags);
  if (m_boDirectLevel) return;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // The request is made on gaining render focus and dropped in LostFocus, so the glow lasts only
  // while this mode has that focus.
  if ((flags & fModeFocusBit(FMODESTACKFOCUS_RENDER)) && resident && resident->m_pxBloomEffect)
    if (CBloomRequest* r = resident->m_pxBloomEffect->TakeRequest())
      *r = CBloomRequest{{0.0f, 0.0f, 3.4028235e38f, 1.0f}, {200, 200, 200}, {256, 224}, {16, 16}, 3, 1.5f};
  // Only marked here: Update_Main starts the music once loading is idle. Each gain of focus asks
  // for it again.
  m_boMusicStartPending = 1;
  if (CRevolutionController* remote = remoteOf(groupController(m_pxCurrentMenuGroup))) {
    remote->pointerWanted = 0;
    m_fShakeValue = 0.0f;
  }
}

void CGameMode_FullFrontEnd::LostFocus(TFModeStackFocusFlags flags) {
  CFMode::LostFocus(flags);
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if ((flags & fModeFocusBit(FMODESTACKFOCUS_RENDER)) && resident && resident->m_pxBloomEffect)
    resident->m_pxBloomEffect->ClearRequests();
}

void CGameMode_FullFrontEnd::PostLoadFixup(int pass, int sector) {
  CGameMode_WorldBase::PostLoadFixup(pass, sector);
  // Waits for the last pass of sector 0, so that the lookups by name in Init and RestoreSavedInfo
  // happen once, with the nodes fixed up.
  if (pass != fLastFixupPassNumber || sector != 0) return;
  Init();
  RestoreSavedInfo();
  if (fePackageHandler) {
    m_pxLogoPackage = fePackageHandler->SetPackagePriority("localfrontendlogo_world", EFPackagePriority(4), this, 0);
    if (m_pxLogoPackage) m_pxLogoPackage->flags |= 0x02000000u | 0x00800000u | 0x40000000u;
  }
}

void CGameMode_FullFrontEnd::GlobalPackageLoaded() { gHudSetAspectRatio(g_globalData.m_pxOverlayManager, 1, 1); }

void CGameMode_FullFrontEnd::PreShutdown(int pass) {
  if (pass == fFirstShutdownPassNumber) {
    // The stream stops before the package it plays from is removed.
    stopMusic();
    if (feStreamHandler) feStreamHandler->RemoveStreamPackage(kMusicPackage);
    if (m_pxSFXManager) {
      m_pxSFXManager->SetGlobalReverb(0, 127, 127, 127, 0);
      m_pxSFXManager->ClearSoundList();
    }
  }
  if (pass == fFirstShutdownPassNumber) releaseBonusIcons();
  // The logo package is kept until the last pass, unlike the music and icons, which go in the
  // first.
  if (pass == fLastShutdownPassNumber && m_pxLogoPackage && fePackageHandler) {
    m_pxLogoPackage->flags &= ~0x40000000u;
    fePackageHandler->SetPackagePriority(m_pxLogoPackage, FPACKAGEPRIORITY_NONE, this, 0);
    m_pxLogoPackage = nullptr;
  }
}

void CGameMode_FullFrontEnd::Init() {
  for (int i = 0; i < kWaves; ++i) {
    m_apxWaveOverlays[i] = asOverlay(FindNode(kWaveNames[i], nullptr, 0));
    if (m_apxWaveOverlays[i]) m_apxWaveOverlays[i]->AlterToAlpha(0, 0.0f, 0);
  }
  // The overlays were just made transparent; this first step gives the two chosen waves their
  // starting alpha.
  UpdateWaveOverlays();
  m_pxBackgroundSet = FindNode("Background Set", nullptr, 0);
  m_pxBurstTemplate = asEffect(FindNode("Bubble Burst", nullptr, 0));
  m_pxSpawnTemplate = asEffect(FindNode("Bubble Spawn", nullptr, 0));
  m_pxTrailNode = FindNode("bubble trail", nullptr, 0);
  for (int i = 0; i < kDebris; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "debris%d", i + 1);
    m_apxDebris[i] = FindNode(name, nullptr, 0);
    // A disabled piece is a free one: updateDebris picks only from those.
    if (m_apxDebris[i]) m_apxDebris[i]->EnableNode(0);
  }
  // Without the node the start point keeps the value it had.
  if (CFWorldNode* start = FindNode("pos1", nullptr, 0); start && start->currentTransform)
    std::memcpy(m_afStartPoint, start->currentTransform->position, sizeof m_afStartPoint);
  if (CFWorldNode* end = FindNode("posend", nullptr, 0); end && end->currentTransform)
    std::memcpy(m_afEndPoint, end->currentTransform->position, sizeof m_afEndPoint);
  if (fePackageHandler) {
    m_pxFrontEndPackage = fePackageHandler->SetPackagePriority(kSoundGroup, EFPackagePriority(4), nullptr, 0);
    // Matched in the destructor, which removes the first of these flags and lowers the priority
    // again.
    if (m_pxFrontEndPackage) m_pxFrontEndPackage->flags |= 0x40000000u | 0x00800000u;
  }
  for (int i = 0; i < 4; ++i) {
    m_apxHintOverlays[i] = asOverlay(FindNode(kHintNames[i], nullptr, 0));
    if (!m_apxHintOverlays[i]) continue;
    // Shown but transparent, so that EnableHintStrings can bring the hint in by alpha alone.
    m_apxHintOverlays[i]->ShowNode(1);
    m_apxHintOverlays[i]->AlterToAlpha(0, 0.0f, 0);
  }
  CFWorldNodeOverlay* label = asOverlay(FindNode("Menu Label Overlay", nullptr, 0));
  m_pxMenuLabelOverlay = label ? label->AsStringOverlay() : nullptr;
  if (label) label->ShowNode(0);
  m_pxTitleOverlay = asOverlay(FindNode("Title Overlay", nullptr, 0));
  m_apxLogoOverlays[0] = asOverlay(FindNode("Shorl Logo", nullptr, 0));
  m_apxLogoOverlays[1] = asOverlay(FindNode("Fenn Logo", nullptr, 0));
  for (CFWorldNodeOverlay* logo : m_apxLogoOverlays)
    if (logo) logo->AlterToAlpha(0, 0.0f, 0);
  // Must agree with the zero alpha set above, because EnableHintStrings acts only on a difference
  // from this record.
  for (int& hint : m_anHintStates) hint = 0;
  ChangeState(FRONTENDSTATE_FADINGIN);
  g_globalData.m_unGameFlags &= ~(GAMEFLAG_STORYMODE | GAMEFLAG_RESUME);
  for (int i = 0; i < kMinigameOptions; ++i) m_apxMinigameOptions[i] = FindNode(kMinigameOptionNames[i], nullptr, 0);
  if (CRevolutionController* remote = remoteOf(groupController(m_pxCurrentMenuGroup))) {
    remote->Init();
    remote->pointerWanted = 0;
  }
  m_fShakeValue = 0.0f;
  m_boContinueSavedGame = 0;
  m_nLevelFlag = 0;
  registerBonusIcons();
  bkPrintf("CGameMode_FullFrontEnd: menu set up\n");
}

void CGameMode_FullFrontEnd::registerBonusIcons() {
  const unsigned int package = sectorCount > 0 ? fSectorLocation(sectorTable[0]) : 0u;
  for (int i = 0; i < kBonusIcons; ++i) {
    // A texture already held is kept, so a second call doesn't register it twice.
    if (m_apxBonusIconTextures[i]) continue;
    char name[32];
    // Two digits with a leading zero: icon 7 is "bonus_icon_07".
    std::snprintf(name, sizeof name, "bonus_icon_%02d", i);
    m_apxBonusIconTextures[i] = static_cast<CFTextureResource*>(
        fRegisterResourceClientEx(GAME_NEW CFTextureResource(package, name), this, package, package, FDEPLOY_FIRST, 0));
  }
}

void CGameMode_FullFrontEnd::releaseBonusIcons() {
  for (CFTextureResource*& icon : m_apxBonusIconTextures) {
    if (icon) icon->Release();
    icon = nullptr;
  }
}

void CGameMode_FullFrontEnd::ChangeState(int state) {
  // Asking for the current state does nothing, so a repeated request can't restart a fade or begin
  // a second save.
  if (state == m_nState) return;
  m_nState = state;
  switch (state) {
    case FRONTENDSTATE_FADINGIN:
      startFade(FADETYPE_FROMBLACK, 1.0f);
      break;
    case FRONTENDSTATE_FADINGOUT:
      // The idle timer must not start the attract movie's own fade while the front end is leaving.
      m_boAttractEnabled = 0;
      m_fAttractTimer = 0.0f;
      m_boAttractFading = 0;
      if (g_globalData.m_pxScreenFade)
        g_globalData.m_pxScreenFade->StartFade(FADETYPE_TOBLACK, 2.0f, nullptr, nullptr, 1, 0);
      break;
    case FRONTENDSTATE_SAVINGOPTIONS:
      // Only begins the save; Update_Main stays in this state until the manager's buffer is
      // released.
      if (g_globalData.m_pxLoadSaveManager) g_globalData.m_pxLoadSaveManager->Begin(LOADSAVE_SAVE, LOADSAVEMODE_FRONTENDSAVE);
      break;
    default:
      break;
  }
  bkPrintf("CGameMode_FullFrontEnd: state %d\n", state);
}

void CGameMode_FullFrontEnd::Update() {
  if (!m_boDirectLevel) {
    CGameMode_WorldBase::Update();
    return;
  }
  CFMode::Update();
  // One new game per mode, even if Update is called again before the mode is gone.
  if (m_boGameStarted) return;
  m_boGameStarted = 1;
  CGlobalData& g = g_globalData;
  g.m_unGameFlags = (g.m_unGameFlags | GAMEFLAG_STORYMODE) & ~(GAMEFLAG_RESUME | GAMEFLAG_SAVESLOTINUSE | GAMEFLAG_CREDITSNEXT);
  if (g.m_pxGameProgress) {
    // A new game begins from reset progress; the bonus bit below is set after the resets so that
    // they can't clear it.
    g.m_pxGameProgress->InitGameProgress();
    g.m_pxGameProgress->InitLevelProgress();
    // As a new story game from the bubbles: the seed locator comes with it.
    g.m_pxGameProgress->m_xBonusBits.Set(BONUSBIT_SEEDTRACKER);
  }
  bkPrintf("CGameMode_FullFrontEnd: new game\n");
  // A refused name loads nothing: the screen stays as it is and the front end still leaves.
  if (g.LoadLevel(feEnvGetText("level", nullptr, ""), 0, 0) && g.m_pxScreenFade)
    g.m_pxScreenFade->StartFade(FADETYPE_HOLDBLACK, kLevelFadeInSeconds, nullptr, nullptr);
  // Leaves in either case, whether or not the level was accepted.
  feModeStack->ExtractMode(this, nullptr);
}

void CGameMode_FullFrontEnd::Update_Main() {
  CGameMode_WorldBase::Update_Main();
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (music && m_boMusicStartPending && loadingIdle()) {
    if (feStreamHandler && feStreamHandler->LoadStreamPackage(kMusicPackage)) playMusic();
    // Cleared even when the package didn't load: one try for each gain of focus, not one each
    // frame.
    m_boMusicStartPending = 0;
  }
  if (CRevolutionController* remote = remoteOf(groupController(m_pxCurrentMenuGroup)))
    remote->Update(CFSystem::deltaTDebug60ths, false);
  updateAttract();
  startWaterLoops();
  updateDebris();
  switch (m_nState) {
    case FRONTENDSTATE_FADINGIN:
      if (!fadeFinished()) break;
      // Only locks, and never unlocks, the options whose bit is not set; LockMinigameOptions sets
      // both ways.
      for (int k = 0; k < kMinigameOptions; ++k)
        if (m_apxMinigameOptions[k] && !UnlockBitSet(kUnlockMinigameOptions + k) && g_frontEndHooks.setLocked)
          g_frontEndHooks.setLocked(m_apxMinigameOptions[k], 1);
      // RestoreSavedInfo clears this bit at fix-up, so it counts here only if it was set again
      // during the fade in.
      if (UnlockBitSet(kUnlockAllLevels) && g_globalData.m_pxGameProgress)
        for (int32_t& unlocked : g_globalData.m_pxGameProgress->m_anCommittedLevelState) unlocked = 1;
      ChangeState(FRONTENDSTATE_RUNNING);
      break;
    case FRONTENDSTATE_FADINGOUT:
      UpdateStateFadingOut();
      break;
    case FRONTENDSTATE_SAVINGOPTIONS:
      // An empty buffer means the save has ended; without a manager there is nothing to wait for.
      // Either way the options no longer count as changed.
      if (!g_globalData.m_pxLoadSaveManager || g_globalData.m_pxLoadSaveManager->m_nBufferState == LOADSAVEBUFFER_NONE) {
        g_globalData.m_unGameFlags &= ~GAMEFLAG_OPTIONCHANGED;
        ChangeState(FRONTENDSTATE_RUNNING);
      }
      break;
    default:
      break;
  }
  // Called in every state, and moves the alphas by one step per call, so the waves' speed follows
  // the frame rate and not the clock.
  UpdateWaveOverlays();
}

void CGameMode_FullFrontEnd::updateAttract() {
  // While a reset is in progress the timer stands still and a pending movie is not started.
  if (!m_boAttractEnabled || (g_globalData.m_unResetFlags & kResetInProgress)) return;
  if (m_boAttractFading) {
    const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
    if (fade && fade->m_fLevel <= 0.0f) return;
    m_boAttractFading = 0;
    m_fAttractTimer = 0.0f;
    for (int32_t& handle : m_anWaterLoopHandles) {
      if (handle && m_pxSFXManager) m_pxSFXManager->StopSound(handle);
      // A handle left non-zero would make startWaterLoops believe the loop still plays, and it
      // would stay silent after the movie.
      handle = 0;
    }
    bkPrintf("CGameMode_FullFrontEnd: idle, the attract movie\n");
    // The callback is given this mode as its data, so the mode has to outlive the movie.
    feModeStack->Push(GAME_NEW CGameMode_Attract(AttractFinishedCallback, this, groupController(m_pxCurrentMenuGroup)),
                      nullptr);
    return;
  }
  m_fAttractTimer += CFSystem::deltaTSeconds;
  // With a limit of 20 seconds the fade starts at the first frame past 20 without input; Input
  // sets the timer back to 0.
  if (m_fAttractTimer <= m_fAttractIdleSeconds) return;
  m_fAttractTimer = 0.0f;
  stopMusic();
  stopAllSounds();
  startFade(FADETYPE_TOBLACK, 0.5f);
  m_boAttractFading = 1;
}

void CGameMode_FullFrontEnd::startWaterLoops() {
  if (!m_pxSFXManager) return;
  const unsigned int group = bkStringCRC(kSoundGroup, 0);
  for (int i = 0; i < 2; ++i) {
    // A non-zero handle means the loop was started. One that could not start leaves 0 and is tried
    // again at the next call.
    if (m_anWaterLoopHandles[i]) continue;
    const unsigned int loop = bkStringCRC(kWaterLoops[i], 0);
    m_anWaterLoopHandles[i] = m_pxSFXManager->PlayAdvancedSound(loop, 255, 1, nullptr, nullptr, 0, 0, loop, group, 0.0f);
  }
}

void CGameMode_FullFrontEnd::updateDebris() {
  const float dt = CFSystem::deltaTSeconds;
  m_fDebrisTimer += dt;
  m_fTenSecondTimer += dt;
  if (m_fTenSecondTimer > 10.0f) m_fTenSecondTimer = 0.0f;
  // No piece for 30 seconds, then a chance of about 1 in 100 each frame, so on average some 100
  // frames more. The random draw is made only after the 30 seconds.
  if (m_fDebrisTimer <= 30.0f || randomUnit() >= 0.01f) return;
  CFWorldNode* debris = m_apxDebris[bkRandomDraw() % kDebris];
  // A piece still enabled is not moved. The timer keeps its value, so another draw follows in the
  // next frames.
  if (!debris || (debris->nodeFlags & FNODE_ENABLED)) return;
  float q[4];
  // Spreads the start point: a draw of 0 gives +400, 0.5 gives 0 and 1 gives -400. The same holds
  // for z.
  const float x = 400.0f - 800.0f * randomUnit();
  const float z = 400.0f - 800.0f * randomUnit();
  bmVanillaEulerToQuatXYZ(q, 300.0f * randomUnit(), 300.0f * randomUnit(), 300.0f * randomUnit());
  // Both transforms get the new place, so that the piece doesn't return to its old one when the
  // next becomes the current.
  for (CFTransform* t : {debris->currentTransform, debris->nextTransform}) {
    if (!t) continue;
    t->position[0] = m_afStartPoint[0] + x;
    t->position[1] = m_afStartPoint[1];
    t->position[2] = m_afStartPoint[2] + z;
    std::memcpy(t->rotation, q, sizeof q);
    t->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
  }
  debris->Teleport();
  debris->EnableNode(1);
  debris->ShowNode(1);
  // Reset only after a piece has really been released.
  m_fDebrisTimer = 0.0f;
}

void CGameMode_FullFrontEnd::UpdateStateFadingOut() {
  // Nothing follows until the screen is black, so the change of mode is not seen.
  if (!fadeFinished()) return;
  CGlobalData& g = g_globalData;
  switch (m_nNextAction) {
    case FRONTENDNEXT_CREDITS:
      // The resident-data mode starts the credits once it sees the flag.
      g.m_unGameFlags |= GAMEFLAG_PUSHCREDITS;
      bkPrintf("CGameMode_FullFrontEnd: the credits\n");
      feModeStack->ExtractMode(this, nullptr);
      break;
    case FRONTENDNEXT_SHOP: {
      CFMode_World* shop = g_frontEndHooks.makeShop ? g_frontEndHooks.makeShop() : nullptr;
      // Cleared before the result is tested, so a shop that can't be made is asked for once and
      // not at every frame.
      m_nNextAction = FRONTENDNEXT_NONE;
      if (!shop) {
        bkPrintf("CGameMode_FullFrontEnd: no shop to go to\n");
        break;
      }
      bkPrintf("CGameMode_FullFrontEnd: the shop\n");
      feModeStack->Push(shop, nullptr);
      feModeStack->ExtractMode(this, nullptr);
      break;
    }
    case FRONTENDNEXT_LEVEL:
      // Takes several frames: first the transition world is requested, then later calls find it
      // and wait for it to run.
      if (!g.m_pxTransitionWorld) {
        if (CGameMode_ResidentData* resident = g.m_pxResidentData) {
          EQMVTransitionType type = QMVTRANSITION_GENERIC;
          int flag = m_nLevelFlag;
          if (m_boContinueSavedGame && g.m_pxGameProgress) {
            CGameProgress* progress = g.m_pxGameProgress;
            // RestoreSavedInfo set this aside and zeroed the progress word; only a continued game
            // gets it back.
            progress->m_unObjectiveTextCRC = m_unSavedObjective;
            const int32_t mode = progress->m_eSavedKind;
            // A game saved at a level's end or on leaving a level goes on with the pending
            // transition; any other kind uses the resume type.
            type = mode == LOADSAVEMODE_STORYLEVELEND || mode == LOADSAVEMODE_LEAVINGLEVEL
                       ? progress->m_ePendingTransitionType
                       : progress->m_eResumeTransitionType;
            flag = 0;
          }
          std::snprintf(resident->m_szTransitionWorld, sizeof resident->m_szTransitionWorld, "%s",
                        m_szTransitionWorldName);
          std::snprintf(resident->m_szNextLevel, sizeof resident->m_szNextLevel, "%s", m_szLevelName);
          resident->m_eTransitionType = type;
          resident->m_nTransitionArg = flag;
          bkPrintf("CGameMode_FullFrontEnd: \"%s\" through \"%s\"\n", m_szLevelName, m_szTransitionWorldName);
          // Takes no arguments and works from the resident data, so the names, type and argument
          // above are filled in first.
          resident->LoadDeferredTransitionWorld();
        }
        g.m_unGameFlags &= ~GAMEFLAG_CREDITSNEXT;
        m_fTransitionWait = 0.0f;
      } else {
        m_fTransitionWait += CFSystem::deltaTSeconds;
        const int32_t state = g.m_pxTransitionWorld->state;
        // Normally waits until the world runs, but after kTransitionWaitSeconds it is activated
        // anyway, so the player isn't held on a black screen without end.
        if (state == FWORLDSTATE_RUNNING || m_fTransitionWait >= kTransitionWaitSeconds) {
          g.ActivateTransitionWorld(0, 0);
          feModeStack->ExtractMode(this, nullptr);
        }
      }
      m_unSavedObjective = 0;
      break;
    default:
      break;
  }
}

void CGameMode_FullFrontEnd::Input(int player) {
  CGameMode_WorldBase::Input(player);
  if (!m_pxCurrentMenuGroup) return;
  CFController* controller = groupController(m_pxCurrentMenuGroup);
  const CRevolutionController* remote = remoteOf(controller);
  // Without a remote the duration is 0, which lets the shake die away instead of stopping short.
  m_fShakeValue = remote ? float(remote->shakeDuration[1]) : 0.0f;
  TShakeHomer& h = s_xShakeHomer;
  h.target = m_fShakeValue >= s_fShakeDurationMinFactor ? 1.0f : 0.0f;
  const float dt = CFSystem::deltaT60ths;
  // Closes a part of the gap that depends on the time passed: at dt 1 the factor is 1 - 0.9 = 0.1,
  // at dt 2 it is 1 - 0.81 = 0.19. The result is about the same at any frame rate.
  float step = (1.0f - PowLookUp(1.0f - kShakeRate, dt)) * (h.target - h.value);
  if (step > kShakeMaxStep * dt) step = kShakeMaxStep * dt;
  if (step < -kShakeMaxStep * dt) step = -kShakeMaxStep * dt;
  h.value += step;
  // Easing alone only gets nearer and nearer to 0, so the last hundredth is cut off.
  if (h.value < 0.01f && h.target == 0.0f) h.value = 0.0f;
  // Passed on in every state, with the eased value from 0 to 1 scaled to at most 100.
  if (g_frontEndHooks.shake) g_frontEndHooks.shake(m_pxCurrentMenuGroup, h.value * s_fShakeMaxDeviation);
  // Below this the menu reacts, which it may do only while running: no choice can be made during a
  // fade or a save.
  if (m_nState != FRONTENDSTATE_RUNNING) return;
  // Any non-zero value on channels 0 to 4 counts as activity and restarts the idle time.
  if (m_boAttractEnabled && controller)
    for (int channel = 0; channel <= 4; ++channel)
      if (const _TBIInputChannel* c = controller->Channel(channel); c && c->value != 0) m_fAttractTimer = 0.0f;
  if (g_frontEndHooks.input) g_frontEndHooks.input(m_pxCurrentMenuGroup, player);
}

void CGameMode_FullFrontEnd::PreRender() {
  CGameMode_WorldBase::PreRender();
  if (m_nState == FRONTENDSTATE_RUNNING && m_pxCurrentMenuGroup && g_frontEndHooks.preRender)
    g_frontEndHooks.preRender(m_pxCurrentMenuGroup);
}

void CGameMode_FullFrontEnd::Render() {
  if (m_boDirectLevel) {
    CFMode::Render();
    return;
  }
  CGameMode_WorldBase::Render();
}

void CGameMode_FullFrontEnd::Render_WaitingForGlobalPackage() { UtilRenderLoadingText(0); }

void CGameMode_FullFrontEnd::Render_WaitingForScript() { UtilRenderLoadingText(0); }

void CGameMode_FullFrontEnd::EnableHintStrings(int select, int back, int rotate, int play) {
  const int wanted[4] = {select, back, rotate, play};
  for (int i = 0; i < 4; ++i) {
    CFWorldNodeOverlay* hint = m_apxHintOverlays[i];
    // A hint already in the wanted state is left alone, so calling this every frame doesn't
    // restart its change of alpha.
    if (!hint || m_anHintStates[i] == wanted[i]) continue;
    hint->ShowNode(1);
    hint->AlterToAlpha(wanted[i] ? 127 : 0, 1.0f, 0);
    m_anHintStates[i] = wanted[i];
  }
}

void CGameMode_FullFrontEnd::stepWaveSlot(int slot) {
  TWaveSlot& s = m_axWaveSlots[slot];
  // The search starts at the other slot's wave, not at this slot's own: with the other at 5 this
  // one gets 6. The 0 set here counts as taken, so with the other at 7 the search passes 0 and
  // gives 1.
  s.index = 0;
  auto taken = [&](int index) { return index == m_axWaveSlots[0].index || index == m_axWaveSlots[1].index; };
  // The other slot holds one index at most, so a free one is always found within the eight.
  int next = slot == 0 ? m_axWaveSlots[1].index : m_axWaveSlots[0].index;
  do next = (next + 1) % kWaves;
  while (taken(next) && next != s.index);
  if (taken(next)) next = (next + 1) % kWaves;
  s.index = next;
}

void CGameMode_FullFrontEnd::UpdateWaveOverlays() {
  for (int slot = 0; slot < 2; ++slot) {
    TWaveSlot& s = m_axWaveSlots[slot];
    CFWorldNodeOverlay* wave = m_apxWaveOverlays[s.index];
    // A wave whose overlay was not found is passed over, and the slot tries the next one at the
    // next call.
    if (!wave) {
      stepWaveSlot(slot);
      continue;
    }
    if (s.rising) {
      // One step per call; past the top the alpha is held at kWaveTop and the direction turns.
      if (++s.alpha > kWaveTop) {
        s.alpha = kWaveTop;
        s.rising = 0;
      }
      wave->AlterToAlpha(uint8_t(s.alpha), 0.0f, 0);
      continue;
    }
    if (--s.alpha <= 0) {
      s.alpha = 0;
      s.rising = 1;
      stepWaveSlot(slot);
      if (CFWorldNodeOverlay* next = m_apxWaveOverlays[s.index]) next->AlterToAlpha(uint8_t(s.alpha), 0.0f, 0);
    }
  }
}

bool CGameMode_FullFrontEnd::UnlockBitSet(int index) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // Without progress, or with an index outside 0 to 183, the answer is locked, so callers need no
  // check of their own.
  if (!progress || index < 0 || index >= kUnlockBitLimit) return false;
  return progress->m_xBonusBits.Test(unsigned(index));
}

// Brings each option found in line with its bit, locking or unlocking, as a load may have changed
// the bits either way.
void CGameMode_FullFrontEnd::LockMinigameOptions() {
  if (g_frontEndHooks.setLocked)
    for (int k = 0; k < kMinigameOptions; ++k)
      if (m_apxMinigameOptions[k])
        g_frontEndHooks.setLocked(m_apxMinigameOptions[k], UnlockBitSet(kUnlockMinigameOptions + k) ? 0 : 1);
}

void CGameMode_FullFrontEnd::AfterLoad() {
  LockMinigameOptions();
  RestoreSavedInfo();
  if (m_pxCurrentMenuGroup && g_frontEndHooks.closeAfterLoad) g_frontEndHooks.closeAfterLoad(m_pxCurrentMenuGroup);
}

void CGameMode_FullFrontEnd::RestoreSavedInfo() {
  CGlobalData& g = g_globalData;
  CGameProgress* progress = g.m_pxGameProgress;
  if (!progress) return;
  CFWorldNode* continueBubble = FindNode("2 Story Mode Continue", nullptr, 0);
  CFWorldNode* statusBubble = FindNode("6 Main Menu Game Status", nullptr, 0);
  bool restored = false;
  if (g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) {
    CFSaveCursor cursor(g_loadedData, sizeof g_loadedData);
    CFSaveCursor* previous = g_ppSaveDataPos;
    // The global cursor points at a local one for the length of this block. It has to be put back
    // below on both paths, or it would be left pointing into a finished call.
    g_ppSaveDataPos = &cursor;
    const uint32_t length = cursor.GetInt();
    // The stored length is the slot's word: one beyond the stream would read past it.
    if (length > FSAVESTREAM_SIZE) {
      bkPrintf("CGameMode_FullFrontEnd: ERROR - stored status of %u bytes refused, the status reset\n", length);
    } else {
      // A length of 0 means no status was stored: nothing is read, yet the block still counts as
      // restored and the reset below is skipped.
      if (length != 0 && cursor.Seek(progress_layout::kHeaderSize)) progress->LoadGameProgressStatus();
      m_unSavedObjective = progress->m_unObjectiveTextCRC;
      // The objective is held in the mode until the game is really continued, so the menu itself
      // runs without one.
      progress->m_unObjectiveTextCRC = 0;
      std::memcpy(progress->m_szWorldName, progress->m_szWorldNameCopy, sizeof progress->m_szWorldName);
      // The counts in use are taken from the saved ones, which stay unchanged.
      progress->m_nTokens = progress->m_nSavedTokens;
      restored = true;
    }
    g_ppSaveDataPos = previous;
  }
  // Reached without a save slot in use or with a refused length. Counts go to 0, while the pickup
  // bits are all set, not cleared.
  if (!restored) {
    for (int32_t& count : progress->m_anLevelPickupCount) count = 0;
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
      // Each type has its own maximum, so Init has to come before SetAll.
      progress->m_axLevelPickups[type].Init(static_cast<unsigned int>(g_anPickupMaximums[type]));
      progress->m_axLevelPickups[type].SetAll();
    }
    progress->m_nTokens = progress->m_nSavedTokens = 0;
    progress->m_nSeedCountA = progress->m_nSeedCountB = 0;
  }
  // An empty world name means there is no game to continue, which locks both the continue and the
  // status bubble.
  const bool noContinue = progress->m_szWorldName[0] == 0;
  const bool storyFinished = progress->m_anCommittedLevelState[kStoryLastLevel] != 0;
  if (g_frontEndHooks.setLocked) {
    // A finished story locks only the continue bubble; the status can still be looked at.
    if (continueBubble) g_frontEndHooks.setLocked(continueBubble, noContinue || storyFinished);
    if (statusBubble) g_frontEndHooks.setLocked(statusBubble, noContinue);
  }
  FP_CBitBlock& bits = progress->m_xBonusBits;
  for (int bit : {145, 143, 138, 140, 141, 144})
    if (bits.m_unBitCount > unsigned(bit)) bits.Clear(unsigned(bit));
  if (bits.m_unBitCount > unsigned(kUnlockAlwaysSet)) bits.Set(kUnlockAlwaysSet);
}

void CGameMode_FullFrontEnd::SpawnRandomBubbles(CFWorldNode* group) {
  // One burst at a time: requests made while a copy is running are dropped, not queued.
  if (!m_pxSpawnTemplate || m_boSpawnActive || !group) return;
  char suffix[] = "CopyOf%s";
  CFWorldNode* node = m_pxSpawnTemplate->ReplicateNode(group, group->sector, FWORLDNODEATTACH_SIBLING, suffix, 1, 0);
  CFWorldNodeEffect* copy = asEffect(node);
  // Returning before the flag is set means a failed copy doesn't block later bursts.
  if (!copy) return;
  m_boSpawnActive = 1;
  for (CFTransform* t : {copy->currentTransform, copy->nextTransform})
    if (t && group->currentTransform) {
      std::memcpy(t->position, group->currentTransform->position, sizeof t->position);
      t->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
    }
  // The copy removes itself when it ends. It must not repeat, because only its finish clears
  // m_boSpawnActive.
  copy->effectFlags = (copy->effectFlags | FEFFECT_DELETEWHENFINISHED) & ~FEFFECT_REPEAT;
  copy->EnableNode(1);
  // Callback and data are set before SwitchOn, so that the finish can't be missed.
  copy->effectCallback = BubbleSpawnCallBack;
  copy->effectCallbackData = this;
  copy->SwitchOn();
}

void CGameMode_FullFrontEnd::BubbleSpawnCallBack(CFWorldNodeEffect*, void* frontEnd, EFEffectCallbackReason reason) {
  // Other reasons are ignored; the effect is still in use until it has finished.
  if (reason == FEFFECT_FINISHEDREASON && frontEnd) static_cast<CGameMode_FullFrontEnd*>(frontEnd)->m_boSpawnActive = 0;
}

void CGameMode_FullFrontEnd::AttractFinishedCallback(void* data) {
  auto* self = static_cast<CGameMode_FullFrontEnd*>(data);
  // Brings back the screen that updateAttract darkened before the movie.
  startFade(FADETYPE_FROMBLACK, 0.5f);
  playMusic();
  if (!self) return;
  if (self->soundContext) self->soundContext->PlaySound(bkStringCRC("s_fe_bubble.wav", 0), 255, 0);
  // The handles were zeroed before the movie, so both loops start afresh.
  self->startWaterLoops();
  bkPrintf("CGameMode_FullFrontEnd: back from the attract movie\n");
}
