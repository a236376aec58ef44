#include "nodes/CFWorldNodeMeshOverlay.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/effect_drawing.h"
#include "nodes/fOverlayClients.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kRoot2 = 1.41421356f;
constexpr int kAnimatedFlags = 0x3C480040, kPlainFlags = 0x2C480040;
constexpr uint32_t kSuppressDrawing = 0x00040000u;  // set by the actor's user: the passes leave it out

bool drawable(const CFActorResource* a, uint32_t pass) { return (a->actorFlags & pass) && !(a->actorFlags & kSuppressDrawing); }

// Half the diagonal of the box about the origin that holds the instance's box.
float instanceRadius(const _TBActorInstance* instance) {
  float squared = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float m = std::fmax(std::fabs(instance->boxMin[k]), std::fabs(instance->boxMax[k]));
    squared += m * m;
  }
  return std::sqrt(squared);
}
}  // namespace

CFWorldNodeMeshOverlay::CFWorldNodeMeshOverlay()
    : CFWorldNodeOverlay(3), camera(bkNew(kObjectTag) CFCamera("CFCamera", 0xE0000000u)) {}

CFWorldNodeMeshOverlay::~CFWorldNodeMeshOverlay() {
  if (camera) camera->Release();
  camera = nullptr;
  // Still held when the node never got as far as unregistering (a script that failed after its record).
  if (actor) {
    if (actor->ownerNode == this) actor->ownerNode = nullptr;
    actor->Release();
  }
  actor = nullptr;
}

void CFWorldNodeMeshOverlay::ParseNode(CFMode_World* world) {
  CFWorldNodeOverlay::ParseNode(world);
  CFWorldFileParser* p = world;
  if (p->fGetNextInt()) {
    const int32_t animated = p->fGetNextInt();
    int32_t tree = 0;
    uint32_t defaultAnim = 0;
    if (animated) {
      tree = p->fGetNextInt();
      defaultAnim = p->fGetNextHex8(0);
    }
    const int32_t levels = p->fGetNextInt();
    if (levels < 0 || levels > FACTOR_MAX_LEVELS) {
      char why[160];
      std::snprintf(why, sizeof why, "mesh overlay \"%s\": level-of-detail count %d outside 0 to %d",
                    world->nodeName ? world->nodeName : "?", levels, FACTOR_MAX_LEVELS);
      world->fRefuseScript(why);
      world->failed = 1;
      return;
    }
    actorDeploy = p->fGetNextInt();
    if (actor) actor->Release();
    if (!animated)
      actor = bkNew(kObjectTag) CFActorResource(0, 0u, 0, kPlainFlags);
    else if (tree)
      actor = bkNew(kObjectTag) CFAnimTreeActorResource(0, 0u, animated, kAnimatedFlags);
    else
      actor = bkNew(kObjectTag) CFAnimatingActorResource(0, 0u, animated, kAnimatedFlags);
    if (actor) actor->ownerNode = this;
    for (int32_t i = 0; i < levels && !p->fFailed(); ++i) {
      char name[64];
      fReadToken(p, "CFWorldNodeMeshOverlay", "mesh", name, sizeof name);
      const float distance = p->fGetNextFloat();
      if (actor && std::string_view(name) != "<nomesh>") actor->AddLevelOfDetail(name, distance);
    }
    if (animated && actor) static_cast<CFBaseAnimActorResource*>(actor)->SetDefaultAnim(defaultAnim, 0, 1);
  }
  fieldOfView = p->fGetNextFloat();
  cameraDistance = p->fGetNextFloat();
}

void CFWorldNodeMeshOverlay::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                     unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  if (actor)
    actor = static_cast<CFActorResource*>(
        fRegisterResourceClientEx(actor, world, packageA, packageB, static_cast<EFDeployLocation>(actorDeploy), 0));
}

void CFWorldNodeMeshOverlay::UnregisterResourceClients() {
  // Forgotten as well as released: a later registration has no client to show rather than a freed one.
  if (actor) actor->Release();
  actor = nullptr;
  CFWorldNode::UnregisterResourceClients();
}

void CFWorldNodeMeshOverlay::takeActor(CFActorResource* client) {
  CFResourceClient* taken = fShareOrReplicateClient(client, World());
  if (!taken) return;
  if (actor) actor->Release();
  actor = static_cast<CFActorResource*>(taken);
}

void CFWorldNodeMeshOverlay::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeOverlay::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeMeshOverlay*>(copyNode);
  copy->actorDeploy = actorDeploy;
  if (!actor) return;
  copy->takeActor(actor);
  copy->fieldOfView = fieldOfView;
  copy->cameraDistance = cameraDistance;
  copy->fixedCamera = fixedCamera;
}

void CFWorldNodeMeshOverlay::InitialiseFromStructure(void* init) {
  if (!init) return;
  const auto* s = static_cast<const TFMeshOverlayStructure*>(init);
  actorDeploy = s->actorDeploy;
  if (!s->actor) return;
  takeActor(s->actor);
  if (s->overlaySet) {
    ReattachNode(s->overlaySet, nullptr);
    s->overlaySet->AddOverlay(this);
  }
  fieldOfView = s->fieldOfView != 0.0f ? s->fieldOfView : 45.0f;
  cameraDistance = s->cameraDistance != 0.0f ? s->cameraDistance : 10.0f;
}

