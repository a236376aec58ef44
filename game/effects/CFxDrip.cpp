/*
 * Runs a fixed array of drop records, each tied to one child node, through waiting, forming,
 * falling and landing. The last fix-up pass counts the sources, allocates the array and fills it;
 * the update then steps each record and calls Land when a drop reaches its floor. All drops of a
 * node share one splash copy, so a new landing cuts short the splash before it. Drawing only reads
 * the records, and shows those whose age is not negative.
 */
#include "game/effects/CFxDrip.h"

#include <cmath>
#include <cstring>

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
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

// One block serves all drips. The constructor sets what they have in common, and each draw writes
// its own blend mode before using it.
TBRenderStateBlock CFxDrip::ms_xRenderStateBlock;

namespace {
bool isBox(const CFWorldNode* n) { return n->type == FNODETYPE_TRIGGER && n->subType == FTRIGGER_BOX; }

/// Sources a child holds (reference points and trigger boxes; none for any other node), before any cap.
double sourcesOf(const TECDripEffectParameters& v, const CFWorldNode* c) {
  if (c->type == FNODETYPE_REFERENCEPOINT) return v.sourcesPerPoint;
  if (!isBox(c)) return 0.0;
  if (v.sourcesPerBox) return v.sourcesPerBox;
  const auto* box = static_cast<const CFWorldNodeTriggerBox*>(c);
  const double area = double(box->boxMax[0] - box->boxMin[0]) * double(box->boxMax[2] - box->boxMin[2]);
  // Density counts drops per million square units of the box's top: 3 on a box of 2000 by 1000
  // gives 6. Small boxes still get one source. The result stays a double, so a huge density cannot
  // overflow an int before the cap is applied.
  const double n = std::trunc(0.5 + double(v.density) * area / 1000000.0);
  return n >= 1.0 ? n : 1.0;  // a NaN density too
}

const float* positionOf(const CFWorldNode* n) {
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  return n->currentTransform ? n->currentTransform->position : kOrigin;
}
}  // namespace

CFxDrip::CFxDrip() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_VISIBLE, FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxDrip::~CFxDrip() { bkHeapFree(drops); }

const TECDripEffectParameters& CFxDrip::Values() const {
  return fDripEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxDrip::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  logging = feEnvGetInt("liquidlog", nullptr, 0) & 1;
  const TECDripEffectParameters& v = Values();
  CFWorldNode* splash = v.splashTemplate.node;
  if (gSplashParticleSystemOf(splash)) {
    // The drip works on a copy and leaves the template alone. The copy starts hidden and disabled,
    // and Land moves it and switches it on.
    CFWorldNode* copy = splash->ReplicateNode(this, sector, FWORLDNODEATTACH_SIBLING, const_cast<char*>("CopyOf%s"), 0, 0);
    splashCopy = gSplashParticleSystemOf(copy);
    if (splashCopy) {
      splashCopy->ShowNode(0);
      splashCopy->EnableNode(0);
    }
  } else if (v.splashTemplate.crc != 0) {
    bkPrintf("CFxDrip::PostLoadFixup: WARNING - splash %08X is %s, the drops only stamp decals\n",
             v.splashTemplate.crc, splash ? "not a particle system" : "missing");
  }
  if (v.decalSystem.node && !gLiquidDecalSystemOf(v.decalSystem.node))
    bkPrintf("CFxDrip::PostLoadFixup: WARNING - decal node %08X is not a decal system, ignored\n",
             v.decalSystem.crc);

  // One pass counts, the next fills: each child gets what it asks for while the cap leaves room.
  auto visitChildren = [&](auto&& visit) {
    CFWorldNode* first = firstChild;
    if (!first) return;
    CFWorldNode* c = first;
    do {
      visit(c);
      c = c->nextSibling;
    } while (c && c != first);
  };
  int count = 0;
  bool capped = false;
  visitChildren([&](CFWorldNode* c) {
    const double want = sourcesOf(v, c);
    const int room = DRIP_EFFECT_MAX_DROPS - count;
    if (want > double(room)) capped = true;
    // The comparison is made before the cast: with 4000 already counted, a child asking for 500
    // gets 96 and the capped flag is set.
    count += want < double(room) ? int(want) : room;
  });
  if (capped) bkPrintf("CFxDrip::PostLoadFixup: WARNING - drop sources capped at %d\n", DRIP_EFFECT_MAX_DROPS);
  // A repeated fix-up frees the old array first. The count is zeroed with it, so the early returns
  // below leave an empty drip, not a count without records.
  bkHeapFree(drops);
  drops = nullptr;
  dropCount = 0;
  if (count == 0) return;
  drops = static_cast<TFxDripDrop*>(bkHeapAlloc(unsigned(count) * unsigned(sizeof(TFxDripDrop)), __FILE__, __LINE__,
                                                0x1001));
  if (!drops) {
    bkPrintf("CFxDrip::PostLoadFixup: ERROR - no room for %d drops\n", count);
    return;
  }
  int filled = 0;
  visitChildren([&](CFWorldNode* c) {
    const double want = sourcesOf(v, c);
    // The same request is worked out again, and the filled count stops the loop at the array's end
    // when the cap cut the total.
    for (int i = 0; i < want && filled < count; ++i) {
      TFxDripDrop& d = drops[filled++];
      std::memset(&d, 0, sizeof d);
      d.source = c;
      std::memcpy(d.position, positionOf(c), sizeof d.position);
      d.floorNormal[1] = 1.0f, d.floorNormal[3] = 1.0f;
      d.age = -1.0f;
      // Each drop draws its own first wait, so they do not all fall together: limits of 1 and 3
      // with a fraction of 0.25 give 1.5 seconds.
      d.wait = v.minWait + (v.maxWait - v.minWait) * gLiquidRandomFraction();
      d.floorHeight = DRIP_EFFECT_NO_FLOOR;
    }
  });
  dropCount = filled;
}

