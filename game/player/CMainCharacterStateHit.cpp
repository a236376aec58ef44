/*
 * Plays the recoil overlay and impact sound of a hit and holds the player's own movement back
 * until the hit is over. GainFocus changes the movement flags that LoseFocus sets back, and Update
 * watches the time in the state and the ground to choose the state that follows.
 */
#include "game/player/CMainCharacterStateHit.h"

#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"

namespace {
constexpr EQMVOverlayAnimID kFlinch = 20;
}  // namespace

void CMainCharacterStateHit::GainFocus() {
  CPropMainCharacter* p = Player();
  if (!p->animSystem) return;
  p->movementFlags = (p->movementFlags & ~MOVEFLAG_ENABLED) | MOVEFLAG_SLOW_TURN;
  p->animSystem->OverlaySingleAnim(kFlinch, 0.1f, 0.2f, 0);
  const int32_t kind = p->LevelKind();
  const uint32_t* names = g_globalData.m_aunFixedNameCRCs;
  if (kind == 0) p->PlaySoundAtPlayer(names[CStringCRC::S_QL_IMPACT]);
  if (kind == 1) p->PlaySoundAtPlayer(names[CStringCRC::S_IMPACT]);
  static const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  p->Character_SetInputVelocity(zero, 0);
}

void CMainCharacterStateHit::Update() {
  CPropMainCharacter* p = Player();
  if (p->gameType == MAINCHARACTER_SPLINE_TRAVEL) {
    float pull[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the flinch keeps its input velocity at zero
    p->Update2_5D(1, pull);
  }
  const float t = States()->timeInState;
  const bool onGround = p->OnGround(nullptr, nullptr) != 0;
  // At 12 60ths the state ends on the ground but goes on in the air, where it lasts until past 25.
  if (!(onGround && t > MAINCHARACTER_HIT_GROUND_TIME) && !(t > MAINCHARACTER_HIT_AIR_TIME)) return;
  if (onGround) {
    States()->ChangeToState(&p->states.Move);
    return;
  }
  // Jump's GainFocus reads this and starts a fall; without it the player could get a jump impulse.
  States()->changeParameter = MAINCHARACTER_CHANGE_FALL;
  States()->ChangeToState(&p->states.Jump);
}

void CMainCharacterStateHit::LoseFocus() {
  CPropMainCharacter* p = Player();
  p->movementFlags = (p->movementFlags | MOVEFLAG_ENABLED) & ~MOVEFLAG_SLOW_TURN;
  if (p->animSystem && p->animSystem->IsOverlayAnimActive(kFlinch))
    p->animSystem->OverlaySingleAnimFinalise(kFlinch, 0.0f, 0.2f);
}
