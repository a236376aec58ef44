// The prop node (type 1, "prop"): a placed, drawn object. It carries a main
// actor (static, animating or driven by an animation tree, with levels of
// detail), an optional lightmap layer drawn over it, an animation resource,
// a collision-mesh resource and a shadow actor. The clients are made while
// the record is read and registered with the world's resources; every frame
// the actors are updated and queued for node preparation, the bounds are
// taken from the actor once its instance exists, and the actor is drawn in
// three passes: solid and colour-keyed parts in the midground, alpha parts in
// the foreground, the shadow actor in the extra pass, once per rig light.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFActorResource;
class CFAnimationResource;
class CFResource;
class CFResourceClient;
struct TFLightingRig;

// Prop flags.
enum : uint32_t {
  FPROP_BOUNDSPENDING = 0x80000000u,
  FPROP_USEANIMTREE = 0x40000000,
  FPROP_LIT = 0x20000000,
  FPROP_CASTSSHADOW = 0x10000000,
  FPROP_MERGEDCOLLISION = 0x08000000,
  FPROP_SHAREANIMATION = 0x04000000,
  FPROP_OWNLIGHTINGRIG = 0x02000000,
  FPROP_OWNAMBIENT = 0x01000000,
  FPROP_DEFAULTANIMFLAG = 0x00800000,
};

// Actor-resource flags the prop gives its clients, and the one it reads.
enum : uint32_t {
  FPROP_STATICACTORFLAGS = 0x28080040,
  FPROP_ANIMATEDACTORFLAGS = 0x10080040,
  FPROP_SHADOWACTORFLAGS = 0x14400040,
  FPROP_ACTORSUPPRESSDRAWING = 0x00040000,  // set by the actor's user: the passes leave the actor out
};

constexpr int FPROP_MAXLIGHTS = 32;  // the largest own lighting rig a record may ask for
constexpr int FPROP_MESHNAMESIZE = 64;

class CFWorldNodeProp : public CFWorldNodeAdvanced {
 public:
  /// Subtype 0, with the update, midground and foreground polling flags; shares animations.
  explicit CFWorldNodeProp(EFWorldNodeType type);
  /// Releases the actor, animation, lightmap, collision and shadow clients, then frees the own rig.
  ~CFWorldNodeProp() override;

  /// The advanced record, then the prop's 23 values (a 24th, ignored, for a plain prop of type 1).
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  /// The action list (only with one), then the actors updated and queued for node preparation.
  void Update() override;
  void fReplicateNodeData(CFWorldNode* replica) override;
  /// Takes the node's actors out of the world's actor-prepare list, then deletes the node.
  void Delete() override;
  /// With the world's packages in, an actor that none of them holds is said once, by name and node.
  void GlobalPackageLoaded() override;
  /// Showing a hidden prop first brings its actor up to date (a step of 0).
  void ShowNode(int show) override;
  /// The bounds from the actor instance's box; 0 (nothing changed) until the instance exists.
  int CalculateBounds() override;
  /// Takes the pending bounds from the actor first (unless the record gave them).
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  void Render_Extra(TFRoomViewInfo* view) override;
  /// Whether the midground (or foreground) pass draws any of the prop's actors: one that draws none needs no
  /// texture or state set up around it.
  bool DrawsInPass(bool foreground) const;
  CFActorResource* ActorResource() override { return actorResource; }
  CFActorResource* AttachmentActor() override { return actorResource; }

  virtual CFActorResource* CreateActorResource(unsigned int packageCrc, char* name);
  virtual CFResource* CreateCollisionResource(unsigned int packageCrc, char* name);
  virtual CFActorResource* CreateShadowResource(unsigned int packageCrc, unsigned int nameCrc);

  uint32_t propFlags = FPROP_SHAREANIMATION;
  uint32_t defaultAnimCrc = 0;
  uint32_t animationCrc = 0;  // 0: the animation named like the actor
  uint32_t shadowMeshCrc = 0;
  int8_t animationSlots = 0;  // 0: a static actor
  int8_t maxLights = 3;
  TFLightingRig* lightingRig = nullptr;  // owned; only with FPROP_OWNLIGHTINGRIG
  CFActorResource* actorResource = nullptr;
  CFAnimationResource* animationResource = nullptr;
  CFResource* collisionResource = nullptr;
  CFActorResource* shadowResource = nullptr;  // may be actorResource itself
  uint8_t actorDeploy = 0;
  uint8_t animationDeploy = 0;
  uint8_t collisionDeploy = 0;
  uint8_t shadowDeploy = 0;
  CFActorResource* lightmapActorResource = nullptr;

 private:
  /// One level of detail of the record: the main actor (made by the first usable name) and the lightmap layer.
  void addLevelOfDetail(char* name, float distance, bool lightmapped);
  /// The rig and ambient of a lit pass: the own rig (its lights chosen again when choose) or the world's.
  void applyLights(CFMode_World* world, bool choose);
  /// Appends an actor to the world's actor-prepare list.
  void queuePreparation(CFActorResource* actor);
};

CFWorldNode* NodeFactory_CFWorldNodeProp();
/// Lets actor resources mark the bounds of the prop that owns them (runtime start-up).
void fInstallPropOwnerHooks();
