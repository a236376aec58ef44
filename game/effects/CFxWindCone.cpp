/*
 * Blows a cone of wind as a ring of short-lived projectiles, thrown out along the node's aim and
 * drawn as one tube through them. Update ages them, pulls them back towards the aim, and launches
 * the next when its slot is free. Render_Foreground first has UpdateVerts rebuild the tube from
 * those positions, then draws it in up to two scrolling layers. The slots are reused in a circle:
 * newest, oldest and nextSlot index it, with -1 in the first two before the first launch.
 * PostLoadFixup must have set count, life and range before Update runs.
 */
#include "game/effects/CFxWindCone.h"

#include <cmath>
#include <cstring>

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECWindConeEffect.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/effect_drawing.h"

// Shared by all cones; each constructor fills it with the same two states.
TBRenderStateBlock CFxWindCone::ms_xRenderStateBlock;

namespace {
constexpr float kPi = 3.14159265f;

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

/// v scaled to the length (left alone when it has none).
void scaleTo(float* v, float length) {
  const float l = length3(v);
  if (l <= 0.0f) return;
  for (int c = 0; c < 3; ++c) v[c] *= length / l;
}

// Points are row vectors: the matrix rows are the axes, and row 3 is the translation.
void transformPoint(const float* p, const float (*m)[4], float* out) {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
}

/// 1 - (1 - lerp) raised to dt, from the shared tables when the step allows.
float snapFactor(float lerp, float dt) {
  // The fraction of the gap left after one sixtieth of a second. Raising it to dt makes the pull
  // independent of the frame rate: a lerp of 0.5 over 2 steps closes 0.75 of the gap, as two
  // single steps would.
  const float base = 1.0f - lerp;
  // Each table covers a band of steps 0.1 wide: dt = 1 gives 9.5, so table 9. A base of 0.25 then
  // reads column 250.
  const float k = std::trunc((dt - 0.05f) / 0.1f);
  if (k >= 0.0f && k < float(POW_LOOKUP_TABLES) && base >= 0.0f && base <= 1.0f)
    return 1.0f - g_powLookUpTables[int(k)][int(1000.0f * base)];
  return 1.0f - std::pow(base, dt);
}
}  // namespace

// The sphere points into this object's own transform, so a projectile must stay where it is; a
// copy's sphere would still follow the original.
CFxWindConeProjectile::CFxWindConeProjectile() : transform(0x40000000u) {
  sphere.position = transform.position;
  sphere.velocity = transform.motion[0];
  sphere.power = LEAFBLOWINGPOWER_WEAK;
}

CFxWindCone::CFxWindCone() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_VISIBLE, FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  effectFlags |= FEFFECT_LINGERING;
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxWindCone::~CFxWindCone() {
  // Listed spheres point into the projectiles: they go first.
  if (CLeafManager* manager = gLeafManager())
    for (CFxWindConeProjectile& p : projectiles)
      if (p.sphere.listIndex != -1) manager->RemoveSphere(&p.sphere);
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
}

const TECWindConeEffectParameters& CFxWindCone::Values() const {
  return fWindConeEffectParameters(currentParameters ? currentParameters : entityClass);
}

// An attachment supplies only the direction. The cone still starts at the node's own position.
const CFTransform* CFxWindCone::Aim() const {
  if (attachment && attachment->attachTo) return attachment->attachTo;
  return currentTransform;
}

