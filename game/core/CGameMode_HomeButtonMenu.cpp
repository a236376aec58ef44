/*
 * Runs the home-button menu as a nested frame loop inside one Input poll. Init queues the data and
 * InitHBM is retried until they are loaded; from then on Input steps the volume fade-in and looks
 * for a HOME press. A press goes through ActivateHBM, which saves pause flags, auxiliary returns
 * and render states in members, to HBMFrameLoop, which reads, calculates and draws by itself until
 * there is a result. DeactivateHBM then puts the saved state back, so whatever is saved or pushed
 * at the opening needs its counterpart there. m_fVolumeFadeTime is shared: the loop counts it
 * down, Input counts it up.
 */
#include "game/core/CGameMode_HomeButtonMenu.h"

#include <cstdio>
#include <cstring>

#include "actor/actor_view.h"
#include "actor/rendermodes.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFDataResource.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFReservedBlocks.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStreamHandler.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "input/rumble.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/reset.h"
#include "kernel/revHeap.h"
#include "platform/ax/ax.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os_reset.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "sound/reverb.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"

uint8_t CGameMode_HomeButtonMenu::bRenderStatesStored = 0;
uint8_t CGameMode_HomeButtonMenu::bHBMInMem2 = 1;

namespace {

constexpr uint32_t kInputBit = fModeFocusBit(FMODESTACKFOCUS_INPUT);
constexpr uint32_t kUpdateBit = fModeFocusBit(FMODESTACKFOCUS_UPDATE);
constexpr uint32_t kRenderBit = fModeFocusBit(FMODESTACKFOCUS_RENDER);
constexpr uint32_t kPostRenderBit = fModeFocusBit(FMODESTACKFOCUS_POSTRENDER);
// The fades advance by this fixed step per poll or loop pass, not by measured time, so the 0.3 s
// volume fade takes about 18 steps.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kBasePackage = "homemenurevpackage_world";
constexpr int kReservedBlockSize = 460800;
// The render states the menu pushes, with their values; 8 and 13 are left alone.
constexpr unsigned int kPushedStates[15][2] = {{0, 0}, {1, 2}, {2, 12}, {3, 0}, {4, 0}, {5, 1}, {6, 0}, {7, 3},
                                               {9, 255}, {10, 0}, {11, 1}, {12, 0}, {14, 0}, {15, 1}, {16, 0}};
// Indexed by the system language number; entry 0 also serves numbers above 6.
const char* const kLanguageSuffixes[7] = {"_jp", "_eng", "_ger", "_fra", "_spa", "_ita", "_ned"};

// InitHBM hands pointer and size to the library without further tests, so both must be usable
// here.
bool loaded(const CFDataResource* r) { return r && r->IsLoaded() && r->data && r->size > 0; }

CFDataResource* requestData(unsigned int packageCrc, const char* name) {
  // The handler may answer with a different object than the one passed in, so its return value
  // replaces the pointer. Without a handler the unregistered client is returned.
  CFDataResource* client = GAME_NEW CFDataResource(packageCrc, name);
  if (client && feResourceHandler)
    client = static_cast<CFDataResource*>(feResourceHandler->RegisterClient(client, nullptr, 0));
  return client;
}

// One list below the boot's own packages: the menu's data load while the handler would idle, so that the boot's
// screens and the first level come when they would without them.
constexpr EFPackagePriority kPackagePriority = EFPackagePriority(3);

CFPackage* requestPackage(const char* name, const char* group) {
  if (!fePackageHandler) return nullptr;
  CFPackage* package = fePackageHandler->SetPackagePriority(name, kPackagePriority, nullptr, 0);
  if (package) {
    package->flags |= FPACKAGE_RESIDENT;
    package->SetReservedBlockGroup(bkStringCRC(group, 0));
  }
  return package;
}

// The sound effects the menu holds: the band's manager while the band game runs, else the level's.
CSFXManager* heldSounds(bool* anyWorld) {
  // A null result has two meanings, told apart by anyWorld: true is a running world without a
  // manager, whose channels the callers leave alone; false is no world at all, where they pause
  // and unpause the channels directly.
  if (auto* band = static_cast<CGameMode_WorldBase*>(g_globalData.m_pxBandMode)) {
    *anyWorld = true;
    return band->m_pxSFXManager;
  }
  *anyWorld = g_globalData.m_pxCurrentWorld != nullptr;
  return g_globalData.m_pxCurrentWorld ? g_globalData.m_pxCurrentWorld->m_pxSFXManager : nullptr;
}

CGameMode_FennBand* bandMode() { return static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode); }

