/*
 * Carries the giant through a heavy hit. Whoever changes to this state fills hitKind, hitVector
 * and hitPoint first; GainFocus turns them into a pop and a throw, and Update waits for the
 * landing, lets the giant slide and returns to GiantSnivvet. With a kind other than thrown, the
 * giant is just stopped and Update does nothing.
 */
#include "game/player/CMainCharacterStateGiantHit.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/player/CPropMainCharacter.h"

namespace {
constexpr float kPop = 1000.0f;
constexpr float kThrow = 4000.0f;
constexpr float kSlide = 0.95f;
/// Throw points closer than this are the same point: no throw.
constexpr float kNoDistance = 1e-6f;

void stopCharacter(CPropMainCharacter* p) {
  static const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  p->Character_SetInputVelocity(zero, 0);
  p->Character_SetExtraVelocity(zero, 0, 0.0f);
  p->Character_SetVelocity(zero, 0, 0);
}
}  // namespace

void CMainCharacterStateGiantHit::GainFocus() {
  player = Player();
  for (int k = 0; k < 3; ++k) throwVelocity[k] = 0.0f;
  throwVelocity[3] = 1.0f;
  stopCharacter(player);
  if (hitKind != MAINCHARACTER_GIANTHIT_THROWN) return;
  // A frame time of 0 would make the pop and throw endless: such a frame counts as one sixtieth.
  const float dt60 = CFSystem::deltaT60ths > 0.0f && std::isfinite(CFSystem::deltaT60ths) ? CFSystem::deltaT60ths : 1.0f;
  // Set after stopCharacter, which would wipe it. A dt60 of 1 gives 1000 upwards, a dt60 of 2
  // gives 500.
  const float pop[4] = {0.0f, kPop / dt60, 0.0f, 1.0f};
  player->Character_SetVelocity(pop, 0, 0);
  float d[3];
  // The throw runs from hitVector to hitPoint, both used as positions: (0, 0, 0) to (3, 0, 4) has
  // length 5 and direction (0.6, 0, 0.8).
  for (int k = 0; k < 3; ++k) d[k] = hitPoint[k] - hitVector[k];
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int k = 0; k < 3; ++k) {
    throwDirection[k] = std::isfinite(length) && length > kNoDistance ? d[k] / length : 0.0f;
    throwVelocity[k] = throwDirection[k] * kThrow / dt60;
  }
  throwDirection[3] = 1.0f;
  player->Character_SetExtraVelocity(throwVelocity, 0, 0.0f);
  landed = 0;
  recoveryTimer = 0.0f;
}

void CMainCharacterStateGiantHit::Update() {
  if (hitKind != MAINCHARACTER_GIANTHIT_THROWN) return;
  CPropMainCharacter* p = Player();
  // Still in the air: the limit of 360 sixtieths below is 6 seconds.
  if (!landed) {
    if (p->OnGround(nullptr, nullptr)) {
      landed = 1;
      recoveryTimer = MAINCHARACTER_GIANTHIT_RECOVERY;
    } else if (States()->timeInState > MAINCHARACTER_GIANTHIT_FALL_DEATH_TIME) {
      // Thrown where there is no ground: the giant dies as it does falling.
      States()->changeParameter = MAINCHARACTER_CHANGE_FALLING_DEATH;
      States()->ChangeToState(&p->states.Death);
    }
    return;
  }
  recoveryTimer = std::fmax(recoveryTimer - CFSystem::deltaTSeconds, 0.0f);
  if (recoveryTimer > 0.0f) {
    if (p->character) {
      float slide[4];
      // Each sliding frame keeps 95% of the extra velocity: 4000, 3800, 3610.
      for (int k = 0; k < 3; ++k) slide[k] = p->character->extraVelocity[k] * kSlide;
      slide[3] = 1.0f;
      p->Character_SetExtraVelocity(slide, 0, 0.0f);
    }
    return;
  }
  stopCharacter(p);
  States()->ChangeToState(&p->states.GiantSnivvet);
}

// Clears the kind so that a later entry cannot be thrown by a stale one.
void CMainCharacterStateGiantHit::LoseFocus() { hitKind = MAINCHARACTER_GIANTHIT_LEFT; }
