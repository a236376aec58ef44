/*
 * Draws a world node's mesh in the midground, foreground and shadow passes, with optional lightmap
 * layer, collision mesh, animation and lighting rig. ParseNode turns a script record into flags,
 * CRCs and unregistered resource clients; RegisterResourceClients then registers or shares them,
 * and a replica joins at that step with the copies fReplicateNodeData made. After that Update
 * advances the actors and queues their preparation on the world, TestVisibility computes bounds
 * still pending, and the render methods draw only once an instance exists. The node holds its
 * clients until the destructor releases them. A list shared by all props keeps names for one error
 * message.
 */
#include "nodes/CFWorldNodeProp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/lights.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fEngineVerbs.h"

namespace {
// Heap tag of the namings and resource clients allocated here; the node itself gets another tag in
// its factory.
constexpr unsigned short kClientTag = 0x1001;
// The collision-mesh resource type ("CMES").
constexpr EFResourceClientType kCollisionMesh = static_cast<EFResourceClientType>(7);
// Depth bias in force only while the lightmap layer draws; Render_Midground sets it back to 0
// afterwards.
constexpr float kLightmapBias = -0.02f;
// The modulating blend of the lightmap layer: twice the source colour times the destination's.
constexpr unsigned int kModulate2x = 2;

// Accepts null, but leaves the caller's pointer as it was, so the caller must clear it if it can
// be read again.
void release(CFResourceClient* client) {
  if (client) client->Release();
}

// The placeholder a record carries where a mesh name is absent; the match is exact, including
// case.
bool isNoMesh(const char* name) { return std::strcmp(name, "<nomesh>") == 0; }

// The names of the props' actors and nodes, from their records until the world's packages are in (a prop
// keeps only their CRCs): said by name should an actor be on no package.
struct ActorNaming {
  // Only compared as a key, never followed.
  const CFWorldNodeProp* prop;
  ActorNaming* next;
  // The fixed words take 19 characters and the node name at most 63, so with a full actor name the
  // text needs FPROP_MESHNAMESIZE + 82 bytes including its terminator, and fits.
  char text[FPROP_MESHNAMESIZE + 96];
};
// Head of the list, newest first. An entry leaves it through takeActorNaming, either when the
// global package has loaded or when the prop is destroyed.
ActorNaming* actorNamings = nullptr;

// When memory is short nothing is kept: the prop still works and only the later error message is
// lost.
void keepActorNaming(const CFWorldNodeProp* prop, const char* actor, const char* node) {
  auto* naming = static_cast<ActorNaming*>(bkMalloc(sizeof(ActorNaming), kClientTag));
  if (!naming) return;
  naming->prop = prop;
  std::snprintf(naming->text, sizeof naming->text, "actor \"%s\" of node \"%.63s\"", actor, node ? node : "");
  naming->next = actorNamings;
  actorNamings = naming;
}

/// The prop's naming, out of the list (null when it has none); the caller frees it.
ActorNaming* takeActorNaming(const CFWorldNodeProp* prop) {
  // Walks the links rather than the entries, so removing the head needs no case of its own.
  for (ActorNaming** at = &actorNamings; *at; at = &(*at)->next)
    if ((*at)->prop == prop) {
      ActorNaming* found = *at;
      *at = found->next;
      return found;
    }
  return nullptr;
}

// A true result is what permits the casts to CFBaseAnimActorResource in RegisterResourceClients;
// null counts as not animated.
bool animated(const CFActorResource* actor) { return actor && (actor->actorFlags & FACTOR_ANIM_DATA); }

// True when the actor has at least one of the given passes and its drawing is not suppressed. The
// actor must not be null.
bool drawable(const CFActorResource* actor, uint32_t parts) {
  return (actor->actorFlags & parts) && !(actor->actorFlags & FPROP_ACTORSUPPRESSDRAWING);
}

/// A mesh-name token into a buffer of FPROP_MESHNAMESIZE bytes; a longer name is cut, and said so.
void readMeshName(CFWorldFileParser* p, char* name) {
  // A returned length equal to the buffer size already means a cut, as the terminator takes one
  // byte.
  if (p->fGetNextToken(name, FPROP_MESHNAMESIZE) >= size_t(FPROP_MESHNAMESIZE))
    bkPrintf("CFWorldNodeProp::ParseNode: WARNING - mesh name \"%s...\" of \"%s\" cut to %d characters\n", name,
             p->nodeName ? p->nodeName : "?", FPROP_MESHNAMESIZE - 1);
}

/// Refuses the script for a bad value of the prop's record.
void refuse(CFMode_World* world, const char* what, int32_t value) {
  // Marks the world as failed; ParseNode returns straight after calling this, leaving the rest of
  // the record unread and the prop half filled.
  char why[160];
  std::snprintf(why, sizeof why, "prop \"%s\": %s %d", world->nodeName ? world->nodeName : "?", what, value);
  world->fRefuseScript(why);
  world->failed = 1;
}

/// The client an actor's owner gives the replica: a copy owned by the replica, placed by transform.
template <class Client>
Client* replicate(Client* client, CFWorldNode* owner) {
  // A null source gives a null copy, so callers can pass optional clients without testing them.
  if (!client) return nullptr;
  auto* copy = static_cast<Client*>(client->ReplicateResourceClient(nullptr, nullptr));
  if (copy) copy->ownerNode = owner;
  return copy;
}
}  // namespace

