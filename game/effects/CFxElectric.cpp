/*
 * Draws electric arcs as jittered curved strips from a node to an end transform, or out into free
 * space when it has none. The update picks one random seed for the frame and may look for a new
 * end among the conductors listed by the world's manager; drawing replays its random draws from
 * that seed. The ladder is an arc whose two ends are slid along rails before the arc's own update
 * runs. End transforms and rail points are held by strong references, which the destructors and
 * setters must keep balanced.
 */
#include "game/effects/CFxElectric.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "nodes/splineBasis.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 0.017453292f;
constexpr unsigned kWrapClamp = 12, kWrapRepeat = 3;
// Sizes the point, width and colour arrays used in drawing; clampPoints keeps the count within it.
constexpr int kMaxPoints = 32;
// The blend table holds one entry more than this, 201, so that both ends of the curve have their
// own.
constexpr int kBezierSteps = 200;
char kLabel[] = "3D Verts";

float draw() { return float(bkRandomDraw()) / 32767.0f; }

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void cross(float* out, const float* a, const float* b) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

/// The arc's frame from its direction d: rows side, up and n = -d / |d|. An arc along Y has no side from
/// Y x n, so X x n stands in; an arc of no length keeps the node's axes.
void arcFrame(const float* d, float (&f)[3][3]) {
  const float l = length3(d);
  if (!(l > 0.0f)) {
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::copy(&axes[0][0], &axes[0][0] + 9, &f[0][0]);
    return;
  }
  float* side = f[0];
  float* up = f[1];
  float* n = f[2];
  for (int c = 0; c < 3; ++c) n[c] = -d[c] / l;
  const float y[3] = {0.0f, 1.0f, 0.0f}, x[3] = {1.0f, 0.0f, 0.0f};
  cross(side, y, n);
  float s = length3(side);
  if (s < 1e-6f) {
    cross(side, x, n);
    s = length3(side);
  }
  for (int c = 0; c < 3; ++c) side[c] /= s;
  // n and side are perpendicular unit vectors, so up needs no normalising.
  cross(up, n, side);
}

/// F applied to (R sin theta, R cos theta, 0).
void offset(float* out, const float (&f)[3][3], float r, float theta) {
  const float a = r * std::sin(theta), b = r * std::cos(theta);
  for (int c = 0; c < 3; ++c) out[c] = a * f[0][c] + b * f[1][c];
}

