/*
 * Runs a front-end menu as a ring of bubbles that turns to the selected one. Opening sets sizes,
 * locks and labels and waits for the bubbles to arrive, Idle reads the controller, Rotating waits
 * for the turn, and Closing sends the bubbles away. Update steps the states and then gives each
 * bubble its target place from the current angle, which moves towards the selected index times the
 * angle step. The open menu is kept in the front end's m_pxCurrentMenuGroup. Outside code reaches
 * the menus through the hook table that fInstallFrontEndHooks fills.
 */
#include "game/hud/frontend/CGroupFrontEndMenu.h"

#include <cmath>
#include <cstring>

#include "framework/CFController.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/frontend/CGameCreditsOverlay.h"
#include "game/hud/frontend/CGameMode_Shop.h"
#include "game/hud/frontend/CGameMode_ShowcaseTransWorld.h"
#include "game/hud/frontend/CPropFrontEndMenuBubble.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr int kBackChannel = 3;
constexpr int kSpawnChannel = 5;
// As a share of the stick's range: 327 out of 32760 is ignored, 328 scrolls.
constexpr float kTurnThreshold = 0.01f;
constexpr float kStickRange = 32760.0f;

CGameMode_FullFrontEnd* frontEnd() { return static_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd); }

CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}

// The root overlay of an overlay set, or the overlay itself.
CFWorldNodeOverlay* titleOverlay(CFWorldNode* node) {
  if (!node) return nullptr;
  // Points into the set node itself, so the result lives only as long as that node.
  if (node->type == FNODETYPE_OVERLAYSET) return &static_cast<CFWorldNodeOverlaySet*>(node)->root;
  return asOverlay(node);
}

// Heard when a menu gives way to its parent, while menu sounds are allowed.
void menuBackSound() {
  CFMode* menu = g_globalData.m_pxPauseMenu;
  if (menu && g_globalData.m_boMenuSoundsAllowed && menu->soundContext)
    menu->soundContext->PlaySound(bkStringCRC("s_menu_back.wav", 0), 255, 0);
}

bool pressed(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  return c && c->edge != 0;
}

int32_t value(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  return c ? c->value : 0;
}

void labelAlpha(CPropFrontEndMenuBubble* bubble, int alpha, float seconds, bool show) {
  CFWorldNodeOverlay* label = bubble ? asOverlay(bubble->m_pxLabel) : nullptr;
  if (!label) return;
  label->AlterToAlpha(uint8_t(alpha), seconds, 0);
  if (show) label->ShowNode(1);
}

void frontEndSound(const char* name, int volume) {
  CGameMode_FullFrontEnd* fe = frontEnd();
  if (fe && fe->soundContext) fe->soundContext->PlaySound(bkStringCRC(name, 0), volume, 0);
}

bool levelUnlocked(int index) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // An index outside the progress's words counts as locked.
  if (!progress || index < 0 || index >= NOOF_LEVELREFERENCES) return false;
  return progress->m_anCommittedLevelState[index] != 0;
}

// True only when the settings exist, which is why callers can read m_pxParameters after it without
// a check.
bool isLockedBubbleOf(const CPropFrontEndMenuBubble* b, int action) {
  return b && b->classNameCrc == bkConstStringCRC("CPropLockedFrontEndMenuBubble") && b->m_pxParameters &&
         b->m_pxParameters->m_iAction == action;
}

bool isLockedLevelBubble(const CPropFrontEndMenuBubble* b) { return isLockedBubbleOf(b, FEBUBBLE_STARTLEVEL); }

// No unlock names the band's bubble: it stays locked until the band has something to play, one of its items
// unlocked. Taken with every other lock, when its menu opens or the locks are taken again.
void lockBandBubble(CPropFrontEndMenuBubble* b) {
  if (!isLockedBubbleOf(b, FEBUBBLE_BANDGAME)) return;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  b->SetLocked(!(progress && progress->AnyBandItemUnlocked()));
}

