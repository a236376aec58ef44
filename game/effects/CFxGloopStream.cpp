/*
 * Draws and animates two liquid effects: a falling stream, plotted as a textured ribbon along a
 * precomputed arc, and a bobbing liquid surface filling a trigger box. The stream's fix-up
 * allocates the arc's points and CalcPositions fills them. Its Update then picks the level of
 * detail, sets the flow speed, moves the impact effects and tests the first player for a hit, and
 * its render pass widens the arc into a strip. The surface builds a grid of random phases at its
 * last fix-up pass, advances them in Update and turns them into one stitched triangle strip when
 * drawn. A failed fix-up leaves the counts at zero, so later calls find nothing to do.
 */
#include "game/effects/CFxGloopStream.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/UtilLiquids.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/effect_drawing.h"
#include "simulation/body.h"
#include "world/CFMode_World.h"

TBRenderStateBlock CFxGloopStream::ms_xRenderStateBlock;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 0.017453292f;

/// The angle brought into 0..2π before its sine or cosine.
float wrap(float a) { return std::fmod(a, kTwoPi); }

/// The square root from the exponent-halving estimate and one Newton step.
float approxSqrt(float x) {
  // Zero, negative and NaN inputs return 0 here, so the division below never sees them. For 2 the
  // halved bits give 1.5, and the Newton step gives 0.5 * (1.5 + 2 / 1.5) = 1.4167 against a true
  // 1.4142. The step errs upwards, which suits a bounding radius.
  if (!(x > 0.0f)) return 0.0f;
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = (bits >> 1) + (127u << 22);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  return 0.5f * (y + x / y);
}

// Points are row vectors: the matrix rows are the axes and row 3 is the translation. The input's w
// is ignored and taken as 1.
void transformPoint(const float* p, const float (*m)[4], float* out) {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
  out[3] = 1.0f;
}

/// The transform a node's placement is written to.
CFTransform* localOf(CFWorldNode* n) { return n->nextTransform ? n->nextTransform : n->currentTransform; }

/// The node's draw layers, when it is a node that has them (types 0 to 13).
int8_t* layersOf(CFWorldNode* n) {
  // The cast below is valid only for types under this limit, so other nodes and null give no
  // layers and callers must test the result.
  if (!n || n->type >= FNODE_NUMADVANCEDTYPES) return nullptr;
  return static_cast<CFWorldNodeAdvanced*>(n)->drawLayers;
}

// Saturates at 127 so that the sum cannot wrap to a negative layer: 126 plus 2 gives 127.
int8_t layerPlus(int8_t layer, int k) {
  const int l = layer + k;
  return int8_t(l > 127 ? 127 : l);
}
}  // namespace

// ---------------------------------------------------------------- the stream

CFxGloopStream::CFxGloopStream() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  // The block is static and shared by all streams; each constructor rewrites it with the same
  // values. Blending is on and depth writes are off, so the ribbon does not hide what is drawn
  // after it through the depth buffer.
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxGloopStream::~CFxGloopStream() { bkHeapFree(points); }

