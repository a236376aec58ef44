/*
 * Runs a particle effect with looping and emission sounds, start volumes, swirl, impact decals and
 * colours per particle. PostLoadFixup checks the linked nodes and hooks the callbacks. Update then
 * ramps the intensity, tends the sound, emits, moves, and stores the emitter's place for the next
 * births, in that order. With a start volume, emitBatch loads a static matrix that the added
 * callback reads while the batch is being born. Render_Foreground draws through renderFlat or the
 * base class, and ReshapeQuad recolours a particle's quad from the colour kept for its slot.
 */
#include "game/effects/CQLDefaultParticleSystem.h"

#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/QLParticleEmission.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/fVertexStaging.h"
#include "simulation/systems/particle_system.h"
#include "sound/sound3d.h"
#include "world/fSaveStream.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr uint32_t kKeepRenderStates = 0x00000020u;
// Flat particles lie in the XZ plane: a quarter turn about X.
constexpr float kFlatOrient[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}};

// Converting a float beyond int's range is undefined in C++, so such values, and NaN, give 0. The
// limit is the largest float below 2 to the power 31.
int truncated(float x) { return x > -2147483520.0f && x < 2147483520.0f ? int(x) : 0; }
// Clamps before narrowing to a byte: -3 gives 0, 300 gives 255, 127.9 gives 127, and NaN fails the
// first test and gives 0.
uint8_t channel(float x) { return uint8_t(x > 0.0f ? (x < 255.0f ? int(x) : 255) : 0); }

float u() { return float(bkRandomDraw()) / 32767.0f; }
// The signed counterpart of u(): a draw of 0 gives -1 and a draw of 32767 gives 1.
float w() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

int atlasFrames(int32_t count) { return count == 2 || count == 4 || count == 8 || count == 16 ? count : 1; }

void emitterPosition(const CFTransform* t, float* out) {
  for (int k = 0; k < 3; ++k) out[k] = t ? t->position[k] : 0.0f;
  out[3] = 1.0f;
}

// A zero vector stays zero instead of being divided by its length. (3, 0, 4) scaled to 10 becomes
// (6, 0, 8).
void scaleTo(float* v, float length) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const float s = l > 0.0f ? length / l : 0.0f;
  for (int k = 0; k < 3; ++k) v[k] *= s;
}

// ParticleAddedCallback picks its cast by subtype, so a volume has to pass this test before the
// callback is hooked.
bool isStartVolume(const CFWorldNode* node) {
  return node && node->type == FNODETYPE_TRIGGER &&
         (node->subType == FTRIGGER_BOX || node->subType == FTRIGGER_SPHERE || node->subType == FTRIGGER_BEAM);
}

/// The sound manager of the node's own world while it is the current one.
CSFXManager* sounds(const CFWorldNode* node) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // Null when the node's world is not the current one, so callers have to test the result.
  return w && static_cast<CFMode_World*>(w) == node->World() ? w->m_pxSFXManager : nullptr;
}

bool isImpactDecalSystem(CFWorldNode* node) {
  const CFEntityClass* c = gDecalSystemAdvancedOf(node) ? node->entityClass : nullptr;
  return c && (c->classId == FENTCLASS_DECALSYSTEMADVANCED || c->HasParentClass(FENTCLASS_DECALSYSTEMADVANCED));
}
}  // namespace

// Shared by the instances: emitBatch fills it anew before its births when there is a start volume,
// and the value belongs to that batch alone.
float CQLDefaultParticleSystem::ms_mObject[4][4] = {};

// Raises b, a factor per 60th of a second, to the frame's length: 0.9 over two 60ths gives 0.81.
// The table position k counts steps of 0.1 from 0.05, so a frame of one 60th lands at 9.5. A NaN
// fails the range tests and goes to pow.
float gFrameFactor(float b, float dt60) {
  // The tables hold bases from 0 to 1 only; any other world value (or a frame outside them) takes pow.
  const float k = (dt60 - 0.05f) / 0.1f;
  if (b >= 0.0f && b <= 1.0f && k >= 0.0f && k < float(POW_LOOKUP_TABLES)) return PowLookUp(b, dt60);
  return std::pow(b, dt60);
}

CQLDefaultParticleSystem::~CQLDefaultParticleSystem() {
  // The effect's own destructor reports to the callback after this part is gone.
  stopLoopingSound();
  // Just this class's own callback is detached; one installed by another owner stays and can still
  // be told of the end.
  if (effectCallback == SoundEffectsCallback) effectCallback = nullptr;
  delete[] particleColours;
}

const TECQLParticleValues* CQLDefaultParticleSystem::GameValues() const { return fQLParticleValues(entityClass); }