void CFxDrip::FindFloor(const float* p, TFxDripDrop& drop) {
  if (gLiquidAltitudeRay(World(), p, DRIP_EFFECT_RAY_RAISE, DRIP_EFFECT_RAY_LENGTH)) {
    // The ray's result is in a shared global array, so the height and normal are copied out at
    // once.
    drop.floorHeight = g_axAltitudeCollInfo[0].point[1];
    std::memcpy(drop.floorNormal, g_axAltitudeCollInfo[0].normal, sizeof drop.floorNormal);
  } else {
    drop.floorHeight = DRIP_EFFECT_NO_FLOOR;
  }
}

void CFxDrip::Update() {
  CFWorldNodeEffect::Update();
  if (CFWorldNodeEffect::deleted) return;
  const TECDripEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  const float fallStep = dt * v.gravity;
  for (int i = 0; i < dropCount; ++i) {
    TFxDripDrop& d = drops[i];
    const bool point = d.source->type == FNODETYPE_REFERENCEPOINT;
    // A reference point looks for its floor before anything else, one ray a frame until one hits,
    // and its wait does not run meanwhile. Once found, the height is kept and no more rays are
    // cast for that drop.
    if (d.floorHeight <= DRIP_EFFECT_NO_FLOOR && point) {
      FindFloor(positionOf(d.source), d);
    } else if (d.age >= 0.0f) {
      d.age += dt;
      if (d.age > v.formingTime) {
        // Gravity is added to the height, so falling needs a negative value. The time since
        // forming ended serves as the fall time: at -1000, 0.1 seconds into the fall, a frame of
        // 0.02 seconds moves the drop by -2.
        d.position[1] += fallStep * (d.age - v.formingTime);
        if (d.position[1] <= d.floorHeight) Land(d);
      } else if (v.formingTime > 0.0f) {
        // Over the whole forming time the drop sinks by one drop size: a size of 6 over 2 seconds
        // is 3 units a second.
        d.position[1] -= v.dropSize * dt / v.formingTime;
      }
    } else {
      d.wait -= dt;
      if (d.wait > 0.0f) continue;
      if (point) {
        std::memcpy(d.position, positionOf(d.source), sizeof d.position);
      } else {
        const auto* box = static_cast<const CFWorldNodeTriggerBox*>(d.source);
        // Two fractions choose a spot on the box's top face in its own space. The matrix then
        // takes it to the world, with the translation in row 3.
        const float r1 = gLiquidRandomFraction();
        const float r2 = gLiquidRandomFraction();
        const float local[3] = {box->boxMin[0] + (box->boxMax[0] - box->boxMin[0]) * r1, box->boxMax[1],
                                box->boxMin[2] + (box->boxMax[2] - box->boxMin[2]) * r2};
        float m[4][4];
        if (box->currentTransform) {
          box->currentTransform->GetMatrix(m);
        } else {
          std::memset(m, 0, sizeof m);
          for (int k = 0; k < 4; ++k) m[k][k] = 1.0f;
        }
        for (int c = 0; c < 3; ++c) d.position[c] = local[0] * m[0][c] + local[1] * m[1][c] + local[2] * m[2][c] + m[3][c];
        d.position[3] = 1.0f;
        // Each new box drop has a new spot, so its floor is searched again. On a miss the drop
        // stays waiting with its time run out, and the next frame tries another spot.
        FindFloor(d.position, d);
      }
      if (d.floorHeight > DRIP_EFFECT_NO_FLOOR) {
        // This wait is for the following drop: it only counts down once landing has set the age
        // back to -1.
        d.wait = v.minWait + (v.maxWait - v.minWait) * gLiquidRandomFraction();
        d.age = 0.0f;
      }
    }
  }
}

