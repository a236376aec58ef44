#include "nodes/CFWorldNodeProp.h"

#include <cstring>

#include "framework/CFActorResource.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kClientTag = 0x1001;
// The collision-mesh resource type ("CMES").
constexpr EFResourceClientType kCollisionMesh = static_cast<EFResourceClientType>(7);

void release(CFResourceClient* client) {
  if (client) client->Release();
}
}  // namespace

CFWorldNodeProp::CFWorldNodeProp(EFWorldNodeType type) : CFWorldNodeAdvanced(type, 0) {
  pollingFlags |= FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_FOREGROUND;
}

CFWorldNodeProp::~CFWorldNodeProp() {
  // The mode may hold the clients past this node: they must not name it once it is gone.
  if (actorResource) actorResource->ownerNode = nullptr;
  if (collisionResource) collisionResource->ownerNode = nullptr;
  release(actorResource);
  release(collisionResource);
}

CFActorResource* CFWorldNodeProp::CreateActorResource(unsigned int packageCrc, char* name) {
  if (animationSlots == 0) return bkNew(kClientTag) CFActorResource(packageCrc, name, 0, 0x28080040);
  if (propFlags & FPROP_USEANIMTREE)
    return bkNew(kClientTag) CFAnimTreeActorResource(packageCrc, name, animationSlots, 0x10080040);
  return bkNew(kClientTag) CFAnimatingActorResource(packageCrc, name, animationSlots, 0x10080040);
}

CFResource* CFWorldNodeProp::CreateCollisionResource(unsigned int packageCrc, char* name) {
  return bkNew(kClientTag) CFResource(packageCrc, name, kCollisionMesh);
}

CFActorResource* CFWorldNodeProp::CreateShadowResource(unsigned int packageCrc, unsigned int nameCrc) {
  return bkNew(kClientTag) CFActorResource(packageCrc, nameCrc, 0, 0x14400040);
}

void CFWorldNodeProp::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  char name[64];
  p->fGetNextInt();  // lightmapped: the lightmap layer is not drawn
  if (p->fGetNextInt() & 1) propFlags |= FPROP_USEANIMTREE;
  animationSlots = static_cast<int8_t>(p->fGetNextInt());
  if (p->fGetNextInt()) p->fGetNextFloat();  // the draw distance
  const int32_t levels = p->fGetNextInt();
  actorDeploy = static_cast<uint8_t>(p->fGetNextInt());
  for (int32_t i = 0; i < levels && !p->fFailed(); ++i) {
    p->fGetNextToken(name, sizeof name);
    const float distance = p->fGetNextFloat();
    if (std::strcmp(name, "<nomesh>") == 0) continue;
    if (!actorResource) {
      actorResource = CreateActorResource(0, name);
      if (!actorResource) continue;
      actorResource->SetTransform(currentTransform);
      actorResource->ownerNode = this;
      propFlags |= FPROP_BOUNDSPENDING;
    }
    actorResource->AddLevelOfDetail(name, distance);
  }
  p->fGetNextToken(name, sizeof name);
  animationCrc = std::strcmp(name, "<nomesh>") == 0 ? 0 : bkStringLwrCRC(name, 0);
  animationDeploy = static_cast<uint8_t>(p->fGetNextInt());
  defaultAnimCrc = p->fGetNextHex8(0);
  if (p->fGetNextInt() & 1) propFlags |= FPROP_DEFAULTANIMFLAG;
  if (p->fGetNextInt() & 1) {
    propFlags |= FPROP_CASTSSHADOW;
    SetPollingFlags(FPOLL_EXTRA, FPOLL_EXTRA);
  }
  p->fGetNextToken(name, sizeof name);
  shadowMeshCrc = std::strcmp(name, "<nomesh>") == 0 ? 0 : bkStringLwrCRC(name, 0);
  shadowDeploy = static_cast<uint8_t>(p->fGetNextInt());
  if (p->fGetNextInt() & 1) propFlags |= FPROP_LIT;
  maxLights = static_cast<int8_t>(p->fGetNextInt());
  if (p->fGetNextInt() & 1) propFlags |= FPROP_OWNLIGHTINGRIG;
  if (p->fGetNextInt() & 1) propFlags |= FPROP_OWNAMBIENT;
  const int32_t spin = p->fGetNextInt();
  if (currentTransform) currentTransform->SetFlags((spin & 1) ? FTRANSFORM_PERFRAMEMOTION : 0u, FTRANSFORM_PERFRAMEMOTION);
  p->fGetNextInt();  // unscaled actor
  p->fGetNextToken(name, sizeof name);
  if (std::strcmp(name, "<merged>") == 0) {
    propFlags |= FPROP_MERGEDCOLLISION;
  } else if (std::strcmp(name, "<nomesh>") != 0 && !p->fFailed()) {
    collisionResource = CreateCollisionResource(0, name);
    if (collisionResource) collisionResource->ownerNode = this;
  }
  collisionDeploy = static_cast<uint8_t>(p->fGetNextInt());
  if (type == FNODETYPE_PROP) p->fGetNextInt();
}

void CFWorldNodeProp::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CFWorldNodeAdvanced::RegisterResourceClients(world, packageA, packageB);
  if (actorResource)
    fRegisterResourceClientEx(actorResource, world, packageA, packageB, static_cast<EFDeployLocation>(actorDeploy), 0);
  if (collisionResource)
    fRegisterResourceClientEx(collisionResource, world, packageA, packageB,
                              static_cast<EFDeployLocation>(collisionDeploy), 0);
}

void CFWorldNodeProp::UnregisterResourceClients() {
  CFWorldNodeAdvanced::UnregisterResourceClients();
  if (!feResourceHandler) return;
  if (actorResource && actorResource->IsRegistered()) feResourceHandler->UnregisterClient(actorResource);
  if (collisionResource && collisionResource->IsRegistered()) feResourceHandler->UnregisterClient(collisionResource);
}

void CFWorldNodeProp::Update() {
  if (actionList) CFWorldNodeAdvanced::Update();
  if (actorResource && actorResource->instance) actorResource->Update(CFSystem::deltaT60ths);
}

void CFWorldNodeProp::Render_Midground(TFRoomViewInfo*) {
  if (!actorResource || !actorResource->instance) return;
  actorResource->PreparePosition();
  actorResource->fRenderSolid();
  actorResource->fRenderCKey();
}

void CFWorldNodeProp::Render_Foreground(TFRoomViewInfo*) {
  if (actorResource && actorResource->instance) actorResource->fRenderAlpha();
}

namespace {
// The animation data of an actor resource came or went: the prop that owns it recomputes its bounds.
void MarkPropBounds(void* ownerNode) {
  auto* node = static_cast<CFWorldNode*>(ownerNode);
  if (node && node->type == FNODETYPE_PROP) static_cast<CFWorldNodeProp*>(node)->propFlags |= FPROP_BOUNDSPENDING;
}
}  // namespace

void fInstallPropOwnerHooks() { feActorOwnerHooks.markPropBounds = MarkPropBounds; }

CFWorldNode* NodeFactory_CFWorldNodeProp() { return bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP); }
