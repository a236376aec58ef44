// The player's controls each frame: the stick with its dead zone turned by the
// camera, the target facing, the input word, and the timers that run in input
// time (invulnerability, a pending bounce, the recoil of a hit).
#include <cmath>
#include <cstring>

#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/cameras/CCamera2_5D.h"
#include "game/core/CRevolutionController.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "input/channelMap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/nodes/player_controls.h"

namespace {
constexpr float kStickScale = 1.0f / 32760.0f;
constexpr float kSprintVariance = 1.8f;

/// A channel's value and state; a channel beyond the level's set reads 0 for both.
struct TChannelRead {
  int32_t value = 0;
  int32_t state = 0;
};
TChannelRead readChannel(const CFController* controller, int index) {
  const _TBIInputChannel* c = controller ? controller->Channel(index) : nullptr;
  return c ? TChannelRead{c->value, c->edge} : TChannelRead{};
}

/// The magnitude from the square root's bit estimate and one Newton step, as the controls have always read it.
float approximateLength(float squared) {
  if (squared <= 0.0f) return 0.0f;
  int32_t bits;
  std::memcpy(&bits, &squared, sizeof bits);
  bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
  float e;
  std::memcpy(&e, &bits, sizeof e);
  return 0.5f * (e + squared / e);
}

/// A button's bits in the input word: pressed (state 2), active (state 1 or more), held (value not 0).
struct TButtonBits {
  int channel;
  uint32_t pressed, active, held;
};
constexpr TButtonBits kButtonBits[] = {
    {4, INPUT_JUMP_PRESSED, 0, INPUT_JUMP_HELD},
    {6, INPUT_ATTACK_PRESSED, INPUT_ATTACK_ACTIVE, INPUT_ATTACK_HELD},
    {5, INPUT_SPECIAL_PRESSED, 0, INPUT_SPECIAL_HELD},
    {7, INPUT_BOUNCE_PRESSED, INPUT_BOUNCE_ACTIVE, INPUT_BOUNCE_HELD},
    {8, INPUT_ONE_PRESSED, 0, INPUT_ONE_HELD},
    {10, INPUT_TWO_PRESSED, 0, 0},
};

/// All ones when set, else 0: the word's bits are masked, not branched on.
uint32_t maskOf(bool set) { return 0u - uint32_t(set); }

/// A button's bits from its channel's value and state.
uint32_t buttonBits(const TButtonBits& b, TChannelRead c) {
  return (b.pressed & maskOf(c.state == 2)) | (b.active & maskOf(c.state >= 1)) | (b.held & maskOf(c.value != 0));
}

// The last button's channel: a set that reaches it, as every level's does, is indexed without a bound each.
constexpr int kLastChannel = [] {
  int last = 0;
  for (const TButtonBits& b : kButtonBits) last = b.channel > last ? b.channel : last;
  return last;
}();

/// The controller's channel set when it reaches the last button's channel, else null.
_TBIInputChannel* const* fullSet(const CFController* controller) {
  return controller && controller->channels && controller->channelCount > kLastChannel ? controller->channels
                                                                                        : nullptr;
}

/// A channel's value from a full set, 0 for a hole in it.
int32_t valueIn(_TBIInputChannel* const* set, int index) { return set[index] ? set[index]->value : 0; }

/// The word's bits from the buttons, each channel read once; `set` the controller's full set or null.
uint32_t buttonWord(const CFController* controller, _TBIInputChannel* const* set) {
  uint32_t word = 0;
  if (set) {
    // No button touched, as most frames: every channel's value and state 0 give no bit.
    const _TBIInputChannel *c4 = set[4], *c5 = set[5], *c6 = set[6], *c7 = set[7], *c8 = set[8], *c10 = set[10];
    if (c4 && c5 && c6 && c7 && c8 && c10 &&
        !(c4->value | c4->edge | c5->value | c5->edge | c6->value | c6->edge | c7->value | c7->edge | c8->value |
          c8->edge | c10->value | c10->edge))
      return 0;
    for (const TButtonBits& b : kButtonBits) {
      const _TBIInputChannel* c = set[b.channel];
      if (c) word |= buttonBits(b, TChannelRead{c->value, c->edge});
    }
    return word;
  }
  for (const TButtonBits& b : kButtonBits) word |= buttonBits(b, readChannel(controller, b.channel));
  return word;
}
}  // namespace

