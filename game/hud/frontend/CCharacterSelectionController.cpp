/*
 * Runs a choice between three characters, from controller input to a change of level. The last
 * fixup pass tests each character's kind against the progress record and stores the answer on the
 * character; stepping reads only that stored flag, so seeds gained later open nothing until the
 * fixup runs again. Confirming copies the chosen character's destination into the transition world
 * and activates it once.
 */
#include "game/hud/frontend/CCharacterSelectionController.h"

#include <algorithm>
#include <cstdio>

#include "framework/CFController.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/entityclasses/frontend/CECShopCreditsClasses.h"
#include "game/hud/frontend/CPropSelectableCharacter.h"
#include "game/hud/frontend/fSelectionPointsText.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/props/CFadePropMesh.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr float kAvailableAlpha = 1.0f;
constexpr float kLockedAlpha = 0.2f;
constexpr float kMeshFadeSeconds = 0.5f;
constexpr int kMoveChannel = 0;
constexpr int kConfirmChannel = 4;

bool fadeFinished() {
  // Without a fade object the answer is yes, so input is not held back waiting for one.
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  return !fade || fade->Settled();
}

// Any kind other than PICKUPTYPE_SEEDA reads the B count, so callers have to sort out other kinds
// first, as KindAvailable does.
int32_t seeds(const CGameProgress& progress, int32_t kind) {
  return kind == PICKUPTYPE_SEEDA ? progress.m_nSeedCountA : progress.m_nSeedCountB;
}

// A kind's points text: hidden once the kind is unlocked, else "have/need" in the disc's format.
void writePoints(CFWorldNodeStringOverlay* text, const CGameProgress& progress, int32_t kind) {
  if (!text) return;
  const int32_t have = seeds(progress, kind);
  // The text goes away at 25 seeds, while the second figure written is the most a kind counts: 24
  // seeds are written as 24 with 27.
  if (have >= SELECTION_SEEDS_NEEDED) {
    text->ShowNode(0);
    return;
  }
  unsigned short out[SELECTION_POINTS_TEXT_SIZE];
  fFormatSelectionPoints(g_globalData.GetStringByCRC(bkStringCRC("CHAR_SELECTION_POINTS", 0), 0, 0), have,
                         SELECTION_SEEDS_MOST, out);
  text->SetString(out);
  text->ShowNode(1);
}
}  // namespace

bool CCharacterSelectionController::KindAvailable(int32_t kind, const CGameProgress* progress) {
  if (!progress || (kind != PICKUPTYPE_SEEDA && kind != PICKUPTYPE_SEEDB)) return true;
  return seeds(*progress, kind) >= SELECTION_SEEDS_NEEDED;
}

void CCharacterSelectionController::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pxEntityClass = static_cast<const TECCharacterSelectionControllerParameters*>(
        fShopCreditsClassSettings(entityClass, FENTCLASS_CHARACTERSELECTIONCONTROLLER));
    CFWorldNode* controller = m_pxEntityClass ? m_pxEntityClass->controller.node : nullptr;
    // The cast is valid only for a controller node, so the type is checked first; any other node
    // leaves the controller null and Update then reads no input.
    m_pxController = controller && controller->type == FNODETYPE_CONTROLLER
                         ? static_cast<CFWorldNodeController*>(controller)->controller
                         : nullptr;
    m_pxHighlight = m_pxEntityClass ? m_pxEntityClass->highlight.node : nullptr;
    m_nSelection = 1;
  }
  if (pass != fLastFixupPassNumber) return;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // Starts true and is cleared by any character that is absent or locked; WriteTexts picks the
  // completion text by it.
  m_bAllAvailable = 1;
  for (int i = 0; i < 3; ++i) {
    CPropSelectableCharacter* c =
        m_pxEntityClass ? fSelectableCharacter(m_pxEntityClass->characters[i].node) : nullptr;
    m_apxCharacters[i] = c;
    if (!c) {
      bkPrintf("CCharacterSelectionController: character %d is not a selectable character\n", i);
      m_bAllAvailable = 0;
      continue;
    }
    c->m_bAvailable = KindAvailable(c->Kind(), progress) ? 1 : 0;
    const float target = c->m_bAvailable ? kAvailableAlpha : kLockedAlpha;
    // The fade starts only if the mesh is not already at its target, 1.0 for an available
    // character and 0.2 for a locked one.
    if (CFadePropMesh* fade = c->fade; fade && fade->actorAlpha != target) fade->FadeActorAlpha(target, kMeshFadeSeconds);
    if (!c->m_bAvailable) m_bAllAvailable = 0;
  }
  // The selected slot may be null here; the highlight is then left as it is.
  PutHighlightOn(m_apxCharacters[m_nSelection]);
  m_bActive = 1;
  m_bConfirmed = 0;
  if (m_pxEntityClass) {
    m_pxCompletionText = fAsStringOverlay(m_pxEntityClass->completionText.node);
    m_pxPointsTextA = fAsStringOverlay(m_pxEntityClass->pointsTextKind7.node);
    m_pxSpareText = fAsStringOverlay(m_pxEntityClass->spareText.node);
    m_pxPointsTextB = fAsStringOverlay(m_pxEntityClass->pointsTextKind8.node);
  }
  // The texts are only marked as due, since the progress record may not exist yet; Update writes
  // them on the first frame that has one.
  m_bTextsPending = 1;
  if (m_pxController) m_pxController->ForceDebounce();
  SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
}

