/*
 * Holds the player on a ledge and drives the hang as a small phase machine run once per Update.
 * SetLedge has to come before GainFocus, which picks the hang animation from the ledge's kind and
 * teleports the player to its point. While hanging, Update derives the target pose from the stored
 * ledge and eases the pending transform towards it; shimmying moves the player only by replacing
 * that stored ledge. A jump press leads through two climb overlays, each waited out, and then to
 * Move. LoseFocus undoes the gravity and collision changes that GainFocus made.
 */
#include "game/player/CMainCharacterStateGrab.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"

namespace {
// Scaled by the frame's length in 60ths: a frame of 1 closes a quarter of the gap, a frame of 2
// closes half.
constexpr float kFollowRate = 0.25f;   // share of the way to the hang a 60th
constexpr float kTurnRate = 0.1f;      // share of the turn to the hang a 60th
constexpr float kBlend = 0.25f;        // seconds
constexpr float kProbeSide = 30.0f;
constexpr float kProbeOut = 20.0f;
constexpr float kProbeHeight = -5.0f;
// The cosine of 30 degrees, the steepest slope along the wall that still counts as level.
constexpr float kNearLevel = 0.8660254f;
const float kUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};

// The player's collision groups with or without the hanging bits, applied to its body.
void hangingGroups(CPropMainCharacter* p, bool on) {
  p->collisionGroups = on ? p->collisionGroups | GRAB_COLLISION_BITS : p->collisionGroups & ~GRAB_COLLISION_BITS;
  p->ApplyCollisionGroups();
}
}  // namespace

// Copies four floats from each pointer, so both must point at full four-element vectors.
void CMainCharacterStateGrab::SetLedge(const float* point, const float* normal, int32_t kind) {
  std::memcpy(ledgePoint, point, sizeof ledgePoint);
  std::memcpy(ledgeNormal, normal, sizeof ledgeNormal);
  ledgeKind = kind;
}

void CMainCharacterStateGrab::hangFromLedge() {
  // Facing into the wall: along the level part of the wall's normal, turned round.
  float into[4] = {-ledgeNormal[0], 0.0f, -ledgeNormal[2], 1.0f};
  const float l = std::sqrt(into[0] * into[0] + into[2] * into[2]);
  // A normal with no level part gives no facing, so the previous hangOrientation is kept rather
  // than dividing by zero.
  if (l > 0.0f) {
    into[0] /= l;
    into[2] /= l;
    bmVanillaDirectionToQuat(hangOrientation, into, kUp);
  }
  std::memcpy(hangPosition, ledgePoint, sizeof hangPosition);
  hangPosition[3] = 1.0f;
}

void CMainCharacterStateGrab::stopTransform() {
  CPropMainCharacter* p = Player();
  CFTransform* t = p->currentTransform;
  // Only a transform flagged as moving has the motion rows, so the flag must be tested before the
  // cast.
  if (t && (t->flags & FTRANSFORM_MOVING))
    for (int k = 0; k < 3; ++k) static_cast<CFMovingTransform*>(t)->motion[0][k] = 0.0f;
}

void CMainCharacterStateGrab::startAnim(EQMVOverlayAnimID id) {
  if (CPropCharacterAnimSystem* a = Player()->animSystem) a->OverlaySingleAnim(id, kBlend, kBlend, 0);
}

void CMainCharacterStateGrab::endAnim(EQMVOverlayAnimID id) {
  if (CPropCharacterAnimSystem* a = Player()->animSystem) a->OverlaySingleAnimFinalise(id, 0.0f, kBlend);
}

void CMainCharacterStateGrab::GainFocus() {
  CPropMainCharacter* p = Player();
  hangingGroups(p, true);
  actor = p->ActorResource();
  originNode = actor ? actor->FindNode(bkStringCRC("origin", 0)) : nullptr;
  // Stored in the still slot so that later ends and restarts of the hang use the same overlay that
  // was started here.
  anims[0] = ledgeKind == 1 ? GRAB_HANG_PLAIN : GRAB_HANG;
  shimmyDirection = GRAB_STILL;
  if (CPropCharacterAnimSystem* a = p->animSystem) a->OverlaySingleAnim(anims[0], 0.0f, 0.0f, 0);
  hangFromLedge();
  p->TeleportToPoint(hangPosition, hangOrientation, nullptr);
  stopTransform();
  if (_TBBody* b = *p->bodyHandle) b->flags |= BBODYFLAG_NOGRAVITY;
  phase = GRAB_HANGING;
  flags |= GRAB_CLIMB_ALLOWED;
}