void hookInput(CGroupFrontEndMenu* group, int player) { group->Input(player); }
void hookPreRender(CGroupFrontEndMenu* group) { group->PreRender(); }
CFController* hookController(const CGroupFrontEndMenu* group) { return group->m_pxController; }
// Gives each bubble its own random direction scaled to amount, so they do not shake as one. A draw
// of (0.3, 0, 0.4) has length 0.5, and amount 5 turns it into (3, 0, 4). An amount of 0 puts the
// offsets back to zero, and a zero-length draw does too instead of dividing by zero.
void hookShake(CGroupFrontEndMenu* group, float amount) {
  for (int i = 0; i < group->memberCount; ++i) {
    CPropFrontEndMenuBubble* b = group->Bubble(i);
    if (!b) continue;
    if (amount == 0.0f) {
      b->m_afShakeOffset[0] = b->m_afShakeOffset[1] = b->m_afShakeOffset[2] = 0.0f;
      continue;
    }
    float v[3];
    for (float& c : v) c = 2.0f * (float(bkRandomDraw()) / 32767.0f) - 1.0f;
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) b->m_afShakeOffset[k] = length > 0.0f ? v[k] / length * amount : 0.0f;
  }
}
void hookSetLocked(CFWorldNode* node, int locked) {
  if (CPropFrontEndMenuBubble* b = fFrontEndBubble(node)) b->SetLocked(locked);
}
CGameMode_TransitionWorld* hookMakeShowcaseTransition(const char* world, const char* next, int flag) {
  return GAME_NEW CGameMode_ShowcaseTransWorld(world, next, QMVTRANSITION_SHOWCASE, flag & 1);
}
void hookStartCredits(CFWorldNode* node, CFStringTableResource* table) {
  CGameCreditsOverlay* overlay = fGameCreditsOverlay(node);
  if (!overlay) return;
  if (table) overlay->m_pxStringTable = table;
  overlay->Init();
  overlay->Start();
}
void hookCloseAfterLoad(CGroupFrontEndMenu* group) {
  if (group) group->CloseAfterLoad();
}
void hookUpdateLockedStatus(CGroupFrontEndMenu* group) {
  if (group) group->UpdateBubbleLockedStatus();
}
}  // namespace

CFMode_World* hookMakeShop() {
  auto* shop = GAME_NEW CGameMode_Shop();
  if (shop) shop->SetWorld("Full FrontEnd Shop World", "", nullptr);
  return shop;
}

void fInstallFrontEndHooks() {
  // Filled by position, so this order must follow the table's fields. Several hooks share a
  // signature, hookPreRender and hookCloseAfterLoad among them, and swapping those would still
  // compile.
  g_frontEndHooks = {hookInput,     hookPreRender, hookController,
                     hookShake,     hookSetLocked, hookMakeShop,
                     hookMakeShowcaseTransition, hookStartCredits, hookUpdateLockedStatus, hookCloseAfterLoad};
}

CFWorldNode* NodeFactory_CGroupFrontEndMenu() { return gNodeFactory<CGroupFrontEndMenu>(); }

// Takes the group from the state system's owner by an unchecked cast, so these states may only be
// set up on a system owned by a CGroupFrontEndMenu, as the constructor does. The states use group
// without a null test.
void CFrontEndMenuState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  group = stateSystem ? static_cast<CGroupFrontEndMenu*>(stateSystem->owner) : nullptr;
}

CGroupFrontEndMenu::CGroupFrontEndMenu() : m_xStates(this, "Front End Menu States") {
  nodeFlags |= 0x80000000u;
  pollingFlags |= FPOLL_UPDATE;
  m_xOpening.Setup("Opening", &m_xStates);
  m_xIdle.Setup("Idle", &m_xStates);
  m_xRotating.Setup("Rotating", &m_xStates);
  m_xClosing.Setup("Closing", &m_xStates);
}

CGroupFrontEndMenu::~CGroupFrontEndMenu() {
  CGameMode_FullFrontEnd* fe = frontEnd();
  // Clears the pointer only when it still names this menu, so destroying an old menu does not
  // unset one opened since.
  if (fe && fe->m_pxCurrentMenuGroup == this) fe->m_pxCurrentMenuGroup = nullptr;
}

// Null for a bad index or a missing array. The loops that call it skip a null result, but such a
// member still counts in memberCount and so keeps its place on the ring.
CPropFrontEndMenuBubble* CGroupFrontEndMenu::Bubble(int index) const {
  if (!members || index < 0 || index >= memberCount) return nullptr;
  return fFrontEndBubble(members[index]);
}

