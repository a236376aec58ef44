/*
 * Plays one explosion at a node as camera-facing quads: smoke and fire particles, optional streaks
 * with trails, flashes of glow and a lit patch on the ground. Fixup allocates and rolls the
 * particles, Explode starts a run and fires the one-time rumble and camera shake, Update moves
 * everything, and the render pass draws it. The layers share the progress p, which runs from 0 to
 * EXPLOSIONEFFECT_END and drives every fade and size. Positions are kept in local units where 500
 * is the explosion's radius; the matrix scales them by s and places them at the node. Within a
 * render the order matters, because the fireball pass measures the depths that the fire pass
 * reads.
 */
#include "game/effects/CFxExplosion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "collision/collision.h"
#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECExplosionEffect.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/thread.h"
#include "nodes/effect_drawing.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

// Shared by all explosions and applied at the start of each foreground render, so
// InitRenderStateBlock has to run before the first one is drawn.
TBRenderStateBlock CFxExplosion::ms_xInitialRenderStateBlock;

namespace {

constexpr float kTwoPi = 6.2831853f;
// Distance from the middle of a unit texture to its corner. Turned by 45 degrees the sine and
// cosine terms both become 0.5, so the corners land exactly on 0 and 1.
constexpr float kHalfRoot2 = 0.70710677f;
constexpr uint32_t kStageZeroClamped = 12;
// Vertices staged in the locked cache between copies into the shared buffer (9216 bytes).
constexpr int kStagedVertices = 256;
constexpr uint32_t kProbeFlags = 0x107;
constexpr uint32_t kProbeIgnoredGroups = 0xC0000;
// Smallest normal float, used as the limit below which a projected direction is not divided by its
// length.
constexpr float kTiny = 1.1754944e-38f;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }
// Maps a draw of 0 to -1 and a draw of 32767 to 1.
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Rows 0 and 1 span the screen plane that the quads are built in; row 2 is the view direction
// along which depth is measured.
const float* axis(int row) { return bViewInfo.cameraOrientation[row]; }

void vertex(_TBPrimVertex& out, const float* centre, const float* along, float scale, float u, float v,
            const uint8_t* colour) {
  // The whole record is cleared first, because the staging memory is reused and would otherwise
  // carry old values in the fields not set here.
  out = _TBPrimVertex{};
  out.x = centre[0] + along[0] * scale;
  out.y = centre[1] + along[1] * scale;
  out.z = centre[2] + along[2] * scale;
  out.r = colour[0], out.g = colour[1], out.b = colour[2], out.a = colour[3];
  out.u = u, out.v = v;
}

/// The four corners +U, +R, -R, -U of a camera-facing quad of half size h about centre.
void quad(_TBPrimVertex* out, const float* centre, float h, const float (*uv)[2], const uint8_t (*colours)[4]) {
  // The corners lie on the camera axes themselves, so h is half a diagonal: h = 100 gives a
  // diamond with sides of about 141. Callers' uv and colour tables must follow this same corner
  // order.
  vertex(out[0], centre, axis(1), h, uv[0][0], uv[0][1], colours[0]);
  vertex(out[1], centre, axis(0), h, uv[1][0], uv[1][1], colours[1]);
  vertex(out[2], centre, axis(0), -h, uv[2][0], uv[2][1], colours[2]);
  vertex(out[3], centre, axis(1), -h, uv[3][0], uv[3][1], colours[3]);
}

// Clamps before narrowing, so that 300 becomes 255 and -5 becomes 0 instead of wrapping round.
uint8_t byteOf(int v) { return uint8_t(std::clamp(v, 0, 255)); }

/// Vertices written into the world's shared buffer through the locked cache, a whole record at a time.
class StagedVertices {
 public:
  // Locks the shared buffer at construction. The lock can fail, so callers test Locked() before
  // writing, and after a successful lock they must reach Draw(), which is what unlocks it.
  explicit StagedVertices(CFWorldNode* node) : node_(node) {
    locked_ = static_cast<_TBPrimVertex*>(fLockEffectVertices(node, &available_));
    staging_ = static_cast<_TBPrimVertex*>(bLockedCache);
  }
  bool Locked() const { return locked_ != nullptr; }
  /// Room for a record of n vertices (nothing without the locked cache); the record goes to Next().
  bool Room(int n) const { return staging_ && available_ - written_ - staged_ >= n; }
  // Hands out the memory without checking it: ask Room(n) first and call FlushWhenFull after
  // filling the record. Every vertex of the record must be written, since it may hold an older
  // batch.
  _TBPrimVertex* Next(int n) {
    _TBPrimVertex* at = staging_ + staged_;
    staged_ += n;
    return at;
  }
  /// The vertices written so far, staged ones included.
  int Written() const { return written_ + staged_; }
  /// Copies out once a full batch of 256 is staged.
  void FlushWhenFull() {
    // Records here are 4 or 8 vertices, which both divide 256, so the count lands exactly on a
    // full batch. A record size that does not divide 256 could run past the staging area before
    // this test sees it.
    if (staged_ >= kStagedVertices) Flush();
  }
  /// The rest copied out, then the vertices drawn as quads; a layer that wrote nothing only unlocks.
  void Draw() {
    if (!locked_) return;
    Flush();
    if (written_ == 0)
      fDrawEffectVertices(node_, 0, 0);
    else
      fDrawEffectVertices(node_, written_, BDPRIMTYPE_QUADLIST);
  }

 private:
  void Flush() {
    if (staged_ == 0) return;
    bkSRAMReadToCachedMemory(locked_ + written_, staging_, unsigned(staged_) * unsigned(sizeof(_TBPrimVertex)));
    // The copy has to be complete before the next record overwrites the staging memory it reads
    // from.
    bkSRAMWait();
    written_ += staged_;
    staged_ = 0;
  }
  CFWorldNode* node_;
  _TBPrimVertex* locked_ = nullptr;
  _TBPrimVertex* staging_ = nullptr;
  // All three count vertices: written_ are already in the shared buffer, staged_ still wait in the
  // locked cache, and their sum stays within available_ as long as each Next follows a successful
  // Room.
  int available_ = 0, written_ = 0, staged_ = 0;
};

}  // namespace