const TECGloopStreamEffectParameters& CFxGloopStream::Values() const {
  // The node's current parameters take precedence over its class. They are looked up on each call,
  // but the point array keeps the size read at fix-up, so a later change to the section count has
  // no effect on it.
  return fGloopStreamEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxGloopStream::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  logging = feEnvGetInt("liquidlog", nullptr, 0) & 1;
  const TECGloopStreamEffectParameters& v = Values();
  // fullSections is the size of the array and the upper limit of detail, sections is the detail
  // chosen by distance, and usedPoints is how many points are drawn, up to and including the first
  // one below the floor.
  sections = usedPoints = fullSections = v.sections;
  // The flow speed is the z scale: it must enter the node's matrix.
  if (currentTransform) currentTransform->flags |= FTRANSFORM_HAS_SCALE;
  if (nextTransform) nextTransform->flags |= FTRANSFORM_HAS_SCALE;
  // Any earlier array is released first, so running the fix-up again does not leak it.
  bkHeapFree(points);
  points = nullptr;
  if (fullSections > 0) {
    points = static_cast<float (*)[4]>(
        bkHeapAlloc(unsigned(fullSections) * 4u * unsigned(sizeof(float)), __FILE__, __LINE__, 0x1001));
    if (!points) bkPrintf("CFxGloopStream::PostLoadFixup: ERROR - no room for %d points\n", fullSections);
  }
  // With no array the counts must be zero too: CalcPositions then returns at once, Update has no
  // level of detail to change and the render pass stops at its two-point minimum.
  if (!points) sections = usedPoints = fullSections = 0;
  decalTimer = 0.0f;
  CFWorldNode* decals = v.decalSystem.node;
  if (decals && !gLiquidDecalSystemOf(decals)) {
    bkPrintf("CFxGloopStream::PostLoadFixup: WARNING - decal node %08X is not a decal system, ignored\n",
             v.decalSystem.crc);
  } else if (const int8_t* layers = layersOf(decals)) {
    // The decal under the stream, the splashes over it.
    const int8_t foreground = layers[FRENDERPASS_FOREGROUND];
    // With the decals on layer 3, the stream goes to 4 and the impact effects to 5.
    drawLayers[FRENDERPASS_FOREGROUND] = layerPlus(foreground, 1);
    for (const TFNodeValue& impact : v.impacts)
      if (int8_t* l = layersOf(impact.node)) l[FRENDERPASS_FOREGROUND] = layerPlus(foreground, 2);
  }
  CalcPositions();
}

// Fills the arc in the node's frame, with y as height and z as elapsed time, negated. The node's z
// scale, set to the flow speed in Update, turns that time into distance, so a change of speed
// stretches the stream without recomputing the points.
void CFxGloopStream::CalcPositions() {
  impactFound = 0;
  if (!points || sections <= 0) return;
  const TECGloopStreamEffectParameters& v = Values();
  // Fewer sections take longer time steps: 20 sections out of a full 40 double the step, so half
  // as many points span the same fall.
  const float delta = v.timeStep * float(fullSections) / float(sections);
  float t = 0.0f, speed = v.launchSpeed;
  const float g = v.gravity;
  for (int i = 0; i < fullSections; ++i) {
    float* p = points[i];
    p[0] = 0.0f, p[1] = speed * t - 0.5f * g * t * t, p[2] = -float(i) * delta, p[3] = 1.0f;
    t += delta;
    speed -= g * delta;
    if (i == 0) continue;
    const float* q = points[i - 1];
    // The first segment to cross the floor ends the arc. For a floor depth of 100 with points at
    // -90 and -110, k is (100 - 90) / 20 = 0.5, so the impact lies midway between them. The point
    // below the floor is kept, which lets the ribbon run into the ground instead of stopping short
    // of it.
    if (q[1] > -v.floorDepth && p[1] <= -v.floorDepth) {
      const float k = (v.floorDepth + q[1]) / (q[1] - p[1]);
      for (int c = 0; c < 3; ++c) impactPoint[c] = q[c] + (p[c] - q[c]) * k;
      impactPoint[3] = 1.0f;
      usedPoints = i + 1;
      impactFound = 1;
      return;
    }
  }
}

