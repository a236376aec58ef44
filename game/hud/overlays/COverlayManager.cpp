/*
 * Requests to show or hide pick records by game variable and pass through beginShow or beginHide
 * to SetState, which starts a slide or fade; PostUpdate sees the animation end and settles the
 * record as shown or hidden. The suspend depth is shared by all of them: above zero, most changes
 * are only noted in m_anWanted, and the last RestoreHud replays them. m_apxFirst and the progress
 * counters point straight at records in the list, so removing a record has to renew them.
 */
#include "game/hud/overlays/COverlayManager.h"

#include <cmath>

#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/HudHooks.h"
#include "game/hud/overlays/COverlayVariableInfo.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "kernel/debug.h"
#include "kernel/strings.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kSubtitlesShown = 0x10000000u;
constexpr unsigned short kRecordTag = 0x2001;

COverlayData* recordOf(Util_CListEntry* entry) { return static_cast<COverlayData*>(entry); }

// Null for a missing record, overlay or class alike, so callers use this one test to skip records
// they can't work with.
const TECVariableOverlaySetParameters* classOf(const COverlayData* record) {
  return record && record->m_pxOverlay ? record->m_pxOverlay->Settings() : nullptr;
}

// A request for variable (81 and above: every one) reaches a record of recordVariable; a record outside 0 to
// 80 answers only the requests for all.
bool reaches(EQMVGameVariable variable, EQMVGameVariable recordVariable) {
  if (variable >= GAMEVARIABLE_ALL) return true;
  return variable >= 0 && recordVariable == variable;
}

bool inTable(EQMVGameVariable variable) { return variable >= 0 && variable < NOOF_GAMEVARIABLES; }

// One line per state the manager gives an overlay, so that a run's log shows the HUD coming and going.
void logState(const TECVariableOverlaySetParameters* c, int32_t state) {
  // Indexed by state, so the names must keep the order of the OVERLAYSTATE values.
  static const char* const kNames[] = {"shown", "hidden", "sliding in", "sliding out", "fading in", "fading out"};
  if (!c || state < OVERLAYSTATE_SHOWN || state > OVERLAYSTATE_FADINGOUT) return;
  bkPrintf("COverlayManager: overlay of variable %d %s\n", int(c->variable), kNames[state]);
}

bool propertiesAltering(const CFWorldNodeOverlay& overlay) {
  for (const _TFProperty& p : overlay.properties)
    if (p.task != FPROPERTY_NOTASK) return true;
  return false;
}
}  // namespace

COverlayManager::COverlayManager() = default;

COverlayManager::~COverlayManager() {
  // Destroy takes the record out of the list, so the loop reads the first entry afresh instead of
  // stepping on from a dead one.
  while (m_xOverlays.First() != m_xOverlays.End()) {
    COverlayData* record = recordOf(m_xOverlays.First());
    // The overlay may outlive the manager and must not keep a pointer to it.
    if (record->m_pxOverlay) record->m_pxOverlay->m_pxManager = nullptr;
    record->Destroy();
  }
  m_nOverlayCount = 0;
}