void CPropMainCharacter::facingDirection(float* out) const {
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (currentTransform) std::memcpy(q, currentTransform->rotation, sizeof q);
  // The player's forward is the negated Z of its orientation.
  fPlayerForward(out, q, -1.0f);
  out[1] = 0.0f;
  const float l = std::sqrt(out[0] * out[0] + out[2] * out[2]);
  if (l > 0.0f) {
    out[0] /= l;
    out[2] /= l;
  }
}

void CPropMainCharacter::lookAlong(const float* direction) {
  // The orientation's Z points the other way.
  bmVanillaQuatYRotation(targetFacing, std::atan2(direction[0], -direction[2]));
}

void CPropMainCharacter::PlayerUpdate() {
  _TBIInputChannel* const* set = fullSet(controller);
  float x = -float(set ? valueIn(set, 0) : readChannel(controller, 0).value) * kStickScale;
  float z = float(set ? valueIn(set, 1) : readChannel(controller, 1).value) * kStickScale;
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL) {
    if (std::fabs(z) < std::fabs(x)) x = std::copysign(std::fmin(std::sqrt(x * x + z * z), 1.0f), x);
    z = 0.0f;
  }
  stick[0] = x;
  stick[1] = 0.0f;
  stick[2] = z;
  stick[3] = 1.0f;
  const float stickKey[2] = {x, z};
  float length[2];  // the stick's length, and its share past the dead zone
  if (!stickLengthMemo.Find(stickKey, length)) {
    length[0] = approximateLength(x * x + z * z);
    length[1] = length[0] <= MAINCHARACTER_DEAD_ZONE
                    ? 0.0f
                    : std::fmin((length[0] - MAINCHARACTER_DEAD_ZONE) / (1.0f - MAINCHARACTER_DEAD_ZONE), 1.0f);
    stickLengthMemo.Keep(stickKey, length);
  }
  const float m = length[0];
  float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (m <= MAINCHARACTER_DEAD_ZONE) {
    facingDirection(direction);
    stickMagnitude = 0.0f;
    lookAlong(direction);
  } else {
    stickMagnitude = length[1];
    const float key[3] = {x, z, fPlayerCameraYaw(fCurrentCamera)};
    if (!stickFacingMemo.Find(key, targetFacing)) {
      // The camera's heading, its X and Z rows negated: a stick pushed away walks away from the camera.
      float yaw[4];
      bmVanillaQuatYRotation(yaw, key[2]);
      const float s[4] = {x / m, 0.0f, z / m, 1.0f};
      bmVanillaQuatRotateVector2(direction, yaw, s);
      direction[0] = -direction[0];
      direction[1] = 0.0f;
      direction[2] = -direction[2];
      lookAlong(direction);
      stickFacingMemo.Keep(key, targetFacing);
    }
  }
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL && stickMagnitude > 0.0f) {
    splineSide = x < 0.0f ? 1 : -1;
    // Seen from the track's other side the stick's left is the track's right.
    if (const auto* sideOn = dynamic_cast<const CCamera2_5D*>(fCurrentCamera); sideOn && sideOn->m_boOtherSide)
      splineSide = -splineSide;
  }
  inputWord |= buttonWord(controller, set);
  UpdateInvulnerable();
  UpdateDustTrail();
  if (bouncePending && bounceSpeed > 0.0f && *bodyHandle) {
    float v[4];
    std::memcpy(v, (*bodyHandle)->velocity, sizeof v);
    v[1] = bounceSpeed;
    Character_SetVelocity(v, 0, 0);
    if (animSystem) {
      // Whatever the arms were doing gives way to the bounce's own.
      animSystem->BlendOutPlaying(MAINCHARACTER_BOUNCE_BLEND_OUT);
      animSystem->OverlaySingleAnim(MAINCHARACTER_BOUNCE_OVERLAY, 0.4f, 0.2f, 0);
    }
  }
  // Served: the next bounce starts from the speed it lands with, not from this one's.
  bouncePending = 0;
  bounceSpeed = 0.0f;
  UpdateRecoil();
  coolLaser();
}