// The band's synth while the player holds it.
TBandVoices* heldSynth() {
  CGameMode_FennBand* band = bandMode();
  return band && band->m_nSelectedInstrument == BAND_SYNTH_SLOT ? band->SelectedVoices() : nullptr;
}

CSpeechManager* speechManager() {
  return g_globalData.m_pxResidentData ? g_globalData.m_pxResidentData->m_pxSpeechManager : nullptr;
}

// The options' volumes at the fade's share t / 0.3 (products in floating point, truncated).
void setGameVolumes(float t) {
  const TGameOptions* options = g_globalData.m_pxGameOptions;
  if (!options) return;
  // At t = 0.15 the share is 0.5, so an option of 75 gives 37.5, passed on as 37.
  const float share = t / VOLUME_FADE_TIME_SECONDS;
  bsSetGlobalSampleVolume(int(float(options->m_nEffectsVolume) * share));
  if (feStreamHandler) {
    feStreamHandler->SetGroupVolume(bkStringCRC("music", 0), int(float(options->m_nMusicVolume) * share));
    feStreamHandler->SetGroupVolume(bkStringCRC("__speech__", 0), int(float(options->m_nSpeechVolume) * share));
  }
}

void reapplyStreamVolumes() {
  if (feStreamHandler) feStreamHandler->UpdateAllStreamVolumes();
}

void pauseGroup(const char* name, bool pause) {
  if (feStreamHandler) feStreamHandler->SetStreamGroupPaused(name, pause);
}

void setAuxReturns(const uint16_t volumes[3]) {
  AXSetAuxAReturnVolume(volumes[0]);
  AXSetAuxBReturnVolume(volumes[1]);
  AXSetAuxCReturnVolume(volumes[2]);
}

const char* pausedName(int value) { return value ? "Paused" : "Unpaused"; }

}  // namespace

CGameMode_HomeButtonMenu::CGameMode_HomeButtonMenu() : CFMode("HomeButtonMenu") {}

CGameMode_HomeButtonMenu::~CGameMode_HomeButtonMenu() {
  for (CFDataResource** r : {&m_pxConfigData, &m_pxLayoutData, &m_pxMessageData, &m_pxSpeakerSoundData,
                             &m_pxButtonSoundData}) {
    if (*r) (*r)->Release();
    *r = nullptr;
  }
}