void COverlayManager::RegisterOverlay(COverlayVariableSet* overlay) {
  if (!overlay) return;
  const TECVariableOverlaySetParameters* c = overlay->Settings();
  // An overlay without class settings is not registered, and its manager pointer is left as it
  // was.
  if (!c) return;
  COverlayData* record = new ("File", 0, kRecordTag) COverlayData();
  if (!record) return;
  if (!inTable(c->variable))
    bkPrintf("COverlayManager: WARNING - overlay shows variable %d, outside 0 to 80: only requests for all reach it\n",
             int(c->variable));
  record->m_pxOverlay = overlay;
  overlay->m_pxManager = this;
  const int32_t state = c->startsShown ? OVERLAYSTATE_SHOWN : OVERLAYSTATE_HIDDEN;
  // A hidden overlay that slides waits off screen at its shown alpha: at alpha 0 its slide in would bring
  // nothing into view, and from its home it would have no way to go.
  const bool slides = c->transition == OVERLAYTRANSITION_SLIDE;
  const bool opaque = state == OVERLAYSTATE_SHOWN || slides;
  // Alpha runs to 127 here: a shownAlpha of 0.5 gives 63.
  overlay->root.AlterToAlpha(opaque ? uint8_t(int(127.0f * c->shownAlpha)) : 0, 0.0f, 0);
  if ((c->transition == OVERLAYTRANSITION_FADE || slides) && overlay->currentTransform) {
    // The home has to be read before the slide below moves the root off screen, as it is where a
    // later slide in ends.
    for (int i = 0; i < 4; ++i) record->m_afHome[i] = overlay->currentTransform->position[i];
  } else {
    record->m_afHome[0] = record->m_afHome[1] = record->m_afHome[2] = 0.0f;
    record->m_afHome[3] = 1.0f;
  }
  SetState(record, state);
  if (state == OVERLAYSTATE_HIDDEN && slides) slide(record, false, true);
  m_xOverlays.AddEntry(record, 1);
  ++m_nOverlayCount;
  // The first overlay registered for a variable keeps this place; later ones are found by walking
  // the list.
  if (inTable(c->variable) && !m_apxFirst[c->variable]) m_apxFirst[c->variable] = record;
  const int type = fProgressTypeOfVariable(c->variable);
  // Comes after the record is listed and cached, because rebindProgressCounter looks it up by
  // variable.
  if (type >= 0 && !m_axProgressCounters[type].m_pxRecord) rebindProgressCounter(type, c->variable);
}

void COverlayManager::rebindProgressCounter(int type, EQMVGameVariable variable) {
  COverlayData* record = FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
  const TECVariableOverlaySetParameters* c = classOf(record);
  // A class with noShowOnChange is still bound, but its flag of 0 makes ShowProgressCounter pass
  // it by. With no record left, the counter is emptied.
  m_axProgressCounters[type] = {c ? record : nullptr, c && !c->noShowOnChange ? 1 : 0};
}

void COverlayManager::RefreshWorldSets(CFMode_World* world) {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayVariableSet* set = recordOf(e)->m_pxOverlay;
    if (set && set->sector && set->sector->world == world) set->Refresh();
  }
}

// The overlay must not be null and must still have its class settings, since the variable is read
// from them.
void COverlayManager::UnregisterOverlay(COverlayVariableSet* overlay) {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    if (record->m_pxOverlay != overlay) continue;
    const TECVariableOverlaySetParameters* c = classOf(record);
    const EQMVGameVariable variable = c ? c->variable : -1;
    // Worked out before Destroy, while the record still exists.
    const bool wasFirst = inTable(variable) && m_apxFirst[variable] == record;
    e->Destroy();
    --m_nOverlayCount;
    if (wasFirst) {
      // Cleared first because FindOverlayByGameType answers from this very entry; left in place,
      // it would hand back the destroyed record.
      m_apxFirst[variable] = nullptr;
      m_apxFirst[variable] = FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
    }
    const int type = fProgressTypeOfVariable(variable);
    if (type >= 0 && m_axProgressCounters[type].m_pxRecord == record) rebindProgressCounter(type, variable);
    // The entry is gone, so its next pointer can't be followed and the walk has to stop.
    break;
  }
  overlay->m_pxManager = nullptr;
}

// To visit all records of a variable, pass the last result as after; it must still be in the list.
// With after given, the cached first record is not used.
COverlayData* COverlayManager::FindOverlayByGameType(EQMVGameVariable variable, EOverlayFindReason reason,
                                                     COverlayData* after) {
  // The first record of a variable of the table is kept: every overlay whose value changes asks for it.
  if (!after && reason == OVERLAYFIND_ANY && inTable(variable) && m_apxFirst[variable]) return m_apxFirst[variable];
  Util_CListEntry* e = after ? after->next : m_xOverlays.First();
  for (; e && e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || c->variable != variable) continue;
    switch (reason) {
      case OVERLAYFIND_ANY: return record;
      case OVERLAYFIND_HIDDEN:
        if (!fOverlayStateShowing(record->m_eState)) return record;
        break;
      case OVERLAYFIND_SHOWN:
        if (fOverlayStateShowing(record->m_eState)) return record;
        break;
      default: return nullptr;
    }
  }
  return nullptr;
}

