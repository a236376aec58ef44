// The player's body callbacks outside driving, flight and spline travel: a
// touch passes a contact blow on to the other prop, ends a swing on the
// stretch arms against a plain prop, an NPC met from above or below knocks
// the player back, and landing on a prop of a bouncing class bounces.
#include "game/player/CPropMainCharacter.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"

namespace {
/// Normals this steep (their Y) count as met from above or below.
constexpr float kNpcRecoilNormal = 0.7f;
constexpr float kBounceNormal = 0.707f;

CPropBase* propOfBody(_TBBody* body) {
  return body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr;
}

/// Of the two bodies, the player's (its node answers type 1) and the other prop, which may be none; false when
/// neither is the player's.
bool telling(_TBBody* a, _TBBody* b, CPropMainCharacter** player, CPropBase** other) {
  CPropBase* pa = propOfBody(a);
  CPropBase* pb = propOfBody(b);
  const bool first = pa && pa->GetType() == QMVPROPTYPE_MAINCHARACTER;
  CPropBase* self = first ? pa : pb;
  if (!self || self->GetType() != QMVPROPTYPE_MAINCHARACTER) return false;
  *player = static_cast<CPropMainCharacter*>(self);
  *other = first ? pb : pa;
  return true;
}
}  // namespace

int CPropMainCharacter::CommonCollisionCallback(_TBSimulation* s, _TBBody* a, _TBBody* b,
                                                _TBSimulationCollision* contacts, int count) {
  CPropMainCharacter* player = nullptr;
  CPropBase* other = nullptr;
  if (!telling(a, b, &player, &other) || !other || !contacts || count <= 0)
    return BounceHandlingCollisionCallback(s, a, b, contacts, count);
  float* point = contacts[0].collision.point;
  const float normalY = contacts[0].collision.normal[1];
  // Touching a plain prop ends a swing on the arms: both arms come back, the player lands or falls.
  if (other->GetType() == QMVPROPTYPE_PROPBASE) {
    CMainCharacterStateSystem& machine = player->stateSystem;
    if (machine.currentState == &player->states.StretchArms && player->states.StretchArms.Swinging()) {
      for (CStretchArm& arm : player->arms) arm.Retract();
      if (player->OnGround(nullptr, nullptr)) {
        machine.ChangeToState(&player->states.Move);
      } else {
        machine.changeParameter = MAINCHARACTER_CHANGE_FALL;
        machine.ChangeToState(&player->states.Jump);
      }
    }
  }
  if (other->GetType() == QMVPROPTYPE_NPC && !player->recoilActive &&
      (normalY >= kNpcRecoilNormal || normalY <= -kNpcRecoilNormal)) {
    player->recoilActive = 1;
    player->recoilTime = 0.0f;
    for (int k = 0; k < 3; ++k) player->recoilSource[k] = point[k];
    player->recoilSource[3] = 1.0f;
  }
  float offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (const CFTransform* t = player->currentTransform)
    for (int k = 0; k < 3; ++k) offset[k] = point[k] - t->position[k];
  other->Hit(QMVHIT_CONTACT, player, offset, point, 0.0f);
  return BounceHandlingCollisionCallback(s, a, b, contacts, count);
}

int CPropMainCharacter::BounceHandlingCollisionCallback(_TBSimulation*, _TBBody* a, _TBBody* b,
                                                        _TBSimulationCollision* contacts, int count) {
  CPropMainCharacter* player = nullptr;
  CPropBase* other = nullptr;
  if (!telling(a, b, &player, &other) || !other || !contacts) return 1;
  const _TBBody* mine = *player->bodyHandle;
  for (int i = 0; i < count; ++i) {
    // A record's normal points from its B to its A: seen from the player, it is turned when the player is B.
    const float up = contacts[i].bodyB == mine ? -contacts[i].collision.normal[1] : contacts[i].collision.normal[1];
    if (up >= kBounceNormal) {
      player->ApplyBounce(other);
      break;
    }
  }
  return 1;
}