// The extra pass is not asked for here; ParseNode adds it for a prop that casts a shadow.
CFWorldNodeProp::CFWorldNodeProp(EFWorldNodeType type) : CFWorldNodeAdvanced(type, 0) {
  pollingFlags |= FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_FOREGROUND;
}

CFWorldNodeProp::~CFWorldNodeProp() {
  // The mode may hold the clients past this node: they must not name it once it is gone.
  for (CFResourceClient* c : {static_cast<CFResourceClient*>(actorResource), static_cast<CFResourceClient*>(lightmapActorResource),
                              static_cast<CFResourceClient*>(collisionResource), static_cast<CFResourceClient*>(shadowResource)})
    if (c && c->ownerNode == this) c->ownerNode = nullptr;
  // shadowResource may be the same client as actorResource. It took its own reference in
  // RegisterResourceClients, so releasing both is balanced.
  release(actorResource);
  release(animationResource);
  release(lightmapActorResource);
  release(collisionResource);
  release(shadowResource);
  actorResource = lightmapActorResource = shadowResource = nullptr;
  animationResource = nullptr;
  collisionResource = nullptr;
  if (lightingRig) bkHeapFree(lightingRig);
  lightingRig = nullptr;
  // The naming is still listed if GlobalPackageLoaded never ran for this prop. Left behind, it
  // could be matched by a later prop allocated at the same address.
  bkHeapFree(takeActorNaming(this));
}

// Takes the naming out whether or not the actor is missing, so the message appears at most once
// and the list empties as props are told of the load.
void CFWorldNodeProp::GlobalPackageLoaded() {
  CFWorldNodeAdvanced::GlobalPackageLoaded();
  ActorNaming* naming = takeActorNaming(this);
  if (naming && actorResource && actorResource->IsRegistered() && actorResource->Missing())
    bkPrintf("CFWorldNodeProp: ERROR - %s is on no package: the prop runs without it\n", naming->text);
  bkHeapFree(naming);
}

// With 0 animation slots the actor is static, and FPROP_USEANIMTREE then has no effect. Otherwise
// that flag picks the animation tree over the plain animating actor.
CFActorResource* CFWorldNodeProp::CreateActorResource(unsigned int packageCrc, char* name) {
  if (animationSlots == 0) return bkNew(kClientTag) CFActorResource(packageCrc, name, 0, FPROP_STATICACTORFLAGS);
  if (propFlags & FPROP_USEANIMTREE)
    return bkNew(kClientTag) CFAnimTreeActorResource(packageCrc, name, animationSlots, FPROP_ANIMATEDACTORFLAGS);
  return bkNew(kClientTag) CFAnimatingActorResource(packageCrc, name, animationSlots, FPROP_ANIMATEDACTORFLAGS);
}

// The collision mesh needs no class of its own: a plain resource carrying the collision type is
// enough.
CFResource* CFWorldNodeProp::CreateCollisionResource(unsigned int packageCrc, char* name) {
  return bkNew(kClientTag) CFResource(packageCrc, name, kCollisionMesh);
}

// Takes the name as a CRC, since ParseNode keeps only that for the shadow mesh, and gives the
// actor no animation slots.
CFActorResource* CFWorldNodeProp::CreateShadowResource(unsigned int packageCrc, unsigned int nameCrc) {
  return bkNew(kClientTag) CFActorResource(packageCrc, nameCrc, 0, FPROP_SHADOWACTORFLAGS);
}