// At least 2, because the curve parameter is divided by the count less one.
int clampPoints(int n) { return std::clamp(n, 2, kMaxPoints); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The manager.

CElectricConductorManager::~CElectricConductorManager() {
  // The entries are nodes that the lists do not own, so they are unlinked and not deleted. First
  // is asked again after each removal.
  for (Util_CList* l : {&conductors, &electrics})
    while (l->First() != l->End()) l->First()->RemoveEntry();
}

// Compares distance divided by weight: a conductor of weight 2 at 300 scores 150 and beats one of
// weight 1 at 200. The limit applies to this score too, so with a maximum of 250 a weight of 2
// reaches to just under 500. Null when nothing scores below the limit.
CFTransform* CElectricConductorManager::GetNearestElectricConductor(CFTransform* from, float maxDistance) {
  float best = maxDistance;
  CFTransform* result = nullptr;
  if (!from) return nullptr;
  auto consider = [&](CFWorldNode* node, float weight) {
    // Keeps a zero, negative or NaN weight out of the division.
    if (!node->currentTransform || !(weight > 0.0f)) return;
    const float* p = node->currentTransform->position;
    const float d[3] = {p[0] - from->position[0], p[1] - from->position[1], p[2] - from->position[2]};
    const float ratio = length3(d) / weight;
    if (ratio < best) {
      best = ratio;
      result = node->currentTransform;
    }
  };
  for (Util_CListEntry* e = conductors.First(); e != conductors.End(); e = e->next) {
    auto* c = static_cast<CRefPointElectricConductor*>(e);
    if (!(c->nodeFlags & FNODE_ENABLED)) continue;
    // Each enabled conductor sits out about a quarter of the searches, so an arc may jump between
    // conductors even when nothing moves.
    if (draw() < 0.25f) continue;
    consider(c, c->Weight());
  }
  for (Util_CListEntry* e = electrics.First(); e != electrics.End(); e = e->next) {
    auto* arc = static_cast<CFxElectric*>(e);
    // Without this an arc that is itself a conductor would find itself at distance 0 and win.
    if (arc->currentTransform == from) continue;
    const TECElectricEffectParameters* v = fElectricEffectParameters(arc->currentParameters);
    if (v) consider(arc, v->conductorWeight);
  }
  return result;
}

CElectricConductorManager* gElectricConductorManager() {
  return static_cast<CElectricConductorManager*>(g_globalData.m_pxElectricityLists);
}

namespace {
// The managers alive, one per level world mode (a level and the pause menu's world may both be up).
constexpr int kMaxManagers = 8;
CElectricConductorManager* s_apxManagers[kMaxManagers];

void* createManager(CFMode_World* world) {
  // A null slot is a free one. When all are taken, the world gets no manager and callers have to
  // accept null.
  CElectricConductorManager** slot = std::find(s_apxManagers, s_apxManagers + kMaxManagers, nullptr);
  if (slot == s_apxManagers + kMaxManagers) {
    bkPrintf("CElectricConductorManager: WARNING - more than %d level worlds, no conductors in this one\n",
             kMaxManagers);
    return nullptr;
  }
  *slot = GAME_NEW CElectricConductorManager(world);
  return *slot;
}
void destroyManager(void* manager) {
  auto* m = static_cast<CElectricConductorManager*>(manager);
  // The slot is cleared before the delete, so a later lookup by world cannot return the dead
  // manager.
  std::replace(s_apxManagers, s_apxManagers + kMaxManagers, m, static_cast<CElectricConductorManager*>(nullptr));
  delete m;
}
}  // namespace

// Falls back to the global manager, which may be null, when no live one belongs to the world.
CElectricConductorManager* gElectricConductorManagerOf(CFMode_World* world) {
  for (CElectricConductorManager* m : s_apxManagers)
    if (m && world && m->world == world) return m;
  return gElectricConductorManager();
}

void gInstallElectricConductorHooks() { g_electricConductorHooks = TElectricConductorHooks{createManager, destroyManager}; }

// ---------------------------------------------------------------------------------------------------------------
// The arcs.

float CFxElectric::ms_afBezier[4][201];
int CFxElectric::ms_boBezierFilled = 0;

CFxElectric::CFxElectric() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY, FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
}

CFxElectric::~CFxElectric() {
  // Gives back the reference SetEndPoint took. A derived class whose end is not counted that way
  // must clear the pointer first.
  if (endTransform) endTransform->Release(FREF_STRONG);
  endTransform = nullptr;
  RemoveEntry();
}

// Null when the current parameters hold no electric block, so each user tests it.
const TECElectricEffectParameters* CFxElectric::Values() const {
  return fElectricEffectParameters(currentParameters);
}

void CFxElectric::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (currentTransform) std::copy(currentTransform->position, currentTransform->position + 4, startCopy);
  drawLayers[FRENDERPASS_FOREGROUND] = 82;
  const TECElectricEffectParameters* v = Values();
  CElectricConductorManager* manager = gElectricConductorManagerOf(world);
  // Only an arc with a positive weight is listed, and so can become the end of another arc.
  if (v && v->conductorWeight > 0.0f && manager) manager->electrics.AddEntry(this, 1);
  // A null end asks for the class's target; with none, or a disabled one, the arc shoots freely.
  SetEndPoint(nullptr, 0.0f);
}

// Null stands for the class's target node, if that is enabled. The end's reference is changed only
// when the end differs, and the bounds follow at once. A call with the end already in use changes
// nothing, the height included.
void CFxElectric::SetEndPoint(CFTransform* end, float height) {
  if (!end) {
    const TECElectricEffectParameters* v = Values();
    CFWorldNode* target = v ? v->target.node : nullptr;
    if (target && (target->nodeFlags & FNODE_ENABLED)) end = target->currentTransform;
  }
  if (end == endTransform) return;
  endHeight = height;
  if (endTransform) endTransform->Release(FREF_STRONG);
  endTransform = end;
  if (end) {
    end->AddRef(FREF_STRONG);
    std::copy(end->position, end->position + 4, endCopy);
  }
  CalculateBounds();
}