void CFxExplosion::InitRenderStateBlock() {
  bdInitRenderStateBlock(&ms_xInitialRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xInitialRenderStateBlock, BDRENDERSTATE_TEXTUREWRAP, kStageZeroClamped, 0);
  // With depth writes off, overlapping quads blend with each other instead of cutting each other
  // away.
  bdSetRenderStateBlockState(&ms_xInitialRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxExplosion::CFxExplosion() : CFWorldNodeEffect(0) {
  // Born finished, so a node that has not exploded yet is neither updated nor drawn.
  effectFlags = FEFFECT_FINISHED | FEFFECT_LINGERING;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  // A zero scale until PostLoadFixup knows the radius.
  bmVanillaMatScale(matrix, 0.0f, 0.0f, 0.0f);
}

const TECExplosionEffectParameters& CFxExplosion::Values() const {
  return fExplosionEffectParameters(currentParameters);
}

// Detonates on a switch-on that Reset has not already served. The flag is used up by one report,
// so the next switch-on without a reset explodes as usual.
void CFxExplosion::EffectCallback(CFWorldNodeEffect* effect, void*, EFEffectCallbackReason reason) {
  if (reason != FEFFECT_SWITCHEDON) return;
  auto* explosion = static_cast<CFxExplosion*>(effect);
  // A switch-on reports right after the reset that already detonated the enabled node: once is enough.
  if (explosion->explodedByReset) {
    explosion->explodedByReset = 0;
    return;
  }
  explosion->Explode();
}

// Rolls what can be prepared ahead of a detonation; the heading phi and the drift offset are left
// to Explode. The randomised flag tells whether a fresh roll is waiting to be used.
void CFxExplosion::RollParticles() {
  for (int i = particleCount - 1; i >= 0; --i) {
    SParticle& q = particles[i];
    q.uvAngle = kTwoPi * fraction();
    q.theta = kTwoPi * fraction();
    q.r = 150.0f;
    // Between 315 and 585 local units.
    q.baseSize = q.size = 450.0f * (1.0f + 0.3f * signedFraction());
    // Measured in progress, not seconds. The latest start of 0.18 plus the growth time of 0.2
    // gives the 0.38 after which UpdateParticles treats every particle as full grown.
    q.delay = 0.18f * fraction();
    bmVanillaVectorSet(q.position, 0.0f, 0.0f, 0.0f, 1.0f);
    q.depth = 0.0f;
  }
}

void CFxExplosion::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECExplosionEffectParameters& v = Values();
  effectCallback = EffectCallback;
  effectCallbackData = nullptr;
  auto clampCount = [](int32_t count, const char* what) {
    const int32_t kept = std::clamp(count, 0, EXPLOSIONEFFECT_MAX_COUNT);
    if (kept != count)
      bkPrintf("CFxExplosion::PostLoadFixup: WARNING - %s %d is outside 0-%d, %d used\n", what, int(count),
               EXPLOSIONEFFECT_MAX_COUNT, int(kept));
    return kept;
  };
  // Arrays of an earlier fixup are released first and the counts zeroed, so a failure further down
  // leaves empty loops and not counts that point at nothing.
  bkHeapFree(particles);
  bkHeapFree(streakers);
  particles = nullptr;
  streakers = nullptr;
  particleCount = streakerCount = 0;
  const int32_t wantParticles = clampCount(v.particleCount, "particle count");
  const int32_t wantStreakers = v.streakersOn ? clampCount(v.streakerCount, "streaker count") : 0;
  // One byte at least, so that a count of 0 still has an array and the explosion runs.
  particles = static_cast<SParticle*>(
      bkHeapAlloc(unsigned(std::max<size_t>(1, size_t(wantParticles) * sizeof(SParticle))), "File", 0, 0x1001));
  if (particles && v.streakersOn) {
    streakers = static_cast<SStreaker*>(
        bkHeapAlloc(unsigned(std::max<size_t>(1, size_t(wantStreakers) * sizeof(SStreaker))), "File", 0, 0x1001));
    // Both arrays or neither: when the streak array cannot be had, the particles are given back
    // too and the failure is reported below.
    if (!streakers) {
      bkHeapFree(particles);
      particles = nullptr;
    }
  }
  if (particles) {
    particleCount = wantParticles;
    streakerCount = streakers ? wantStreakers : 0;
    std::memset(particles, 0, size_t(particleCount) * sizeof(SParticle));
    if (streakers) std::memset(streakers, 0, size_t(streakerCount) * sizeof(SStreaker));
  } else {
    bkPrintf("CFxExplosion::PostLoadFixup: ERROR - no room for %d particles and %d streakers, the explosion is "
             "inert\n",
             int(wantParticles), int(wantStreakers));
  }
  RollParticles();
  // The first detonation uses this roll; Explode clears the flag, so each later one rolls again.
  randomised = 1;
  float largest = 1.0f;
  // An unevenly scaled node takes its largest axis, and a node without a transform counts as scale
  // 1.
  if (currentTransform)
    largest = std::max({currentTransform->scale[0], currentTransform->scale[1], currentTransform->scale[2]});
  radius = v.radius * largest;
  // Converts local units to world units. A radius of 250 on a node scaled by 2 makes 500, so s is
  // 1; it is worked out here once and later scale changes do not alter it.
  s = radius / 500.0f;
  bmVanillaMatScale(matrix, s, s, s);
  anyStreakerActive = 0;
  // Written as a negated test so that a NaN scale is reported as well as zero and negative ones.
  if (!(s > 0.0f))
    bkPrintf("CFxExplosion::PostLoadFixup: WARNING - radius %g at node scale %g draws nothing\n", double(v.radius),
             double(largest));
}

void CFxExplosion::PreShutdown(int pass) {
  if (pass == fFirstShutdownPassNumber) {
    bkHeapFree(particles);
    bkHeapFree(streakers);
    particles = nullptr;
    streakers = nullptr;
    // The counts go to zero together with the arrays, so a loop over them after this pass does
    // nothing.
    particleCount = streakerCount = 0;
  }
  CFWorldNodeEffect::PreShutdown(pass);
}

void CFxExplosion::Reset() {
  CFWorldNodeEffect::Reset();
  if (!(nodeFlags & FNODE_ENABLED)) return;
  // The base reset comes first. A disabled node is reset without exploding, and the flag set after
  // the detonation stops the switch-on report from setting off a second one.
  Explode();
  explodedByReset = 1;
}

// Starts a run from progress 0: clears what the last run left, launches the streaks, probes the
// ground, sends rumble and shake, then readies the flags that Update and Render read.
void CFxExplosion::Explode() {
  if (Inert()) {
    // Nothing to show: the explosion is over as soon as it starts.
    effectFlags |= FEFFECT_FINISHED;
    return;
  }
  const TECExplosionEffectParameters& v = Values();
  if (!randomised) {
    RollParticles();
    randomised = 1;
  }
  // The offsets have accumulated rise from the previous run, so they must return to zero here; the
  // heading is new for every detonation.
  for (int i = particleCount - 1; i >= 0; --i) {
    bmVanillaVectorSet(particles[i].offset, 0.0f, 0.0f, 0.0f, 1.0f);
    particles[i].phi = kTwoPi * fraction();
  }
  if (v.streakersOn && streakers) {
    for (int i = streakerCount - 1; i >= 0; --i) {
      SStreaker& k = streakers[i];
      bmVanillaVectorSet(k.head, 0.0f, 0.0f, 0.0f, 1.0f);
      // Tilt away from straight up, from 0 to 96 degrees, so some streaks leave slightly below the
      // horizontal. The turn about Y that follows picks the compass heading.
      const float e = 1.6755161f * fraction();
      const float up[4] = {0.0f, bmVanillaCosApprox(e), bmVanillaSinApprox(e), 1.0f};
      bmVanillaVectorRotateY(k.launchDirection, up, kTwoPi * fraction());
      k.launchDirection[3] = 1.0f;
      std::memcpy(k.direction, k.launchDirection, sizeof k.direction);
      // Streaks start 75 units out from the centre, and tail, start and lead all begin at that
      // same point.
      for (int c = 0; c < 3; ++c) k.head[c] += k.launchDirection[c] * 75.0f;
      std::memcpy(k.tail, k.head, sizeof k.tail);
      std::memcpy(k.start, k.head, sizeof k.start);
      std::memcpy(k.lead, k.head, sizeof k.lead);  // until the trail grows (a length of 0 or less never does)
      for (int c = 0; c < 3; ++c) k.velocity[c] = k.launchDirection[c] * v.streakerSpeed;
      k.velocity[3] = 1.0f;
      // One draw feeds all of these values, which ties them together: u = 1 gives no delay and a
      // head size of 51.2, u = 0 gives a delay of 0.15 and a size of 32. Separate draws would lose
      // that link between early starts and large heads.
      const float u = fraction();
      k.delay = 0.15f * (1.0f - u);
      k.size = 32.0f * (1.0f + 0.6f * u);
      k.maxDistance = v.streakLength * (1.0f + v.streakLengthVariation * u);
      k.tailLife = EXPLOSIONEFFECT_STREAKER_TAIL_LIFESPAN * (1.0f + EXPLOSIONEFFECT_STREAKER_TAIL_LIFESPAN_VARIATION * u);
      k.width = 0.35f * k.size;
      k.vTail = k.vLead = EXPLOSIONEFFECT_STREAKER_INITIAL_V;
      k.vSpeed = EXPLOSIONEFFECT_TAIL_V_SPEED * (1.0f + EXPLOSIONEFFECT_TAIL_V_SPEED_VARIATION * (1.0f - u));
      k.distance = 0.0f;
      k.alpha = 1.0f;
      // Mirrors the trail texture on a random half of the streaks.
      k.flip = bkRandomDraw() & 1;
    }
  }
  const float* at = currentTransform ? currentTransform->position : bIdentityVector;
  // Cleared before the probe so that a miss, or a node without a sector, does not show the patch
  // of an earlier explosion.
  groundGlowOn = 0;
  if ((v.probeGround || v.groundGlowOn) && sector) {
    _TBCollision hit{};
    TFSectorRayTestParams probe{kProbeFlags, kProbeIgnoredGroups, &hit};
    float start[4] = {at[0], at[1], at[2], 1.0f};
    // Straight down from the node. The hit is stored for the ground glow, which is plotted once
    // here and therefore stays put even if the node moves afterwards.
    float ray[4] = {0.0f, -9999.0f, 0.0f, 1.0f};
    if (sector->CheckRayCollisions(start, ray, &probe, nullptr, nullptr, this)) {
      std::memcpy(groundPoint, hit.point, sizeof groundPoint);
      std::memcpy(groundNormal, hit.normal, sizeof groundNormal);
      if (v.groundGlowOn) {
        groundGlowOn = 1;
        PlotGroundGlow();
      }
    }
  }
  if (v.rumbleOn) {
    for (int slot = 0; slot < int(std::size(g_globalData.m_apxPlayers)); ++slot) {
      CFWorldNode* player = g_globalData.m_apxPlayers[slot];
      // Empty player slots, a missing controller hook and players without a controller are passed
      // over.
      CQLController* controller = player && g_levelHooks.controller ? g_levelHooks.controller(player) : nullptr;
      if (!controller) continue;
      CControllerRumble* rumble = GAME_NEW CControllerRumble();
      if (!rumble) continue;
      // Strength is capped at 1 and duration at 3, so a block asking for 5 seconds gets 3. Each
      // controller receives a rumble object of its own.
      rumble->amplitude = std::fmin(v.rumbleStrength, 1.0f);
      rumble->duration = std::fmin(v.rumbleDuration, 3.0f);
      rumble->attack = 0.0f;
      rumble->release = 0.0f;
      rumble->motorMask = 1;
      rumble->waveform = 0;
      rumble->time = 0.0f;
      rumble->delay = 0.0f;
      rumble->state = 0;
      controller->AddRumble(rumble);
      bkPrintf("CFxExplosion: rumble %.2f for %.2f s on player %d\n", double(rumble->amplitude),
               double(rumble->duration), slot);
    }
  }
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (v.shakeOn && world) {
    CFCameraContext* context = world->cameraContext;
    float amplitude = v.shakeAmplitude;
    if (v.shakeFalloff > 0.0f) {
      const CFCamera* camera = context ? context->activeCamera : nullptr;
      if (camera && camera->transform) {
        const float d = bmVanillaVectorDistance(at, camera->transform->position);
        // Linear falloff: amplitude 4 with a falloff of 1000 gives 3 at distance 250 and nothing
        // from 1000 on. Without an active camera, or with a falloff of 0 or less, the full
        // amplitude stays.
        amplitude = d >= v.shakeFalloff ? 0.0f : amplitude * (1.0f - d / v.shakeFalloff);
      }
    }
    if (amplitude > 0.0f && context) context->Wobble(amplitude, v.shakeDuration / 60.0f, FWOBBLE_RANDOM, 2.0f);
  }
  bmVanillaVectorSet(boundsCentre, 0.0f, 0.0f, 0.0f, 1.0f);
  for (int c = 0; c < 3; ++c) matrix[3][c] = at[c];
  // Marks that the stored depth range belongs to another run, so the fireball skips its depth fade
  // for one frame.
  firstFrame = 1;
  randomised = 0;
  p = dp = 0.0f;
  // When this node has already updated since it was last drawn, it updates again at once, so that
  // positions and bounds belong to the new run before the next render reads them.
  if (updatedSinceRender == 1) Update();
}

void CFxExplosion::Update() {
  // A finished effect does nothing unless it waits to repeat. Then the base gets its turn, and the
  // frame goes on to move particles only if that left the node undeleted and no longer finished.
  if (effectFlags & FEFFECT_FINISHED) {
    if (!(effectFlags & FEFFECT_WAITINGTOREPEAT)) return;
    CFWorldNodeEffect::Update();
    if (deleted || (effectFlags & FEFFECT_FINISHED)) return;
  }
  if (Inert())
    effectFlags |= FEFFECT_FINISHED;
  else
    UpdateParticles();
  // The base comes after the particles so that it sees a FINISHED flag raised in this same frame.
  CFWorldNodeEffect::Update();
}

void CFxExplosion::UpdateParticles() {
  const TECExplosionEffectParameters& v = Values();
  const float x = currentTransform ? currentTransform->scale[0] : 1.0f;
  // Progress is taken from the timer and not summed, while dp is this frame's share for the values
  // that are integrated. On an evenly scaled node the scale cancels against s: speed 2 and radius
  // 1000 make p equal to the phase time at any scale. A larger radius plays more slowly.
  p = v.speed * x * phaseTimer / s;
  dp = v.speed * x * CFSystem::deltaTSeconds / s;
  const float u = p / EXPLOSIONEFFECT_END;
  // Eases from 1 to 0 over the run and blends fast early motion into slow late motion. Halfway a
  // is 0.25, which gives a rise speed of 287.5 and a theta step of 1.875 dp.
  const float a = (1.0f - u) * (1.0f - u);
  const float thetaStep = dp * (4.5f * a + (1.0f - a));
  riseSpeed = 700.0f * a + 150.0f * (1.0f - a);
  const float expansion = 1.0f + 0.5f * u;
  // Inverted limits, so the first particle sets both. With no particles at all the centre comes
  // out as 0 and the radius stays 0.
  bmVanillaVectorSet(boundsMin, 999999.0f, 999999.0f, 999999.0f, 1.0f);
  bmVanillaVectorSet(boundsMax, -999999.0f, -999999.0f, -999999.0f, 1.0f);
  // The swirl about the vertical is strongest for a level view, vanishes when looking straight up
  // or down, and dies quickly: at half the run 1/16 of it is left.
  const float spin = 5.0f * dp * (1.0f - std::fabs(axis(2)[1])) * (1.0f - u) * (1.0f - u) * (1.0f - u) * (1.0f - u);
  for (int i = particleCount - 1; i >= 0; --i) {
    SParticle& q = particles[i];
    // Spherical coordinates: theta is the angle from straight up, phi the heading, and d the
    // distance from the centre, which grows by half over the run.
    const float d = q.r * expansion;
    const float sinTheta = bmVanillaSinApprox(q.theta);
    q.position[0] = bmVanillaSinApprox(q.phi) * d * sinTheta;
    q.position[1] = d * bmVanillaCosApprox(q.theta);
    q.position[2] = bmVanillaCosApprox(q.phi) * d * sinTheta;
    q.position[3] = 1.0f;
    if (p < 0.38f) {
      const float grown = p - q.delay;
      if (grown < 0.0f) {
        q.size = 0.0f;
      } else if (grown < 0.2f) {
        // Quick growth that levels off: halfway through the 0.2 the particle already has 0.75 of
        // its size. Its position is scaled alike, so it emerges from the centre.
        const float k = 1.0f - (1.0f - grown / 0.2f) * (1.0f - grown / 0.2f);
        q.size = q.baseSize * k;
        for (int c = 0; c < 3; ++c) q.position[c] *= k;
      } else {
        q.size = q.baseSize;
      }
    } else {
      q.size = q.baseSize;
    }
    for (int c = 0; c < 3; ++c) {
      q.position[c] += q.offset[c];
      boundsMin[c] = std::min(boundsMin[c], q.position[c]);
      boundsMax[c] = std::max(boundsMax[c], q.position[c]);
    }
    // Set after the position is taken, so it shows from the next update on. The sideways part is
    // assigned anew each time and stays 200 long, while the upward part accumulates.
    q.offset[0] = 200.0f * bmVanillaSinApprox(q.phi);
    q.offset[2] = 200.0f * bmVanillaCosApprox(q.phi);
    q.offset[1] += riseSpeed * dp;
    q.theta += thetaStep;
    q.phi += spin;
  }
  boundRadius = 0.0f;
  for (int c = 0; c < 3; ++c) {
    boundsCentre[c] = 0.5f * (boundsMin[c] + boundsMax[c]);
    boundRadius = std::max(boundRadius, 0.5f * (boundsMax[c] - boundsMin[c]));
  }
  boundsCentre[3] = 1.0f;
  const float* at = currentTransform ? currentTransform->position : bIdentityVector;
  // The translation must be current before the bounds centre is carried into world space, which is
  // where TestVisibility needs it.
  for (int c = 0; c < 3; ++c) matrix[3][c] = at[c];
  bmGCMatMultiplyVector2(worldCentre, matrix, boundsCentre);
  if (v.streakersOn && streakers) UpdateStreakers();
  // Ends at the progress where the alpha in DrawGroundGlow reaches zero; going on would make it
  // negative.
  if (groundGlowOn && p > 1.3f) groundGlowOn = 0;
  updatedSinceRender = 1;
  // Finishes one step early, when the next step would pass the end, so no frame is drawn with a
  // fade beyond zero.
  if (p + dp > EXPLOSIONEFFECT_END) effectFlags |= FEFFECT_FINISHED;
}

void CFxExplosion::UpdateStreakers() {
  const TECExplosionEffectParameters& v = Values();
  anyStreakerActive = 0;
  for (int i = streakerCount - 1; i >= 0; --i) {
    SStreaker& k = streakers[i];
    if (!(k.alpha > 0.0f)) continue;
    float step = dp;
    if (k.delay > 0.0f) {
      // The delay is spent in progress, and the rest of the step already moves the streak. With
      // 0.05 to wait and steps of 0.03, the second step moves it by 0.01, so launches do not
      // depend on frame length.
      if (k.delay > dp) {
        k.delay -= dp;
        continue;
      }
      step = dp - k.delay;
      k.delay = 0.0f;
    }
    anyStreakerActive = 1;
    for (int c = 0; c < 3; ++c) k.head[c] += k.velocity[c] * step;
    // While the trail grows, its lead is computed from the start point and the distance; once at
    // full length it is moved step by step below. The distance is below maxDistance here, so the
    // division cannot meet a zero.
    if (k.distance < k.maxDistance) {
      k.distance = std::min(k.distance + step * v.streakerSpeed, k.maxDistance);
      for (int c = 0; c < 3; ++c) k.lead[c] = k.start[c] + k.launchDirection[c] * k.distance;
      k.vLead = EXPLOSIONEFFECT_STREAKER_INITIAL_V - (k.distance / k.maxDistance) * (EXPLOSIONEFFECT_STREAKER_INITIAL_V -
                                                                                     EXPLOSIONEFFECT_STREAKER_V_TRAIL_LEADING_EDGE);
    }
    if (k.distance >= k.maxDistance) {
      // A trail too long for its speed has no time left to fade in: it goes at once.
      const float fadeTime = k.tailLife - k.maxDistance / v.streakerSpeed;
      if (fadeTime > 0.0f)
        k.alpha -= step / fadeTime;
      else
        k.alpha = 0.0f;
      // The fading trail bends, its tail rising while its lead sinks and creeps forward. The head
      // keeps flying straight on.
      k.tail[1] += EXPLOSIONEFFECT_STREAKER_TAIL_RISE_SPEED_FACTOR * step * riseSpeed;
      k.lead[1] -= EXPLOSIONEFFECT_STREAKER_HEAD_DIVE_SPEED_FACTOR * step * riseSpeed;
      for (int c = 0; c < 3; ++c) k.lead[c] += k.velocity[c] * step * EXPLOSIONEFFECT_STREAKER_HEAD_SPEED_FACTOR;
    }
    k.width += 50.0f * step;
    // A trail of no length has its whole length from the start.
    k.vTail += k.maxDistance > 0.0f ? step * k.vSpeed * k.distance / k.maxDistance : step * k.vSpeed;
    // Higher styles turn the ribbon to follow the bent trail; the others keep the launch
    // direction.
    if (v.trailStyle > 1) {
      float along[4];
      for (int c = 0; c < 3; ++c) along[c] = k.lead[c] - k.tail[c];
      along[3] = 1.0f;
      bmVanillaVectorNorm(k.direction, along);
    }
  }
}

int CFxExplosion::TestVisibility(const CFFrustum*, const TFRoomViewInfo*) {
  if (Inert()) return 0;
  const TECExplosionEffectParameters& v = Values();
  // Live streaks reach further out than the fireball, so the sphere is widened while any of them
  // is moving.
  boundingRadius = radius * (anyStreakerActive ? 1.9f : 1.35f);
  float toCentre[3];
  for (int c = 0; c < 3; ++c) toCentre[c] = worldCentre[c] - bViewInfo.position[c];
  const float depth = dot3(toCentre, axis(2));
  // Size relative to the view: radius 200 at depth 1000 with a half-angle sine of 0.5 gives 0.4.
  // The floor on the divisor turns a centre at or behind the camera into a huge size, which passes
  // the minimum and leaves the decision to the sphere test.
  apparentSize = radius / std::max(depth * bViewInfo.sinHalfH, 1e-8f);
  if (apparentSize < v.minApparentSize) return 0;
  // The centre is already in world space, so no object matrix may be applied to it.
  bdSetIdentityObjectMatrix();
  return bdTestSphereVisibility(worldCentre, boundingRadius) ? 1 : 0;
}

void CFxExplosion::Render_Foreground(TFRoomViewInfo*) {
  if ((effectFlags & FEFFECT_FINISHED) || Inert()) return;
  const TECExplosionEffectParameters& v = Values();
  for (int c = 0; c < 3; ++c) cameraOffset[c] = bViewInfo.position[c] - matrix[3][c];
  bdSetRenderStateBlock(&ms_xInitialRenderStateBlock);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  // Drawn before the node's matrix is set, because the patch is in world space and DrawGroundGlow
  // loads the identity matrix. Its blend mode is put back for the layers after it.
  if (groundGlowOn) {
    DrawGroundGlow();
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  }
  bdSetObjectMatrix(matrix);
  if (v.streakersOn && streakers) DrawStreakers();
  // Fixed point, 65536 being full strength. DrawFireball lowers it near the end of the run and
  // fills in the depth range; DrawFire then takes all three, so the two calls cannot be swapped.
  int fade = 65536;
  float depthMin = 9999999.0f, depthMax = -9999999.0f;
  if (v.fireballOn) DrawFireball(&fade, &depthMin, &depthMax);
  if (v.fireOn) {
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    // The fire's colour has faded to black at progress 2.
    if (p < 2.0f) DrawFire(fade, depthMin, depthMax);
  }
  DrawGlow();
  previousDepthMin = depthMin;
  previousDepthMax = depthMax;
  // Clearing this here lets the textures roll once per update, even when several views draw the
  // same state.
  updatedSinceRender = 0;
  firstFrame = 0;
}

void CFxExplosion::DrawFireball(int* fade, float* depthMin, float* depthMax) {
  const TECExplosionEffectParameters& v = Values();
  const float u = p / EXPLOSIONEFFECT_END;
  const float grow = 1.0f + 0.3f * u * u;
  int alpha0 = 127;
  // Fades over the last unit of progress: with 0.25 left, fade is 16384 and the alpha falls from
  // 127 to 31.
  if (EXPLOSIONEFFECT_END - p < 1.0f) {
    *fade = int(std::floor(65536.0f * (EXPLOSIONEFFECT_END - p)));
    alpha0 = (127 * *fade) >> 16;
  }
  const float* R = axis(0);
  const float* F = axis(2);
  const float flat = 1.0f - std::fabs(F[1]);
  StagedVertices out(this);
  if (!out.Locked()) return;
  for (int i = particleCount - 1; i >= 0; --i) {
    SParticle& q = particles[i];
    float rel[3];
    for (int c = 0; c < 3; ++c) rel[c] = q.position[c] - cameraOffset[c];
    q.depth = dot3(rel, F);
    *depthMin = std::min(*depthMin, q.depth);
    *depthMax = std::max(*depthMax, q.depth);
    if (!out.Room(4)) continue;  // the depths still follow every particle
    const float half = q.size * grow;
    const float sa = kHalfRoot2 * bmVanillaSinApprox(q.uvAngle), ca = kHalfRoot2 * bmVanillaCosApprox(q.uvAngle);
    int alpha = alpha0;
    if (!firstFrame) {
      // Particles farther away are more transparent. Last frame's range is used because this
      // frame's is not complete until the loop ends. For a range of 100 to 300, depth 250 gives
      // 0.25, so alpha 127 becomes 31; a range of no width keeps full alpha.
      const float span = previousDepthMax - previousDepthMin;
      const float k = span == 0.0f ? 1.0f : std::clamp((previousDepthMax - q.depth) / span, 0.0f, 1.0f);
      alpha = int(std::floor(float(alpha) * k));
    }
    // The upper corner alone takes the top colour, which shades each puff from above.
    const uint8_t top[4] = {v.fireballTopColour[0], v.fireballTopColour[1], v.fireballTopColour[2], byteOf(alpha)};
    const uint8_t other[4] = {v.fireballColour[0], v.fireballColour[1], v.fireballColour[2], byteOf(alpha)};
    if (updatedSinceRender) {
      // The outward heading seen along the screen's right axis sets the roll, so puffs on the left
      // and right turn opposite ways. The roll weakens with steep views and towards the end of the
      // run.
      float radial[4] = {q.position[0], 0.0f, q.position[2], 1.0f};
      bmVanillaVectorNorm(radial, radial);
      q.uvAngle += dot3(radial, R) * dp * (riseSpeed / q.baseSize) * flat * 1.3f * (1.0f - u);
    }
    const float uv[4][2] = {{0.5f - sa, 0.5f - ca}, {0.5f + ca, 0.5f - sa}, {0.5f - ca, 0.5f + sa}, {0.5f + sa, 0.5f + ca}};
    const uint8_t colours[4][4] = {{top[0], top[1], top[2], top[3]},
                                   {other[0], other[1], other[2], other[3]},
                                   {other[0], other[1], other[2], other[3]},
                                   {other[0], other[1], other[2], other[3]}};
    quad(out.Next(4), q.position, half, uv, colours);
    out.FlushWhenFull();
  }
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetTexture(0, fEffectTexture(v.fireballTexture));
  out.Draw();
}

void CFxExplosion::FireQuad(const SParticle& q, const int rgb[3], int W, float depthMin, float depthMax,
                           uint8_t bytes[4][4], float uv[4][2]) {
  // 1 for the nearest particle and 0 for the farthest, from the depths DrawFireball stored this
  // frame. If all depths are equal this is 0/0, whose NaN fails the comparison below and leaves
  // near at 0.
  const float k = (depthMax - q.depth) / (depthMax - depthMin);
  const int near =
      k > 0.45f ? int(std::floor(127.0f * (1.0f - (1.0f - (k - 0.45f) / 0.55f) * (1.0f - (k - 0.45f) / 0.55f)))) : 0;
  // The fire layer turns 1.7 times as fast as the smoke and reaches 1.25 times as far into the
  // texture. That goes outside 0 to 1, which relies on the clamping set in the state block.
  const float angle = 1.7f * q.uvAngle;
  const float sa = 1.25f * kHalfRoot2 * bmVanillaSinApprox(angle), ca = 1.25f * kHalfRoot2 * bmVanillaCosApprox(angle);
  // Colours for the top corner, the two side corners and the bottom one, as picked below. Nearness
  // lowers the alpha of the top most: at near = 127 it is 0, the sides have 34 and the bottom
  // keeps 127.
  int colours[3][4] = {
      {rgb[0], rgb[1], rgb[2], 127 - near},
      {int(std::floor(0.3f * float(3 * rgb[0] / 4))), int(std::floor(0.2f * float(3 * rgb[1] / 4))), 0,
       127 - int(std::floor(0.735f * float(near)))},
      {0, 0, 0, 127},
  };
  // Early on the colours are pushed towards white and the alpha towards 0. With W at half, 32768,
  // a channel of 55 becomes 155 and an alpha of 127 becomes 63.
  if (W != 65536) {
    for (auto& colour : colours) {
      for (int j = 0; j < 3; ++j) colour[j] = colour[j] + (((255 - colour[j]) * (65536 - W)) >> 16);
      colour[3] = (colour[3] * W) >> 16;
    }
  }
  const int pick[4] = {0, 1, 1, 2};
  for (int j = 0; j < 4; ++j)
    for (int b = 0; b < 4; ++b) bytes[j][b] = byteOf(colours[pick[j]][b]);
  const float corners[4][2] = {{0.5f - sa, 0.5f - ca}, {0.5f + ca, 0.5f - sa}, {0.5f - ca, 0.5f + sa}, {0.5f + sa, 0.5f + ca}};
  std::memcpy(uv, corners, sizeof corners);
}

void CFxExplosion::DrawFire(int fade, float depthMin, float depthMax) {
  const TECExplosionEffectParameters& v = Values();
  const float c = (1.0f - p / 2.0f) * (1.0f - p / 2.0f);
  const float grow = 1.0f + 0.3f * (p / EXPLOSIONEFFECT_END) * (p / EXPLOSIONEFFECT_END);
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = int(std::floor(float(v.fireColour[k]) * c));
    if (fade != 65536) rgb[k] = (rgb[k] * fade) >> 16;
  }
  // Rises to full over the first 0.4 of progress: 0.1 gives 16384.
  const int W = p < 0.4f ? int(std::floor(65536.0f * p / 0.4f)) : 65536;
  StagedVertices out(this);
  if (!out.Locked()) return;
  for (int i = particleCount - 1; i >= 0; --i) {
    const SParticle& q = particles[i];
    // Stopping is fine here, unlike in the fireball loop, because the depths have already been
    // measured.
    if (!out.Room(4)) break;
    uint8_t bytes[4][4];
    float uv[4][2];
    FireQuad(q, rgb, W, depthMin, depthMax, bytes, uv);
    quad(out.Next(4), q.position, q.size * grow, uv, bytes);
    out.FlushWhenFull();
  }
  bdSetTexture(0, fEffectTexture(v.fireTexture));
  // The fire needs its own alpha test; the usual one is put back after the draw so that later
  // layers are not filtered by it.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_LESS, v.fireAlphaReference);
  out.Draw();
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
}