bool CMainCharacterStateGrab::probeAlong(float side, TLedgeGrabData* r) {
  CPropMainCharacter* p = Player();
  // Only on foot is a ledge top near level enough to shimmy along.
  if (p->gameType != MAINCHARACTER_ON_FOOT) return false;
  float offset[4] = {side, 0.0f, kProbeOut, 1.0f};
  bmVanillaQuatRotateVector(hangOrientation, offset);
  for (int k = 0; k < 3; ++k) r->probePosition[k] = hangPosition[k] + offset[k];
  r->probePosition[3] = 1.0f;
  std::memcpy(r->probeOrientation, hangOrientation, sizeof r->probeOrientation);
  r->probeHeight = kProbeHeight;
  if (!p->CheckForLedgeGrab(r)) return false;
  // Removes the part of the top's normal that lies along the wall's normal, so only tilt along the
  // ledge counts. With a wall normal of (0, 0, 1), a top of (0, 0.8, 0.6) leaves (0, 0.8, 0),
  // ratio 1, and passes; (0.6, 0.8, 0) stays whole, ratio 0.8, and is refused.
  const float* t = r->topNormal;
  const float d = t[0] * ledgeNormal[0] + t[1] * ledgeNormal[1] + t[2] * ledgeNormal[2];
  float across[3] = {t[0] - ledgeNormal[0] * d, t[1] - ledgeNormal[1] * d, t[2] - ledgeNormal[2] * d};
  const float l = std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
  return l > 0.0f && std::fabs(across[1] / l) > kNearLevel;
}

void CMainCharacterStateGrab::shimmy() {
  const float x = Player()->stick[0];
  int32_t direction = x > GRAB_SHIMMY_DEAD_ZONE ? GRAB_RIGHT : x < -GRAB_SHIMMY_DEAD_ZONE ? GRAB_LEFT : GRAB_STILL;
  TLedgeGrabData r;
  // Looks 30 units ahead, much further than a step, so the shimmy stops before the ledge runs out.
  if (direction != GRAB_STILL && !probeAlong(direction == GRAB_RIGHT ? kProbeSide : -kProbeSide, &r))
    direction = GRAB_STILL;
  // Overlays are switched only on a change of direction; otherwise the blend would restart every
  // frame.
  if (direction != shimmyDirection) {
    endAnim(anims[shimmyDirection]);
    startAnim(anims[direction]);
    shimmyDirection = direction;
  }
  if (direction == GRAB_STILL) return;
  const float step = (direction == GRAB_RIGHT ? GRAB_SHIMMY_STEP : -GRAB_SHIMMY_STEP) * CFSystem::deltaT60ths;
  // A second test at the real step, 3 units in a frame of 1, supplies the new ledge point; if it
  // fails, the old ledge stays.
  if (!probeAlong(step, &r)) return;
  // Takes effect on the next Update, when hangFromLedge reads it. The kind is passed back
  // unchanged so that shimmying stays allowed.
  SetLedge(r.ledgePoint, r.ledgeNormal, ledgeKind);
  flags |= GRAB_LEDGE_FOUND;
  std::memcpy(ledgeTopNormal, r.topNormal, sizeof ledgeTopNormal);
}

void CMainCharacterStateGrab::Update() {
  CPropMainCharacter* p = Player();
  stopTransform();
  CFTransform* pending = p->nextTransform ? p->nextTransform : p->currentTransform;
  const float dt = CFSystem::deltaT60ths;
  CPropCharacterAnimSystem* a = p->animSystem;
  switch (phase) {
    case GRAB_HANGING: {
      hangFromLedge();
      if (pending) {
        const float f = kFollowRate * dt;
        for (int k = 0; k < 3; ++k) pending->position[k] += (hangPosition[k] - pending->position[k]) * f;
      }
      // Jump is tested first, so a frame that starts the climb does not also shimmy.
      if ((flags & GRAB_CLIMB_ALLOWED) && (p->inputWord & INPUT_JUMP_PRESSED)) {
        if (originNode)
          for (int k = 0; k < 3; ++k) climbStart[k] = originNode->objectMatrix[3][k];
        endAnim(anims[shimmyDirection]);
        startAnim(GRAB_CLIMB_START);
        phase = GRAB_CLIMB_STARTING;
      } else if (ledgeKind == 2) {
        shimmy();
      }
      break;
    }
    case GRAB_CLIMB_STARTING:
      // Without an animation system the wait ends at once, and each climb phase lasts a single
      // Update.
      if (!a || !a->IsOverlayAnimActive(GRAB_CLIMB_START)) {
        startAnim(GRAB_CLIMB);
        phase = GRAB_CLIMBING;
      }
      break;
    case GRAB_CLIMBING:
      if (!a || !a->IsOverlayAnimActive(GRAB_CLIMB)) {
        States()->ChangeToState(&p->states.Move);
        phase = GRAB_INACTIVE;
      }
      break;
    default:
      break;
  }
  if (!pending) return;
  // Runs in every phase, so the turn towards the wall goes on during the climb, while the pull
  // towards hangPosition stops with the hang.
  bmVanillaQuatSlerp(pending->rotation, pending->rotation, hangOrientation, kTurnRate * dt);
  pending->flags |= FTRANSFORM_CHANGED;
  p->TeleportToPoint(nullptr, nullptr, nullptr);
}

void CMainCharacterStateGrab::LoseFocus() {
  CPropMainCharacter* p = Player();
  if (_TBBody* b = *p->bodyHandle) b->flags &= ~BBODYFLAG_NOGRAVITY;
  hangingGroups(p, false);
}
