// The actions on the HUD's info line, the objectives, conversations and the fade.
#include "framework/CFSystem.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/PauseMenuHooks.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableInfo.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"
#include "game/presentation/CConversation.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "world/fVerbFactories.h"

namespace {
constexpr int kObjectivePriority = 100;
constexpr int32_t kSpeechGroupNone = 19;  // the level's own strings only

// The info line: the first overlay of variable 70, when it is the info overlay.
COverlayVariableInfo* infoOverlay() {
  COverlayManager* manager = fResidentOverlayManager();
  COverlayData* record =
      manager ? manager->FindOverlayByGameType(EQMVGameVariable(FVARIABLEINFO_VARIABLE), OVERLAYFIND_ANY, nullptr)
              : nullptr;
  return record ? dynamic_cast<COverlayVariableInfo*>(record->m_pxOverlay) : nullptr;
}

uint32_t currentObjective() {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  return progress ? progress->m_unObjectiveTextCRC : 0;
}

// The objective page of the pause menu: queued behind a screen waiting on the menu, else opened on the
// current objective. 1 when the page was opened now.
int showObjectivePage() {
  CFMode* menu = g_globalData.m_pxPauseMenu;
  if (!menu) return 0;
  if (gPauseMenuQueueObjectives(menu)) return 0;
  if (currentObjective() == 0) return 0;
  if (!gPauseMenuOpen(menu, PAUSEPAGE_OBJECTIVES)) return 0;
  // Screens that were waiting would open over the objectives once they close; the countdown's list is
  // not this page's.
  if (auto* pause = dynamic_cast<CGameMode_PauseMenu*>(menu)) {
    pause->m_boInfoPending = pause->m_boObjectivesPending = 0;
    pause->m_pxCompletionActions = nullptr;
  }
  return 1;
}
}  // namespace

int ShowGameInfoText(CFFunctionActionParms* parms) {
  const TFVerbShowGameInfoText& p = static_cast<CFShowGameInfoText*>(parms)->parameters;
  if (p.asInfoScreen) {
    if (auto* pause = dynamic_cast<CGameMode_PauseMenu*>(g_globalData.m_pxPauseMenu))
      pause->ActivateInfoScreen(nullptr, nullptr, p.textCrc);
    return 1;
  }
  if (COverlayVariableInfo* info = infoOverlay()) info->SetInfo(p.textCrc, p.priority, p.seconds);
  return 1;
}
FVERB_FACTORY(ShowGameInfoText)

int ShowGameObjectiveText(CFFunctionActionParms* parms) {
  const TFVerbFlagSeconds& p = static_cast<CFShowGameObjectiveText*>(parms)->parameters;
  if (p.flag) {
    showObjectivePage();
    return 1;
  }
  if (COverlayVariableInfo* info = infoOverlay()) info->SetInfo(currentObjective(), kObjectivePriority, p.seconds);
  return 1;
}
FVERB_FACTORY(ShowGameObjectiveText)

int SetGameObjectiveText(CFFunctionActionParms* parms) {
  const TFVerbSetGameObjectiveText& p = static_cast<CFSetGameObjectiveText*>(parms)->parameters;
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) progress->m_unObjectiveTextCRC = p.objectiveCrc;
  if (!p.show) return 1;
  if (p.inPauseMenu) {
    showObjectivePage();
    // An objective page already up shows the new text.
    auto* pause = dynamic_cast<CGameMode_PauseMenu*>(g_globalData.m_pxPauseMenu);
    if (pause && pause->m_pxCurrentScreen && pause->m_eCurrentPage == PAUSEMENU_OBJECTIVES && currentObjective())
      gShowResidentStringId(static_cast<CPauseMenuScreen_Objectives*>(pause->m_pxCurrentScreen)->m_pxText,
                            currentObjective(), 0);
    return 1;
  }
  if (COverlayVariableInfo* info = infoOverlay()) info->SetInfo(currentObjective(), kObjectivePriority, p.seconds);
  return 1;
}
FVERB_FACTORY(SetGameObjectiveText)

int ShowHUDObjective(CFFunctionActionParms* parms) {
  const TFVerbShowHUDObjective& p = static_cast<CFShowHUDObjective*>(parms)->parameters;
  COverlayManager* manager = fResidentOverlayManager();
  if (manager && p.objectiveIndex >= 0 && p.objectiveIndex < COverlayManager::OBJECTIVESLOTS)
    manager->SetHudObjectiveEnabled(p.objectiveIndex, p.show);
  return 1;
}
FVERB_FACTORY(ShowHUDObjective)

int StartConversation(CFFunctionActionParms* parms) {
  // An unresolved node is passed on as null, which the manager refuses.
  CConversation* node = gConversationOf(static_cast<CFStartConversation*>(parms)->parameters.node.node);
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (CConversationManager* c = resident ? resident->m_pxConversationManager : nullptr)
    c->StartConversation(node, kSpeechGroupNone, 0, 0);
  return 1;
}
FVERB_FACTORY(StartConversation)

int StartSimpleConversation(CFFunctionActionParms* parms) {
  const TFVerbStartSimpleConversation& p = static_cast<CFStartSimpleConversation*>(parms)->parameters;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CConversationManager* conversations = resident ? resident->m_pxConversationManager : nullptr;
  if (!conversations) return 1;
  TFColour colour{p.colour[0], p.colour[1], p.colour[2], p.colour[3]};
  conversations->StartSimpleConversation(p.lineCrc, p.speaker.node, p.chance, p.speakerType, &colour,
                                         char(p.option), kSpeechGroupNone, 0, 0);
  return 1;
}
FVERB_FACTORY(StartSimpleConversation)

int FadeScreen(CFFunctionActionParms* parms) {
  const TFVerbFlagSeconds& p = static_cast<CFFadeScreen*>(parms)->parameters;
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade)
    fade->StartFade(p.flag ? FADETYPE_TOBLACK : FADETYPE_FROMBLACK, p.seconds, nullptr, nullptr, 0, 0);
  return 1;
}
FVERB_FACTORY(FadeScreen)

// Their values belong to the world-file layout; nothing reads them.
int RevolutionControllerHelp(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(RevolutionControllerHelp)
int RevolutionControllerHelpAnimationList(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(RevolutionControllerHelpAnimationList)