// Adds one level to the actor and, for a lightmapped name, one to the lightmap layer, creating
// either on first use. The name is edited in place: "crate.lmp" goes to the layer as it stands and
// to the actor as "crate".
void CFWorldNodeProp::addLevelOfDetail(char* name, float distance, bool lightmapped) {
  char lightmap[FPROP_MESHNAMESIZE] = {};
  if (lightmapped) {
    if (char* at = std::strstr(name, ".lmp")) {
      // Copies the whole buffer before the suffix is cut out, so name must point to at least
      // FPROP_MESHNAMESIZE bytes, not to a shorter string.
      std::memcpy(lightmap, name, sizeof lightmap);
      // The ranges overlap, hence memmove; the extra byte carries the terminator along.
      std::memmove(at, at + 4, std::strlen(at + 4) + 1);
    }
  }
  if (!actorResource) {
    actorResource = CreateActorResource(0, name);
    if (!actorResource) return;
    actorResource->SetTransform(currentTransform);
    actorResource->ownerNode = this;
    // The box comes from the actor's instance, which may not exist yet, so the bounds are left for
    // TestVisibility to compute.
    propFlags |= FPROP_BOUNDSPENDING;
  }
  // The level that created the actor is added here as well; creation alone does not record its
  // distance.
  actorResource->AddLevelOfDetail(name, distance);
  // A level without the suffix adds nothing to the layer, even when other levels of the same prop
  // have lightmaps.
  if (!lightmap[0]) return;
  if (!lightmapActorResource) {
    lightmapActorResource = CreateActorResource(0, lightmap);
    if (!lightmapActorResource) return;
    lightmapActorResource->SetTransform(currentTransform);
    lightmapActorResource->ownerNode = this;
  }
  lightmapActorResource->AddLevelOfDetail(lightmap, distance);
}

// Fields are known only by their position, so each token must be read even when its value is not
// used; skipping one would shift all that follow. The clients made here are unregistered and carry
// package CRC 0.
void CFWorldNodeProp::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  char name[FPROP_MESHNAMESIZE];
  const bool lightmapped = p->fGetNextInt() != 0;
  if (p->fGetNextInt() & 1) propFlags |= FPROP_USEANIMTREE;
  const int32_t slots = p->fGetNextInt();
  // The count is stored in a signed byte: 200 would turn into -56.
  if (slots < 0 || slots > 127) return refuse(world, "has an animation slot count outside 0 to 127:", slots);
  animationSlots = static_cast<int8_t>(slots);
  // The distance follows only when this flag is non-zero. It is kept squared, so 30 is stored as
  // 900.
  if (p->fGetNextInt()) {
    const float distance = p->fGetNextFloat();
    maxDistanceSquared = distance * distance;
  }
  // The count is checked against the bytes left before it drives the loop: with 10 bytes
  // remaining, 6 levels are refused.
  const int32_t levels = p->fGetNextInt();
  // Each entry takes at least two bytes of the script.
  if (levels < 0 || levels > (p->scriptEnd - p->cursor) / 2)
    return refuse(world, "names more levels of detail than the script holds:", levels);
  actorDeploy = p->fGetNextIntOf<uint8_t>();
  for (int32_t i = 0; i < levels && !p->fFailed(); ++i) {
    readMeshName(p, name);
    // Read before the name is tested, so that an entry without a mesh still uses up its distance
    // and the next entry starts in the right place.
    const float distance = p->fGetNextFloat();
    if (isNoMesh(name) || p->fFailed()) continue;
    // Must come before addLevelOfDetail, which creates the actor this test looks for and may cut
    // the suffix out of name. Only the first mesh name is kept.
    if (!actorResource) keepActorNaming(this, name, p->nodeName);
    addLevelOfDetail(name, distance, lightmapped);
  }
  readMeshName(p, name);
  // A CRC of 0 means no name was given; RegisterResourceClients then looks for the animation under
  // the actor's own name.
  animationCrc = isNoMesh(name) ? 0 : bkStringLwrCRC(name, 0);
  animationDeploy = p->fGetNextIntOf<uint8_t>();
  defaultAnimCrc = p->fGetNextHex8(0);
  if (p->fGetNextInt() & 1) propFlags |= FPROP_DEFAULTANIMFLAG;
  if (p->fGetNextInt() & 1) {
    propFlags |= FPROP_CASTSSHADOW;
    // Asks for the extra pass, the one in which Render_Extra draws the shadow.
    SetPollingFlags(FPOLL_EXTRA, FPOLL_EXTRA);
  }
  readMeshName(p, name);
  shadowMeshCrc = isNoMesh(name) ? 0 : bkStringLwrCRC(name, 0);
  shadowDeploy = p->fGetNextIntOf<uint8_t>();
  if (p->fGetNextInt() & 1) propFlags |= FPROP_LIT;
  const int32_t lights = p->fGetNextInt();
  if (lights < 0 || lights > FPROP_MAXLIGHTS) return refuse(world, "asks for a lighting rig of", lights);
  maxLights = static_cast<int8_t>(lights);
  if (p->fGetNextInt() & 1) {
    propFlags |= FPROP_OWNLIGHTINGRIG;
    // With 0 lights the flag is set but no rig exists, and Render_Extra then draws no shadow.
    if (!lightingRig && maxLights > 0) lightingRig = world->CreateLightingRig(maxLights, 10);
  }
  if (p->fGetNextInt() & 1) propFlags |= FPROP_OWNAMBIENT;
  // Read outside the test so that the token is used up even when the node has no transform.
  const int32_t spin = p->fGetNextInt();
  if (currentTransform) currentTransform->SetFlags((spin & 1) ? FTRANSFORM_PERFRAMEMOTION : 0u, FTRANSFORM_PERFRAMEMOTION);
  // Kept in a variable for the same reason: a prop without an actor must still read past it.
  const int32_t unscaled = p->fGetNextInt();
  if (actorResource)
    actorResource->actorFlags = (actorResource->actorFlags & ~FACTOR_NO_SCALE) | ((unscaled & 1) ? FACTOR_NO_SCALE : 0u);
  readMeshName(p, name);
  // Merged collision sets a flag and creates no client, so collisionResource stays null just as it
  // does for a prop with no collision mesh.
  if (std::strcmp(name, "<merged>") == 0) {
    propFlags |= FPROP_MERGEDCOLLISION;
  } else if (!isNoMesh(name) && !p->fFailed()) {
    collisionResource = CreateCollisionResource(0, name);
    if (collisionResource) collisionResource->ownerNode = this;
  }
  collisionDeploy = p->fGetNextIntOf<uint8_t>();
  // Records of the plain prop type hold one more integer, which is read and dropped; for other
  // types the cursor stays in front of whatever follows.
  if (type == FNODETYPE_PROP) p->fGetNextInt();
}