void CQLDefaultParticleSystem::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeParticleSystem::PostLoadFixup(world, pass);
  // The base class sees each pass, but the allocation, the callbacks and the link checks below
  // belong to the first one.
  if (pass != fFirstFixupPassNumber) return;
  TECQLParticleValues* q = fQLParticleValues(entityClass);
  if (!q) return;
  if (q->colourVariationOn && particleCount > 0 && !particleColours) {
    // One RGBA entry per particle slot, under the same index as particles. If the allocation fails
    // the pointer stays null, which emitBatch and ReshapeQuad both test for.
    particleColours = GAME_NEW uint8_t[particleCount][4];
    if (particleColours) std::memset(particleColours, 0, size_t(particleCount) * 4);
  }
  // UserFunction1 and UserFunction2 do nothing without this flag, so it is what gets the looping
  // sound's state saved and restored.
  if (q->loopSound) nodeFlags |= FNODE_SNAPSHOTTED;
  // Bit 0 alone counts: a setting of 2 leaves logging off.
  logging = feEnvGetInt("particlelog", nullptr, 0) & 1;
  // Current and target start equal, so the effect begins at full intensity with no ramp.
  currentIntensity = targetIntensity = 1.0f;
  intensityRampSpeed = q->intensityRampSpeed;
  if (q->loopSound) {
    SetPollingFlags(FPOLL_SECTORLOADING, FPOLL_SECTORLOADING);
    effectCallback = SoundEffectsCallback;
    effectCallbackData = this;
  }
  if (q->startVolume.node) {
    if (isStartVolume(q->startVolume.node)) {
      addedCallback = ParticleAddedCallbackStatic;
      addedCallbackData = this;
      q->startVolume.node->SetPollingFlags(FPOLL_VISIBLE, FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
    } else {
      bkPrintf("CQLDefaultParticleSystem: WARNING - start volume %08X is no trigger box, sphere or beam, dropped\n",
               q->startVolume.crc);
      // Cleared in the values that GameValues() reads later, so emitBatch and the callback find no
      // volume and births stay at the emitter.
      q->startVolume.node = nullptr;
    }
  }
  if (q->impactDecals.node && !isImpactDecalSystem(q->impactDecals.node)) {
    bkPrintf("CQLDefaultParticleSystem: WARNING - impact decals %08X is no advanced decal system, dropped\n",
             q->impactDecals.crc);
    // With the link gone, moveParticles finds no decal system and bounces particles off the floor
    // instead of ending them there.
    q->impactDecals.node = nullptr;
  }
}

// Does nothing on a zero handle, so callers need not test first. The handle is cleared even when
// no sound manager can be reached.
void CQLDefaultParticleSystem::stopLoopingSound() {
  if (!loopingSound) return;
  if (CSFXManager* sfx = sounds(this)) sfx->StopSound(loopingSound);
  loopingSound = 0;
}

void CQLDefaultParticleSystem::SoundEffectsCallback(CFWorldNodeEffect*, void* data, EFEffectCallbackReason reason) {
  auto* self = static_cast<CQLDefaultParticleSystem*>(data);
  if (!self || !self->loopingSound) return;
  // Switching off leaves the sound playing when it has a fade time, because fadeLoopingSound
  // lowers it from Update. Being finished or destroyed stops it at once, even in the middle of a
  // fade.
  if (reason == FEFFECT_SWITCHINGOFFREASON) {
    const TECQLParticleValues* q = self->GameValues();
    if (q && q->loopSoundFadeOut > 0.0f) return;  // it fades out in Update
  } else if (reason != FEFFECT_FINISHEDREASON && reason != FEFFECT_DESTROYED) {
    return;
  }
  self->stopLoopingSound();
}

void CQLDefaultParticleSystem::SectorUnloaded() {
  stopLoopingSound();
}

int CQLDefaultParticleSystem::UserFunction1(void*) {
  if (!(nodeFlags & FNODE_SNAPSHOTTED) || !g_ppSaveDataPos) return 0;
  g_ppSaveDataPos->Align();
  g_ppSaveDataPos->PutInt(loopingSound ? 1u : 0u);
  return 0;
}

// Has to mirror UserFunction1: the same guard, the same alignment, then one integer. Any
// difference would shift the reading of whatever follows in the stream.
int CQLDefaultParticleSystem::UserFunction2(void*) {
  if (!(nodeFlags & FNODE_SNAPSHOTTED) || !g_ppSaveDataPos) return 0;
  g_ppSaveDataPos->Align();
  const uint32_t playing = g_ppSaveDataPos->GetInt();
  if (!g_ppSaveDataPos->ok()) {
    bkPrintf("CQLDefaultParticleSystem: ERROR - node 0x%08X: the saved record is cut short\n", nameCrc);
    return 0;
  }
  // A saved 1 needs no action here, since keepLoopingSound starts the sound by itself on an update
  // within range.
  if (playing == 0) stopLoopingSound();
  return 0;
}

