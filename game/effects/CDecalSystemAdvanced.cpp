/*
 * Lays decals in a fixed array of slots, where a negative age marks a free one, and steps them
 * through the cells of a texture. Initialise builds the cell table and the slots at the first
 * fix-up pass, and Update calls it again as long as slotCount is negative. AddDecal gets its slot
 * from takeSlot, Update ages it, and Render_Foreground draws what is live. firstMaybeFree and
 * oldest are search hints shared between these methods, so code that frees a slot or sets an age
 * must keep them true.
 */
#include "game/effects/CDecalSystemAdvanced.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr int8_t kForegroundLayer = 60;
constexpr unsigned kBlendNormal = 0, kBlendAdditive = 1, kBlendSubtractive = 3;
constexpr unsigned kWrapClamped = 12;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }
}  // namespace

CDecalSystemAdvanced::CDecalSystemAdvanced() {
  classNameCrc = DECALSYSTEMADVANCED_CLASS_CRC;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

CDecalSystemAdvanced::~CDecalSystemAdvanced() { delete[] decals; }

// Reached when the block is not of the plain class. The defaults are built once, on the first
// call, and shared by every system for which no block is found.
const TECDecalSystemAdvancedParameters& CDecalSystemAdvanced::otherValues() const {
  static const TECDecalSystemAdvancedParameters defaults = [] {
    TECDecalSystemAdvancedParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fDecalSystemAdvancedDescriptor.values);
    d.shadowOffset[0] = d.shadowOffset[2] = 2.0f;
    d.shadowOffset[3] = 1.0f;
    return d;
  }();
  const TECDecalSystemAdvancedParameters* p = fDecalSystemAdvancedParameters(entityClass);
  return p ? *p : defaults;
}

bool CDecalSystemAdvanced::Initialise() {
  const TECDecalSystemAdvancedParameters& v = Values();
  const int n = CellCount();
  // Cells to a row, the root rounded down: 16 cells give 4 to a row and a cell of 0.25. The floor
  // of 1 keeps the division valid for a count of 0.
  const int g = std::max(1, int(std::sqrt(float(n))));
  float cell = 1.0f / float(g);
  cellExtent = cell;
  // Cells measured in texels: 64 in a texture 256 wide give a step of 0.25 but an extent of
  // 63/256, one texel short, so that a quad's edge stays off the neighbouring cell.
  if (v.cellTexels != 0) {
    const _TBTexture* texture = v.texture.client ? fEffectTexture(v.texture) : nullptr;
    if (!texture || texture->width <= 0) return false;  // tried again next update
    cell = float(v.cellTexels) / float(texture->width);
    cellExtent = float(v.cellTexels - 1) / float(texture->width);
  }
  for (int i = 0; i < n; ++i) {
    cellU[i] = float(i % g) * cell;
    cellV[i] = float(i / g) * cell;
  }
  delete[] decals;
  decals = nullptr;
  // Stays -1 if the allocation fails, which makes Update try again and Render_Foreground draw
  // nothing. A block with 0 slots ends at 0 instead, with no array and no further tries.
  slotCount = -1;
  firstMaybeFree = 0;
  oldest = -1;
  const int slots = v.slotCount;
  if (slots > 0) {
    decals = GAME_NEW SDecal[slots];
    if (!decals) return false;
    for (int i = 0; i < slots; ++i) {
      std::memset(&decals[i], 0, sizeof decals[i]);
      decals[i].age = -1.0f;
    }
  }
  slotCount = slots;
  return true;
}

void CDecalSystemAdvanced::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  drawLayers[FRENDERPASS_FOREGROUND] = kForegroundLayer;
  logging = feEnvGetInt("particlelog", nullptr, 0) & 1;
  Initialise();
}

