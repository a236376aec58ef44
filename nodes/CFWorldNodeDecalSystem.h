// The decal system: one vertex buffer of textured squares, triangles and
// caller-built vertex runs, drawn with one texture as one triangle strip in
// the foreground pass. Each decal takes a run of the buffer, found through a
// run-length free table; runs repeat their end vertices so that the strip's
// joining triangles have no area. Decals age, may follow a node or turn to
// face the camera, and the oldest replaceable one can make room when full:
// the replaceable decals are kept in a list ordered by life, so that the
// choice is the list's first instead of a search of every record.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "world/CFWorldNodeAdvanced.h"

struct _TBPrimVertex;
struct _TBTexture;
struct _TBVertexBuffer;

// Decal flags.
enum : uint32_t {
  FDECAL_INUSE = 0x80000000u,
  FDECAL_PERMANENT = 0x40000000u,
  FDECAL_MOVING = 0x20000000u,
  FDECAL_CAMERAFACING = 0x10000000u,
  FDECAL_FRESH = 0x08000000u,  // neither aged nor replaceable until the next Update
};

// System flags.
constexpr uint32_t FDECALSYSTEM_REPLACEOLDEST = 0x80000000u;

/// The kinds of decal a search for the oldest looks at.
enum EFDecalType : int32_t {
  FDECALTYPE_PLAIN = 0,
  FDECALTYPE_MOVING = 1,
  FDECALTYPE_CAMERAFACING = 2,
  FDECALTYPE_ANY = 3,
};

constexpr int FDECAL_MAXSTOREDVERTICES = 6;  // positions a moving or facing record keeps
constexpr int FDECAL_MINBLOCKSIZE = 5;
constexpr int FDECAL_MAXBLOCKSIZE = 6;        // a larger block would let two decals share a record
constexpr int FDECAL_MAXVERTICES = 32767;     // the run table's entries are 16-bit

struct _TFDecalInfo {
  int16_t firstVertex;
  uint8_t vertexCount;
  float life;  // seconds left; the largest float: permanent
  uint32_t flags;
  void* extra;  // its moving or camera-facing record
};

struct _TFDecalMovingInfo {
  CFWorldNodeAdvanced* node;
  int32_t inUse;
  float localPositions[FDECAL_MAXSTOREDVERTICES][4];
  float localNormal[4];
};

struct _TFDecalCameraFacingInfo {
  int32_t inUse;
  float cosAngle;
  float distance;
  float positions[FDECAL_MAXSTOREDVERTICES][4];
  float centre[3];
  float facing[4];
};

/// The limits InitialiseFromStructure takes, in order.
struct TFDecalSystemLimits {
  int32_t maxVertices, maxDecals, maxMovingDecals, blockSize, spareBlockSize, maxFacingDecals;
};

class CFWorldNodeDecalSystem : public CFWorldNodeAdvanced, public CFResourceClient {
 public:
  /// Neither updated nor drawn until a decal is added; visible without a frustum test; replaces the oldest.
  CFWorldNodeDecalSystem();
  ~CFWorldNodeDecalSystem() override;

  /// The advanced record, then the limits, texture and facing defaults; then the memory.
  void ParseNode(CFMode_World* world) override;
  /// The node's clients, then the system's own when it has a deploy location.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// Ages decals (removing the expired), turns one camera-facing decal in every facingInterval, and notes
  /// the oldest replaceable one; with no decal the node stops being polled.
  void Update() override;
  /// The limits and settings, with memory of its own; no decals.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Limits from a TFDecalSystemLimits when given; then the memory.
  void InitialiseFromStructure(void* structure) override;
  /// Moves the attached decals, then draws every run from the first used vertex to highWater as one strip.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Finds the texture; always 1.
  int Load(_TBPackageIndex* package) override;
  void Unload() override;

  /// Clamps the limits and makes the vertex buffer, run table and records (every run free).
  virtual void AllocateMemory();
  virtual void UpdateMovingDecals();
  /// Frees every moving decal that follows node (any node when null).
  virtual void RemoveDecalsAttachedTo(CFWorldNodeAdvanced* node);
  virtual void AttachDecalToNode(_TFDecalInfo* decal, CFWorldNodeAdvanced* node);
  /// Negative values take the system's defaults; without a current camera the decal is not turned yet. A
  /// decal follows a node or faces the camera, not both: the second is refused.
  virtual void MakeDecalCameraFacing(_TFDecalInfo* decal, float cosAngle, float distance);
  /// A square of side size centred on position, in the plane normal to normal; null when no room.
  virtual _TFDecalInfo* AddSimpleDecal(const float* position, const float* normal, float size, unsigned int red,
                                       unsigned int green, unsigned int blue, unsigned int alpha, float life,
                                       float uEnd, float vEnd, float uStart, float vStart, const float* up);
  /// A triangle in the square AddSimpleDecal would lay: the middle of its first edge and its far corners;
  /// null in blocks of 6, where its run of 5 would share a record.
  virtual _TFDecalInfo* AddSimpleTriDecal(const float* position, const float* normal, float size, unsigned int red,
                                          unsigned int green, unsigned int blue, unsigned int alpha, float life,
                                          float uEnd, float vEnd, float uStart, float vStart, const float* up);
  /// New positions and normals for a decal of AddSimpleDecal; colours, coordinates, life and flags stay.
  virtual void AdjustSimpleDecal(_TFDecalInfo* decal, const float* position, const float* normal, float size,
                                 const float* up);
  virtual void AdjustSimpleTriDecal(_TFDecalInfo* decal, const float* position, const float* normal, float size,
                                    const float* up);
  /// A run of max(reserve, count) vertices (two more with degenerates) copied from vertices; null when that
  /// is more than 255 vertices, more than the buffer, less than a block, or no room.
  virtual _TFDecalInfo* AddCustomDecal(const _TBPrimVertex* vertices, uint8_t count, float life, uint8_t reserve,
                                       int addDegenerates);

