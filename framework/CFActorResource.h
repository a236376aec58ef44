// Actor resources: the resource client through which modes, world nodes and
// game objects use an actor. It finds the actor in its package, owns one
// instance of it, places the instance with a shared transform, picks one of
// up to five meshes as levels of detail, thins out the animation updates of
// distant actors, applies shared render parameters and draws the instance
// in three passes (solid, colour-key, alpha). Node queries and node handles
// that survive reloads are here too.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "framework/CFTransform.h"

struct _TBActor;
struct _TBActorInstance;
struct _TBActorNodeInstance;
struct _TBActorAnimSegment;
struct _TBAnimTreeNode;
enum EBActRenderMode : int;
enum EBQueueCallbackReason : int;
class CFRenderParms;

typedef int (*TFActorQueueCallback)(EBQueueCallbackReason reason, _TBActorInstance* instance,
                                    _TBActorAnimSegment* segment, void* data);

/// What the framework reads of a clip.
struct TFAnimSegmentInfo {
  uint32_t nameCrc;
  int32_t start, end;     // the clip's time units
  int32_t frameDuration;  // speed 1.0 plays 1048576 / frameDuration units per 60th of a second
  _TBActor* actor;        // the actor whose clip it is
  uint32_t typeCrc;       // the group it belongs to
  uint8_t typeIndex;      // its place in the group
};

/// The fields of one animation-queue entry the framework reads and copies (callbacks excluded).
struct TFAnimQueueEntry {
  uint8_t active;
  uint16_t flags;
  int32_t mode;  // 1 normal, 2 blend
  _TBActorAnimSegment* segment;
  float blend[2];
  int32_t frame;
  int32_t speed;
};

/// The fields of one animation-tree node the framework reads and copies.
struct TFAnimTreeNodeState {
  int8_t type;                   // 0 free, 1 taken, 2 animation, 3 state
  _TBActorAnimSegment* segment;  // of an animation node
  uint32_t stateId;              // of a state node
  float parameters[13];          // blending and timing, copied as they are
  int8_t playCount;              // -1 for ever
  uint8_t callbackMask;
  uint16_t flags;
  void* callback;
  void* callbackData;
};

/// What actor resources ask of the actor layer above the framework, filled by the actor layer's start-up.
/// Members that the actor layer does not offer yet stay null and their steps are left out.
struct FEActorHooks {
  /// The node of that name CRC in the instance's tree; null when absent.
  _TBActorNodeInstance* (*findNodeByCRC)(_TBActorInstance* instance, unsigned int nameCrc);
  /// The node's matrix in the instance's object space (row vectors, translation in row 3).
  void (*nodeMatrix)(const _TBActorNodeInstance* node, float matrix[4][4]);

  // Actors.
  uint32_t (*actorFlags)(const _TBActor* actor);
  /// The size used for screen-size levels of detail.
  float (*actorRadius)(const _TBActor* actor);
  int (*actorNodeCount)(const _TBActor* actor);
  int (*setActorTextureFrames)(_TBActor* actor, int frame);
  void (*setActorTextureFramesByTime)(_TBActor* actor, int milliseconds);