void CFxExplosion::HeadCorners(const SStreaker& k, int headStyle, const float* R, const float* U, float uv[4][2]) {
  if (headStyle == 1) {
    const float uLo = EXPLOSIONEFFECT_STREAKER_U_SIMPLE_PARTICLE - EXPLOSIONEFFECT_STREAKER_UHALFRANGE_SIMPLE_PARTICLE;
    const float uHi = EXPLOSIONEFFECT_STREAKER_U_SIMPLE_PARTICLE + EXPLOSIONEFFECT_STREAKER_UHALFRANGE_SIMPLE_PARTICLE;
    const float vLo = EXPLOSIONEFFECT_STREAKER_V_SIMPLE_PARTICLE - EXPLOSIONEFFECT_STREAKER_VHALFRANGE_SIMPLE_PARTICLE;
    const float vHi = EXPLOSIONEFFECT_STREAKER_V_SIMPLE_PARTICLE + EXPLOSIONEFFECT_STREAKER_VHALFRANGE_SIMPLE_PARTICLE;
    const float simple[4][2] = {{uLo, vLo}, {uLo, vHi}, {uHi, vLo}, {uHi, vHi}};
    std::memcpy(uv, simple, sizeof simple);
  } else {
    float sx = dot3(k.launchDirection, R), sy = dot3(k.launchDirection, U);
    const float length = std::sqrt(sx * sx + sy * sy);
    // A streak flying straight at or away from the camera has no direction on the screen, so the
    // division is skipped.
    if (length >= kTiny) {
      sx *= EXPLOSIONEFFECT_STREAKER_UHALFRANGE_PARTICLE / length;
      sy *= EXPLOSIONEFFECT_STREAKER_UHALFRANGE_PARTICLE / length;
    }
    const float uBase = EXPLOSIONEFFECT_STREAKER_U_PARTICLE, vBase = EXPLOSIONEFFECT_STREAKER_V_PARTICLE;
    // Turns the texture cell so that the corner facing the direction of flight gets the lowest v.
    // For flight to the right that is the second corner, at v minus a quarter of the half range.
    // Steps in v are a quarter of those in u.
    const float directional[4][2] = {{uBase - sx, vBase - sy / 4.0f},
                                     {uBase + sy, vBase - sx / 4.0f},
                                     {uBase - sy, vBase + sx / 4.0f},
                                     {uBase + sx, vBase + sy / 4.0f}};
    std::memcpy(uv, directional, sizeof directional);
  }
}