void CFxWindCone::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  count = WIND_CONE_EFFECT_NUM_PROJECTILES;
  liveCount = 0;
  segments = WIND_CONE_EFFECT_NUM_SEGMENTS;
  // A repeated fixup would otherwise lose the buffer made before.
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
  // Room for count tube segments, each with one column more than the ring has points, so that the
  // seam can carry its own texture coordinate, and two vertices in each column.
  if (!bdVertexBufferCreate(&vertexBuffer, (segments + 1) * count * 2, BVERTTYPE_SINGLE, 0, 1)) {
    vertexBuffer = nullptr;
    bkPrintf("CFxWindCone::PostLoadFixup: ERROR - no room for the tube, the cone is not drawn\n");
  }
  speed = 0.0f;
  targetSpeed = WIND_CONE_EFFECT_VEL;
  acceleration = WIND_CONE_EFFECT_VEL / WIND_CONE_EFFECT_TURN_ON_TIME;
  range = WIND_CONE_EFFECT_RANGE;
  // The time a projectile needs to cover the range at full speed, in the sixtieths of a second
  // Update counts in.
  life = range / WIND_CONE_EFFECT_VEL;
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * float(i) / float(segments);
    ring[i][0] = std::cos(a), ring[i][1] = std::sin(a), ring[i][2] = 0.0f, ring[i][3] = 1.0f;
  }
  if (auto* v = vertexBuffer ? static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0)) : nullptr) {
    for (int block = 0; block < count; ++block) {
      for (int j = 0; j <= segments; ++j) {
        for (int e = 0; e < 2; ++e) {
          _TBPrimVertex& out = v[(block * (segments + 1) + j) * 2 + e];
          out = _TBPrimVertex{};
          out.a = 0x7F;
          // Depends only on the column, so it is written once here; UpdateVerts leaves it alone or
          // copies it within the same column.
          out.u = WIND_CONE_EFFECT_U_TILE * float(j) / float(segments);
          out.v = 0.0f;
        }
      }
    }
    bdVertexBufferUnlock(vertexBuffer);
  }
  for (CFxWindConeProjectile& p : projectiles) {
    CLeafCheckSphere& s = p.sphere;
    s.position = p.transform.position;
    s.velocity = p.transform.motion[0];
    s.radius = WIND_CONE_EFFECT_LEAVES_RADIUS_FACTOR * p.radius;
    s.speed = WIND_CONE_EFFECT_VEL;
    s.pushFactor = WIND_CONE_EFFECT_LEAVES_VEL_XZ_BLOW_FACTOR;
    s.liftFactor = WIND_CONE_EFFECT_LEAVES_VEL_Y_BLOW_FACTOR;
    s.kickScale = WIND_CONE_EFFECT_LEAVES_VEL_XZ_KICKUP_FACTOR;
    s.kickUpSpeedBase = WIND_CONE_EFFECT_LEAVES_VEL_Y_KICKUP_BASE;
    s.kickUpSpeedRandom = WIND_CONE_EFFECT_LEAVES_VEL_Y_KICKUP_RAND;
    s.kickSideSpeedRandom = WIND_CONE_EFFECT_LEAVES_VEL_XZ_KICKUP_RAND;
    s.kickSpeedThreshold = WIND_CONE_EFFECT_LEAVES_KICKUP_SPEED_THRESHOLD;
    s.kickChanceScale = WIND_CONE_EFFECT_LEAVES_KICKUP_RAND_THRESHOLD;
    s.power = LEAFBLOWINGPOWER_STRONG;
  }
}

// Adds to liveCount without clearing it, so the caller must set it to 0 first.
void CFxWindCone::UpdateProjectiles() {
  if (oldest == -1) return;
  const float dt = CFSystem::deltaT60ths;
  // The survivor with the least life left becomes oldest. If none survives, oldest keeps its
  // former slot.
  float least = 3.4028235e38f;
  for (int i = 0; i < count; ++i) {
    CFxWindConeProjectile& p = projectiles[i];
    if (!p.active) continue;
    for (int c = 0; c < 3; ++c) p.transform.position[c] += p.transform.motion[0][c] * dt;
    p.transform.position[3] = 1.0f;
    p.lifeLeft -= dt;
    if (p.lifeLeft <= 0.0f) {
      p.active = 0;
      // A dead projectile's sphere has to leave the list, or it would go on pushing leaves from
      // where it stopped.
      if (p.sphere.listIndex != -1)
        if (CLeafManager* manager = gLeafManager()) manager->RemoveSphere(&p.sphere);
      continue;
    }
    p.sphere.speed = speed;
    ++liveCount;
    if (p.lifeLeft < least) {
      least = p.lifeLeft;
      oldest = i;
    }
  }
}

