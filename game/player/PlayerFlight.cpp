// The player's flight in game type 3: the craft rides the flying camera's
// spline manager while the player steers it in a window about the spline,
// banks, shoots salvos, switches its headlight, sounds its horn and burns fuel.
#include <cmath>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "simulation/body.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 0.017453292f;
// The pointer's steering: the point above the craft it pulls from, the distance's factor and the distance
// within which it pulls nothing (screen units).
constexpr float kPointerRaise = 32.0f;
constexpr float kPointerSensitivity = 1.5f;
// Compared with the distance after kPointerSensitivity has scaled it, so the real dead radius is
// 64 / 1.5, about 42.7 units.
constexpr float kPointerDeadDistance = 64.0f;
// Indexed by the stall stage that updateFlightMessages works out, 0 to 5, so the order here is the
// order of play.
const char* const kCountdownSounds[6] = {"s_timer_ping_05.wav", "s_timer_ping_04.wav", "s_timer_ping_03.wav",
                                         "s_timer_ping_02.wav", "s_timer_ping_01.wav", "s_timer_ping_fail.wav"};

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

void playSound(const char* name, CFTransform* at) {
  if (CSFXManager* s = sounds()) s->PlayAdvancedSound(bkStringCRC(name, 0), 255, 0, at, nullptr, 0, 0, 0, 0, 0.0f);
}

float clampUnit(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

// Copies v into four floats with w 1, so callers may pass arrays of three such as kForward.
void rotated(float* out, const float* q, const float* v) {
  float in[4] = {v[0], v[1], v[2], 1.0f};
  bmVanillaQuatRotateVector2(out, q, in);
}

}  // namespace

void gFlightTiltDemand(const float* acceleration, const float* profile, float* stickOut) {
  const float ax = acceleration[0], ay = acceleration[1], az = acceleration[2];
  // No reading yet (a remote not sampled): no demand.
  if (ax == 0.0f && ay == 0.0f && az == 0.0f) {
    // Without this early return a zero reading would steer hard: -az is then negative zero, and
    // atan2(0, -0) is pi, not 0.
    stickOut[0] = stickOut[1] = stickOut[2] = 0.0f;
    return;
  }
  const float d = clampUnit(std::atan2(ax, -az) / (profile[FLY_TILT_ROLL_RANGE] * kDegrees));
  const float p = clampUnit((std::atan2(ay, -az) + profile[FLY_TILT_PITCH_OFFSET] * kDegrees) /
                            (profile[FLY_TILT_PITCH_RANGE] * kDegrees));
  // The sign is kept and large tilts count for more: d of 0.5 gives 0.75 and d of 1 gives 2, so
  // the result runs from -2 to 2.
  stickOut[0] = d * (1.0f + std::fabs(d));
  stickOut[1] = 0.0f;
  stickOut[2] = -p * (1.0f + std::fabs(p));
}

// The vector runs from the reticule to the raised craft; FlightInput's signs turn it into a pull
// towards the reticule. On a width of 640, a distance of 100 gives a reach of 150 and a strength
// of (150 - 64) / 640, about 0.13. A zero distance falls in the dead zone, so the division by l
// never sees 0.
void gFlightPointerDemand(const float* craftOnScreen, const float* reticule, float width, float* demandOut) {
  const float v[2] = {craftOnScreen[0] - reticule[0], craftOnScreen[1] + kPointerRaise - reticule[1]};
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  const float reach = kPointerSensitivity * l;
  const float strength = reach < kPointerDeadDistance || !(width > 0.0f) ? 0.0f : (reach - kPointerDeadDistance) / width;
  demandOut[0] = strength > 0.0f ? v[0] / l * strength : 0.0f;
  demandOut[1] = strength > 0.0f ? v[1] / l * strength : 0.0f;
}

// The edge must not be negative; FlightInput ensures that. With edge 100 and softening 0.6, fading
// starts at 60, and a craft at 80 moving outwards keeps (100 - 80) / 40, half its speed. Movement
// back inwards is untouched. The test of edge against start avoids dividing by zero when softening
// is 1.
void gFlightWindow(float& position, float& velocity, float edge, float softening) {
  if (position > edge) position = edge;
  if (position < -edge) position = -edge;
  const float start = softening * edge, out = std::fabs(position);
  const bool outwards = position != 0.0f && (position > 0.0f) == (velocity > 0.0f);
  if (outwards && out > start && edge > start) velocity *= (edge - out) / (edge - start);
}