void CGroupFrontEndMenu::PostLoadFixup(CFMode_World* world, int pass) {
  m_pxParameters = static_cast<TECGroupFrontEndMenuParameters*>(fFrontEndClassSettings(entityClass, FENTCLASS_GROUPFRONTENDMENU));
  CFWorldNodeGroup::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    // This menu starts on its first member, whatever its settings name; that must be set before
    // layOut reads initialBubble.
    if (m_pxParameters && nameCrc == bkStringCRC("2g video menu group", 0) && memberCount > 0 && members[0]) {
      m_pxParameters->initialBubble.node = members[0];
      m_pxParameters->initialBubble.crc = members[0]->nameCrc;
    }
    for (int i = 0; i < memberCount; ++i)
      if (CPropFrontEndMenuBubble* b = Bubble(i)) b->m_pxGroup = this;
    if (memberCount <= 0) bkPrintf("CGroupFrontEndMenu: ERROR - menu 0x%08X has no bubbles, it takes no input\n", nameCrc);
    layOut(1);
  }
  if (pass != fLastFixupPassNumber) return;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  const uint32_t remembered = progress ? progress->m_unLastFrontEndBubbleCRC : 0;
  // A remembered menu wins: when the CRC is not 0 only a menu of that name opens, and rootMenu
  // counts only when nothing is remembered. The CRC is compared with the menu's own name, not a
  // bubble's.
  if (remembered ? remembered == nameCrc : (m_pxParameters && m_pxParameters->rootMenu)) Open();
}

// Wraps at both ends: with five members and 0 selected, previous is 4 and next is 1. With two
// members both are the same bubble, a case the scroll methods treat apart.
void CGroupFrontEndMenu::neighbours() {
  const int n = memberCount > 0 ? memberCount : 1;
  m_nPrevious = m_nSelected - 1 < 0 ? n - 1 : m_nSelected - 1;
  m_nNext = m_nSelected + 1 >= n ? 0 : m_nSelected + 1;
}

void CGroupFrontEndMenu::layOut(int firstPass) {
  (void)firstPass;
  m_nSelected = 0;
  if (m_pxParameters && m_pxParameters->initialBubble.node)
    for (int i = 0; i < memberCount; ++i)
      if (members[i] == m_pxParameters->initialBubble.node) m_nSelected = i;
  neighbours();
  // Five members are about 1.257 radians, or 72 degrees, apart; an empty menu gets 0 instead of a
  // division by zero.
  m_fAngleStep = memberCount > 0 ? kTwoPi / float(memberCount) : 0.0f;
  if (m_pxParameters) {
    CFWorldNode* c = m_pxParameters->controller.node;
    m_pxController = c && c->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(c)->controller : nullptr;
    m_fTilt = -m_pxParameters->tiltDegrees * kDegrees;
    m_fSelectedScale = m_pxParameters->selectedScale;
    m_fNormalScale = m_pxParameters->normalScale;
    m_fPreviousScale = m_pxParameters->previousScale;
    m_fNextScale = m_pxParameters->nextScale;
    std::memcpy(m_afRingOffset, m_pxParameters->ringOffset, sizeof m_afRingOffset);
    m_afRingOffset[3] = 1.0f;
    // Spreads 126 steps of alpha over the ring's diameter: a radius of 63 gives 1 for each unit. A
    // radius of 0 gives a rate of 0 instead of a division by zero.
    m_fLabelFadeRate = m_pxParameters->ringRadius > 0.0f ? 126.0f / (2.0f * m_pxParameters->ringRadius) : 0.0f;
    if (CFWorldNodeOverlay* title = titleOverlay(m_pxParameters->titleLabelSet.node)) {
      title->AlterToColour(127, 127, 127, 0, 0.001f, 0);
      m_pxParameters->titleLabelSet.node->ShowNode(0);
    }
  }
  m_fCurrentAngle = m_fTargetAngle = bmVanillaAngularLimit(float(m_nSelected) * m_fAngleStep);
}

void CGroupFrontEndMenu::RecalculateBubblePositions() { layOut(0); }