void CQLDefaultParticleSystem::keepLoopingSound(const TECQLParticleValues& q) {
  CSFXManager* sfx = sounds(this);
  if (!sfx || !currentTransform) return;
  float d2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float d = currentTransform->position[k] - bSoundListenerPosition[k];
    d2 += d * d;
  }
  // Compares squares to save a root: at a range of 50, a squared distance of 2500 already counts
  // as outside. Written as a negated test so that a NaN distance stops the sound too.
  if (!(d2 < q.soundMaxRange * q.soundMaxRange)) {
    stopLoopingSound();
    return;
  }
  if (!loopingSound) {
    // A returned handle of 0 leaves loopingSound empty, so the next update in range tries again.
    loopingSound = sfx->PlayPositionalRangeSound(q.loopSound, 255, 1, q.soundMinRange, q.soundMaxRange,
                                                 currentTransform, nullptr, 1, 0, nameCrc, 0xFFFFFFFFu, 0.0f);
    // The level that fadeLoopingSound counts down from once the effect switches off.
    loopingSoundVolume = 255.0f;
  } else if (!sfx->IsSoundHandlePlaying(loopingSound)) {
    stopLoopingSound();  // never heard or ended: the next frame in range tries again
  }
}

void CQLDefaultParticleSystem::fadeLoopingSound(const TECQLParticleValues& q) {
  if (!loopingSound) return;
  // A fade time of 2 seconds takes off 127.5 per second, so the sound ends after 2 seconds.
  // Without a fade time it ends on the first call.
  if (q.loopSoundFadeOut > 0.0f) loopingSoundVolume -= 255.0f * CFSystem::deltaTSeconds / q.loopSoundFadeOut;
  else loopingSoundVolume = 0.0f;
  CSFXManager* sfx = sounds(this);
  if (loopingSoundVolume > 0.0f && sfx) sfx->SetSoundVolume(loopingSound, int(loopingSoundVolume));
  else stopLoopingSound();
}

// The data is read as one float, and null asks for 0. Just the target changes here; Update moves
// the current intensity toward it at intensityRampSpeed per second.
int CQLDefaultParticleSystem::UserFunction4(void* data) {
  targetIntensity = data ? *static_cast<const float*>(data) : 0.0f;
  return 1;
}

// Spreads births along the emitter's path: in a batch of 2 the fractions are 1 and 0.5, the
// current place and the midpoint. With a start volume the added callback replaces this position
// later in the same birth.
void CQLDefaultParticleSystem::SetParticleStartPosition(_TFParticle* particle, float fraction) {
  const TECDefaultParticleSystemParameters* p = Parameters();
  float now[4];
  emitterPosition(currentTransform, now);
  for (int k = 0; k < 3; ++k)
    particle->position[k] =
        p && p->evenSpread ? now[k] : now[k] * fraction + previousEmitterPosition[k] * (1.0f - fraction);
  particle->position[3] = 1.0f;
}

// The shape and size come from the volume node in either case; this chooses where it stands. A
// null result is taken as the identity matrix by emitBatch and as the origin by the callback.
const CFTransform* CQLDefaultParticleSystem::volumeTransform(const TECQLParticleValues& q) const {
  if (q.volumeAtOwnTransform) return currentTransform;
  return q.startVolume.node ? q.startVolume.node->currentTransform : nullptr;
}

void CQLDefaultParticleSystem::ParticleAddedCallbackStatic(CFWorldNodeParticleSystem*, _TFParticle* particle,
                                                           void* data) {
  static_cast<CQLDefaultParticleSystem*>(data)->ParticleAddedCallback(particle);
}