void CFWorldNodeMeshOverlay::Render() {
  const float X = feSystem ? float(feSystem->width) : 640.0f, Y = feSystem ? float(feSystem->height) : 480.0f;
  const float w = width, h = height;
  const float left = X * 0.5f + objectMatrix[3][0] - X * w * anchorX / 640.0f;
  const float top = Y * 0.5f - objectMatrix[3][1] - Y * h * anchorY / 480.0f;
  const float pixelsW = w * X / 640.0f, pixelsH = h * Y / 480.0f;
  const int vw = pixelsW > 1.0f ? int(pixelsW) : 1, vh = pixelsH > 1.0f ? int(pixelsH) : 1;
  bdSetViewport(int(left), int(top), vw, vh);
  bdSetProjectionMode(1, 0);
  bdSetObjectMatrix(bIdentityMatrix);
  if (!fEffectOwnRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
  }
  // The overlay's camera sets its own field of view and clip planes; a current camera that does not manage them
  // would leave them to whatever the frame draws after the overlay.
  const float hFov = bViewInfo.hFov, vFov = bViewInfo.vFov, nearClip = bViewInfo.nearClip, farClip = bViewInfo.farClip;
  if (actor && actor->instance && actor->instance->actor) drawActor(left, top, vw, vh);
  if (CFDisplayContext* context = feCurrentDisplayContext) {
    const int32_t* v = context->viewport;
    bdSetViewport(v[0], v[1], v[2], v[3]);
  }
  bdSetFOV(hFov, vFov);
  bdSetViewClipPlanes(nearClip, farClip);
  if (fCurrentCamera) fCurrentCamera->SetupView(fCurrentCamera->context);
  // The actor bound textures of its own: the next overlay binds whatever it draws with, even none.
  CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
}

void CFWorldNodeMeshOverlay::drawActor(float left, float top, int vw, int vh) {
  _TBActorInstance* instance = actor->instance;
  CFTransform* eye = camera->transform;
  if (!fixedCamera) {
    const float d = cameraDistance != 0.0f ? cameraDistance : kRoot2 * instanceRadius(instance);
    eye->position[0] = 0.0f, eye->position[1] = 0.0f, eye->position[2] = -d, eye->position[3] = 1.0f;
    eye->flags |= FTRANSFORM_CHANGED;
  }
  camera->SetFov(fieldOfView, width > 0.0f ? fieldOfView * height / width : fieldOfView, FCHANGE_IMMEDIATE, 1.0f);
  camera->SetupView(nullptr);
  // The rectangle's fraction of a pixel, moved into the view as an offset of the actor.
  const float fx = left - std::trunc(left), fy = top - std::trunc(top);
  const float z = eye->position[2];
  const float thetaH = camera->hFov * kDegrees;
  const float thetaV = camera->vFov != 0.0f ? camera->vFov * kDegrees : 0.75f * thetaH;
  const float ox = 0.5f * kRoot2 * z * fx / (float(vw) * std::cos(thetaH * 0.5f));
  const float oy = 0.5f * kRoot2 * z * fy / (float(vh) * std::cos(thetaV * 0.5f));
  if (CFTransform* t = actor->transform) {
    float centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = 0.5f * (instance->boxMin[k] + instance->boxMax[k]);
    t->position[0] = ox - centre[0], t->position[1] = oy - centre[1], t->position[2] = -centre[2];
    t->position[3] = 1.0f;
    bmVanillaEulerToQuatZYX(t->rotation, properties[2].value * kDegrees, properties[3].value * kDegrees,
                            properties[FOVERLAY_ROTATION].value * kDegrees);
    t->scale[0] = properties[FOVERLAY_XSCALE].value;
    t->scale[1] = properties[FOVERLAY_YSCALE].value;
    t->scale[2] = properties[FOVERLAY_XSCALE].value;
    t->flags |= FTRANSFORM_CHANGED | FTRANSFORM_HAS_SCALE;
  }
  actor->Update(CFSystem::deltaT60ths);
  // Placed from the transform just set, whatever the frame's actor list did with it before.
  actor->actorFlags = (actor->actorFlags | FACTOR_PLACE_ALWAYS) & ~FACTOR_PLACED;
  actor->PreparePosition();
  actor->PrepareNodes();
  instance->visibility = 1;
  if (drawable(actor, FACTOR_PASS_SOLID)) actor->fRenderSolid();
  if (drawable(actor, FACTOR_PASS_CKEY)) actor->fRenderCKey();
  if (drawable(actor, FACTOR_PASS_ALPHA)) actor->fRenderAlpha();
}

CFWorldNode* NodeFactory_CFWorldNodeMeshOverlay() { return bkNew(kObjectTag) CFWorldNodeMeshOverlay(); }
