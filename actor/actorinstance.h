// Actor instances: one placed, animated copy of a shared actor, with an
// array of node instances in the actor's depth-first node order (each holds
// its pose and matrices), render-mode slots and the storage of its animation
// queue or animation tree. Node queries and setters, the per-node draw walk
// and the geometry query live here too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "actor/actor.h"

struct _TBActorInstance;
struct _TBActorNodeInstance;
struct _TBQueuedAnim;
struct _TBAnimTreeNode;
struct _TBAnimTreeAnimState;

// Instance flags.
enum : uint16_t {
  BACTORINST_DYNAMIC = 0x0001,
  BACTORINST_WTOOVALID = 0x0002,
  BACTORINST_PREPNEEDED = 0x0004,
  BACTORINST_FASTPREP = 0x0008,  // last prepared by baFastPrepActorInstance
  BACTORINST_ANIMTREE = 0x0040,
  BACTORINST_NOADDITIONAL = 0x0080,
  BACTORINST_UPDATEALL = 0x0800,
  BACTORINST_NOSCALE = 0x1000,
  BACTORINST_NOPOSEOUTSIDE = 0x2000,
  BACTORINST_SNAPTIME = 0x4000,
  BACTORINST_ROOTMOTION = 0x8000,
};
/// Names of instance flag bits 0-3.
extern const char* const bActorInstanceFlagNames[4];

// Node-instance flags.
enum : uint32_t {
  BNODEINST_POSKEYS = 0x1,
  BNODEINST_ORIENTKEYS = 0x2,
  BNODEINST_SCALEKEYS = 0x4,
  BNODEINST_MORPHED = 0x10,
  BNODEINST_NOUPDATE = 0x20,
  BNODEINST_POSDIRTY = 0x40,
  BNODEINST_ORIENTDIRTY = 0x80,
  BNODEINST_SCALEDIRTY = 0x100,
  BNODEINST_MORPHKEYS = 0x200,
  BNODEINST_MORPHDIRTY = 0x400,
  BNODEINST_MORPHNORMALS = 0x800,
  BNODEINST_HIDDEN = 0x7000,  // all three bits: neither drawn nor in filtered geometry
  BNODEINST_ATTACHMENTS = 0x8000,
  BNODEINST_NOPREP = 0x10000,
  BNODEINST_PHYSICS = 0x20000,
  BNODEINST_MOTION = 0x40000,
};
/// Names of node-instance flag bits 0-31 (empty for bits 3 and 18-31).
extern const char* const bActorNodeInstanceFlagNames[32];

/// The actor render modes; an instance has three slots.
enum EBActRenderMode : int {
  BACTRENDERMODE_NONE = 0,
  BACTRENDERMODE_NORMAL = 1,
  BACTRENDERMODE_CARTOON = 2,
  BACTRENDERMODE_ZONLY = 3,
  BACTRENDERMODE_OUTLINE = 4,
  BACTRENDERMODE_OUTLINEVERTEXCOLOUR = 5,
  BACTRENDERMODE_SHELL = 6,
  BACTRENDERMODE_ENVIRONMENT = 7,
  BACTRENDERMODE_NORMAL2 = 8,  // draws as normal
  BACTRENDERMODE_SHADOW = 9,
  BACTRENDERMODE_OUTLINETEXTURE = 10,
  BACTRENDERMODE_LINEDRAW = 11,
  BACTRENDERMODE_NORMALVECTOR = 12,
  BACTRENDERMODE_SOLIDTEXTURE = 13,
  BACTRENDERMODE_SOLIDTEXTUREANDVERTEX = 14,
  BACTRENDERMODE_NOVERTEXCOLOUR = 15,
  BACTRENDERMODE_ALPHAEDGE = 16,
  BACTRENDERMODE_COUNT = 17,
};

typedef void (*TBNodeCallback)(_TBActorInstance* instance, _TBActorNodeInstance* node, void* data);