// The order matters: the animation is attached to the registered actor, the lightmap layer borrows
// that animation, and the shadow may turn out to be the actor itself. Registration returns the
// client to use from then on, so each member is overwritten with the result.
void CFWorldNodeProp::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CFWorldNodeAdvanced::RegisterResourceClients(world, packageA, packageB);
  auto location = [](uint8_t deploy) { return static_cast<EFDeployLocation>(deploy); };
  if (actorResource)
    actorResource = static_cast<CFActorResource*>(
        fRegisterResourceClientEx(actorResource, world, packageA, packageB, location(actorDeploy), 0));
  // Null for a static actor, which skips the whole animation set-up below.
  auto* anim = animated(actorResource) ? static_cast<CFBaseAnimActorResource*>(actorResource) : nullptr;
  if (anim && !anim->animationResource) {
    if (animationResource) {
      // A replica's own copy of the source's animation resource.
      animationResource = static_cast<CFAnimationResource*>(fRegisterResourceClientEx(
          animationResource, world, packageA, packageB, location(animationDeploy), 0));
      anim->SetAnimationResource(animationResource);
    } else if (animationCrc) {
      CFResourceClient* found =
          (propFlags & FPROP_SHAREANIMATION) && feResourceHandler
              ? feResourceHandler->FindResourceClientEx(animationCrc, FRESCLIENT_ANIMDATA, world, packageA, packageB,
                                                        location(animationDeploy), 1, 0)
              : nullptr;
      if (found) {
        // A shared client gains a reference because the destructor releases animationResource no
        // matter where it came from.
        found->AddRef();
        animationResource = static_cast<CFAnimationResource*>(found);
      } else if (auto* made = bkNew(kClientTag) CFAnimationResource(0, animationCrc)) {
        animationResource = static_cast<CFAnimationResource*>(
            fRegisterResourceClientEx(made, world, packageA, packageB, location(animationDeploy), 0));
      }
      anim->SetAnimationResource(animationResource);
    } else {
      // No animation was named, so the actor is given its own package and name CRC to find one by.
      // animationResource stays null on this path.
      anim->SetAnimationResource(anim->GetPackageCRC(), anim->nameCRC, (propFlags & FPROP_SHAREANIMATION) ? 1 : 0);
    }
  }
  // Comes after the animation resource is attached; a CRC of 0 leaves the actor without a default
  // animation.
  if (anim && defaultAnimCrc) anim->SetDefaultAnim(defaultAnimCrc, 1, (propFlags & FPROP_DEFAULTANIMFLAG) ? 1 : 0);
  if (lightmapActorResource) {
    lightmapActorResource = static_cast<CFActorResource*>(
        fRegisterResourceClientEx(lightmapActorResource, world, packageA, packageB, location(actorDeploy), 0));
    if (animated(lightmapActorResource)) {
      auto* layer = static_cast<CFBaseAnimActorResource*>(lightmapActorResource);
      // The layer plays from the same animation resource as the actor, so both move alike.
      if (animationResource) layer->SetAnimationResource(animationResource);
      if (!(layer->actorFlags & FACTOR_ANIM_TREE))
        layer->SetDefaultAnim(defaultAnimCrc, 1, (propFlags & FPROP_DEFAULTANIMFLAG) ? 1 : 0);
    }
  }
  if (collisionResource)
    collisionResource = static_cast<CFResource*>(
        fRegisterResourceClientEx(collisionResource, world, packageA, packageB, location(collisionDeploy), 0));
  // Three cases follow: a named shadow mesh is found or created, a replica registers the copy it
  // was given, and a caster with neither uses its actor as its shadow.
  if (shadowMeshCrc && !shadowResource) {
    CFResourceClient* found = feResourceHandler ? feResourceHandler->FindResourceClientEx(
                                                      shadowMeshCrc, FRESCLIENT_ACTOR, world, packageA, packageB,
                                                      location(shadowDeploy), 1, 0)
                                                : nullptr;
    if (found) {
      // Balances the release in the destructor, as for a shared animation.
      found->AddRef();
      shadowResource = static_cast<CFActorResource*>(found);
    } else if (CFActorResource* made = CreateShadowResource(0, shadowMeshCrc)) {
      shadowResource = static_cast<CFActorResource*>(
          fRegisterResourceClientEx(made, world, packageA, packageB, location(shadowDeploy), 1));
    }
  } else if (shadowResource && shadowResource != actorResource) {
    // A replica's own copy of the source's shadow actor.
    shadowResource = static_cast<CFActorResource*>(
        fRegisterResourceClientEx(shadowResource, world, packageA, packageB, location(shadowDeploy), 1));
  } else if ((propFlags & FPROP_CASTSSHADOW) && actorResource && !shadowResource) {
    // The second reference lets the destructor release both members. As shadowResource is then set
    // and equals actorResource, running this method again adds no further reference.
    actorResource->AddRef();
    shadowResource = actorResource;
  }
}

