/*
 * Turns button and dash input into requests for other states and keeps track of standing, walking
 * and losing the ground. Input makes its checks one after another, without else, so one frame can
 * ask for more than one state. Update moves the player, watches the time in the air, runs the idle
 * animation and last serves a pending ledge drop. idleTimer and idleAnimPlaying carry the idle
 * state between Update, updateIdle and stopIdle.
 */
#include "game/player/CMainCharacterStateMove.h"

#include "framework/CFSystem.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "kernel/random.h"

namespace {
constexpr EQMVOverlayAnimID kIdleAnims[] = {101, 102, 103};  // "idle1" to "idle3"
constexpr int kIdleAttempts = 3;
constexpr float kStopNow = 0.01f;
}  // namespace

void CMainCharacterStateMove::PlaySprintSound() {
  const uint32_t sound = Player()->soundSet[CPropMainCharacter::MAINCHARACTER_SPRINT_SOUND];
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (sound && w && w->m_pxSFXManager)
    w->m_pxSFXManager->PlayAdvancedSound(sound, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}

void CMainCharacterStateMove::GainFocus() {
  idleAnimPlaying = 0;
  idleTimer = 0.0f;
  Player()->movementFlags = MOVEFLAGS_DEFAULT;
}

void CMainCharacterStateMove::Input() {
  CPropMainCharacter* p = Player();
  CStates& s = p->states;
  const uint32_t in = p->inputWord;
  const bool grounded = p->Grounded();
  // A jump still works shortly after the ground is lost: with a fallDelay of 10, a timeInAir of 6
  // is accepted. firstJumpAllowed keeps it to one impulse until the next landing.
  if ((in & INPUT_JUMP_HELD) && (grounded || p->timeInAir < p->tuning.fallDelay) && s.Jump.firstJumpAllowed)
    States()->ChangeToState(&s.Jump);
  if (p->SprintTestRevolution() && grounded && (p->grantedMoves & MOVE_SPRINT)) {
    States()->ChangeToState(&s.Sprint);
    PlaySprintSound();
  }
  // The level's kind only with the button in use: most frames it is not.
  const bool attackInput = (in & (INPUT_ATTACK_PRESSED | INPUT_ATTACK_HELD)) &&
                           (in & (p->LevelKind() == 2 ? INPUT_ATTACK_PRESSED : INPUT_ATTACK_HELD));
  // The operate box runs before the nodes and asks for Operate on the same button: at a mover it stands.
  if (attackInput && (p->grantedMoves & MOVE_ATTACK) && States()->pendingState != &s.Operate)
    States()->ChangeToState(&s.Attack);
  if ((in & INPUT_BOUNCE_PRESSED) && !grounded && (p->grantedMoves & MOVE_BUTTBOUNCE) &&
      p->gameType != MAINCHARACTER_SPLINE_TRAVEL)
    States()->ChangeToState(&s.ButtBounce);
  if (in & INPUT_SPECIAL_HELD) {
    if (p->LevelKind() == 0) States()->ChangeToState(&s.StretchArms);
    if (p->LevelKind() == 1) States()->ChangeToState(&s.Puff);
  }
}

void CMainCharacterStateMove::Update() {
  CPropMainCharacter* p = Player();
  p->CommonMovement();
  // timeInAir restarts on ground contact, so short gaps in the ground don't add up to a fall.
  if (!p->Grounded()) {
    if (p->timeInAir > p->tuning.fallDelay) {
      States()->changeParameter = MAINCHARACTER_CHANGE_FALL;
      States()->ChangeToState(&p->states.Jump);
    }
  } else {
    p->timeInAir = 0.0f;
  }
  // The world's game type read here, as WorldGameType does: this runs every frame.
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const int32_t type = w ? w->m_eGameType : 0;
  if (type == MAINCHARACTER_ON_FOOT || type == MAINCHARACTER_SPLINE_TRAVEL) {
    // Moving with no idle overlay, as most frames: only the idle time starts again.
    if (p->moveState != MAINCHARACTER_IDLE && !idleAnimPlaying)
      idleTimer = 0.0f;
    else
      updateIdle();
  }
  if (ledgeDropRequest) handOverToLedge();
}

void CMainCharacterStateMove::handOverToLedge() {
  CPropMainCharacter* p = Player();
  // While the drop's overlay plays the request stays set, and the next update tries again.
  if (!ledgeDropRequest || (p->animSystem && p->animSystem->IsOverlayAnimActive(ledgeDropAnim))) return;
  CMainCharacterStateGrab& grab = p->states.Grab;
  States()->ChangeToState(&grab);
  grab.SetLedge(ledgeDrop.ledgePoint, ledgeDrop.ledgeNormal, ledgeDrop.ledgeKind);
  grab.flags |= GRAB_LEDGE_FOUND;
  ledgeDropRequest = 0;
  p->movementFlags |= MOVEFLAG_ENABLED;
}

// Moving sets idleTimer to 0, and with an animation playing that zero leads to stopIdle() below.
// Standing still leaves it above 8 s until the overlay has ended by itself, and then a new wait
// begins.
void CMainCharacterStateMove::updateIdle() {
  CPropMainCharacter* p = Player();
  CPropCharacterAnimSystem* anims = p->animSystem;
  if (p->moveState != MAINCHARACTER_IDLE) {
    idleTimer = 0.0f;
  } else if (!idleAnimPlaying) {
    idleTimer += CFSystem::deltaTSeconds;
    if (idleTimer > MAINCHARACTER_IDLE_TIME) {
      const EQMVOverlayAnimID id = kIdleAnims[bkRandomDraw() % 3];
      // Asks for the same animation up to three times, until the overlay reports itself active.
      for (int i = 0; anims && i < kIdleAttempts && !anims->IsOverlayAnimActive(id); ++i)
        anims->OverlaySingleAnim(id, 0.25f, 0.2f, 0);
      // Set even when no overlay started; the next update then finds none active and starts the
      // wait again.
      idleAnimPlaying = 1;
    }
    return;
  }
  if (!idleAnimPlaying) return;
  if (idleTimer < MAINCHARACTER_IDLE_TIME) {
    stopIdle();
    return;
  }
  bool any = false;
  for (EQMVOverlayAnimID id : kIdleAnims) any = any || (anims && anims->IsOverlayAnimActive(id));
  if (!any) {
    idleAnimPlaying = 0;
    idleTimer = 0.0f;
  }
}

void CMainCharacterStateMove::stopIdle() {
  if (CPropCharacterAnimSystem* anims = Player()->animSystem)
    for (EQMVOverlayAnimID id : kIdleAnims)
      if (anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, kStopNow);
  idleAnimPlaying = 0;
}

void CMainCharacterStateMove::LoseFocus() {
  const int32_t type = CPropMainCharacter::WorldGameType();
  // The same two game types for which Update runs the idle animation.
  if (type == MAINCHARACTER_ON_FOOT || type == MAINCHARACTER_SPLINE_TRAVEL) stopIdle();
}