  void SetDecalAlpha(_TFDecalInfo* decal, unsigned int alpha);
  /// Turns the decal towards eye when it is close enough or has drifted past its angle.
  void UpdateCameraFacingDecal(_TFDecalInfo* decal, const float* eye);
  void PositionDecalFromNode(_TFDecalInfo* decal);
  /// The replaceable decal of that kind with the least life (the first record on a tie), or null: the first of
  /// that kind in the age list. Flags set from outside that take a decal out of the running count at once; a
  /// life changed from outside, or a permanent decal made replaceable from outside, counts from the next Update.
  _TFDecalInfo* FindOldestDecal(EFDecalType type);
  /// 1 when a decal was removed to make room, 0 when none could be.
  int RemoveOldestDecal(EFDecalType type);
  /// The first vertex of a new run of count vertices, or -1.
  int AllocateVertices(uint8_t count);
  /// Frees the run at first (which joins the free runs beside it).
  void FreeVertices(int first, int unused);
  _TFDecalMovingInfo* AllocateDecalMovingInfo();
  _TFDecalCameraFacingInfo* AllocateDecalCameraFacingInfo();

  uint32_t systemFlags = FDECALSYSTEM_REPLACEOLDEST;
  int16_t* runTable = nullptr;
  _TFDecalInfo* decals = nullptr;
  _TFDecalMovingInfo* movingInfos = nullptr;
  _TFDecalCameraFacingInfo* facingInfos = nullptr;
  int32_t decalCount = 0;
  int32_t movingCount = 0;
  int32_t facingCount = 0;
  int32_t verticesInUse = 0;
  int32_t maxVertices = 0;
  int32_t maxDecals = 0;
  int32_t maxMovingDecals = 0;
  int32_t maxFacingDecals = 0;
  int32_t infoCount = 0;
  int32_t highWater = 0;
  int32_t searchStart = 0;
  uint8_t blockSize = 0;
  uint8_t spareBlockSize = 0;
  _TBVertexBuffer* vertexBuffer = nullptr;
  int32_t deployLocation = 0;
  uint32_t textureCrc = 0;
  _TBTexture* texture = nullptr;
  float zBias = 0.0f;
  float oldestLife = 0.0f;
  _TFDecalInfo* oldestDecal = nullptr;
  int32_t facingInterval = 0;
  float facingCosAngle = 0.0f;
  float facingDistance = 0.0f;

 private:
  /// A record's place in the age list: the in-use decals that are neither permanent nor fresh, by life, then
  /// by record (a decal made fresh or permanent from outside stays in place until Update takes it out).
  struct AgeLink {
    int32_t before, after;  // record indices, -1 at the ends
    int32_t listed;
  };
  /// The memory block of the run table, records and age links.
  void* memory = nullptr;
  AgeLink* ageLinks = nullptr;
  int32_t ageFirst = -1, ageLast = -1;
  _TBPrimVertex* vertices() const;
  /// The record of the run at first.
  _TFDecalInfo* recordAt(int first) const;
  /// The record of a new run filled as the Add operations do.
  _TFDecalInfo* takeRecord(int first, int count, float life);
  /// Writes a run's vertices from its corners (corner[k] for vertex k), and its lone free vertex's copy.
  void layRun(int first, int count, const int* corner, const float (*corners)[3], const float (*uv)[2],
              const float* normal, unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);
  /// The lone free vertex after a run (its copy of the run's last vertex), or null.
  _TBPrimVertex* loneVertexAfter(_TBPrimVertex* base, int first, int count) const;
  /// Frees the decal's run and gives its moving and facing records back.
  void removeDecal(_TFDecalInfo* decal);
  /// The first record a scan of the records looks at (past the leading free run when the search starts at 0).
  int firstRecordToScan() const;
  void setDecalPolling(bool on);
  void freeMemory();
  /// Whether record a comes before record b in the age list (less life, or as much and an earlier record).
  bool agesBefore(int32_t a, int32_t b) const;
  /// Links record i at its place, sought from both ends at once: a new decal usually goes at one of them.
  void listAge(int32_t i);
  void linkAgeAfter(int32_t i, int32_t before);
  void unlistAge(int32_t i);
  /// Puts the list back in order after Update has aged it (uniform ageing keeps the order; ties it may make,
  /// and lives changed from outside, are sorted here).
  void sortAges();
};

CFWorldNode* NodeFactory_CFWorldNodeDecalSystem();
