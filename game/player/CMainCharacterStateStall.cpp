/*
 * Handles a craft that has been hit and is out of control until it recovers or is lost. GainFocus
 * charges the cost in fuel or health, then starts the sounds, smoke, outline, flash and rumble;
 * Update keeps the craft flying, chooses between Death and Fly by time and fuel, and animates the
 * sputter and the outline. LoseFocus silences the alarm and gives the craft its own look back. The
 * look swap is tracked by lookReplaced and a held reference, so entry and exit have to stay
 * paired.
 */
#include "game/player/CMainCharacterStateStall.h"

#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFCameraContext.h"
#include "framework/CFRenderParms.h"
#include "framework/CFSystem.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kHalfPi = 1.5707963f;

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

void switchEffect(CFWorldNode* node, bool on) {
  if (node) UtilSwitchEffectsRecursive(node, on);
}

void switchFlames(const TECMainCharacterParameters* m, bool on) {
  if (m)
    for (const TFNodeValue& flame : m->boostFlameEffect) switchEffect(flame.node, on);
}

float randomFraction() { return float(bkRandomDraw()) / 32767.0f; }

/// The craft's actor, or null.
CFActorResource* craftActor(const TECMainCharacterParameters* m) {
  CPropBase* craft = m ? gPropBaseOf(m->splineVehicleProp.node) : nullptr;
  return craft ? craft->ActorResource() : nullptr;
}
}  // namespace

// Gives up the look made on the first stall. The craft's own look is not handled here, as
// LoseFocus releases it.
CMainCharacterStateStall::~CMainCharacterStateStall() {
  if (stallLook) stallLook->Release();
}

void CMainCharacterStateStall::Input() { Player()->FlightInput(1); }