  // Instances.
  /// A new instance of the actor with the queue length (tree pool size with flags 0x40) and init flags.
  _TBActorInstance* (*initInstance)(_TBActor* actor, int queueLength, unsigned int initFlags, const char* file,
                                    int line);
  void (*freeInstance)(_TBActorInstance* instance);
  _TBActor* (*instanceActor)(const _TBActorInstance* instance);
  /// The owning client the instance names (its user pointer).
  void (*setInstanceUser)(_TBActorInstance* instance, void* user);
  /// The view result of the last preparation (0 not visible).
  int (*instanceVisibility)(const _TBActorInstance* instance);
  unsigned int (*instanceFlags)(const _TBActorInstance* instance);
  void (*setInstanceFlags)(_TBActorInstance* instance, unsigned int set, unsigned int clear);
  void (*setInstanceOrientation)(_TBActorInstance* instance, const float* quaternion);
  /// Position, scale and orientation, the world matrix and its copy; the inverse becomes invalid.
  void (*placeInstance)(_TBActorInstance* instance, const float* position, const float* scale,
                        const float* orientation, const float (*matrix)[4]);
  void (*instanceWorldMatrix)(const _TBActorInstance* instance, float matrix[4][4]);
  /// Root-motion outputs back to (0, 0, 0, 1).
  void (*resetRootMotion)(_TBActorInstance* instance);
  /// The instance's bounding box becomes the actor's.
  void (*setInstanceBox)(_TBActorInstance* instance, const _TBActor* actor);
  int (*instanceNodeCount)(const _TBActorInstance* instance);
  _TBActorNodeInstance* (*instanceNode)(_TBActorInstance* instance, int index);
  _TBActorNodeInstance* (*rootNode)(_TBActorInstance* instance);
  uint32_t (*nodeNameCrc)(const _TBActorNodeInstance* node);
  /// The node's animation state and pose become the source node's.
  void (*copyNodePose)(_TBActorNodeInstance* node, const _TBActorNodeInstance* source);
  void (*setRenderMode)(_TBActorInstance* instance, int slot, EBActRenderMode mode, void* data);
  int (*countMorphTargets)(_TBActorInstance* instance, _TBActorNodeInstance* node);
  void (*retargetMesh)(_TBActor* actor, _TBActorInstance* instance);
  void (*retargetAnimation)(_TBActor* actor, _TBActorInstance* instance);
  void (*prepareNodes)(_TBActorInstance* instance);
  void (*drawInstance)(_TBActorInstance* instance, int parts);
  /// The actor drawing's global alpha scale (0 to 127).
  int* globalActorAlphaScale;

  // Clips and the animation queue.
  _TBActorAnimSegment* (*findSegmentByCRC)(_TBActor* actor, unsigned int nameCrc);
  _TBActorAnimSegment* (*findSegmentOfTypeByCRC)(_TBActor* actor, unsigned int typeCrc, int index);
  void (*segmentInfo)(const _TBActorAnimSegment* segment, TFAnimSegmentInfo* info);
  int (*updateNodes)(_TBActorInstance* instance, float time, float* motion, float* rotation);
  void (*flushAnimQueue)(_TBActorInstance* instance, int keep);
  int (*queueAnim)(_TBActorInstance* instance, unsigned char mode, _TBActorAnimSegment* segment, int speed,
                   int startFrame, float blend, unsigned int flags, TFActorQueueCallback callback, void* data,
                   int value);
  int (*isAnimPlaying)(_TBActorInstance* instance, _TBActorAnimSegment** segment);
  void (*setAnimSegmentFrame)(_TBActorInstance* instance, _TBActorAnimSegment* segment, float position);
  int (*queueLength)(const _TBActorInstance* instance);
  int (*queueCurrent)(const _TBActorInstance* instance);
  void (*setQueueCurrent)(_TBActorInstance* instance, int index);
  void (*queueEntry)(const _TBActorInstance* instance, int index, TFAnimQueueEntry* entry);
  void (*setQueueEntry)(_TBActorInstance* instance, int index, const TFAnimQueueEntry* entry);

