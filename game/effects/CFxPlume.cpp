/*
 * Each update emits, moves and retires puffs in a ring; each draw rebuilds a triangle strip from
 * them in the world's vertex buffer. PostLoadFixup must come first, since it allocates the ring
 * and copies the block values, some of which Update rewrites while the plume sinks. Move walks
 * from tail (oldest, at the top) to head (newest, at the root) and leaves the curve's control
 * points in the puffs. Render_Foreground turns camera distance into a step count and a fade, and
 * WriteVertices evaluates the curve into bLockedCache before it writes vertices.
 */
#include "game/effects/CFxPlume.h"

#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilLiquids.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "kernel/heap.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

// One block serves all plumes, so each draw writes its own blend mode into it before setting it.
TBRenderStateBlock CFxPlume::ms_xRenderStateBlock;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kLargest = 3.4028235e38f;

/// A Bernstein weight, 0 when too small to matter.
float weight(float w) { return std::fabs(w) < 1e-15f ? 0.0f : w; }

// Truncates, so 99.9 gives 99. It does not clamp: 256 would wrap to 0, so the argument has to lie
// within 0 to 255.
uint8_t toByte(float a) { return uint8_t(int(a)); }
}  // namespace

CFxPlume::CFxPlume() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  effectFlags |= FEFFECT_LINGERING;
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxPlume::~CFxPlume() { bkHeapFree(puffs); }

const TECPlumeEffectParameters& CFxPlume::Values() const {
  return fPlumeEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxPlume::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECPlumeEffectParameters& v = Values();
  // A ring of none would divide by its size at the first emission.
  ringSize = v.ringSize > 0 ? v.ringSize : 1;
  // Releases the ring of an earlier fixup before its pointer is replaced.
  bkHeapFree(puffs);
  puffs = static_cast<TFxPlumePuff*>(
      bkHeapAlloc(unsigned(ringSize) * unsigned(sizeof(TFxPlumePuff)), __FILE__, __LINE__, 0x1001));
  if (puffs) std::memset(puffs, 0, unsigned(ringSize) * sizeof(TFxPlumePuff));
  height = v.height;
  // Speed that takes the full height to 0 in shrinkTime: 200 units over 4 s sink at 50 per second.
  // A time of 0 gives the largest float, so the plume ends in the first switched-off update in
  // which time passes.
  sinkSpeed = v.shrinkTime != 0.0f ? v.height / v.shrinkTime : kLargest;
  startDepth = v.startDepth;
  sway = v.sway;
  bottomHalfWidth = v.bottomHalfWidth;
  halfWidthRange = v.topHalfWidth - v.bottomHalfWidth;
  std::memcpy(colour, v.colour, sizeof colour);
  textureScroll = 0.0f;
  riseSpeed = v.riseSpeed;
  scrollSpeed = v.scrollSpeed;
  repeatLength = v.repeatLength;
  horizontalJitter = 0.0182f * v.horizontalJitter * riseSpeed;
  verticalJitter = 0.0182f * v.verticalJitter * riseSpeed;
  fadeInHeight = 50.0f;
  topFadeFraction = 0.2f;
  active = 0;
  // -1 marks the empty ring. The first emission then lands in slot 0 without appearing to run into
  // the tail.
  head = tail = -1;
  distanceFade = 1.0f;
  if (maxDistanceSquared == 0.0f)
    maxDistanceSquared = PLUME_EFFECT_DEFAULT_MAX_RENDER_DISTANCE * PLUME_EFFECT_DEFAULT_MAX_RENDER_DISTANCE;
  maxDistance = std::sqrt(maxDistanceSquared);
}

void CFxPlume::Reset() {
  CFWorldNodeEffect::Reset();
  head = tail = -1;
  active = 0;
  distanceFade = 1.0f;
}

