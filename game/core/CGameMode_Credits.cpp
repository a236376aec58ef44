/*
 * Runs the credits as a world of their own, driven by one state that Update_Main checks at each
 * call. The fix-up passes take the nodes from the global sector's settings and register the string
 * table, and GlobalPackageLoaded then hands overlay and table to the front-end hook and starts the
 * music. When the state turns to ending, a fade to black is started and its callback chooses
 * between the ending cutscene and the direct return. Both ways finish in ReturnToFrontEnd, while
 * PreShutdown gives back the speech group, the music and its package.
 */
#include "game/core/CGameMode_Credits.h"

#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStreamHandler.h"
#include "game/core/CBloomEffect.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CStringTableManager.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/GameNew.h"
#include "game/core/HudHooks.h"
#include "game/core/SpecialWorldSettings.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFWorldNodeLight.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {
constexpr float kFadeSeconds = 1.0f;

CGameMode_ResidentData* resident() { return g_globalData.m_pxResidentData; }
// Null while there is no resident data, so callers test the manager alone.
CSpeechManager* speechManager() { return resident() ? resident()->m_pxSpeechManager : nullptr; }
CCutsceneManager* cutsceneManager() { return resident() ? resident()->m_pxCutsceneManager : nullptr; }

// Without a screen fade nothing starts and the callback is not called.
void startFade(EFadeType type, float seconds, TScreenFadeCallback callback = nullptr, void* data = nullptr) {
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(type, seconds, callback, data, 0, 0);
}
}  // namespace

CGameMode_Credits::CGameMode_Credits(int32_t skipEndingCutscene)
    : CGameMode_WorldBase(0, "Credits World"), m_bSkipEndingCutscene(skipEndingCutscene) {
  g_globalData.m_pxCredits = this;
}

CGameMode_Credits::~CGameMode_Credits() {
  // Cleared only while it still points here, so that a credits mode created later keeps its own
  // entry.
  if (g_globalData.m_pxCredits == this) g_globalData.m_pxCredits = nullptr;
}

void CGameMode_Credits::PostLoadFixup(int pass, int sector) {
  CGameMode_WorldBase::PostLoadFixup(pass, sector);
  // The base sees each sector; the set-up below is done once per pass, with sector 0.
  if (sector != 0) return;
  const TECCreditsWorldSectorParameters* p =
      fCreditsWorldSettings(globalSector ? globalSector->entityClass : nullptr);
  if (pass == fFirstFixupPassNumber) {
    // A rig already held is freed before the pointer is reused, so a repeated first pass keeps one
    // rig at most.
    bkHeapFree(lightingRig);
    lightingRig = nullptr;
    m_pxCharacterLight = p ? p->characterLightNode.node : nullptr;
    CFWorldNode* light = p ? p->lightingRigNode.node : nullptr;
    // The node type is checked before the cast below, and the rig is made only when there is a
    // light to put in it.
    if (light && light->type == FNODETYPE_LIGHT && (lightingRig = CreateLightingRig(1, 1))) {
      lightingRig->slots[0].light = static_cast<CFWorldNodeLightBase*>(light);
      lightingRig->slots[0].weight = 256;
      lightingRig->used = 1;
    }
  }
  if (pass != fLastFixupPassNumber) return;
  // A fade of no length: the screen is black before the first frame, which gives the start state's
  // fade something to come up from.
  startFade(FADETYPE_TOBLACK, 0.0f);
  m_nState = CREDITSSTATE_START;
  m_pxOverlay = p ? p->creditsOverlayNode.node : nullptr;
  m_pxKeptNode = p ? p->focusNode.node : nullptr;
  m_pxHiddenNode = p ? p->endHideNode.node : nullptr;
  // The table is registered once; a further last pass renews the nodes above and keeps the table.
  if (m_pxStringTable) return;
  // The credits' table has no package of its own: whichever loaded package holds it, in the game's language.
  auto* table = GAME_NEW CLocalStringTableResource(FRESCLIENT_ANYPACKAGECRC, "GameCreditsStringTable");
  if (!table) return;
  if (CStringTableManager* manager = g_globalData.m_pxStringTableManager) manager->Add(table);
  // The pointer RegisterClient returns is the one kept, not the one passed in. Without a resource
  // handler the new table is used directly.
  m_pxStringTable =
      static_cast<CFStringTableResource*>(feResourceHandler ? feResourceHandler->RegisterClient(table, this, 1) : table);
}

void CGameMode_Credits::PostScriptParse() {
  CGameMode_WorldBase::PostScriptParse();
  if (fePackageHandler) {
    char name[192];
    fScriptPackageName(name, sizeof name);
    if (CFPackage* script = fePackageHandler->GetPackageHandle(name)) script->flags |= FPACKAGE_TEMPORARY;
  }
  const TECCreditsWorldSectorParameters* p =
      fCreditsWorldSettings(globalSector ? globalSector->entityClass : nullptr);
  if (!p) return;
  // A node of another type is ignored, since the cast is valid for rooms only.
  if (CFWorldNode* room = p->startRoom.node; room && room->type == FNODETYPE_ROOM)
    SetCurrentRoom(static_cast<CFWorldNodeRoom*>(room));
  if (CSpeechManager* speech = speechManager())
    speech->LoadGroup(p->speechGroup, static_cast<CFStringTableResource*>(p->speechStringTable.client), 0);
}