void CFxWindCone::Update() {
  const TECWindConeEffectParameters& v = Values();
  const float dt = CFSystem::deltaT60ths;
  if (effectFlags & FEFFECT_SWITCHINGOFF) {
    // Still the count of the previous update, as it is cleared further down. The effect lasts
    // until the last projectile has run out.
    if (liveCount == 0) effectFlags |= FEFFECT_FINISHED;
    targetSpeed = 0.0f;
    acceleration = WIND_CONE_EFFECT_VEL / WIND_CONE_EFFECT_TURN_OFF_TIME;
  } else {
    targetSpeed = WIND_CONE_EFFECT_VEL;
    acceleration = WIND_CONE_EFFECT_VEL / WIND_CONE_EFFECT_TURN_ON_TIME;
  }
  const float step = acceleration * dt;
  // Lands exactly on the target instead of swinging around it: with a step of 2 and a target of
  // 10, 5 becomes 7 and 9 becomes 10.
  if (std::fabs(targetSpeed - speed) < step)
    speed = targetSpeed;
  else
    speed += speed < targetSpeed ? step : -step;
  liveCount = 0;
  UpdateProjectiles();
  const CFTransform* aim = Aim();
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* origin = currentTransform ? currentTransform->position : kOrigin;
  if (aim) {
    bmVanillaQuatToForwardVector(direction, aim->rotation);
    // The wind blows against the transform's forward vector, which matches the negative z of the
    // launch velocity below. Without a transform the last direction stays.
    for (int c = 0; c < 3; ++c) direction[c] = -direction[c];
    direction[3] = 0.0f;
  }
  if (newest != -1) {
    scrollU[0] += dt * v.layers[0].scrollU, scrollV[0] += dt * v.layers[0].scrollV;
    scrollU[1] += dt * v.layers[1].scrollU, scrollV[1] += dt * v.layers[1].scrollV;
    const float blow[3] = {direction[0] * speed, direction[1] * speed, direction[2] * speed};
    // Steps back through the ring; adding count first keeps the index from going negative, so with
    // 8 slots 0 is followed by 7.
    for (int visited = 0, i = newest; visited < count; ++visited, i = (i + count - 1) % count) {
      CFxWindConeProjectile& p = projectiles[i];
      float* at = p.transform.position;
      float* vel = p.transform.motion[0];
      const float off[3] = {at[0] - origin[0], at[1] - origin[1], at[2] - origin[2]};
      const float d = length3(off);
      const float t = d / range;
      p.radius = WIND_CONE_EFFECT_RADIUS_MIN * (1.0f - t) + WIND_CONE_EFFECT_RADIUS_MAX * t;
      p.sphere.radius = WIND_CONE_EFFECT_LEAVES_RADIUS_FACTOR * p.radius;
      // How far along the axis a projectile of this age belongs at the present speed.
      const float e = WIND_CONE_EFFECT_Z_OFFSET + speed * (life - p.lifeLeft);
      // While the speed is well below its target the factor is 1, which puts projectiles right
      // onto the axis. After that it depends on the distance t, so near and far parts can follow a
      // turning aim at different rates and the tube bends. The clamp keeps 1 - L valid for
      // snapFactor.
      float L = 1.0f;
      if (!(speed < targetSpeed * WIND_CONE_EFFECT_CHEAT_LERP_THRESHOLD))
        L = std::fmin(std::fmax(WIND_CONE_EFFECT_LERP_FACTOR_BASE + (1.0f - t) * WIND_CONE_EFFECT_LERP_FACTOR_MUL, 0.0f),
                      1.0f);
      const float k = snapFactor(L, dt);
      for (int c = 0; c < 3; ++c) {
        const float target = origin[c] + direction[c] * e;
        at[c] += (target - at[c]) * k;
        vel[c] += (blow[c] - vel[c]) * k;
      }
      // Blending two directions shortens the vector, so the length is restored to the present
      // speed.
      scaleTo(vel, speed);
      float along[3] = {at[0] - origin[0], at[1] - origin[1], at[2] - origin[2]};
      // Puts the projectile back at distance e, so that the pull changes its direction from the
      // origin but not its distance.
      scaleTo(along, e);
      for (int c = 0; c < 3; ++c) at[c] = origin[c] + along[c];
      at[3] = 1.0f;
      // The oldest projectile sets the bounds for the whole cone. The radius is the half diagonal
      // of the cube, so a half side of 100 gives 173.2.
      if (i == oldest) {
        const float half = d + p.radius;
        for (int c = 0; c < 3; ++c) boundsMin[c] = -half, boundsMax[c] = half;
        boundsMin[3] = boundsMax[3] = 1.0f;
        boundingRadius = 1.7320508f * half;
      }
    }
  }
  if (speed != 0.0f) {
    spawnTimer -= dt;
    CFxWindConeProjectile& p = projectiles[nextSlot];
    // When the next slot is still alive the launch waits, and is tried again at each update.
    if (spawnTimer <= 0.0f && !p.active) {
      float m[4][4];
      if (aim) {
        aim->GetMatrix(m);
      } else {
        std::memcpy(m, bIdentityMatrix, sizeof m);
      }
      float w[3] = {0.0f, WIND_CONE_EFFECT_VEL_OFFSET, -1.0f + WIND_CONE_EFFECT_VEL_OFFSET};
      scaleTo(w, speed);
      // The launch direction leans off the axis and is turned about it by the running timer, so
      // successive projectiles leave in a spiral.
      const float a = phaseTimer * WIND_CONE_EFFECT_VEL_ROTATE;
      const float ca = std::cos(a), sa = std::sin(a);
      const float spun[3] = {w[0] * ca - w[1] * sa, w[0] * sa + w[1] * ca, w[2]};
      for (int c = 0; c < 3; ++c) p.transform.motion[0][c] = spun[0] * m[0][c] + spun[1] * m[1][c] + spun[2] * m[2][c];
      ++liveCount;
      p.active = 1;
      p.lifeLeft = life;
      p.radius = WIND_CONE_EFFECT_RADIUS_MIN;
      for (int c = 0; c < 3; ++c) p.transform.position[c] = origin[c] + direction[c] * WIND_CONE_EFFECT_Z_OFFSET;
      p.transform.position[3] = 1.0f;
      // Stays 0 until the next update computes it from the distance.
      p.sphere.radius = 0.0f;
      // Only odd slots get a leaf sphere, which halves the manager's work. The index test keeps a
      // listed sphere from being added twice.
      if ((nextSlot & 1) && p.sphere.listIndex == -1)
        if (CLeafManager* manager = gLeafManager()) manager->AddSphere(&p.sphere);
      newest = nextSlot;
      if (oldest == -1) oldest = nextSlot;
      // Spreads the launches evenly over one lifetime: a life of 60 with 12 slots gives one every
      // 5, so a slot is due again about when its projectile runs out.
      spawnTimer = life / float(count);
      nextSlot = (nextSlot + 1) % count;
    }
  }
  CFWorldNodeEffect::Update();
}