  // The animation tree.
  _TBAnimTreeNode* (*treeAttachNode)(_TBActorInstance* instance, _TBAnimTreeNode* parent, char priority);
  int (*treeFlush)(_TBActorInstance* instance, _TBAnimTreeNode* node);
  void (*treeSetNodeTypeAnimation)(_TBActorInstance* instance, _TBAnimTreeNode* node, _TBActorAnimSegment* segment,
                                   float speed, float start, unsigned short flags, int playCount);
  void (*treeSetNodeTypeState)(_TBActorInstance* instance, _TBAnimTreeNode* node, unsigned int stateId,
                               unsigned short flags);
  _TBAnimTreeNode* (*treeFindNode)(_TBActorInstance* instance, unsigned int crc, _TBAnimTreeNode* from);
  _TBAnimTreeNode* (*treeRoot)(_TBActorInstance* instance);
  /// Node i of the instance's pool (0 the root); null past the pool.
  _TBAnimTreeNode* (*treePoolNode)(_TBActorInstance* instance, int index);
  _TBAnimTreeNode* (*treeParent)(const _TBAnimTreeNode* node);
  /// The first child, null without; and the next sibling in ring order, null back at the first.
  _TBAnimTreeNode* (*treeFirstChild)(const _TBAnimTreeNode* node);
  _TBAnimTreeNode* (*treeNextSibling)(const _TBAnimTreeNode* node);
  void (*treeNodeState)(const _TBAnimTreeNode* node, TFAnimTreeNodeState* state);
  void (*setTreeNodeState)(_TBAnimTreeNode* node, const TFAnimTreeNodeState* state);
  /// Copies pose and blend byte of actor node `from` of the source instance's tree node into actor node `to`.
  void (*copyTreeNodePose)(_TBActorInstance* instance, _TBAnimTreeNode* node, int to,
                           const _TBActorInstance* sourceInstance, const _TBAnimTreeNode* source, int from);
};
extern FEActorHooks feActorHooks;

/// What actor resources ask of the world nodes that own them, filled by the node layer's start-up.
struct FEActorOwnerHooks {
  /// Marks the owning node's bounds for recomputation when it is a prop (the animation data came or went).
  void (*markPropBounds)(void* ownerNode);
};
extern FEActorOwnerHooks feActorOwnerHooks;

// Actor-resource flags (the client's own word; bits not listed are free for the owner).
enum : uint32_t {
  FACTOR_ANIMATED = 0x80000000,
  FACTOR_EVERY_FRAME = 0x40000000,
  FACTOR_PREP_NODES_ONCE = 0x20000000,
  FACTOR_PREP_NODES_ALWAYS = 0x10000000,
  FACTOR_PLACE_ONCE = 0x08000000,
  FACTOR_PLACE_ALWAYS = 0x04000000,
  FACTOR_PASS_SOLID = 0x02000000,
  FACTOR_PASS_CKEY = 0x01000000,
  FACTOR_PASS_ALPHA = 0x00800000,
  FACTOR_MOVING_TRANSFORM = 0x00400000,
  FACTOR_OWN_ANIMS = 0x00200000,
  FACTOR_TEXTURE_FRAMES = 0x00100000,
  FACTOR_TEXTURE_BY_TIME = 0x00080000,
  FACTOR_FIRST_PREP = 0x00020000,
  FACTOR_POST_UPDATE = 0x00010000,
  FACTOR_NODES_PREPARED = 0x00004000,
  FACTOR_PLACED = 0x00002000,
  FACTOR_ANIM_DATA = 0x00001000,
  FACTOR_ANIM_TREE = 0x00000400,
  FACTOR_PENDING_PLAYS = 0x00000200,
  FACTOR_NO_SCALE = 0x00000100,
  FACTOR_MORPHS = 0x00000080,
  FACTOR_OFFSCREEN_SKIP = 0x00000040,
  FACTOR_DEFAULT_OF_TYPE = 0x00000020,
};

// Transform flags read here besides the transform's own.
constexpr uint32_t FTRANSFORM_ACTOR_MOTION = 0x20000000u;  // motion comes from the actor's motion bone
constexpr uint32_t FTRANSFORM_JUMPED = 0x08000000u;        // teleported or re-attached this frame

constexpr int FACTOR_MAX_LEVELS = 5;

class CFActorResource;

/// A handle on one named node of an actor resource; the node is found again at every load.
struct _TFNodeInstancePtr {
  _TBActorNodeInstance* node;  // null while not loaded or absent
  uint32_t nodeCrc;
  CFActorResource* owner;
  _TFNodeInstancePtr* next;
};

typedef void (*TFLevelOfDetailChangeFn)(CFActorResource* self, int newLevel, int oldLevel, void* data);
typedef int (*TFLevelOfDetailSelectFn)(CFActorResource* self, void* data);