// Takes the actor, lightmap and collision clients off the handler but keeps the pointers and
// references, which the destructor gives up.
void CFWorldNodeProp::UnregisterResourceClients() {
  CFWorldNodeAdvanced::UnregisterResourceClients();
  if (!feResourceHandler) return;
  for (CFResourceClient* c : {static_cast<CFResourceClient*>(actorResource), static_cast<CFResourceClient*>(lightmapActorResource),
                              static_cast<CFResourceClient*>(collisionResource)})
    if (c && c->IsRegistered()) feResourceHandler->UnregisterClient(c);
}

// Does nothing while the node belongs to no world.
void CFWorldNodeProp::queuePreparation(CFActorResource* actor) {
  if (CFMode_World* world = World()) world->fQueueActorPreparation(actor);
}

void CFWorldNodeProp::Update() {
  // The base update is skipped for a prop without an action list.
  if (actionList) CFWorldNodeAdvanced::Update();
  if (actorResource && actorResource->instance) {
    // A plain yes or no for the update; the render methods overwrite it with the frustum result
    // before they draw.
    actorResource->instance->visibility = (viewportVisible || (pollingFlags & FPOLL_VISIBLE)) ? 1 : 0;
    if (actorResource->Update(CFSystem::deltaT60ths)) queuePreparation(actorResource);
  }
  if (lightmapActorResource && lightmapActorResource->Update(CFSystem::deltaT60ths))
    queuePreparation(lightmapActorResource);
  // The shadow is queued without a time step of its own: Render_Extra copies its state from the
  // actor.
  if (shadowResource) queuePreparation(shadowResource);
}

