// The world mode: pushed with a world name and directory, it asks for its
// script's package, reads the script over several frames within the
// "fixuptime" budget (the world, sector and global-class blocks and the node
// lists), balances the name tree, fixes the sectors up in passes, waits for
// the packages the world needs and then runs the world every frame. Popped,
// it frees everything and can be pushed again. It is also the parser of its
// own script, so every Parse operation receives the world mode.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSharedVertexBuffer.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldNodeRoom.h"

class CFWorldSector;
class CFWorldNodeRoom;
class CFWorldNodePortal;
class CFCamera;
class CFDisplayContext;
class CFDataResource;
class CFPackage;
class CFTextureResource;
class CFLightsource;
struct _TBHeapPool;
struct TFVisibleList;
struct TFColour;
class CFWorldNodeLightBase;

// World flags.
enum : uint32_t {
  FWORLD_SECTORPACKAGES = 0x80000000,  // sectors have packages of their own
  FWORLD_PACKAGEFLAG = 0x08000000,     // passed on as package flag 0x02000000
  FWORLD_NOTRENDERED = 0x04000000,
  FWORLD_ROOMSINUSE = 0x02000000,
  FWORLD_SECTORPACKAGEOPTION = 0x00100000,
  FWORLD_KEEPPACKAGESETUP = 0x00080000,
  FWORLD_OWNHEAPPOOL = 0x00040000,
  FWORLD_RIGLOADED = 0x00020000,  // the camera's rig is loaded in the light sources
  FWORLD_PORTALCHECKS = 0x00008000,
  FWORLD_UPDATESUSPENDED = 0x00004000,
  FWORLD_KEEPLISTENER = 0x00002000,
  FWORLD_POOLELSEWHERE = 0x00001000,
};

/// World states (the parser's state field).
enum EFWorldState : int32_t {
  FWORLDSTATE_WAITINGFORSCRIPT = 0,
  FWORLDSTATE_PARSINGSCRIPT = 1,
  FWORLDSTATE_RUNNINGWITHERRORS = 2,
  FWORLDSTATE_PARSEFAILED = 3,
  FWORLDSTATE_RUNNING = 4,
  FWORLDSTATE_WAITINGFORPACKAGES = 5,
};

constexpr int FWORLD_MAXSECTORS = 1280;  // the enabled-sector bit set's 40 words
constexpr int FWORLD_MAXAUDIOPACKAGES = 6;
constexpr int FWORLD_LIGHTSOURCES = 8;
constexpr int fRegisterFixupPassNumber = 999;
constexpr int FWORLD_MAXROOMVIEWS = 32;
constexpr int FWORLD_MAXVIEWPORTS = 4;

/// One viewport of the world: its display context (one reference held) and its camera node, whose camera it
/// shows (CFWorldNode::ViewportCamera).
struct TFWorldViewport {
  CFDisplayContext* displayContext;
  CFWorldNode* cameraNode;
};

/// One sprite of a sector's sprite batches.
struct TFSprite {
  float position[4];
  float width, height, angle;
  uint8_t frame[2];
  uint8_t colour[4];
  float parameter;
  uint32_t key;
};
/// One sprite batch: its sprites, texture and blend mode.
struct TFSpriteBatch {
  int32_t spriteCount;
  TFSprite* sprites;
  CFTextureResource* textureClient;  // while the sprite node is registered; null without a texture
  uint32_t textureCrc;
  int32_t deployLocation;  // an EFDeployLocation
  int32_t blendMode;       // 4 opaque; else the blend mode, drawn blended
};
constexpr int FWORLD_VISIBLELISTSIZE = 1024;
constexpr int FWORLD_ACTORPREPARELISTSIZE = 1024;  // actors whose nodes are prepared after a frame's update
constexpr int FWORLD_INVIEWSECTORS = 16;
constexpr int FLIGHTINGRIG_MAXSLOTS = 32;  // a rig's slots, and the candidates of one ranking

/// One light of a rig with its fade weight (1 to 256, 256 full strength).
struct TFLightingRigSlot {
  CFWorldNodeLightBase* light;
  int32_t weight;
};
/// The most influential lights for one point of view, faded in and out over several updates.
struct TFLightingRig {
  uint8_t capacity;
  uint8_t used;
  uint8_t snap;  // lights added at the next update start at full weight
  uint8_t step;  // weight a dropped light loses per update; a new light starts at step + 1
  CFTransform* point;  // whose position the rig was last computed for
  float radius;        // the owner's radius (9999999.0 for the camera)
  TFLightingRigSlot slots[FLIGHTINGRIG_MAXSLOTS];
};

