// The prop base: the simulated-object node every game object stands on (the
// player and every enemy too). It applies its class's prop-base values to its
// actor (render layers, an outline that widens as the prop shrinks on screen,
// an environment map, scrolling texture, alpha edge, opacity, distance and
// camera fades, a costume), answers the hit and type protocol of all props,
// and teleports keeping its bodies and attached nodes consistent.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "framework/CFAnimatingActorResource.h"
#include "game/effects/CLODRes.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/PropTypes.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

class CFTextureResource;
class CFWorldNodeRoom;
struct _TBTexture;
struct TECPropBaseParameters;
struct TMainCharacterCostume;
struct _TFNodeInstancePtr;

constexpr float PROP_BASE_OUTLINE_THICKNESS_MAX_FACTOR = 4.0f;
constexpr float PROP_BASE_OUTLINE_THICKNESS_MIN_SIZE = 0.02f;
constexpr float PROP_BASE_OUTLINE_THICKNESS_MAX_SIZE = 0.14f;
constexpr float PROP_BASE_OUTLINE_OFF_THRESHOLD = 0.02f;
constexpr float PROP_BASE_OUTLINE_INTERVAL = 0.25f;
constexpr int g_outlineAlphaThresh = 8;
/// A camera fade never takes a prop below this alpha.
constexpr float PROP_BASE_CAMERA_FADE_FLOOR = 0.15f;
constexpr float PROP_BASE_DISTANCE_FADE_TIME = 0.25f;
/// A prop's alpha from its actor fade and its camera factor: the camera fade never takes it below the floor,
/// and none applies while the active camera's class stops prop fades. Not rounded up.
float PropCameraFadedAlpha(float actorAlpha, float cameraFactor);
/// How far a specular environment map leans towards the camera.
constexpr float SPECULAR_MAP_CAMERA_DIR_BIAS = 0.1f;
/// Turn of a travel-driven environment map per unit the camera travels.
constexpr float SPECULAR_MAP_DIST_TO_ANGLE = 0.0025f;

// Render layers the last fix-up pass gives (midground, foreground) by renderLayerSet, and the extra layer.
constexpr int8_t PROP_BASE_LAYERS_SET0 = -54;
constexpr int8_t PROP_BASE_LAYERS_SET1 = -52;
constexpr int8_t PROP_BASE_LAYER_MIDGROUND = -20;
constexpr int8_t PROP_BASE_LAYER_FOREGROUND = 16;
constexpr int8_t PROP_BASE_LAYER_EXTRA = -16;

/// Package priorities a costume asks for its package: wanted at the last fix-up pass, let go at shutdown.
constexpr int PROP_BASE_COSTUME_PRIORITY_WANTED = 4;
constexpr int PROP_BASE_COSTUME_PRIORITY_RELEASED = 0;

/// One animation-queue entry as the common prop record keeps it.
struct TPropQueueRecord {
  float frame;  // 0 to 1 through the clip
  int16_t priority;
  uint32_t segment;
  uint32_t loop;  // EFAnimLoopStyle
  float speed;
  uint32_t flags;
};

class CFSaveCursor;

/// Set while a draw holds the one lock of the stage-0 wrap state that every texture scroll of a frame shares,
/// so that a nested scroller does not unlock it early.
extern bool gs_boTextureScrollMatrixSet;

class CPropBase : public CFWorldNodeSimulationObject {
 public:
  CPropBase();
  ~CPropBase() override;

  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void Update() override;
  void Teleport() override;
  void TeleportToNode(CFWorldNode* target, bool withRotation, bool withScale) override;
  int CalculateBounds() override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  CFActorResource* CreateActorResource(unsigned int packageCrc, char* name) override;