void CFxGloopStream::Update() {
  const TECGloopStreamEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  if (nodeFlags & FNODE_ENABLED) {
    const float d = std::sqrt(cameraDistanceSquared);
    const int least = int(float(fullSections) * GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_FAC);
    int wanted;
    if (d < GLOOP_STREAM_EFFECT_MAX_NUM_SECTIONS_DIST) {
      wanted = fullSections;
    } else if (d > GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_DIST) {
      wanted = least;
    } else {
      // Between the two distances the count falls linearly from the full number to the minimum
      // fraction. The arc is recomputed only when the resulting whole number changes.
      const float s = (d - GLOOP_STREAM_EFFECT_MAX_NUM_SECTIONS_DIST) /
                      (GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_DIST - GLOOP_STREAM_EFFECT_MAX_NUM_SECTIONS_DIST);
      const int k = int(float(fullSections) * (1.0f - s + GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_FAC * s));
      wanted = k > least ? k : least;
    }
    if (wanted != sections) {
      sections = wanted;
      CalcPositions();
    }
  }
  CFWorldNode* parentNode = attachment ? attachment->target : nullptr;
  const CFEntityClass* parentClass = parentNode ? parentNode->entityClass : nullptr;
  if (parentClass && (parentClass->classId == FENTCLASS_PROPBASE || parentClass->HasParentClass(FENTCLASS_PROPBASE)))
    if (CPropBase* prop = gPropBaseOf(parentNode)) {
      // The speed is passed as an integer with 1024 standing for 1.0. It is clamped as a float
      // first, because converting an out-of-range float to int is undefined.
      const float speed = std::fmax(std::fmin(1024.0f * v.animSpeed, float(INT_MAX / 2)), float(INT_MIN / 2));
      prop->SetAnimSpeed(int(speed), 0.0f, 0.0f, 1);
    }
  // The second term swings between 0 and the gap between the two flows once per flowPeriod, while
  // the first makes the slowest flow waver slightly. Leaving that waver aside, flows of 100 and
  // 300 give 200 when the sine is 0, 300 at its peak and 100 at its trough. flowPeriod must not be
  // zero.
  flowSpeed = v.slowestFlow * (1.0f + GLOOP_STREAM_EFFECT_SPEED_WIBBLE_AMP *
                                          std::sin(wrap(GLOOP_STREAM_EFFECT_SPEED_WIBBLE_PHASE +
                                                        GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_TIME * phaseTimer))) +
              0.5f * (v.fastestFlow - v.slowestFlow) * (1.0f + std::sin(wrap(kTwoPi * phaseTimer / v.flowPeriod)));
  CFTransform* local = localOf(this);
  if (local) {
    local->scale[2] = flowSpeed;
    local->flags |= FTRANSFORM_CHANGED;
  }
  textureScroll += GLOOP_STREAM_EFFECT_V_SPEED_FAC * flowSpeed * CFSystem::deltaT60ths * v.scrollFactor;
  const float lastZ = usedPoints > 0 && points ? points[usedPoints - 1][2] : 0.0f;
  // The z extent is multiplied by the flow speed here, so these bounds are in the node's frame
  // without its scale. HitPlayer depends on that and on running after this step.
  boundsMin[0] = -10.0f, boundsMin[1] = -v.floorDepth, boundsMin[2] = flowSpeed * lastZ, boundsMin[3] = 1.0f;
  boundsMax[0] = 10.0f, boundsMax[1] = 0.0f, boundsMax[2] = 0.0f, boundsMax[3] = 1.0f;
  boundingRadius = approxSqrt(20.0f * 20.0f + v.floorDepth * v.floorDepth + boundsMin[2] * boundsMin[2]);
  if (impactFound && local) {
    float m[4][4], p[4];
    local->GetMatrix(m);
    transformPoint(impactPoint, m, p);
    // The height is taken from the node's own position, not from the transformed point, so decals
    // and splashes sit exactly floorDepth below the node even when it is tilted.
    p[1] = (currentTransform ? currentTransform->position[1] : 0.0f) - v.floorDepth;
    decalTimer -= dt;
    CDecalSystemAdvanced* decals = gLiquidDecalSystemOf(v.decalSystem.node);
    if (decalTimer <= 0.0f && decals && (nodeFlags & FNODE_ENABLED)) {
      // The timer is set afresh rather than topped up, so a long frame still leaves a single
      // decal. It starts at zero, so the first enabled update with an impact places one
      // immediately.
      decalTimer = v.decalInterval;
      float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
      decals->AddDecal(p, up, 0, 0, 0.0f, 1);
    }
    for (int k = 0; k < 3; ++k) {
      CFWorldNode* impact = v.impacts[k].node;
      CFTransform* at = impact ? localOf(impact) : nullptr;
      if (!at) continue;
      std::memcpy(at->position, p, sizeof at->position);
      // Of the three impact effects, only the second is raised above the floor.
      if (k == 1) at->position[1] += v.secondImpactHeight;
      at->flags |= FTRANSFORM_CHANGED;
      impact->Teleport();
    }
  }
  HitPlayer();
  CFWorldNodeEffect::Update();
}