void CGameMode_HomeButtonMenu::Init() {
  // Input does all the work, Update and Render being empty, so it needs focus whatever other modes
  // are on the stack.
  behaviour[FMODESTACKFOCUS_INPUT] = FMODEBEHAVIOUR_ALWAYS;
  behaviour[FMODESTACKFOCUS_UPDATE] = FMODEBEHAVIOUR_NEVER;
  behaviour[FMODESTACKFOCUS_RENDER] = FMODEBEHAVIOUR_NEVER;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -40;
  pollPriority[FMODESTACKFOCUS_RENDER] = -40;
  SetPollFlags(kInputBit | kUpdateBit, kInputBit | kUpdateBit | kRenderBit | kPostRenderBit);
  SetOpaqueFlags(kInputBit, kInputBit | kUpdateBit | kRenderBit);
  modeFlags |= FMODEFLAG_PERSISTENT;
  // Starting at 2 lets the very first HOME press open the menu without earlier released polls.
  for (uint8_t& count : m_abHomeReleaseCounts) count = 2;

  std::memset(&m_xControllerData, 0, sizeof m_xControllerData);
  for (int k = 0; k < 4; ++k) m_xControllerData.wiiCon[k].kpad = &kpads[k][0];

  const unsigned int language = SCGetLanguage();
  m_nLanguage = language > 6 ? 0 : int(language);
  m_szLanguageSuffix = kLanguageSuffixes[m_nLanguage];

  if (fePackageHandler) {
    // The flag is global, so it is raised just for these two groups and lowered again before
    // anything else reserves blocks.
    g_boReservedBlocksInMem2 = true;
    fePackageHandler->AddReservedBlockGroup(1, kReservedBlockSize, "HBM1", false, false);
    fePackageHandler->AddReservedBlockGroup(1, kReservedBlockSize, "HBM2", false, false);
    g_boReservedBlocksInMem2 = false;
  }
  // The groups exist before the packages that name them are requested. The base package takes one
  // block group and the language package the other.
  m_pxBasePackage = requestPackage(kBasePackage, "HBM1");
  const unsigned int base = bkStringCRC(kBasePackage, 0);
  m_pxConfigData = requestData(base, "config");
  m_pxSpeakerSoundData = requestData(base, "speakerse");
  m_pxButtonSoundData = requestData(base, "homebuttonse");
  m_pxMessageData = requestData(base, "home");
  char name[64];
  // Language 2, for example, asks for "homemenurevpackage_ger" and in it the layout "homebtn_ger".
  std::snprintf(name, sizeof name, "homemenurevpackage%s", m_szLanguageSuffix);
  m_pxLanguagePackage = requestPackage(name, "HBM2");
  char layout[32];
  std::snprintf(layout, sizeof layout, "homebtn%s", m_szLanguageSuffix);
  m_pxLayoutData = requestData(bkStringCRC(name, 0), layout);

  std::memset(&m_xDataInfo, 0, sizeof m_xDataInfo);
  // Either bank's memory is cleared before use. On failure m_bUnavailable makes InitHBM return
  // before the null pointer can reach the library.
  void* work = bHBMInMem2 ? bRvlMem2Alloc(HBM_WORK_MEMORY_SIZE, 32) : gameAlloc(HBM_WORK_MEMORY_SIZE);
  if (work) {
    std::memset(work, 0, HBM_WORK_MEMORY_SIZE);
  } else if (!m_bUnavailable) {
    bkPrintf("CGameMode_HomeButtonMenu::Init: no work memory for the home-button menu, which stays unavailable\n");
    m_bUnavailable = 1;
  }
  m_xDataInfo.mem = work;
  m_xDataInfo.region = m_nLanguage;
  m_xDataInfo.memSize = HBM_WORK_MEMORY_SIZE;
  m_xDataInfo.frameDelta = 1.0f;
  // About 1.37 horizontally against 1 vertically.
  m_xDataInfo.adjustX = 832.0f / 608.0f;
  m_xDataInfo.adjustY = 1.0f;
  if (!m_bCreated) InitHBM();
}

// Can be called on every poll. While a resource is still loading it returns with nothing changed,
// so the next poll tries again; a failure sets m_bUnavailable, which ends the attempts; success
// sets m_bCreated.
void CGameMode_HomeButtonMenu::InitHBM() {
  if (m_bCreated || m_bUnavailable) return;
  if (!loaded(m_pxConfigData) || !loaded(m_pxLayoutData) || !loaded(m_pxMessageData) ||
      !loaded(m_pxSpeakerSoundData) || !loaded(m_pxButtonSoundData))
    return;
  // The record points straight into the resources' data, so the resources have to stay held for as
  // long as the library uses it.
  m_xDataInfo.layoutBuf = m_pxLayoutData->data;
  m_xDataInfo.spkSeBuf = m_pxSpeakerSoundData->data;
  m_xDataInfo.msgBuf = m_pxMessageData->data;
  m_xDataInfo.configBuf = m_pxConfigData->data;
  m_xDataInfo.layoutSize = uint32_t(m_pxLayoutData->size);
  m_xDataInfo.spkSeSize = uint32_t(m_pxSpeakerSoundData->size);
  m_xDataInfo.msgSize = uint32_t(m_pxMessageData->size);
  m_xDataInfo.configSize = uint32_t(m_pxConfigData->size);
  if (!HBMCreate(&m_xDataInfo)) {
    bkPrintf("CGameMode_HomeButtonMenu::InitHBM: the menu's data were refused; the menu stays unavailable\n");
    m_bUnavailable = 1;
    return;
  }
  // This buffer comes from the second bank whatever bHBMInMem2 says; that switch covers the work
  // memory alone.
  void* buffer = bRvlMem2Alloc(HBM_SOUND_BUFFER_SIZE, 32);
  if (!buffer) {
    bkPrintf("CGameMode_HomeButtonMenu::InitHBM: no sound buffer for the home-button menu, which stays unavailable\n");
    m_bUnavailable = 1;
    return;
  }
  std::memset(buffer, 0, HBM_SOUND_BUFFER_SIZE);
  if (!HBMCreateMemorySound(m_pxButtonSoundData->data, buffer, HBM_SOUND_BUFFER_SIZE,
                            uint32_t(m_pxButtonSoundData->size))) {
    bkPrintf("CGameMode_HomeButtonMenu::InitHBM: the menu's sounds were refused; the menu stays unavailable\n");
    m_bUnavailable = 1;
    return;
  }
  m_bCreated = 1;
  // The block set at construction is lifted here, after the last step that can fail, so no opening
  // can start on a half-made menu.
  m_bBlocked = 0;
  bkPrintf("CGameMode_HomeButtonMenu::InitHBM: the home-button menu is ready\n");
}