struct _TBActorNodeInstance {
  int16_t index;        // in the instance's array
  int16_t parentIndex;  // 0 for top-level nodes
  int32_t nodeIndex;    // the actor node's index; -1 while retargeting switches the node off
  uint32_t flags;
  float blendWeight;
  float position[4];
  float scale[4];
  float orientation[4];
  float morphWeights[6];
  uint8_t morphTargets[6];
  int32_t subtreeSize;  // 1 + descendants
  uint32_t nameCRC;
  float objectMatrix[4][4];          // node to actor space, row vectors
  float unscaledObjectMatrix[4][4];  // without the node's scale: the frame of its children
  float additionalTransform[4][4];
  float previousPose[3][4];  // position, scale, orientation before a blend or at a flush
  _TBActorNodeInstance* parent;
  _TBActorNodeInstance* prev;  // sibling ring
  _TBActorNodeInstance* next;
  _TBActorNodeInstance* children;
  _TBActorNodeInstance* nextInArray;
  _TBActorNode* actorNode;
  void* callbackData;
  TBNodeCallback callback;  // after the node is posed
};

struct _TBActorInstance {
  float worldMatrix[4][4];
  float unscaledWorldMatrix[4][4];
  float worldToObjectMatrix[4][4];
  float rotationMatrix[4][4];
  float position[4];
  float scale[4];
  float orientation[4];
  uint16_t flags;
  uint16_t visibility;  // 0 outside the view, 1 inside, 2 partly
  uint8_t previousSlot, currentSlot, spare, queueSize;
  int32_t posedTime;
  float lastTimeStep;
  float boxMin[4], boxMax[4];
  float rootTranslation[4];
  float rootRotation[4];
  int32_t renderModes[3];
  int32_t treeRerun;
  void* renderModeData[3];
  _TBActor* actor;
  _TBActorNodeInstance* nodes;
  _TBQueuedAnim* queue;
  _TBActorNodeInstance* motionNode;
  void* skinMatrices;  // 196 bytes per skinning matrix
  uint32_t spareWord;
  _TBAnimTreeNode* treeRoot;
  _TBAnimTreeNode* treePool;
  int32_t nodeCount;  // node instances in the array
  // Set only when bInitActorInstance allocated the record: flag 0x0001 is also
  // set by pose preparation, so it cannot tell whose the record is.
  bool engineOwned;
  uint32_t eventHandle;  // names the instance in engine events' texts; 0 until one is given
  void* user;            // the client that owns the instance (the framework's actor resource), or null
};

/// Nodes of a sibling ring and all their descendants.
int CountActorNodes(_TBActorNode* first);
/// Builds the node instances of a ring from out on; the element after the last written.
_TBActorNodeInstance* InitActorNodeInstances(_TBActorNode* first, _TBActorNodeInstance* out,
                                             _TBActorNodeInstance* parent, _TBActorInstance* instance);
/// Initialises instance (or a new one when null) for the actor; null without memory.
_TBActorInstance* bInitActorInstance(_TBActorInstance* instance, _TBActor* actor, int queueSize, unsigned int flags,
                                     const char* file, int line);
/// Frees the node storage and, when the engine allocated it, the instance.
void baFreeActorInstance(_TBActorInstance* instance);
/// Depth-first over the ring of first and its descendants: the first node instance with that name CRC, or null.
_TBActorNodeInstance* baFindNodeByCRC(_TBActorNodeInstance* first, unsigned int crc);
/// Node flags become set | (flags & ~clear), for node (null: every top-level node) and, when recursive, descendants.
void baSetActorNodeFlags(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned int set, unsigned int clear,
                         int recursive);
/// Additional position (row 3 of the node's additional transform); instance may be null.
void baSetAdditionalNodePosition(_TBActorNodeInstance* node, const float* position, _TBActorInstance* instance);
/// Additional rotation (the upper 3×3); odd node kinds turn its axis by the node's stored axes first.
void baSetAdditionalNodeOrientation(_TBActorNodeInstance* node, const float* quaternion, _TBActorInstance* instance);
/// The additional transform becomes diag(x, y, z, 1), dropping any position and rotation.
void baSetActorNodeScale(_TBActorNodeInstance* node, const float* scale, _TBActorInstance* instance);
/// Stores mode and data in slot 0-2.
void baSetActorRenderMode(_TBActorInstance* instance, int slot, EBActRenderMode mode, void* data);
/// Morph targets of the soft skin, or the most of node (null: every node) and its descendants.
int baCountMorphTargets(_TBActorInstance* instance, _TBActorNodeInstance* node);
/// Draws the mesh and patch nodes of a ring and their descendants, skipping hidden ones; the count drawn.
int bSetupActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance, int mask);
/// Appends the node's and its descendants' geometry to out (capacity bytes); the position after the last record.
char* GetActorGeometry(_TBActorInstance* instance, _TBActorNodeInstance* node, int descriptor, char* out,
                       size_t capacity, int* vertexCount, unsigned int flags);
