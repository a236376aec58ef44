// The player's hits by kind and game type, its health and post-hit flashing.
#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/core/GameUtil.h"
#include "game/effects/UtilEffects.h"
#include "game/player/CPropMainCharacter.h"
#include "simulation/body.h"

namespace {
// Decides what a hit does to the player and how long its effects show. Hit first asks the current
// state, then takes health on foot or side-on, or passes to FlightHit in flight. Both start
// flashTime, which UpdateInvulnerable counts down and UpdateFlashState turns into blinking through
// ShowPlayer. On foot that same time is the span in which further damage is refused, so its return
// to exactly 0 matters. Bounces and impact effects are handled apart from this, with their own
// speed and timer.
constexpr int32_t kGiantLevelKind = 7;
constexpr float kBlinkPeriod = 0.1f;
constexpr float kBlinkOn = 0.05f;

bool damages(EQMVHitType kind) { return kind == QMVHIT_SPRINT || (kind >= 11 && kind <= 16); }
}  // namespace

// The result is 0 on every path, so it does not tell whether the hit was taken.
int CPropMainCharacter::Hit(EQMVHitType kind, CPropBase* hitter, float* offset, float* hitPosition, float damage) {
  CMainCharacterState* current = static_cast<CMainCharacterState*>(stateSystem.currentState);
  if (!current || current == &states.Death || current == &states.Stall) return 0;
  // The state has the first say, and its own reaction has already run by the time the checks below
  // can end the hit.
  if (!current->Hit(kind, hitter, offset, hitPosition, damage)) return 0;
  // A NaN taken from health would stay there, and no comparison with 0 would then bring on death.
  if (!std::isfinite(damage)) return 0;
  const int32_t type = WorldGameType();
  bool react = false;
  bool died = false;
  if (type == MAINCHARACTER_ON_FOOT || type == MAINCHARACTER_SPLINE_TRAVEL) {
    // A damaging hit during the flash does nothing here: no health lost, no recoil.
    if (damages(kind) && flashTime == 0.0f) {
      // Brings health above the maximum down first: 7 with a maximum of 5 and damage of 1 leaves
      // 4, not 6.
      if (health > tuning.maxHealth) health = tuning.maxHealth;
      if (!(g_globalData.m_pxGameProgress && g_globalData.m_pxGameProgress->m_bNoDamageCheat)) health -= damage;
      if (health <= 0.0f) {
        died = true;
        stateSystem.ChangeToState(&states.Death);
        planarVelocity[0] = planarVelocity[1] = planarVelocity[2] = 0.0f;
      } else {
        flashMode = 1;
        flashTime = tuning.invulnerableTime;
      }
      react = damage > 0.0f;
    } else if (kind == 19) {
      // This kind sets off the reaction without costing health or starting a flash, and does so
      // even while one is running.
      react = true;
    }
  } else if (type == MAINCHARACTER_FLIGHT) {
    FlightHit(hitPosition);
  }
  // A player who died is already in Death; changing to Hit here would take it out again.
  if (react && !died) {
    if (LevelKind() != kGiantLevelKind) stateSystem.ChangeToState(&states.Hit);
    // A recoil under way keeps its source and time, so quick hits in a row do not restart it.
    if (!recoilActive) {
      recoilActive = 1;
      recoilTime = 0.0f;
      if (hitPosition) {
        std::memcpy(recoilSource, hitPosition, 3 * sizeof(float));
      } else if (currentTransform) {
        float forward[4];
        facingDirection(forward);
        // With no hit position, a point just behind the player stands as the source.
        for (int k = 0; k < 3; ++k) recoilSource[k] = currentTransform->position[k] - forward[k];
      }
      recoilSource[3] = 1.0f;
      planarVelocity[0] = planarVelocity[1] = planarVelocity[2] = 0.0f;
    }
  }
  // Every hit the state took may be remarked on, a killing one too.
  const TECMainCharacterParameters* m = MainCharacterSettings();
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CConversationManager* conversations = resident ? resident->m_pxConversationManager : nullptr;
  if (conversations && m && m->hitRemark)
    conversations->StartSimpleConversation(m->hitRemark, this, m->hitRemarkChance, m->hitRemarkSpeaker, nullptr,
                                           char(-100), SPEECHGROUP_NONE, 0, 0);
  return 0;
}

