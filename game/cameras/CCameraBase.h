// The base of every game camera: on the framework camera it keeps working
// values that the camera kinds compute each frame and writes them into the
// camera's transform, turns smoothly toward a target node, shakes, keeps the
// room it is in, and carries the hold flags that the camera manager turns
// into the world's hold mask.
#pragma once
#include <cstdint>

#include "framework/CFCamera.h"
#include "game/core/Util_CDebugObject.h"

class CCameraBaseNode;
class CFMode_World;
class CFWorldNode;
class CFWorldNodeRoom;
class CFWorldSector;
class CGameMode_WorldBase;
struct _TBBody;
struct _TFNodeInstancePtr;

// Camera flags.
enum : uint32_t {
  CAMERABASE_CURRENT = 0x80000000u,           // on screen
  CAMERABASE_TRACKING = 0x40000000u,          // looks at the target
  CAMERABASE_REVERSED = 0x20000000u,          // looks straight away from it in the horizontal plane
  CAMERABASE_GROUNDFOLLOWING = 0x10000000u,   // tracks the ground under the target
  CAMERABASE_TRANSFORMLOCKED = 0x08000000u,   // never writes its working values out
  CAMERABASE_DRIVENODE = 0x04000000u,         // writes them into the owner node's transform too
  CAMERABASE_TARGETISNODE = 0x02000000u,
  CAMERABASE_KEEPROOMSECTORS = 0x01000000u,
};

// Hold flags.
enum : uint32_t {
  CAMERAHOLD_APPLY = 0x80000000u,
  CAMERAHOLD_SIMULATION = 0x40000000u,
  CAMERAHOLD_PLAYER = 0x20000000u,
  CAMERAHOLD_CHARACTERS = 0x10000000u,
  CAMERAHOLD_SPLINES = 0x08000000u,
};

/// Moves `current` toward `goal` (3 floats) by the share k of the way, at most `maxStep`.
void gCameraStepToward(float* current, const float* goal, float k, float maxStep);
/// 1 - (1 - rate)^weight, the share of a remaining distance taken in a frame of `weight` sixtieths; the power
/// comes from the game's tables when the weight lies within them, at an entry clamped to the table.
float gCameraEase(float rate, float weight);
/// A class value of a camera node: `value` when finite, else `fallback`, logged in the node class's name.
float gCameraCheckedValue(const char* nodeClass, const char* what, float value, float fallback);
/// Fades the prop of a ray's `body` when it fades before the camera rather than blocking it: 1 when it did.
int gCameraFadeBlockingProp(_TBBody* body);

/// What a game camera is, for callers that act on one kind only.
enum ECameraKind { CAMERAKIND_OTHER, CAMERAKIND_2_5D, CAMERAKIND_RAIL, CAMERAKIND_DRIVING };

class CCameraBase : public CFCamera, public Util_CDebugObject {
 public:
  enum EChaseCam_ResetState { RESET_BEHIND = 0, RESET_FRONT = 1, RESET_KEEP = 2, RESET_PLACE = 3, RESET_GLIDE = 4 };

  /// The framework camera of that name and flags (game cameras: "CameraBase", 0xE0000000).
  CCameraBase(const char* name, unsigned int flags);
  ~CCameraBase() override = default;

  /// Current; takes the transform's placement and field of view as its working values, then tracks and writes.
  void SetAsCurrentCamera() override;
  /// No longer current; a last track and write-out.
  void UnsetAsCurrentCamera() override;
  /// `weight` in sixtieths (usually 1): the alternate frame rate, the framework's update, then while current
  /// the tracking and the write-out.
  void Update(float weight) override;