void CDecalSystemAdvanced::Update() {
  CFWorldNodeRefPoint::Update();
  if (slotCount < 0 && !Initialise()) return;
  if (logging && ++updates % DECALSYSTEM_LOG_EVERY == 0) {
    int live = 0;
    for (int i = 0; i < slotCount; ++i) live += decals[i].age >= 0.0f;
    bkPrintf("CDecalSystemAdvanced: 0x%08x: %d decals live, %d laid\n", unsigned(nameCrc), live, int(decalsAdded));
  }
  // The ages move below, so the remembered slot and its oldestAge would no longer match.
  oldest = -1;
  const TECDecalSystemAdvancedParameters& v = Values();
  const float dt = CFSystem::deltaT60ths;
  const int cells = CellCount();
  for (int i = 0; i < slotCount; ++i) {
    SDecal& d = decals[i];
    if (d.age < 0.0f) continue;
    float period = v.cellTime;
    if (d.alternate) period /= v.alternateSpeedUp;
    // Time already spent in the current cell. With a period of 10, an age of 19.5 and a step of 1,
    // 9.5 + 1 passes the period and the cell moves on; a long frame still moves it by one cell
    // only.
    const float phase = period != 0.0f ? std::fmod(d.age, period) : d.age;
    d.age += dt;
    if (period == 0.0f || !(phase + dt >= period)) continue;
    d.cell += d.cellStep;
    if (d.cell >= 0 && d.cell < cells) continue;
    // An end mode of no known kind stops as mode 0 does, so the cell stays inside the atlas.
    if (v.endMode == 1) {
      d.cell = 0;
      continue;
    }
    // Mode 2 turns back: with 4 cells, stepping from 3 to 4 reverses the step and puts the cell
    // back at 3, which is thus shown for a second period.
    if (v.endMode == 2) d.cellStep = -d.cellStep;
    d.cell = d.cell < 0 ? 0 : std::max(0, cells - 1);
  }
}

CDecalSystemAdvanced::SDecal* CDecalSystemAdvanced::AddDecal(const float* position, const float* normal, int flip,
                                                            int alternate, float angle, int steal) {
  if (!decals || slotCount <= 0 || !position || !normal) return nullptr;
  SDecal* slot = takeSlot(steal);
  if (!slot) return nullptr;
  const TECDecalSystemAdvancedParameters& v = Values();
  // Callers hand over three components as often as four.
  for (int k = 0; k < 3; ++k) slot->position[k] = position[k], slot->normal[k] = normal[k];
  slot->position[3] = slot->normal[3] = 1.0f;
  // spinByte and growthByte are left as the slot last had them; the derived AddDecal fills them
  // after this returns.
  slot->cell = 0;
  slot->cellStep = 1;
  slot->age = 0.0f;
  slot->flip = flip;
  slot->alternate = alternate;
  slot->size = alternate ? v.size * v.alternateSize : v.size;
  slot->alpha = 127;
  slot->angle = v.randomAngle == 1 ? 2.0f * float(M_PI) * fraction() : angle;
  ++decalsAdded;
  return slot;
}

void CDecalSystemAdvanced::FreeDecal(SDecal& decal) {
  decal.age = -1.0f;
  // The decal must be an element of decals, as its index comes from the pointer. With the hint at
  // 7, freeing slot 2 lowers it to 2, and takeSlot later walks past the live slots after it.
  const int32_t i = int32_t(&decal - decals);
  if (i >= 0 && i < firstMaybeFree) firstMaybeFree = i;
}

CDecalSystemAdvanced::SDecal* CDecalSystemAdvanced::takeSlot(int steal) {
  for (; firstMaybeFree < slotCount; ++firstMaybeFree)
    if (decals[firstMaybeFree].age < 0.0f) {
      oldest = -1;  // laid at age 0, perhaps before the oldest and of its age
      return &decals[firstMaybeFree++];
    }
  if (!steal) return nullptr;
  // The slot taken last is laid again at age 0 and no other age moves: the
  // next slot of the greatest age lies at or after it, else the greatest age
  // is now lower and every slot is looked at again.
  if (oldest >= 0) {
    while (oldest < slotCount && !(decals[oldest].age == oldestAge)) ++oldest;
    if (oldest == slotCount) oldest = -1;
  }
  // Full search, the first slot of the greatest age winning. With ages 5, 9, 9, 3 it takes slot 1;
  // the next steal in the same update goes on to slot 2, and the one after finds no other 9 and
  // searches again, taking slot 0.
  if (oldest < 0) {
    oldest = 0;
    for (int i = 1; i < slotCount; ++i)
      if (decals[i].age > decals[oldest].age) oldest = i;
    oldestAge = decals[oldest].age;
    if (oldestAge != oldestAge) {  // NaN: equal to nothing, so not kept
      const int32_t taken = oldest;
      oldest = -1;
      return &decals[taken];
    }
  }
  return &decals[oldest];
}