int CFxElectric::UserFunction4(void* data) {
  // The data is a pointer to a float; null means 0. Intensity scales the nominal length: at 0.5 a
  // free arc reaches half as far.
  intensity = data ? std::clamp(*static_cast<const float*>(data), 0.0f, 1.0f) : 0.0f;
  return 1;
}

// Fixes the frame's seed so that drawing the same frame more than once gives the same arcs. The
// draw advances the shared state, and its upper bits add 0 to 9: a state of 0x00030005 gives
// 0x00030008.
void CFxElectric::SeedAndSeek() {
  bkRandomDraw();
  const uint32_t x = bHoldRand;
  arcSeed = int32_t(x + ((x >> 16) & 0x7FFFu) % 10u);
  const TECElectricEffectParameters* v = Values();
  CElectricConductorManager* manager = gElectricConductorManagerOf(World());
  // A search that finds nothing passes null, which brings back the class's target.
  if (v && v->conductorSearchRadius > 0.0f && manager)
    SetEndPoint(manager->GetNearestElectricConductor(currentTransform, v->conductorSearchRadius), 0.0f);
}

void CFxElectric::Update() {
  CFWorldNodeEffect::Update();
  if (CFWorldNodeEffect::deleted) return;
  SeedAndSeek();
}

// The box is relative to the node. With an end it spans both ends plus the widest radius and
// jitter: an offset of (100, 0, -40) and a margin of 10 give (-10, -10, -50) to (110, 10, 10). A
// free arc may point many ways, so it gets a cube.
int CFxElectric::CalculateBounds() {
  const TECElectricEffectParameters* v = Values();
  if (!v || !currentTransform) return 1;
  const float* p = currentTransform->position;
  if (endTransform) {
    float d[3];
    for (int c = 0; c < 3; ++c) d[c] = endTransform->position[c] - p[c];
    d[1] += endHeight;
    const float m = std::max({0.0f, v->start.radius + v->start.jitter, v->middle.radius + v->middle.jitter,
                              v->end.radius + v->end.jitter});
    for (int c = 0; c < 3; ++c) {
      boundsMin[c] = std::min(0.0f, d[c]) - m;
      boundsMax[c] = std::max(0.0f, d[c]) + m;
    }
  } else {
    const float m = v->end.jitter + v->nominalLength * intensity;
    for (int c = 0; c < 3; ++c) {
      boundsMin[c] = std::min(-m, m);
      boundsMax[c] = std::max(-m, m);
    }
  }
  float extent[3];
  // The sphere is centred on the node and must reach the farthest corner: extents of 110, 10 and
  // 50 give about 121. The greatest scale factor then enlarges it.
  for (int c = 0; c < 3; ++c) extent[c] = std::max(std::fabs(boundsMin[c]), std::fabs(boundsMax[c]));
  const float* s = currentTransform->scale;
  boundingRadius = length3(extent) * std::max({s[0], s[1], s[2]});
  return 1;
}

// An end can move without SetEndPoint being called, so both positions are compared with copies
// from the last check, and the bounds are renewed before the parent tests them.
int CFxElectric::TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) {
  const float* p = currentTransform ? currentTransform->position : nullptr;
  const bool startMoved = p && !std::equal(p, p + 4, startCopy);
  const bool endMoved = endTransform && !std::equal(endTransform->position, endTransform->position + 4, endCopy);
  if (startMoved || endMoved) {
    CalculateBounds();
    if (p) std::copy(p, p + 4, startCopy);
    if (endTransform) std::copy(endTransform->position, endTransform->position + 4, endCopy);
  }
  return CFWorldNodeEffect::TestVisibility(frustum, view);
}