// Tests a sphere around the first player against the stream's bounds and, on overlap, reports a
// hit at the nearest point of the stream's axis. It runs on each Update, so a player who stays
// inside is hit again each time.
void CFxGloopStream::HitPlayer() {
  CPropBase* player = gPropBaseOf(g_globalData.m_apxPlayers[0]);
  if (!player || !currentTransform) return;
  const _TBBody* body = player->body;
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* at = body ? body->position : player->currentTransform ? player->currentTransform->position : kOrigin;
  // The sphere is shrunk to 0.7 of the body's radius, or of the node's bounding radius when there
  // is no body geometry, so a slight brush does not count.
  const float r = 0.7f * (body && body->geometry ? body->geometry->radius : player->boundingRadius);
  float inverse[4][4], q[4];
  // The inverse must leave out scale because the bounds already contain the flow speed; a scaled
  // inverse would divide it out of z a second time.
  currentTransform->GetInverseMatrixNoScale(inverse);
  transformPoint(at, inverse, q);
  for (int c = 0; c < 3; ++c)
    if (q[c] - r > boundsMax[c] || q[c] + r < boundsMin[c]) return;
  float m[4][4];
  const CFTransform* local = localOf(this);
  local->GetMatrix(m);
  float a[3] = {m[2][0], m[2][1], m[2][2]};
  // Normalising removes the flow speed that the z row carries as scale. Only then is the dot
  // product below a true distance along the axis.
  const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (l > 0.0f)
    for (float& c : a) c /= l;
  const float* o = currentTransform->position;
  // The axis may point either way along the stream, since its sign cancels when multiplied back.
  // With the node at the origin, axis (0, 0, 1) and the player at (3, 1, -50), along is -50 and
  // the hit point is (0, 0, -50).
  const float along = (at[0] - o[0]) * a[0] + (at[1] - o[1]) * a[1] + (at[2] - o[2]) * a[2];
  float c[4] = {o[0] + a[0] * along, o[1] + a[1] * along, o[2] + a[2] * along, 1.0f};
  float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  ++hits;
  if (logging) bkPrintf("CFxGloopStream: hit the player at %.1f %.1f %.1f\n", c[0], c[1], c[2]);
  player->Hit(EQMVHitType(GLOOP_STREAM_EFFECT_HIT_KIND), nullptr, zero, c, 1.0f);
}

// Moves the arc into world space, measures it, lets UtilPlotMultiStreak3D_Reduced build the
// ribbon's vertices and then writes the texture coordinates over them. Each point yields two
// vertices, hence the lock for 2 * used.
void CFxGloopStream::Render_Foreground(TFRoomViewInfo*) {
  const int used = usedPoints;
  if (used < 2 || !points || !currentTransform || !bLockedCache) return;
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 2 * used) : nullptr);
  if (!out) return;
  const TECGloopStreamEffectParameters& v = Values();
  // The per-point tables of this draw.
  auto* worldPoints = static_cast<float (*)[4]>(bLockedCache);
  // The five tables are packed one after another in the shared scratch memory: 16 bytes for the
  // position, 16 for the colour and 4 each for width, length and running distance. That is 44
  // bytes a point, or 1320 for 30 points.
  auto* colours = reinterpret_cast<int (*)[4]>(worldPoints + used);
  float* widths = reinterpret_cast<float*>(colours + used);
  float* lengths = widths + used;
  float* running = lengths + used;
  float m[4][4];
  currentTransform->GetMatrix(m);
  const float t = (flowSpeed - v.slowestFlow) / v.fastestFlow;
  const float startWidth = v.startWidthSlow * (1.0f - t) + v.startWidthFast * t;
  // Dividing by the number of points makes the total widening along the ribbon nearly independent
  // of the level of detail.
  const float growth = (v.growthSlow * (1.0f - t) + v.growthFast * t) / float(used);
  float D = 0.0f;
  for (int i = 0; i < used; ++i) {
    transformPoint(points[i], m, worldPoints[i]);
    if (i > 0) {
      const float* a = worldPoints[i - 1];
      const float* b = worldPoints[i];
      // lengths[i] is the distance from point i to the next and running[i] the distance from the
      // start to point i. The last point has no next one, so its length is set to zero after the
      // loop.
      lengths[i - 1] = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                 (b[2] - a[2]) * (b[2] - a[2]));
      D += lengths[i - 1];
    }
    running[i] = D;
    widths[i] = (startWidth + growth * float(i)) *
                (1.0f + GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_AMP *
                            std::sin(wrap(D * GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_DIST +
                                          GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_TIME * phaseTimer)));
    colours[i][0] = GLOOP_STREAM_EFFECT_R, colours[i][1] = GLOOP_STREAM_EFFECT_G;
    colours[i][2] = GLOOP_STREAM_EFFECT_B, colours[i][3] = GLOOP_STREAM_EFFECT_A;
  }
  lengths[used - 1] = 0.0f;
  bdSetProjectionMode(1, 0);
  // The points are already in world space, so applying the node's matrix again would move them
  // twice.
  bdSetIdentityObjectMatrix();
  UtilPlotMultiStreak3D_Reduced(used, worldPoints, widths, colours, out, lengths);
  const float squash = GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MIN * (1.0f - t) + GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MAX * t;
  // Only the fraction of the scroll is used: 2.75 starts at 0.75. Whole repeats make no difference
  // to a repeating texture, and smaller coordinates keep more precision.
  float V = textureScroll - std::trunc(textureScroll);
  for (int i = 0; i < used; ++i) {
    out[2 * i].u = 0.0f, out[2 * i + 1].u = 1.0f;
    out[2 * i].v = out[2 * i + 1].v = V;
    // V advances by each segment's length in texture repeats, so a length of 50 with a
    // textureLength of 200 adds 0.25 before the squash and wibble factors. The pattern therefore
    // follows distance, not point count.
    if (i + 1 < used)
      V += (lengths[i] / v.textureLength) * (1.0f + squash * float(i) / float(used)) *
           (1.0f + GLOOP_STREAM_EFFECT_V_WIBBLE_AMP *
                       std::sin(wrap(running[i] * GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_DIST +
                                     GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_TIME * phaseTimer)));
  }
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bdSetTexture(0, fEffectTexture(v.texture));
  world->UnlockAndDraw3DVertexBuffer(2 * used, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
}

