/*
 * Drives the airborne player from the jump impulse to the landing. GainFocus chooses between a
 * jump and a fall from the change parameter and firstJumpAllowed, Input handles the second jump
 * and the moves out of the air, and Update detects the ground, times the fall and sets the body's
 * gravity factor. The two jump permissions outlive the state: using a jump clears one, landing
 * restores both, and Move reads the first before it asks for a jump.
 */
#include "game/player/CMainCharacterStateJump.h"

#include <cmath>

#include "framework/CFController.h"
#include "game/core/CRevolutionController.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/debug.h"
#include "simulation/body.h"
#include "simulation/simulation.h"

namespace {
constexpr EQMVOverlayAnimID kJump = 12;
constexpr EQMVOverlayAnimID kJumpAgain = 13;  // while the first copy still plays
constexpr EQMVOverlayAnimID kDoubleJump = 14;
constexpr EQMVOverlayAnimID kFall = 15;
constexpr int kLandingSoundRow = 0;  // the footstep table's first row: a landing is no one foot's
constexpr float kSlopePushDecay = 0.25f;

void stop(CPropCharacterAnimSystem* anims, EQMVOverlayAnimID id, float time) {
  if (anims && anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, time);
}

/// The remote's pitch: its tilt about the side axis.
float pitchOf(const _TBIGCRevPadAccel& a) { return std::atan2(a.y, -a.z); }

// Serves both jumps. The slope push needs ground contact, so a double jump in the air goes without
// it, and jumpSpeed is multiplied by 60: 0.2 gives an upward 12.
void jumpVelocity(CPropMainCharacter* p) {
  float push[4];
  if (p->OnGround(nullptr, nullptr) && p->SlopePush(push)) p->Character_SetExtraVelocity(push, 0, kSlopePushDecay);
  const float v[4] = {0.0f, 60.0f * p->tuning.jumpSpeed, 0.0f, 1.0f};
  p->Character_SetVelocity(v, 0, 0);
}
}  // namespace

void CMainCharacterStateJump::GainFocus() {
  CPropMainCharacter* p = Player();
  CPropCharacterAnimSystem* anims = p->animSystem;
  flickPhase = 2;
  falling = 0;
  p->movementFlags = MOVEFLAGS_DEFAULT;
  for (EQMVOverlayAnimID id = 5; id <= 103; ++id)
    if (id != 30) stop(anims, id, 0.2f);
  if ((States()->changeParameter & MAINCHARACTER_CHANGE_FALL) || !firstJumpAllowed) {
    if (anims) anims->OverlaySingleAnim(kFall, 0.2f, 0.2f, 0);
  } else {
    jumpVelocity(p);
    firstJumpAllowed = 0;
    if (anims) anims->OverlaySingleAnim(anims->IsOverlayAnimActive(kJump) ? kJumpAgain : kJump, 0.2f, 0.2f, 0);
  }
  // Left set, the fall flag would turn the next jump into a fall as well.
  States()->changeParameter = 0;
}

void CMainCharacterStateJump::Input() {
  CPropMainCharacter* p = Player();
  CStates& s = p->states;
  const uint32_t in = p->inputWord;
  if (secondJumpAllowed && (in & INPUT_JUMP_PRESSED)) {
    jumpVelocity(p);
    for (EQMVOverlayAnimID id : {kJump, kJumpAgain, kFall}) stop(p->animSystem, id, 0.2f);
    if (p->animSystem) p->animSystem->OverlaySingleAnim(kDoubleJump, 0.4f, 0.2f, 0);
    secondJumpAllowed = 0;
    falling = 0;
    if (const CFTransform* t = p->currentTransform)
      bkPrintf("CMainCharacterStateJump: double jump at (%.1f, %.1f, %.1f)\n", double(t->position[0]),
               double(t->position[1]), double(t->position[2]));
  }
  // The detector keeps its phase between calls, so it runs once per Input. A detected flick takes
  // this branch even when the move is refused, and special and attack are then passed over.
  if (DetectButtBounce()) {
    if (!p->OnGround(nullptr, nullptr) && p->gameType != MAINCHARACTER_SPLINE_TRAVEL &&
        (p->grantedMoves & MOVE_BUTTBOUNCE))
      States()->ChangeToState(&s.ButtBounce);
  } else if (in & INPUT_SPECIAL_PRESSED) {
    if (p->LevelKind() == 0) States()->ChangeToState(&s.StretchArms);
    if (p->LevelKind() == 1) States()->ChangeToState(&s.Puff);
  } else if ((in & INPUT_ATTACK_PRESSED) && (p->grantedMoves & MOVE_ATTACK)) {
    States()->ChangeToState(&s.Attack);
  }
}