void CFxExplosion::DrawStreakers() {
  const TECExplosionEffectParameters& v = Values();
  const float* R = axis(0);
  const float* U = axis(1);
  StagedVertices out(this);
  if (!out.Locked()) return;
  for (int i = streakerCount - 1; i >= 0; --i) {
    const SStreaker& k = streakers[i];
    if (k.delay > 0.0f || !(k.alpha > 0.0f)) continue;
    // Trail and head are reserved together, so a streak is drawn whole or not at all.
    if (!out.Room(8)) break;
    const uint8_t a = byteOf(int(std::floor(127.0f * k.alpha)));
    float reference[4] = {axis(2)[0], axis(2)[1], axis(2)[2], 1.0f};
    // The view axis serves as the facing direction for all streaks, or from style 3 on the line
    // from the camera to each tail.
    if (v.trailStyle >= 3) {
      float toTail[4] = {k.tail[0] - cameraOffset[0], k.tail[1] - cameraOffset[1], k.tail[2] - cameraOffset[2], 1.0f};
      bmVanillaVectorNorm(reference, toTail);
    }
    float side[4];
    // At right angles to both the facing direction and the trail, so the ribbon shows its broad
    // side to the camera. It is applied to both sides, which makes the ribbon twice k.width
    // across.
    bmVanillaVectorCross(side, reference, k.direction);
    bmVanillaVectorScaleToLength(side, k.width);
    const float uA = k.flip ? 1.0f : 0.0f, uB = k.flip ? 0.0f : 1.0f;
    // The trail runs from transparent at the tail to the streak's own alpha at the lead.
    const uint8_t faded[4] = {127, 127, 127, 0};
    const uint8_t shown[4] = {127, 127, 127, a};
    _TBPrimVertex* w = out.Next(8);
    vertex(w[0], k.tail, side, -1.0f, uA, k.vTail, faded);
    vertex(w[1], k.tail, side, 1.0f, uB, k.vTail, faded);
    vertex(w[2], k.lead, side, -1.0f, uA, k.vLead, shown);
    vertex(w[3], k.lead, side, 1.0f, uB, k.vLead, shown);
    float uv[4][2];
    HeadCorners(k, v.headStyle, R, U, uv);
    const uint8_t colours[4][4] = {{127, 127, 127, a}, {127, 127, 127, a}, {127, 127, 127, a}, {127, 127, 127, a}};
    quad(w + 4, k.head, k.size, uv, colours);
    out.FlushWhenFull();
  }
  if (out.Written() == 0) {
    out.Draw();  // only unlocks
    return;
  }
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetTexture(0, fEffectTexture(v.streakTexture));
  out.Draw();
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
}

