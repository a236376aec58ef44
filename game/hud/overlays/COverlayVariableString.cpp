/*
 * Prints the variable into a string overlay, either as a formatted number or, in string-id mode,
 * as the table entry the value names. PostLoadFixup settles the mode and the text node before the
 * base binds the variable and triggers the first ValueChanged. After that the base's Update calls
 * ValueChanged on each change, while showWithString shows or hides the variable's overlays
 * according to whether the id is 0.
 */
#include "game/hud/overlays/COverlayVariableString.h"

#include "framework/CFStringTableResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/presentation/COverlaySubtitleScrolling.h"
#include "kernel/crc.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr int kTextLength = 64;

// The CRC of the text narrowed to 8 bits.
unsigned int narrowCrc(const unsigned short* text) {
  char narrow[kTextLength];
  int i = 0;
  // Stops at 63 characters to leave room for the terminator; longer text is cut, and the upper
  // byte of each character is dropped.
  for (; i < kTextLength - 1 && text[i]; ++i) narrow[i] = char(text[i]);
  narrow[i] = 0;
  return bkStringCRC(narrow, 0);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableString() { return gNodeFactory<COverlayVariableString>(); }

TECVariableStringOverlayParameters* COverlayVariableString::StringSettings() {
  return fVariableOverlayKindSettings<TECVariableStringOverlayParameters>(this, FENTCLASS_VARIABLESTRINGOVERLAY);
}

void COverlayVariableString::PostLoadFixup(CFMode_World* world, int pass) {
  // Done ahead of the base call, since the base chooses between raw word and real by
  // m_boStringIdMode when it binds at the last pass.
  if (pass == fFirstFixupPassNumber) {
    m_pxEntityClass = entityClass;
    m_pxSettings = fVariableOverlaySettings(m_pxEntityClass);
    m_pxStringClass = StringSettings();
    if (m_pxStringClass && m_pxStringClass->stringIdMode) m_boStringIdMode = 1;
  }
  COverlayVariableSet::PostLoadFixup(world, pass);
  // The class's nodes are resolved by the set's fix-up at this pass.
  if (pass == fFirstFixupPassNumber)
    m_pxText = m_pxStringClass ? fAsStringOverlay(m_pxStringClass->text.node) : nullptr;
  // A rotation of 0 leaves the text's own orientation alone.
  if (pass == fLastFixupPassNumber && m_pxStringClass && m_pxText && m_pxStringClass->rotation != 0.0f)
    m_pxText->AlterToOrientation(m_pxStringClass->rotation, 0.0f, 0, 0);
}

// Works from the current state, not from a change: on each frame a non-zero id with the first
// record hidden asks for a show, and id 0 with it showing asks for a hide. The other combinations
// do nothing, and a class with keepShown opts out.
void COverlayVariableString::showWithString() {
  const TECVariableStringOverlayParameters* s = m_pxStringClass;
  if (!m_boStringIdMode || !s || s->keepShown || !m_pxManager) return;
  const EQMVGameVariable variable = s->set.variable;
  // Read from the variable itself, because m_xDisplay still holds last frame's id until the base's
  // Update runs.
  const uint32_t id = m_xVariable.ReturnVarAsCRC();
  COverlayData* first = m_pxManager->FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
  const bool showing = first && fOverlayStateShowing(first->m_eState);
  if (id != 0 && first && !showing) {
    const TECVariableOverlaySetParameters* firstClass = first->m_pxOverlay ? first->m_pxOverlay->Settings() : nullptr;
    // Blocks just the showing; an id of 0 still hides the overlay.
    if (firstClass && firstClass->noShowOnChange) return;
    if (variable >= GAMEVARIABLE_ALL) m_pxManager->ShowAllNonExclusiveOverlays();
    else m_pxManager->ShowOverlayByType(variable);
  } else if (id == 0 && showing) {
    if (variable >= GAMEVARIABLE_ALL) m_pxManager->HideAllNonExclusiveOverlay(0);
    else m_pxManager->HideOverlayByType(variable, 0);
  }
}

void COverlayVariableString::Update() {
  showWithString();
  COverlayVariableSet::Update();
}

void COverlayVariableString::VisibilityStateChanged(int visible) {
  // A CRC of 0 stands for no earlier text, which keeps the first time printed after reappearing
  // from ticking. It must be cleared before the base call, whose Refresh prints that text.
  if (visible && m_pxStringClass && m_pxStringClass->numberFormat == VARNUMBER_TIME) m_unLastTimeCrc = 0;
  COverlayVariableSet::VisibilityStateChanged(visible);
}

// Formats the smoothed display value; the caller must have checked m_pxStringClass. The value over
// its limit takes precedence over numberFormat. Integers are truncated, so a display of 41.7 on
// its way to 42 prints as 41, and a value of 7 with an upper limit of 20 prints as 7/20, or
// 7.00/20.00 for a real.
void COverlayVariableString::printNumber(unsigned short* text, int size) {
  const TECVariableStringOverlayParameters& s = *m_pxStringClass;
  const float display = m_xDisplay.f;
  const bool real = m_xVariable.m_eKind == VARKIND_REAL || m_xVariable.m_eKind == VARKIND_REAL2;
  // The upper limit as a number whichever way the binding gave it (some integers have real limits).
  const float upper = m_xVariable.LimitAsFloat(m_xVariable.m_xUpper);
  if (s.overUpperLimit) {
    if (real) bkStringNSprintf16(text, unsigned(size), "%.2f/%.2f", double(display), double(upper));
    else bkStringNSprintf16(text, unsigned(size), "%d/%d", int(fTruncatedToInt(display)), int(fTruncatedToInt(upper)));
  } else if (s.numberFormat == VARNUMBER_TIME) {
    COverlayManager::ConvertSecondsToTime(text, size, fTruncatedToInt(display), s.alwaysMinutes);
    const unsigned int crc = narrowCrc(text);
    // The printed text is compared, not the value: the display may move on many frames within one
    // second, but the tick sounds when the visible time changes.
    if (crc != m_unLastTimeCrc) {
      if (m_unLastTimeCrc != 0) playSound(s.tickSound);
      m_unLastTimeCrc = crc;
    }
  } else if (s.numberFormat == VARNUMBER_PERCENT) {
    if (real) bkStringNSprintf16(text, unsigned(size), "%.2f%%", double(display));
    else bkStringNSprintf16(text, unsigned(size), "%d%%", int(fTruncatedToInt(display)));
  } else {
    if (real) bkStringNSprintf16(text, unsigned(size), "%.2f", double(display));
    else bkStringNSprintf16(text, unsigned(size), "%d", int(fTruncatedToInt(display)));
  }
}

void COverlayVariableString::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  if (!m_pxText || !m_pxStringClass) return;
  if (m_boStringIdMode) {
    const uint32_t id = m_xDisplay.u;
    // An id that no string table holds shows the table class's badString instead of leaving the
    // former text up.
    if (CFStringTableResource* table = g_globalData.FindStringTableForString(id))
      m_pxText->SetString(table, id, 0);
    else
      m_pxText->SetString(CFStringTableResource::badString);
  } else {
    // Only numbers have a text; a flag, bit word or colour leaves the text as it is.
    const int32_t kind = m_xVariable.m_eKind;
    // Returning here also skips the paging restart below, as the text has not changed.
    if (kind != VARKIND_INT && kind != VARKIND_REAL && kind != VARKIND_REAL2) return;
    unsigned short text[kTextLength];
    printNumber(text, kTextLength);
    m_pxText->SetString(text);
  }
  // Comes after SetString, so that the paging starts from the new text.
  if (COverlaySubtitleScrolling* paging = fAsPagingText(m_pxText)) paging->Init(0.0f, 0);
}
