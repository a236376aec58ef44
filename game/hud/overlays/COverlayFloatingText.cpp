/*
 * Another part of the game drives this overlay through a table of plain functions, while the node
 * runs its own life: ShowAt starts the clock, and Update counts it down, projects the point and
 * ends the display. The clock and the drift go on while the point is out of view, so a text can
 * expire without being seen again.
 */
#include "game/hud/overlays/COverlayFloatingText.h"

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/hud/overlays/WorldOverlayProjection.h"
#include "game/props/CMessageManager.h"

CFWorldNode* NodeFactory_COverlayFloatingText() { return gNodeFactory<COverlayFloatingText>(); }

namespace {
// The cast is unchecked: the overlay must be one that asFloatingText has accepted.
COverlayFloatingText* floating(CFWorldNodeOverlay* o) { return static_cast<COverlayFloatingText*>(o); }
const COverlayFloatingText* floating(const CFWorldNodeOverlay* o) { return static_cast<const COverlayFloatingText*>(o); }

CFWorldNodeOverlay* asFloatingText(CFWorldNode* node) { return dynamic_cast<COverlayFloatingText*>(node); }
void setOverlayString(CFWorldNodeOverlay* o, unsigned short* text, unsigned int owner) {
  floating(o)->SetOverlayString(text, owner);
}
unsigned int ownerOf(const CFWorldNodeOverlay* o) { return floating(o)->m_unValue; }
void showAt(CFWorldNodeOverlay* o, const float* position, float seconds) { floating(o)->ShowAt(position, seconds); }
// Hands out the address of the field, so the holder can change the remaining time as well as read
// it.
float* displayTime(CFWorldNodeOverlay* o) { return &floating(o)->m_fTimeLeft; }
void classTiming(const CFWorldNodeOverlay* o, float* seconds, float* scale) {
  const auto* c = fWorldOverlayClassSettings<TECFloatingTextOverlayParameters>(o->entityClass,
                                                                                FENTCLASS_FLOATINGTEXTOVERLAY);
  *seconds = c ? c->displayTime : 0.0f;
  *scale = c ? c->textScale : 1.0f;
}
}  // namespace

void fInstallFloatingTextHooks() {
  // The initialisers are positional and must follow the member order of TFloatingTextHooks.
  g_floatingTextHooks = TFloatingTextHooks{asFloatingText, setOverlayString, ownerOf, showAt, displayTime, classTiming};
}

COverlayFloatingText::COverlayFloatingText() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

void COverlayFloatingText::SetOverlayString(unsigned short* text, unsigned int value) {
  if (!text) return;
  SetString(text);
  m_unValue = value;
}

void COverlayFloatingText::ShowAt(const float* position, float seconds) {
  if (position)
    for (int i = 0; i < 3; ++i) m_afWorldPosition[i] = position[i];
  m_afWorldPosition[3] = 1.0f;
  m_fTimeLeft = seconds;
  nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
}

void COverlayFloatingText::Update() {
  CFWorldNodeStringOverlay::Update();
  m_fTimeLeft -= CFSystem::deltaTSeconds;
  if (m_fTimeLeft <= 0.0f) {
    m_fTimeLeft = 0.0f;
    // Clears both flags that ShowAt sets, so another ShowAt brings the node back.
    nodeFlags &= ~(FNODE_SHOWN | FNODE_ENABLED);
    return;
  }
  float p[4];
  int clip = 0;
  fProjectWorldOverlayPoint(p, m_afWorldPosition, &clip);
  const bool shown = (nodeFlags & FNODE_SHOWN) != 0;
  // Being out of view clears only the shown state; the node stays enabled and can return while
  // time is left.
  if (clip == 0) {
    if (!shown) ShowNode(1);
    AlterPosition(p[0], p[1], p[0], p[1], 0.0f, 0.0f, 0, 0, 0);
  } else if (shown) {
    ShowNode(0);
  }
  const auto* c = fWorldOverlayClassSettings<TECFloatingTextOverlayParameters>(entityClass,
                                                                                FENTCLASS_FLOATINGTEXTOVERLAY);
  if (!c) return;
  // The drift follows the projection, so it appears in the next frame. A speed of 60 over 0.05
  // seconds moves the point by 3; the third coordinate stays.
  m_afWorldPosition[0] += c->speedX * CFSystem::deltaTSeconds;
  m_afWorldPosition[1] += c->speedY * CFSystem::deltaTSeconds;
}