CFWorldNode* NodeFactory_CFxGloopStream() { return gNodeFactory<CFxGloopStream>(); }

// ---------------------------------------------------------------- the surface

CFxGooSurface::CFxGooSurface() : CFWorldNodeEffect(0) { SetPollingFlags(FPOLL_MIDGROUND, FPOLL_MIDGROUND); }

CFxGooSurface::~CFxGooSurface() { bkHeapFree(grid); }

const TECGooSurfaceEffectParameters& CFxGooSurface::Values() const {
  return fGooSurfaceEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxGooSurface::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  // Only the last fix-up pass builds the grid, from the trigger box as it stands then. Moving or
  // resizing the box later does not change the surface.
  if (pass != fLastFixupPassNumber) return;
  const TECGooSurfaceEffectParameters& v = Values();
  bkHeapFree(grid);
  grid = nullptr;
  columns = rows = 0;
  CFWorldNode* node = v.box.node;
  if (!node || node->type != FNODETYPE_TRIGGER || node->subType != FTRIGGER_BOX) {
    bkPrintf("CFxGooSurface::PostLoadFixup: WARNING - box %08X is %s, the surface is not drawn\n", v.box.crc,
             node ? "not a trigger box" : "missing");
    return;
  }
  const auto* box = static_cast<const CFWorldNodeTriggerBox*>(node);
  float s = v.cellSize;
  // Written as a negated test so that NaN is replaced as well as zero and negative sizes.
  if (!(s > 0.0f)) {
    s = 1000.0f;
    bkPrintf("CFxGooSurface::PostLoadFixup: WARNING - cell size %g taken as %g\n", double(v.cellSize), double(s));
  }
  // Truncating and adding 2 gives enough grid lines for cells no larger than the requested size. A
  // side of 2500 with cells of 1000 gives 4 lines, so 3 cells of about 833. There are always at
  // least two lines on an accepted side, so WriteVertices never divides by zero.
  const double c = std::trunc(double(box->boxMax[0] - box->boxMin[0]) / s) + 2.0;
  const double r = std::trunc(double(box->boxMax[2] - box->boxMin[2]) / s) + 2.0;
  // The counts stay in double until they pass, so a huge box cannot overflow an int, and NaN fails
  // the comparison and is refused.
  if (!(c >= 2.0 && r >= 2.0 && c * r <= double(GOO_SURFACE_EFFECT_MAX_RECORDS))) {
    bkPrintf("CFxGooSurface::PostLoadFixup: ERROR - a grid of %g x %g is refused (at most %d records)\n", c, r,
             GOO_SURFACE_EFFECT_MAX_RECORDS);
    return;
  }
  grid = static_cast<TFxGooVertex*>(
      bkHeapAlloc(unsigned(c * r) * unsigned(sizeof(TFxGooVertex)), __FILE__, __LINE__, 0x1001));
  if (!grid) {
    bkPrintf("CFxGooSurface::PostLoadFixup: ERROR - no room for the grid\n");
    return;
  }
  // Set only once the grid exists, because Update loops over columns * rows without testing the
  // pointer.
  columns = int(c), rows = int(r);
  // Blends between the slowest and fastest wobble in degrees per second and converts to radians: a
  // fraction of 0.5 between 20 and 60 gives 40 degrees, about 0.70 radians, per second.
  auto speed = [&](float f) { return (v.slowestWobble + (v.fastestWobble - v.slowestWobble) * f) * kDegrees; };
  for (int i = 0; i < columns * rows; ++i) {
    TFxGooVertex& g = grid[i];
    g.texturePhase = kTwoPi * gLiquidRandomFraction();
    g.textureSpeed = speed(gLiquidRandomFraction());
    g.bobPhase = kTwoPi * gLiquidRandomFraction();
    g.bobSpeed = speed(gLiquidRandomFraction());
    g.swayPhase = kTwoPi * gLiquidRandomFraction();
    g.swaySpeed = speed(gLiquidRandomFraction());
  }
  uOffset = gLiquidRandomFraction();
  vOffset = gLiquidRandomFraction();
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* me = currentTransform ? currentTransform->position : kOrigin;
  const float* it = box->currentTransform ? box->currentTransform->position : kOrigin;
  // Moves the box's extents from its own origin to this node's, using positions only and no
  // rotation. With the box at 100, its minimum at -50 and the node at 80, o is -20 and the bound
  // becomes -30, which is still 50 in the world.
  const float o[3] = {me[0] - it[0], me[1] - it[1], me[2] - it[2]};
  boundsMin[0] = box->boxMin[0] - o[0];
  // The surface hangs from the top of the box: the bounds reach down by twice the bob amplitude,
  // so the rest height halfway between them lets the highest crest just touch the top.
  boundsMin[1] = box->boxMax[1] - o[1] - 2.0f * v.bobAmplitude;
  boundsMin[2] = box->boxMin[2] - o[2];
  boundsMax[0] = box->boxMax[0] - o[0];
  boundsMax[1] = box->boxMax[1] - o[1];
  boundsMax[2] = box->boxMax[2] - o[2];
  boundsMin[3] = boundsMax[3] = 1.0f;
  float sum = 0.0f;
  for (int k = 0; k < 3; ++k) {
    // Taking the larger magnitude on each axis gives the corner farthest from the node, so the
    // sphere encloses the whole box of bounds.
    const float e = std::fmax(std::fabs(boundsMin[k]), std::fabs(boundsMax[k]));
    sum += e * e;
  }
  boundingRadius = std::sqrt(sum);
}