void CFxWindCone::UpdateVerts() {
  // Cleared before the early returns, so Render_Foreground draws nothing when there is no tube to
  // build.
  vertexCount = 0;
  if (newest == -1 || !vertexBuffer) return;
  auto* buffer = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!buffer) return;
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* origin = currentTransform ? currentTransform->position : kOrigin;
  float points[WIND_CONE_EFFECT_NUM_PROJECTILES + 2][4];
  float radii[WIND_CONE_EFFECT_NUM_PROJECTILES + 2];
  int n = 0;
  // While the newest projectile lives, the tube is joined to the cone's mouth by an extra point;
  // otherwise it starts at the projectiles themselves.
  if (projectiles[newest].active) {
    for (int c = 0; c < 3; ++c) points[0][c] = origin[c] + direction[c] * WIND_CONE_EFFECT_Z_OFFSET;
    radii[0] = 10.0f;
    n = 1;
  }
  // Collects points from newest to oldest. The limit on n leaves room for the final point and
  // keeps the segments within the count blocks of the vertex buffer.
  for (int a = newest; a != oldest && n < count;) {
    const int b = (a + count - 1) % count;
    if (projectiles[b].active) {
      std::memcpy(points[n], projectiles[a].transform.position, 3 * sizeof(float));
      radii[n++] = projectiles[a].radius;
    }
    a = b;
  }
  std::memcpy(points[n], projectiles[oldest].transform.position, 3 * sizeof(float));
  radii[n] = projectiles[oldest].radius;
  const int pairs = segments + 1;
  int drawn = 0, a = 0;
  float A = 0.0f, L = 0.0f;
  for (int i = 0; i < n; ++i) {
    const int b = i + 1;
    float D[3] = {points[a][0] - points[b][0], points[a][1] - points[b][1], points[a][2] - points[b][2]};
    const float len = length3(D);
    // Too short to give a dependable direction. The start point a is kept, so the next segment is
    // measured from the same place.
    if (len < WIND_CONE_EFFECT_MIN_LEN) continue;
    for (float& c : D) c /= len;
    // Spread by length, so a tube as long as speed * life loses the whole range from the maximum
    // to the minimum.
    const float fade = speed != 0.0f ? len * (WIND_CONE_EFFECT_MAX_ALPHA - WIND_CONE_EFFECT_MIN_ALPHA) / (speed * life)
                                     : 0.0f;
    // Each segment continues from the last one's value: 100 with a fade of 12.5 becomes 87. The
    // final segment drops to 0 unless it is also the first drawn.
    if (speed == 0.0f)
      A = 0.0f;
    else if (drawn == 0)
      A = std::trunc(std::fmax(0.0f, WIND_CONE_EFFECT_MAX_ALPHA - fade));
    else
      A = b == n ? 0.0f : std::trunc(std::fmax(0.0f, A - fade));
    L += len;
    radii[b] *= 1.0f + WIND_CONE_EFFECT_RADIUS_AMP * std::sin(L * WIND_CONE_EFFECT_RADIUS_DIST_FREQ +
                                                              phaseTimer * WIND_CONE_EFFECT_RADIUS_TIME_FREQ);
    const float twist = L * WIND_CONE_EFFECT_TWIST;
    float yaw = std::atan2(D[0], D[2]) + kPi * 0.5f;
    while (yaw > kPi) yaw -= 2.0f * kPi;
    yaw = -yaw;
    float pitch = std::atan2(D[1], std::sqrt(D[0] * D[0] + D[2] * D[2]));
    while (pitch > kPi) pitch -= 2.0f * kPi;
    float R[4][4];
    // Turns the flat ring to face along the segment, with a twist that grows with the length
    // covered so far.
    bmVanillaMatYXZRotation(R, pitch, yaw, twist);
    R[3][0] = points[a][0], R[3][1] = points[a][1], R[3][2] = points[a][2], R[3][3] = 1.0f;
    const uint8_t grey = uint8_t(A);
    const float v = L * WIND_CONE_EFFECT_V_TILE / WIND_CONE_EFFECT_RANGE;
    // Indexed by segments drawn and not by i, so skipped ones leave no hole in the buffer.
    _TBPrimVertex* seg = buffer + drawn * pairs * 2;
    const _TBPrimVertex* previous = drawn > 0 ? seg - pairs * 2 : nullptr;
    for (int j = 0; j < segments; ++j) {
      _TBPrimVertex& second = seg[2 * j + 1];
      const float far[3] = {ring[j][0] * radii[b], ring[j][1] * radii[b], 0.0f};
      float p[3];
      transformPoint(far, R, p);
      second.x = p[0], second.y = p[1], second.z = p[2];
      second.r = second.g = second.b = grey, second.a = 0x7F;
      second.v = v;
      _TBPrimVertex& first = seg[2 * j];
      if (!previous) {
        // Only the position is written here: colour and v keep the zeros from PostLoadFixup, so
        // the tube starts black at its mouth.
        const float near[3] = {ring[j][0] * radii[a], ring[j][1] * radii[a], 0.0f};
        transformPoint(near, R, p);
        first.x = p[0], first.y = p[1], first.z = p[2];
      } else {
        // Later segments reuse the previous outer ring, so neighbours share their edge and no gap
        // opens where the direction changes.
        first = previous[2 * j + 1];
      }
    }
    for (int e = 0; e < 2; ++e) {
      seg[2 * segments + e] = seg[e];
      // Same place as column 0 but with the full u; sharing column 0's value would squeeze the
      // texture backwards into the last strip.
      seg[2 * segments + e].u = WIND_CONE_EFFECT_U_TILE;
    }
    ++drawn;
    a = b;
  }
  vertexCount = drawn * pairs * 2;
  if (vertexCount != 0) {
    _TBPrimVertex* last = buffer + (drawn - 1) * pairs * 2;
    // Done after the loop, because skipped segments mean the last one is not known earlier.
    for (int j = 0; j < pairs; ++j) last[2 * j + 1].a = 0;
  }
  bdVertexBufferUnlock(vertexBuffer);
}