void CFxElectric::Render_Foreground(TFRoomViewInfo*) {
  const TECElectricEffectParameters* v = Values();
  if (!v || !currentTransform) return;
  // The shared random state is put aside and restored at the end, so the number of draws made here
  // does not affect later users. Nothing between may return early without restoring it.
  const unsigned saved = bHoldRand;
  bHoldRand = uint32_t(arcSeed);
  if (!ms_boBezierFilled) {
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= kBezierSteps; ++i) ms_afBezier[k][i] = Blend(k, float(i) / float(kBezierSteps));
    ms_boBezierFilled = 1;
  }
  const float* p = currentTransform->position;
  float d[3] = {0.0f, 0.0f, 0.0f};
  float frame[3][3];
  float k = 1.0f;
  float object[4][4];
  const float nominal = v->nominalLength * intensity;
  if (endTransform) {
    for (int c = 0; c < 3; ++c) d[c] = endTransform->position[c] - p[c];
    d[1] += endHeight;
    arcFrame(d, frame);
    // The stretch factor: an end 600 away with a nominal length of 200 gives 3, which scales the
    // curve's radii and the middle's width and jitter. A nominal length of 0 leaves it at 1.
    if (nominal > 0.0f) k = length3(d) / nominal;
    // With an end, the offset is in world axes, so the matrix only translates. A free arc is built
    // in the node's own space and takes its full matrix.
    bmVanillaMatTranslate(object, p[0], p[1], p[2]);
  } else {
    currentTransform->GetMatrix(object);
  }

  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapClamp, 0);
  // Blend mode 4 is drawn with blending off.
  bdSetRenderState(BDRENDERSTATE_BLENDING, v->blendMode != 4 ? 1 : 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(v->blendMode), 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetTexture(0, fEffectTexture(v->arcTexture));
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetObjectMatrix(object);

  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  const int n = clampPoints(v->pointsPerArc);
  for (int arc = 0; arc < v->arcCount; ++arc) {
    // Each arc has its own chance per frame, so the number seen varies up to the arc count.
    if (draw() > v->drawChance) continue;
    if (!endTransform) {
      // The spread is a full angle about the axis: 90 gives -45 to 45 degrees. Row 2 of the
      // rotation is then the direction, taken at the nominal length.
      const float ay = v->spreadY * kDegrees * (draw() - 0.5f);
      const float ax = v->spreadX * kDegrees * (draw() - 0.5f);
      float m[4][4];
      bmVanillaMatXYRotation(m, ax, ay);
      for (int c = 0; c < 3; ++c) d[c] = nominal * m[2][c];
      arcFrame(d, frame);
    }
    // Four control points lie at 0, 1/3, 2/3 and 1 of the way, each pushed sideways to a random
    // angle on its circle. With d = (90, 0, 0) they stand at x = 0, 30, 60 and 90, and the offsets
    // are across X.
    float control[4][3];
    float off[3];
    offset(off, frame, v->start.radius * k, kTwoPi * draw());
    for (int c = 0; c < 3; ++c) control[0][c] = off[c];
    offset(off, frame, v->middle.radius * k, kTwoPi * draw());
    for (int c = 0; c < 3; ++c) control[1][c] = d[c] / 3.0f + off[c];
    offset(off, frame, v->middle.radius * k, kTwoPi * draw());
    for (int c = 0; c < 3; ++c) control[2][c] = 2.0f * d[c] / 3.0f + off[c];
    offset(off, frame, v->end.radius * k, kTwoPi * draw());
    for (int c = 0; c < 3; ++c) control[3][c] = d[c] + off[c];

    int available = 0;
    auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0)) : nullptr;
    if (!out) continue;
    // The strip needs two vertices a point and some spare: 32 points are drawn only with room for
    // at least 67. The lock is still closed, with nothing to draw.
    if (available <= 2 * n + 2) {
      world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
      continue;
    }
    float colour[3][4];
    const TECElectricArcSection* sections[3] = {&v->start, &v->middle, &v->end};
    for (int s = 0; s < 3; ++s)
      for (int c = 0; c < 4; ++c) {
        // Each channel has its own draw, so the result can mix the two colours unevenly, unlike
        // the glow, which uses one draw for all four.
        const float a = sections[s]->colourA[c], b = sections[s]->colourB[c];
        colour[s][c] = a + (b - a) * draw();
      }
    float points[kMaxPoints][4];
    float widths[kMaxPoints];
    int colours[kMaxPoints][4];
    for (int j = 0; j < n; ++j) {
      const float t = float(j) / float(n - 1);
      // The parameter picks a table entry: with 5 points, the second has t = 0.25 and index 50.
      const int i = std::clamp(int(float(kBezierSteps) * t), 0, kBezierSteps);
      for (int c = 0; c < 3; ++c)
        points[j][c] = control[0][c] * ms_afBezier[0][i] + control[1][c] * ms_afBezier[1][i] +
                       control[2][c] * ms_afBezier[2][i] + control[3][c] * ms_afBezier[3][i];
      points[j][3] = 1.0f;
      float jitter;
      // The first half blends start into middle and the second half middle into end: t = 0.25 is
      // halfway to the middle. Only the middle's width and jitter take the stretch, so a long arc
      // swells between ends of fixed width.
      if (t < 0.5f) {
        const float s = 2.0f * t;
        for (int c = 0; c < 4; ++c) colours[j][c] = int(colour[0][c] * (1.0f - s) + colour[1][c] * s);
        widths[j] = v->start.width * (1.0f - s) + v->middle.width * k * s;
        jitter = v->start.jitter * (1.0f - s) + v->middle.jitter * k * s;
      } else {
        const float s = 2.0f * (t - 0.5f);
        for (int c = 0; c < 4; ++c) colours[j][c] = int(colour[1][c] * (1.0f - s) + colour[2][c] * s);
        widths[j] = v->middle.width * k * (1.0f - s) + v->end.width * s;
        jitter = v->middle.jitter * k * (1.0f - s) + v->end.jitter * s;
      }
      float push[3];
      push[2] = 2.0f * draw() - 1.0f;
      push[1] = 2.0f * draw() - 1.0f;
      push[0] = 2.0f * draw() - 1.0f;
      // The push has a random direction and a length from 0 to the jitter at this point. The first
      // and last points are moved too, so an arc may start a little off the node. A push of length
      // zero is skipped to avoid dividing by it.
      const float scale = jitter * draw();
      const float l = length3(push);
      if (l > 0.0f)
        for (int c = 0; c < 3; ++c) points[j][c] += push[c] * scale / l;
    }
    const int written = UtilPlotMultiStreak3D(n, points, widths, colours, out, 0, 0, 0, 1);
    // Fewer than four vertices make no segment, so nothing is drawn, but the buffer is still
    // unlocked.
    world->UnlockAndDraw3DVertexBuffer(written >= 4 ? written : 0, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
  }

  if (v->glowMaxSize > 0.0f) {
    bdSetTexture(0, fEffectTexture(v->glowTexture));
    // Glows are placed by world positions, so the arcs' object matrix must go first.
    bdSetIdentityObjectMatrix();
    int available = 0;
    auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0)) : nullptr;
    if (v->glowDepthBias != 0.0f) bdSetZBias(v->glowDepthBias);
    int count = 0;
    auto sprite = [&](const float* at) {
      const float r = draw();
      int c[4];
      for (int i = 0; i < 4; ++i)
        c[i] = int(float(v->glowColourA[i]) + (float(v->glowColourB[i]) - float(v->glowColourA[i])) * r);
      const float size = v->glowMinSize + (v->glowMaxSize - v->glowMinSize) * draw();
      const float rotation = kTwoPi * draw();
      // Writes four vertices without checking for room; the callers below test for 4 and then 8.
      UtilPlotFlatSprite3D(at, size, rotation, 0, 0, c[0], c[1], c[2], c[3], out + count);
      count += 4;
    };
    if (out && available >= 4) {
      const float start[4] = {p[0], p[1], p[2], 1.0f};
      sprite(start);
      // With an end, the arc loop leaves d alone, so it still holds the offset to that end, height
      // included.
      if (endTransform && available >= 8) {
        const float end[4] = {p[0] + d[0], p[1] + d[1], p[2] + d[2], 1.0f};
        sprite(end);
      }
    }
    if (out) world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_QUADLIST, kLabel);
    if (v->glowDepthBias != 0.0f) bdSetZBias(0.0f);
  }
  // Puts back the texture wrap and object matrix changed above, for whatever draws next.
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapRepeat, 0);
  bdSetIdentityObjectMatrix();
  bHoldRand = saved;
}