// The first slot with this variable decides, and a variable without a slot is not blocked. The
// test is for equality, so a disabled slot for variable 12 does not stop a request for all.
bool COverlayManager::blockedBySlot(EQMVGameVariable variable) const {
  for (const TObjectiveSlot& slot : m_axObjectiveSlots) {
    const TECVariableOverlaySetParameters* c = slot.m_pxOverlay ? slot.m_pxOverlay->Settings() : nullptr;
    if (c && c->variable == variable) return !slot.m_boEnabled;
  }
  return false;
}

// The record must have an overlay and a class, which the callers check. A class that neither fades
// nor slides is told of the change, but its state stays as it is.
void COverlayManager::beginShow(COverlayData* record, bool clearHeld) {
  const TECVariableOverlaySetParameters* c = classOf(record);
  record->m_pxOverlay->VisibilityStateChanged(1);
  if (clearHeld) record->m_pxOverlay->m_boHeldHidden = 0;
  if (c->transition == OVERLAYTRANSITION_FADE) SetState(record, OVERLAYSTATE_FADINGIN);
  else if (c->transition == OVERLAYTRANSITION_SLIDE) SetState(record, OVERLAYSTATE_SLIDINGIN);
}

void COverlayManager::beginHide(COverlayData* record, bool setHeld, int instant) {
  const TECVariableOverlaySetParameters* c = classOf(record);
  record->m_pxOverlay->VisibilityStateChanged(0);
  if (setHeld) record->m_pxOverlay->m_boHeldHidden = 1;
  // -1 stands for a class without a transition, which has no state to enter.
  int32_t state = -1;
  if (c->transition == OVERLAYTRANSITION_FADE) state = OVERLAYSTATE_FADINGOUT;
  else if (c->transition == OVERLAYTRANSITION_SLIDE) state = OVERLAYSTATE_SLIDINGOUT;
  if (state < 0) return;
  if (instant) SetStateInstant(record, state);
  else SetState(record, state);
}

// Unlike ShowOverlay, this also clears the held flag that HideOverlayByType sets, and consults the
// objective slots only while a world is current.
void COverlayManager::ShowOverlayByType(EQMVGameVariable variable) {
  if (g_globalData.m_pxCurrentWorld && blockedBySlot(variable)) return;
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || !reaches(variable, c->variable) || c->fixed) continue;
    // During a suspension the stored state doesn't tell what is wanted after it, so even a showing
    // overlay goes on to SetState, which notes the wish.
    if (fOverlayStateShowing(record->m_eState) && m_nSuspendDepth <= 0) continue;
    beginShow(record, true);
  }
}

void COverlayManager::HideOverlayByType(EQMVGameVariable variable, int instant) {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || !reaches(variable, c->variable) || c->fixed) continue;
    // Same exception as in ShowOverlayByType: a hidden overlay still has its wish noted while the
    // HUD is suspended.
    if (!fOverlayStateShowing(record->m_eState) && m_nSuspendDepth <= 0) continue;
    beginHide(record, true, instant);
  }
}

void COverlayManager::ShowOverlay(EQMVGameVariable variable) {
  // Variable 26 depends on the player's subtitles option; without any options it is refused too.
  if (variable == 26) {
    const TGameOptions* options = g_globalData.m_pxGameOptions;
    if (!options || !(options->m_unFlags & kSubtitlesShown)) return;
  }
  if (blockedBySlot(variable)) return;
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || !reaches(variable, c->variable) || c->fixed || fOverlayStateShowing(record->m_eState)) continue;
    // The held flag stays as it is, so a hide made by HideOverlayByType remains marked.
    beginShow(record, false);
  }
}

