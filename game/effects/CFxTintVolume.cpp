/*
 * Tints the scene inside closed meshes in three steps per volume: an alpha fill, a mask drawn from
 * the back mesh, and a tint blended through that mask. Resource registration gives a node its two
 * mesh clients and PostLoadFixup prepares the colour, so both must have run before
 * Render_Foreground has something to draw. The batch callbacks bracket the volumes of a batch and
 * share the frame's set-up through two statics. Sphere volumes replace the per-node meshes with a
 * static pair and add a camera test, whose result Render_Foreground reads back from tintFlags and
 * maskScale.
 */
#include "game/effects/CFxTintVolume.h"

#include <algorithm>
#include <cmath>

#include "actor/actorinstance.h"
#include "actor/meshdraw.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFLightingContext.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "game/core/CGameDisplay.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/EffectBatches.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/MybClear.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "kernel/maths/vector.h"
#include "world/CFWorldSector.h"

// Means something only together with s_frameOfBatch: a value of 1 left from an earlier flip count
// is reset by the next RenderCallback_StartBatch.
int32_t CFxTintVolume::s_drawnBatch = 0;
uint32_t CFxTintVolume::s_frameOfBatch = 0;
// The statics hold the reference the meshes are made with, and each registered sphere node adds
// its own. The first node to unregister gives up the statics' reference and clears them, while the
// other nodes still hold theirs.
CFActorResource* CFxSphereTintVolume::s_frontMesh = nullptr;
CFActorResource* CFxSphereTintVolume::s_backMesh = nullptr;

namespace {
constexpr int kTintLayer = 72;
constexpr uint32_t kBackMeshFlags = 0x24800000u;
constexpr uint32_t kFrontMeshFlags = 0x26000000u;
constexpr uint32_t kNotDrawnFlag = 0x00040000u;
constexpr unsigned kColourWriteAlpha = 16;
constexpr unsigned kBlendCopy = 4;  // source × 1 + destination × 0
constexpr int kFullAlpha = 127;

CFActorResource* newMesh(unsigned int package, uint32_t crc, uint32_t flags) {
  return GAME_NEW CFActorResource(package, crc, 0, int(flags));
}

// Takes ownership of made: with no resource handler it is deleted here, so callers keep the
// returned pointer and must accept null.
CFActorResource* registerMesh(CFActorResource* made, CFMode* mode, int share) {
  if (!made || !feResourceHandler) {
    delete made;
    return nullptr;
  }
  return static_cast<CFActorResource*>(feResourceHandler->RegisterClient(made, mode, share));
}

// Clears the caller's pointer as well, so unregistering and then destroying a node drops its
// reference once.
void release(CFActorResource*& client) {
  if (client) client->Release();
  client = nullptr;
}

// The not-drawn flag overrules the pass flag, here and in drawsSolid.
bool drawsAlpha(const CFActorResource* c) {
  return (c->actorFlags & FACTOR_PASS_ALPHA) && !(c->actorFlags & kNotDrawnFlag);
}
bool drawsSolid(const CFActorResource* c) {
  return (c->actorFlags & FACTOR_PASS_SOLID) && !(c->actorFlags & kNotDrawnFlag);
}

void clearAlpha(int alpha) {
  MybClear(0, 0, 0, alpha, 0.0f, 0, 8, 0, 0, bDisplayInfo.width, bDisplayInfo.height);
}

// The s of the sphere's size: the x scale when uniform, else the largest of the three.
float sphereScale(const CFTransform* t, bool uniform) {
  // The uniform flag is trusted without reading y and z, so OnScaleChange(true) must run after a
  // change that makes the axes differ. Non-uniform scales of 1, 3 and 2 give 3.
  if (uniform) return t->scale[0];
  return std::max({t->scale[0], t->scale[1], t->scale[2]});
}
}  // namespace

CFxTintVolume::CFxTintVolume() { SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND); }