CFWorldNode* NodeFactory_CFxElectric() { return gNodeFactory<CFxElectric>(); }

// ---------------------------------------------------------------------------------------------------------------
// The ladder.

CFxJacobsLadder::CFxJacobsLadder() {
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  ladderTransform = GAME_NEW CFTransform(origin, 0);
}

CFxJacobsLadder::~CFxJacobsLadder() {
  // The end is the ladder's own transform, whose one reference the ladder keeps.
  endTransform = nullptr;
  FreeRails();
  if (ladderTransform) ladderTransform->Release(FREF_STRONG);
  ladderTransform = nullptr;
}

const TECJacobsLadderEffectParameters* CFxJacobsLadder::LadderValues() const {
  return fJacobsLadderEffectParameters(currentParameters);
}

// Both arrays hold railPoints entries, so the count may only be cleared after the loops.
void CFxJacobsLadder::FreeRails() {
  for (CFTransform** rail : {startRail, endRail}) {
    if (!rail) continue;
    for (int i = 0; i < railPoints; ++i)
      if (rail[i]) rail[i]->Release(FREF_STRONG);
    delete[] rail;
  }
  startRail = endRail = nullptr;
  railPoints = 0;
}

// Takes all points or none: a missing one is found before anything is allocated, and the ladder is
// left without rails. The arrays passed in must not be the ladder's own, as those are freed first.
// Each point gets a strong reference.
void CFxJacobsLadder::SetRails(CFTransform* const* start, CFTransform* const* end, int count) {
  FreeRails();
  if (count < 1 || !start || !end) return;
  for (int i = 0; i < count; ++i)
    if (!start[i] || !end[i]) {
      bkPrintf("CFxJacobsLadder::SetRails: WARNING - a rail point is missing, the ladder stays idle\n");
      return;
    }
  startRail = GAME_NEW CFTransform*[count];
  endRail = GAME_NEW CFTransform*[count];
  if (!startRail || !endRail) {
    delete[] startRail;
    delete[] endRail;
    startRail = endRail = nullptr;
    return;
  }
  for (int i = 0; i < count; ++i) {
    startRail[i] = start[i];
    endRail[i] = end[i];
    startRail[i]->AddRef(FREF_STRONG);
    endRail[i]->AddRef(FREF_STRONG);
  }
  railPoints = count;
}

