// Actor resources ("ACTR", resource type 1): a node hierarchy with meshes,
// patches, a soft skin and morph data, named clips with quantised key tracks
// per node, and per-node animation events. The stored block is big-endian;
// loading decodes it into the native records below, which the actor owns,
// resolves textures by CRC, wraps vertex data in vertex buffers and computes
// the summary flags. Module start-up and shutdown live here too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;
struct _TBTexture;
struct _TBVertexBuffer;
struct _TBPatch;
struct _TBActor;
struct _TBActorNode;

// Actor flags (_TBActor::flags).
enum : uint32_t {
  BACTORFLAG_SOFTSKIN = 1u << 0,
  BACTORFLAG_SEGMENTED = 1u << 2,
  BACTORFLAG_TRILINEAR = 1u << 3,
  BACTORFLAG_SINGLESTAGETEX = 1u << 4,
  BACTORFLAG_SOLIDPRIMS = 1u << 5,
  BACTORFLAG_CKEYPRIMS = 1u << 6,
  BACTORFLAG_ALPHAPRIMS = 1u << 7,
  BACTORFLAG_EFFECTSMODE = 1u << 8,
  BACTORFLAG_NOTEXTURE = 1u << 9,
  BACTORFLAG_TILING = 1u << 10,
  BACTORFLAG_FIXEDTEXTURE1 = 1u << 11,
  BACTORFLAG_FIXEDTEXTURE2 = 1u << 12,
  BACTORFLAG_VERTEXDATA = 1u << 13,
  BACTORFLAG_LIGHTMAPPED = 1u << 14,
  BACTORFLAG_MOTIONBONE = 1u << 15,
  BACTORFLAG_MORPHWEIGHTS = 1u << 18,
};
/// Names of actor flag bits 0-15.
extern const char* const bActorFlagNames[16];

// Node kinds (_TBActorNode::kind).
enum { BACTORNODE_BONE = 1, BACTORNODE_MESH = 2, BACTORNODE_ASYNCMESH = 4, BACTORNODE_PATCHES = 5, BACTORNODE_PATCHESANDMESH = 6 };
// Mesh flags (_TBMesh::flags).
enum : uint32_t {
  BMESHFLAG_TILING = 0x1,
  BMESHFLAG_NOSTAGE1 = 0x2,
  BMESHFLAG_NOTEXTURE = 0x4,
  BMESHFLAG_DISPLAYLIST = 0x10,
  BMESHFLAG_NBT = 0x100,
};
// Soft-skin flags (_TBSoftSkin::flags).
enum : uint16_t {
  BSOFTSKINFLAG_CLAMPED = 0x1,
  BSOFTSKINFLAG_DISPLAYLIST = 0x2,
  BSOFTSKINFLAG_NORMALMATRICES = 0x4,  // a display-list skin the cartoon and outline-texture passes may light
  BSOFTSKINFLAG_ENVMATRICES = 0x8,     // environment-map texture matrices wanted
  BSOFTSKINFLAG_SHORTRECORDS = 0x10,   // one-weight source records are 16 bytes
  BSOFTSKINFLAG_CPUDATA = 0x20,        // the display-list arrays hold CPU-skinned data
  BSOFTSKINFLAG_POSITIONSSKINNED = 0x40,
  BSOFTSKINFLAG_NORMALSSKINNED = 0x80,
  BSOFTSKINFLAG_EXTRUDED = 0x100,
};
// Segment flags (_TBActorAnimSegment::flags).
enum : uint16_t { BSEGMENTFLAG_EVENTS = 0x2 };
// Morph flags (_TBMorphHeader::flags).
enum : uint32_t { BMORPHFLAG_WEIGHTTRACK = 0x2 };

struct _TBAnimKey3 {
  uint16_t frame;
  uint16_t value[3];
};
struct _TBAnimKey4 {
  uint16_t frame;
  uint16_t value[4];
};
/// Quantisation of a 3-component track and its one-key cache (written by evaluation).
struct _TBAnimQuantisation3 {
  float minimum[3];
  uint16_t cachedKey;
  float scale[3];
  const _TBAnimKey3* cachedKeys;
};
struct _TBAnimQuantisation4 {
  float minimum[4];
  float scale[4];
  uint16_t cachedKey;
  const _TBAnimKey4* cachedKeys;
};