void CFxExplosion::DrawGlow() {
  const TECExplosionEffectParameters& v = Values();
  const float t = p / 0.15f;
  const float middle[4] = {0.0f, 150.0f, 0.0f, 1.0f};
  _TBPrimVertex glow[12];
  int count = 0;
  // The outer flash grows as it darkens: halfway, at progress 0.075, its half size is 975 and its
  // grey 25. The glow array has room for the three quads that can appear at most.
  if (p < 0.15f) {
    const uint8_t g = byteOf(int(std::floor(100.0f * (1.0f - t) * (1.0f - t))));
    const uint8_t colours[4][4] = {{g, g, g, 127}, {g, g, g, 127}, {g, g, g, 127}, {g, g, g, 127}};
    const float uv[4][2] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}};
    quad(glow + count, middle, 1300.0f * (1.0f - (1.0f - t) * (1.0f - t)), uv, colours);
    count += 4;
  }
  {
    const float fadeOut = 1.0f - p / EXPLOSIONEFFECT_END;
    const uint8_t g = byteOf(int(std::floor(90.0f * fadeOut * fadeOut)));
    const uint8_t colours[4][4] = {{g, g, g, 127}, {g, g, g, 127}, {g, g, g, 127}, {g, g, g, 127}};
    const float uv[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
    // The lasting glow follows the particle bounds and fades over the whole run.
    quad(glow + count, boundsCentre, 3.0f * boundRadius, uv, colours);
    count += 4;
  }
  if (p < 0.15f) {
    const uint8_t colours[4][4] = {{127, 127, 127, 127}, {127, 127, 127, 127}, {127, 127, 127, 127}, {127, 127, 127, 127}};
    const float uv[4][2] = {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}};
    // The inner flash shrinks from 850 to nothing at constant colour. The three quads each use a
    // different quarter of the glow texture.
    quad(glow + count, middle, 850.0f * (1.0f - t), uv, colours);
    count += 4;
  }
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetTexture(0, fEffectTexture(v.glowTexture));
  // Scenery and particles must not cut into the glow, so depth is ignored for this draw and the
  // comparison restored after it.
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, glow, count);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
}