// Runs at the end of a birth, so what it writes replaces the position, and in some cases the
// velocity, that emitBatch gave. It relies on ms_mObject having been filled for this batch.
void CQLDefaultParticleSystem::ParticleAddedCallback(_TFParticle* particle) {
  const TECQLParticleValues* q = GameValues();
  const TECDefaultParticleSystemParameters* p = Parameters();
  CFWorldNode* volume = q ? q->startVolume.node : nullptr;
  if (!volume || !p) return;
  const CFTransform* t = volumeTransform(*q);
  float centre[4];
  emitterPosition(t, centre);
  if (volume->subType == FTRIGGER_BOX) {
    const auto* box = static_cast<CFWorldNodeTriggerBox*>(volume);
    float local[4];
    for (int k = 0; k < 3; ++k) local[k] = box->boxMin[k] + (box->boxMax[k] - box->boxMin[k]) * u();
    local[3] = 1.0f;
    // The box's matrix kept its translation, so the product is the final position and the centre
    // is not added, unlike for the sphere and the beam.
    bmVanillaMatMultiplyVector2(particle->position, ms_mObject, local);
    particle->position[3] = 1.0f;
    return;
  }
  if (volume->subType == FTRIGGER_SPHERE) {
    const float rho = static_cast<CFWorldNodeTriggerSphere*>(volume)->radius;
    float v[3] = {0.0f, 0.0f, 0.0f};
    // A sphere of no size has no point to find but its centre.
    if (rho > 0.0f && std::isfinite(rho)) {
      // For births inside the sphere, points are drawn from the enclosing cube until one lies
      // within the radius, which keeps the density even. At radius 2 the point (1.5, 1.5, 0) has a
      // squared length of 4.5, above 4, and is drawn again.
      for (;;) {
        for (float& c : v) c = rho * w();
        const float l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (q->bornOnSurface ? l2 >= 0.001f : l2 <= rho * rho) break;
      }
      if (q->bornOnSurface) scaleTo(v, rho);
      if (q->velocityFromCentre) {
        // The offset from the centre gives the direction and a fresh draw gives the speed, so the
        // launch velocity is discarded.
        for (int k = 0; k < 3; ++k) particle->velocity[k] = v[k];
        scaleTo(particle->velocity, p->speed + p->speedRange * u());
      }
    }
    for (int k = 0; k < 3; ++k) particle->position[k] = centre[k] + v[k];
    particle->position[3] = 1.0f;
    return;
  }
  if (volume->subType != FTRIGGER_BEAM) return;
  const auto* beam = static_cast<CFWorldNodeTriggerBeam*>(volume);
  const float rho = beam->beamRadius;
  float b[4];
  // Turns the beam's end by the volume's rotation without moving it, because just its direction is
  // wanted here.
  bmVanillaMatMultiply33Vector2(b, ms_mObject, beam->beamEnd);
  const float length = std::sqrt(beam->beamEnd[0] * beam->beamEnd[0] + beam->beamEnd[1] * beam->beamEnd[1] +
                                 beam->beamEnd[2] * beam->beamEnd[2]);
  float m[4][4];
  // A beam without a usable length keeps the identity, so its cross-section lies in the XZ plane.
  std::memcpy(m, bIdentityMatrix, sizeof m);
  if (length > 0.0f && std::isfinite(length)) {
    float dir[4];
    bmVanillaVectorNorm(dir, b);
    float turn[4];
    bmVanillaYDirectionToQuat(turn, dir, 0.0f);
    // From here m carries the Y axis onto the beam, so a local point has its distance along the
    // beam in y and its offset across it in x and z.
    bmVanillaQuatToMatrix(m, turn);
  }
  float x = 0.0f, z = 0.0f;
  // A beam of no radius births on its axis.
  if (rho > 0.0f && std::isfinite(rho)) {
    for (;;) {
      x = rho * w();
      z = rho * w();
      const float l2 = x * x + z * z;
      if (q->bornOnSurface ? l2 >= 0.001f : l2 <= rho * rho) break;
    }
    if (q->bornOnSurface) {
      const float s = rho / std::sqrt(x * x + z * z);
      x *= s, z *= s;
    }
  }
  // A beam of length 10 and a draw of 0.3 give a point 3 along the axis from the beam's start.
  const float local[4] = {x, length * u(), z, 1.0f};
  float turned[4];
  bmVanillaMatMultiply33Vector2(turned, m, local);
  for (int k = 0; k < 3; ++k) particle->position[k] = turned[k] + centre[k];
  particle->position[3] = 1.0f;
  // On the axis there is no outward direction, so the launch velocity is kept.
  if (q->velocityFromCentre && (x != 0.0f || z != 0.0f)) {
    const float out[4] = {x, 0.0f, z, 1.0f};
    bmVanillaMatMultiply33Vector2(particle->velocity, m, out);
    scaleTo(particle->velocity, p->speed + p->speedRange * u());
  }
}

