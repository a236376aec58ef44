// The base of every object placed in a world. A node belongs to one sector,
// sits in a tree of parent and child nodes there (sibling rings), is entered
// in the world's name tree by the CRC of its name, and is reached every frame
// through its sector's ring for its type as its polling flags ask. It reads
// its own record of the world script (ParseNode), is fixed up after loading,
// registers the resources it names and runs its action list in Update.
#pragma once
#include <cstdint>

class CFMode_World;
class CFWorldSector;
class CFWorldNodeRoom;
class CFEntityClass;
class CFActionListEntry;
class CFTransform;
class CFWorldFileParser;
class CFCamera;
class CFActorResource;
struct _TBSimulation;

/// Node types: one ring per type in every sector. Types 0 to 13 are always advanced nodes.
enum EFWorldNodeType : int8_t {
  FNODETYPE_SIMULATIONOBJECT = 0,
  FNODETYPE_PROP = 1,
  FNODETYPE_SKYBOX = 2,
  FNODETYPE_CAMERA = 3,
  FNODETYPE_REFERENCEPOINT = 4,
  FNODETYPE_EFFECT = 5,
  FNODETYPE_OVERLAYSET = 6,
  FNODETYPE_SPRITEBATCHES = 7,
  FNODETYPE_DECALSYSTEM = 8,
  FNODETYPE_LIGHT = 9,
  FNODETYPE_PORTAL = 10,
  FNODETYPE_SPLINE = 11,
  FNODETYPE_GROUP = 12,
  FNODETYPE_ROOM = 13,
  FNODETYPE_TRIGGER = 14,
  FNODETYPE_COLLISIONNODE = 15,
  FNODETYPE_SIMULATION = 16,
  FNODETYPE_CONDITION = 17,
  FNODETYPE_LIGHTMATRIX = 18,
  FNODETYPE_CELLARRAY = 19,
  FNODETYPE_SOUNDEMITTER = 20,
  FNODETYPE_OVERLAY = 21,
  FNODETYPE_NAVIGATIONMESH = 22,
  FNODETYPE_DUMMY = 23,
  FNODETYPE_NODE = 24,
  FNODETYPE_AUDIOSTREAMEMITTER = 25,
  FNODETYPE_JOINT = 26,
  FNODETYPE_DATATABLE = 27,
  FNODETYPE_CONTROLLER = 28,
};
typedef int8_t EFWorldNodeSubType;
constexpr int FNODE_NUMTYPES = 29;
constexpr int FNODE_NUMADVANCEDTYPES = 14;

// Node flags (the script sets any of them through the record's bit-reversed word).
enum : uint32_t {
  FNODE_COPYUNDERCONSTRUCTION = 0x00000008,
  FNODE_DISTANCETOBOUNDS = 0x00000010,
  FNODE_KEEPRENDERSTATES = 0x00000020,  // a pass without a render-state block leaves the states as they are
  FNODE_ONLYINCURRENTROOM = 0x00000040,
  FNODE_BOUNDSEVERYTEST = 0x00000080,
  FNODE_NOENTITYCLASS = 0x00000100,  // the script named a class that does not exist
  FNODE_CLIENTSREGISTERED = 0x00000200,
  FNODE_TIMERRUNS = 0x00000400,
  FNODE_RUNACTIONLIST = 0x00000800,
  FNODE_MOVABLE = 0x00001000,
  FNODE_BOUNDSGIVEN = 0x00002000,
  FNODE_SKIPUNLESSPACKAGELOADED = 0x00004000,
  FNODE_SKIPUNLESSCURRENTSECTOR = 0x00008000,
  FNODE_SKIPUNLESSCURRENTROOM = 0x00010000,
  FNODE_SKIPUNLESSSECTORINVIEW = 0x00020000,
  FNODE_SKIPUNLESSROOMSEEN = 0x00040000,
  FNODE_PORTALCHECKING = 0x00080000,
  FNODE_SKIPUNLESSVISIBLE = 0x00100000,
  FNODE_STATIC = 0x00200000,
  FNODE_ENABLED = 0x00400000,
  FNODE_SHOWN = 0x00800000,
  FNODE_SNAPSHOTTED = 0x10000000,  // an effect keeps its state in level snapshots, and so do its run-time clones
  FNODE_RUNTIMECLONE = 0x80000000,  // cloned while the level runs: no snapshot record unless FNODE_SNAPSHOTTED
};