void CGameMode_HomeButtonMenu::Input(int) {
  if (!m_bCreated) InitHBM();
  if (!m_bCreated || m_bBlocked) return;
  // DeactivateHBM sets the time to 0 to start this ramp. It also runs once when the menu first
  // becomes ready, because the field starts at 0. At 0.3 it stops, and later volume changes made
  // elsewhere are no longer overwritten.
  if (m_fVolumeFadeTime < VOLUME_FADE_TIME_SECONDS) {
    m_fVolumeFadeTime += kFrameSeconds;
    // The clamp keeps the share from passing 1 and ends the ramp exactly at the options' volumes.
    if (m_fVolumeFadeTime > VOLUME_FADE_TIME_SECONDS) m_fVolumeFadeTime = VOLUME_FADE_TIME_SECONDS;
    setGameVolumes(m_fVolumeFadeTime);
  }
  bool open = false;
  for (int k = 0; k < 4; ++k) {
    // A port with an error keeps its release count as it was.
    if (kpads[k][0].wpadErr != WPAD_ERR_NONE) continue;
    int value = 0;
    // The port goes into the upper half of the key code: port 2 adds 0x20000.
    bReadInput(BI_KEY_HOME | k << 16, 1, &value);
    if (value != 0) {
      // After a closing the count is 0, so a HOME button still held from it cannot reopen the
      // menu. Two polls with the button up bring the count to 2, and the next press opens. The two
      // need not be consecutive, since a press in between leaves the count alone.
      if (m_abHomeReleaseCounts[k] >= 2) open = true;
    } else if (m_abHomeReleaseCounts[k] < 2) {
      ++m_abHomeReleaseCounts[k];
    }
  }
  if (!open) return;
  if (!bRenderStatesStored) {
    bdSaveRenderStates(&m_xSavedRenderStates);
    bRenderStatesStored = 1;
  }
  ActivateHBM();
  // ActivateHBM returns after the menu has closed, so the counts restart from the closing and not
  // from the press that opened it.
  for (uint8_t& count : m_abHomeReleaseCounts) count = 0;
}