void COverlayManager::HideOverlay(EQMVGameVariable variable) {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || !reaches(variable, c->variable) || c->fixed || !fOverlayStateShowing(record->m_eState)) continue;
    beginHide(record, false, 0);
  }
}

void COverlayManager::ShowAllNonExclusiveOverlays() {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    // The objective slots are not asked here, unlike in the requests by variable.
    if (!c || c->fixed || c->noShowOnChange || c->ignoresSuspension || fOverlayStateShowing(record->m_eState))
      continue;
    beginShow(record, true);
  }
}

void COverlayManager::HideAllNonExclusiveOverlay(int instant) {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    const TECVariableOverlaySetParameters* c = classOf(record);
    if (!c || c->fixed || c->noShowOnChange || c->ignoresSuspension || !fOverlayStateShowing(record->m_eState))
      continue;
    beginHide(record, true, instant);
  }
}

void COverlayManager::SuspendHud(int instant) {
  // Only the outermost suspension takes the snapshot and hides; a nested one just adds to the
  // depth, as by then the overlays no longer show what was wanted.
  if (m_nSuspendDepth == 0) {
    for (int32_t& wanted : m_anWanted) wanted = 0;
    for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
      COverlayData* record = recordOf(e);
      const TECVariableOverlaySetParameters* c = classOf(record);
      if (!c || c->fixed || c->noShowOnChange || !inTable(c->variable)) continue;
      // One wish is kept per variable, so with two overlays of the same variable the later one in
      // the list decides.
      m_anWanted[c->variable] = fOverlayStateShowing(record->m_eState) ? 1 : 0;
    }
    HideAllNonExclusiveOverlay(instant);
  }
  // Raised after the hiding: with the depth already at 1, SetState would hide nothing and would
  // overwrite the snapshot with zeros.
  ++m_nSuspendDepth;
}

void COverlayManager::RestoreHud(int instant) {
  // After two suspensions the first restore goes from 2 to 1 and returns; the second reaches 0 and
  // replays the wishes.
  if (--m_nSuspendDepth > 0) return;
  // Undoes a restore without a suspension: from -1 the next SuspendHud would not find 0 and would
  // skip its snapshot and hiding.
  m_nSuspendDepth = 0;
  for (EQMVGameVariable v = 0; v < NOOF_GAMEVARIABLES; ++v) {
    const TECVariableOverlaySetParameters* c = classOf(FindOverlayByGameType(v, OVERLAYFIND_ANY, nullptr));
    if (!c || c->ignoresSuspension) continue;
    // The wish may have changed since the snapshot, as onlyRemembered updates it on requests made
    // during the suspension.
    if (m_anWanted[v] == 1) ShowOverlayByType(v);
    else HideOverlayByType(v, instant);
  }
}

void COverlayManager::SetHudObjectiveEnabled(int slot, int enabled) {
  if (slot < 0 || slot >= OBJECTIVESLOTS) return;
  TObjectiveSlot& s = m_axObjectiveSlots[slot];
  // Stored before ShowOverlay is called, because that asks blockedBySlot and would refuse a slot
  // still marked disabled.
  s.m_boEnabled = enabled;
  const TECVariableOverlaySetParameters* c = s.m_pxOverlay ? s.m_pxOverlay->Settings() : nullptr;
  if (!c) return;
  const COverlayData* first = FindOverlayByGameType(c->variable, OVERLAYFIND_ANY, nullptr);
  const bool showing = first && fOverlayStateShowing(first->m_eState);
  // Disabling hides at once, without the transition, while enabling plays it.
  if (enabled && !showing) ShowOverlay(c->variable);
  else if (!enabled && showing) HideOverlayByType(c->variable, 1);
}

void COverlayManager::ClearObjectiveSlots() {
  for (TObjectiveSlot& slot : m_axObjectiveSlots) slot = TObjectiveSlot{};
}