/// Key of a morph-weight track: three weights and the targets they belong to (0 = none).
struct _TBAnimKeyTarget3 {
  uint16_t frame;
  uint16_t value[3];
  uint8_t target[3];
};
struct _TBAnimTrackTarget3 {
  float minimum[3];
  uint16_t keyCount;
  uint16_t cachedKey;
  float scale[3];
  const _TBAnimKeyTarget3* keys;  // null unless the morph flags have BMORPHFLAG_WEIGHTTRACK
};
/// One morph record: in block 0 the base shape and the vertex it belongs to, in target blocks the offsets.
struct _TBMorphRecord {
  float position[3];
  int32_t vertex;  // block 0 only: index into the vertex store, inside [firstVertex, lastVertex)
  float normal[3];
  uint32_t unused;
};
struct _TBMorphHeader {
  uint32_t targetCount;
  uint32_t vertexCount;  // records per block
  uint32_t flags;
  int32_t firstVertex, lastVertex;  // the touched range of the vertex store, last exclusive
  _TBAnimTrackTarget3 weightTrack;
  _TBMorphRecord* blocks;  // (targetCount + 1) blocks of vertexCount records; null without records
};

/// One node's keys in one clip.
struct _TBActorNodeTrack {
  uint16_t positionKeyCount, scaleKeyCount, orientationKeyCount;
  const _TBAnimKey3* positionKeys;  // null: no key array
  const _TBAnimKey3* scaleKeys;
  const _TBAnimKey4* orientationKeys;
};

struct _TBActorAnimSegment {
  uint32_t crc;
  int32_t startTime, endTime;  // 1/1024 frame, end >= start
  int32_t frameTimeStep;
  _TBActor* actor;
  uint32_t groupCRC;
  uint8_t groupPosition, groupSize;  // size at least 1; members are consecutive
  uint16_t flags;
  uint32_t trackCount;  // tracks by node index below it
  int32_t index;        // in the segment table
  _TBActorNodeTrack* tracks;
  uint32_t extra;  // the stored word at 0x2C, kept
};

enum { BANIMEVENT_ENGINE = 0, BANIMEVENT_ANIMATION = 1 };
struct _TBActorAnimEvent {
  int32_t frame;
  const char* name;
  const char* parameters;
  uint8_t kind;
  uint8_t user[3];  // the framework's fix-up hook keeps a count in user[0]
  void* userData;   // for the framework's hooks
};

struct _TBMeshBatch {
  int32_t primCount;
  uint32_t textureCRC[2];
  _TBTexture* texture[2];  // found at load, null when not found
  int32_t clamp;           // 1 when every primitive clamps in U and V
};
struct _TBMeshPrim {
  uint8_t type;  // primitive kind + 1
  uint8_t wrap;  // 0x1 repeat in U, 0x2 repeat in V
  uint16_t vertexCount;
  uint32_t extra;
};
/// Texture-image command offsets of an async mesh's batch in its display list (0 = none).
struct _TBMeshDLSegment {
  uint32_t textureOffset[2];
};

/// One primitive's part of a display list: offset from the list's base and size in bytes.
struct _TBDLSegment {
  uint32_t offset, size;
};

/// Display-list arrays in native order: positions 3 floats, normals 3 signed bytes (6 fraction
/// bits; 9 with normal-binormal-tangent meshes), texture coordinates 2 floats, colours 4 bytes.
struct _TBDLArrays {
  uint8_t* positions;
  uint8_t* normals;
  uint8_t* texCoords;
  uint8_t* colours;
};