/// A render callback: called with the world and its data while the world's nodes are drawn.
typedef void (*TFRenderCallbackFunction)(CFMode_World* world, void* data);

// Render-callback flags.
enum : uint8_t {
  FRENDERCALLBACK_BEFORE = 1,  // run before the nodes of the layer
  FRENDERCALLBACK_AFTER = 2,   // run after them
  FRENDERCALLBACK_EXACT = 4,   // run only next to nodes of exactly that layer
};

/// One row of the render-callback table, which is kept sorted by layer.
struct TFRenderCallback {
  TFRenderCallbackFunction function;
  void* data;
  uint32_t id;
  int8_t layer;
  uint8_t flags;
};

/// A render callback of the world block: an action list run before or after a layer's nodes.
struct TFRenderCallbackList {
  int8_t layer;
  int32_t after;
  CFActionListEntry* list;
};

class CFMode_World : public CFMode, public CFWorldFileParser {
 public:
  /// Reads "managelights", "rendercallbacks" and "fixuptime"; state 0.
  explicit CFMode_World(unsigned int flags = 0, const char* name = "CFMode_World");
  ~CFMode_World() override;

  void Pushed(void* data) override;
  void PostPop(void* data) override;
  void Update() override;
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  void LostVisibility(TFModeStackFocusFlags flags) override;
  void PackageCallback(EFPackageReason, CFPackage*) override {}
  /// The base render step; then, in a drawn world, the state's drawing, and the shared vertex buffers flip.
  void Render() override;

  /// The built-in factory's new node at type and subtype, or null (outside the table or an empty cell).
  virtual CFWorldNode* ReturnParseNode(char type, char subType, unsigned int nameCrc, CFEntityClass* entityClass);
  /// A new sector of this world.
  virtual CFWorldSector* ReturnParseSector(const char* name, CFEntityClass* entityClass);
  /// The sector's fix-up pass.
  virtual void PostLoadFixup(int pass, int sector);
  virtual void GlobalPackageLoaded() {}
  /// The sector's clients, then those of its nodes not registered yet, parents before children.
  virtual void RegisterResourceClients(int sector);
  virtual void UnregisterResourceClients() {}
  virtual void PreShutdown(int) {}
  /// Vertex buffers, reserved groups, package requests and the current sector, once the script is read.
  virtual void PostScriptParse();
  /// 0 when the sector is current already; else its display settings (the global sector's without its own)
  /// are applied and it becomes current, 1.
  virtual int SetCurrentSector(CFWorldSector* sector);
  /// 0 when the room is current already (or being entered); else the current room's exit list and the new
  /// room's entry list run, its sector becomes current, its required sectors are requested and its display
  /// settings applied, 1. Null is allowed.
  virtual int SetCurrentRoom(CFWorldNodeRoom* room);
  /// Every sector's package is needed when it is always loaded or the room requires it; nothing for a room
  /// that names no sectors.
  virtual void LoadRequiredSectors(CFWorldNodeRoom* room);
  /// Records the world's name and disc directory (refused with a log line when unsafe); default group names.
  virtual void SetWorld(const char* name, const char* directory, CFMode_World* other);
  virtual void SetReservedPackageGroup(const char* name);
  virtual void SetAudioHeapGroup(const char* name);
  /// The audio package slots hold exactly the named packages (at most 6).
  virtual void SetAudioPackages(const char* const* names, int count);
  virtual void Update_ScriptParseFailed() {}
  /// Each enabled sector's update pass, when any node asks for it.
  virtual void Update_Main();
  /// Each enabled sector's condition nodes: those of evaluation pass 1, then, while the sector's package is
  /// loaded, those of pass 0.
  virtual void EvalConditions();
  virtual void PostUpdate_Main();
  /// Each enabled sector's end of update, then the attachments and the camera's portal test.
  virtual void EndUpdate_Main();
  virtual void Update_ParsingScript();
  virtual void Update_WaitingForScript();
  virtual void Update_WaitingForGlobalPackage();
  /// The fix-up passes and the registration, a sector at a time within the budget; 1 when complete.
  virtual int FixupSectors();
  virtual int GetFETDataSize() { return dataSize; }
  /// The current camera passed portal into room: a passing portal moves it, and the room becomes current.
  virtual void CameraMovedThroughPortal(CFCamera* camera, CFWorldNodePortal* portal, CFWorldNodeRoom* room);
  /// The current camera's move since the last frame against the portals of the current room.
  virtual void TestCameraAgainstPortals();
  /// Gathers the visible nodes of every concerned sector into the visible list (through the room walk when
  /// rooms are in use), sorts it and, when the world manages lights, loads the camera's rig and ambient.
  virtual void TestVisibility();
  /// Places or prepares the actors of the visible props and simulation objects, last entry first.
  virtual void PrepForRender();
  /// The pre-render calls, then every visible entry in its pass with the render callbacks between layers.
  virtual void RenderNodes();
  virtual void Render_ScriptParseFailed() {}
  virtual void Render_WaitingForScript() {}
  virtual void Render_WaitingForGlobalPackage() {}
  /// Ranks the lights that reach node (null: the current camera) and fades the rig's slots towards the best;
  /// the slots in use.
  virtual int GetMostInfluentialLights(CFWorldNode* node, TFLightingRig* rig, unsigned int groupMask, char*);
  /// No slots, and the next update snaps.
  virtual void ClearLightingRig(TFLightingRig* rig);
  /// Switches the lighting context's lights off, then loads the rig's slots into the world's light sources
  /// (null: lights off).
  virtual void SetLightingRig(TFLightingRig* rig);
  /// The ambient red, green and blue at node (null: the camera in the current room and sector).
  virtual void GetAmbientLight(CFWorldNode* node, TFColour* colour, char*);

