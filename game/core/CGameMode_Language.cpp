/*
 * Lets the player pick one of seven languages by flag and then hands over to the legal screens.
 * PostLoadFixup finds the nodes, preselects the system language's flag and starts the fade from
 * black; Update_Main opens the choice once the fade has settled. Input moves the selection or
 * confirms it and starts the fade to black, after which Update_Main sets the language and takes
 * the mode off the stack. m_nState keeps these steps in order, and m_nSelection indexes both flag
 * tables and the node array.
 */
#include "game/core/CGameMode_Language.h"

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFProperty.h"
#include "framework/CFSoundContext.h"
#include "game/core/CGameMode_LegalScreens.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gPushMode.h"
#include "kernel/crc.h"
#include "kernel/gcKernel.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "world/CFWorldNode.h"

namespace {
constexpr float kScaleTime = 0.5f;  // back to 1, and the pulse's period
constexpr float kPulseScale = 1.2f;
constexpr float kFadeInSeconds = 1.5f;
constexpr float kFadeOutSeconds = 0.5f;
constexpr int kMoveChannel = 0;
constexpr int kChooseChannel = 2;

// The type is checked before the cast, so a missing or different node gives null. Callers test for
// that: such a flag is not animated but can still be selected.
CFWorldNodeOverlay* overlayOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
bool fadeSettled() {
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  // Without a fade mode the answer is yes, so the state machine cannot wait forever.
  return !fade || fade->Settled();
}
}  // namespace

// Names and languages are paired by index, so both tables must keep the same order.
const char* const CGameMode_Language::kFlagNames[kFlags] = {"PAL Flag UK", "PAL Flag FR",  "PAL Flag GER",
                                                            "PAL Flag SP", "PAL Flag IT",  "PAL Flag SWE",
                                                            "PAL Flag DUT"};
const EBLanguageID CGameMode_Language::kFlagLanguages[kFlags] = {BLANGUAGE_UK,      BLANGUAGE_FRENCH,
                                                                 BLANGUAGE_GERMAN,  BLANGUAGE_SPANISH,
                                                                 BLANGUAGE_ITALIAN, BLANGUAGE_SWEDISH,
                                                                 BLANGUAGE_DUTCH};

CGameMode_Language::CGameMode_Language() : CGameMode_WorldBase(0, "CGameMode_Language") {}

int CGameMode_Language::SelectionFor(EBLanguageID language) {
  for (int i = 0; i < kFlags; ++i)
    if (kFlagLanguages[i] == language) return i;
  // A language without a flag, such as US English, starts on the UK flag.
  return 0;
}

// Takes any integer. Left from UK gives -1, whose remainder -1 plus 7 is 6, DUT; right from DUT
// gives 7, which wraps to 0.
void CGameMode_Language::select(int selection) {
  // Wrapped, so that UK and DUT are neighbours.
  m_nSelection = (selection % kFlags + kFlags) % kFlags;
  if (CFWorldNodeOverlay* flag = m_apxFlags[m_nSelection])
    flag->AlterScale(1.0f, 1.0f, kPulseScale, kPulseScale, kScaleTime, 0.0f, FPROPERTYCURVE_LINEAR,
                     FPROPERTYLOOP_BOUNCE, 0);
}

void CGameMode_Language::PostLoadFixup(int pass, int sector) {
  CGameMode_WorldBase::PostLoadFixup(pass, sector);
  // The fixup is called for several passes and sectors; the set-up belongs to the last pass of
  // sector 0, so that it happens once.
  if (pass != fLastFixupPassNumber || sector != 0) return;
  m_pxControllerNode = FindNode("Controller", nullptr, 0);
  for (int i = 0; i < kFlags; ++i) m_apxFlags[i] = overlayOf(FindNode(kFlagNames[i], nullptr, 0));
  const int selection = SelectionFor(bkGetSystemLanguage());
  if (CFWorldNodeOverlay* flag = m_apxFlags[selection])
    flag->AlterToScale(1.0f, 1.0f, kScaleTime, FPROPERTYCURVE_LINEAR, 0);
  select(selection);
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade)
    fade->StartFade(FADETYPE_FROMBLACK, kFadeInSeconds, nullptr, nullptr);
}

void CGameMode_Language::GlobalPackageLoaded() {
  CGameMode_WorldBase::GlobalPackageLoaded();
  // Held while this screen is up; PreShutdown clears it again.
  g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
}

void CGameMode_Language::PreShutdown(int stage) {
  CGameMode_WorldBase::PreShutdown(stage);
  // Later stages must not push the legal screens a second time.
  if (stage != 0) return;
  g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_CONTROLLERCHECKS);
  gPushMode(GAME_NEW CGameMode_LegalScreens());
}

void CGameMode_Language::Update_Main() {
  CGameMode_WorldBase::Update_Main();
  if (m_nState == STATE_FADINGIN && fadeSettled()) {
    m_nState = STATE_CHOOSING;
  } else if (m_nState == STATE_FADINGOUT && fadeSettled()) {
    // The language changes when the screen is already black and before the mode leaves, so the
    // legal screens come up in the chosen one.
    bkSetLanguage(kFlagLanguages[m_nSelection]);
    if (feModeStack) feModeStack->ExtractMode(this, nullptr);
  }
}

void CGameMode_Language::Input(int input) {
  CGameMode_WorldBase::Input(input);
  // Input during either fade is ignored, so a confirmed choice can be neither changed nor
  // repeated.
  if (m_nState != STATE_CHOOSING || !m_pxControllerNode || m_pxControllerNode->type != FNODETYPE_CONTROLLER) return;
  const CFController* controller = static_cast<CFWorldNodeController*>(m_pxControllerNode)->controller;
  const _TBIInputChannel* move = controller ? controller->Channel(kMoveChannel) : nullptr;
  const _TBIInputChannel* choose = controller ? controller->Channel(kChooseChannel) : nullptr;
  // The edge test gives one step per push of the control, however long it is held.
  if (move && move->edge != 0) {
    if (soundContext) soundContext->PlaySound(bkStringCRC("s_move.wav", 0), 255, 0);
    // The old flag is scaled back before select changes m_nSelection; afterwards its index would
    // be lost and it would go on pulsing.
    if (CFWorldNodeOverlay* flag = m_apxFlags[m_nSelection])
      flag->AlterToScale(1.0f, 1.0f, kScaleTime, FPROPERTYCURVE_LINEAR, 0);
    select(m_nSelection + (move->value > 0 ? 1 : -1));
  }
  // If both channels fire in one poll, the move has already been made and the new flag is the one
  // confirmed.
  if (choose && choose->edge != 0) {
    if (soundContext) soundContext->PlaySound(bkStringCRC("s_select.wav", 0), 255, 0);
    if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade)
      fade->StartFade(FADETYPE_TOBLACK, kFadeOutSeconds, nullptr, nullptr);
    m_nState = STATE_FADINGOUT;
  }
}