void CFxExplosion::PlotGroundGlow() {
  // Lifted by one unit so that the patch does not lie in the same plane as the ground.
  const float c[3] = {groundPoint[0], groundPoint[1] + 1.0f, groundPoint[2]};
  const float* n = groundNormal;
  const float z[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float A[4], B[4];
  // Two sides lying in the ground plane; on level ground they run along x and z. Each is then
  // stretched to 1.8 times the radius, which is half the patch's width.
  bmVanillaVectorCross(A, n, z);
  bmVanillaVectorCross(B, A, n);
  const float want = 1.8f * radius;
  for (float* e : {A, B}) {
    const float q = bmVanillaVectorSquaredLen(e);
    if (!(q > 0.0f)) continue;  // a normal along z: that side has no length
    const float scale = want / bmVanillaSqrtApprox(q);
    for (int k = 0; k < 3; ++k) e[k] *= scale;
  }
  const float corners[4][2] = {{1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
  // The quarter of the glow texture that DrawGlow leaves unused. Colours stay zero here and are
  // filled in at each draw.
  const float uv[4][2] = {{1.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.5f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    _TBPrimVertex& out = groundGlow[i];
    out = _TBPrimVertex{};
    out.x = c[0] + corners[i][0] * B[0] + corners[i][1] * A[0];
    out.y = c[1] + corners[i][0] * B[1] + corners[i][1] * A[1];
    out.z = c[2] + corners[i][0] * B[2] + corners[i][1] * A[2];
    out.u = uv[i][0], out.v = uv[i][1];
  }
}

void CFxExplosion::DrawGroundGlow() {
  const TECExplosionEffectParameters& v = Values();
  // Fades linearly from 127 to 0 at progress 1.3, where UpdateParticles switches the patch off.
  const uint8_t a = byteOf(int(std::floor(127.0f * (1.0f - p / 1.3f))));
  for (_TBPrimVertex& g : groundGlow) g.r = g.g = g.b = 127, g.a = a;
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetTexture(0, fEffectTexture(v.glowTexture));
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, groundGlow, 4);
}

CFWorldNode* NodeFactory_CFxExplosion() { return gNodeFactory<CFxExplosion>(); }