void CGroupFrontEndMenu::Open() {
  if (nameCrc == bkStringCRC("2a story mode group", 0) && m_pxParameters) {
    const char* first = (g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) ? "2 Story Mode Continue"
                                                                               : "1 Story Mode New Game";
    for (int i = 0; i < memberCount; ++i)
      if (members[i] && members[i]->nameCrc == bkStringLwrCRC(first, 0)) {
        m_pxParameters->initialBubble.node = members[i];
        m_pxParameters->initialBubble.crc = members[i]->nameCrc;
      }
    // Has to come before the Opening state: layOut fades out and hides the title, and Opening's
    // GainFocus brings it back. It also moves the selection to the initialBubble just chosen.
    RecalculateBubblePositions();
  }
  if (CGameMode_FullFrontEnd* fe = frontEnd()) fe->m_pxCurrentMenuGroup = this;
  bkPrintf("CGroupFrontEndMenu: menu 0x%08X opens\n", nameCrc);
  ChangeStateNow(&m_xOpening);
}

// Applies the change now rather than at the next Update, so a caller can close this menu and open
// its parent in the same call. A refused change does nothing.
void CGroupFrontEndMenu::ChangeStateNow(Util_CState* state) {
  if (!m_xStates.ChangeToState(state)) return;
  m_xStates.ApplyPendingState();
  bkPrintf("CGroupFrontEndMenu: menu 0x%08X %s\n", nameCrc, state->name);
}

void CGroupFrontEndMenu::Update() {
  CFWorldNodeGroup::Update();
  m_xStates.Update();
  if (m_xStates.pendingState) m_xStates.ApplyPendingState();
  UpdateBubblesPositions();
}

void CGroupFrontEndMenu::Input(int) {
  if (memberCount <= 0) return;
  m_xStates.Input();
}

void CGroupFrontEndMenu::PreRender() {
  for (int i = 0; i < memberCount; ++i)
    if (CPropFrontEndMenuBubble* b = Bubble(i)) b->PreRender();
}

// Turns the point (0, 0, -radius) by the bubble's angle, then tilts it, then adds the offset and
// distance; adding them earlier would swing and tilt them too. With four members and member 1
// selected the step is 90 degrees, so at rest member 1 is at angle 0 and member 0 at 90.
void CGroupFrontEndMenu::RingPosition(int i, float* out) const {
  const float radius = m_pxParameters ? m_pxParameters->ringRadius : 0.0f;
  const float theta = bmVanillaAngularLimit(m_fCurrentAngle - float(i) * m_fAngleStep);
  const float v[3] = {0.0f, 0.0f, -radius};
  bmVanillaVectorRotateY(out, v, theta);
  bmVanillaVectorRotateX(out, m_fTilt);
  for (int k = 0; k < 3; ++k) out[k] += m_afRingOffset[k];
  out[2] += FRONT_END_MENU_DISTANCE;
  out[3] = 1.0f;
}

void CGroupFrontEndMenu::UpdateBubblesPositions() {
  if (m_fCurrentAngle != m_fTargetAngle) {
    m_fCurrentAngle = bmVanillaAngularLimit(m_fCurrentAngle);
    m_fTargetAngle = bmVanillaAngularLimit(m_fTargetAngle);
    const float d = bmVanillaFindShortestAngleSigned(m_fTargetAngle, m_fCurrentAngle);
    const float step = kTurnPerSixtieth * CFSystem::deltaT60ths;
    if (std::fabs(d) != 0.0f) {
      // When no more than one step is left the angle snaps to the target, so the ring neither
      // overshoots nor swings about it. With a step of 0.03 and 0.05 to go, one frame turns 0.03
      // and the next snaps over the remaining 0.02.
      if (std::fabs(d) > step)
        m_fCurrentAngle += d > 0.0f ? -step : step;
      else
        m_fCurrentAngle = m_fTargetAngle;
    }
  }
  for (int i = 0; i < memberCount; ++i)
    if (CPropFrontEndMenuBubble* b = Bubble(i)) RingPosition(i, b->m_afTargetPosition);
}

void CGroupFrontEndMenu::ShowHintsForSelected() {
  CGameMode_FullFrontEnd* fe = frontEnd();
  if (!fe || !m_pxParameters) return;
  const TECGroupFrontEndMenuParameters& p = *m_pxParameters;
  const CPropFrontEndMenuBubble* b = Selected();
  // For a locked bubble the select and play hints go off, while back and rotate stay as the
  // settings have them.
  if (b && b->Locked())
    fe->EnableHintStrings(0, p.showBack, p.showRotate, 0);
  else
    fe->EnableHintStrings(p.showSelect, p.showBack, p.showRotate, p.showPlay);
}