void CFxJacobsLadder::PostLoadFixup(CFMode_World* world, int pass) {
  CFxElectric::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (ladderTransform) {
    SetEndPoint(ladderTransform, 0.0f);
    // SetEndPoint added a reference to the one held since construction. Dropping it leaves the
    // single one that the destructor releases.
    if (endTransform == ladderTransform) ladderTransform->Release(FREF_STRONG);
  }
  const TECJacobsLadderEffectParameters* v = LadderValues();
  // With railsOff the class's nodes are not read, and rails given through SetRails stay in place.
  if (v && !v->railsOff) {
    FreeRails();
    CFWorldNode* nodes[4] = {v->startRail1.node, v->startRail2.node, v->endRail1.node, v->endRail2.node};
    const bool all = std::all_of(nodes, nodes + 4, [](CFWorldNode* n) { return n && n->currentTransform; });
    if (!all) {
      bkPrintf("CFxJacobsLadder::PostLoadFixup: WARNING - a rail node is missing, the ladder stays idle\n");
    } else if (ladderTransform) {
      CFTransform* const start[2] = {nodes[0]->currentTransform, nodes[1]->currentTransform};
      CFTransform* const end[2] = {nodes[2]->currentTransform, nodes[3]->currentTransform};
      SetRails(start, end, 2);
    }
  }
  climbDirection = 1;
  climbProgress = 0.0f;
  climbing = 1;
}