// Bounds must be ready before the base tests them. CalculateBounds returns 0 while there is no
// instance, so the flag stays set and the next test tries again; bounds given from outside are not
// replaced here.
int CFWorldNodeProp::TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) {
  if ((propFlags & FPROP_BOUNDSPENDING) && !(nodeFlags & FNODE_BOUNDSGIVEN) && CalculateBounds())
    propFlags &= ~FPROP_BOUNDSPENDING;
  return CFWorldNodeAdvanced::TestVisibility(frustum, view);
}

// The radius is measured from the node's origin, not from the box's centre. A box from (-3, 0, 0)
// to (1, 4, 0) has farthest extents 3, 4 and 0, hence 5; at a scale of 2 the radius is 10. The box
// itself is stored unscaled.
int CFWorldNodeProp::CalculateBounds() {
  const _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  if (!instance) return 0;
  std::memcpy(boundsMin, instance->boxMin, sizeof boundsMin);
  std::memcpy(boundsMax, instance->boxMax, sizeof boundsMax);
  float squared = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float m = std::fmax(std::fabs(boundsMin[k]), std::fabs(boundsMax[k]));
    squared += m * m;
  }
  float scale = 1.0f;
  // The largest of the three scales is used, so an unevenly scaled prop gets a radius that is too
  // large rather than too small.
  if (currentTransform) scale = std::fmax(currentTransform->scale[0], std::fmax(currentTransform->scale[1], currentTransform->scale[2]));
  boundingRadius = std::sqrt(squared) * scale;
  bool outside = false;
  // True when the box lies wholly beyond 500 units from the origin on some axis: 600 to 900
  // counts, -100 to 900 does not.
  for (int k = 0; k < 3; ++k) outside = outside || boundsMin[k] > 500.0f || boundsMax[k] < -500.0f;
  // Matters only for a prop with a maximum distance. The flag is cleared otherwise because the
  // bounds can be computed again with another result.
  if (maxDistanceSquared > 0.0f && outside) nodeFlags |= FNODE_DISTANCETOBOUNDS;
  else nodeFlags &= ~FNODE_DISTANCETOBOUNDS;
  return 1;
}

void CFWorldNodeProp::ShowNode(int show) {
  // A step of zero time refreshes the actor as it becomes visible without advancing it. It runs
  // before the base call, while FNODE_SHOWN still tells the former state.
  if (show && !(nodeFlags & FNODE_SHOWN) && actorResource) actorResource->Update(0.0f);
  CFWorldNodeAdvanced::ShowNode(show);
}

// Does nothing for an unlit prop or unless the world's manageLights is 2. With choose false, a
// prop's own rig is loaded as it was last filled, which spares a second search for lights.
void CFWorldNodeProp::applyLights(CFMode_World* world, bool choose) {
  if (!world || !(propFlags & FPROP_LIT) || world->manageLights != 2) return;
  if (propFlags & FPROP_OWNLIGHTINGRIG) {
    if (choose) world->GetMostInfluentialLights(this, lightingRig, lightingMask, nullptr);
    world->SetLightingRig(lightingRig);
  } else if (!(world->worldFlags & FWORLD_RIGLOADED)) {
    world->SetLightingRig(world->lightingRig);
    world->worldFlags |= FWORLD_RIGLOADED;
  }
  if (propFlags & FPROP_OWNAMBIENT) {
    TFColour colour{};
    world->GetAmbientLight(this, &colour, nullptr);
    baSetAmbientLight(colour.r, colour.g, colour.b);
  } else {
    // Set again on each call, since a prop with its own ambient light leaves its colour behind.
    baSetAmbientLight(world->ambientColour[0], world->ambientColour[1], world->ambientColour[2]);
  }
}