void CFxGooSurface::Update() {
  CFWorldNodeEffect::Update();
  // The base update can leave the effect deleted, in which case nothing more is animated.
  if (CFWorldNodeEffect::deleted) return;
  const TECGooSurfaceEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  for (int i = 0; i < columns * rows; ++i) {
    TFxGooVertex& g = grid[i];
    g.texturePhase += g.textureSpeed * dt;
    g.bobPhase += g.bobSpeed * dt;
    g.swayPhase += g.swaySpeed * dt;
  }
  uOffset += v.scrollU * dt;
  vOffset += v.scrollV * dt;
  // Dropping a whole repeat does not show on a wrapped texture. One correction is enough as long
  // as the scroll moves by no more than one repeat in a frame.
  if (uOffset > 1.0f) uOffset -= 1.0f;
  if (uOffset < 0.0f) uOffset += 1.0f;
  if (vOffset > 1.0f) vOffset -= 1.0f;
  if (vOffset < 0.0f) vOffset += 1.0f;
}

// Writes the grid as one triangle strip, pair of columns by pair of columns, and returns the
// vertex count. Pairs outside the view are left out when cull is set, and pairs that no longer fit
// are skipped, so the buffer is not overrun.
int CFxGooSurface::WriteVertices(_TBPrimVertex* out, int available, bool cull, const float (*matrix)[4]) {
  const TECGooSurfaceEffectParameters& v = Values();
  const float minY = boundsMin[1], maxY = boundsMax[1];
  const float h = minY + 0.5f * (maxY - minY);
  const int b = v.brightness;
  auto xOf = [&](int i) { return boundsMin[0] + (boundsMax[0] - boundsMin[0]) * float(i) / float(columns - 1); };
  auto zOf = [&](int j) { return boundsMin[2] + (boundsMax[2] - boundsMin[2]) * float(j) / float(rows - 1); };
  auto vertex = [&](int i, int j, _TBPrimVertex& e) {
    // Records are stored column by column, so the stride is rows. Neighbouring pairs compute their
    // shared column from the same records, which keeps the seam closed.
    const TFxGooVertex& g = grid[i * rows + j];
    const float sway = wrap(g.swayPhase), bob = std::sin(wrap(g.bobPhase)), wobble = wrap(g.texturePhase);
    e.x = xOf(i) + v.swayRadius * std::sin(sway);
    e.y = h + v.bobAmplitude * bob;
    e.z = zOf(j) + v.swayRadius * std::cos(sway);
    e.nx = 0.0f, e.ny = 1.0f, e.nz = 0.0f;
    // Above 127 the darkest would fall below black.
    const int grey = (255 - b) + int(float(b) * bob);
    e.r = e.g = e.b = uint8_t(grey < 0 ? 0 : grey);
    e.a = 127;
    e.u = uOffset + float(i) * v.repeatsPerCell + v.textureWobble * std::sin(wobble);
    e.v = vOffset + float(j) * v.repeatsPerCell + v.textureWobble * std::cos(wobble);
  };
  // Two vertices for each row plus two for the join. The first pair needs no join but is charged
  // for it as well, which only makes the space check stricter.
  const int perPair = 2 * rows + 2;
  int written = 0, pairs = 0;
  for (int i = 0; i + 1 < columns; ++i) {
    if (available < perPair) continue;
    if (cull && !bdTestBBVisibility(matrix, xOf(i), xOf(i + 1), minY, maxY, boundsMin[2], boundsMax[2])) continue;
    _TBPrimVertex* at = out + written;
    // Leaves a gap of two for the join, which is filled after the pair is written because it needs
    // the pair's first vertex.
    if (pairs > 0) at += 2;
    for (int j = 0; j < rows; ++j) {
      vertex(i, j, at[2 * j]);
      vertex(i + 1, j, at[2 * j + 1]);
    }
    if (pairs > 0) {
      // Repeating the last vertex and the next first one makes triangles of zero area that link
      // the pairs invisibly. With 3 rows, the first pair fills 0 to 5, the join 6 and 7, and the
      // second pair 8 to 13. The join's even length keeps the winding of the following triangles
      // unchanged.
      out[written] = out[written - 1];
      out[written + 1] = at[0];
      written += 2;
    }
    written += 2 * rows;
    available -= perPair;
    ++pairs;
  }
  return written;
}

void CFxGooSurface::Render_Midground(TFRoomViewInfo*) {
  if (!grid || !currentTransform) return;
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 0) : nullptr);
  if (!out) return;
  const TECGooSurfaceEffectParameters& v = Values();
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  float m[4][4];
  currentTransform->GetMatrix(m);
  // The vertices are in the node's frame, so the matrix must be set here; the same matrix serves
  // the visibility test of each pair.
  bdSetObjectMatrix(m);
  bdSetTexture(0, fEffectTexture(v.texture));
  const int count = WriteVertices(out, available, frustumResult != 1, m);
  // The buffer was locked, so it is handed back even when every pair was culled; a count of zero
  // is passed then.
  world->UnlockAndDraw3DVertexBuffer(count >= 4 ? count : 0, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
}

CFWorldNode* NodeFactory_CFxGooSurface() { return gNodeFactory<CFxGooSurface>(); }