void COverlayManager::ShowObjectiveCounter(int kind) {
  if (kind < 0 || kind >= OBJECTIVESLOTS) return;
  const COverlayVariableSet* overlay = m_axObjectiveSlots[kind].m_pxOverlay;
  if (const TECVariableOverlaySetParameters* c = overlay ? overlay->Settings() : nullptr) ShowOverlayByType(c->variable);
}

void COverlayManager::ShowProgressCounter(int type) {
  if (type < 0 || type >= NOOF_PICKUPTYPES) return;
  const TProgressCounter& counter = m_axProgressCounters[type];
  const TECVariableOverlaySetParameters* c = classOf(counter.m_pxRecord);
  if (!c || !counter.m_boShowOnChange) return;
  const COverlayData* first = FindOverlayByGameType(c->variable, OVERLAYFIND_ANY, nullptr);
  // An overlay already showing is left alone, so its display timer is not restarted.
  if (first && fOverlayStateShowing(first->m_eState)) return;
  ShowOverlay(c->variable);
}

// Moves the root along one axis between its home and a place just past the screen's edge. The
// record needs an overlay and a class; a side outside 0 to 3 moves nothing.
void COverlayManager::slide(COverlayData* record, bool in, bool instant) {
  const TECVariableOverlaySetParameters* c = classOf(record);
  CFWorldNodeOverlay& root = record->m_pxOverlay->root;
  const int side = c->side;
  if (side < 0 || side > 3) return;
  const float W = feSystem ? float(feSystem->width) : 640.0f;
  const float H = feSystem ? float(feSystem->height) : 448.0f;
  const bool alongX = side < 2;
  const float home = alongX ? record->m_afHome[0] : record->m_afHome[1];
  // Positions are measured from the screen's centre. With a width of 640 and a root 100 wide, side
  // 0 waits at -420 and side 1 at 420.
  const float off = side == 0 ? -(W * 0.5f + root.width)
                    : side == 1 ? W * 0.5f + root.width
                    : side == 2 ? H * 0.5f + root.height : -(H * 0.5f + root.height);
  // Distances along the side's direction, from the off-screen position toward home.
  const float sense = (side == 0 || side == 3) ? 1.0f : -1.0f;
  // The sign makes distances toward home positive on either side: home -200 with off -420 gives
  // 220, and so does home 200 with off 420.
  const float D = (home - off) * sense;
  const float target = in ? home : off;
  float time = 0.0f;
  if (!instant) {
    time = c->transitionTime;
    const float current = root.properties[alongX ? FOVERLAY_X : FOVERLAY_Y].value;
    const float done = (current - off) * sense;
    // A slide that starts part way takes only its share of the time. With D at 220 and the root
    // 110 along, a transition of 0.4 seconds takes 0.2 in either direction, so turning back midway
    // causes no jump or slowing.
    if (c->shownAlpha != 0.0f && D != 0.0f) time *= in ? 1.0f - done / D : done / D;
    // Written as a negated test so that NaN becomes 0 as well as a negative time from a root
    // beyond its end point.
    if (!(time > 0.0f)) time = 0.0f;
  }
  const char curve = in ? 2 : 1;
  if (alongX) root.AlterToPositionX(target, time, curve, 0);
  else root.AlterToPositionY(target, time, curve, 0);
}

// True means the caller must drop the change. Fading in variable 12 during a suspension sets
// m_anWanted[12] to 1 and returns true, and RestoreHud shows it later. Only the starts of
// transitions count as wishes; settling as shown or hidden does not.
bool COverlayManager::onlyRemembered(const TECVariableOverlaySetParameters* c, int32_t state) {
  if (m_nSuspendDepth <= 0) return false;
  if (!c) return true;
  if (inTable(c->variable)) {
    if (state == OVERLAYSTATE_SLIDINGIN || state == OVERLAYSTATE_FADINGIN) m_anWanted[c->variable] = 1;
    if (state == OVERLAYSTATE_SLIDINGOUT || state == OVERLAYSTATE_FADINGOUT) m_anWanted[c->variable] = 0;
  }
  // A class that ignores the suspension has its wish noted too, but its change still goes ahead.
  return !c->ignoresSuspension;
}