  /// A zeroed rig of capacity slots (1 to 32; else null with a log line) and that fade step, snapping.
  TFLightingRig* CreateLightingRig(int capacity, unsigned char step);
  /// Appends the actor to this frame's actor-prepare list; 0 when the list is full (logged the first time).
  int fQueueActorPreparation(CFActorResource* actor);
  /// Removes every entry of the actor from the actor-prepare list, the later entries moving down.
  void fForgetActorPreparation(const CFActorResource* actor);
  /// Room for count vertices in the world's 3D shared vertex buffer, or the system's when the world has none.
  void* Lock3DVertexBuffer(int* available, int count);
  /// Draws count vertices from the locked room (the label is not used).
  void UnlockAndDraw3DVertexBuffer(int count, int primitive, char* label);

  /// Inserts a row after the rows of lower layers and the before rows of its layer; its id is id, or the next
  /// id when id is 0. Returns the id, or 0 when the table is full.
  unsigned int AddRenderCallback(char layer, TFRenderCallbackFunction function, void* data, char flags,
                                 unsigned int id);
  /// Removes the first row of that id, the later rows moving down; 0 when no row has it.
  int RemoveRenderCallback(unsigned int id);

  /// Reads the header; 0 (state 3) when it is refused.
  int ParseFETHeader(const void* script, size_t size);
  /// Reads top-level blocks until "end" or state 3 (1), or until the budget is used up (0).
  int ParseFETData();
  void ParseWorldBlock();
  void ParseSectorBlock();
  void ParseNodeList(CFWorldNode* parent, CFWorldSector* sector, CFWorldNodeRoom* room);
  /// Builds a node at run time from the node-factory registry; null when no class is registered.
  CFWorldNode* CreateNode(CFWorldSector* sector, CFWorldNode* parent, unsigned int entityClassCrc,
                          unsigned int classCrc, unsigned int flags, const char* name, void* initData);
  /// Unregisters, shuts down and destroys everything the script made.
  void Free();

  /// Viewport 0 to 3 takes the camera node (null allowed; other viewports are ignored): the old node's camera
  /// is deactivated and the new one's activated; without split viewports it becomes the camera context's
  /// active camera; for viewport 0 the node's room, or without one its sector, becomes current.
  void SetViewportCamera(CFWorldNode* cameraNode, int viewport);
  /// Every viewport holding the camera node lets it go (the node is shutting down).
  void fForgetViewportCamera(CFWorldNode* cameraNode);