void CGameMode_Credits::GlobalPackageLoaded() {
  CGameMode_WorldBase::GlobalPackageLoaded();
  gHudSetAspectRatio(g_globalData.m_pxOverlayManager, 1, 1);
  // Overlay and table were set in the last fix-up pass, so this has to come after it.
  if (m_pxOverlay && g_frontEndHooks.startCredits) g_frontEndHooks.startCredits(m_pxOverlay, m_pxStringTable);
  // A failed load costs only the music, as the overlay has already been started.
  if (!feStreamHandler || !feStreamHandler->LoadStreamPackage(kMusicPackage)) {
    bkPrintf("CGameMode_Credits: no \"%s\": the credits play without music\n", kMusicPackage);
    return;
  }
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler)
    music->PlayStream(bkStringCRC(kMusic, 0), 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CGameMode_Credits::PreShutdown(int pass) {
  CGameMode_WorldBase::PreShutdown(pass);
  // The things below are given back in the first pass only, not once for each pass.
  if (pass != 0) return;
  // The ending cutscene's nodes go with this world: a cutscene still playing ends first.
  if (CCutsceneManager* cutscenes = cutsceneManager(); cutscenes && cutscenes->Busy()) cutscenes->AbandonCutscenes();
  const TECCreditsWorldSectorParameters* p =
      fCreditsWorldSettings(globalSector ? globalSector->entityClass : nullptr);
  // The group's name is read from the sector's settings, so this needs the global sector to be
  // still there.
  if (CSpeechManager* speech = speechManager(); speech && p) speech->UnloadGroup(p->speechGroup);
  // The music lets go of its stream before the package that holds the stream is removed.
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler) music->StopAndForget(kFadeSeconds);
  if (feStreamHandler) feStreamHandler->RemoveStreamPackage(kMusicPackage);
  if (resident() && resident()->m_pxBloomEffect) resident()->m_pxBloomEffect->ClearRequests();
}

void CGameMode_Credits::Update_Main() {
  CGameMode_WorldBase::Update_Main();
  switch (m_nState) {
    case CREDITSSTATE_START:
      startFade(FADETYPE_FROMBLACK, kFadeSeconds);
      m_nState = CREDITSSTATE_RUNNING;
      break;
    case CREDITSSTATE_ENDING:
      startFade(FADETYPE_TOBLACK, kFadeSeconds, CreditsFadeOutCallback, this);
      // Idle while the fade runs, so the next update doesn't start it again; the callback sets
      // what follows.
      m_nState = CREDITSSTATE_IDLE;
      break;
    case CREDITSSTATE_CUTSCENE:
      // A missing cutscene manager counts as a finished cutscene, so the mode can't wait here for
      // ever.
      if (CCutsceneManager* cutscenes = cutsceneManager(); cutscenes && cutscenes->Busy()) break;
      m_nState = CREDITSSTATE_IDLE;
      ReturnToFrontEnd();
      break;
    default: break;
  }
}

void CGameMode_Credits::CreditsFadeOutCallback(EScreenFadeReason reason, void* user) {
  auto* mode = static_cast<CGameMode_Credits*>(user);
  // A fade that ended for another reason than completion changes nothing: the screen may not be
  // black.
  if (reason != SCREENFADE_COMPLETED || !mode) return;
  const TECCreditsWorldSectorParameters* p =
      fCreditsWorldSettings(mode->globalSector ? mode->globalSector->entityClass : nullptr);
  CFWorldNode* camera = p ? p->endCutsceneNode.node : nullptr;
  CCutsceneManager* cutscenes = cutsceneManager();
  // The cutscene needs its node, a manager and a mode made with 0 for skipping; if one is lacking,
  // the front end returns at once.
  if (camera && !mode->m_bSkipEndingCutscene && cutscenes) {
    // Overlay and hidden node would otherwise still be shown during the cutscene.
    if (mode->m_pxOverlay) mode->m_pxOverlay->ShowNode(0);
    if (mode->m_pxHiddenNode) mode->m_pxHiddenNode->ShowNode(0);
    cutscenes->StartFullCutscene(camera, 0, 0, 0);
    mode->m_nState = CREDITSSTATE_CUTSCENE;
    return;
  }
  mode->m_nState = CREDITSSTATE_IDLE;
  mode->ReturnToFrontEnd();
}

void CGameMode_Credits::ReturnToFrontEnd() {
  if (feModeStack) feModeStack->ExtractMode(this, nullptr);
  // From here on only the global data is used, no member of the mode just taken off the stack.
  g_globalData.PushFullFrontEnd();
}