void CPropMainCharacter::coolLaser() {
  flight.laserHeat = std::fmax(flight.laserHeat - ProfileWord(FLY_LASER_COOLING), 0.0f);
  if (flight.laserHeat < ProfileWord(FLY_OVERHEAT_RELEASE)) flight.overheated = 0;
}

void CPropMainCharacter::UpdateRecoil() {
  if (!recoilActive) return;
  if (recoilTime == 0.0f) {
    float push[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (currentTransform)
      for (int k = 0; k < 3; ++k) push[k] = currentTransform->position[k] - recoilSource[k];
    if (push[0] == 0.0f && push[2] == 0.0f) facingDirection(push);
    push[1] = 0.0f;
    float l = std::sqrt(push[0] * push[0] + push[2] * push[2]);
    if (l > 0.0f) {
      push[0] /= l;
      push[2] /= l;
    }
    push[1] = 2.0f;
    l = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    for (int k = 0; k < 3; ++k) push[k] *= tuning.recoilStrength / l;
    StopMovement();
    const bool grounded = OnGround(nullptr, nullptr) != 0;
    const float hop[4] = {0.0f, 60.0f * tuning.jumpSpeed * (grounded ? 1.0f : MAINCHARACTER_RECOIL_AIR_HOP), 0.0f,
                          1.0f};
    float extra[4] = {push[0] * 60.0f, 0.0f, push[2] * 60.0f, 1.0f};
    if (grounded) {
      // The slope's push rides on the knock-back: set on its own, the knock-back's setting would wipe it out.
      float correction[4];
      if (SlopePush(correction))
        for (int k = 0; k < 3; ++k) extra[k] += correction[k];
    }
    Character_SetVelocity(hop, 0, 0);
    Character_SetExtraVelocity(extra, 0, 0.07f);
  }
  recoilTime += CFSystem::deltaTSeconds;
  if (recoilTime > MAINCHARACTER_RECOIL_TIME) {
    recoilActive = 0;
    recoilTime = 0.0f;
  }
}

int CPropMainCharacter::SprintTestRevolution() {
  sprintCooldown -= CFSystem::deltaTSeconds;
  if (sprintCooldown >= 0.0f) return 0;
  sprintCooldown = 0.0f;
  if (inputWord & INPUT_ATTACK_PRESSED) return 1;
  const auto* first = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
  const int port = first && first->controller ? first->controller->pad : -1;
  if (port < 0 || port >= 4) return 0;
  CRevolutionController& remote = CRevolutionController::ms_Controllers[port];
  float a[4] = {};
  remote.GetAccPosition(a, CONTROLLERPART_NUNCHUK, ACCSAMPLING_AVERAGE, 4);
  const float b = remote.history[remote.head][CONTROLLERPART_REMOTE].x;
  if (b >= sprintHighest || b <= sprintLowest) return 0;
  const float angle = sprintAngleBase * 3.1415927f / 180.0f + kSprintVariance / (6.2831853f - std::fabs(b));
  if (std::fabs(a[0]) >= angle || std::fabs(a[2]) <= sprintForward) return 0;
  return gameType == MAINCHARACTER_SPLINE_TRAVEL ? 0 : 1;
}