void CFxJacobsLadder::Update() {
  const TECJacobsLadderEffectParameters* v = LadderValues();
  // Without rails the arc's update is skipped too, so no new seed or end is chosen.
  if (railPoints <= 0 || !v) return;
  // A climb time of 0 or less has no speed: the ladder holds where it is.
  if (!v->paused && v->climbTime > 0.0f) {
    // Progress runs from 0 to 1 over the climb time: with 4 seconds, a frame of 0.5 adds 0.125.
    climbProgress += float(climbDirection) * CFSystem::deltaTSeconds / v->climbTime;
    if (climbProgress > 1.0f) {
      if (v->endMode == JACOBSLADDER_BOUNCE) {
        climbDirection = -1;
        // The overshoot is reflected: 1.1 becomes 0.9 on the way down, and -0.1 becomes 0.1 at the
        // bottom.
        climbProgress = 2.0f - climbProgress;
      } else if (v->endMode == JACOBSLADDER_STOP) {
        // The ends stay at the top while the arc's update goes on, so the arc keeps changing
        // there.
        climbProgress = 1.0f;
        climbing = 0;
      } else if (v->endMode == JACOBSLADDER_RESTART) {
        // The overshoot is kept, so 1.1 goes on from 0.1.
        climbProgress -= 1.0f;
      }
    } else if (climbProgress < 0.0f) {
      if (v->endMode == JACOBSLADDER_BOUNCE) {
        climbDirection = 1;
        climbProgress = -climbProgress;
      } else if (v->endMode == JACOBSLADDER_STOP) {
        climbProgress = 0.0f;
        climbing = 0;
      } else if (v->endMode == JACOBSLADDER_RESTART) {
        climbProgress += 1.0f;
      }
    }
    // A jump of more than a whole climb in one frame still lands on the rails.
    climbProgress = std::clamp(climbProgress, 0.0f, 1.0f);
  }
  // Progress is spread evenly over the segments, whatever their lengths: with 4 points, 0.5 gives
  // 1.5, which is halfway along segment 1.
  const float along = climbProgress * float(railPoints - 1);
  const int seg = std::clamp(int(along), 0, railPoints - 1);
  float start[4], end[4];
  // The last point has no successor to blend with. A rail of a single point also ends up here.
  if (seg >= railPoints - 1) {
    std::copy(startRail[railPoints - 1]->position, startRail[railPoints - 1]->position + 4, start);
    std::copy(endRail[railPoints - 1]->position, endRail[railPoints - 1]->position + 4, end);
  } else {
    const float u = along - float(seg);
    for (int c = 0; c < 4; ++c) {
      start[c] = startRail[seg]->position[c] + (startRail[seg + 1]->position[c] - startRail[seg]->position[c]) * u;
      end[c] = endRail[seg]->position[c] + (endRail[seg + 1]->position[c] - endRail[seg]->position[c]) * u;
    }
  }
  CFTransform* local = nextTransform ? nextTransform : currentTransform;
  if (local) {
    std::copy(start, start + 4, local->position);
    local->flags |= FTRANSFORM_CHANGED;
  }
  std::copy(end, end + 4, ladderTransform->position);
  ladderTransform->flags |= FTRANSFORM_CHANGED;
  // Runs last, so that the node's update and the conductor search follow the new positions.
  CFxElectric::Update();
}

CFWorldNode* NodeFactory_CFxJacobsLadder() { return gNodeFactory<CFxJacobsLadder>(); }

// ---------------------------------------------------------------------------------------------------------------
// The conductors.

CRefPointElectricConductor::~CRefPointElectricConductor() { RemoveEntry(); }

void CRefPointElectricConductor::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Joins the list of the world being loaded, where arcs search; without a manager the node
  // remains a plain reference point.
  if (CElectricConductorManager* manager = gElectricConductorManagerOf(world)) manager->conductors.AddEntry(this, 1);
}

float CRefPointElectricConductor::Weight() const {
  const TECRefPointElectricConductorParameters* v = fElectricConductorSettings(entityClass);
  // A node without conductor settings counts at half weight, so it seems twice as far away as one
  // of weight 1.
  return v ? v->conductivity : 0.5f;
}

CFWorldNode* NodeFactory_CRefPointElectricConductor() { return gNodeFactory<CRefPointElectricConductor>(); }