void CQLDefaultParticleSystem::emitBatch(const TECDefaultParticleSystemParameters& p, const TECQLParticleValues& q) {
  float orientation[4][4];
  fQLEmitterOrientation(orientation, currentTransform);
  const float total = fQLBatchCount(p, &emissionTimer);
  float remaining = total;
  TQLSpread spread(p, total);
  const bool rangedOffset = p.emitRadiusMax > p.emitRadiusMin;
  if (q.startVolume.node) {
    const CFTransform* t = volumeTransform(q);
    if (t) t->GetMatrix(ms_mObject);
    else std::memcpy(ms_mObject, bIdentityMatrix, sizeof ms_mObject);
    // Row 3 is the translation. The beam uses this matrix for direction and adds the volume's
    // centre itself.
    if (q.startVolume.node->subType == FTRIGGER_BEAM) ms_mObject[3][0] = ms_mObject[3][1] = ms_mObject[3][2] = 0.0f;
  }
  float emitter[4];
  emitterPosition(currentTransform, emitter);
  const int frames = atlasFrames(p.frameCount);
  for (int i = 0; i < particleCount && remaining > 0.05f; ++i) {
    _TFParticle& a = particles[i];
    if (a.life > 0.0f) continue;
    const float offset = (rangedOffset ? p.emitRadiusMin + (p.emitRadiusMax - p.emitRadiusMin) * u() : p.emitRadiusMin) *
                         q.scale;
    // The two are equal until the first birth lowers remaining, so the sound plays at most once
    // per batch, and not at all when no slot is free.
    if (remaining == total && q.emissionSound)
      if (CSFXManager* sfx = sounds(this))
        sfx->PlayPositionalRangeSound(q.emissionSound, 255, 0, q.soundMinRange, q.soundMaxRange, nullptr, emitter, 1,
                                      0, nameCrc, 0xFFFFFFFFu, 0.0f);
    a.flags |= FPARTICLE_NEW;
    if (q.colourVariationOn && particleColours) UtilColourVariation(q.colourVariation, particleColours[i]);
    SetParticleStartPosition(&a, remaining / total);
    // renderFlat adds the frames elapsed since birth to startFrame, so a random start shifts the
    // whole animation and not just its first picture.
    a.startFrame = a.frame = int8_t(p.randomStartFrame ? bkRandomDraw() % frames : 0);
    a.rotation = kDegrees * (p.startAngle + p.startAngleRange * u());
    const float life = p.particleLife + p.lifeRange * u();
    a.life = a.totalLife = life;
    if (p.particleSpin != 0.0f || p.spinRange != 0.0f) {
      a.spin = fQLParticleSpin(p, life);
      // Fixed at birth: later changes of intensity do not alter the spin of a particle already
      // alive.
      if (q.flags & QLPARTICLE_SPINBYINTENSITY) a.spin *= currentIntensity;
    } else {
      a.spin = 0.0f;
    }
    a.size = (0.5f * p.particleSize + p.sizeRange * u()) * q.scale;
    a.sizeRate = (0.5f * p.sizeGrowth + p.sizeRange * u() / life) * q.scale;
    float turn[4][4];
    spread.Next(p, turn);
    if (q.stayAtEmitter) {
      std::memcpy(a.position, emitter, sizeof emitter);
      a.velocity[0] = a.velocity[1] = a.velocity[2] = 0.0f;
      a.velocity[3] = 1.0f;
    } else {
      fQLLaunchParticle(a, p, orientation, turn, offset, q.scale * (p.speed + p.speedRange * u()), InheritedMotion());
    }
    a.simParticle = nullptr;
    remaining -= 1.0f;
    // Skips both the simulation and the added callback, though the birth has already been counted
    // against the batch.
    if (!(life > 0.0f)) {
      a.life = 0.0f;  // no life to live: the slot stays free
      continue;
    }
    fQLEmitSimParticle(simSystem, a, life);
    // Comes last, once position and velocity are set, so that a start volume can replace them.
    if (addedCallback) addedCallback(this, &a, addedCallbackData);
  }
}