CFxTintVolume::~CFxTintVolume() {
  release(frontMesh);
  release(backMesh);
}

// A node's current parameters take precedence over those of its entity class.
TECTintVolumeEffectParameters* CFxTintVolume::Values() const {
  return fTintVolumeEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxTintVolume::ConvertColour(TECTintVolumeEffectParameters* p) {
  // The block is rewritten in place and may serve several nodes. Without the mark, a second node's
  // fixup would scale the colour again.
  if (!p || p->colourConverted) return;
  p->colourConverted = 1;
  // Read before the switch, since the modes that convert overwrite the block's alpha with 127.
  const int a = p->colour[3];
  switch (p->tintMode) {
    case 1:
      // The tint's strength is folded into the colour: a channel of 200 with alpha 128 becomes 200
      // * 128 / 255 = 100.
      for (int k = 0; k < 3; ++k) p->colour[k] = uint8_t(p->colour[k] * a / 255);
      p->colour[3] = kFullAlpha;
      break;
    case 2:
    case 3:
      // The complement is scaled instead: a channel of 200 with alpha 128 becomes 55 * 128 / 255 =
      // 27, and white becomes 0, which is no tint.
      for (int k = 0; k < 3; ++k) p->colour[k] = uint8_t((255 - p->colour[k]) * a / 255);
      p->colour[3] = kFullAlpha;
      break;
    default: break;  // mode 0, and modes outside 0 to 3, keep the block
  }
}

void CFxTintVolume::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  drawLayers[FRENDERPASS_FOREGROUND] = kTintLayer;
  ConvertColour(Values());
  maskScale = 0.0f;
}

void CFxTintVolume::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  const TECTintVolumeEffectParameters* p = Values();
  CFMode* mode = g_globalData.m_pxCurrentWorld ? static_cast<CFMode*>(g_globalData.m_pxCurrentWorld) : world;
  // A node that already holds a client adds a reference instead of making a second mesh. A zero
  // name CRC leaves the client null, and Render_Foreground then skips the volume.
  auto take = [&](CFActorResource*& client, uint32_t crc, uint32_t flags) {
    if (client)
      client->AddRef();
    else if (p && crc)
      client = registerMesh(newMesh(packageB, crc, flags), mode, 1);
  };
  take(backMesh, p ? p->backMesh.nameCrc : 0u, kBackMeshFlags);
  take(frontMesh, p ? p->frontMesh.nameCrc : 0u, kFrontMeshFlags);
}

void CFxTintVolume::UnregisterResourceClients() {
  CFWorldNode::UnregisterResourceClients();
  release(frontMesh);
  release(backMesh);
}

int CFxTintVolume::TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) {
  // Waits for the instance, which may not exist in the first frames; boundsTaken then stops the
  // work from being repeated. Nodes whose bounds were given keep them.
  if (!boundsTaken && frontMesh && frontMesh->instance) {
    boundsTaken = 1;
    if (!(nodeFlags & FNODE_BOUNDSGIVEN)) {
      const _TBActorInstance* in = frontMesh->instance;
      float m2 = 0.0f;
      for (int k = 0; k < 3; ++k) {
        boundsMin[k] = in->boxMin[k];
        boundsMax[k] = in->boxMax[k];
        // The farther face on each axis counts, because the radius is measured from the node's
        // origin and not from the box's centre. A box from (-1, -3, 0) to (2, 1, 2) gives 2, 3 and
        // 2, so sqrt(17) = 4.12, and 8.25 at a largest scale of 2.
        const float m = std::max(std::fabs(in->boxMin[k]), std::fabs(in->boxMax[k]));
        m2 += m * m;
      }
      const CFTransform* t = currentTransform;
      const float s = t ? std::max({t->scale[0], t->scale[1], t->scale[2]}) : 1.0f;
      boundingRadius = std::sqrt(m2) * s;
    }
  }
  return CFWorldNodeAdvanced::TestVisibility(frustum, view);
}