// Enters a state and starts what belongs to it. The state is stored before the callback runs, so a
// callback that looks at the record finds the new one.
void COverlayManager::SetState(COverlayData* record, int32_t state) {
  if (!record) return;
  const TECVariableOverlaySetParameters* c = classOf(record);
  if (onlyRemembered(c, state)) return;
  record->m_eState = state;
  logState(c, state);
  COverlayVariableSet* overlay = record->m_pxOverlay;
  auto tell = [&](int32_t s) {
    if (record->m_pfnCallback) record->m_pfnCallback(EOverlayState(s), record->m_pUser);
  };
  if (!overlay || !c) {
    // Without an overlay or class there is nothing to animate, but the callback still hears of a
    // valid state.
    if (state >= OVERLAYSTATE_SHOWN && state <= OVERLAYSTATE_FADINGOUT) tell(state);
    return;
  }
  CFWorldNodeOverlay& root = overlay->root;
  const float alpha = root.properties[FOVERLAY_ALPHA].value;
  switch (state) {
    case OVERLAYSTATE_SHOWN:
      // The display time starts when the overlay is fully in, so the transition doesn't use it up.
      record->m_fDisplayTimer = c->displayTime;
      tell(state);
      return;
    case OVERLAYSTATE_HIDDEN:
      overlay->ShowNode(0);
      tell(state);
      return;
    case OVERLAYSTATE_SLIDINGIN:
      overlay->UpdateDisplayValue(1.0f);
      tell(state);
      slide(record, true, false);
      break;
    case OVERLAYSTATE_SLIDINGOUT:
      tell(state);
      slide(record, false, false);
      break;
    case OVERLAYSTATE_FADINGIN: {
      overlay->UpdateDisplayValue(1.0f);
      tell(state);
      // Only the missing part of the fade is timed: at alpha 0.2 of a shownAlpha of 0.8, a
      // transition of 0.5 seconds takes 0.375. A shownAlpha of 0 would divide by zero, so it takes
      // the full time.
      const float t = c->shownAlpha != 0.0f ? c->transitionTime * (1.0f - alpha / c->shownAlpha) : c->transitionTime;
      root.AlterToAlpha(uint8_t(int(127.0f * c->shownAlpha)), t > 0.0f ? t : 0.0f, 0);
      break;
    }
    case OVERLAYSTATE_FADINGOUT: {
      // The reverse share: from alpha 0.2 of 0.8, the same 0.5 seconds become 0.125.
      const float t = c->shownAlpha != 0.0f ? c->transitionTime * alpha / c->shownAlpha : c->transitionTime;
      tell(state);
      root.AlterToAlpha(0, t > 0.0f ? t : 0.0f, 0);
      break;
    }
    default: break;
  }
  // Reached by the transitions, outgoing ones included: the node has to stay visible while it
  // leaves, and PostUpdate hides it through the hidden state.
  overlay->ShowNode(1);
}