  virtual void PostLoadFixup(CFMode_World*, int) {}
  virtual void PreShutdown(int) {}
  /// The room and sector of the target's, offset by the camera's place.
  virtual void SetCurrentRoomAndSectorBasedOnOffsetFromTarget();
  /// A teleported target: reset, updated and snapped onto it.
  virtual void TargetTeleported();
  virtual void ForceRotateBehind() {}
  virtual void SetWorld(CGameMode_WorldBase* world) { m_pxWorld = world; }
  /// Tracks `node` from now on; null or the present target changes nothing.
  virtual void SetTarget(CFWorldNode* node);
  /// Tracks an actor's bone from now on in place of a node; null or the present bone changes nothing.
  void SetTargetNodeInstance(_TFNodeInstancePtr* bone);
  /// The point tracked: the target node's position (or a kind's own point), else the target bone's world
  /// position. 0 without a target, or with a bone whose actor is not loaded.
  int TrackedPoint(float* out) const;
  /// The base only notes where the portal test starts from.
  virtual void Reset(EChaseCam_ResetState state, float value);
  /// Snaps onto the target and writes out, counting as current for the call; the arguments are the kinds'.
  virtual void SetupCamera(int takeOver, int place);
  virtual void DrawDebug() {}
  virtual ECameraKind Kind() const { return CAMERAKIND_OTHER; }

  /// The room (its sector) or else `sector`; with `tellWorld`, the world's current room or sector follows
  /// while this is the active camera. The owner node moves under the room.
  void SetRoom(CFWorldNodeRoom* room, CFWorldSector* sector, int tellWorld);
  /// Turns the tracking rotation toward the target by `weight` sixtieths (at once with `snap`).
  void TrackTarget(float weight, int snap);
  /// With ground following: the tracked height (in y of `tracked`) becomes the smoothed ground under it.
  void FollowGround(float* tracked, float weight, int snap);
  /// Writes the working position and rotation into the transform, with the shake.
  void ApplyToTransform();
  /// Applies `fov` (degrees) at once when it differs from the last applied one.
  void ApplyFov(float fov);
  /// With the holds applied and the player held, the HUD suspended for as long as the camera asks.
  void HideHudForHold();
  /// The game camera of a camera node: null unless the node's camera is one.
  static CCameraBase* OfNode(CFWorldNode* node);
  /// The target's body and collision groups, which the camera's rays leave out (null and 0 without one).
  void TargetBody(_TBBody** body, uint32_t* groups) const;

  float m_fShakeAmplitude = 0.0f;  // world units
  float m_fShakeTimeLeft = 0.0f;   // seconds
  uint32_t m_unCameraFlags = 0;
  uint32_t m_unHoldFlags = 0;
  float m_afWorkingRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afWorkingPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fWorkingFov = 0.0f;  // degrees, horizontal
  float m_afPreviousRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afPreviousPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fLastAppliedFov = 0.0f;
  float m_afCurrentTrackingRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afDesiredTrackingRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fRotationTrackingRate = 0.1f;  // share of the remaining turn per sixtieth
  float m_fMaxRotationStep = 9999.0f;    // radians per sixtieth
  float m_afCurrentVerticalReference[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // y: the smoothed ground under the target
  float m_afDesiredVerticalReference[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fVerticalTrackingRate = 0.1f;  // adapted each frame from the target's altitude
  float m_fMaxVerticalStep = 9999.0f;    // units per sixtieth
  float m_fTargetAltitude = 0.0f;        // above the ground under it; -1000000 when none was found
  float m_fBaseVerticalTrackingRate = 0.1f;
  CFWorldNodeRoom* m_pxRoom = nullptr;
  CFWorldSector* m_pxSector = nullptr;
  CCameraBaseNode* m_pxOwnerNode = nullptr;
  CGameMode_WorldBase* m_pxWorld = nullptr;
  CFWorldNode* m_pxSecondaryNode = nullptr;
  CFWorldNode* m_pxTarget = nullptr;
  _TFNodeInstancePtr* m_pxTargetBone = nullptr;  // tracked while the target is not a node
  const float* m_pfTargetPosition = nullptr;  // the point tracked: the target's position, or a kind's own point
  float m_fTargetHeightOffset = 0.0f;
  int32_t m_nFrameRateToggle = 0;
};

/// The name every game camera is made with.
extern const char kCameraBaseName[];