// Sizes change in two parts around the move of m_nSelected. With five bubbles and 0 selected,
// bubble 4 first goes to the normal size; then 1 is selected, 2 becomes next and 0 previous. With
// one or two bubbles next and previous coincide, so only the selected one is resized, once on each
// side of the move.
void CGroupFrontEndMenu::ScrollToTheRight() {
  labelAlpha(Selected(), 1, 1.0f, false);
  const bool ring = memberCount > 2;
  if (ring) {
    if (CPropFrontEndMenuBubble* b = Bubble(m_nPrevious)) b->StartScaleTween(m_fPreviousScale, m_fNormalScale, 1.0f);
  } else if (CPropFrontEndMenuBubble* b = Selected()) {
    b->StartScaleTween(m_fSelectedScale, m_fNormalScale, 1.0f);
  }
  labelAlpha(Selected(), 1, 1.0f, true);
  m_nSelected = m_nSelected + 1 >= memberCount ? 0 : m_nSelected + 1;
  neighbours();
  if (ring) {
    if (CPropFrontEndMenuBubble* b = Bubble(m_nNext)) b->StartScaleTween(m_fNormalScale, m_fNextScale, 1.0f);
    if (CPropFrontEndMenuBubble* b = Bubble(m_nPrevious)) b->StartScaleTween(m_fSelectedScale, m_fPreviousScale, 1.0f);
    if (CPropFrontEndMenuBubble* b = Selected()) b->StartScaleTween(m_fPreviousScale, m_fSelectedScale, 1.0f);
  } else if (CPropFrontEndMenuBubble* b = Selected()) {
    b->StartScaleTween(m_fNormalScale, m_fSelectedScale, 1.0f);
  }
  labelAlpha(Selected(), 127, 1.0f, true);
  // With five members, going from the last bubble to the first drops the target from 288 to 0
  // degrees; UpdateBubblesPositions takes the shorter way and turns on by 72.
  m_fTargetAngle = bmVanillaAngularLimit(float(m_nSelected) * m_fAngleStep);
  ShowHintsForSelected();
}

void CGroupFrontEndMenu::ScrollToTheLeft() {
  labelAlpha(Selected(), 1, 1.0f, false);
  const bool ring = memberCount > 2;
  if (ring) {
    if (CPropFrontEndMenuBubble* b = Bubble(m_nNext)) b->StartScaleTween(m_fNextScale, m_fNormalScale, 1.0f);
  } else if (CPropFrontEndMenuBubble* b = Selected()) {
    b->StartScaleTween(m_fSelectedScale, m_fNormalScale, 1.0f);
  }
  labelAlpha(Selected(), 1, 1.0f, true);
  m_nSelected = m_nSelected - 1 < 0 ? memberCount - 1 : m_nSelected - 1;
  neighbours();
  if (ring) {
    if (CPropFrontEndMenuBubble* b = Bubble(m_nNext)) b->StartScaleTween(m_fSelectedScale, m_fNextScale, 1.0f);
    if (CPropFrontEndMenuBubble* b = Bubble(m_nPrevious)) b->StartScaleTween(m_fNormalScale, m_fPreviousScale, 1.0f);
    if (CPropFrontEndMenuBubble* b = Selected()) b->StartScaleTween(m_fNextScale, m_fSelectedScale, 1.0f);
  } else if (CPropFrontEndMenuBubble* b = Selected()) {
    b->StartScaleTween(m_fNormalScale, m_fSelectedScale, 1.0f);
  }
  labelAlpha(Selected(), 127, 1.0f, true);
  m_fTargetAngle = bmVanillaAngularLimit(float(m_nSelected) * m_fAngleStep);
  ShowHintsForSelected();
}

void CGroupFrontEndMenu::UpdateBubbleLockedStatus() {
  for (int i = 0; i < memberCount; ++i) {
    CPropFrontEndMenuBubble* b = Bubble(i);
    if (!b) continue;
    b->ChangeState(CPropFrontEndMenuBubble::STATE_WAITINGTOAPPEAR);
    // Level locks are taken again whatever m_bTransitionFlag says, unlike in Opening, which leaves
    // a level bubble with that flag as it is.
    if (isLockedLevelBubble(b)) b->SetLocked(!levelUnlocked(b->m_pxParameters->m_iUnlockIndex));
    lockBandBubble(b);
  }
  ShowHintsForSelected();
}