const float* gFlyingProfile(int index) {
  return defFlyingProfiles[index >= 0 && index < FLYING_PLAYER_PROFILES ? index : 0];
}

// Gives the identity rotation when there is no flying camera, so callers can use the result
// unchecked.
void CPropMainCharacter::FlyingCameraOrientation(float* out) const {
  const CCameraBase* camera = CCameraBase::OfNode(flight.camera);
  const CFTransform* t = camera ? camera->transform : nullptr;
  for (int k = 0; k < 4; ++k) out[k] = t ? t->rotation[k] : (k == 3 ? 1.0f : 0.0f);
}

// Starts from the spline's tracking transform, or its spline transform if there is none; without a
// spline it starts from the origin, unrotated. The forward shift follows the camera's facing,
// while the window offset follows the spline's rotation combined with extraRotation. ignoreOffset
// leaves out the window offset, and orientation may be null.
void CPropMainCharacter::GetFlyingPosition(float* position, float* orientation, float forwardOffset, int ignoreOffset) {
  CSplineManager* m = flight.spline;
  const CFTransform* t = m ? (m->trackingTransform ? static_cast<CFTransform*>(m->trackingTransform)
                                                   : static_cast<CFTransform*>(m->splineTransform))
                           : nullptr;
  float point[4] = {0.0f, 0.0f, 0.0f, 1.0f}, q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (t)
    for (int k = 0; k < 4; ++k) point[k] = t->position[k], q[k] = t->rotation[k];
  float turned[4];
  bmVanillaQuatMultiply(turned, q, flight.extraRotation);
  if (orientation)
    for (int k = 0; k < 4; ++k) orientation[k] = turned[k];
  float camera[4], forward[4];
  FlyingCameraOrientation(camera);
  static const float kForward[3] = {0.0f, 0.0f, 1.0f};
  rotated(forward, camera, kForward);
  // A forward factor of 1 cancels the profile's offset and leaves only forwardOffset; a factor of
  // 0 applies it in full.
  const float along = forwardOffset + ProfileWord(FLY_FORWARD_OFFSET) * (1.0f - ProfileWord(FLY_FORWARD_FACTOR));
  for (int k = 0; k < 3; ++k) position[k] = point[k] + forward[k] * along;
  if (!ignoreOffset) {
    float offset[4];
    rotated(offset, turned, flight.offset.position);
    for (int k = 0; k < 3; ++k) position[k] += offset[k];
  }
  position[3] = 1.0f;
}