void CDecalSystemAdvanced::Render_Foreground(TFRoomViewInfo*) {
  if (slotCount <= 0) return;
  const TECDecalSystemAdvancedParameters& v = Values();
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  struct Pass {
    unsigned blendMode;
    bool displaced;
  };
  Pass passes[2] = {{kBlendNormal, false}, {kBlendSubtractive, true}};
  int passCount = 1;
  switch (v.blendStyle) {
    case 1: passes[0].blendMode = kBlendAdditive; break;
    case 2: passes[0].blendMode = kBlendSubtractive; break;
    case 3:
      passes[0].blendMode = kBlendAdditive;
      passCount = 2;
      break;
    default: break;
  }
  const int cells = CellCount();
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  for (int p = 0; p < passCount; ++p) {
    int available = 0;
    auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 0) : nullptr);
    if (!out) return;
    const float offset[3] = {passes[p].displaced ? v.shadowOffset[0] : 0.0f,
                             passes[p].displaced ? v.shadowOffset[1] : 0.0f,
                             passes[p].displaced ? v.shadowOffset[2] : 0.0f};
    int written = 0;
    for (int i = 0; i < slotCount; ++i) {
      const SDecal& d = decals[i];
      if (d.age < 0.0f) continue;
      // The first quad takes 4 vertices, each later one 6 with its two joining vertices: 3 decals
      // need 16. Decals that do not fit are left out of this pass.
      if (written + (written ? 6 : 4) > available) break;
      float n[3] = {-d.normal[0], -d.normal[1], -d.normal[2]};
      const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (length > 0.0f)
        for (float& c : n) c /= length;
      // The rows are a tangent, the cross product of n with it, and n itself. On flat ground,
      // normal (0, 1, 0), n is (0, -1, 0) and the other two are (-1, 0, 0) and (0, 0, -1), so the
      // decal lies in the XZ plane.
      float m[3][4] = {};
      const float tLength = std::sqrt(n[1] * n[1] + n[0] * n[0]);
      if (tLength > 0.0f) m[0][0] = n[1] / tLength, m[0][1] = -n[0] / tLength;  // a normal along Z leaves it 0
      m[1][0] = n[1] * m[0][2] - n[2] * m[0][1];
      m[1][1] = n[2] * m[0][0] - n[0] * m[0][2];
      m[1][2] = n[0] * m[0][1] - n[1] * m[0][0];
      m[2][0] = n[0], m[2][1] = n[1], m[2][2] = n[2];
      const float at[3] = {d.position[0] + offset[0], d.position[1] + offset[1], d.position[2] + offset[2]};
      _TBPrimVertex* q = out + written + (written ? 2 : 0);
      UtilPlotRotatedQuad3D(at, m, d.size, d.angle, d.flip, 0, 127, 127, 127, d.alpha, q);
      if (cells > 1) {
        const int c = std::clamp(d.cell, 0, cells - 1);
        const float u = cellU[c], w = cellV[c], e = cellExtent;
        const float flipped[4][2] = {{u, w + e}, {u + e, w + e}, {u, w}, {u + e, w}};
        const float plain[4][2] = {{u + e, w + e}, {u, w + e}, {u + e, w}, {u, w}};
        const float(*uv)[2] = d.flip ? flipped : plain;
        for (int k = 0; k < 4; ++k) q[k].u = uv[k][0], q[k].v = uv[k][1];
      }
      // Repeating the last vertex and the next quad's first joins the quads by triangles without
      // area. The second quad has its joint at 4 and 5 and its corners at 6 to 9; starting each
      // quad at an even index keeps the winding equal.
      if (written) {
        out[written] = out[written - 1];
        out[written + 1] = q[0];
        written += 6;
      } else {
        written = 4;
      }
    }
    // No decal was written, but the locked buffer must still be given back.
    if (written < 4) {
      world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
      continue;
    }
    if (p == 0) {
      bdSetTexture(0, v.texture.client ? fEffectTexture(v.texture) : nullptr);
      bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapClamped, 0);
      // Depth is tested but not written, so overlapping decals blend and do not hide each other.
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
      bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    }
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, passes[p].blendMode, 0);
    world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
  }
}

CFWorldNode* NodeFactory_CDecalSystemAdvanced() { return gNodeFactory<CDecalSystemAdvanced>(); }