void CFrontEndMenuStateOpening::GainFocus() {
  CGroupFrontEndMenu* g = group;
  firstPassDone = 0;
  if (g->m_pxParameters)
    if (CFWorldNode* set = g->m_pxParameters->titleLabelSet.node) {
      if (CFWorldNodeOverlay* title = titleOverlay(set)) title->AlterToColour(127, 127, 127, 127, 1.0f, 0);
      set->ShowNode(1);
    }
  for (int i = 0; i < g->memberCount; ++i) {
    CPropFrontEndMenuBubble* b = g->Bubble(i);
    if (!b) continue;
    b->ChangeState(CPropFrontEndMenuBubble::STATE_WAITINGTOAPPEAR);
    if (isLockedLevelBubble(b) && !b->m_pxParameters->m_bTransitionFlag)
      b->SetLocked(!levelUnlocked(b->m_pxParameters->m_iUnlockIndex));
    lockBandBubble(b);
    if (i == g->m_nSelected) {
      b->StartScaleTween(g->m_fSelectedScale, g->m_fSelectedScale, 0.0f);
      if (CFWorldNodeOverlay* label = asOverlay(b->m_pxLabel)) {
        // Set to 0 first so that the one-second fade starts from clear.
        label->AlterToAlpha(0, 0.0f, 0);
        label->AlterToAlpha(127, 1.0f, 0);
      }
    } else {
      // Next is tested before previous, so in a two-bubble menu, where both name the same bubble,
      // it gets the next size.
      const float s = i == g->m_nNext ? g->m_fNextScale : i == g->m_nPrevious ? g->m_fPreviousScale : g->m_fNormalScale;
      b->StartScaleTween(s, s, 0.0f);
      labelAlpha(b, 1, 0.0f, false);
    }
    if (b->m_pxLabel) b->m_pxLabel->ShowNode(1);
  }
  timer = 1.0f;
  g->ShowHintsForSelected();
}

// Waits a second, then sets the title text and logos once, then checks each frame until the
// bubbles are near their targets. One bubble out of place returns early and keeps the menu from
// going Idle.
void CFrontEndMenuStateOpening::Update() {
  CGroupFrontEndMenu* g = group;
  timer -= CFSystem::deltaTSeconds;
  if (timer > 0.0f) return;
  CGameMode_FullFrontEnd* fe = frontEnd();
  if (!firstPassDone) {
    firstPassDone = 1;
    g->ShowHintsForSelected();
    if (fe && fe->m_pxMenuLabelOverlay && g->m_pxParameters) {
      fe->m_pxMenuLabelOverlay->ShowNode(g->m_pxParameters->showMenuLabel ? 1 : 0);
      fe->m_pxMenuLabelOverlay->SetString(g->m_pxParameters->titleStringCrc, 0);
    }
    if (fe && fe->m_apxLogoOverlays[0]) fe->m_apxLogoOverlays[0]->AlterToAlpha(g->HasParent() ? 0 : 127, 1.0f, 0);
    if (fe && fe->m_apxLogoOverlays[1] && !g->HasParent()) fe->m_apxLogoOverlays[1]->AlterToAlpha(127, 1.0f, 0);
  }
  for (int i = 0; i < g->memberCount; ++i) {
    const CPropFrontEndMenuBubble* b = g->Bubble(i);
    if (!b || !b->currentTransform) continue;
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const float d = b->currentTransform->position[k] - b->m_afTargetPosition[k];
      d2 += d * d;
    }
    if (d2 > CGroupFrontEndMenu::kInPlaceDistance * CGroupFrontEndMenu::kInPlaceDistance) return;
  }
  g->ChangeStateNow(&g->m_xIdle);
}

