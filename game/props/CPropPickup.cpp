/*
 * Fixes a pickup's pose at load, then animates it by rewriting its next transform and its actor's
 * opacity. PostLoadFixup must register the prop first: the save functions do nothing for an
 * unregistered one, and the bob works from the height and phase stored there. UpdatePickup picks
 * the short or the animated path, and both end in the common frame.
 */
#include "game/props/CPropPickup.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/UtilAttachedNodes.h"
#include "kernel/debug.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kTurn = 6.28318531f;

/// A turn's worth: 0 <= a < 2pi for a positive angle, keeping its sign otherwise.
float wrapTurn(float a) { return std::fmod(a, kTurn); }

// Writes a turn about the vertical axis as a quaternion, hence the half angle: a yaw of pi gives
// about (0, 1, 0, 0). Any earlier tilt is lost, and the changed flag is raised because the
// rotation is written directly.
void setYaw(CFTransform* t, float yaw) {
  t->rotation[0] = 0.0f;
  t->rotation[1] = std::sin(yaw * 0.5f);
  t->rotation[2] = 0.0f;
  t->rotation[3] = std::cos(yaw * 0.5f);
  t->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
}
}  // namespace

CFWorldNode* NodeFactory_CPropPickup() { return GAME_NEW CPropPickup(); }

void CPropPickup::PostLoadFixup(CFMode_World* world, int pass) {
  CPropBase::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECPickupValues* v = fPropPickupValuesOf(CFWorldNode::entityClass);
  if (!v) return;
  for (CFTransform* t : {currentTransform, nextTransform})
    if (t) setYaw(t, 0.0f);
  ExcludeFromSimulation(1);
  // A refused type leaves here with registered still 0, so it has no save record, though it is
  // already unturned and out of the simulation.
  if (!RegisterPickup(this, v, !v->spawnable)) return;
  registered = 1;
  if (nextTransform) {
    const float* p = nextTransform->position;
    baseHeight = p[1];
    // The phase comes from the place, so pickups apart from one another bob out of step: (1000,
    // 500, 500) gives 2 radians.
    bobPhase = (p[0] + p[1] + p[2]) / 1000.0f;
  }
  if (CPickup::type == 0 || CPickup::type == 10) castsShadow = 0;
}

void CPropPickup::ShowNode(int show) {
  CPropBase::ShowNode(show);
  CPropBase::EnableNode(show);
  // Read after the base calls, so the attached effects follow the node's resulting flag and not
  // the argument.
  UtilSwitchAttachedEffects(this, (nodeFlags & FNODE_SHOWN) != 0);
  if (!show) DropShadow();
}

// Linear in the squared distance, which saves a square root: 242500 gives 180000 / 360000 = 0.5,
// at about 492 units.
float CPropPickup::FadeAt(float d2) {
  if (d2 < PROPPICKUP_FADE_NEAR_SQUARED) return 0.0f;
  if (d2 > PROPPICKUP_FADE_FAR_SQUARED) return 1.0f;
  return (d2 - PROPPICKUP_FADE_NEAR_SQUARED) / (PROPPICKUP_FADE_FAR_SQUARED - PROPPICKUP_FADE_NEAR_SQUARED);
}

CPickup* CPropPickup::UpdatePickup() {
  // Most pickups are out of view, without an actor and not in flight: they go straight to the common frame.
  if (viewportVisible || actorResource || collecting) return animatedUpdate();
  return commonUpdate();
}

CPickup* CPropPickup::animatedUpdate() {
  if (viewportVisible && nextTransform) {
    // The angle is worked out afresh from the running time, so no rounding error builds up from
    // frame to frame.
    setYaw(nextTransform, wrapTurn(PROPPICKUP_SPIN_RATE * CFSystem::timeRunningSeconds));
    if (CPickup::type == 0) {
      const float phase = wrapTurn(bobPhase + PROPPICKUP_BOB_RATE * CFSystem::timeRunningSeconds);
      // Offset from the stored height, not from the present one, or the pickup would drift away.
      nextTransform->position[1] = baseHeight + PROPPICKUP_BOB_HEIGHT * std::sin(phase);
    }
  }
  if (actorResource)
    if (const TECPropBaseParameters* s = PropSettings()) {
      const float opacity = FadeAt(cameraDistanceSquared) * s->opacity;
      if (actorResource->alpha != opacity) actorResource->alpha = opacity;
    }
  if (collecting) CollectionFlight(static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]));
  return commonUpdate();
}

void CPropPickup::CollectPickup() {
  CPickup::CollectPickup();
  if (!values || !values->collectSound) return;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || !w->m_pxSFXManager) return;
  const bool far = g_globalData.m_eMajorLevel == 5;
  w->m_pxSFXManager->PlayPositionalRangeSound(values->collectSound, 255, 0, far ? 20000.0f : 300.0f,
                                              far ? 40000.0f : 3000.0f, nullptr,
                                              currentTransform ? currentTransform->position : nullptr, 0, 0, 0, 0,
                                              0.0f);
}

int CPropPickup::UserFunction1(void*) {
  // The same test guards the read below, which keeps reads matched with writes in the save stream.
  if (registered) WriteSaveRecord();
  return 0;
}

int CPropPickup::UserFunction2(void*) {
  if (registered) ReadSaveRecord("CPropPickup");
  return 0;
}