// Flight costs no health: the hit stalls the craft if the settings enable it, and starts the flash
// and the changed collision groups either way.
void CPropMainCharacter::FlightHit(const float* hitPosition) {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (m && m->hitEffectEnabled) {
    stateSystem.ChangeToState(&states.Stall);
    if (hitPosition && m->hitEffect.node) {
      UtilSwitchOnEffectRecursive(m->hitEffect.node, hitPosition, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
      // The sparks fly on with the craft.
      if (currentTransform && (currentTransform->flags & FTRANSFORM_MOVING))
        UtilSetNodeVelocityRecursive(m->hitEffect.node, static_cast<CFMovingTransform*>(currentTransform)->motion[0]);
    }
  }
  flashTime = ProfileWord(FLY_HIT_FLASH);
  // Mode 0 keeps the player visible through the flash in UpdateFlashState, so a craft does not
  // blink where a hit on foot would.
  flashMode = 0;
  UpdateFlashState();
  // These groups hold until flashTime has run out, when UpdateInvulnerable applies the default
  // ones again.
  ApplyCollisionGroups(MAINCHARACTER_COLLISION_GROUP, 0xFFFF0000u);
}

void CPropMainCharacter::UpdateInvulnerable() {
  if (flashTime > 0.0f) {
    // Stops at exactly 0: with 0.01 left and a step of 0.03, an unclamped -0.02 would never equal
    // 0, and Hit would go on refusing damage.
    flashTime = std::fmax(flashTime - CFSystem::deltaTSeconds, 0.0f);
    if (flashTime == 0.0f) ApplyCollisionGroups();
  } else {
    ApplyCollisionGroups();
    RestoreRenderParms();
  }
  UpdateFlashState();
}

void CPropMainCharacter::UpdateFlashState() {
  // A request of 1 stays in force and hides the player on each call; -1 shows it once and clears
  // itself. Both come before the flash, so blinking cannot reveal a hidden player.
  if (hideRequest == 1) {
    ShowPlayer(0, 1);
    return;
  }
  if (hideRequest == -1) {
    ShowPlayer(1, 1);
    hideRequest = 0;
  }
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (m && m->damageFlashMode == 0) {
    // The blink's phase only while it blinks: most frames it does not.
    const bool visible = flashTime == 0.0f || flashMode == 0 || std::fmod(flashTime, kBlinkPeriod) < kBlinkOn;
    ShowPlayer(visible ? 1 : 0, 0);
  } else if (m && m->damageFlashMode == 1) {
    UpdateRedOutline();
  }
}

// Shows or hides the player along with the props its level kind gives it. The blink passes
// withExtras as 0, so flight effects are left alone by it; hide requests pass 1.
void CPropMainCharacter::ShowPlayer(int show, int withExtras) {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  const int32_t kind = LevelKind();
  CFWorldNode* bounceBody = m ? m->buttBounceProp.node : nullptr;
  if (kind == 0 && stateSystem.currentState == &states.ButtBounce) {
    // The bounce's own body stands in for the player while it lasts.
    if (bounceBody) bounceBody->ShowNode(show);
    if (withExtras) dustTrail = show;
    return;
  }
  // Shown already, as most frames: showing again would refresh nothing and turn no shadow off.
  if (show != 1 || !(nodeFlags & FNODE_SHOWN)) ShowNode(show);
  if (!m) return;
  const auto follow = [show](const TFNodeValue& v) {
    if (v.node) v.node->ShowNode(show);
  };
  switch (kind) {
    case 0:
      for (const TFNodeValue* v : {&m->attackEffectProp, &m->sprintBreathProp})
        if (v->node && (v->node->nodeFlags & FNODE_ENABLED)) follow(*v);
      // Reached only outside the bounce, so a bounce body still showing is left over from it and
      // is hidden even when show is 1.
      if (bounceBody && (bounceBody->nodeFlags & FNODE_SHOWN)) {
        bounceBody->ShowNode(0);
        dustTrail = 0;
      }
      break;
    case 1:
      if (costume == 1) {
        follow(m->attackCostumeNeck);
        follow(m->attackCostumeHead);
      }
      break;
    case 2:
      follow(m->sprintBreathProp);
      break;
    case 3:
    case 4:
    case 5:
      follow(m->splineVehicleProp);
      follow(m->splineVehicleProp2);
      if (withExtras)
        for (const TFNodeValue* v : {&m->flyEffect1, &m->flyEffect2, &m->flightSwitchOffEffect, &m->flyImpactEffect[0],
                                     &m->flyImpactEffect[1], &m->boostFlameEffect[0], &m->boostFlameEffect[1],
                                     &m->boostFlameEffect[2], &m->boostFlameEffect[3], &m->boostFlameEffect[4]})
          follow(*v);
      break;
    default:
      break;
  }
}

void CPropMainCharacter::PlaySoundAtPlayer(uint32_t sound) {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if (!sfx) return;
  // Without a transform there is no place to play from, so the sound is played without a position.
  if (currentTransform)
    sfx->PlayPositionalRangeSound(sound, 255, 0, 300.0f, 3000.0f, currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
  else
    sfx->PlayAdvancedSound(sound, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}

// Returns 1 if the other prop bounces the player. Touching one that does not, or none, sets the
// speed back to 0 and ends the build-up.
int CPropMainCharacter::ApplyBounce(CPropBase* other) {
  const TECPropBaseParameters* s = other ? other->PropSettings() : nullptr;
  if (!s || !s->bouncy) {
    bounceSpeed = 0.0f;
    return 0;
  }
  const _TBBody* lead = *bodyHandle;
  // Starts from the larger of the speed kept and the vertical speed now, then adds the boost up to
  // the limit. Kept 300, falling at 500, boost 100 and limit 550 give 600, cut to 550.
  bounceSpeed = std::fmax(bounceSpeed, std::fabs(lead ? lead->velocity[1] : 0.0f));
  bounceSpeed = std::fmin(bounceSpeed + s->bounceBoost, s->maxBounceSpeed);
  states.Jump.bounced = 1;
  stateSystem.timeInState = 0.0f;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if (sfx && s->bounceSound && bounceSpeed > MAINCHARACTER_BOUNCE_SOUND_SPEED) {
    if (currentTransform)
      sfx->PlayPositionalRangeSound(s->bounceSound, 255, 0, 300.0f, 3000.0f, currentTransform, nullptr, 0, 0,
                                    0x08000000u, 0, 0.0f);
    else
      sfx->PlayAdvancedSound(s->bounceSound, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  }
  bouncePending = 1;
  return 1;
}

void CPropMainCharacter::StartHitFX(CPropBase* target, const float* position) {
  if (target) {
    const int type = target->GetType();
    // These kinds of prop are touched without any impact effect or sound; a null target still gets
    // both.
    if (type == QMVPROPTYPE_PICKUP || type == QMVPROPTYPE_DRIVINGSPEEDUPPAD || type == QMVPROPTYPE_NPC) return;
  }
  if (const TECMainCharacterParameters* m = MainCharacterSettings())
    for (const TFNodeValue& effect : m->hitFxNode)
      if (effect.node && !(effect.node->nodeFlags & FNODE_SHOWN))
        UtilSwitchOnEffectRecursive(effect.node, position, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  // The cooldown holds back only the sound. The effects above have already been started, each
  // limited by not being shown yet.
  if (hitFxTimer < MAINCHARACTER_HITFX_COOLDOWN) return;
  const int32_t kind = LevelKind();
  if (kind == 0 || kind == 1) PlaySoundAtPlayer(g_globalData.m_aunFixedNameCRCs[CStringCRC::S_IMPACT]);
  hitFxCooling = 1;
  // Restarted for every level kind, including those that play no sound.
  hitFxTimer = 0.0f;
}