// The caller must have checked that the mesh has an instance. The transform is attached just for
// this draw, because a sphere's mesh is shared between nodes.
void CFxTintVolume::DrawMesh(CFActorResource* mesh, bool front) {
  mesh->SetTransform(currentTransform);
  mesh->instance->visibility = uint16_t(frustumResult);
  // A shared instance may have been placed by another volume this frame: place it again from this node.
  mesh->actorFlags &= ~FACTOR_PLACED;
  mesh->PreparePosition();
  mesh->PrepareRenderModes();
  // The clients' pass flags come from the mesh's own data at load: an opaque mask mesh has only the solid one.
  const bool solid = front ? drawsSolid(mesh) : !drawsAlpha(mesh) && drawsSolid(mesh);
  if (solid)
    mesh->fRenderSolid();
  else if (drawsAlpha(mesh))
    mesh->fRenderAlpha();
  // Detached again so that the shared client keeps no pointer to this node's transform.
  mesh->SetTransform(nullptr);
}

void CFxTintVolume::Render_Foreground(TFRoomViewInfo*) {
  TECTintVolumeEffectParameters* p = Values();
  // Everything is checked before the first state change, so this return leaves no state locked and
  // no scale altered.
  if (!p || !frontMesh || !backMesh || !frontMesh->instance || !backMesh->instance || !currentTransform) return;
  // Both results belong to a single draw. Without the reset, a sphere the camera has left would go
  // on tinting the whole screen.
  tintFlags &= ~TINTVOLUME_INSIDE;
  maskScale = 0.0f;
  if (p->checkCamera) CheckAndHandleViewpointInside();
  // Wipes the mask an earlier volume left in the alpha. Modes 1 to 3 fill with 127 after
  // ConvertColour, mode 0 with the block's own alpha.
  if (tintFlags & TINTVOLUME_ALPHAFILL) clearAlpha(p->colour[3]);
  bdSetRenderState(BDRENDERSTATE_CULL, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  // The locks hold the depth test and the disabled depth write while DrawMesh prepares the mesh's
  // own render modes.
  bdLockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
  float savedScale[3] = {};
  bool scaled = false;
  CFTransform* t = currentTransform;
  if (tintFlags & TINTVOLUME_MASKPASS) {
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, kBlendCopy, 0);
    // With only alpha written and the copy blend set, the back mesh replaces the filled alpha
    // where it passes the depth test and leaves the picture's colour alone.
    bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kColourWriteAlpha, 0);
    bdLockRenderState(BDRENDERSTATE_BLENDMODE);
    bdLockRenderState(BDRENDERSTATE_BLENDING);
    // Set when the near plane reaches through the sphere's surface. The node's own transform is
    // enlarged for this, so the old scale is saved and put back at the end.
    if (maskScale != 0.0f) {
      scaled = true;
      for (int k = 0; k < 3; ++k) savedScale[k] = t->scale[k], t->scale[k] = maskScale;
      t->scale[3] = 1.0f;
    }
    DrawMesh(backMesh, false);
    // Released because the tint below needs its own blend mode.
    bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
    bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  }
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  switch (p->tintMode) {
    case 0: bdSetRenderState(BDRENDERSTATE_BLENDMODE, 5, 0); break;
    case 1: bdSetRenderState(BDRENDERSTATE_BLENDMODE, 6, 0); break;
    case 2: bdSetRenderState(BDRENDERSTATE_BLENDMODE, 11, 0); break;
    // Shares the blend mode of case 1 but gets the complemented colour, as ConvertColour treats
    // modes 2 and 3 alike.
    case 3: bdSetRenderState(BDRENDERSTATE_BLENDMODE, 6, 0); break;
    default: break;
  }
  const CGameDisplay* display = g_globalData.m_pxCameraMotion;
  // Ends the alpha-only writing of the mask pass, so that the tint reaches the colour channels.
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, display ? unsigned(display->m_nColourWriteMode) : 14u, 0);
  if (!(tintFlags & TINTVOLUME_INSIDE)) {
    bdLockRenderState(BDRENDERSTATE_BLENDMODE);
    bdLockRenderState(BDRENDERSTATE_BLENDING);
    bdLockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    if (CFLightingContext* tint = g_globalData.m_pxLightingContext) {
      // The front mesh gets its tint as ambient light, which is why lighting is switched on just
      // before.
      tint->SetAmbientColour(p->colour[0], p->colour[1], p->colour[2], EFChangeType(5), 60.0f);
      tint->fActivate();
    }
    DrawMesh(frontMesh, true);
    bdUnlockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
    bdUnlockRenderState(BDRENDERSTATE_BLENDING);
    bdUnlockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
    bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
  } else {
    _TBPrimVertex quad[4] = {};
    const float x = bViewInfo.vpHalfWidth, y = bViewInfo.vpHalfHeight;
    // Strip order: the two bottom corners, then the two top ones, so the four vertices make two
    // triangles.
    const float corners[4][2] = {{-x, -y}, {x, -y}, {-x, y}, {x, y}};
    for (int i = 0; i < 4; ++i) {
      quad[i].x = corners[i][0], quad[i].y = corners[i][1], quad[i].z = 0.0f;
      // Converted colours are doubled for the quad, so 100 becomes 200, while mode 0 uses the
      // block's colour as it is.
      const bool doubled = p->tintMode != 0;
      quad[i].r = uint8_t(doubled ? p->colour[0] * 2 : p->colour[0]);
      quad[i].g = uint8_t(doubled ? p->colour[1] * 2 : p->colour[1]);
      quad[i].b = uint8_t(doubled ? p->colour[2] * 2 : p->colour[2]);
      quad[i].a = kFullAlpha;
    }
    // The depth locks must go before the comparison changes to always below. The quad has to cover
    // the screen whatever depth the scene has.
    bdUnlockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
    bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetProjectionMode(0, 0);
    bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetTexture(0, nullptr);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    // The next volume expects this projection, and StartBatch sets it only until a batch of the
    // frame has ended.
    bdSetProjectionMode(1, 0);
  }
  if (scaled)
    for (int k = 0; k < 3; ++k) t->scale[k] = savedScale[k];
}