void CGameMode_HomeButtonMenu::ActivateHBM() {
  if (m_bBlocked || !m_bCreated) return;
  HBMInit();
  m_bRunning = 1;
  // The loop switches the pointers on for the menu, so the game's wishes are kept for
  // DeactivateHBM.
  for (int k = 0; k < 4; ++k) m_anSavedPointerWanted[k] = CRevolutionController::ms_Controllers[k].pointerWanted;
  // The game's modes are not polled during the modal loop, so a rumble under way has to be ended
  // here.
  biStopRumble(-1);
  bUpdateRumble(0);
  // The video settings take effect at the retrace after the flush, hence the wait before going on.
  VISetBlack(0);
  VIFlush();
  VIWaitForRetrace();
  // The menu is shown without the player's screen offset; DeactivateHBM sets it again from the
  // options.
  bdSetScreenOffset(0, 0, 0);
  // These are both the starting point of the fade in HBMFrameLoop and the values restored at
  // closing, so they must be read before the first faded value is written.
  m_aunSavedAuxReturnVolumes[0] = AXGetAuxAReturnVolume();
  m_aunSavedAuxReturnVolumes[1] = AXGetAuxBReturnVolume();
  m_aunSavedAuxReturnVolumes[2] = AXGetAuxCReturnVolume();
  bdSaveRenderStates(&m_xSavedRenderStates);
  // The pushes made here are balanced by the pops in RestoreRenderStates at the end of
  // DeactivateHBM; an exit that skipped it would leave the state stacks deeper after each opening.
  StoreRenderStates();
  bdRestoreRenderStates(&m_xSavedRenderStates);
  MyGXRestore();

  // From here the pipeline is set for plain coloured shapes: position and colour given directly,
  // the vertex colour passed through one stage, no texture and no blending.
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetViewport(0, 0, float(bDisplayInfo.width), float(bDisplayInfo.height), 0, 1);
  GXSetScissor(0, 0, uint32_t(bDisplayInfo.width), uint32_t(bDisplayInfo.height));
  GXSetNumChans(1);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCurrentMtx(3);
  Mtx44 projection;
  // The origin is the screen's centre and y points up: the visible area is 608 by 456 units, with
  // (-304, 228) at the top left.
  C_MTXOrtho(projection, 228, -228, -304, 304, 0, 500);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);

  // Both times start full and are counted down in the loop.
  m_fVolumeFadeTime = VOLUME_FADE_TIME_SECONDS;
  m_fAuxFadeTime = HBM_AUX_FADE_TIME_SECONDS;
  m_nSavedSfxPaused = 0;
  m_nSavedSynthPaused = 0;
  bool anyWorld = false;
  CSFXManager* sounds = heldSounds(&anyWorld);
  // With no world at all the saved value becomes 1, which shows in the log line; the closing then
  // unpauses without reading it.
  if (sounds) m_nSavedSfxPaused = sounds->m_boPaused;
  else if (!anyWorld) m_nSavedSfxPaused = 1;
  // A held synth is silenced at once instead of fading: delay off, notes stopped, then paused.
  // bandMode() cannot be null here, because heldSynth found its voices through it.
  if (TBandVoices* synth = sounds ? heldSynth() : nullptr) {
    m_nSavedSynthPaused = synth->m_boPaused;
    bsDisableGlobalDelay();
    bandMode()->StopNotes(synth);
    synth->m_boPaused = 1;
  }
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // Music is merely noted here. It plays on through the volume fade, and the loop pauses it at the
  // end.
  m_nSavedMusicPaused = music ? music->m_boPaused : 0;
  if (CSpeechManager* speech = speechManager()) {
    m_nSavedSpeechPaused = speech->m_boPaused;
    // Speech does not wait for the fade: its volume goes to 0 and is applied before the group is
    // paused.
    if (feStreamHandler) feStreamHandler->SetGroupVolume(bkStringCRC("__speech__", 0), 0);
    reapplyStreamVolumes();
    speech->m_boPaused = 1;
    pauseGroup("__speech__", true);
  } else {
    m_nSavedSpeechPaused = 0;
  }
  bkPrintf("\n\nHBM Activating. Speech %s Music %s SFX %s Synth %s\n\n", pausedName(m_nSavedSpeechPaused),
           pausedName(m_nSavedMusicPaused), pausedName(m_nSavedSfxPaused), pausedName(m_nSavedSynthPaused));
  HBMFrameLoop();
}

