// The car's feel beyond its motion: what it does to props it drives into,
// the impact sound, rumble and sparks of hard side hits, and each frame the
// skid decision with its smoke, loop sound and skid marks, the high-speed
// and race-start effects and the sparks' scrape loop.
#include <cmath>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxHotRodSmoke.h"
#include "game/effects/CFxSkidMarks.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"

namespace {
// Drift is a share of a right angle, so with a curve weight of 1 the skid begins beyond about 24
// degrees of slide.
constexpr float DRIVING_STATE_SKID_THRESHOLD = 0.27f;
constexpr float DRIVING_STATE_SKID_SPEED_THRESHOLD = 15.0f;
constexpr float DRIVING_STATE_CAR_LERP = 0.024f;
// Both rumble limits are squared speeds, so contacts compare without a root; they stand for about
// 1732 and 4243 units. Their difference is written out as 15000000 where the ramp is computed and
// must change with them.
constexpr float MAINCHARSTATEDRIVE_MINRELATIVEVELOCITY_FOR_RUMBLE_SQR = 3000000.0f;
constexpr float MAINCHARSTATEDRIVE_MAXRELATIVEVELOCITY_FOR_RUMBLE_SQR = 18000000.0f;
constexpr float DRIVING_SKID_SOUND_FADE_OFF_SKIDDING = 0.1f;
constexpr float DRIVING_SKID_SOUND_FADE_OFF_NOT_SKIDDING = 5.0f;
constexpr float DRIVING_SKID_SOUND_MIN_VOL = 1.0f;
constexpr float DRIVING_SPARKS_SOUND_FADE_OFF_SPARKING = 0.1f;
constexpr float DRIVING_SPARKS_SOUND_FADE_OFF_NOT_SPARKING = 5.0f;
constexpr float DRIVING_SPARKS_SOUND_MIN_VOL = 0.5f;
// An impact reaches full volume at 1500 units of speed along the normal; the 0.1 minimum below
// silences those of 150 or less.
constexpr float DRIVING_IMPACT_SOUND_VOL_MUL = 1.0f / 1500.0f;
constexpr float DRIVING_IMPACT_SOUND_MIN_T = 0.1f;
constexpr float DRIVING_IMPACT_SOUND_DELAY = 0.25f;
constexpr float CAR_COLLISION_SPARKS_TIMER = 4.0f;
constexpr float CAR_COLLISION_SPARKS_OFFSET[3] = {0.0f, -70.0f, -70.0f};
constexpr float CAR_COLLISION_SPARKS_OFFSET_RAND[3] = {0.0f, 20.0f, 50.0f};
constexpr float CAR_HIGH_SPED_EFFECT_MIN_T = 0.6f;
constexpr float CAR_HIGH_SPED_EFFECT_MAX_T = 0.9f;
constexpr float BRAKE_SKID_VEL_TO_ALPHA = 50.0f;
constexpr float STRENGTH_MIN = 0.5f;
constexpr float MIN_DP = 0.1f;
constexpr float SPEED_MIN = 0.5f, SPEED_MAX = 1.5f;
constexpr float SKID_MIN_ALPHA = 0.0f, SKID_MAX_ALPHA = 64.0f;
constexpr float FP_PLAYER_CAR_SKID_MARK_INTERVAL = 4.0f;
constexpr float SKID_MARK_Y_OFFSET = 5.0f;
constexpr float DRIVING_SKID_SPEED_POS_OFFSET = 1.0f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kGroundNormalY = 0.85f;

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

// The cast holds only for a transform flagged as moving, so the flag is tested first. The result
// points into the live transform and is null for a node at rest, which callers treat as no
// velocity.
float* velocityOf(CFWorldNode* node) {
  CFTransform* t = node ? node->currentTransform : nullptr;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

// The factory of the node's class stands in for a type check: without a match the static cast
// would not be valid, so the caller gets null.
CFxHotRodSmoke* hotRodSmokeOf(CFWorldNode* node) {
  return node && gBuiltNodeFactoryByCrc(node->classNameCrc) == NodeFactory_CFxHotRodSmoke
             ? static_cast<CFxHotRodSmoke*>(node)
             : nullptr;
}

CFxSkidMarks* skidMarksOf(CFWorldNode* node) {
  return node && gBuiltNodeFactoryByCrc(node->classNameCrc) == NodeFactory_CFxSkidMarks
             ? static_cast<CFxSkidMarks*>(node)
             : nullptr;
}

// Does nothing when the player's controller is not a CQLController.
void addRumble(CPropMainCharacter* p, float power, float duration) {
  auto* c = dynamic_cast<CQLController*>(p->controller);
  if (!c) return;
  CControllerRumble* r = GAME_NEW CControllerRumble();
  r->amplitude = power;
  r->duration = duration;
  r->motorMask = 1;
  r->state = 1;
  c->AddRumble(r);
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// Relies on the points being in ascending x, the order in which they must be added. Between (0, 0)
// and (10, 1), an x of 4 gives 0.4.
float TDrivingCurve::Lookup(float x) const {
  if (count <= 0) return 0.0f;
  if (x <= points[0][0]) return points[0][1];
  if (x >= points[count - 1][0]) return points[count - 1][1];
  for (int i = 1; i < count; ++i)
    if (x <= points[i][0]) {
      const float span = points[i][0] - points[i - 1][0];
      const float f = span > 0.0f ? (x - points[i - 1][0]) / span : 1.0f;
      return points[i - 1][1] + f * (points[i][1] - points[i - 1][1]);
    }
  // A NaN x fails every comparison above and gets the last y.
  return points[count - 1][1];
}

// Points beyond the fourth are dropped silently.
void TDrivingCurve::Add(float x, float y) {
  if (count >= 4) return;
  points[count][0] = x;
  points[count][1] = y;
  ++count;
}

float gDrivingDrift(const float* lagging, const float* target, float s, const TDrivingCurve& curve) {
  float a[4] = {lagging[0], 0.0f, lagging[2], 1.0f}, b[4] = {target[0], 0.0f, target[2], 1.0f};
  bmVectorXZNorm(a, a);
  bmVectorXZNorm(b, b);
  float drift = bmVanillaAngleBetweenVectors(a, b) / kHalfPi;
  // An angle of 135 degrees gives 1.5 and folds to 0.5; a full 180 gives 0, so a car rolling
  // straight backwards does not count as sliding.
  if (drift > 1.0f) drift = 2.0f - drift;
  return drift * curve.Lookup(s);
}

// At the threshold the stronger side gets 0.5, at a drift of 1 it gets 1. A drift of 0.635 makes u
// 0.5 and e 0.75; with sideways 0.4 the left then gets 0.45 and the right 0.75. Nothing is
// clamped: a drift of 0, as a forced skid can bring, still yields about 0.32.
void gDrivingSkidStrengths(float drift, float sideways, float* strengths) {
  const float u = (drift - DRIVING_STATE_SKID_THRESHOLD) / (1.0f - DRIVING_STATE_SKID_THRESHOLD);
  const float e = STRENGTH_MIN * (1.0f - u) + u;
  float weaker = e;
  if (std::fabs(sideways) > MIN_DP) weaker = e * (1.0f - std::fabs(sideways));
  strengths[0] = sideways < 0.0f ? e : weaker;
  strengths[1] = sideways < 0.0f ? weaker : e;
}

// The hit prop gets the first collision point, or null when none came; bodies without a prop and
// the car's own are passed over.
int CMainCharacterStateDrive::DrivingCollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other,
                                                       _TBSimulationCollision* collision, int count) {
  CPropBase* self = PropOfBody(own);
  CPropBase* prop = PropOfBody(other);
  if (prop && prop != self)
    prop->Hit(QMVHIT_CAR, self, nullptr, collision && count > 0 ? collision[0].collision.point : nullptr,
              0.0f);
  return 1;
}

int CMainCharacterStateDrive::DrivingContactCallback(_TBSimulation*, _TBBody* a, _TBBody* b,
                                                     _TBSimulationContact* contacts, int count) {
  CPropBase* pa = PropOfBody(a);
  // The player's body can be either of the pair, so the second is tried when the first is not the
  // main character.
  CPropBase* self = pa && pa->GetType() == QMVPROPTYPE_MAINCHARACTER ? pa : PropOfBody(b);
  if (!self || self->GetType() != QMVPROPTYPE_MAINCHARACTER || !contacts) return 1;
  auto* p = static_cast<CPropMainCharacter*>(self);
  CMainCharacterStateDrive& d = p->states.Drive;
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  for (int i = count - 1; i >= 0; --i) {
    const _TBSimulationContact& c = contacts[i];
    const float* normal = c.collision.normal;
    // A normal this upright, within about 32 degrees of vertical, is ground being driven on, not a
    // side hit.
    if (normal[1] > kGroundNormalY) continue;
    float rel[3] = {};
    for (int k = 0; k < 3; ++k)
      rel[k] = (c.bodyA ? c.bodyA->velocity[k] : 0.0f) - (c.bodyB ? c.bodyB->velocity[k] : 0.0f);
    // The sign is dropped, so it does not matter which of the two bodies is A.
    const float dn = std::fabs(dot3(rel, normal));
    const float q = dot3(rel, rel);
    if (d.impactSoundDelay <= 0.0f) {
      // Set by the first contact that finds the wait over, so several contacts of one hit make one
      // sound at most.
      d.impactSoundDelay = DRIVING_IMPACT_SOUND_DELAY;
      float v = dn * DRIVING_IMPACT_SOUND_VOL_MUL;
      if (v > DRIVING_IMPACT_SOUND_MIN_T) {
        // A speed of 750 along the normal gives 0.5, played at volume 127 of 255.
        v = std::fmin(v, 1.0f);
        ++d.impactSounds;
        if (CSFXManager* s = sounds()) {
          const unsigned name = bkStringCRC("s_car_impact.wav", 0);
          if (p->currentTransform)
            s->PlayPositionalRangeSound(name, int(255.0f * v), 0, 1000.0f, 3000.0f, p->currentTransform, nullptr, 0, 0,
                                        0, -1, 0.0f);
          else
            s->PlayAdvancedSound(name, int(255.0f * v), 0, nullptr, nullptr, 0, 0, 0, -1, 0.0f);
        }
      }
    }
    // How head-on the hit is: 1 straight into the surface, near 0 when scraping along it. The zero
    // test keeps a contact without relative motion from dividing by zero.
    const float share = q != 0.0f ? dn / std::sqrt(q) : 0.0f;
    if (!(q > MAINCHARSTATEDRIVE_MINRELATIVEVELOCITY_FOR_RUMBLE_SQR)) continue;
    const float r = q > MAINCHARSTATEDRIVE_MAXRELATIVEVELOCITY_FOR_RUMBLE_SQR
                        ? 1.0f
                        : (q - MAINCHARSTATEDRIVE_MINRELATIVEVELOCITY_FOR_RUMBLE_SQR) / 15000000.0f;
    // A squared speed of 10500000 gives r 0.5: head-on the power is 0.5, while a glancing share of
    // 0.3 gives 0.15 and is raised to the floor of 0.2.
    addRumble(p, std::fmin(std::fmax(r * share, 0.2f), 1.0f), 0.1f);
    if (!d.sparksNode) continue;
    float point[4] = {c.collision.point[0], c.collision.point[1], c.collision.point[2], 1.0f};
    // The contact is carried one frame ahead along the player's motion, so that the sparks do not
    // lag behind the moving car.
    if (const float* v = velocityOf(p))
      for (int k = 0; k < 3; ++k) point[k] += v[k] * CFSystem::deltaT60ths;
    // The sparks hang on a host node, so the world point has to be turned into the host's frame
    // before it can serve as the attachment's offset.
    TFAttachment* at = d.sparksNode->attachment;
    CFWorldNode* host = at ? at->target : nullptr;
    if (at && at->offset && host && host->currentTransform) {
      float inverse[4][4];
      host->currentTransform->GetInverseMatrix(inverse);
      float local[4];
      for (int k = 0; k < 3; ++k)
        local[k] = point[0] * inverse[0][k] + point[1] * inverse[1][k] + point[2] * inverse[2][k] + inverse[3][k];
      for (int k = 0; k < 3; ++k) local[k] += CAR_COLLISION_SPARKS_OFFSET[k];
      const float inset = m ? m->drivingContactValue : 0.0f;
      // Pulls the point in from either flank towards the middle: with an inset of 20, an x of 90
      // becomes 70 and -90 becomes -70.
      local[0] = local[0] > 0.0f ? local[0] - inset : local[0] + inset;
      // A draw of 0 gives -1 and one of 32767 gives +1, so the height varies by 20 and the length
      // by 50 either way, while x stays exact.
      for (int k = 0; k < 3; ++k)
        local[k] += CAR_COLLISION_SPARKS_OFFSET_RAND[k] * (2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f);
      for (int k = 0; k < 3; ++k) at->offset->position[k] = local[k];
      at->offset->flags |= FTRANSFORM_CHANGED;
      float facing[4] = {normal[2], 0.0f, -normal[0], 1.0f};  // the normal turned a right angle about y
      bmVectorXZNorm(facing, facing);
      float forward[4];
      bmVanillaQuatToForwardVector(forward, host->currentTransform->rotation);
      // The surface can be followed in two directions; the one against the car's forward is kept,
      // so the sparks fly backwards.
      if (dot3(facing, forward) > 0.0f)
        for (int k = 0; k < 3; ++k) facing[k] = -facing[k];
      bmVanillaDirectionToQuat(d.sparksOrientation, facing, 0.0f);
      // Only leaves a request: UpdateEffects switches the effect on with this orientation and
      // clears the flag.
      d.sparksPlaced = 1;
    }
    // Each further hard contact renews the four sixtieths, so a long scrape keeps the sparks and
    // their loop going.
    d.sparksTimer = CAR_COLLISION_SPARKS_TIMER;
  }
  return 1;
}

// Meant to run once a frame, since it advances the lagging velocity, volumes and timers by the
// frame's time. The order matters: the drift decides the skid, the skid gives the strengths, the
// smoke takes them, and only then may the trail and forced-skid timers override them for the
// marks.
void CMainCharacterStateDrive::UpdateEffects() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  const float t = CFSystem::deltaT60ths;
  const float dt = CFSystem::deltaTSeconds;
  CSFXManager* s = sounds();
  // The flag makes this fire once after the countdown has run out.
  if (!raceStartEffect && countdown <= 0.0f) {
    raceStartEffect = 1;
    if (m && m->boostFlameEffect[0].node)
      UtilSwitchOnEffectRecursive(m->boostFlameEffect[0].node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  }
  if (highSpeedEffect) {
    const float f = tuning.topSpeed > 0.0f ? measuredSpeed / tuning.topSpeed : 0.0f;
    // A ramp over the share of top speed: 0.75 lies halfway between 0.6 and 0.9 and gives 0.5. The
    // 0.3 is the distance between those limits.
    float x = f <= CAR_HIGH_SPED_EFFECT_MIN_T   ? 0.0f
              : f >= CAR_HIGH_SPED_EFFECT_MAX_T ? 1.0f
                                                : (f - CAR_HIGH_SPED_EFFECT_MIN_T) / 0.3f;
    highSpeedEffect->UserFunction4(&x);
  }
  // These stay 0 unless all wheels are down, so an airborne car neither skids nor drifts, and its
  // lagging velocity holds its last value.
  float drift = 0.0f, s2 = 0.0f, forward = 0.0f, sideways = 0.0f;
  if (allWheelsDown) {
    float dir[4];
    bmVanillaQuatToDirection(dir, orientation, nullptr);
    const float* v = velocityOf(p);
    const float vx = v ? v[0] : 0.0f, vz = v ? v[2] : 0.0f;
    s2 = std::sqrt(vx * vx + vz * vz);
    forward = dir[0] * vx + dir[2] * vz;
    const float target[4] = {dir[0] * measuredSpeed, 0.0f, dir[2] * measuredSpeed, 1.0f};
    // Closes 2.4 percent of the gap per sixtieth, compounded: a frame of two sixtieths closes
    // about 4.7 percent, the same as two single ones. The lag behind the car's heading is what
    // shows as drift.
    bmVectorXZLerp(laggingVelocity, laggingVelocity, target, 1.0f - gDrivingPow(DRIVING_STATE_CAR_LERP, t));
    const float la = std::sqrt(laggingVelocity[0] * laggingVelocity[0] + laggingVelocity[2] * laggingVelocity[2]);
    // A zero length would divide by zero below; sideways then stays 0.
    if (la > 0.0f && p->currentTransform) {
      float right[4];
      bmVanillaQuatToRightVector(right, p->currentTransform->rotation);
      sideways = (laggingVelocity[0] * right[0] + laggingVelocity[2] * right[2]) / la;
    }
    drift = gDrivingDrift(laggingVelocity, target, s2, speedWeighting);
  }
  // Braking marks the road only while the car still moves forwards, not when it rolls back.
  const bool braking = (driveFlags & DRIVEFLAG_BRAKING) && forward > 0.0f;
  const bool skid = allWheelsDown && s2 > DRIVING_STATE_SKID_SPEED_THRESHOLD &&
                    (drift > DRIVING_STATE_SKID_THRESHOLD || forcedSkidTimer > 0.0f || braking);
  CFWorldNode* smoke[2] = {m ? m->drivingNode[0].node : nullptr, m ? m->drivingNode[1].node : nullptr};
  if (skid) {
    if (!skidding) {
      skidding = 1;
      for (int i : {1, 0})
        if (smoke[i]) UtilSwitchOnEffectRecursive(smoke[i], nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
      // The loop outlives a skid while it fades, so a skid resumed in that time takes up the
      // running loop instead of starting a second.
      if (!skidLoop && s) {
        skidLoop = s->PlayAdvancedSound(bkStringCRC("s_skid_loop.wav", 0), 255, 1, p->currentTransform, nullptr, 1, 0,
                                        0, -1, 0.0f);
        skidVolume = 1.0f;
      }
    }
    if (braking) {
      const float mm = std::fmin(1.0f, s2 / BRAKE_SKID_VEL_TO_ALPHA);
      // Braking sets a floor that grows with speed: at 25 the drift is at least 0.635, from 50 on
      // it is 1.
      drift = std::fmax(drift, DRIVING_STATE_SKID_THRESHOLD * (1.0f - mm) + mm);
    }
  } else if (skidding) {
    skidding = 0;
    for (int i : {1, 0})
      if (smoke[i]) UtilSwitchOffEffectRecursive(smoke[i], 0, 0, 0);
  }
  float strengths[2] = {0.0f, 0.0f};
  if (skidding) {
    gDrivingSkidStrengths(drift, sideways, strengths);
    // The first smoke takes the left strength, the second the right.
    if (smokeIsHotRod)
      for (int i = 0; i < 2; ++i)
        if (CFxHotRodSmoke* h = hotRodSmokeOf(smoke[i])) {
          h->particleAlphaScale = strengths[i];
          // A strength of 0.75 gives a speed scale of 1.25.
          h->particleSpeedScale = SPEED_MIN * (1.0f - strengths[i]) + SPEED_MAX * strengths[i];
        }
    // With the floor at 1 the loop stays at full volume for as long as the car skids.
    skidVolume = std::fmax(DRIVING_SKID_SOUND_MIN_VOL, skidVolume - DRIVING_SKID_SOUND_FADE_OFF_SKIDDING * dt);
  } else {
    // At 5 per second a full loop falls silent in 0.2 seconds.
    skidVolume -= DRIVING_SKID_SOUND_FADE_OFF_NOT_SKIDDING * dt;
  }
  // The handle is cleared along with the stop, so that the next skid starts a new loop.
  if (skidLoop && skidVolume <= 0.0f) {
    if (s) s->StopSound(skidLoop);
    skidLoop = 0;
    skidVolume = 0.0f;
  } else if (skidLoop && s) {
    s->SetSoundVolume(skidLoop, int(255.0f * skidVolume));
  }
  // The smoke already has its strengths, so this changes only the marks. The trail fades over the
  // last unit of its time.
  if (p->trailTime != 0.0f) strengths[0] = strengths[1] = std::fmax(drift, std::fmin(1.0f, p->trailTime));
  // Comes last and so wins over the trail. Marks are at full strength until 0.2 seconds are left,
  // then fade: 0.1 seconds left gives 0.5, unless the drift is larger.
  if (forcedSkidTimer > 0.0f) strengths[0] = strengths[1] = std::fmax(drift, std::fmin(1.0f, 5.0f * forcedSkidTimer));
  UpdateSkidMarks(strengths);
  if (!sparksNode) return;
  // A frame with a fresh placement switches the sparks on and leaves their timer alone; it counts
  // down only in frames without one.
  if (sparksPlaced) {
    UtilSwitchOnEffectRecursive(sparksNode, nullptr, sparksOrientation, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    sparksPlaced = 0;
    if (!scrapeLoop && s) {
      scrapeLoop = s->PlayAdvancedSound(bkStringCRC("s_scrape_loop.wav", 0), 255, 1, p->currentTransform, nullptr, 1,
                                        0, 0, -1, 0.0f);
      scrapeVolume = 1.0f;
    }
  } else if (sparksTimer > 0.0f) {
    sparksTimer -= t;
    if (sparksTimer <= 0.0f) UtilSwitchOffEffectRecursive(sparksNode, 0, 0, 0);
  }
  if (scrapeLoop) {
    // While sparks fly the loop sinks slowly from 1 to 0.5, over five seconds; once the timer has
    // run out it is gone within 0.2 seconds.
    scrapeVolume = sparksTimer > 0.0f ? std::fmax(DRIVING_SPARKS_SOUND_MIN_VOL,
                                                  scrapeVolume - DRIVING_SPARKS_SOUND_FADE_OFF_SPARKING * dt)
                                      : scrapeVolume - DRIVING_SPARKS_SOUND_FADE_OFF_NOT_SPARKING * dt;
    if (scrapeVolume <= 0.0f) {
      if (s) s->StopSound(scrapeLoop);
      scrapeLoop = 0;
      scrapeVolume = 0.0f;
    } else if (s) {
      s->SetSoundVolume(scrapeLoop, int(255.0f * scrapeVolume));
    }
  }
}

// Expects the left strength first: index w picks the strength, the rear probe 1 + w and the marks
// node 2 + w, which must stay in the same order.
void CMainCharacterStateDrive::UpdateSkidMarks(float* strengths) {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  const float t = CFSystem::deltaT60ths;
  // Counted down here, after UpdateEffects has used it for this frame, so a second call in a frame
  // would shorten the forced skid.
  if (forcedSkidTimer > 0.0f) forcedSkidTimer -= CFSystem::deltaTSeconds;
  const float* v = velocityOf(p);
  for (int w = 0; w < 2; ++w) {
    TDrivingSkidMark& mark = skidMarks[w];
    const TDrivingProbe& probe = probes[1 + w];
    // Runs on even when nothing is drawn, so a pause of four sixtieths or more lets the next mark
    // begin with a segment at once.
    mark.interval -= t;
    CFxSkidMarks* marks = m ? skidMarksOf(m->drivingNode[2 + w].node) : nullptr;
    if (!(allWheelsDown && (skidding || p->trailTime != 0.0f) && marks)) {
      // Clearing this breaks the strip: the next point is passed as a first one and does not join
      // across the gap.
      mark.marking = 0;
      continue;
    }
    const float st = strengths[w];
    // A strength of 0.75 gives alpha 48. Anything under 1/64 truncates to 0 and breaks the strip
    // as well.
    const unsigned char alpha = static_cast<unsigned char>(int(SKID_MIN_ALPHA * (1.0f - st) + SKID_MAX_ALPHA * st));
    if (!alpha) {
      mark.marking = 0;
      continue;
    }
    // A point is passed every frame, but it asks for a new segment only once per four sixtieths.
    int segment = 0;
    if (mark.interval <= 0.0f) {
      segment = 1;
      mark.interval = FP_PLAYER_CAR_SKID_MARK_INTERVAL;
    }
    float point[4] = {probe.hitPoint[0], probe.hitPoint[1], probe.hitPoint[2], 1.0f};
    // Moved one frame ahead, as the probe's hit point would otherwise trail the moving wheel.
    if (v)
      for (int k = 0; k < 3; ++k) point[k] += v[k] * t * DRIVING_SKID_SPEED_POS_OFFSET;
    marks->AddPoint(point, SKID_MARK_Y_OFFSET, alpha, probe.hitNormal, mark.marking == 0, segment);
    mark.marking = 1;
  }
}

// The texture is changed in the class's parameters, not in the node, so whatever else uses that
// class draws it too.
void CMainCharacterStateDrive::UseAlternativeFlames(const TECMainCharacterParameters* m) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  CFResourceClient* alternative = m ? m->boostFlameAltTexture.client : nullptr;
  if (!alternative || !progress || !progress->m_bAlternativeFlag) return;
  // Down from the first flame through first children: each particle system met draws the other texture.
  for (CFWorldNode* n = m->boostFlameEffect[0].node; n; n = n->firstChild) {
    auto* effect = n->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(n) : nullptr;
    CFEntityClass* c = effect ? effect->currentParameters : nullptr;
    // The parameters may be read as a particle system's only if the class is that one or descends
    // from it; other nodes are passed over and the walk goes on.
    if (!c || (c->classId != FENTCLASS_DEFAULTPARTICLESYSTEM && !c->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM)))
      continue;
    TFResourceValue& texture =
        reinterpret_cast<TECDefaultParticleSystemParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())
            ->texture;
    // Already replaced, by an earlier call or through another node of the same class; going on
    // would take a second reference for nothing.
    if (texture.client == alternative) continue;
    // The class releases whichever client it holds when it goes: the one replaced is released here.
    alternative->AddRef();
    if (texture.client) texture.client->Release();
    texture.client = alternative;
  }
}