void CFxDrip::Land(TFxDripDrop& d) {
  d.age = -1.0f;
  // A frame's step can carry the drop below the floor, so it is put back at floor height before
  // the splash and decal take its position.
  d.position[1] = d.floorHeight;
  ++landings;
  if (CFWorldNodeParticleSystem* s = splashCopy) {
    // Switched off before it is moved and switched on again, so a splash still playing starts over
    // at the new place.
    s->SwitchOff();
    s->UpdateAttachment();
    if (CFTransform* local = s->nextTransform ? s->nextTransform : s->currentTransform) {
      std::memcpy(local->position, d.position, sizeof local->position);
      local->flags |= FTRANSFORM_CHANGED;
      if (s->currentTransform && s->currentTransform != local) {
        std::memcpy(s->currentTransform->position, local->position, sizeof local->position);
        std::memcpy(s->currentTransform->rotation, local->rotation, sizeof local->rotation);
      }
    }
    // The previous position is set to the landing point as well, so the two agree after the jump
    // from the last landing.
    std::memcpy(s->previousEmitterPosition, d.position, sizeof s->previousEmitterPosition);
    s->effectFlags &= ~FEFFECT_REPEAT;
    s->SwitchOn();
    s->emissionTimer = 0.0f;
  }
  if (CDecalSystemAdvanced* decals = gLiquidDecalSystemOf(Values().decalSystem.node)) {
    float at[4];
    // On a level floor at height 100 the decal is placed at 105; on a slope the lift follows the
    // normal.
    for (int c = 0; c < 3; ++c) at[c] = d.position[c] + d.floorNormal[c] * DRIP_EFFECT_DECAL_Y_OFFSET;
    at[3] = 1.0f;
    decals->AddDecal(at, d.floorNormal, 0, 0, 0.0f, 1);
  }
  if (logging) bkPrintf("CFxDrip: landed at %.1f %.1f %.1f\n", d.position[0], d.position[1], d.position[2]);
}

void CFxDrip::Render_Foreground(TFRoomViewInfo*) {
  if (dropCount == 0) return;
  const TECDripEffectParameters& v = Values();
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, unsigned(v.blendMode), 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, v.texture.client ? fEffectTexture(v.texture) : nullptr);
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 0) : nullptr);
  if (!out) return;
  int written = 0;
  // A sprite takes four vertices. With room for 10, two are drawn and the remaining drops are left
  // out this frame.
  for (int i = 0; i < dropCount && available > 3; ++i) {
    const TFxDripDrop& d = drops[i];
    if (d.age < 0.0f) continue;
    // The size grows evenly while forming: at 0.5 of 2 seconds it is a quarter of the full size. A
    // forming time of 0 skips the division and draws full size at once.
    const float size = v.formingTime != 0.0f ? v.dropSize * std::fmin(1.0f, d.age / v.formingTime) : v.dropSize;
    UtilPlotFlatSprite3D(d.position, size, 0.0f, 0, 0, 127, 127, 127, 127, out + written);
    written += 4;
    available -= 4;
  }
  // Reached even when no drop shows, because the locked buffer has to be given back.
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_QUADLIST, const_cast<char*>("3D Verts"));
}

CFWorldNode* NodeFactory_CFxDrip() { return gNodeFactory<CFxDrip>(); }