// Draws the solid and colour-keyed parts, then the lightmap layer over them. In a transformed view
// the actor's matrix is changed for the length of the call and put back at the end, so an early
// return added in between would leave it wrong.
void CFWorldNodeProp::Render_Midground(TFRoomViewInfo* view) {
  CFActorResource* actor = actorResource;
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  if (!instance) return;
  instance->visibility = static_cast<uint16_t>(frustumResult);
  bdSetProjectionMode(1, 0);
  float saved[4][4];
  const bool throughPortal = view && (view->viewFlags & FROOMVIEW_TRANSFORMED);
  if (throughPortal) {
    actor->actorFlags = (actor->actorFlags | FACTOR_PLACE_ONCE) & ~FACTOR_PLACED;
    // Brings the matrix up to date before it is saved; otherwise an old placement would be both
    // multiplied and restored.
    actor->PreparePosition();
    std::memcpy(saved, instance->worldMatrix, sizeof saved);
    // Reads from the saved copy because the product overwrites the instance's matrix.
    bmGCMatMultiply44(instance->worldMatrix, view->returnMatrix, saved);
  }
  if (actor->actorFlags & (FACTOR_PASS_SOLID | FACTOR_PASS_CKEY)) {
    // The entity's own state block comes first; without one the usual opaque states are set,
    // unless the node asks to keep those already in force.
    if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
      frSetRenderStateBlock(block);
    } else if (!(nodeFlags & FNODE_KEEPRENDERSTATES)) {
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_LIGHTING, (propFlags & FPROP_LIT) ? 1 : 0, 0);
    }
    applyLights(fCurrentWorld(), true);
    if (drawable(actor, FACTOR_PASS_SOLID)) actor->fRenderSolid();
    if (drawable(actor, FACTOR_PASS_CKEY)) actor->fRenderCKey();
  }
  CFActorResource* layer = lightmapActorResource;
  if (layer && layer->instance && (layer->actorFlags & FACTOR_PASS_SOLID)) {
    layer->instance->visibility = static_cast<uint16_t>(frustumResult);
    // The layer covers the surfaces just drawn, so without a bias the two would compete at equal
    // depth.
    bdSetZBias(kLightmapBias);
    bkPushVerboseLevel(BDVERBOSE_ASSERTS, 8, 0);
    bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    // Blending stays on and depth writes stay off while the layer draws, whatever its materials
    // ask for. Each state is unlocked before it is popped, in the reverse order of the pushes.
    bdLockRenderState(BDRENDERSTATE_BLENDING);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    // Under this blend a lightmap value of 0.5 leaves the pixel as it is, 0.25 halves it and 1
    // doubles it.
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, kModulate2x, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 1, 0);
    bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
    if (!(layer->actorFlags & FPROP_ACTORSUPPRESSDRAWING)) layer->fRenderSolid();
    bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
    bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
    bdUnlockRenderState(BDRENDERSTATE_BLENDING);
    bdPopRenderState(BDRENDERSTATE_BLENDING);
    bkPopVerboseLevel();
    bdSetZBias(0.0f);
  }
  if (throughPortal) std::memcpy(instance->worldMatrix, saved, sizeof saved);
}

// Repeats the conditions of the render methods without drawing, so a change to what they draw must
// be made here too. The layer counts only when the actor has an instance, as Render_Midground
// returns without one.
bool CFWorldNodeProp::DrawsInPass(bool foreground) const {
  const CFActorResource* actor = actorResource;
  if (!actor || !actor->instance) return false;
  if (foreground) return drawable(actor, FACTOR_PASS_ALPHA);
  if (drawable(actor, FACTOR_PASS_SOLID) || drawable(actor, FACTOR_PASS_CKEY)) return true;
  const CFActorResource* layer = lightmapActorResource;
  return layer && layer->instance && drawable(layer, FACTOR_PASS_SOLID);
}

void CFWorldNodeProp::Render_Foreground(TFRoomViewInfo*) {
  if (!DrawsInPass(true)) return;
  CFActorResource* actor = actorResource;
  actor->instance->visibility = static_cast<uint16_t>(frustumResult);
  bdSetProjectionMode(1, 0);
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    frSetRenderStateBlock(block);
  } else if (!(nodeFlags & FNODE_KEEPRENDERSTATES)) {
    // Translucent surfaces are tested against depth but do not write it, so they do not hide
    // others drawn later behind them.
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, (propFlags & FPROP_LIT) ? 1 : 0, 0);
  }
  // The rig chosen in the midground pass serves here too.
  applyLights(fCurrentWorld(), !(pollingFlags & FPOLL_MIDGROUND));
  actor->fRenderAlpha();
}

