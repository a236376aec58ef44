/*
 * Runs a platform through a cycle of four states: faded, fading in, solid, fading out.
 * ActivateTemporaryPlatform starts it and Update counts the timers down, while enter does the
 * leaving work of the old state before storing the new one. Opacity and presence in the simulation
 * change separately, so the platform is already solid while still translucent.
 */
#include "game/props/CPropTemporaryPlatform.h"

#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/CFadePropMesh.h"

/// Seconds each fade takes.
constexpr float kFadeTime = 1.0f;

CFWorldNode* NodeFactory_CPropTemporaryPlatform() { return GAME_NEW CPropTemporaryPlatform(); }

void CPropTemporaryPlatform::setOpacity(float opacity) {
  m_fOpacity = opacity;
  if (!actorResource) return;
  actorResource->alpha = opacity;
  actorResource->RefreshRenderPassFlags();
  if (fade) fade->actorAlpha = opacity;  // a camera fade starts from the platform's own opacity
}

void CPropTemporaryPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    if (const TECTemporaryPlatformParameters* s = fTemporaryPlatformSettings(CFWorldNode::entityClass))
      m_fFadedOpacity = s->fadedOpacity;
    return;
  }
  // The last pass relies on the faded opacity read at the first; without settings it stays 1.
  if (pass != fLastFixupPassNumber) return;
  setOpacity(m_fFadedOpacity);
  m_nTempState = TEMPPLATFORM_FADED;
  ExcludeFromSimulation(1);
}

void CPropTemporaryPlatform::ActivateTemporaryPlatform(float duration) {
  // A call in any other state is ignored, so repeated activations neither restart nor extend the
  // cycle.
  if (m_nTempState != TEMPPLATFORM_FADED) return;
  // This timer runs only in the solid state, so a duration of 3 keeps the platform in the
  // simulation for about 5 seconds, fades included.
  m_fSolidTimer = duration;
  ExcludeFromSimulation(0);
  if (duration <= 0.0f) m_bPermanent = 1;
  m_nTempState = TEMPPLATFORM_FADING_IN;
  m_fFadeTimer = kFadeTime;
}

void CPropTemporaryPlatform::enter(int32_t state) {
  switch (m_nTempState) {
    case TEMPPLATFORM_FADING_IN:
      setOpacity(1.0f);
      break;
    case TEMPPLATFORM_FADING_OUT:
      // Collision ends here, not at the start of the fade-out.
      ExcludeFromSimulation(1);
      setOpacity(m_fFadedOpacity);
      break;
    case TEMPPLATFORM_SOLID:
      // Arms the fade-out that follows.
      m_fFadeTimer = kFadeTime;
      break;
    case TEMPPLATFORM_FADED:
      ExcludeFromSimulation(0);
      break;
    default:
      break;
  }
  m_nTempState = state;
}

void CPropTemporaryPlatform::Update() {
  CPropPlatform::Update();
  const float dt = CFSystem::deltaTSeconds;
  switch (m_nTempState) {
    case TEMPPLATFORM_FADING_IN:
      m_fFadeTimer -= dt;
      // The timer serves as the remaining fraction only because kFadeTime is 1. With a faded
      // opacity of 0.2 and 0.5 seconds left, this gives 0.6.
      if (m_fFadeTimer > 0.0f)
        setOpacity(1.0f - (1.0f - m_fFadedOpacity) * m_fFadeTimer);
      else
        enter(TEMPPLATFORM_SOLID);
      break;
    case TEMPPLATFORM_FADING_OUT:
      m_fFadeTimer -= dt;
      if (m_fFadeTimer > 0.0f)
        setOpacity(m_fFadedOpacity + (1.0f - m_fFadedOpacity) * m_fFadeTimer);
      else
        enter(TEMPPLATFORM_FADED);
      break;
    case TEMPPLATFORM_SOLID:
      if (m_bPermanent) break;
      m_fSolidTimer -= dt;
      if (m_fSolidTimer <= 0.0f) enter(TEMPPLATFORM_FADING_OUT);
      break;
    default:
      break;
  }
}