void CMainCharacterStateStall::GainFocus() {
  CPropMainCharacter* p = Player();
  alarmOn = 0;
  p->flight.stallCountdown = 0;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // With travelOption 1 a stall costs one health, otherwise a share of fuel: a fuel step of 4
  // takes 100 / 4 = 25, and the tank stops at 0. Each cost has its own cheat that waives it.
  if (p->flight.travelOption != 1) {
    if (!(progress && progress->m_bFlightCheat))
      p->fuel = std::fmax(p->fuel - 100.0f / p->ProfileWord(FLY_FUEL_STEP), 0.0f);
  } else if (!(progress && progress->m_bNoDamageCheat)) {
    // The pointer's craft pays with health.
    p->health -= 1.0f;
    if (p->health <= 0.0f) {
      // The rest of the entry still runs after this request, so the state is fully set up when
      // LoseFocus later undoes it.
      States()->ChangeToState(&p->states.Death);
      p->planarVelocity[0] = p->planarVelocity[1] = p->planarVelocity[2] = 0.0f;
    }
  }
  p->flight.flags |= FLIGHTFLAG_STALLING;
  // Each stall is logged with the fuel it left: the demo's runs are checked by it.
  bkPrintf("CMainCharacterStateStall: fuel %.1f, health %.1f\n", double(p->fuel), double(p->health));
  const unsigned int spin = bkStringCRC("s_plane_crash_spin.wav", 0);
  if (CSFXManager* s = sounds()) {
    if (p->currentTransform)
      s->PlayPositionalRangeSound(spin, 255, 0, 300.0f, 3000.0f, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
    else
      s->PlayAdvancedSound(spin, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  }
  // Has to follow the fuel charge above: a stall that empties the tank then starts the alarm
  // straight away.
  UpdateAlarmSound();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  if (p->flight.travelOption == 0 && m) {
    for (const TFNodeValue& smoke : m->stallEffect)
      if (smoke.node) {
        smoke.node->Reset();
        switchEffect(smoke.node, true);
      }
    if (CFActorResource* actor = craftActor(m)) {
      // Made once and reused by later stalls. If the allocation fails, the craft simply keeps its
      // own look.
      if (!stallLook) {
        stallLook = GAME_NEW CFRenderParms();
        if (stallLook) {
          stallLook->SetRenderMode_Normal(0);
          stallLook->SetRenderMode_Outlined(1, 1.5f, 255, 255, 127, 127, 0);
        }
      }
      // Without the lookReplaced test a repeated entry would save the stall look as the craft's
      // own. The added reference keeps the original alive while the actor uses the other one.
      if (stallLook && !lookReplaced) {
        savedLook = actor->renderParms;
        if (savedLook) savedLook->AddRef();
        actor->SetRenderParms(stallLook);
        lookReplaced = 1;
      }
    }
  }
  p->flashTime = p->ProfileWord(FLY_HIT_FLASH);
  p->flashMode = 1;
  p->UpdateFlashState();
  if (m && m->flightSwitchOffEffect.node)
    UtilSwitchOnEffectRecursive(m->flightSwitchOffEffect.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  if (p->flight.travelOption == 1) {
    p->PlayAnimOfType(bkStringCRC("ql_glide_hit01", 0), FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    if (w && w->cameraContext) w->cameraContext->Wobble(40.0f, 1.0f, 3, 2.0f);
  }
  switchFlames(m, false);
  CQLController* controller = dynamic_cast<CQLController*>(p->controller);
  // The rumble is allocated only when the controller really is a CQLController, so nothing is
  // created that could not be handed over.
  if (CControllerRumble* rumble = controller ? GAME_NEW CControllerRumble() : nullptr) {
    rumble->amplitude = 0.5f;
    rumble->duration = 0.75f;
    rumble->attack = 0.1f;
    rumble->release = 0.0f;
    rumble->motorMask = 1;
    rumble->waveform = 0;
    rumble->state = 1;
    controller->AddRumble(rumble);
  }
  outlineWidth = 0.0f;
}

void CMainCharacterStateStall::Update() {
  CPropMainCharacter* p = Player();
  p->FlightUpdate(0);
  p->FlightShootingUpdate();
  // Counted in 60ths of a second, so 120 is the two-second recovery time.
  const float n = States()->timeInState;
  const float t = n / 60.0f;
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  // The countdown is tested first, so fuel arriving after it has passed no longer helps. With a
  // countdown of 5, a craft with fuel flies again just after 2 seconds, and an empty one is lost
  // just after 5 unless fuel arrives in between.
  if (t > p->ProfileWord(FLY_STALL_COUNTDOWN)) {
    States()->ChangeToState(&p->states.Death);
  } else if (t > STALL_RECOVERY_TIME && p->fuel > 0.0f) {
    switchFlames(m, true);
    States()->ChangeToState(&p->states.Fly);
  }
  if (m && m->flyEffect1.node && m->flyEffect2.node) {
    sputterTimer += CFSystem::deltaTSeconds;
    if (sputterTimer >= sputterInterval) {
      sputterOn = !sputterOn;
      // The flames come in short bursts of roughly 0.1 to 0.2 seconds, split by gaps of 0.4 to
      // 0.8. A new length is drawn at each switch, which keeps the sputter irregular.
      sputterInterval = sputterOn ? 0.1f + 0.1f * randomFraction() : 0.4f + 0.4f * randomFraction();
      switchEffect(m->flyEffect1.node, sputterOn != 0);
      switchEffect(m->flyEffect2.node, sputterOn != 0);
      sputterTimer = 0.0f;
    }
  }
  // Thickest a third of the way into each half second.
  outlineWidth = 5.0f * (1.0f + std::sin(kTwoPi * n / 30.0f - kHalfPi));
  if (stallLook && lookReplaced) stallLook->SetRenderMode_Outlined(1, outlineWidth, 255, 255, 127, 127, 0);
}

void CMainCharacterStateStall::UpdateAlarmSound() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  CSFXManager* s = sounds();
  // Clearing alarmOn as well as stopping the sounds lets a later call start the alarm again once
  // the player is let go.
  if (p->held) {
    if (alarmOn && s && m) {
      s->StopSoundByName(m->flightSoundPair[7]);
      s->StopSoundByName(m->flightSoundPair[13]);
    }
    alarmOn = 0;
    return;
  }
  // Fuel only prevents a start here; an alarm already sounding goes on until the player is held or
  // the state ends.
  if (alarmOn || p->fuel > 0.0f) return;
  if (s && m) {
    s->PlayAdvancedSound(m->flightSoundPair[7], 255, 1, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
    s->PlayAdvancedSound(m->flightSoundPair[13], 255, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  }
  alarmOn = 1;
  ++alarmStarts;
}

void CMainCharacterStateStall::LoseFocus() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  CSFXManager* s = sounds();
  if (alarmOn && s && m) {
    s->StopSoundByName(m->flightSoundPair[7]);
    s->StopSoundByName(m->flightSoundPair[13]);
  }
  alarmOn = 0;
  if (!p->held && s && m)
    s->PlayAdvancedSound(m->flightSoundPair[11], 255, 0, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
  p->flight.flags &= ~FLIGHTFLAG_STALLING;
  if (p->flight.travelOption == 0 && m) {
    for (const TFNodeValue& smoke : m->stallEffect) switchEffect(smoke.node, false);
    // Put back only if it was really replaced; otherwise savedLook is null and would wipe the
    // craft's look.
    if (CFActorResource* actor = craftActor(m); actor && lookReplaced) actor->SetRenderParms(savedLook);
  }
  lookReplaced = 0;
  // Released after the actor has been given the look again, because this may be the last reference
  // to it.
  if (savedLook) savedLook->Release();
  savedLook = nullptr;
}