int CFxPlume::CalculateBounds() {
  boundsMin[0] = -sway, boundsMin[1] = 0.0f, boundsMin[2] = -sway, boundsMin[3] = 1.0f;
  boundsMax[0] = sway, boundsMax[1] = height, boundsMax[2] = sway, boundsMax[3] = 1.0f;
  // Distance from the node to a top corner of the box: sway 30 and height 40 give about 58.3.
  boundingRadius = std::sqrt(sway * sway + height * height + sway * sway);
  return 1;
}

// Takes the slot after head. In a full ring that slot is the tail, so the oldest puff is
// overwritten, the tail moves on and active stays the same.
void CFxPlume::Emit(const TECPlumeEffectParameters& v) {
  head = (head + 1) % ringSize;
  if (head == tail) {
    tail = (tail + 1) % ringSize;
  } else {
    ++active;
    if (tail == -1) tail = 0;
  }
  TFxPlumePuff& p = puffs[head];
  p.x = 0.0f, p.y = -startDepth;
  p.lowerX = p.upperX = 0.0f;
  p.lowerY = p.upperY = -startDepth;
  p.horizontalSpeed = 0.0f;
  p.verticalSpeed = riseSpeed;
  p.widthFactor = 1.0f + v.widthVariation * gLiquidRandomSigned();
  // Marks the puff that starts a column from nothing; while it is the tail, WriteVertices draws
  // the top as a point.
  p.first = active == 1 ? 1 : 0;
  // The pulse is sampled once, at emission, and then travels up with the puff. With a floor of 0.4
  // the factor swings between 0.4 and 1, and is 0.7 where the sine is 0.
  p.pulseFactor = v.pulseFloor < 1.0f ? v.pulseFloor + (1.0f - v.pulseFloor) * 0.5f *
                                                            (1.0f + std::sin(kTwoPi * phaseTimer * v.pulseFrequency))
                                      : 1.0f;
}

// Goes from oldest to newest because each puff is limited by, and curved towards, the one above
// it, which must already have moved. The start slot and count are copied first, as the loop itself
// changes tail and active.
void CFxPlume::Move(float dt, float fullHeight) {
  const int oldest = tail, count = active;
  for (int k = 0; k < count && active > 0; ++k) {
    const int slot = (oldest + k) % ringSize;
    TFxPlumePuff& p = puffs[slot];
    const TFxPlumePuff& older = puffs[(slot + ringSize - 1) % ringSize];
    p.horizontalSpeed += horizontalJitter * gLiquidRandomSigned();
    p.verticalSpeed += verticalJitter * gLiquidRandomSigned();
    const float dx = p.horizontalSpeed * dt, dy = p.verticalSpeed * dt;
    p.x += dx, p.y += dy;
    // The tail has no puff above to derive control points from, so its last ones are carried along
    // with it.
    if (slot == tail) {
      p.lowerX += dx, p.lowerY += dy;
      p.upperX += dx, p.upperY += dy;
    } else if (p.y > older.lowerY) {
      // A puff may not climb past the lower control point of the one above it; it is held there.
      p.y = older.lowerY;
    }
    // The tail is dropped only when the next puff has passed the height, so the ribbon still
    // reaches the top. That puff becomes the tail, and the test below then skips it because the
    // puff above it is gone.
    if (slot != tail && p.y > height && active > 0) {
      if (--active == 0)
        head = tail = -1;
      else
        tail = (tail + 1) % ringSize;
    }
    if (slot != tail && active > 0) {
      const float w = fullHeight != 0.0f ? sway * p.y / fullHeight : 0.0f;
      // Half the gap to the puff above: heights 100 and 60 give 20, so this puff's control points
      // lie at 40 and 80.
      const float d = 0.5f * (older.y - p.y);
      p.lowerX = p.x - w, p.lowerY = p.y - d;
      p.upperX = p.x + w, p.upperY = p.y + d;
    }
  }
}