int CMainCharacterStateJump::DetectButtBounce() {
  const CPropMainCharacter* p = Player();
  const int port = p->controller ? p->controller->pad : -1;
  if (port < 0 || port >= 4) return 0;
  const CRevolutionController& remote = CRevolutionController::ms_Controllers[port];
  const auto sample = [&](int back) -> const _TBIGCRevPadAccel& {
    return remote.history[CRevolutionController::Slot(remote.head, -back)][CONTROLLERPART_REMOTE];
  };
  // The change over ten samples, not a rate per second: a pitch going from 1.0 to -1.5 gives -2.5,
  // past the -2.2 needed.
  const float pitchRate = pitchOf(sample(0)) - pitchOf(sample(DRUM_METHOD2_PITCH_SAMPLES));
  const float speed = 0.25f * (sample(0).speed + sample(1).speed + sample(2).speed + sample(3).speed);
  switch (flickPhase) {
    case 0:
      // The threshold is below zero, so a remote held still, at rate 0, arms the flick too.
      if (pitchRate > DRUM_METHOD2_MIN_UP_PITCH_RATE) flickPhase = 1;
      break;
    case 1:
      if (pitchRate < DRUM_METHOD2_MIN_DOWN_PITCH_RATE) {
        if (speed > DRUM_METHOD2_MIN_HIT_SPEED) return 1;
        flickPhase = 0;
      }
      break;
    case 2:
      // From the jump's second frame a flick counts without an upswing first.
      flickPhase = 1;
      break;
    default:
      break;
  }
  return 0;
}

void CMainCharacterStateJump::Update() {
  CPropMainCharacter* p = Player();
  p->CommonMovement();
  _TBBody* body = *p->bodyHandle;
  if (body && (body->flags & BBODYFLAG_NOGRAVITY)) return;  // held in place by a butt bounce
  if (p->OnGround(nullptr, nullptr)) {
    firstJumpAllowed = 1;
    secondJumpAllowed = 1;
    States()->ChangeToState(&p->states.Move);
    p->PlayGroundSound(kLandingSoundRow, p->currentTransform, nullptr);
    p->LeafBurst(PLAYER_LEAVES_LAND_LIFETIME, LEAFBLOWINGPOWER_WEAK);
  }
  if (falling) {
    // Compared with the whole time in the state, the rise included, but tested once the fall has
    // begun.
    if (States()->timeInState > MAINCHARACTER_FALL_DEATH_TIME) {
      States()->changeParameter = MAINCHARACTER_CHANGE_FALLING_DEATH;
      States()->ChangeToState(&p->states.Death);
    }
  } else if (body && body->velocity[1] <= 0.0f) {
    // Set before the gravity below is chosen, so the falling value applies from this same update.
    falling = 1;
  }
  if (body && body->simulation) {
    const float scale = body->simulation->scale;
    const float g = body->simulation->gravity[1];
    const float f = falling ? p->tuning.fallingGravity : p->tuning.risingGravity;
    // Solves factor * g = g + f * scale, so f adds to the world's gravity: g -10, f -15 and scale
    // 1 give 2.5. Zero gravity is left out, as it would be the divisor.
    if (g != 0.0f) body->gravityFactor = (g + f * scale) / g;
  }
}

void CMainCharacterStateJump::LoseFocus() {
  CPropMainCharacter* p = Player();
  for (EQMVOverlayAnimID id : {kJump, kJumpAgain, kDoubleJump, kFall}) stop(p->animSystem, id, 0.1f);
  // The factor belongs to the body and would otherwise stay with the next state.
  if (_TBBody* body = *p->bodyHandle) body->gravityFactor = 1.0f;
}