void CCharacterSelectionController::PutHighlightOn(CPropSelectableCharacter* character) {
  CFWorldNode* target = character ? character->HighlightTarget() : nullptr;
  // Everything is checked before anything changes, so a character with no target or no transform
  // leaves the highlight's attachment alone.
  if (!m_pxHighlight || !target || !target->currentTransform) return;
  m_pxHighlight->MakeAttachment(target, 0, FATTACH_COPYPOSITION, nullptr);
  // There at once, whether or not the highlight updates itself every frame.
  for (CFTransform* t : {m_pxHighlight->currentTransform, m_pxHighlight->nextTransform})
    if (t) std::copy(target->currentTransform->position, target->currentTransform->position + 3, t->position);
  // The new position is already written when the highlight is reset and switched on, so an effect
  // starts from the new character's place.
  m_pxHighlight->Reset();
  if (m_pxHighlight->type == FNODETYPE_EFFECT) static_cast<CFWorldNodeEffect*>(m_pxHighlight)->SwitchOn();
}

void CCharacterSelectionController::WriteTexts(const CGameProgress& progress) {
  if (m_pxCompletionText) {
    const char* name = m_bAllAvailable ? "CHAR_SELECTION_COMPLETE" : "CHAR_SELECTION_NOT_COMPLETE";
    m_pxCompletionText->SetString(g_globalData.GetStringByCRC(bkStringCRC(name, 0), 0, 0));
  }
  writePoints(m_pxPointsTextA, progress, PICKUPTYPE_SEEDA);
  if (m_pxSpareText) {
    unsigned short out[SELECTION_POINTS_TEXT_SIZE];
    fFormatSelectionPoints(g_globalData.GetStringByCRC(bkStringCRC("CHAR_SELECTION_POINTS", 0), 0, 0), 0, 0, out);
    m_pxSpareText->SetString(out);
    m_pxSpareText->ShowNode(0);
  }
  writePoints(m_pxPointsTextB, progress, PICKUPTYPE_SEEDB);
}

void CCharacterSelectionController::Update() {
  CGlobalData& g = g_globalData;
  // Written once, so the texts keep the counts of that moment.
  if (m_bTextsPending && g.m_pxGameProgress) {
    WriteTexts(*g.m_pxGameProgress);
    m_bTextsPending = 0;
  }
  if (fadeFinished() && m_pxController) {
    const _TBIInputChannel* confirm = m_pxController->Channel(kConfirmChannel);
    const _TBIInputChannel* move = m_pxController->Channel(kMoveChannel);
    // Confirm is tested before movement, so a frame that carries both takes the current selection
    // and does not step.
    if (confirm && confirm->edge != 0) {
      m_bConfirmed = 1;
    } else if (move && move->edge == 2) {
      const int next = DetermineNextSelection(move->value > 0);
      // The same index back means nothing is available that way. Skipping it keeps the highlight
      // from being reset when the player pushes against the end.
      if (next != m_nSelection) {
        m_nSelection = next;
        PutHighlightOn(m_apxCharacters[next]);
      }
    }
  }
  if (!m_bActive || !m_bConfirmed) return;
  const CPropSelectableCharacter* chosen = m_apxCharacters[m_nSelection];
  const TECSelectableCharacterParameters* s = chosen ? chosen->Settings() : nullptr;
  // The precision bounds the read to the size of the destination field, so it need not hold a
  // terminator; snprintf cuts the result to m_szNextLevel and terminates it.
  if (CGameMode_TransitionWorld* t = g.m_pxTransitionWorld; t && s)
    std::snprintf(t->m_szNextLevel, sizeof t->m_szNextLevel, "%.*s", int(sizeof s->m_szDestinationWorld),
                  s->m_szDestinationWorld);
  g.ActivateTransitionWorld(0, 0);
  // m_bConfirmed stays set, so clearing this flag is what stops later updates from activating the
  // transition again.
  m_bActive = 0;
}

int CCharacterSelectionController::DetermineNextSelection(int right) const {
  const int step = right ? 1 : -1;
  // Locked and absent characters are stepped over: from 0 with 1 locked, a step right passes 1 and
  // returns 2 if that one is available. From 2 the loop body never runs and 2 comes back.
  for (int i = m_nSelection + step; i >= 0 && i <= 2; i += step)
    if (m_apxCharacters[i] && m_apxCharacters[i]->m_bAvailable) return i;
  return m_nSelection;
}

CFWorldNode* NodeFactory_CCharacterSelectionController() { return gNodeFactory<CCharacterSelectionController>(); }