void CFxTintVolume::RenderCallback_StartBatch(CFMode_World*, void*) {
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  // The set-up runs for the first batch of every frame.
  if (s_frameOfBatch != bFlipCount) {
    s_frameOfBatch = bFlipCount;
    s_drawnBatch = 0;
  }
  // Later batches in the same frame stop here, so the whole-frame alpha fill is not repeated.
  if (s_drawnBatch) return;
  bdSetProjectionMode(1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bSetGlobalAlpha(kFullAlpha);
  bGlobalActorAlphaScale = kFullAlpha;
  bdSetTexture(0, nullptr);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  clearAlpha(kFullAlpha);
}

void CFxTintVolume::RenderCallback_EndBatch(CFMode_World*, void*) {
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  // The band game brings its own lighting back; elsewhere the scene's alpha test returns.
  if (auto* band = static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode)) {
    if (band->m_pxLightingContext) band->m_pxLightingContext->fActivate();
  } else {
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  }
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  // Marks the frame's set-up as done. The flip count is stored too, so that the mark lapses with
  // the next frame.
  s_frameOfBatch = bFlipCount;
  s_drawnBatch = 1;
}

void CFxSphereTintVolume::PostLoadFixup(CFMode_World* world, int pass) {
  CFxTintVolume::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber || !currentTransform) return;
  currentTransform->SetFlags(0xFFFFFFFFu, FTRANSFORM_HAS_SCALE);
  OnScaleChange(true);
}