// Draws the shadow actor's solid part once for each light in use, with either the prop's own rig
// or the world's; without a rig nothing is drawn.
void CFWorldNodeProp::Render_Extra(TFRoomViewInfo*) {
  CFActorResource* shadow = shadowResource;
  if (!(propFlags & FPROP_CASTSSHADOW) || !shadow || !shadow->instance) return;
  shadow->instance->visibility = static_cast<uint16_t>(frustumResult);
  // A separate shadow mesh has to follow the actor: placement and state are copied first, then the
  // position is prepared from them. A prop that is its own shadow needs none of this.
  if (actorResource && actorResource != shadow) {
    if (actorResource->transform && shadow->transform) shadow->transform->CopyValuesFrom(actorResource->transform);
    shadow->CopyStateFrom(actorResource, 0);
    shadow->PreparePosition();
    shadow->actorFlags &= ~FACTOR_PLACED;
  }
  CFMode_World* world = fCurrentWorld();
  TFLightingRig* rig = nullptr;
  if (propFlags & FPROP_OWNLIGHTINGRIG) {
    rig = lightingRig;
    // A lit prop polled for either drawing pass is taken to have filled its rig in applyLights, so
    // the lights are not searched for again.
    const bool chosenBefore = (propFlags & FPROP_LIT) && (pollingFlags & (FPOLL_MIDGROUND | FPOLL_FOREGROUND));
    if (world && rig && !chosenBefore) world->GetMostInfluentialLights(this, rig, lightingMask, nullptr);
  } else if (world) {
    rig = world->lightingRig;
  }
  if (!rig) return;
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  if (!drawable(shadow, FACTOR_PASS_SOLID)) return;
  // A rig with 3 lights in use gives 3 draws, and one with none gives no shadow.
  for (int i = 0; i < rig->used; ++i) shadow->fRenderSolid();
}

// The node passed in must be a prop, as the cast is unchecked. The replica receives unregistered
// copies of the clients, and its own RegisterResourceClients recognises them by their being set
// already and registers them instead of searching by CRC.
void CFWorldNodeProp::fReplicateNodeData(CFWorldNode* node) {
  CFWorldNodeAdvanced::fReplicateNodeData(node);
  auto* replica = static_cast<CFWorldNodeProp*>(node);
  replica->propFlags = propFlags;
  replica->defaultAnimCrc = defaultAnimCrc;
  replica->animationCrc = animationCrc;
  replica->shadowMeshCrc = shadowMeshCrc;
  replica->animationSlots = animationSlots;
  replica->maxLights = maxLights;
  replica->actorDeploy = actorDeploy;
  replica->animationDeploy = animationDeploy;
  replica->collisionDeploy = collisionDeploy;
  replica->shadowDeploy = shadowDeploy;
  // The replica gets a rig of the same size but not its contents: its lights depend on where it
  // stands and are chosen when it draws.
  if (lightingRig && !replica->lightingRig) {
    if (CFMode_World* world = World()) replica->lightingRig = world->CreateLightingRig(maxLights, 10);
  }
  if ((replica->actorResource = replicate(actorResource, replica))) {
    // The copy is placed by the replica's transform, so it moves independently of the source.
    replica->actorResource->SetTransform(replica->currentTransform);
    replica->propFlags |= FPROP_BOUNDSPENDING;
  }
  if ((replica->lightmapActorResource = replicate(lightmapActorResource, replica)))
    replica->lightmapActorResource->SetTransform(replica->currentTransform);
  replica->animationResource = replicate(animationResource, replica);
  replica->collisionResource = replicate(collisionResource, replica);
  // A prop that is its own shadow gives the replica a shadow of its own too.
  if ((replica->shadowResource = replicate(shadowResource, replica)))
    replica->shadowResource->SetTransform(replica->currentTransform);
}

// Update queues these actors on the world for preparation, so they must leave that queue before
// the base deletes the node.
void CFWorldNodeProp::Delete() {
  // The shadow actor goes too: left queued, it would be prepared after the node freed it.
  if (CFMode_World* world = World()) {
    for (const CFActorResource* actor : {actorResource, lightmapActorResource, shadowResource})
      if (actor) world->fForgetActorPreparation(actor);
  }
  CFWorldNodeAdvanced::Delete();
}

namespace {
// The animation data of an actor resource came or went: the prop that owns it recomputes its bounds.
void MarkPropBounds(void* ownerNode) {
  // A client whose prop is gone has a null owner, cleared by the destructor, and is ignored here.
  // Only nodes of the plain prop type are marked; those with another type are passed over.
  auto* node = static_cast<CFWorldNode*>(ownerNode);
  if (node && node->type == FNODETYPE_PROP) static_cast<CFWorldNodeProp*>(node)->propFlags |= FPROP_BOUNDSPENDING;
}
}  // namespace

// Until this has run, animation data arriving or leaving does not mark a prop's bounds through
// this hook.
void fInstallPropOwnerHooks() { feActorOwnerHooks.markPropBounds = MarkPropBounds; }

// The new prop has no clients; ParseNode or fReplicateNodeData supplies them.
CFWorldNode* NodeFactory_CFWorldNodeProp() { return bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP); }
