/*
 * Turns repeated button presses into a charge and raises a flag once it passes full. GainFocus
 * stops the player, resets the charge and shows the gauge and prompt; Input adds to the charge
 * while Update drains the value of the next press and publishes the fraction. LoseFocus undoes the
 * overlay, body flag and collision groups, then teleports the player to returnPosition.
 */
#include "game/player/CMainCharacterStateShrinkRay.h"

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "simulation/body.h"

namespace {
constexpr float kFlashTime = 60.0f;
constexpr float kFlashOff = 0.01f;
constexpr float kOverlayBlend = 0.2f;
constexpr uint32_t kRiderBodyFlag = 0x100u;
constexpr int kChargeChannel = 6;
constexpr int32_t kPressedThisFrame = 2;

void showCharging(bool show) {
  COverlayManager* m = g_globalData.m_pxOverlayManager;
  if (show) {
    gHudShowOverlayByType(m, SHRINKRAY_HUD_GAUGE);
    gHudShowOverlayByType(m, SHRINKRAY_HUD_PROMPT);
  } else {
    gHudHideOverlayByType(m, SHRINKRAY_HUD_GAUGE, 0);
    gHudHideOverlayByType(m, SHRINKRAY_HUD_PROMPT, 0);
  }
}

void flash(CPropMainCharacter* p, float time) {
  p->flashTime = time;
  p->flashMode = 0;
  p->UpdateFlashState();
}

// Does nothing when either the handle or the body behind it is null.
void setRiderBodyFlag(CPropMainCharacter* p, bool on) {
  if (_TBBody* b = p->bodyHandle ? *p->bodyHandle : nullptr) bcBodySetFlags(b, kRiderBodyFlag, on ? kRiderBodyFlag : 0u);
}
}  // namespace

void CMainCharacterStateShrinkRay::holdStill(CPropMainCharacter* p) {
  p->StopMovement();
  p->moveState = MAINCHARACTER_IDLE;
}

void CMainCharacterStateShrinkRay::GainFocus() {
  CPropMainCharacter* p = Player();
  player = p;
  promptKey = bkStringCRC("SHRINKRAY_BASH_TO_CHARGE", 0);
  pressPulse = 1.0f;
  charge = 0.0f;
  chargeFraction = 0.0f;
  fireFlag = 0;
  holdStill(p);
  if (p->animSystem) p->animSystem->OverlaySingleAnim(SHRINKRAY_OVERLAY_ANIM, kOverlayBlend, kOverlayBlend, 0x80u);
  setRiderBodyFlag(p, true);
  flash(p, kFlashTime);
  p->ApplyCollisionGroups(SHRINKRAY_RIDER_GROUP, SHRINKRAY_RIDER_IGNORED);
  showCharging(true);
}

void CMainCharacterStateShrinkRay::Input() {
  CPropMainCharacter* p = Player();
  const _TBIInputChannel* c = p->controller ? p->controller->Channel(kChargeChannel) : nullptr;
  // Only a fresh press charges: holding the button adds nothing.
  if (!c || c->edge != kPressedThisFrame) return;
  // Quick presses earn more: 0.2 s after the last one a press adds 0.8, after a second or longer
  // it adds 0 and only restores the pulse.
  charge += pressPulse;
  pressPulse = 1.0f;
}

void CMainCharacterStateShrinkRay::Update() {
  CPropMainCharacter* p = Player();
  pressPulse -= CFSystem::deltaTSeconds;
  if (pressPulse < 0.0f) pressPulse = 0.0f;
  // Strictly above full, so the clamp below keeps this from repeating each frame; a further press
  // that adds charge enters it again.
  if (charge > SHRINKRAY_FULL_CHARGE) {
    flash(p, kFlashTime);
    p->ApplyCollisionGroups(SHRINKRAY_RIDER_GROUP, SHRINKRAY_RIDER_IGNORED);
    fireFlag = 1;
    charge = SHRINKRAY_FULL_CHARGE;
    showCharging(false);
  }
  // Taken after the clamp, so the fraction stops at about 1.
  chargeFraction = charge * (1.0f / SHRINKRAY_FULL_CHARGE);
}

void CMainCharacterStateShrinkRay::LoseFocus() {
  CPropMainCharacter* p = Player();
  // Needed for an exit before full charge, when Update has not hidden them.
  showCharging(false);
  if (p->animSystem && p->animSystem->IsOverlayAnimActive(SHRINKRAY_OVERLAY_ANIM))
    p->animSystem->OverlaySingleAnimFinalise(SHRINKRAY_OVERLAY_ANIM, 0.0f, kOverlayBlend);
  setRiderBodyFlag(p, false);
  flash(p, kFlashOff);
  p->ExcludeFromSimulation(0);
  p->collisionGroups = MAINCHARACTER_COLLISION_GROUP;
  p->ApplyCollisionGroups();
  p->TeleportToPoint(returnPosition, nullptr, nullptr);
  holdStill(p);
}