void CQLDefaultParticleSystem::moveParticles(const TECDefaultParticleSystemParameters& p,
                                             const TECQLParticleValues& q, float damping) {
  const float dt = CFSystem::deltaTSeconds;
  // The simulation decides the positions, so swirl, the floor and the decals below do not apply.
  // Spin, size and life are still stepped here.
  if (simSystem) {
    for (int i = 0; i < particleCount; ++i) {
      _TFParticle& a = particles[i];
      if (!(a.life > 0.0f)) continue;
      a.rotation += a.spin * dt;
      a.size += a.sizeRate * dt;
      a.spin *= damping;
      a.life -= dt;
      if (a.simParticle) std::memcpy(a.position, a.simParticle->position, 3 * sizeof(float));
      a.position[3] = 1.0f;
    }
    return;
  }
  if (particleFlags & 0x80000000u) return;
  const float drag = 1.0f - p.drag * dt;
  float emitter[4], up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  emitterPosition(currentTransform, emitter);
  if (currentTransform) bmVanillaQuatToUpVector(up, currentTransform->rotation);
  CDecalSystemAdvanced* decals = gDecalSystemAdvancedOf(q.impactDecals.node);
  for (int i = 0; i < particleCount; ++i) {
    _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    float radius = 0.0f;
    // The cross product of the offset from the emitter and its up axis turns the velocity into a
    // tangent, and scaleTo gives it back its old speed. With offset (2, 0, 0), up (0, 1, 0) and
    // speed 5 the velocity becomes (0, 0, 5). A particle on the axis has no tangent and gets zero
    // velocity.
    if (q.swirl) {
      const float d[3] = {a.position[0] - emitter[0], a.position[1] - emitter[1], a.position[2] - emitter[2]};
      const float speed = std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[1] * a.velocity[1] +
                                    a.velocity[2] * a.velocity[2]);
      a.velocity[0] = d[1] * up[2] - d[2] * up[1];
      a.velocity[1] = d[2] * up[0] - d[0] * up[2];
      a.velocity[2] = d[0] * up[1] - d[1] * up[0];
      scaleTo(a.velocity, speed);
      // Measured before the move, so that keepSwirlRadius can bring the particle back to it
      // afterwards.
      radius = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    if (q.stayAtEmitter) {
      std::memcpy(a.position, emitter, sizeof emitter);
    } else {
      if (p.useAcceleration)
        for (int k = 0; k < 3; ++k) a.velocity[k] += p.acceleration[k] * dt * q.scale;
      for (int k = 0; k < 3; ++k) a.velocity[k] *= drag;
      for (int k = 0; k < 3; ++k) a.position[k] += a.velocity[k] * dt;
    }
    // A straight step along the tangent widens the circle: from radius 2, a step of 0.5 ends at
    // about 2.06, and the offset is scaled back to 2.
    if (q.swirl && q.keepSwirlRadius) {
      float d[3] = {a.position[0] - emitter[0], a.position[1] - emitter[1], a.position[2] - emitter[2]};
      scaleTo(d, radius);
      for (int k = 0; k < 3; ++k) a.position[k] = emitter[k] + d[k];
    }
    const float floor = emitter[1] + p.floorHeight;
    if (p.floorBounce && a.position[1] < floor) {
      a.position[1] = floor;
      // With a decal system the particle ends on the floor and leaves a mark; the negative life
      // frees its slot for a later birth. Without one it bounces if it is falling.
      if (decals) {
        static const float kUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        decals->AddDecal(a.position, kUp, 0, 0, 0.0f, 1);
        a.life = -1.0f;
      } else if (a.velocity[1] < 0.0f) {
        a.velocity[1] = -a.velocity[1] * p.restitution;
        // Sent for each bounce, so several landings in one frame give several reports.
        Report(FEFFECT_SWITCHEDON);
        if (q.floorFriction != 0.0f) a.velocity[0] *= 1.0f - q.floorFriction, a.velocity[2] *= 1.0f - q.floorFriction;
        if (q.floorSpinFriction != 0.0f) a.spin *= 1.0f - q.floorSpinFriction;
      }
    }
    a.rotation += a.spin * dt;
    a.size += a.sizeRate * dt;
    a.spin *= damping;
    a.life -= dt;
  }
}

void CQLDefaultParticleSystem::Update() {
  const TECDefaultParticleSystemParameters* p = Parameters();
  const TECQLParticleValues* q = GameValues();
  // Without the array or either set of values the whole frame goes to the base class, and nothing
  // below runs.
  if (!particles || !p || !q) {
    CFWorldNodeParticleSystem::Update();
    return;
  }
  const float dt = CFSystem::deltaTSeconds;
  const float damping = gFrameFactor(q->spinDamping, CFSystem::deltaT60ths);
  const float step = intensityRampSpeed * dt;
  // Snapping to the target when it is nearer than one step keeps the ramp from swinging around it:
  // with a step of 0.1, a gap of 0.04 closes at once.
  if (std::fabs(targetIntensity - currentIntensity) < step) currentIntensity = targetIntensity;
  else currentIntensity += targetIntensity > currentIntensity ? step : -step;
  const float d = currentTransform ? bmVanillaSqrtApprox(currentTransform->GetCameraSquaredDist()) : 0.0f;
  float f;
  if (p->fadeFar <= p->fadeNear) f = d < p->fadeFar ? 1.0f : 0.0f;
  else f = d < p->fadeNear ? 1.0f : d > p->fadeFar ? 0.0f : (p->fadeFar - d) / (p->fadeFar - p->fadeNear);
  // At intensity 0 the timer stands still, so births pause while living particles go on.
  if (q->flags & QLPARTICLE_EMITBYINTENSITY) f *= currentIntensity;
  if (effectFlags & FEFFECT_SWITCHINGOFF) {
    // A timer at zero fails the test before emitBatch, so nothing is born while the effect
    // switches off.
    emissionTimer = 0.0f;
    fadeLoopingSound(*q);
  } else {
    if (q->loopSound) keepLoopingSound(*q);
    emissionTimer -= dt * f;
  }
  if (emissionTimer < 0.0f) emitBatch(*p, *q);
  moveParticles(*p, *q, damping);
  int live = 0;
  // Counts through to the end, since the log line reports the number as well.
  for (int i = 0; i < particleCount; ++i) live += particles[i].life > 0.0f;
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && !live) effectFlags |= FEFFECT_FINISHED;
  if (logging && ++updates % QLPARTICLE_LOG_EVERY == 0)
    bkPrintf("CQLDefaultParticleSystem: 0x%08x: %d particles alive\n", unsigned(nameCrc), live);
  // Stored after emitBatch has used the old value. Moving it earlier would start the whole batch
  // at the current place.
  emitterPosition(currentTransform, previousEmitterPosition);
  // Passes over the direct base's Update, which would emit and move the particles a second time.
  CFWorldNodeEffect::Update();
}