void CFxPlume::Update() {
  const TECPlumeEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  const float fullHeight = v.height;
  // While sinking, the widths shrink in proportion to the height, and Move drops the puffs that
  // the falling height leaves above it.
  if (effectFlags & FEFFECT_SWITCHINGOFF) {
    height -= dt * sinkSpeed;
    const float r = fullHeight != 0.0f ? height / fullHeight : 0.0f;
    halfWidthRange = r * (v.topHalfWidth - v.bottomHalfWidth);
    bottomHalfWidth = r * v.bottomHalfWidth;
    if (height <= 0.0f) effectFlags |= FEFFECT_FINISHED;
  } else {
    // Restored in each update that is not switching off, so a plume switched on again while
    // sinking is back at full height at once.
    height = fullHeight;
    halfWidthRange = v.topHalfWidth - v.bottomHalfWidth;
    bottomHalfWidth = v.bottomHalfWidth;
  }
  if (puffs) {
    // The empty test comes first because head is -1 then. Otherwise a new puff waits until the
    // newest has risen past the node: from 50 below at 100 per second, about every half second.
    if (active == 0 || puffs[head].y > 0.0f) Emit(v);
    Move(dt, fullHeight);
  }
  // The rise speed is included, so the texture climbs with the puffs and scrollSpeed adds to that.
  // Only the fraction of a repeat is kept, which stops the value from growing.
  textureScroll = std::fmod(textureScroll + dt * (scrollSpeed + riseSpeed) / repeatLength, 1.0f);
  CFWorldNodeEffect::Update();
}

int CFxPlume::StepsPerSegment(float f) const {
  const TECPlumeEffectParameters& v = Values();
  // Blends from the block's steps near the camera to 2 at the maximum distance: 10 steps at f 0.5
  // give 6.
  int n = int(float(v.steps) * (1.0f - f) + 2.0f * f);
  // Fewer than two steps would divide by zero; more than the ring allows would overrun the scratch tables.
  const int most = ringSize > 1 ? PLUME_EFFECT_MAX_POINTS / (ringSize - 1) : PLUME_EFFECT_MAX_POINTS;
  if (n > most) n = most;
  if (n < 2) n = 2;
  return n;
}