// Turns the pointer or the tilted remote into a demand, the demand into a target velocity, and
// that into a new window offset. FlightUpdate reads the offset and its velocity to place and bank
// the craft. Without a usable reticule or controller the demand is 0 and only the camera's own
// angles steer.
void CPropMainCharacter::FlightInput(int kind) {
  float demandX = 0.0f, demandZ = 0.0f;
  const int port = controller ? controller->pad : -1;
  if (flight.travelOption == 1) {
    CFWorldNode* reticule = states.Fly.reticule;
    if (reticule && currentTransform && g_reticuleHooks.position && g_reticuleHooks.isReticule &&
        g_reticuleHooks.isReticule(reticule)) {
      bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
      bdSetIdentityObjectMatrix();
      const float* at = currentTransform->position;
      const float in[4] = {at[0], at[1], at[2], 1.0f};
      float onScreen[4] = {};
      bdProjectVertices(onScreen, in, 1);
      // A width of 0 would make gFlightPointerDemand return no pull at all, so 640 is used until
      // the display has a width.
      const float width = bDisplayInfo.width > 0 ? float(bDisplayInfo.width) : 640.0f;
      float demand[2];
      gFlightPointerDemand(onScreen, g_reticuleHooks.position(reticule), width, demand);
      demandX = demand[0];
      demandZ = demand[1];
    }
  } else if (port >= 0 && port < 4) {
    CRevolutionController& remote = CRevolutionController::ms_Controllers[port];
    float a[4] = {};
    remote.GetAccPosition(a, CONTROLLERPART_REMOTE, ACCSAMPLING_AVERAGE, 4);
    gFlightTiltDemand(a, flight.profile, stick);
    demandX = stick[0];
    demandZ = stick[2];
  }
  // Scales the demand from either input: kind 1 uses the profile's tilt response, kind 2 a tenth,
  // and other kinds the full demand.
  const float r = kind == 1 ? ProfileWord(FLY_TILT_RESPONSE) : kind == 2 ? 0.1f : 1.0f;
  // Remainders 18 and 19 pass, so counts such as 18, 19, 38 and 39 each step the colour, once per
  // call.
  if (port >= 0 && port < 4 &&
      CRevolutionController::ms_Controllers[port].shakeDuration[CONTROLLERPART_REMOTE] % SHAKE_COLOUR_CHANGE_REPEAT >
          SHAKE_COLOUR_CHANGE_THRESHOLD)
    ShakeCraftColour();
  float cameraQ[4], normalised[4];
  FlyingCameraOrientation(cameraQ);
  bmVanillaQuatNorm(normalised, cameraQ);
  float a = 0.0f, b = 0.0f, c = 0.0f;
  bmVanillaQuatToEulerXYZ(normalised, &a, &b, &c);
  // The steering sense comes from the first player, not from this one, so all craft agree on it.
  // Without a first player it is -1.
  const CPropMainCharacter* first = FirstPlayer();
  const float way = first && first->flight.direction > 0.5f ? 1.0f : -1.0f;
  const float steer = ProfileWord(FLY_STEER_SCALE) * r;
  const float target[2] = {way * demandX * steer + b * ProfileWord(FLY_CAMERA_STEER),
                           -demandZ * steer + a * ProfileWord(FLY_CAMERA_STEER)};
  const float limits[2] = {ProfileWord(FLY_STEER_LIMIT), ProfileWord(FLY_STEER_LIMIT_VERTICAL)};
  TFlightOffset& o = flight.offset;
  for (int k = 0; k < 2; ++k) {
    // The limit is per call and is not scaled by frame time. From rest, with a target of 10 and a
    // limit of 2, the velocity reaches 2 after one call and 10 after five.
    const float change = target[k] - o.velocity[k];
    o.velocity[k] += change > limits[k] ? limits[k] : change < -limits[k] ? -limits[k] : change;
  }
  // The window: near its edge the speed outwards fades to nothing at the edge.
  const float edges[2] = {std::fmax(ProfileWord(FLY_WINDOW_WIDTH) * flight.borders[0] / 100.0f, 0.0f),
                          std::fmax(ProfileWord(FLY_WINDOW_HEIGHT) * flight.borders[1] / 100.0f, 0.0f)};
  for (int k = 0; k < 2; ++k) gFlightWindow(o.position[k], o.velocity[k], edges[k], ProfileWord(FLY_EDGE_SOFTENING));
  if (inputWord & INPUT_SPECIAL_PRESSED) SwitchHeadlight(-1, -1);
  if (inputWord & INPUT_BOUNCE_ACTIVE) {
    // The check for a playing horn keeps a held input from starting another one on each call.
    const unsigned int horn = bkStringCRC("s_ql_horn.wav", 0);
    if (CSFXManager* s = sounds(); s && !s->IsSoundPlaying(horn))
      s->PlayAdvancedSound(horn, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  }
  if (!(o.flags & FLIGHTOFFSET_PAUSED)) {
    const float t = CFSystem::deltaT60ths;
    for (int k = 0; k < 3; ++k) {
      // The position must be stepped before the velocity, as the half-acceleration term expects
      // the old velocity. With velocity 2, acceleration 0.5 and t 2, the position gains 4 + 1 and
      // the velocity becomes 3. While paused, the steering above still changes the velocity but
      // nothing moves.
      o.position[k] += o.velocity[k] * t + o.acceleration[k] * t * t * 0.5f;
      o.velocity[k] += o.acceleration[k] * t;
    }
    if (o.flags & FLIGHTOFFSET_EXTRAS) {
      // The extras are added once per call, whatever the frame time.
      for (int k = 0; k < 3; ++k) o.position[k] += o.extraOffset[k];
      float q[4];
      bmVanillaQuatMultiply(q, o.orientation, o.extraRotation);
      for (int k = 0; k < 4; ++k) o.orientation[k] = q[k];
    }
    // The window holds whatever the step did.
    for (int k = 0; k < 2; ++k) {
      if (o.position[k] > edges[k]) o.position[k] = edges[k];
      if (o.position[k] < -edges[k]) o.position[k] = -edges[k];
    }
    o.flags |= FLIGHTOFFSET_CHANGED;
  }
}

void CPropMainCharacter::ShakeCraftColour() {
  // Runs 0 to 4 and then back to 0. The second animation below is queued, so it loops after the
  // shake has played.
  flight.colourIndex = (flight.colourIndex + 1) % FLIGHT_CRAFT_COLOURS;
  PlayAnimOfType(bkStringCRC("rocketshake", 0), FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.0f, 1.0f, 0.0f);
  PlayAnimOfType(bkStringCRC("breath2_untied", 0), FANIMLOOP_LOOP, FANIMIGNORE_NONE, FANIM_QUEUE, -1, 0.0f, 1.0f,
                 0.0f);
}

// Order matters here: fuel and stall come first, then the craft's rotation, then craftVelocity,
// and moveCraft last, once that velocity is complete. A non-zero fromUpdate skips the fuel burn
// and the death by distance. Without a spline manager nothing runs.
void CPropMainCharacter::FlightUpdate(int fromUpdate) {
  CSplineManager* m = flight.spline;
  if (!m) return;
  if (flightRestartRequested) {
    // Cleared before the restart so that it happens once; the rest of this call is skipped.
    flightRestartRequested = 0;
    stateSystem.ChangeToState(&states.Fly);
    ResetSplineTravelLevel(0);
    return;
  }
  const float dt = CFSystem::deltaTSeconds, t60 = CFSystem::deltaT60ths;
  if (flight.scrapeTimer > 0.0f) {
    flight.scrapeTimer = std::fmax(flight.scrapeTimer - dt, 0.0f);
    // Reached only on the call in which the timer runs out, so the loop is stopped once.
    if (flight.scrapeTimer == 0.0f)
      if (CSFXManager* s = sounds()) s->StopSoundByName(bkStringCRC("s_plane_scrape_loop.wav", 0));
  }
  // Sampled before the fuel check, so a stall that begins below shows in the tumble and messages
  // from the next call on.
  const bool stalling = stateSystem.currentState == &states.Stall;
  if (!fromUpdate && flight.travelOption != 1) {
    const CGameProgress* progress = g_globalData.m_pxGameProgress;
    const bool infinite = progress && progress->m_bFlightCheat;
    if (!infinite && !held && m->ActiveSpeed() > 0.0f) fuel -= ProfileWord(FLY_FUEL_BURN) * dt;
    UpdateFuelBeepWarning();
    if (fuel <= 0.0f) {
      // Exactly 0, because updateFlightMessages tests for fuel == 0.0f before it runs the stall
      // countdown.
      fuel = 0.0f;
      stateSystem.ChangeToState(&states.Stall);
    }
  }
  flight.roll += 400.0f * m->twistLag;
  // Decays by 0.98 for each 60th of a second that has passed, so the fade hardly depends on the
  // frame rate. The 0.4 limit bounds the loop after a very long frame.
  for (float t = 0.0f; t < dt && t < 0.4f; t += 1.0f / 60.0f) flight.roll *= 0.98f;
  // One full turn over the first second of a stall.
  const float n = stateSystem.timeInState;
  // Time in state counts 60ths: 0 gives 0 degrees, 30 gives 180 and nearly 60 gives nearly 360, so
  // the drop to 0 at 60 shows no jump. Outside a stall, what is left shrinks by a tenth per call.
  if (stalling)
    flight.tumble = n < 60.0f && flight.travelOption != 1 ? 180.0f * (1.0f - std::cos(kPi * n / 60.0f)) : 0.0f;
  else
    flight.tumble *= 0.9f;
  const CPropMainCharacter* first = FirstPlayer();
  const float direction = first ? first->flight.direction : flight.direction;
  // A direction of 0 gives profile 0's pitch, 1 gives profile 1's, and values between blend the
  // two.
  const float basePitch = defFlyingProfiles[0][FLY_BASE_PITCH] +
                          direction * (defFlyingProfiles[1][FLY_BASE_PITCH] - defFlyingProfiles[0][FLY_BASE_PITCH]);
  // A sideways velocity of 10 at one 60th gives 0.4, and tan turns that into a bank of about 0.42
  // radians. The clamp at 0.6 caps the bank near 0.68 radians, about 39 degrees, and keeps tan far
  // from its pole.
  float lateral = flight.offset.velocity[0] / 25.0f * t60;
  lateral = lateral < -0.6f ? -0.6f : lateral > 0.6f ? 0.6f : lateral;
  if (direction > 0.5f) lateral = -lateral;
  float turn[4];
  bmVanillaEulerToQuatYZX(turn, (basePitch + flight.tumble) * kDegrees, kPi,
                          -(flight.tumble * kDegrees + std::tan(lateral)));
  float bx = 0.0f, by = 0.0f, bz = 0.0f;
  bmVanillaQuatToEulerXYZ(turn, &bx, &by, &bz);
  flight.bank = bz;
  const CFTransform* tracking = m->trackingTransform ? static_cast<CFTransform*>(m->trackingTransform)
                                                     : static_cast<CFTransform*>(m->splineTransform);
  float target[4] = {turn[0], turn[1], turn[2], turn[3]};
  if (tracking) bmVanillaQuatMultiply(target, turn, tracking->rotation);
  // The rate is the first player's, but each craft accumulates its own extraRotation, which also
  // turns the window offset in GetFlyingPosition. Normalising on each call stops rounding errors
  // from building up.
  if (first && first->flight.spinRate > 0.0f) {
    float spin[4], extra[4];
    bmVanillaQuatZRotation(spin, first->flight.spinRate * t60);
    bmVanillaQuatMultiply(extra, flight.extraRotation, spin);
    bmVanillaQuatNorm(flight.extraRotation, extra);
    float q[4];
    bmVanillaQuatMultiply(q, target, flight.extraRotation);
    for (int k = 0; k < 4; ++k) target[k] = q[k];
  }
  if (CFTransform* pending = nextTransform ? nextTransform : currentTransform) {
    float q[4];
    // Closes about 30 per cent of the turn per call, leaving roughly a third after three calls.
    // The result is normalised because an approximate slerp need not return a unit quaternion.
    bmVanillaQuatSlerpApprox(q, pending->rotation, target, 0.3f);
    bmVanillaQuatNorm(pending->rotation, q);
    pending->flags |= FTRANSFORM_CHANGED;
  }
  float place[4];
  GetFlyingPosition(place, nullptr, 0.0f, 0);
  float d[3] = {0.0f, 0.0f, 0.0f};
  if (currentTransform)
    for (int k = 0; k < 3; ++k) d[k] = place[k] - currentTransform->position[k];
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Stored before d is rescaled, so the death check below compares the true distance.
  flight.distanceFromPlace = length;
  if (m->targetSpeed > 0.0f && length > 0.1f * m->targetSpeed && length > 0.0f)
    for (float& c : d) c *= 100.0f / length;
  float* v = flight.craftVelocity;
  // Moves 30 per cent of the way to d per call. The shake and bob are added afterwards, directly
  // to this velocity, so 70 per cent of them carries into the next call.
  for (int k = 0; k < 3; ++k) v[k] += (d[k] - v[k]) * 0.3f;
  if (!fromUpdate && flight.distanceFromPlace > ProfileWord(FLY_DEATH_DISTANCE))
    stateSystem.ChangeToState(&states.Death);
  // Rises to 1 over one second of stalling and falls back to 0 over one second after it.
  flight.shake = flight.flags & FLIGHTFLAG_STALLING ? std::fmin(flight.shake + dt, 1.0f)
                                                     : std::fmax(flight.shake - dt, 0.0f);
  if (flight.shake != 0.0f) {
    const float s = CFSystem::timeRunningSeconds;
    v[0] += flight.shake * 5.0f * std::sin(188.0f * s);
    v[1] += flight.shake * 3.0f * std::sin(11.73f * s);
    v[2] += flight.shake * 5.0f * std::sin(56.0f * s);
  }
  flight.bobPhase += dt;
  if (flight.bobPhase > kTwoPi) flight.bobPhase -= kTwoPi;
  const float p = flight.bobPhase;
  v[0] += 8.0f * std::sin(2.8f * p);
  v[1] += 2.0f * (std::cos(3.9f * p) + std::sin(4.8f * p));
  v[2] += 8.0f * std::cos(2.3f * p);
  updateFlightMessages(stalling);
  updatePlayerLaser();
  moveCraft();
  UpdateInvulnerable();
}

// A positive timer counts down in seconds, a negative one shows its message until something resets
// it, and 0 hides it. Entry 7 and entries 10 to 15 are set afresh on each call, so writing to them
// elsewhere has no lasting effect.
void CPropMainCharacter::updateFlightMessages(bool stalling) {
  const float dt = CFSystem::deltaTSeconds;
  flightMessageTimers[7] = flight.overheated ? -1.0f : 0.0f;
  for (int i = 10; i < FLIGHT_MESSAGES; ++i) flightMessageTimers[i] = 0.0f;
  if (stalling && fuel == 0.0f) {
    flightMessageTimers[10] = -1.0f;
    // The share of the profile's stall countdown that has passed: time in state is in 60ths, hence
    // the division by 60.
    const float c = stateSystem.timeInState / 60.0f / ProfileWord(FLY_STALL_COUNTDOWN);
    if (c >= 0.2f) {
      // The first fifth has no stage; the rest is split into five. At c 0.5, k is trunc(1.875) =
      // 1, which shows message 12; from k 4 on it is message 15.
      const int k = int(std::trunc(5.0f * (c - 0.2f) / 0.8f));
      flightMessageTimers[k >= 0 && k <= 3 ? 11 + k : 15] = -1.0f;
      // stallCountdown names the next sound due. Stepping it past k makes each sound play once,
      // although k stays the same for many calls.
      if (k == flight.stallCountdown && k >= 0 && k < 6) {
        playSound(kCountdownSounds[k], nullptr);
        ++flight.stallCountdown;
      }
    }
  }
  flightMessageMask = 0;
  for (int i = 0; i < FLIGHT_MESSAGES; ++i) {
    float& timer = flightMessageTimers[i];
    if (timer > 0.0f) timer = std::fmax(timer - dt, 0.0f);
    // Message 0 is the highest bit, so message 10 sets 0x00200000. A timer that has just run out
    // is already left out.
    if (timer != 0.0f) flightMessageMask |= 0x80000000u >> i;
  }
}

// craftVelocity is in units per 60th. A moving transform receives it as it is, a simulated body
// receives it times 60, and without a simulation the position is stepped here.
void CPropMainCharacter::moveCraft() {
  const float* v = flight.craftVelocity;
  if (!currentTransform) return;
  // The flag must be tested first, since the cast below is valid only for a moving transform.
  if (currentTransform->flags & FTRANSFORM_MOVING) {
    float* motion = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    for (int k = 0; k < 3; ++k) motion[k] = v[k];
  }
  _TBBody* lead = *bodyHandle;
  if (lead && lead->simulation) {
    // A velocity of 5 per 60th becomes 300 per second. The return below leaves the movement to the
    // simulation; stepping the position as well would move the craft twice.
    float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
    // The character steers its body by its input velocity; the velocity set too carries the vertical part.
    if (character) {
      Character_SetInputVelocity(perSecond, 1);
      Character_SetVelocity(perSecond, 0, 0);
    } else {
      bcBodySetVelocity(lead, perSecond, BBODYAXES_WORLD);
    }
    return;
  }
  // Out of a simulation the craft moves itself.
  CFTransform* pending = nextTransform ? nextTransform : currentTransform;
  for (int k = 0; k < 3; ++k) pending->position[k] += v[k] * CFSystem::deltaT60ths;
  pending->flags |= FTRANSFORM_CHANGED;
}

void CPropMainCharacter::UpdateFuelBeepWarning() {
  if (stateSystem.currentState == &states.Stall || held) return;
  const float f = fuel / 100.0f;
  const int warn = f < FLIGHT_LOW_FUEL ? 1 : 0;
  if (warn != flight.lowFuelWarning || !warn) {
    // Crossing the threshold either way restarts the timing, so the first beep comes a full 0.75
    // seconds after fuel drops below 25.
    if (warn != flight.lowFuelWarning) flight.warningTimer = 0.0f, flight.beepInterval = FLIGHT_BEEP_INTERVAL;
    flight.lowFuelWarning = warn;
    if (!warn) return;
  }
  flight.warningTimer += CFSystem::deltaTSeconds;
  if (flight.warningTimer < flight.beepInterval) return;
  // The gauge is optional; the sound and the beep count go on without it.
  if (CFWorldNodeOverlay* gauge = g_globalData.m_pxFuelPipeSlider)
    gauge->AlterAlpha(0, 127, 0.85f * flight.beepInterval, 0.0f, 0, 0);
  playSound("s_low_fuel_bleep.wav", nullptr);
  ++flight.fuelBeeps;
  // Beeps quicken as fuel falls: at 20 the interval is 0.75 - 4 x 0.05 = 0.55 seconds, and from
  // 13.75 down it stays at 0.3.
  flight.beepInterval = std::fmax(FLIGHT_BEEP_INTERVAL - 0.04f * 100.0f * (FLIGHT_LOW_FUEL - f), FLIGHT_FASTEST_BEEP);
  flight.warningTimer = 0.0f;
}

// Returns 0 for a message outside the script range. Given how updateFlightMessages treats the
// timers, a negative time shows the message until it is set again, and 0 removes it.
int CPropMainCharacter::ShowFlightMessage(int message, float time) {
  if (message < 0 || message >= FLIGHT_SCRIPT_MESSAGES) return 0;
  flightMessageTimers[message] = time;
  return 1;
}