  /// The node of that name CRC in the name tree (nearest the root among equals), its sector into sectorOut.
  /// Without such a node: null, and unless noSectorFallback the sector of that name (or null) into sectorOut.
  CFWorldNode* FindNodeByCrc(unsigned int crc, CFWorldSector** sectorOut, int noSectorFallback);
  /// FindNodeByCrc of the name's lower-case CRC.
  CFWorldNode* FindNode(const char* name, CFWorldSector** sectorOut, int noSectorFallback);
  /// The first sector in table order with that name CRC, or null.
  CFWorldSector* FindSectorByCrc(unsigned int crc);
  /// Enters every node of every sector in the name tree and rebuilds it perfectly balanced.
  void BalanceBinarySearchTree();
  /// Empties the name tree without touching the nodes' other links.
  void fForgetNameTree();
  /// The name tree's lookups are remembered by CRC (nodes found and misses) in an index beside it.
  /// A node entered changes only its own name's answer; a removal forgets every answer.
  void fNameIndexEntered(CFWorldNode* node);
  void fNameIndexForgetAll();
  void fFreeNameIndex();

  /// The package-present test: a sector that needs its package to update takes part only while it is loaded.
  int fSectorPresent(const CFWorldSector* sector) const;
  /// Rebuilds the world's poll mask from the sectors' when a polling flag changed.
  void fRefreshPollMask();

  /// Refuses the script: a log line, then state 3.
  void fRefuseScript(const char* why);
  /// The sector's package name ("%s%s_%s" with per-sector packages, else "%s%s"), lower case, and its CRC.
  void fBuildSectorPackageName(CFWorldSector* sector);
  /// The package holding the script: "%s%s_fetm" (directory, world name).
  void fScriptPackageName(char* out, size_t size) const;

  char worldName[32];
  char worldDirectory[128];
  int32_t manageLights;
  int32_t renderCallbacks;
  int32_t fixupTime;
  float parseBudget = 0.0f;  // milliseconds a frame
  int32_t loadingSubState = 0;
  int32_t fixupPass = 0;
  int32_t fixupSector = 0;
  int32_t resourcesRegistered = 0;
  CFDataResource* scriptResource = nullptr;
  _TBHeapPool* heapPool = nullptr;
  int32_t dataSize = 0;
  CFSharedVertexBuffer vertices2D;
  CFSharedVertexBuffer vertices3D;

  uint32_t worldFlags = 0;
  CFWorldNode* treeRoot = nullptr;
  struct TFNameIndexEntry {
    uint32_t crc;
    uint32_t generation;  // an entry of an older generation is empty
    CFWorldNode* node;    // null: no node of that name
  };
  TFNameIndexEntry* nameIndex = nullptr;  // open addressing, 1 << (32 - nameIndexShift) entries
  int32_t nameIndexShift = 32;
  uint32_t nameIndexGeneration = 1;
  int32_t nameIndexUsed = 0;  // entries of this generation
  CFWorldSector** sectorTable = nullptr;
  int32_t sectorCount = 0;
  int32_t nextSectorIndex = 0;
  CFWorldSector* globalSector = nullptr;
  CFWorldSector* currentSector = nullptr;
  CFWorldNodeRoom* currentRoom = nullptr;
  int32_t viewportIndex = 0;  // the viewport being drawn
  TFWorldViewport viewports[FWORLD_MAXVIEWPORTS] = {};
  uint32_t viewportMask = 0;  // bit v: viewport v is enabled (split viewports)
  int32_t roomViewCount = 0;
  TFRoomViewInfo roomViews[FWORLD_MAXROOMVIEWS] = {};  // the room views of the frame
  CFWorldNodeRoom* enteringRoom = nullptr;  // the room whose entry list runs
  uint32_t pollMask = 0;                     // the OR of the sectors' polling masks
  int32_t pollingFlagsChanged = 1;
  int32_t updatePhase = 11;
  uint32_t enabledSectors[FWORLD_MAXSECTORS / 32] = {};
  TFAttachmentTable attachments;
  /// The nodes of each entity-class id, one ring head per id.
  CFWorldNode* entityClassRings[FMAX_ENTITY_CLASSES] = {};