// Polling flags; a sector keeps per type the OR of its nodes' words.
enum : uint32_t {
  FPOLL_UPDATE = 0x80000000,
  FPOLL_POSTUPDATE = 0x40000000,
  FPOLL_BACKGROUND = 0x10000000,
  FPOLL_MIDGROUND = 0x08000000,
  FPOLL_FOREGROUND = 0x04000000,
  FPOLL_EXTRA = 0x02000000,
  FPOLL_CONDITION = 0x01000000,
  FPOLL_TESTVISIBILITY = 0x00800000,
  FPOLL_VISIBLE = 0x00400000,
  FPOLL_SECTORLOADING = 0x00200000,  // SectorLoaded and SectorUnloaded are called
  FPOLL_ALWAYSVISIBLE = 0x00100000,
  FPOLL_SECONDROOMELSEWHERE = 0x00080000,
  FPOLL_PRERENDER = 0x00040000,
  FPOLL_PRERENDERED = 0x00020000,
};

// Attachment flags.
enum : uint32_t {
  FATTACH_COPYPOSITION = 0x80000000,
  FATTACH_COPYROTATION = 0x40000000,
  FATTACH_COPYSCALE = 0x20000000,
  FATTACH_OFFSETFROMPLACEMENT = 0x10000000,
  FATTACH_FOLLOWREPLICAS = 0x08000000,
};

/// One record of the world's attachment table; free while target and target name CRC are both 0.
struct TFAttachment {
  uint32_t flags;
  uint32_t targetCrc;
  CFTransform* attachTo;  // one reference
  uint32_t subNodeCrc;    // 0: the target itself
  CFTransform* offset;    // one reference, or null
  class CFWorldNode* owner;
  class CFWorldNode* target;
  TFAttachment* next;  // the target's incoming-attachments ring
  TFAttachment* previous;
  uint32_t frameStamp;
};

constexpr int FWORLD_MAXATTACHMENTS = 128;

/// The transform a record follows on target, holding one reference: a transform at the named sub-node of the
/// target's actor when the record names one and the target is a simulation object or prop, else the target's
/// current transform; null when the target has neither.
CFTransform* fAttachToTransform(const TFAttachment* record, class CFWorldNode* target);

/// The world's attachment records.
struct TFAttachmentTable {
  uint16_t capacity = FWORLD_MAXATTACHMENTS;
  uint16_t nextFree = 0;
  uint16_t highestUsed = 0;
  TFAttachment records[FWORLD_MAXATTACHMENTS] = {};

  /// The record at the next-free index, taken (the index moves to the next free one); null when full.
  TFAttachment* Take();
  /// Gives a record back, cleared.
  void Give(TFAttachment* record);
};

/// Where a replica is placed: as a sibling of the given node, or (any other value) as its last child.
enum EFWorldNodeAttach : int32_t { FWORLDNODEATTACH_CHILD = 0, FWORLDNODEATTACH_SIBLING = 1 };

/// The first and last fix-up passes and the shutdown passes.
constexpr int fFirstFixupPassNumber = 0;
constexpr int fLastFixupPassNumber = 1;
constexpr int fFirstShutdownPassNumber = 0;
constexpr int fLastShutdownPassNumber = 0;

class CFWorldNode {
 public:
  CFWorldNode(EFWorldNodeType type, EFWorldNodeSubType subType);
  virtual ~CFWorldNode();
  CFWorldNode(const CFWorldNode&) = delete;
  CFWorldNode& operator=(const CFWorldNode&) = delete;