void CGameMode_HomeButtonMenu::HBMFrameLoop() {
  while (m_bRunning) {
    for (int k = 0; k < 4; ++k) {
      uint32_t type = 0;
      const int32_t r = WPADProbe(k, &type);
      // Busy and transfer errors still mean a connected remote, so a passing one does not drop it
      // from the menu. For other results the null pointer tells the library that the port is
      // empty.
      if (r == WPAD_ERR_NONE || r == WPAD_ERR_BUSY || r == WPAD_ERR_TRANSFER) {
        m_xControllerData.wiiCon[k].kpad = &kpads[k][0];
        if (!WPADIsDpdEnabled(k)) KPADEnableDPD(k);
      } else {
        m_xControllerData.wiiCon[k].kpad = nullptr;
      }
    }
    // HBMCalc reads the pads through the pointers set above, so the devices are read first.
    biReadDevices(kFrameSeconds);
    m_nMenuResult = HBMCalc(&m_xControllerData);
    // A negative result means that no choice has been made yet.
    if (m_nMenuResult >= 0) {
      DeactivateHBM();
      return;
    }
    if (m_fAuxFadeTime > 0.0f) {
      m_fAuxFadeTime -= kFrameSeconds;
      if (m_fAuxFadeTime <= 0.0f) {
        // Clamped before the products below, since converting a negative float to uint16_t is
        // undefined. With 0.125 s left, a saved return of 32768 gives 16384.
        m_fAuxFadeTime = 0.0f;
        bsDisableGlobalReverb();
      }
      uint16_t faded[3];
      for (int b = 0; b < 3; ++b)
        faded[b] = uint16_t(float(m_aunSavedAuxReturnVolumes[b]) * m_fAuxFadeTime / HBM_AUX_FADE_TIME_SECONDS);
      setAuxReturns(faded);
    }
    if (m_fVolumeFadeTime != 0.0f) {
      m_fVolumeFadeTime -= kFrameSeconds;
      // Pausing waits for the last step so that effects and music fade instead of breaking off.
      // The time is then exactly 0, and the test above keeps later passes from entering this block
      // again.
      if (m_fVolumeFadeTime <= 0.0f) {
        m_fVolumeFadeTime = 0.0f;
        bool anyWorld = false;
        CSFXManager* sounds = heldSounds(&anyWorld);
        if (sounds || !anyWorld) {
          if (sounds) sounds->m_boPaused = 1;
          bsPauseAllChannels(1);
          bsPauseAllSoundPatches(1);
        }
        if (CMusicHandler* music = g_globalData.m_pxMusicHandler) {
          music->m_boPaused = 1;
          pauseGroup("music", true);
        }
      }
      setGameVolumes(m_fVolumeFadeTime);
      reapplyStreamVolumes();
    }
    HBMUpdateSound();
    HBMDraw();
    bFlip(0, 0, 0, 0, 1);
    // A reset request does not leave the loop: it starts the library's black-out, and the passes
    // go on until a result arrives.
    if (bResetCheck(0)) HBMStartBlackOut();
    // A run of N frames ends after N passes, the menu open or not: it closes as HOME would close it.
    if (hostOsHeldPass()) {
      m_nMenuResult = HBM_SELECT_HOMEBTN;
      DeactivateHBM();
      return;
    }
  }
}

