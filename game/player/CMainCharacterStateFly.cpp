/*
 * Runs the player's craft while it flies. GainFocus prepares the flames, effects and reticule,
 * Update then shrinks the flames, drives the engine and boost sounds and steps the flight, and
 * LoseFocus silences those sounds. The flames share one factor, flameScale, which is applied to
 * base scales recorded on entry. CollisionCallback is static, so it finds the player through the
 * colliding bodies, and it can send the state machine to Stall.
 */
#include "game/player/CMainCharacterStateFly.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "world/CFMode_World.h"

namespace {
/// The reticule's flag while the pointer steers the craft.
constexpr uint32_t kReticuleSteering = 0x08000000u;
constexpr float kScrapeTime = 0.25f;  // seconds

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

CPropBase* propOfBody(_TBBody* body) { return body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr; }

void switchEffect(CFWorldNode* node, bool on) {
  if (node) UtilSwitchEffectsRecursive(node, on);
}

/// Plays at the player's transform (heard from 300 to 3000), or plainly without one.
void playAtPlayer(CPropMainCharacter* p, unsigned int name) {
  CSFXManager* s = sounds();
  if (!s || !name) return;
  if (p->currentTransform)
    s->PlayPositionalRangeSound(name, 255, 0, 300.0f, 3000.0f, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
  else
    s->PlayAdvancedSound(name, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}
}  // namespace

void CMainCharacterStateFly::Input() { Player()->FlightInput(0); }

// Writes base times flameScale into the three axes of each flame: a base of 1.5 at factor 10 gives
// 15. The bases come from GainFocus.
void CMainCharacterStateFly::scaleFlames() {
  const TECMainCharacterParameters* m = Player()->MainCharacterSettings();
  if (!m) return;
  for (int i = 0; i < FLY_FLAMES; ++i) {
    CFWorldNode* flame = m->boostFlameEffect[i].node;
    // A base of 0 means none was recorded yet; scaling by it would collapse the flame to nothing.
    if (!flame || !flame->currentTransform || flameBaseScales[i] == 0.0f) continue;
    for (int k = 0; k < 3; ++k) flame->currentTransform->scale[k] = flameScale * flameBaseScales[i];
    flame->currentTransform->flags |= FTRANSFORM_CHANGED;
  }
}

void CMainCharacterStateFly::GainFocus() {
  CPropMainCharacter* p = Player();
  // The flames burst out large when flight resumes after a stall or a respawn.
  flameScale = firstEntry ? 1.0f : FLY_FLAME_RESTART_SCALE;
  // Cleared after flameScale was chosen from it, so the burst is left out on the first entry
  // alone.
  firstEntry = 0;
  engineStarted = 0;
  boostSoundOn = 0;
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  if (!m) return;
  if (p->flight.travelOption == 0) {
    switchEffect(m->flyEffect1.node, true);
    switchEffect(m->flyEffect2.node, true);
    switchEffect(m->stallEffect[0].node, false);
    switchEffect(m->stallEffect[1].node, false);
  }
  if (m->flightSwitchOffEffect.node) UtilSwitchOffEffectRecursive(m->flightSwitchOffEffect.node, 0, 0, 0);
  for (int i = 0; i < FLY_FLAMES; ++i) {
    CFWorldNode* flame = m->boostFlameEffect[i].node;
    if (!flame) continue;
    // The base is taken before scaleFlames first alters the node, and then kept. Reading it again
    // on a later entry could pick up an enlarged scale, and the flames would grow from one stall
    // to the next.
    if (flame->currentTransform && flameBaseScales[i] == 0.0f) flameBaseScales[i] = flame->currentTransform->scale[0];
    flame->Reset();
    switchEffect(flame, true);
  }
  scaleFlames();
  if (p->flight.travelOption == 1) {
    CFMode_World* w = p->World();
    reticule = w ? w->FindNodeByCrc(bkStringLwrCRC("dpd-reticule", 0), nullptr, 1) : nullptr;
    // The stretched look: its flag, the life ring centred and the ring's scale 0.4.
    if (reticule && g_reticuleHooks.isReticule && g_reticuleHooks.isReticule(reticule) && g_reticuleHooks.setSquidgy)
      g_reticuleHooks.setSquidgy(reticule, 1);
    // The pointer is read from now on: the level wants it and the remote reports it.
    if (CGameMode_World* gw = g_globalData.m_pxCurrentWorld) gw->m_boPointerWanted = 1;
    // The pad number indexes a table of four remotes, so a missing controller (-1) or a larger
    // number is skipped.
    const int port = p->controller ? p->controller->pad : -1;
    if (port >= 0 && port < 4) CRevolutionController::ms_Controllers[port].pointerWanted = 1;
  }
}

void CMainCharacterStateFly::Update() {
  CPropMainCharacter* p = Player();
  // From 10 the factor falls by 40 per second, so the burst lasts (10 - 1) / 40 = 0.225 seconds;
  // the next line holds it at 1 when a long frame overshoots.
  if (flameScale > 1.0f) flameScale = flameScale - FLY_FLAME_SHRINK_SPEED * CFSystem::deltaTSeconds;
  if (flameScale < 1.0f) flameScale = 1.0f;
  scaleFlames();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  CSFXManager* s = sounds();
  // Waits until the start-up sound is no longer playing, then plays the engine sound once per
  // entry. The boost sounds below are held back until that has happened.
  if (s && m && !engineStarted && !s->IsSoundPlaying(bkStringCRC("s_plane_start.wav", 0))) {
    s->PlayAdvancedSound(m->flightSoundPair[3], 255, 0, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
    engineStarted = 1;
  }
  if (s && m && engineStarted) {
    const float stick = p->stickMagnitude;
    // Acts on changes of the stick: leaving zero starts the boost loop and keeps its handle, and a
    // return to exactly zero plays the release sound and stops the loop.
    if (!boostSoundOn && stick > 0.0f) {
      boostSound = s->PlayAdvancedSound(m->flightSoundPair[5], 255, 1, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
      s->SetSoundVolume(boostSound, int(255.0f * stick));
      boostSoundOn = 1;
    } else if (boostSoundOn && stick == 0.0f) {
      s->PlayAdvancedSound(m->flightSoundPair[9], 255, 0, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
      s->StopSound(boostSound);
      boostSound = 0;
      boostSoundOn = 0;
    }
    // The volume follows the stick: 0.5 gives int(127.5) = 127, and a stick above 1 counts as 1 to
    // stay within 255.
    if (boostSoundOn) s->SetSoundVolume(boostSound, int(255.0f * (stick > 1.0f ? 1.0f : stick)));
  }
  p->FlightUpdate(0);
  p->FlightShootingUpdate();
}

void CMainCharacterStateFly::LoseFocus() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  // Stops the sounds by name, so it does not depend on a boost handle being held.
  if (CSFXManager* s = sounds(); s && m)
    for (int i : {3, 5, 9}) s->StopSoundByName(m->flightSoundPair[i]);
  boostSound = 0;
  boostSoundOn = 0;
  if (p->flight.travelOption == 1 && reticule && g_reticuleHooks.isReticule && g_reticuleHooks.isReticule(reticule))
    g_reticuleHooks.changeDisplayFlags(reticule, 0, kReticuleSteering);
}

// Either body may be the player, so the prop types decide which side is self; a pair without the
// player is left alone.
int CMainCharacterStateFly::CollisionCallback(_TBSimulation*, _TBBody* a, _TBBody* b,
                                              _TBSimulationCollision* collision, int count) {
  CPropBase* pa = propOfBody(a);
  CPropBase* pb = propOfBody(b);
  const bool first = pa && pa->GetType() == QMVPROPTYPE_MAINCHARACTER;
  CPropBase* self = first ? pa : pb;
  if (!self || self->GetType() != QMVPROPTYPE_MAINCHARACTER) return 1;
  auto* p = static_cast<CPropMainCharacter*>(self);
  CPropBase* other = first ? pb : pa;
  CMainCharacterStateSystem& machine = p->stateSystem;
  if (machine.currentState == &p->states.Death) return 1;
  float* point = collision && count > 0 ? collision[0].collision.point : nullptr;
  if (other) other->Hit(QMVHIT_CONTACT, p, nullptr, point, 100.0f);
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  // A craft already in Stall is not sent there again, so continued contact does not restart that
  // state.
  if (machine.currentState != &p->states.Stall && m && m->hitEffectEnabled) {
    machine.ChangeToState(&p->states.Stall);
    if (point && m->hitEffect.node)
      UtilSwitchOnEffectRecursive(m->hitEffect.node, point, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  }
  p->flashTime = p->ProfileWord(FLY_HIT_FLASH);
  p->flashMode = 0;
  p->UpdateFlashState();
  if (m && m->flyCollisionEffect.node) {
    CFWorldNode* impact = m->flyCollisionEffect.node;
    // Switched off first so that an effect still on from an earlier contact starts over at the
    // player's present position.
    switchEffect(impact, false);
    UtilSwitchOnEffectRecursive(impact, p->currentTransform ? p->currentTransform->position : nullptr, nullptr, 0,
                                0, nullptr, 0, nullptr, 0, 0, 0);
  }
  playAtPlayer(p, bkStringCRC("s_metal_impact.wav", 0));
  // A timer of 0 means no scrape is under way: the loop and its effects start here, and further
  // contacts just refill the timer instead of stacking loops.
  if (p->flight.scrapeTimer == 0.0f) {
    if (CSFXManager* s = sounds())
      s->PlayAdvancedSound(bkStringCRC("s_plane_scrape_loop.wav", 0), 255, 1, p->currentTransform, nullptr, 0, 0, 0,
                           0, 0.0f);
    if (m)
      for (const TFNodeValue& scrape : m->flyImpactEffect)
        if (scrape.node) {
          switchEffect(scrape.node, false);
          switchEffect(scrape.node, true);
        }
  }
  p->flight.scrapeTimer = kScrapeTime;
  ++p->flight.collisions;
  return 1;
}