/// How GetActorGeometry copies vertex records out of a mesh.
struct _TBGeometryDescriptor {
  uint8_t elementCount;  // at most 24
  uint8_t form;          // 0 simple, else extended
  uint16_t stride;
  uint8_t kind[24];
  uint8_t offset[24];
  uint8_t simple[6];     // position x, y, z, normal x, y, z (0xFF absent)
  uint8_t extended[28];  // normal, position, positions 2 and 3, three vectors, six integers, a float
  uint32_t recordCount;
  const uint8_t* records;  // recordCount × stride bytes, big-endian as stored
};

struct _TBMesh {
  int32_t vertexCount;
  void* vertexData;              // native vertices; null for display-list meshes
  _TBVertexBuffer* vertexBuffer; // around vertexData, null when creation failed
  int32_t batchCount;
  _TBMeshBatch* batches;
  _TBMeshPrim* prims;
  int32_t primCount;
  int32_t solidCount, ckeyCount, alphaCount;
  int32_t firstCkeyPrim, firstAlphaPrim;
  int32_t ckeyStart, alphaStart;
  uint32_t flags;
  // Display-list meshes: the arrays (native copies) and the list inside the actor's copy of its block.
  _TBDLArrays dl;
  uint8_t* displayList;
  int32_t displayListSize;
  _TBMeshDLSegment* dlSegments;  // async meshes: one per batch
  _TBDLSegment* segments;        // other display-list meshes: one per primitive
  int32_t geometryVertexCount;
  int32_t geometryRecordCount;
  _TBGeometryDescriptor* descriptors[4];
};

/// A soft-skin primitive (18 bytes stored).
struct _TBSoftSkinPrim {
  uint8_t type;  // primitive kind + 1; 7 a patch
  uint8_t wrap;  // 0x1 repeat in U, 0x2 repeat in V, 0x4 left out by the outline passes
  uint16_t vertexCount;
  uint8_t boneCount;  // at most 10
  uint8_t bones[10];  // palette indices, in matrix-slot order
};
typedef _TBMeshBatch _TBSoftSkinBatch;

// Source records of a display-list skin's processor skinning.
constexpr int BSKINSOURCE_SHORT = 16;  // one weight with BSOFTSKINFLAG_SHORTRECORDS
constexpr int BSKINSOURCE_LONG = 32;
constexpr int BMAX_SKIN_BONES = 170;         // the palette's room in the locked cache
constexpr int BMAX_SKIN_PRIM_BONES = 10;     // matrix slots

struct _TBSoftSkin {
  int32_t vertexCount;
  void* vertexData;  // blended vertices (native), or a display-list skin's source position records (native)
  _TBVertexBuffer* vertexBuffer;
  int32_t batchCount;
  _TBSoftSkinBatch* batches;
  _TBSoftSkinPrim* prims;
  int32_t primCount;
  int32_t solidCount, ckeyCount, alphaCount;
  int32_t firstCkeyPrim, firstAlphaPrim;
  int32_t ckeyStart, alphaStart;  // first vertex, or for display-list skins the first segment
  uint8_t maxWeights;             // 1 to 3
  uint16_t flags;
  _TBDLSegment* dlSegments;  // one per primitive
  const uint8_t* displayList;
  _TBDLArrays dl;
  uint8_t* sourceNormals;    // native records beside the source positions
  int32_t positionCount, normalCount;
  int32_t sourceRecordSize;  // 16 or 32
  _TBMorphHeader* morph;
  struct _TBPatchHeader* patches;
};

struct _TBPatchHeader {
  uint32_t patchCount;
  _TBPatch* patches;     // patchCount records
  uint32_t* textureCRCs; // of each patch, resolved into its texture at load
};

struct _TBActorNode {
  _TBAnimQuantisation3 positionQuant;
  _TBAnimQuantisation4 orientationQuant;
  _TBAnimQuantisation3 scaleQuant;
  uint8_t kind;
  uint8_t flags;  // bit 0 position keys, bit 1 orientation keys, bit 2 scale keys
  int32_t index;
  uint32_t crc;
  int32_t eventCount;
  _TBMesh mesh;                 // kinds 2, 4, 5, 6
  float orientationAxes[3][3];  // odd kinds: the stored 3×3 at 0x80 that turns additional orientations
  float bindMatrix[4][4];       // kind 1 (a skinning bone): actor space to bone space at bind time, at 0x80
  int32_t skinIndex;            // kind 1: its entry in the skinning palette, at 0xC0
  _TBActorNode* next;           // sibling ring
  _TBActorNode* children;
  _TBActorAnimEvent* events;
  _TBMorphHeader* morph;
  _TBPatchHeader* patches;
  _TBActor* actor;
  uint32_t links[3];  // the stored words at 0x114, 0x118 and 0x130, kept
};