void CGameMode_HomeButtonMenu::DeactivateHBM() {
  bkPrintf("HBM Deactivating. Result %d\n", m_nMenuResult);
  m_bRunning = 0;
  // Input takes this 0 as the start of its fade-in.
  m_fVolumeFadeTime = 0.0f;
  for (int k = 0; k < 4; ++k) CRevolutionController::ms_Controllers[k].pointerWanted = m_anSavedPointerWanted[k];
  if (const TGameOptions* options = g_globalData.m_pxGameOptions)
    bdSetScreenOffset(options->m_nScreenOffsetX, options->m_nScreenOffsetY, 0);
  // These two choices leave the game, so the sound is not brought back for them. Any other result
  // returns to play through the branch below.
  if (m_nMenuResult == HBM_SELECT_BTN1 || m_nMenuResult == HBM_SELECT_BTN2) {
    bResetCheck(m_nMenuResult == HBM_SELECT_BTN1 ? 2 : 1);
  } else {
    // The volumes go to 0 before anything is unpaused, because a quick close can come while the
    // fade-out is still partly up; otherwise the sound would jump before Input's fade-in.
    bsSetGlobalSampleVolume(0);
    if (feStreamHandler) {
      feStreamHandler->SetGroupVolume(bkStringCRC("music", 0), 0);
      feStreamHandler->SetGroupVolume(bkStringCRC("__speech__", 0), 0);
    }
    reapplyStreamVolumes();
    // The auxiliary returns come back in one step, without a fade of their own.
    setAuxReturns(m_aunSavedAuxReturnVolumes);
    bool anyWorld = false;
    if (CSFXManager* sounds = heldSounds(&anyWorld)) {
      // What the game had paused before the opening stays paused, because the saved flag is used
      // and not a plain 0.
      sounds->m_boPaused = m_nSavedSfxPaused;
      bsPauseAllChannels(m_nSavedSfxPaused != 0);
      bsPauseAllSoundPatches(m_nSavedSfxPaused != 0);
      // Without the sound up the setting is only kept, as the manager itself does.
      if (sounds->m_nReverbType != 0 && bSoundInfo.initialised) {
        // The loop switched the reverb off at the end of its fade, so it is built anew from the
        // manager's type and first parameter; the other fields stay zero.
        TBGlobalReverbSetting setting{};
        setting.type = uint32_t(sounds->m_nReverbType);
        setting.level = sounds->m_anReverbParams[0];
        bsEnableGlobalReverb(&setting);
      }
      if (TBandVoices* synth = heldSynth()) {
        // The opening switched the delay off, so a synth that was playing needs it enabled again,
        // with the default setting.
        if (m_nSavedSynthPaused) {
          bsDisableGlobalDelay();
          bandMode()->StopNotes(synth);
        } else {
          bsEnableGlobalDelay(&g_xDefaultDelaySetting);
        }
        synth->m_boPaused = m_nSavedSynthPaused;
      }
    } else if (!anyWorld) {
      // No manager holds a flag to go by, so the pause made by the loop is undone outright.
      bsPauseAllChannels(0);
      bsPauseAllSoundPatches(0);
    }
    if (CMusicHandler* music = g_globalData.m_pxMusicHandler) {
      music->m_boPaused = m_nSavedMusicPaused ? 1 : 0;
      pauseGroup("music", m_nSavedMusicPaused != 0);
    }
    if (CSpeechManager* speech = speechManager()) {
      speech->m_boPaused = m_nSavedSpeechPaused;
      pauseGroup("__speech__", m_nSavedSpeechPaused != 0);
    }
  }
  // This runs for every result, the leaving ones included. The hardware baseline comes first, then
  // the saved states, then the pops matching the opening's pushes.
  MyGXRestore();
  bdRestoreRenderStates(&m_xSavedRenderStates);
  RestoreRenderStates();
}

// Writes the hardware state directly and so is used on both sides of the menu: before its set-up
// and after its last frame.
void MyGXRestore() {
  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
  GXSetNumTexGens(1);
  GXSetNumChans(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  for (int s = 0; s < 4; ++s) GXSetTevSwapMode(GXTevStageID(s), GX_TEV_SWAP0, GX_TEV_SWAP0);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  // Tables 1 to 3 spread a single colour channel over all three and keep alpha; table 2, for
  // instance, reads green, green, green.
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  const GXColor black = {0, 0, 0, 0};
  // The depth is the largest 24-bit value, so a cleared pixel lies at the far end.
  GXSetCopyClear(black, 0x00ffffff);
  GXSetCullMode(GX_CULL_BACK);
  GXSetCurrentMtx(0);
  for (int c = 0; c < 2; ++c)
    GXSetTexCoordGen2(GXTexCoordID(c), GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  bSetupVtxAttrFmt0();
  // No real format has this number, so the remembered one cannot be mistaken for the current one.
  bLastVtxFormat = -1;
}

void StoreRenderStates() {
  // RestoreRenderStates walks the same table, so a state added there is both pushed and popped.
  for (const auto& state : kPushedStates) bdPushRenderState(state[0], state[1], 0);
}

void RestoreRenderStates() {
  // The menu wrote to the hardware behind the engine's back, so its remembered states are dropped
  // before the pops; otherwise an unchanged value could be taken as already set.
  bInvalidateAllRenderStates();
  for (const auto& state : kPushedStates) bdPopRenderState(state[0]);
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(bViewInfo.projectionMode, 1);
  GXSetTevDirect(GX_TEVSTAGE0);
  GXSetNumIndStages(0);
  bRenderState.stageAfterTextures = 1;
  bSetNumberOfActiveStages(1, 0);
  GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP0);
  // With the first three inputs zero, the stage hands on the rasterised alpha unchanged.
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, bMainColourChannel);
  // Counting down makes 0 the last value set, here and in the repeat after the textures are
  // cleared.
  for (int stage = 2; stage >= 0; --stage) bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, unsigned(stage), 1);
  for (int s = 0; s < 3; ++s) bdSetTexture(s, nullptr);
  for (int stage = 2; stage >= 0; --stage) bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, unsigned(stage), 1);
}