void CQLDefaultParticleSystem::Render_Foreground(TFRoomViewInfo* view) {
  const TECQLParticleValues* q = GameValues();
  if (!fCurrentCamera || !particles || !q) return;
  // The locks hold these states against changes made while drawing. Each unlock below repeats the
  // condition of its lock, so the pairs match.
  if (q->alphaTest) {
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATER, q->alphaReference);
    bdLockRenderState(BDRENDERSTATE_ALPHATEST);
    if (q->noBlendWithAlphaTest) {
      bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
      bdLockRenderState(BDRENDERSTATE_BLENDING);
    }
  }
  if (q->alignToScreenMotion) AlignToScreenMotion();
  const TECDefaultParticleSystemParameters* p = Parameters();
  // renderFlat does not read the colours kept per particle, so with colour variation on the base
  // class draws, even when flat drawing is asked for.
  if (q->drawFlat && !q->colourVariationOn && p) renderFlat(*p, *q);
  else CFWorldNodeParticleSystem::Render_Foreground(view);
  if (q->alphaTest) {
    if (q->noBlendWithAlphaTest) bdUnlockRenderState(BDRENDERSTATE_BLENDING);
    bdUnlockRenderState(BDRENDERSTATE_ALPHATEST);
  }
  // Set after the unlock so that it can take effect, and also when alphaTest was off: later
  // drawing starts from this test.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
}

// A moving parent takes precedence over the effect's own movement. With neither moving the result
// is null, and the launch gets no motion to inherit.
const CFTransform* CQLDefaultParticleSystem::InheritedMotion() const {
  const CFWorldNode* parent = attachment ? attachment->target : nullptr;
  const CFTransform* moving = parent ? parent->currentTransform : nullptr;
  if (moving && (moving->flags & FTRANSFORM_MOVING)) return moving;
  return currentTransform && (currentTransform->flags & FTRANSFORM_MOVING) ? currentTransform : nullptr;
}

void CQLDefaultParticleSystem::AlignToScreenMotion() {
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  for (int i = 0; i < particleCount; ++i) {
    _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    // Projects the particle's place now and after one second at its present velocity; the angle
    // between the two on screen becomes its rotation. This happens at each draw, so the start
    // angle and spin do not show while it is on.
    const float ends[2][4] = {{a.position[0], a.position[1], a.position[2], 1.0f},
                              {a.position[0] + a.velocity[0], a.position[1] + a.velocity[1],
                               a.position[2] + a.velocity[2], 1.0f}};
    float screen[2][4];
    bdProjectVertices(screen[0], ends[0], 2);
    a.rotation = std::atan2(screen[1][1] - screen[0][1], screen[1][0] - screen[0][0]) * 0.15915494f +
                 QL_PARTICLE_ANGLE_OFFSET;
  }
}