struct _TBActor {
  _TBResourceInfo info;  // info.package: package id × 2, bit 0 set inside an image
  _TBSoftSkin skin;
  _TBActorNode* root;
  uint32_t flags;
  _TBActorAnimSegment** segments;
  uint32_t segmentCount;
  float boxMin[3], boxMax[3];
  uint8_t skinMatrixCount;
  uint8_t vertexType;
  uint16_t skinDrawWord;  // 0xDA
  uint32_t skinDrawCount; // 0xE8
  uint32_t extra;         // the stored word at 0xE0, kept
  _TBActorNode** nodes;   // by node index
  uint8_t nodeCount;
  uint8_t* image;  // the actor's copy of its block, for display lists (null without them)
  void* blocks;    // every other heap block the actor owns
};

typedef void (*TBAnimEventHook)(_TBActor* actor, _TBActorNode* node, _TBActorAnimEvent* event);
extern TBAnimEventHook fixupAnimationEventCallback;
extern TBAnimEventHook freeAnimationEventCallback;

/// Loads, decodes and fixes up the actor under the CRC in the package; null when absent or refused.
_TBActor* bLoadActorByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes an actor from entry bytes; packageWord and group as the registry would give them.
_TBActor* bDecodeActor(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc);
/// Releases vertex buffers, patches and everything the actor owns.
void bDeleteActor(_TBActor* actor);
/// The registry's type-1 load and delete functions.
_TBResourceInfo* bLoadActorResource(_TBPackageIndex* package, unsigned int crc);
void bDeleteActorResource(_TBResourceInfo* resource);

/// One sibling ring and its descendants: node table, events, patches and meshes (depth from 0).
void FixupActorNodeList(unsigned char* base, _TBActorNode* first, int depth, _TBActor* actor);
/// Textures, clamp words, mesh flags and the vertex buffer of one mesh.
void bFixupMeshData(unsigned char* base, _TBMesh* mesh, _TBActor* actor);
/// bFixupMeshData, then the texture addresses patched into the mesh's display list.
void bFixupAsyncMesh(_TBMesh* mesh, unsigned char* base, _TBActor* actor);
/// Textures, the fixed-texture and tiling flags and the vertex buffer of the soft skin.
void bFixupSoftSkin(_TBActor* actor);
/// Patch memory and textures of a patch header; sets "solid prims".
void bFixupPatchMesh(unsigned char* base, _TBPatchHeader* header, _TBActor* actor);
/// Releases the events, patches and vertex buffers of a ring and its descendants.
void DeleteActorNodeList(_TBActor* actor, _TBActorNode* first);

/// The display's buffer drawers the actor layer draws with (set at start-up).
extern void (*bDrawPrimitiveActor)(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
extern void (*bDrawPrimitiveActorIndexed)(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
// Set and stencil-shadow bookkeeping, zeroed at start-up.
extern int lastSetDrawn;
extern int lastSetFrame;
extern int bStencilShadowsOn;
extern int bStencilShadowCol[3];

/// Actor start-up, called by the kernel after input; registers the "ACTR" loader; 1 on success.
int bInitActor();
/// Actor shutdown.
void bShutdownActor();
/// Puts the actor layer into the tables of the layers below: the display's camera, lights, colour channels
/// and line colour (bdActorHooks), the framework's node search (feActorHooks); from bInitActor.
void baRegisterHooks();
/// Fills the framework's table of actor operations (feActorHooks) for its actor resources.
void baRegisterFrameworkHooks();