// With force, the shape is judged anew and the bounds follow. Without it, only the radius for the
// camera test is refreshed, using the uniform flag from the last forced call.
void CFxSphereTintVolume::OnScaleChange(bool force) {
  CFTransform* t = currentTransform;
  if (!t) return;
  if (force) {
    uniformScale = (t->scale[0] == t->scale[1] && t->scale[1] == t->scale[2]) ? 1 : 0;
    // Turning a uniformly scaled sphere changes nothing, so its rotation is left out; unequal axes
    // need it.
    t->SetFlags(uniformScale ? 0u : 0xFFFFFFFFu, FTRANSFORM_HAS_ROTATION);
    boundingRadius = sphereScale(t, uniformScale) * CECSphereLightEffect::guideSphere;
  }
  const TECTintVolumeEffectParameters* p = Values();
  if (p && p->checkCamera) radius = sphereScale(t, uniformScale) * CECSphereLightEffect::guideSphere;
}

void CFxSphereTintVolume::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  const TECTintVolumeEffectParameters* p = Values();
  CFMode* mode = g_globalData.m_pxCurrentWorld ? static_cast<CFMode*>(g_globalData.m_pxCurrentWorld) : world;
  CFMode_World* shared = g_globalData.m_pxCurrentWorld ? g_globalData.m_pxCurrentWorld : world;
  const unsigned int globalPackage = fSectorLocation(shared ? shared->globalSector : nullptr);
  if (p && !s_backMesh && p->backMesh.nameCrc)
    s_backMesh = registerMesh(newMesh(globalPackage, p->backMesh.nameCrc, kBackMeshFlags), mode, 0);
  if (p && !s_frontMesh && p->frontMesh.nameCrc)
    s_frontMesh = registerMesh(newMesh(globalPackage, p->frontMesh.nameCrc, kFrontMeshFlags), mode, 0);
  // Plain copies so far; the references are added at the end. The base call goes to CFWorldNode
  // directly, because the tint volume's own version would also act on these pointers.
  frontMesh = s_frontMesh;
  backMesh = s_backMesh;
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  // The tint volume's steps: each shared client is held, so each takes a reference of this node.
  if (backMesh) backMesh->AddRef();
  if (frontMesh) frontMesh->AddRef();
}

void CFxSphereTintVolume::UnregisterResourceClients() {
  CFWorldNode::UnregisterResourceClients();
  release(frontMesh);
  release(backMesh);
  release(s_backMesh);
  release(s_frontMesh);
}

void CFxSphereTintVolume::CheckAndHandleViewpointInside() {
  CGameDisplay* display = g_globalData.m_pxCameraMotion;
  if (!display || !currentTransform) return;
  const float* centre = display->NearPlaneCentre();
  const float h = display->NearPlaneHalfDiagonal();
  // The margin covers the near plane's corners plus 1.2 % of the radius. A half diagonal of 4 and
  // a radius of 100 give 5.2.
  const float m = h + 0.012f * radius;
  const float d2 = bmVanillaVectorSquaredDistance(currentTransform->position, centre);
  // Compared squared, so spheres far from the camera cost no square root. With the numbers above,
  // a centre closer than 105.2 counts as inside.
  if (d2 >= (radius + m) * (radius + m)) return;
  tintFlags |= TINTVOLUME_INSIDE;
  const float d = std::sqrt(d2);
  // Dividing by guideSphere turns a radius back into a scale. At distance 98 the mask sphere grows
  // to radius 103.2; at distance 50 the reach is 55.2, so maskScale stays 0 and the node's own
  // scale serves.
  if (d + m > radius) maskScale = (d + m) / CECSphereLightEffect::guideSphere;
}

void gInstallTintVolumeBatch() {
  g_tintVolumeBatchHooks =
      TTintVolumeBatchHooks{CFxTintVolume::RenderCallback_StartBatch, CFxTintVolume::RenderCallback_EndBatch};
}

CFWorldNode* NodeFactory_CFxTintVolume() { return gNodeFactory<CFxTintVolume>(); }
CFWorldNode* NodeFactory_CFxSphereTintVolume() { return gNodeFactory<CFxSphereTintVolume>(); }