void CQLDefaultParticleSystem::renderFlat(const TECDefaultParticleSystemParameters& p, const TECQLParticleValues&) {
  if (p.normalMapped) {
    fRenderNormalMapped();
    return;
  }
  _TBTexture* texture = nullptr;
  if (p.texture.client && p.texture.client->IsLoaded())
    texture = reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(p.texture.client)->resource);
  if (texture && texture->frameCount > 1) bdSetTextureFrameByTime(texture, truncated(1000.0f * phaseTimer));
  bdSetTexture(0, texture);
  bdSetIdentityObjectMatrix();
  CFMode_World* world = World();
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 4) : nullptr);
  // Also covers a missing world, so the code below can use world without testing it again.
  if (!out) return;
  const int frames = p.frameCount == 2 || p.frameCount == 4 || p.frameCount == 8 || p.frameCount == 16 ? p.frameCount : 1;
  CFVertexStaging staging(out, available);
  const bool byIntensity = (GameValues()->flags & QLPARTICLE_FLATALPHABYINTENSITY) != 0;
  // Particles that do not fit in the locked buffer are left out of this frame.
  for (int i = 0; i < particleCount && staging.HasRoom(); ++i) {
    _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    const float k = a.life / a.totalLife;
    float fade = 1.0f;
    // Fading out is tested first and wins where the two overlap. With a total life of 4 and a
    // fadeIn of 1, a remaining life of 3.5 gives 0.5. A fade time of 0 fails its test, so there is
    // no division by zero.
    if (a.life < p.fadeOut) fade = a.life / p.fadeOut;
    else if (a.life + p.fadeIn > a.totalLife) fade = (a.totalLife - a.life) / p.fadeIn;
    int colour[4];
    if (!(particleFlags & FPARTICLESYS_SAMECOLOURS)) {
      // k falls from 1 at birth to 0 at death, so the colour runs from startColour to endColour.
      for (int c = 0; c < 4; ++c) colour[c] = channel(float(p.startColour[c]) * k + float(p.endColour[c]) * (1.0f - k));
      colour[3] = channel(float(colour[3]) * fade * (byIntensity ? currentIntensity : 1.0f));
    } else {
      // Here 256 stands for full strength, so the shift by 8 divides it out again: an alpha of 200
      // at a fade of 0.5 is 200 * 128 >> 8 = 100.
      const int full = byIntensity ? truncated(256.0f * currentIntensity) : 256;
      const int faded = fade < 1.0f ? truncated(float(full) * fade) : full;
      for (int c = 0; c < 3; ++c) colour[c] = p.startColour[c];
      colour[3] = channel(float((int(p.startColour[3]) * faded) >> 8));
    }
    _TBPrimVertex* quad = staging.NextQuad();
    UtilPlotRotatedQuad3D(a.position, kFlatOrient, a.size, a.rotation, 0, 0, colour[0], colour[1], colour[2], colour[3],
                          quad);
    if (frames > 1) {
      if (!p.frameByRate || p.frameRate > 0.0f) {
        // By rate, t counts passes through the atlas since birth; otherwise it runs once from 0 to
        // 1 over the life. With 4 frames, startFrame 3 and half the life gone, 3 + 2 = 5 wraps to
        // frame 1.
        const float t = p.frameByRate ? p.frameRate * (a.totalLife - a.life) : 1.0f - a.life / a.totalLife;
        const int f = (a.startFrame + truncated(t * float(frames))) % frames;
        a.frame = int8_t(f < 0 ? f + frames : f);
      }
      float r[4];
      // The double modulo brings a negative stored frame into range: -1 of 4 becomes 3.
      fParticleAtlasRectangle(frames, ((a.frame % frames) + frames) % frames, r);
      const float uv[4][2] = {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[1]}, {r[2], r[3]}};
      for (int v = 0; v < 4; ++v) quad[v].u = uv[v][0], quad[v].v = uv[v][1];
    }
    staging.Commit();
  }
  const int written = staging.Finish();
  char* label = const_cast<char*>("3D Verts");
  if (written == 0) {
    // The buffer was locked above, so it has to be released even with nothing to draw.
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_QUADLIST, label);
    return;
  }
  // A render state block takes the place of the default states below, which are set just when
  // there is none and the node flag does not ask to keep the current ones.
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    frSetRenderStateBlock(block);
  } else if (!(nodeFlags & kKeepRenderStates)) {
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, p.blendMode == 4 ? 0 : 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p.blendMode), 0);
  }
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_QUADLIST, label);
}

void CQLDefaultParticleSystem::ReshapeQuad(int index, _TBPrimVertex* quad, const float*, const float*) {
  const TECQLParticleValues* q = GameValues();
  const TECDefaultParticleSystemParameters* p = Parameters();
  // The index is checked against particleCount because it addresses both particles and
  // particleColours.
  if (!q || !p || !q->colourVariationOn || !particleColours || index < 0 || index >= particleCount) return;
  const _TFParticle& a = particles[index];
  float fade = 256.0f;
  if (a.life < p->fadeOut) fade = 256.0f * a.life / p->fadeOut;
  else if (a.life + p->fadeIn > a.totalLife) fade = 256.0f * (a.totalLife - a.life) / p->fadeIn;
  const int k = fade > 0.0f ? (fade < 256.0f ? int(fade) : 256) : 0;
  // The colour comes from the slot, but the alpha comes from startColour and the fade: 128 at a k
  // of 64 gives 32.
  const uint8_t alpha = uint8_t((int(p->startColour[3]) * k) >> 8);
  for (int i = 0; i < 4; ++i) {
    quad[i].r = particleColours[index][0];
    quad[i].g = particleColours[index][1];
    quad[i].b = particleColours[index][2];
    quad[i].a = alpha;
  }
}

CFWorldNode* NodeFactory_CQLDefaultParticleSystem() { return gNodeFactory<CQLDefaultParticleSystem>(); }