class CFActorResource : public CFResourceClient {
 public:
  CFActorResource(unsigned int packageCrc, const char* name, int queueLength, int flags);
  CFActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLength, int flags);
  /// Releases the render parameters and the transform and frees the node handles.
  ~CFActorResource() override;
  /// Finds the meshes and makes the instance; 1 when at least one mesh was found.
  int Load(_TBPackageIndex* index) override;
  /// Frees the instance and forgets the meshes.
  void Unload() override;
  /// A copy of the levels, alpha, render parameters and transform (a new actor resource when target is null).
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  virtual int IsAnimPlaying();
  /// Advances the animation by dt (60ths of a second); 1 when the nodes must still be prepared.
  virtual int Update(float dt);
  virtual void PostUpdate(float dt);
  /// Builds the instance matrix from the transform (once per frame), then prepares the nodes.
  virtual void PreparePosition();
  virtual void RefreshRenderPassFlags();
  virtual void fRenderSolid();
  virtual void fRenderCKey();
  virtual void fRenderAlpha();
  /// Takes the source's pose: node by node when byName is 0 and the node counts match, else by name.
  virtual void CopyStateFrom(CFActorResource* source, int byName);

  /// Prepares the node matrices (once per frame).
  void PrepareNodes();
  /// Places the actor with `t`, holding a strong reference on it (null allowed).
  void SetTransform(CFTransform* t);
  /// Appends a level; a switch value above 1.0 is a distance (squared here), else a screen size.
  void AddLevelOfDetail(const char* meshName, float switchValue);
  /// The level for a squared camera distance.
  int GetLevelOfDetailByDist(float distSq);
  /// The mesh of a level (0 to 4); the current level's mesh is swapped or reloaded at once.
  void SetMesh(unsigned int meshCrc, int level, int reload);
  _TBActorNodeInstance* FindNode(unsigned int nodeCrc);
  /// The handle of that node name (made on first request; lives as long as this client).
  _TFNodeInstancePtr* GetNewNodeInstancePtr(unsigned int nodeCrc);
  /// World position of the node (plus an offset in its space) and its orientation; 0 without the node.
  int GetNodeInfo(unsigned int nodeCrc, float* position, float* offset, float* orientation);
  int GetNodeInfo(_TFNodeInstancePtr* handle, float* position, float* offset, float* orientation);
  /// Applies the render parameters to the instance.
  void PrepareRenderModes();
  /// Takes a reference on the render parameters and applies them.
  void SetRenderParms(CFRenderParms* parms);

  TFLevelOfDetailChangeFn levelChangeCallback;
  void* levelChangeData;
  TFLevelOfDetailSelectFn levelSelector;
  void* levelSelectorData;
  CFRenderParms* renderParms;
  TFValidationHandle renderParmsStamp;
  _TFNodeInstancePtr* nodeHandles;
  uint32_t meshNames[FACTOR_MAX_LEVELS];
  _TBActor* meshes[FACTOR_MAX_LEVELS];
  float levelSwitch[FACTOR_MAX_LEVELS];
  int8_t updateInterval[FACTOR_MAX_LEVELS];
  int8_t levelCount;
  int8_t currentLevel;
  int8_t frameCounter;
  float skippedTime;
  float lastCameraDistance;
  uint32_t actorFlags;
  float alpha;
  CFTransform* transform;
  _TBActorInstance* instance;
  int16_t queueLength;
  int16_t textureFrame;
  float textureTime;
  float textureSpeed;

 protected:
  void fConstruct();
  /// The shared step that puts the render parameters' modes into the instance's slots.
  void fApplyRenderModes();
  /// The actor flags of the instance's actor (0 without an instance).
  uint32_t fInstanceActorFlags() const;
  /// Switches the instance to level's mesh and tells the change callback.
  void fSwitchLevel(int level, int oldLevel);

 private:
  void fDraw(int parts);
};