// Takes a transition state and goes straight to its end. The callback is given the transition,
// such as sliding out, and the record takes its final state after that.
void COverlayManager::SetStateInstant(COverlayData* record, int32_t state) {
  if (!record) return;
  const TECVariableOverlaySetParameters* c = classOf(record);
  if (onlyRemembered(c, state)) return;
  record->m_eState = state;
  COverlayVariableSet* overlay = record->m_pxOverlay;
  if (!overlay || !c) return;
  auto tell = [&](int32_t s) {
    if (record->m_pfnCallback) record->m_pfnCallback(EOverlayState(s), record->m_pUser);
  };
  switch (state) {
    case OVERLAYSTATE_SLIDINGIN:
      overlay->UpdateDisplayValue(1.0f);
      tell(state);
      slide(record, true, true);
      record->m_eState = OVERLAYSTATE_SHOWN;
      overlay->ShowNode(1);
      break;
    case OVERLAYSTATE_SLIDINGOUT:
      tell(state);
      slide(record, false, true);
      record->m_eState = OVERLAYSTATE_HIDDEN;
      overlay->ShowNode(0);
      break;
    case OVERLAYSTATE_FADINGIN:
      overlay->UpdateDisplayValue(1.0f);
      tell(state);
      overlay->root.AlterToAlpha(uint8_t(int(127.0f * c->shownAlpha)), 0.0f, 0);
      record->m_eState = OVERLAYSTATE_SHOWN;
      overlay->ShowNode(1);
      break;
    case OVERLAYSTATE_FADINGOUT:
      tell(state);
      overlay->root.AlterToAlpha(0, 0.0f, 0);
      record->m_eState = OVERLAYSTATE_HIDDEN;
      overlay->ShowNode(0);
      break;
    // Only the four transitions have an instant form; other states are stored without further
    // effect.
    default: return;
  }
  // Logs the final state, not the transition that was asked for.
  logState(c, record->m_eState);
}

void COverlayManager::PostUpdate() {
  for (Util_CListEntry* e = m_xOverlays.First(); e != m_xOverlays.End(); e = e->next) {
    COverlayData* record = recordOf(e);
    if (!record->m_pxOverlay) return;
    CFWorldNodeOverlay& root = record->m_pxOverlay->root;
    switch (record->m_eState) {
      case OVERLAYSTATE_SHOWN: {
        const TECVariableOverlaySetParameters* c = classOf(record);
        if (!c) return;
        // A timer of 0 means no time limit, so a class with a displayTime of 0 stays until it is
        // hidden by request.
        if (c->noTimeOut || record->m_fDisplayTimer == 0.0f) break;
        record->m_fDisplayTimer -= CFSystem::deltaTSeconds;
        if (record->m_fDisplayTimer <= 0.0f) {
          record->m_fDisplayTimer = 0.0f;
          // Hides by variable, so other showing overlays of the same variable go too, unless their
          // class is fixed.
          HideOverlay(c->variable);
        }
        break;
      }
      case OVERLAYSTATE_SLIDINGIN:
      case OVERLAYSTATE_SLIDINGOUT:
        // Settling too early would cut a slide short, as the hidden state takes the node away.
        // Slides of zero time are settled here as well.
        if (!propertiesAltering(root) && !root.properties[FOVERLAY_X].changed && !root.properties[FOVERLAY_Y].changed)
          SetState(record, record->m_eState == OVERLAYSTATE_SLIDINGIN ? OVERLAYSTATE_SHOWN : OVERLAYSTATE_HIDDEN);
        break;
      case OVERLAYSTATE_FADINGIN:
      case OVERLAYSTATE_FADINGOUT:
        // Moving on to shown goes through SetState, which is what starts the display timer.
        if (!propertiesAltering(root))
          SetState(record, record->m_eState == OVERLAYSTATE_FADINGIN ? OVERLAYSTATE_SHOWN : OVERLAYSTATE_HIDDEN);
        break;
      default: break;
    }
  }
}

