/*
 * Pulses an overlay's alpha with a timer that restarts each period and a flag that flips between
 * rising and falling. An update moves the timer, works out the alpha, holds it to its limits and
 * applies it. The fixup picks a random time and direction, so several such overlays need not pulse
 * together.
 */
#include "game/hud/frontend/CFullFrontEndOverlay.h"

#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "kernel/random.h"

namespace {
// Overlay alphas stop short of fully opaque.
constexpr int kAlphaCeiling = 126;
}  // namespace

CFWorldNode* NodeFactory_CFullFrontEndOverlay() { return gNodeFactory<CFullFrontEndOverlay>(); }

CFullFrontEndOverlay::CFullFrontEndOverlay() { pollingFlags |= FPOLL_UPDATE; }

CFullFrontEndOverlay::~CFullFrontEndOverlay() = default;

void CFullFrontEndOverlay::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  const auto* p = static_cast<const TECFullFrontEndOverlayParameters*>(
      fFrontEndClassSettings(entityClass, FENTCLASS_FULLFRONTENDOVERLAY));
  int startingAlpha = 50;
  if (p) {
    m_nMaxAlpha = p->maximumAlpha;
    m_nMinAlpha = p->minimumAlpha;
    m_fPeriod = p->period;
    startingAlpha = p->startingAlpha;
  }
  m_fTimer = m_fPeriod * (float(bkRandomDraw()) / 32767.0f);
  m_boRising = float(bkRandomDraw()) / 32767.0f > 0.45f ? 1 : 0;
  m_nAlpha = startingAlpha;
  Update();
}

void CFullFrontEndOverlay::Update() {
  CFWorldNode::Update();
  m_fTimer += CFSystem::deltaTSeconds;
  // A zero period holds the pulse at its ends rather than dividing by it.
  float t = m_fPeriod > 0.0f ? m_fTimer / m_fPeriod : 1.0f;
  if (!m_boRising) t = 1.0f - t;
  // The minimum is added to a share of the whole maximum: with limits 10 and 70, t = 0.5 gives 45,
  // and above about 0.86 the sum passes 70 and is held there below.
  m_nAlpha = int(float(m_nMaxAlpha) * t) + m_nMinAlpha;
  if (m_fTimer >= m_fPeriod) {
    m_fTimer = 0.0f;
    m_boRising = !m_boRising;
  }
  if (m_nAlpha < 0)
    m_nAlpha = 0;
  else if (m_nAlpha < m_nMinAlpha)
    m_nAlpha = m_nMinAlpha;
  // The ceiling beats the class's own maximum, so a maximum of 200 still stops at 126. The limits
  // also keep the value inside the uint8_t it is cast to.
  if (m_nAlpha > kAlphaCeiling)
    m_nAlpha = kAlphaCeiling;
  else if (m_nAlpha > m_nMaxAlpha)
    m_nAlpha = m_nMaxAlpha;
  AlterToAlpha(uint8_t(m_nAlpha), 0.0f, 0);
}