void CFxWindCone::Render_Foreground(TFRoomViewInfo*) {
  UpdateVerts();
  if (vertexCount == 0) return;
  const TECWindConeEffectParameters& v = Values();
  // The vertices are already in world space.
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bool ownsWrap = false;
  for (int layer = 0; layer < 2; ++layer) {
    const TECWindConeLayer& l = v.layers[layer];
    bool textured = false;
    // The first layer is drawn even without a texture; a second layer without one ends the loop.
    if (l.texture.client) {
      _TBTexture* texture = fEffectTexture(l.texture);
      bdSetTexture(0, texture);
      textured = texture != nullptr;
    } else if (layer == 0) {
      bdSetTexture(0, nullptr);
    } else {
      break;
    }
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(l.blendMode), 0);
    if (textured) {
      // Whole repeats do not show, so the fraction is enough: 3.25 scrolls like 0.25, and the
      // offset stays precise however long the cone runs.
      const float su = scrollU[layer] - std::trunc(scrollU[layer]), sv = scrollV[layer] - std::trunc(scrollV[layer]);
      const float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {su, sv, 0, 1}};
      bdEnableTextureMatrix(0, BTEXGEN_TEXCOORD);
      bdSetTextureMatrix(0, m, nullptr);
      // The flag is shared beyond this class, so the wrap state is locked only if nobody has done
      // so yet, and ownsWrap makes sure that the one who locked it also unlocks it.
      if (!gs_boTextureScrollMatrixSet) {
        bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
        bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
        gs_boTextureScrollMatrixSet = true;
        ownsWrap = true;
      }
    } else {
      bdDisableTextureMatrix(0);
    }
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, 0, vertexCount);
  }
  bdDisableTextureMatrix(0);
  if (ownsWrap) {
    bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    gs_boTextureScrollMatrixSet = false;
  }
}

CFWorldNode* NodeFactory_CFxWindCone() { return gNodeFactory<CFxWindCone>(); }
