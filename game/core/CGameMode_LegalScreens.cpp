#include "game/core/CGameMode_LegalScreens.h"

#include "display/gcDisplay.h"
#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_Videos.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringTableManager.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/GameNew.h"
#include "game/core/UtilScreenStates.h"
#include "game/core/gPushMode.h"
#include "kernel/crc.h"
#include "world/CFMode_World.h"

namespace {
void fade(EFadeType type, float seconds, TScreenFadeCallback callback, void* data) {
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(type, seconds, callback, data);
}

// What must be in before the page may go: the resident mode and package, the pause menu with its world
// running, the string tables.
bool residentDataReady() {
  const CGlobalData& g = g_globalData;
  if (!g.m_pxResidentData || !gPauseMenuWorldRunning(g.m_pxPauseMenu)) return false;
  if (!g.m_pxResidentPackage || g.m_pxResidentPackage->state != FPACKAGESTATE_LOADED) return false;
  return !g.m_pxStringTableManager || g.m_pxStringTableManager->AllLoaded();
}

// What the page waits for that will not come (its package absent or damaged on the disc): the package's
// name, or nullptr.
const char* residentDataLost() {
  const CGlobalData& g = g_globalData;
  const CFPackage* resident = g.m_pxResidentPackage;
  if (resident && resident->state != FPACKAGESTATE_LOADED && (resident->flags & (FPACKAGE_FAILED | FPACKAGE_LOADERROR)))
    return resident->name;
  if (g.m_pxStringTableManager)
    if (const CFPackage* table = g.m_pxStringTableManager->MissingPackage()) return table->name;
  const CFMode* menu = g.m_pxPauseMenu;
  if (menu && (menu->modeFlags & FMODEFLAG_WORLD)) {
    const auto* world = static_cast<const CFMode_World*>(menu);
    static char script[192];
    if (world->state == FWORLDSTATE_PARSEFAILED) {
      world->fScriptPackageName(script, sizeof script);
      return script;
    }
  }
  return nullptr;
}
}  // namespace

CGameMode_LegalScreens::CGameMode_LegalScreens() : CFMode("LegalScreens") {
  // After a soft reset the picture keeps the offset the player chose.
  if (const TGameOptions* o = g_globalData.m_pxGameOptions)
    bdSetScreenOffset(o->m_nScreenOffsetX, o->m_nScreenOffsetY, 0);
  g_globalData.m_unGameFlags &= ~GAMEFLAG_CONTROLLERCHECKS;
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_UPDATE) | fModeFocusBit(FMODESTACKFOCUS_RENDER);
  SetPollFlags(polls, polls);
  pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
}

void CGameMode_LegalScreens::Pushed(void*) {
  m_pxPackage = fePackageHandler->SetPackagePriority("legalscreen", EFPackagePriority(4), this, 0);
  if (m_pxPackage) {
    m_pxPackage->flags |= FPACKAGE_LOCALISED;
    m_pxPackage->SetReservedBlockGroup(bkStringCRC("TransWorld", 0));
  }
  m_boInitialised = m_boFinished = m_boShown = 0;
  // bootscreens=0 (the timed demo runs) lets the page go as soon as the game is in.
  m_fLeastHold = feEnvGetInt("bootscreens", "bscr", 1) ? kLeastHoldSeconds : 0.0f;
  fade(FADETYPE_TOBLACK, 0.0f, nullptr, nullptr);
}

void CGameMode_LegalScreens::Update() {
  CFMode::Update();
  // A remote being reported missing holds the page where it is, the package wait too.
  if (!g_globalData.m_boControllerReady) return;
  if (!m_boInitialised) {
    // A package that cannot load leaves the page out rather than holding the boot for ever.
    if (m_pxPackage && m_pxPackage->state != FPACKAGESTATE_LOADED && !(m_pxPackage->flags & FPACKAGE_FAILED))
      return;
    m_boInitialised = 1;
    InitLicenseScreens();
  } else if (m_boFinished) {
    feModeStack->ExtractMode(this, nullptr);
  } else {
    UpdateLicenseScreens();
  }
}

void CGameMode_LegalScreens::InitLicenseScreens() {
  auto* page = GAME_NEW CFTextureResource(m_pxPackage ? m_pxPackage->nameCRC : 0u, "legal");
  CFResourceClient* registered = page ? feResourceHandler->RegisterClient(page, this, 0) : nullptr;
  if (!registered || !registered->IsLoaded()) {
    m_boFinished = 1;
    // Without its page the screen still starts the game, which the page's fade-in would have done.
    LegalFadeCallback(SCREENFADE_COMPLETED, this);
    return;
  }
  m_pxPageTexture = static_cast<CFTextureResource*>(registered);
  m_boShown = 1;
  fade(FADETYPE_FROMBLACK, 1.0f, LegalFadeCallback, this);
  m_fTimer = 0.0f;
  m_nState = FADINGIN;
}

void CGameMode_LegalScreens::LegalFadeCallback(EScreenFadeReason reason, void*) {
  // After a soft reset the page shows again without a second start.
  if (reason == SCREENFADE_COMPLETED && !(g_globalData.m_unResetFlags & 0x10000000u)) g_globalData.InitAtGameStart();
}

void CGameMode_LegalScreens::UpdateLicenseScreens() {
  switch (m_nState) {
    case FADINGIN:
      m_fTimer += CFSystem::deltaTSeconds;
      if (m_fTimer >= 1.0f) {
        m_nState = HOLDING;
        m_fTimer = 0.0f;
      }
      break;
    case HOLDING:
      m_fTimer += CFSystem::deltaTSeconds;
      if (const char* lost = residentDataLost()) {
        HoldOnLostPackage(lost);
        break;
      }
      if (m_fTimer >= m_fLeastHold && residentDataReady()) {
        m_nState = FADINGOUT;
        m_fTimer = 0.0f;
        fade(FADETYPE_TOBLACK, 1.0f, nullptr, nullptr);
      }
      break;
    case FADINGOUT:
      m_fTimer += CFSystem::deltaTSeconds;
      if (m_fTimer >= 1.0f) {
        m_nState = DONE;
        m_fTimer = 0.0f;
        m_boFinished = 1;
      }
      break;
    default: break;
  }
}

void CGameMode_LegalScreens::Render() {
  CFMode::Render();
  if (m_boShown && m_pxPageTexture) UtilDrawScreenPicture(m_pxPageTexture->texture);
}

void CGameMode_LegalScreens::PostPop(void*) {
  g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
  if (m_pxPackage) fePackageHandler->SetPackagePriority(m_pxPackage, FPACKAGEPRIORITY_NONE, this, 1);
  m_pxPackage = nullptr;
  // Only a page that has run its course leads on: a flush (the program's end) takes it off with nothing after.
  if (m_boFinished && !(g_globalData.m_unResetFlags & 0x40000000u)) gPushMode(GAME_NEW CGameMode_Videos(0));
}
