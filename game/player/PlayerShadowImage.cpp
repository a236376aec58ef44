// The player's shadow image for classes of shadow kind 2: each frame the
// character (or the prop standing in for it) is drawn flat, seen straight
// along the vertical, into the shared render target, and the class's shadow
// texture is swapped for that target wherever its decals bind it, so that the
// ground shadow takes the character's own outline.
#include <cmath>

#include "actor/actorinstance.h"
#include "actor/meshdraw.h"
#include "actor/rendermodes.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/rendertarget.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeDecalSystem.h"

int usingOriginalTex = 0;

namespace {
constexpr int32_t kShadowImageKind = 2;
constexpr float kDegree = 0.017453292f;
constexpr float kRoll = -1.5707963f;
constexpr uint8_t kHaloShare = 48;  // of 255: the shadow texture's weight under the silhouette
constexpr unsigned kDepthLessOrEqual = 3, kDepthAlways = 7;  // depth comparison codes

/// How far below the source the view stands, and its field of view, by level kind.
float viewDistance(int32_t levelKind) {
  switch (levelKind) {
    case 3:
    case 4:
    case 6: return 18000.0f;
    case 7:
    case 9: return 17000.0f;
    default: return 7000.0f;
  }
}
float viewAngle(int32_t levelKind) { return (levelKind == 7 || levelKind == 9 ? 7.0f : 1.0f) * kDegree; }

CFActorResource* shownActor(CFWorldNode* node) {
  auto* advanced = node && (node->nodeFlags & FNODE_SHOWN) ? dynamic_cast<CFWorldNodeAdvanced*>(node) : nullptr;
  return advanced ? advanced->ActorResource() : nullptr;
}
}  // namespace

void CPropMainCharacter::TakeShadowImage() {
  const TECGameObjectParameters* g = GameObjectSettings();
  shadowImage = g && g->shadowKind == kShadowImageKind ? ms_pxRenderTarget : nullptr;
}

_TBTexture* CPropMainCharacter::ShadowTexture() const {
  const TECGameObjectParameters* g = GameObjectSettings();
  CFWorldNode* own = g && g->useOwnDecalSystem ? g->decalSystemNode.node : nullptr;
  CFWorldNodeDecalSystem* system = own && own->type == FNODETYPE_DECALSYSTEM
                                       ? static_cast<CFWorldNodeDecalSystem*>(own)
                                       : nullptr;
  if (!system && g_globalData.m_pxCurrentWorld) system = g_globalData.m_pxCurrentWorld->m_pxShadowDecalSystem;
  return system ? system->texture : nullptr;
}

CFActorResource* CPropMainCharacter::ShadowSourceActor() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  // The alternative body is tried first, then the bounce's stand-in, then the player's own actor.
  if (m) {
    if (CFActorResource* a = shownActor(m->alternateBodyProp.node)) return a;
    if (CFActorResource* a = shownActor(m->buttBounceProp.node)) return a;
  }
  return ActorResource();
}

int CPropMainCharacter::SwapShadowTextureCallback(_TBTexture*, int, void* data) {
  const auto* player = static_cast<const CPropMainCharacter*>(data);
  if (usingOriginalTex || !player || !player->MainCharacterSettings()) return 1;
  bdSetRenderTargetAsTexture(player->shadowImage, 0);
  return 0;
}

void CPropMainCharacter::ReleaseShadowTexture() {
  // The texture belongs to the decal system and outlives the player: its callback must not.
  if (shadowCallbackTexture) bdSetTextureCallback(shadowCallbackTexture, BTEXCALLBACK_BIND, nullptr, nullptr);
  shadowCallbackTexture = nullptr;
  shadowTextureCallback = 0;
}

void CPropMainCharacter::RenderShadowImage() {
  if (!shadowImage) return;
  CFActorResource* actor = ShadowSourceActor();
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  if (!instance || instance->nodeCount <= 0 || !instance->nodes) return;
  _TBTexture* texture = ShadowTexture();
  if (!shadowTextureCallback && texture) {
    shadowTextureCallback = 1;
    shadowCallbackTexture = texture;
    bdSetTextureCallback(texture, BTEXCALLBACK_BIND, SwapShadowTextureCallback, this);
    bkPrintf("CPropMainCharacter: the shadow image stands in for the shadow texture\n");
  }
  const _TBViewInfo savedView = bViewInfo;
  const float* source = instance->worldMatrix[3];
  const int32_t kind = LevelKind();
  const float below = viewDistance(kind);
  const float angle = viewAngle(kind);
  bdSetRenderTarget(shadowImage, 0, 0, 0, 0, 1.0f, BSETTARGET_CLEARCOLOUR | BSETTARGET_CLEARDEPTH);
  bdSetViewport(0, 0, shadowImage->width, shadowImage->height);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  bdSetViewClipPlanes(below * 0.5f, below * 1.5f);
  bdSetFOV(angle, angle);
  const float eye[4] = {source[0], source[1] - below, source[2], 1.0f};
  const float at[4] = {source[0], source[1], source[2], 1.0f};
  bdSetViewLookAt(eye, at, kRoll);
  bdSetupView();
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, kDepthLessOrEqual, 0);
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 1, 0);
  bdSetTexture(0, nullptr);

  // The silhouette: one flat grey pass, the instance's own modes put back after it.
  int32_t modes[3];
  void* data[3];
  for (int s = 0; s < 3; ++s) modes[s] = instance->renderModes[s], data[s] = instance->renderModeData[s];
  _TBActRenderMode_Colour flat{127, 127, 127, 127};
  baSetActorRenderMode(instance, 0, BACTRENDERMODE_SHADOW, &flat);
  baSetActorRenderMode(instance, 1, BACTRENDERMODE_NONE, nullptr);
  baSetActorRenderMode(instance, 2, BACTRENDERMODE_NONE, nullptr);
  for (int id = 0; id < BDRENDERSTATE_COUNT; ++id) bdLockRenderState(id);
  baDrawActorInstance(instance, BDRAWMASK_SOLID | BDRAWMASK_CKEY | BDRAWMASK_ALPHA);
  for (int id = 0; id < BDRENDERSTATE_COUNT; ++id) bdUnlockRenderState(id);
  for (int s = 0; s < 3; ++s) baSetActorRenderMode(instance, s, EBActRenderMode(modes[s]), data[s]);

  // The shadow texture itself over the whole image, added faintly so that the silhouette keeps its edge inside
  // the texture's soft disc. It lies at the source, facing the view, as wide as the view sees there.
  if (texture) {
    const float half = below * std::tan(0.5f * angle);
    _TBPrimVertex quad[4] = {};
    const float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    for (int i = 0; i < 4; ++i) {
      quad[i].x = source[0] + corners[i][0];
      quad[i].y = source[1];
      quad[i].z = source[2] + corners[i][1];
      quad[i].ny = -1.0f;
      quad[i].r = quad[i].g = quad[i].b = kHaloShare;
      quad[i].a = 127;
      quad[i].u = corners[i][0] > 0.0f ? 1.0f : 0.0f;
      quad[i].v = corners[i][1] > 0.0f ? 1.0f : 0.0f;
    }
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 7, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, kDepthAlways, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    usingOriginalTex = 1;
    bdSetTexture(0, texture);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    usingOriginalTex = 0;
    bdSetTexture(0, nullptr);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, kDepthLessOrEqual, 0);
  }
  bdSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  bViewInfo = savedView;
  bdSetViewport(int(savedView.vpLeft), int(savedView.vpTop), int(savedView.vpWidth), int(savedView.vpHeight));
  bdSetupView();
}
