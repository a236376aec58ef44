/*
 * Shows a fixed run of warning pages at boot, one after another, each faded in from black and out
 * again. Pushed asks for the package and blacks the screen; Update waits for the controllers and
 * the package, has InitHealthScreen fetch the pages once, then steps the page states until
 * m_boFinished is set. The update after that takes the mode off the stack, and PostPop leads on to
 * the legal screens.
 */
#include "game/core/CGameMode_HealthScreen.h"

#include <cstdio>
#include <initializer_list>

#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_LegalScreens.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "game/core/UtilScreenStates.h"
#include "game/core/gPushMode.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/resource.h"

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kSkipAfterSeconds = 1.0f;
// Counted, like the skip delay, from the start of the fade-in. An untouched page fades out at 15 s
// and is gone at 15.5 s; a button counts from about 1 s, half a second after the fade-in ends.
constexpr float kShowSeconds = 15.0f;

// Without a screen fade object this does nothing; the page states run on m_fTimer, so they advance
// all the same.
void fade(EFadeType type, float seconds) {
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(type, seconds, nullptr, nullptr);
}
bool controllersFine() { return g_globalData.m_boControllerReady != 0; }
}  // namespace

CGameMode_HealthScreen::CGameMode_HealthScreen() : CFMode("HealthScreen") {
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_INPUT) | fModeFocusBit(FMODESTACKFOCUS_UPDATE) |
                         fModeFocusBit(FMODESTACKFOCUS_RENDER);
  SetPollFlags(polls, polls);
  for (int kind : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    behaviour[kind] = FMODEBEHAVIOUR_ALWAYS;
  pollPriority[FMODESTACKFOCUS_INPUT] = -10;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
  pollPriority[FMODESTACKFOCUS_RENDER] = 70;
}

void CGameMode_HealthScreen::Pushed(void*) {
  m_boInitialised = m_boFinished = m_boShown = 0;
  if (!feEnvGetInt("bootscreens", "bscr", 1)) {
    // Both flags are needed: with m_boInitialised left at 0, Update would go on to
    // InitHealthScreen although no package was requested.
    m_boInitialised = m_boFinished = 1;
    return;
  }
  m_pxPackage = fePackageHandler->SetPackagePriority("healthwarningscreen", EFPackagePriority(4), this, 0);
  if (m_pxPackage) {
    m_pxPackage->flags |= FPACKAGE_LOCALISED;
    m_pxPackage->SetReservedBlockGroup(bkStringCRC("TransWorld", 0));
  }
  // Zero seconds, so that the screen is black while the package loads; InitHealthScreen lifts it.
  fade(FADETYPE_TOBLACK, 0.0f);
}

void CGameMode_HealthScreen::Update() {
  CFMode::Update();
  for (CRevolutionController& remote : CRevolutionController::ms_Controllers)
    remote.Update(CFSystem::deltaTDebug60ths, false);
  // This holds the page timer too: a page on show does not use up its 15 s while the controllers
  // are not ready.
  if (!controllersFine()) return;
  if (!m_boInitialised) {
    // A package that cannot load leaves the warning out rather than holding the boot for ever.
    if (m_pxPackage && m_pxPackage->state != FPACKAGESTATE_LOADED && !(m_pxPackage->flags & FPACKAGE_FAILED))
      return;
    m_boInitialised = 1;
    InitHealthScreen();
  } else if (m_boFinished) {
    feModeStack->ExtractMode(this, nullptr);
  } else {
    UpdateHealthScreen();
  }
}

void CGameMode_HealthScreen::InitHealthScreen() {
  const unsigned int package = m_pxPackage ? m_pxPackage->nameCRC : 0u;
  for (int i = 0; i < kPages; ++i) {
    char name[32];
    if (i == 0) std::snprintf(name, sizeof name, "cubewarningscreen");
    else std::snprintf(name, sizeof name, "extrawarningscreen%d", i);
    auto* page = GAME_NEW CFTextureResource(package, name);
    CFResourceClient* registered = page ? feResourceHandler->RegisterClient(page, this, 0) : nullptr;
    if (!registered || !registered->IsLoaded()) {
      bkPrintf("CGameMode_HealthScreen: the page \"%s\" cannot be shown: the warning is left out\n", name);
      // One missing page drops them all: m_boShown stays 0, so Render draws none, even those
      // already registered.
      m_boFinished = 1;
      return;
    }
    m_apxPages[i] = static_cast<CFTextureResource*>(registered);
  }
  m_boShown = 1;
  m_fTimer = 0.0f;
  fade(FADETYPE_FROMBLACK, kFadeSeconds);
  m_nState = FADINGIN;
}

bool CGameMode_HealthScreen::anyButton() {
  for (int code = BI_KEY_FIRST; code <= BI_KEY_LAST; ++code) {
    // Any non-zero value counts as a press, so a stick resting slightly off centre would otherwise
    // skip the page.
    if (code == BI_KEY_STICK_X || code == BI_KEY_STICK_Y || code == BI_KEY_HOME) continue;
    int value = 0;
    bReadInput(code, 1, &value);
    if (value != 0) return true;
  }
  return false;
}

void CGameMode_HealthScreen::UpdateHealthScreen() {
  switch (m_nState) {
    case FADINGIN:
      m_fTimer += CFSystem::deltaTSeconds;
      if (m_fTimer >= kFadeSeconds) m_nState = SHOWING;  // the timer runs on from the fade-in's start
      break;
    case SHOWING:
      m_fTimer += CFSystem::deltaTSeconds;
      if (!m_boSkipAllowed) {
        if (m_fTimer >= kSkipAfterSeconds) m_boSkipAllowed = 1;
        break;
      }
      if (anyButton() || m_fTimer >= kShowSeconds) {
        m_boSkipAllowed = 0;
        m_fTimer = 0.0f;
        m_nState = FADINGOUT;
        fade(FADETYPE_TOBLACK, kFadeSeconds);
      }
      break;
    case FADINGOUT:
      m_fTimer += CFSystem::deltaTSeconds;
      if (m_fTimer < kFadeSeconds) break;
      m_fTimer = 0.0f;
      // The page changes only once the fade-out time has passed. After the last one m_nPage equals
      // kPages, which Render must test before indexing.
      if (++m_nPage >= kPages) {
        m_nState = DONE;
        m_boFinished = 1;
      } else {
        fade(FADETYPE_FROMBLACK, kFadeSeconds);
        m_nState = FADINGIN;
      }
      break;
    default: break;
  }
}

void CGameMode_HealthScreen::Render() {
  CFMode::Render();
  if (m_boShown && m_nPage < kPages && m_apxPages[m_nPage]) UtilDrawScreenPicture(m_apxPages[m_nPage]->texture);
}

// m_boFinished is also set when the screens are switched off or a page is missing, so the legal
// screens follow in those cases too.
void CGameMode_HealthScreen::PostPop(void*) {
  bkSetLanguage(BLANGUAGE_US);
  if (m_pxPackage) fePackageHandler->SetPackagePriority(m_pxPackage, FPACKAGEPRIORITY_NONE, this, 1);
  m_pxPackage = nullptr;
  // Only pages that have run their course lead on: a flush (the program's end) takes them off with nothing after.
  if (m_boFinished && !(g_globalData.m_unResetFlags & 0x40000000u)) gPushMode(GAME_NEW CGameMode_LegalScreens());
}
