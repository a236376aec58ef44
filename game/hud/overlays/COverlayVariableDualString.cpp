/*
 * Cross-fades successive lines between two string overlays. The first fixup pass clones the second
 * text, and the last one sets the flag that lets ValueChanged fade. ValueChanged swaps the current
 * text, switching m_nCurrent and m_pxText together, and Update reads the current text's alpha to
 * decide when the manager is asked to hide the overlay, so that a hide follows a fade.
 */
#include "game/hud/overlays/COverlayVariableDualString.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr EQMVGameVariable kConversationLine = 26;
constexpr uint32_t kSubtitlesShown = 0x10000000u;
constexpr uint8_t kOpaque = 127;
constexpr float kFadedOut = 0.01f;

float alphaOf(const CFWorldNodeStringOverlay* text) { return text->properties[FOVERLAY_ALPHA].value; }
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableDualString() { return gNodeFactory<COverlayVariableDualString>(); }

TECVariableDualStringOverlayParameters* COverlayVariableDualString::DualSettings() {
  return fVariableOverlayKindSettings<TECVariableDualStringOverlayParameters>(this,
                                                                              FENTCLASS_VARIABLEDUALSTRINGOVERLAY);
}

float COverlayVariableDualString::crossFadeTime() {
  const TECVariableDualStringOverlayParameters* d = DualSettings();
  return d ? d->crossFadeTime : 0.0f;
}

void COverlayVariableDualString::tint(CFWorldNodeStringOverlay* text) {
  if (!text || m_xColour.m_eKind != VARKIND_COLOUR) return;
  const auto* rgb = static_cast<const uint8_t*>(m_xColour.LiveAddress());
  if (rgb) text->AlterToRGB(rgb[0], rgb[1], rgb[2], 0.0f, 0);
}

bool COverlayVariableDualString::silencedSubtitle() {
  const TECVariableOverlaySetParameters* c = Settings();
  const TGameOptions* options = g_globalData.m_pxGameOptions;
  // Missing options count as subtitles off, so the line is silenced then too.
  return c && c->variable == kConversationLine && !(options && (options->m_unFlags & kSubtitlesShown));
}

// Settings and manager must exist. Update calls this only for a silenced line whose record it
// found through the manager, which proves both.
void COverlayVariableDualString::hideVariable() {
  const EQMVGameVariable variable = Settings()->variable;
  if (variable >= GAMEVARIABLE_ALL) m_pxManager->HideAllNonExclusiveOverlay(0);
  else m_pxManager->HideOverlayByType(variable, 0);
}

void COverlayVariableDualString::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableString::PostLoadFixup(world, pass);
  if (pass == fLastFixupPassNumber) m_boReady = 1;
  if (pass != fFirstFixupPassNumber) return;
  const TECVariableDualStringOverlayParameters* d = DualSettings();
  m_xColour.m_eVariable = d ? d->colourVariable : 0;
  m_xColour.Reset();
  m_nCurrent = 0;
  m_apxTexts[0] = m_pxText;
  m_apxTexts[1] = nullptr;
  if (!m_pxText) return;
  // The copy never shares the first text's font client: it registers its own.
  CGameMode_World* game = g_globalData.m_pxCurrentWorld;
  if (!game) game = static_cast<CGameMode_World*>(world);
  m_apxTexts[1] = fAsStringOverlay(game ? game->CloneNode(m_pxText, 0, sector, 0, nullptr, 0) : nullptr);
  tint(m_apxTexts[0]);
  m_apxTexts[0]->AlterToAlpha(m_pxText->stringTableName ? kOpaque : 0, 0.0f, 0);
  if (m_apxTexts[1]) m_apxTexts[1]->AlterToAlpha(0, 0.0f, 0);
}

void COverlayVariableDualString::Update() {
  CFWorldNodeStringOverlay* current = m_apxTexts[m_nCurrent];
  const TECVariableStringOverlayParameters* s = m_pxStringClass;
  if (silencedSubtitle()) {
    COverlayData* first = m_pxManager ? m_pxManager->FindOverlayByGameType(Settings()->variable, OVERLAYFIND_ANY,
                                                                           nullptr)
                                      : nullptr;
    if (first && fOverlayStateShowing(first->m_eState) && current) {
      current->AlterToAlpha(0, crossFadeTime(), 0);
      if (alphaOf(current) <= kFadedOut) hideVariable();
    }
  } else if (m_boStringIdMode && s && !s->keepShown && m_pxManager) {
    const EQMVGameVariable variable = s->set.variable;
    const uint32_t id = m_xVariable.ReturnVarAsCRC();
    COverlayData* first = m_pxManager->FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
    // An id other than 0 brings up an overlay that is not showing; an id of 0 hides it only once
    // the current text has faded, so the last line's fade is seen. Without a registered record
    // neither happens.
    const bool showing = first && fOverlayStateShowing(first->m_eState);
    if (id != 0 && first && !showing) m_pxManager->ShowOverlayByType(variable);
    else if (id == 0 && showing && current && alphaOf(current) <= kFadedOut)
      m_pxManager->HideOverlayByType(variable, 0);
  }
  // Names the set's Update directly, so any step of COverlayVariableString::Update is not run
  // here.
  COverlayVariableSet::Update();
}

void COverlayVariableDualString::ValueChanged() {
  if (m_boReady && !silencedSubtitle() && m_apxTexts[m_nCurrent]) {
    const float fade = crossFadeTime();
    m_apxTexts[m_nCurrent]->AlterToAlpha(0, fade, 0);
    const int other = 1 - m_nCurrent;
    // An empty line leaves m_nCurrent alone, because Update watches the fading text's alpha before
    // it hides the overlay.
    if (m_xDisplay.u == 0) {
      if (m_apxTexts[other]) m_apxTexts[other]->AlterToAlpha(0, 0.0f, 0);
    } else if (m_apxTexts[other]) {
      m_nCurrent = other;
      // Switched before the inherited call at the end, so the outgoing text keeps its old line
      // while it fades.
      m_pxText = m_apxTexts[other];
      // Starting from 0 matters when lines follow quickly and this text is still fading out from
      // its previous turn.
      m_pxText->AlterToAlpha(0, 0.0f, 0);
      tint(m_pxText);
      m_pxText->AlterToAlpha(kOpaque, fade, 0);
    }
  }
  // An empty line is not passed on, so the fading text keeps its words. A line that comes before
  // the ready flag, or while silenced, is still passed on, but without a fade.
  if (m_xDisplay.u != 0) COverlayVariableString::ValueChanged();
}