  /// A hit of kind from source; non-zero when taken. The base takes none.
  virtual int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount);
  virtual int GetType() { return QMVPROPTYPE_PROPBASE; }
  /// Forwards to the actor's animation player with blendTime at least 0; 0 without an animating actor.
  virtual int PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags,
                             int priority, float blendTime, float speed, float startFrame);
  virtual void PrepareForHoldState(unsigned int) {}
  virtual void ReturnFromHoldState(unsigned int) {}
  virtual void PrepareForCutscene() { inCutscene = 1; }
  virtual void ExitCutscene() { inCutscene = 0; }

  /// Moves at once to the position and rotation given (either may be null), into room when given.
  void TeleportToPoint(const float* position, const float* rotation, CFWorldNodeRoom* room);
  /// Shows the animation at t (kept within 0 to 1) of its length; 1.
  int SetAnimFrame(unsigned int animCrc, float t);
  /// Changes the animation playing on the actor's instance: flag 1 its speed (1024 normal), 2 its blend rate,
  /// 4 its blend weight; nothing without an instance or an animation playing.
  void SetAnimSpeed(int speed, float blendRate, float blendWeight, unsigned int flags);
  /// The prop-base values of the node's class, or null.
  TECPropBaseParameters* PropSettings() const;
  /// The costume the class selects (worked out once; a fault is logged then), or null.
  const TMainCharacterCostume* Costume();
  /// Writes the common prop record at the stream cursor: place, flags, body, room and animation.
  void SaveGraphicStatus(void*);
  /// Reads the common prop record at the stream cursor and puts the prop back as it was.
  void LoadGraphicStatus(void*);
  /// Builds the engine's environment matrix the class's kind asks for; 1 when it changed it.
  int CalculateEnvMapMatrix();
  /// Bound with the environment texture: while it draws, the prop's colour is the only light; 1.
  static int EnvMapTextureSetCallback(_TBTexture* texture, int stage, void* node);
  /// The actor when it is an animating one the prop may play, else null.
  CFAnimatingActorResource* AnimatingActor() const;

  int32_t alphaEdgeSlot = 0;
  int32_t shimmerAxis = 0;
  CFadePropMesh* fade = &fadeRecord;  // the node's own record unless another is put in its place
  // What the update and the draw read every frame: 160 bytes from a 32-byte boundary of the node (the heap's
  // alignment), so three lines whatever the node's place. The fade record is kept in the node for the same reason.
  CFadePropMesh fadeRecord;
  float scrollU = 0.0f;
  float scrollV = 0.0f;
  uint8_t colour[4] = {127, 127, 127, 0};
  uint8_t colourFrom[4] = {};
  uint8_t colourTo[4] = {};
  float colourBlendProgress = 0.0f;
  float colourBlendRate = 0.0f;  // 0: no blend running
  float shimmerRate = 0.0f;
  int8_t blockFadeEnabled = 0;
  int8_t distanceFadeEnabled = 0;
  int8_t outlineOn = 0;
  int8_t forceLodUpdate = 0;
  int8_t outlineSlot = 1;
  int8_t inCutscene = 0;
  int8_t cameraDirectionValid = 0;
  CLODRes outlineLod;
  // Read only by props that pulse or animate an environment map.
  float envAnimTime;
  float shimmerProgress = 0.0f;
  float alphaEdgePhase;
  float footprintSize = 1.0f;
  CFTextureResource* envTexture = nullptr;
  float cameraDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TFNodeInstancePtr* focusNodeInstance = nullptr;
  CFMode_World* world = nullptr;

 protected:
  /// The prop's bodies stopped where the node now is; the velocity cleared unless the node keeps it.
  void settleBodies();
  /// The prop's bodies stopped where the node now is (a character's velocities zeroed); the transform's
  /// velocity is left alone.
  void stopBodies();
  /// Into another room, with the nodes attached to the prop that are not there yet.
  void moveIntoRoom(CFWorldNodeRoom* room);

 private:
  /// The render parameters of the class's outline, environment map and alpha edge, when it has any.
  void setUpRenderModes(TECPropBaseParameters* settings);
  /// Outline width from the distance record (or full in a cutscene).
  void updateOutline(const TECPropBaseParameters& settings, float dt);
  /// Colour blend, shimmer and alpha-edge pulse.
  void updateColours(const TECPropBaseParameters& settings, float dt);
  /// The fades and the actor's alpha from them.
  void updateAlpha(const TECPropBaseParameters* settings);
  void render(TFRoomViewInfo* view, bool foreground);
  void computeCameraDirection();
  /// The ambient light an environment pass replaced, put back.
  static void restoreEnvMapAmbient();

  /// The live queue into the kept records (else those a restore kept); how many.
  int fillQueueRecords(CFAnimatingActorResource* actor);
  /// The actor's capacity of queue records and their count, as far as the node's record goes.
  void readQueueRecords(CFSaveCursor* cursor, CFAnimatingActorResource* actor);
  /// The kept records with room for capacity (the kept ones go when it grows); null when out of memory.
  TPropQueueRecord* queueRecords(int capacity);

  int32_t costumeResolved = 0;
  const TMainCharacterCostume* costume = nullptr;
  // The queue records of the last save or restore (engine heap, the actor's capacity), made when first needed.
  TPropQueueRecord* keptQueue = nullptr;
  int32_t keptQueueCount = 0;
  int32_t keptQueueCapacity = 0;
};

CFWorldNode* NodeFactory_CPropBase();
/// The four hits of the game's downward altitude rays; read at once after the ray.
extern _TBCollision g_axAltitudeCollInfo[4];
/// The node as a prop: a simulation object of a prop class whose node class is built and made it; else null
/// (null is allowed). A prop class whose node class is not built yet gets the script keyword's plain node.
CPropBase* gPropBaseOf(CFWorldNode* node);
/// Plays the clip of that name on a prop (blend below 0 counts as 0): a game prop through its own PlayAnimOfType,
/// a plain prop without a class through its animation player. 0 when nothing could play it.
int gPlayPropAnim(CFWorldNodeProp* prop, unsigned int animCrc, EFAnimLoopStyle loop, float blend, float speed,
                  float start);
/// A game prop's animation player, or a plain prop's own; null when it has none (no slots, or a tree).
CFAnimatingActorResource* gPropAnimatingActor(CFWorldNodeProp* prop);
/// Puts the props' node factories in their rows (before the runtime registers the rows).
void gInitProps();