  /// Reads the node record; the world's parser is failed when the record was cut short.
  virtual void ParseNode(CFMode_World* world);
  virtual void PostLoadFixup(CFMode_World* world, int pass);
  virtual void GlobalPackageLoaded() {}
  virtual void PreShutdown(int pass);
  virtual void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation);
  virtual void UnregisterResourceClients();
  virtual void Update();
  /// Copies this node's own data into a fresh copy.
  virtual void fReplicateNodeData(CFWorldNode* copy);
  /// Unregisters, runs the shutdown passes and destroys the node.
  virtual void Delete();
  virtual void Teleport();
  virtual void ReattachNode(CFWorldNode* parent, CFWorldNode* sibling);
  virtual void TeleportToNode(CFWorldNode* target, bool withRotation, bool withScale);
  virtual void ShowNode(int show);
  virtual void EnableNode(int enable);
  virtual void SectorLoaded() {}
  virtual void SectorUnloaded() {}
  virtual void Reset() {}
  virtual int CalculateBounds() { return 1; }
  /// Writes the node's state for a level snapshot at the stream cursor (g_ppSaveDataPos); nothing here.
  virtual int UserFunction1(void*) { return 0; }
  /// Reads back exactly what UserFunction1 wrote; nothing here.
  virtual int UserFunction2(void*) { return 0; }
  virtual int UserFunction3(void*) { return 0; }
  virtual int UserFunction4(void*) { return 0; }
  virtual int UserFunction5(void*) { return 0; }
  virtual int UserFunction6(void*) { return 0; }
  virtual int UserFunction7(void*) { return 0; }
  virtual int UserFunction8(void*) { return 0; }
  virtual void InitialiseFromStructure(void*) {}
  virtual void MakeAttachment(CFWorldNode* target, unsigned int subNodeCrc, unsigned int flags, CFTransform* offset);
  /// Finds the target by name and follows its current transform.
  virtual void FixupAttachment();
  /// Lets the attachment go: its transforms released, out of the target's ring, its record back in the table.
  virtual void BreakAttachment();

  // What the runtime asks of the nodes built on it; a node that is none of these ignores it.
  /// The framework camera a viewport shows through this node, or null (camera nodes).
  virtual CFCamera* ViewportCamera() { return nullptr; }
  /// The actor whose sub-nodes an attachment to this node may follow, or null (props).
  virtual CFActorResource* AttachmentActor() { return nullptr; }
  /// Takes a placement the runtime changed (a move, a teleport, a frame's commit) into the simulation at once:
  /// which of position and rotation changed and the squared distance moved (-1: not known).
  virtual void UpdatePositionInSimulation(int, int, float) {}
  /// After a reattachment, joins the nearest simulation from the given node up in the sector; 1 when in one.
  virtual int fSwitchSimulation(CFWorldNode*, CFWorldSector*) { return 0; }
  /// Non-zero while the node has a body (a system's lead body) in a simulation.
  virtual int HasSimulationBody() { return 0; }
  /// The simulation world this node is, or null (simulation nodes).
  virtual _TBSimulation* Simulation() { return nullptr; }
  /// Steps the node's simulation by the frame (simulation nodes; their sector, at the end of its update).
  virtual void SimulationStep() {}
  /// The end of its sector's update, after the simulations stepped; non-zero when the node passed the sector's
  /// update restrictions this frame (simulation objects finish their step, or pause when it did not).
  virtual void SectorUpdateEnded(int) {}
  /// The body is placed by its centre of mass (non-zero) or by the node's origin (a script's rotation).
  virtual void PlaceByCentreOfMass(int) {}
  /// Gives the node's body or system the velocity, in the node's own axes when local is non-zero.
  virtual void SetSimulationVelocity(const float*, int) {}

  /// A copy of this node (with its children and siblings when asked) in sector, placed by placement next to
  /// or under relative, named by suffix continuing this node's name CRC; null when no factory makes one.
  CFWorldNode* ReplicateNode(CFWorldNode* relative, CFWorldSector* sector, EFWorldNodeAttach placement, char* suffix,
                             int withChildren, int withSiblings);
  /// Moves an attached node to its target for this frame (once a frame unless enabled again).
  void UpdateAttachment();
  /// The nodes attached to this one, at most *count (6 without an array) of them; *count becomes how many.
  CFWorldNode** GetNodeAttachments(int* count, CFWorldNode** array);
  /// Replaces the offset transform of the node's attachment (nothing when not attached).
  void SetAttachmentOffset(CFTransform* offset);
  /// 1 when the sectors the node's room requires (or, without rooms, its own sector) are loaded.
  int AreRequiredSectorsLoaded();

  /// Polling flags = (flags & ~mask) | (value & mask); marks the type dirty in the sector and the world's mark.
  void SetPollingFlags(unsigned int value, unsigned int mask);
  /// Replaces the next transform (one reference), marked changed.
  void SetNextTransform(CFTransform* transform);
  /// The outside pointer that holds this node; cleared when the node goes.
  void SetPtrToMe(CFWorldNode** pointer);
  /// Joins the sector: counts, type ring, entity-class ring, room from the parent.
  void fAttachToSector(CFWorldSector* sector);
  /// Leaves the sector (and its rings); a running pass's cursor moves past the node.
  void fDetachFromSector();

  /// Inserts node (with its subtree) below this subtree root of the name tree.
  void fAddBSTreeNode(CFWorldNode* node);
  /// Leaves the world's name tree; its subtrees go back into the tree.
  void fDetachFromBSTree();

  // Walkers over this sibling ring and every descendant.
  void fGlobalPackageLoadedList();
  void fRegisterResourceClientsList(CFMode_World* world);
  void fUnregisterResourceClientsList();
  void fPreShutdownList(int pass);
  void fDeleteNodeList();

  /// The world of the node's sector, or null.
  CFMode_World* World() const;

  // What a frame's walks read of every node (rings, updates, visibility, the end-of-frame commit) comes first.
  // The heap aligns blocks to 32 bytes, so the first 32 bytes are always on one line, and the next 32 on it at
  // half the addresses.
  uint32_t nodeFlags = 0;
  EFWorldNodeType type;
  EFWorldNodeSubType subType;
  // The visibility pass's results for an advanced node; kept here to share the node's first line.
  int8_t frustumResult = 0;     // 0 outside, 1 inside, 2 crossing
  uint8_t viewportVisible = 0;  // bit v: passed the test for viewport v this frame
  CFTransform* currentTransform = nullptr;
  CFTransform* nextTransform = nullptr;
  uint32_t pollingFlags = FPOLL_TESTVISIBILITY | FPOLL_VISIBLE;
  float cameraDistanceSquared = 0.0f;
  CFWorldNode* nextOfType;
  CFWorldSector* sector = nullptr;
  float boundingRadius = 0.0f;
  uint32_t viewportMask = 0xFFFFFFFFu;
  // What every update reads next: the class, the action list, the attachment and the timer.
  CFEntityClass* entityClass = nullptr;
  CFActionListEntry* actionList = nullptr;
  TFAttachment* attachment = nullptr;
  float timer = 0.0f;
  int32_t counter = 0;

  CFWorldNode* previousOfType;
  CFWorldNode* treeParent = nullptr;
  CFWorldNode* treeLeft = nullptr;   // keys lower or equal
  CFWorldNode* treeRight = nullptr;  // keys greater
  uint32_t nameCrc = 0;
  uint32_t classNameCrc = 0;
  CFWorldNode* nextSibling;
  CFWorldNode* previousSibling;
  CFWorldNode* parent = nullptr;
  CFWorldNode* firstChild = nullptr;
  CFWorldNode* nextOfClass = nullptr;  // the ring of nodes sharing the entity class
  CFWorldNode* previousOfClass = nullptr;
  CFWorldNodeRoom* room = nullptr;
  CFWorldNodeRoom* secondRoom = nullptr;
  uint32_t secondRoomCrc = 0;  // as the script gave it, until fix-up pass 0
  int8_t fixupPass = fFirstFixupPassNumber;
  float boundsMin[4] = {};
  float boundsMax[4] = {};
  CFEntityClass* secondEntityClass = nullptr;
  CFWorldNode** ptrToMe = nullptr;
  TFAttachment* incomingAttachments = nullptr;
  uint32_t userWord0 = 0;
  uint32_t userWord1 = 0;

 private:
  /// The ten floats of a placement (position, scale, rotation) into transform.
  void readPlacement(CFWorldFileParser* parser, CFTransform* transform);
  void unlinkFromClassRing();
};