void COverlayManager::SetAspectRatio(int numerator, int denominator) {
  if (numerator == m_nAspectNumerator && denominator == m_nAspectDenominator) return;
  m_nAspectNumerator = numerator;
  m_nAspectDenominator = denominator;
  const float aspect = denominator ? float(numerator) / float(denominator) : 0.0f;
  // Narrows x and widens y by the same amount relative to 4:3. For 16:9 the quotient is 0.75 and k
  // is 0.125, giving scales of 0.875 and 1.125; 4:3 gives 0 and leaves the scale at 1, as does a
  // zero numerator or denominator.
  const float k = aspect != 0.0f ? 0.5f * (1.0f - (4.0f / 3.0f) / aspect) : 0.0f;
  for (int i = 0; feModeStack && i < feModeStack->Count(); ++i) {
    CFMode* mode = feModeStack->ModeAt(i);
    // The flag is what makes the cast to CFMode_World below valid.
    if (!mode || !(mode->modeFlags & FMODEFLAG_WORLD)) continue;
    CFMode_World* world = static_cast<CFMode_World*>(mode);
    for (int s = 0; s < world->sectorCount; ++s) {
      CFWorldSector* sector = world->sectorTable ? world->sectorTable[s] : nullptr;
      CFWorldNode* head = sector ? sector->typeRings[FNODETYPE_OVERLAYSET] : nullptr;
      if (!head) continue;
      CFWorldNode* node = head;
      // The nodes of a type form a ring, so the walk handles the head first and ends when it comes
      // round to it again.
      do {
        static_cast<CFWorldNodeOverlaySet*>(node)->root.AlterToScale(1.0f - k, 1.0f + k, 0.0f, 0, 0);
        node = node->nextOfType;
      } while (node && node != head);
    }
  }
  m_fAspect = aspect;
}

// 125 seconds give 2:05 and 45 give 45, or 0:45 with alwaysMinutes. The seconds are padded to two
// digits only after minutes.
void COverlayManager::ConvertSecondsToTime(unsigned short* text, int length, int seconds, int alwaysMinutes) {
  if (!text || length <= 0) return;
  const int minutes = seconds / 60;
  const int rest = seconds - 60 * minutes;
  if (alwaysMinutes || minutes > 0)
    bkStringNSprintf16(text, unsigned(length), "%d:%02d", minutes, rest);
  else
    bkStringNSprintf16(text, unsigned(length), "%d", rest);
}

// Null until there is resident data, so callers have to test the result.
COverlayManager* fResidentOverlayManager() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxOverlayManager : nullptr;
}

// Fills the table through which other code reaches the manager. Apart from destroy, the entries
// that take a manager use it without a test, so it must not be null.
void fInstallOverlayManagerHooks() {
  g_hudHooks.create = []() -> COverlayManager* { return GAME_NEW COverlayManager(); };
  g_hudHooks.destroy = [](COverlayManager* m) { delete m; };
  g_hudHooks.showOverlayByType = [](COverlayManager* m, int v) { m->ShowOverlayByType(v); };
  g_hudHooks.hideOverlayByType = [](COverlayManager* m, int v, int instant) { m->HideOverlayByType(v, instant); };
  g_hudHooks.restoreHud = [](COverlayManager* m, int instant) { m->RestoreHud(instant); };
  g_hudHooks.suspendHud = [](COverlayManager* m, int instant) { m->SuspendHud(instant); };
  g_hudHooks.resetHudHidden = [](COverlayManager* m) { m->ResetHudSuspension(); };
  g_hudHooks.postUpdate = [](COverlayManager* m) { m->PostUpdate(); };
  g_hudHooks.setAspectRatio = [](COverlayManager* m, int n, int d) { m->SetAspectRatio(n, d); };
  g_hudHooks.clearObjectiveSlots = [](COverlayManager* m) { m->ClearObjectiveSlots(); };
  g_hudHooks.showObjectiveCounter = [](COverlayManager* m, int kind) { m->ShowObjectiveCounter(kind); };
  g_hudHooks.showProgressCounter = [](COverlayManager* m, int type) { m->ShowProgressCounter(type); };
  g_hudHooks.refreshWorldSets = [](COverlayManager* m, CFMode_World* world) { m->RefreshWorldSets(world); };
  g_hudHooks.setInfo = [](COverlayManager* m, int v, unsigned int text, int priority, float seconds) {
    COverlayData* record = m->FindOverlayByGameType(EQMVGameVariable(v), OVERLAYFIND_ANY, nullptr);
    // Only the variable's first overlay is considered, and one that is not a COverlayVariableInfo
    // is left alone.
    if (auto* info = record ? dynamic_cast<COverlayVariableInfo*>(record->m_pxOverlay) : nullptr)
      info->SetInfo(text, priority, seconds);
  };
}