int CFxPlume::WriteVertices(_TBPrimVertex* out, int n) {
  const TECPlumeEffectParameters& v = Values();
  auto* points = static_cast<float (*)[2]>(bLockedCache);
  float* widths = reinterpret_cast<float*>(points + PLUME_EFFECT_MAX_POINTS);
  float* pulses = widths + PLUME_EFFECT_MAX_POINTS;
  const bool varied = v.widthVariation != 0.0f, pulsing = v.pulseFloor < 1.0f;
  int count = 0;
  // Each segment runs from puff P down to the next newer puff Q. Its last point repeats as the
  // first of the next segment, which keeps the strip continuous.
  for (int s = 0; s + 1 < active; ++s) {
    const TFxPlumePuff& P = puffs[(tail + s) % ringSize];
    const TFxPlumePuff& Q = puffs[(tail + s + 1) % ringSize];
    for (int j = 0; j < n; ++j, ++count) {
      const float t = float(j) / float(n - 1);
      if (j == 0) {
        points[count][0] = P.x, points[count][1] = P.y;
      } else if (j == n - 1) {
        points[count][0] = Q.x, points[count][1] = Q.y;
      } else {
        const float u = 1.0f - t;
        const float b0 = weight(u * u * u), b1 = weight(3.0f * t * u * u), b2 = weight(3.0f * t * t * u),
                    b3 = weight(t * t * t);
        // A cubic Bezier curve that leaves P through its lower control point and enters Q through
        // its upper one.
        points[count][0] = b0 * P.x + b1 * P.lowerX + b2 * Q.upperX + b3 * Q.x;
        points[count][1] = b0 * P.y + b1 * P.lowerY + b2 * Q.upperY + b3 * Q.y;
      }
      if (varied) widths[count] = P.widthFactor + (Q.widthFactor - P.widthFactor) * t;
      if (pulsing) pulses[count] = P.pulseFactor + (Q.pulseFactor - P.pulseFactor) * t;
    }
  }
  const _TBTexture* texture = fEffectTexture(v.texture);
  uint8_t r = colour[0], g = colour[1], b = colour[2];
  if (!texture) r >>= 1, g >>= 1, b >>= 1;
  const float a0 = float(toByte(float(colour[3]) * distanceFade));
  const bool pointedTip = puffs[tail].first != 0;
  for (int k = count - 1; k >= 0; --k) {
    float x = points[k][0];
    const float y = points[k][1];
    // Draws the root in towards the node's axis: with a start depth of 50, a point at height 25
    // keeps half its offset and one at 0 has none.
    if (y < startDepth) x = x * y / startDepth;
    float a;
    if (y < fadeInHeight) {
      a = float(toByte(a0 * std::fmax(y, 0.0f) / fadeInHeight));
    } else {
      // How far the point is into the top fifth, as a share of the height: at 0.9 of the height e
      // is 0.1 and the alpha is about halved.
      const float e = y / height - (1.0f - topFadeFraction);
      a = e > topFadeFraction ? 0.0f : e > 0.0f ? float(toByte(a0 * (1.0f - e / topFadeFraction))) : a0;
    }
    if (pulsing) a = float(toByte(a * pulses[k]));
    float w = bottomHalfWidth + halfWidthRange * y / height;
    // Tapers the topmost segment from no width at the first puff to full width at the second.
    if (k < n && pointedTip) w = w * float(k) / float(n - 1);
    if (varied) w *= widths[k];
    _TBPrimVertex& right = out[2 * k];
    _TBPrimVertex& left = out[2 * k + 1];
    // Subtracting the scroll moves the pattern upwards as textureScroll grows.
    const float vCoord = y / repeatLength - textureScroll;
    left.x = x - w, left.y = y, left.z = 0.0f, left.u = 0.0f;
    right.x = x + w, right.y = y, right.z = 0.0f, right.u = 1.0f;
    for (_TBPrimVertex* e : {&left, &right}) {
      e->r = r, e->g = g, e->b = b, e->a = toByte(a);
      e->v = vCoord;
    }
  }
  return vertexCount = 2 * count;
}

void CFxPlume::Render_Foreground(TFRoomViewInfo*) {
  if (active < 2 || !puffs || !bLockedCache) return;
  const TECPlumeEffectParameters& v = Values();
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* at = currentTransform ? currentTransform->position : kOrigin;
  // Turns the ribbon about the vertical axis only, so it faces the camera sideways but stays
  // upright when seen from above.
  const float yaw = std::atan2(at[0] - bViewInfo.position[0], at[2] - bViewInfo.position[2]);
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float m[4][4] = {{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {at[0], at[1], at[2], 1.0f}};
  bdSetObjectMatrix(m);
  bdSetTexture(0, fEffectTexture(v.texture));
  bdSetProjectionMode(1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, unsigned(v.blendMode), 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 0) : nullptr);
  if (!out) return;
  const float f = std::fmin(1.0f, std::sqrt(cameraDistanceSquared) / maxDistance);
  const int n = StepsPerSegment(f);
  // Full strength up to 0.9 of the maximum distance, then down to 0 at its end: f 0.95 gives about
  // 0.5. Must be set before WriteVertices, which multiplies it into the alpha.
  distanceFade = f > 0.9f ? 1.0f - 10.0f * (f - 0.9f) : 1.0f;
  // Must match what WriteVertices produces: 5 puffs at 6 steps make 4 * 2 * 6 = 48 vertices.
  const int count = (active - 1) * 2 * n;
  if (available >= count) {
    WriteVertices(out, n);
    world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
  } else {
    // The buffer is locked by now, so it is released with an empty draw when there is too little
    // room.
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
  }
}

CFWorldNode* NodeFactory_CFxPlume() { return gNodeFactory<CFxPlume>(); }