  // The world block's values.
  int32_t globalGroupKind = 0;
  int32_t sectorGroupKind = 0;
  char globalGroupName[38] = {};
  char sectorGroupName[34] = {};
  int32_t sectorGroupCount = 0;
  int32_t globalGroupSize = 0;
  int32_t sectorGroupSize = 0;
  int32_t spriteScratchQuads = 0;
  int32_t spriteRecordCount = 0;
  int32_t spriteBatchCount = 0;
  float storedValue = 0.0f;
  int32_t vertexCount2D = 0;
  int32_t vertexCount3D = 0;
  int32_t rigLights = 0;
  char extraPackageName[64] = {};
  int32_t audioGroupKind = 0;  // 0 none, 2 the world's own, 3 an existing group
  int32_t audioGroupBlocks = 0;
  int32_t audioGroupSize = 0;
  char audioGroupName[32] = {};
  CFPackage* audioPackages[FWORLD_MAXAUDIOPACKAGES] = {};
  CFLightsource* lightSources[FWORLD_LIGHTSOURCES] = {};  // managed lights in the mode's lighting context
  float worldVectors[2][3] = {};
  void* spriteMemory = nullptr;  // scratch quads, sprite records and batch records in one block
  TFSprite* sprites = nullptr;
  TFSpriteBatch* spriteBatches = nullptr;
  int32_t nextSprite = 0;
  int32_t nextSpriteBatch = 0;
  TFRenderCallbackList* callbackLists = nullptr;  // renderCallbacks rows
  int32_t callbackListCount = 0;
  TFRenderCallback* renderCallbackTable = nullptr;  // renderCallbacks rows
  int32_t renderCallbackCount = 0;
  int16_t nextRenderCallbackId = 1;
  float cameraPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TFVisibleList* visibleList = nullptr;     // the nodes drawn this frame, visibleListCapacity entries
  int32_t visibleListCapacity = FWORLD_VISIBLELISTSIZE;  // set before the world is pushed
  TFVisibleList* inViewSectorList = nullptr;  // the sectors the room walk reached, 16 entries
  CFActorResource* actorPrepareList[FWORLD_ACTORPREPARELISTSIZE] = {};  // emptied at the start of each update
  int32_t actorPrepareCount = 0;
  int32_t actorPrepareOverflowLogged = 0;
  TFLightingRig* lightingRig = nullptr;      // the camera's rig (world block value 18)
  uint8_t ambientColour[3] = {};             // the camera's ambient colour, 0 to 127
  int32_t parsedNodes = 0;  // nodes the script made
  int32_t loadFrames = 0;   // frames from the push to the running state

 private:
  bool budgetUsed(uint64_t start) const;
  void fFreeVisibleLists();
  /// The three drawing steps of one view with their update phases.
  void drawView();
  /// Each enabled viewport drawn through its display context and camera node.
  void drawViewports();
  /// Visits the sectors of the enabled-sector bit set, 32 at a time.
  template <class Visit>
  void fVisitEnabledSectors(Visit visit);
  void releaseWorldPackages();
  /// Lets every viewport's display context and camera node go; no viewport stays enabled.
  void releaseViewports();
};

/// The package of a resource by where it is deployed: 1 and 3 the sector's, 2 the global one, else 0.
unsigned int feGetPackageCRCFromLocation(EFDeployLocation location, unsigned int globalPackageCrc,
                                         unsigned int sectorPackageCrc);
/// Builds a balanced subtree below root from the elements lo to hi of the balance's sorted scratch array.
void AddNodesToTree(CFWorldNode* root, int lo, int hi);
/// True when a world name or directory may be used: no "..", no absolute path or drive, only letters,
/// digits, '_', '-', '.', '/', '\' and the blank (the game's worlds have blanks in their names).
bool fIsSafeWorldPath(const char* path);

/// The callback of action-list render callbacks: every entry of the list (a CFActionListEntry ring) at once,
/// in ring order, timing ignored.
void ActionListRenderCallback(CFMode_World* world, void* list);

/// The order of two light candidates of a ranking by score: 1 when a's is greater, -1 when smaller, else 0.
int fSortLightCallback(const void* a, const void* b);

/// The class registry's factory of "CFMode_World".
CFFactoryClass* ClassFactory_CFMode_World();
/// World start-up: registers "CFMode_World" with the class registry and fills the main driver's world
/// hooks (feWorldHooks). Engine start-up, before the framework's classes are registered.
void frInitRuntime();
