// The base of every world mode of the game: on the framework's world it adds
// a sound-effect and a camera manager, the game's render callbacks, a
// frame-rate lock, the expiry of one-shot cameras, an ambient-light override,
// a two-pass actor preparation, a once-a-frame user call on the nodes that
// ask for it, and the traces that cast a ray, or sweep a shape, through the
// simulations of every loaded sector.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/collision_geometry.h"
#include "world/CFMode_World.h"

class CCameraManager;
class CFWorldNodeLight;
class CFWorldNodeSimulation;
class CSFXManager;
struct _TBBody;
struct _TBSimulation;

/// One hit of a trace; the caller's array holds them nearest first.
struct CSweptVolumeCollisioninfo {
  _TBCollision m_xCollision;   // time of impact (fraction of the sweep), point and normal (w = 1)
  uint8_t m_aucShape[64];      // a ray's start (4 floats); a volume's shape record, as swept
  float m_afSweep[4];          // the ray or sweep vector; zero for a volume tested in place
  EBBodyType m_eBodyType;      // of the swept shape; point for a ray
  void* m_pRenderOwner;        // what draws the hit body, when it draws one thing; else null
  _TBBody* m_pxBody;
  CFWorldNodeSimulation* m_pxSimulationNode;  // the simulation that reported the hit
  float m_fDistance;           // time of impact x |sweep|; 0 in place
  uint32_t m_unSurface;        // a mesh's triangle word, else the body's material
};

/// A trace's working record, the user data of the physics queries.
struct CSweptVolumeCollisionContext {
  CSweptVolumeCollisioninfo* m_pxResults;
  CFMode_World* m_pxWorld;
  _TBBody* m_pxIgnore;
  uint32_t m_unCapacity;
  uint32_t m_unCount;
  uint32_t m_unExcludedGroups;
  uint32_t m_unIncludedGroups;
  int32_t m_boIgnoreGroup8;
};

class CGameMode_WorldBase : public CFMode_World {
 public:
  /// The managers, the override colour (127, 127, 127, 127, off); PreRender and PostRender polls; world flag
  /// 0x2000. The int is the level mode's.
  explicit CGameMode_WorldBase(unsigned int flags = 0, const char* name = "CGameMode_WorldBase", int = 0);
  /// Deletes the sound-effect manager, then the camera manager.
  ~CGameMode_WorldBase() override;

  /// The world's push; then, when SetupRenderCallbacks says so, the game's 17 render callbacks.
  void Pushed(void* data) override;
  /// Lets the world script's package go once it is unloaded.
  void PrePop(void* data) override;
  /// Nothing while a reset runs; else the world's update.
  void Update() override;
  /// In 4:3, then the world's render.
  void Render() override;
  /// With the Update kind, the frame-rate lock.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// Only the mode's own handling: the world's handling of its script package is not wanted here.
  void LostVisibility(TFModeStackFocusFlags flags) override;
  /// The overlays in 1:1 once the global package is in.
  void GlobalPackageLoaded() override;
  /// The world's; the extra package leaves the package table once unloaded.
  void PostScriptParse() override;
  /// The one-shot camera's expiry, then the world's.
  void Update_Main() override;
  /// The world's, the sound list refreshed, the camera-changed word cleared.
  void PostUpdate_Main() override;
  /// The current camera told of a teleported target, then the framework's.
  void EndUpdate_Main() override;
  /// The framework's, then the camera nodes handed the room.
  void CameraMovedThroughPortal(CFCamera* camera, CFWorldNodePortal* portal, CFWorldNodeRoom* room) override;
  /// Waits for every package of priority 4 and above first.
  void Update_WaitingForGlobalPackage() override;
  /// Two passes over the visible actors: prepare, then clear what their dirty bits undo.
  void PrepForRender() override;
  /// UserFunction3 once for each node that asks, the overlays in 16:9 when the mode asks (else 4:3), then the
  /// world's drawing.
  void RenderNodes() override;
  /// The override colour unless it is off and the node is a character (layer -11 or -10) of type 0 or 1.
  void GetAmbientLight(CFWorldNode* node, TFColour* colour, char* out) override;

  /// Non-zero: Pushed registers the game's render callbacks. 0 here.
  virtual int SetupRenderCallbacks() { return 0; }
  /// 60 frames a second at most.
  virtual void SetFPSLock();
  /// After the global package, in the subclasses.
  virtual void WorldActivation() {}

  static void CharacterLightCallback_StartBatch(CFMode_World* world, void* data);
  static void CharacterLightCallback_EndBatch(CFMode_World* world, void* data);
  static void DisplayEffectsRenderCallback(CFMode_World* world, void* data);

  static int t_halftoneprops;    // the screen-tone batches of the prop layers
  static int t_halftoneeffects;  // and of the effects layer

  CSFXManager* m_pxSFXManager = nullptr;
  CCameraManager* m_pxCameraManager = nullptr;
  uint8_t m_aucAmbientOverride[4] = {127, 127, 127, 127};
  int32_t m_boAmbientOverride = 0;
  CFWorldNodeLight* m_pxCharacterLight = nullptr;
  // The mode may draw in 16:9 on a wide display (the modes that widen read it); set, the projection (on a wide
  // display) and the overlays are drawn in 16:9 this frame.
  int32_t m_boWideScreenAllowed = 1;
  int32_t m_boWideProjection = 0;
  int32_t m_boWideOverlays = 0;

  /// The n nearest hits of the ray from start along sweep, over the shown simulations of the loaded sectors;
  /// 0 unless the world runs. Bodies in excluded groups (of the owner), or met by the included groups only in
  /// excluded bits, and `ignore` are left out. Returns the records filled.
  unsigned int TraceRayIntoWorld(const float* start, const float* sweep, CSweptVolumeCollisioninfo* results,
                                 unsigned int n, _TBBody* ignore, int ignoreGroup8, unsigned int includedGroups,
                                 unsigned int excludedGroups);
  /// The same for a shape of `type` swept along `sweep` (null or shorter than 0.1 squared: tested in place),
  /// over every simulation of the loaded sectors; at most maxPerQuery hits per query. Point, line, triangle,
  /// plane and the solid shapes only; others give 0.
  unsigned int TraceVolumeIntoWorld(EBBodyType type, _UBGeometryType shape, const float* sweep,
                                    CSweptVolumeCollisioninfo* results, unsigned int n, unsigned int maxPerQuery,
                                    _TBBody* ignore, int ignoreGroup8, unsigned int includedGroups,
                                    unsigned int excludedGroups);

  /// Whether a trace with this context (a CSweptVolumeCollisionContext) takes the body's hits.
  static int TraceAcceptsBody(const _TBBody* body, void* context);
  /// Keeps the batch's hits that are among the n nearest so far, in order of time; always 0 (the query goes on).
  static int TraceCollisionCallback(CSweptVolumeCollisionContext* context, _TBSimulation* simulation, _TBBody* body,
                                    _TBCollision* hits, int count);
  static int RayCollisionCallback(_TBSimulation* simulation, _TBBody* body, const float* start, const float* delta,
                                  _TBCollision* hits, int count, void* context);
  static int SweptVolumeCollisionCallback(_TBSimulation* simulation, _TBBody* body, EBBodyType type,
                                          _UBGeometryType shape, const float* motion, _TBCollision* hits, int count,
                                          void* context);
};