CGroupFrontEndMenu* CGroupFrontEndMenu::ParentMenu() const {
  CFWorldNode* parent = m_pxParameters ? m_pxParameters->parentMenu.node : nullptr;
  // Type and class name are both checked before the cast; null means there is nowhere to go back
  // to.
  if (!parent || parent->type != FNODETYPE_GROUP || parent->classNameCrc != bkConstStringCRC("CGroupFrontEndMenu"))
    return nullptr;
  return static_cast<CGroupFrontEndMenu*>(parent);
}

void CGroupFrontEndMenu::CloseAfterLoad() {
  CGroupFrontEndMenu* parent = ParentMenu();
  if (!parent) return;
  // Set before the change because Closing's GainFocus reads it to choose between bursting and
  // leaving.
  m_boGoingBack = 1;
  ChangeStateNow(&m_xClosing);
  if (m_pxParameters)
    if (CFWorldNodeOverlay* title = titleOverlay(m_pxParameters->titleLabelSet.node))
      title->AlterToColour(127, 127, 127, 0, 1.0f, 0);
  parent->Open();
  menuBackSound();
}

void CFrontEndMenuStateIdle::Input() {
  CGroupFrontEndMenu* g = group;
  CGameMode_FullFrontEnd* fe = frontEnd();
  const CFController* c = g->m_pxController;
  auto close = [&](int back) {
    g->m_boGoingBack = back;
    g->ChangeStateNow(&g->m_xClosing);
    // Has to happen before the next menu opens, since Open stores itself here; clearing afterwards
    // would drop the new menu.
    if (fe) fe->m_pxCurrentMenuGroup = nullptr;
    if (g->m_pxParameters)
      if (CFWorldNodeOverlay* title = titleOverlay(g->m_pxParameters->titleLabelSet.node)) title->AlterToAlpha(0, 1.0f, 0);
  };
  if (pressed(c, kBackChannel)) {
    CGroupFrontEndMenu* parent = g->ParentMenu();
    if (!parent) return;
    close(1);
    parent->Open();
    menuBackSound();
    frontEndSound("s_fe_back.wav", 225);
    return;
  }
  const int selectChannel = g->m_pxParameters ? g->m_pxParameters->selectChannel : 2;
  if (pressed(c, selectChannel)) {
    CPropFrontEndMenuBubble* b = g->Selected();
    const int action = b && b->m_pxParameters ? b->m_pxParameters->m_iAction : FEBUBBLE_NOTHING;
    if (action == FEBUBBLE_NOTHING) return;
    // Opening a menu closes this one, and starting a level does so only when it is unlocked. A
    // locked level still gets PerformAction, with this menu left open.
    if (action == FEBUBBLE_OPENMENU || (action == FEBUBBLE_STARTLEVEL && !b->Locked())) close(0);
    b->PerformAction();
    frontEndSound("s_fe_select.wav", 225);
    return;
  }
  // Reads the level, not an edge, so a stick held over scrolls again each time the ring returns to
  // Idle.
  const float turn = float(value(c, 0)) / kStickRange;
  if (std::fabs(turn) > kTurnThreshold) {
    if (turn > 0.0f)
      g->ScrollToTheRight();
    else
      g->ScrollToTheLeft();
    if (fe) fe->m_fAttractTimer = 0.0f;
    g->ChangeStateNow(&g->m_xRotating);
  }
  if (pressed(c, kSpawnChannel) && fe) fe->SpawnRandomBubbles(g);
}

void CFrontEndMenuStateRotating::Update() {
  CGroupFrontEndMenu* g = group;
  // Being close is enough here: UpdateBubblesPositions runs in any state and finishes the turn.
  if (std::fabs(bmVanillaFindShortestAngleSigned(g->m_fTargetAngle, g->m_fCurrentAngle)) < CGroupFrontEndMenu::kIdleWithin)
    g->ChangeStateNow(&g->m_xIdle);
}

void CFrontEndMenuStateClosing::GainFocus() {
  CGroupFrontEndMenu* g = group;
  for (int i = 0; i < g->memberCount; ++i) {
    CPropFrontEndMenuBubble* b = g->Bubble(i);
    if (!b) continue;
    // Only the chosen bubble bursts, and only when moving on; going back, all of them leave alike.
    const bool burst = i == g->m_nSelected && !g->m_boGoingBack;
    b->ChangeState(burst ? CPropFrontEndMenuBubble::STATE_BURST : CPropFrontEndMenuBubble::STATE_WAITINGTOLEAVE);
  }
}
