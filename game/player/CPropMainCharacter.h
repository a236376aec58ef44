// The character that the player guides: it stands in the first free of the
// global data's two player slots while its world lasts, owns the machine of
// its 23 states, turns its controller into a stick, a target facing and an
// input word each frame, steers over the ground with its tuning's speeds and
// turning, and takes hits by kind with health, flashing and recoil.
#pragma once
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CMainCharacterStates.h"
#include "game/player/CPlayerSplineTravel.h"
#include "game/player/PlayerFlight.h"
#include "game/player/PlayerActions.h"
#include "game/player/PlayerLedgeGrab.h"
#include "game/player/PlayerLeaves.h"
#include "game/player/PlayerSaveRecord.h"
#include "game/player/CStretchArm.h"
#include "game/player/FloatMemo.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CTriggerBoxManager.h"

class CFActorResource;
class CFController;
class CFRenderParms;
struct _TBRenderTarget;
struct _TBTexture;
struct _TBBody;
struct _TBSimulation;
struct _TBSimulationCollision;
class CPickup;
class CPropPlatform;
struct TECMainCharacterParameters;

/// Both collision group words of the player's body.
constexpr uint32_t MAINCHARACTER_COLLISION_GROUP = 0x80000u;
/// The game type no set-up uses, so that the first frame sets the player up.
constexpr int32_t MAINCHARACTER_NO_GAME_TYPE = 5;
/// Level kind of a value outside 0-11: nothing special.
constexpr int32_t MAINCHARACTER_LEVEL_KIND_NONE = 8;
constexpr int32_t MAINCHARACTER_LEVEL_KINDS = 12;
// Game types.
constexpr int32_t MAINCHARACTER_ON_FOOT = 1;
constexpr int32_t MAINCHARACTER_DRIVING = 2;
constexpr int32_t MAINCHARACTER_FLIGHT = 3;
constexpr int32_t MAINCHARACTER_SPLINE_TRAVEL = 4;
/// Set while the shadow image draws the class's shadow texture itself, which its swap then leaves alone.
extern int usingOriginalTex;
/// Seconds of the sweat effect while the giant boss is this near in spline travel.
constexpr float SWEAT_DISTANCE_2_5D = 1000.0f;
constexpr float MAINCHARACTER_SWEAT_TIME = 0.2f;
/// Unheld frames in a new level, the letterbox gone, before the player counts as settled.
constexpr int32_t MAINCHARACTER_SETTLE_FRAMES = 5;
/// The hold-mask bit of the player.
constexpr uint32_t MAINCHARACTER_HOLD_BIT = 0x20000000u;
/// Bounces faster than this sound.
constexpr float MAINCHARACTER_BOUNCE_SOUND_SPEED = 450.0f;
constexpr float MAINCHARACTER_HITFX_COOLDOWN = 0.3f;  // seconds between two of the blow's sounds
/// The outward wind the player's body always makes for the foliage near it, and its reach over the body's radius.
constexpr float MAIN_CHARACTER_STATIC_WIND_STRENGTH = 250.0f;
constexpr float MAIN_CHARACTER_STATIC_WIND_RADIUS_MUL = 1.5f;
/// The red outline's thickness at the low and the high of its pulse, at the start of the flashing.
constexpr float FLASH_RED_OUTLINE_MIN_THICKNESS = 25.0f;
constexpr float FLASH_RED_OUTLINE_MAX_THICKNESS = 100.0f;
/// A stick magnitude at or below this counts as none.
/// The player's body's contact mode, set at fix-up.
constexpr uint32_t MAINCHARACTER_CONTACT_MODE = 4;

constexpr float MAINCHARACTER_DEAD_ZONE = 0.1f;
/// Seconds of a recoil.
constexpr float MAINCHARACTER_RECOIL_TIME = 0.25f;
/// Share of the hop a recoil gives in the air.
constexpr float MAINCHARACTER_RECOIL_AIR_HOP = 0.2f;
/// The overlay a bounce off a springy prop plays.
constexpr int32_t MAINCHARACTER_BOUNCE_OVERLAY = 14;
/// Seconds over which a bounce blends out the overlays playing.
constexpr float MAINCHARACTER_BOUNCE_BLEND_OUT = 0.2f;
// Movement classes.
constexpr int32_t MAINCHARACTER_IDLE = 1;
constexpr int32_t MAINCHARACTER_WALK = 2;
constexpr int32_t MAINCHARACTER_RUN = 3;

// Movement flags.
constexpr uint32_t MOVEFLAG_ENABLED = 0x80000000u;
constexpr uint32_t MOVEFLAG_KEEP_VERTICAL = 0x40000000u;
constexpr uint32_t MOVEFLAG_FULL_DRIVE = 0x20000000u;
constexpr uint32_t MOVEFLAG_STRAFE = 0x10000000u;
constexpr uint32_t MOVEFLAG_SLOW_TURN = 0x08000000u;
constexpr uint32_t MOVEFLAG_NO_RUN = 0x04000000u;
constexpr uint32_t MOVEFLAGS_DEFAULT = MOVEFLAG_ENABLED | MOVEFLAG_KEEP_VERTICAL;

// Input word bits.
constexpr uint32_t INPUT_JUMP_PRESSED = 0x80000000u;
constexpr uint32_t INPUT_JUMP_HELD = 0x40000000u;
constexpr uint32_t INPUT_ATTACK_ACTIVE = 0x20000000u;
constexpr uint32_t INPUT_ATTACK_PRESSED = 0x10000000u;
constexpr uint32_t INPUT_ATTACK_HELD = 0x08000000u;
constexpr uint32_t INPUT_SPECIAL_PRESSED = 0x04000000u;
constexpr uint32_t INPUT_SPECIAL_HELD = 0x02000000u;
constexpr uint32_t INPUT_BOUNCE_ACTIVE = 0x01000000u;
constexpr uint32_t INPUT_BOUNCE_PRESSED = 0x00800000u;
constexpr uint32_t INPUT_BOUNCE_HELD = 0x00400000u;
constexpr uint32_t INPUT_ONE_PRESSED = 0x00200000u;
constexpr uint32_t INPUT_ONE_HELD = 0x00100000u;
constexpr uint32_t INPUT_TWO_PRESSED = 0x00080000u;

// Granted moves (bit 31 - n for move n).
constexpr uint32_t MOVE_BUTTBOUNCE = 0x80000000u;
constexpr uint32_t MOVE_SPRINT = 0x40000000u;
constexpr uint32_t MOVE_ATTACK = 0x10000000u;
constexpr uint32_t MOVE_OPERATE = 0x08000000u;

/// The movement tuning, in its order; the states of later work read the spare words.
struct TMainCharacterTuning {
  float fullSpeed = 9.0f;       // units per 60th
  float maxPlanarChange = 2.0f;  // per frame
  float spare3 = 0.46f;
  float fallDelay = 0.24f;  // seconds
  float spare5 = 0.75f;
  float jumpSpeed = 11.5f;  // units per 60th
  float spare7 = 11.5f;
  float jumpAccelScale = 1.0f;
  float turnRate = 0.15f;
  float spare10 = 28.0f;
  float fullDriveAccelScale = 10.0f;
  float spare12 = 2.0f;
  float strafeTurnScale = 0.15f;
  float spare14 = 20.0f;
  int32_t forceStrafe = 0;
  float strafeTurnBonus = 0.2f;
  float risingGravity = -1.6f;
  float fallingGravity = -1.75f;
  float pickupAttractionDistance = 240.0f;
  float pickupCollectionDistance = 72.0f;
  float recoilStrength = 35.0f;  // units per 60th
  float maxHealth = 5.0f;
  float invulnerableTime = 2.0f;  // seconds after a hit
  float spare[11] = {300.0f, 45.0f, 50.0f, 2.0f, 4.0f, 0.2f, 5.0f, 15.0f, 30.0f, 50.0f, 20.0f};
};

class CPropMainCharacter : public CPropCharacter {
 public:
  using TLEDGEGRABDATA = TLedgeGrabData;

  CPropMainCharacter();
  ~CPropMainCharacter() override;

  /// The character's, then both collision group words in the player's group.
  void ParseNode(CFMode_World* world) override;
  /// First pass: the controller, game type 5, Move requested, the alternative hit effect, a player slot and the
  /// sound set; last pass: the leaf record's body and the shadow image.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// First pass: the actor's render parameters and the shadow texture back, the costume's package evictable; last
  /// pass: the slot given up, the flight's nodes and the upper arms let go.
  void PreShutdown(int pass) override;
  /// The prop's, then, outside driving, the two stretch arms on their class nodes and the shoulders.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// The level's pending start list, holds and releases, the teleport request, then the state update unless the
  /// game type was just set up.
  void Update() override;
  /// The character's, the state's, then the pending state change.
  void PostUpdate() override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Refused (0) while no state runs, in Death or Stall, or when the state refuses; else by kind on foot and in
  /// spline travel (always 0). Flight and driving hits come with their game types.
  int Hit(EQMVHitType kind, CPropBase* hitter, float* offset, float* hitPosition, float damage) override;
  int GetType() override { return QMVPROPTYPE_MAINCHARACTER; }
  int GetMoveState() override { return moveState; }
  void PrepareForHoldState(unsigned int flags) override;
  void PrepareForCutscene() override;
  /// The record of PlayerSaveRecord.h at the stream's cursor; 0.
  int UserFunction1(void* context) override;
  /// Reads the record back and restores the player; a cut record keeps what is not read whole, logged. 0.
  int UserFunction2(void* context) override;
  /// Bit 31 of the movement flags; 0 stops the player in place.
  virtual void EnableMovement(int enable);

  /// One log line for each node value of the class that names a node the world does not have.
  void ReportMissingNodes() const;
  /// The stick, the target facing and the input word from the controller, then the timers of input time.
  void PlayerUpdate();
  /// 1 when the player asks to sprint: a fresh press of channel 6, or the remote shaken forward.
  int SprintTestRevolution();
  /// The knock-back of a hit.
  void UpdateRecoil();
  /// The push off the ground's slope as the player leaves it: minus the ground normal by how far past square the
  /// line from the contact to the body leans (a quarter turn more is all of it); false when it does not lean past
  /// square. The controller's riding flag is cleared in any case.
  bool SlopePush(float* out);
  /// While the dust-trail flag is set, two dust particles a 60th about the player's feet.
  void UpdateDustTrail();
  /// Each frame of an on-foot state: turning, drive, acceleration and the movement class.
  void CommonMovement();
  /// The ride's log line of this frame, if any: was the last frame's result, platform this frame's or null.
  void logRide(int32_t was, const CPropPlatform* platform);
  /// The node turned only about y and the body's spin stopped, as a platform's rider is kept.
  void keepUpright();
  /// Side-on, the orientation eases towards the spline's way (turned on side -1) instead of the stick's.
  void faceAlongSpline(CFTransform* next);
  /// Sets up the player when the world's game type changed: 0 then, and without a world or its level
  /// settings; else 1.
  int CheckCurrentGameType();
  /// Tears the current game type down; shutting down skips flight and spline travel.
  void DeleteGameTypeData(int shuttingDown);
  /// The on-foot start at the level's checkpoint (its start checkpoint at the level start).
  void InitPlatform(int atLevelStart, int fromSave);
  void InitDriving(int restore);
  /// Spline travel's set-up: the level's spline manager switched on and ridden from its start. 0 (nothing set
  /// up) while the world has no active camera or no level spline; else 1.
  int InitSplineTravelLevel();
  /// A frame of spline travel (game type 4): the spline's speed from the motion, and the pull back onto the
  /// spline added to the input velocity; a jump pad places the player itself.
  void Update2_5D(int fromMovement, float* inputVelocity);
  /// Puts the player at once where its state wants it (either may be null): a move, not a jump, so the
  /// teleported mark is not left and the camera follows it as it follows any move.
  void PlaceAtPoint(const float* position, const float* rotation);
  /// The body's contact callback in spline travel: each contact whose normal, seen from the player, lies within
  /// 45° of level is a wall, ahead when it faces against the way of travel; 1.
  /// Spline travel's teardown: the contact callback it replaced back, its manager switched off.
  void EndSplineTravel();
  static int Level2_5DContactCallback(_TBSimulation* s, _TBBody* a, _TBBody* b, _TBSimulationContact* first,
                                      int count);
  /// The giant form: its effect node switched on with the antennae's transforms, its collision callback, its
  /// state, and a threat the crowd runs from.
  void InitGiantSnivvet();
  /// The antennae's transforms let go (the giant form's teardown, and the node's end).
  void ReleaseGiantAntennae();
  /// After a spawn teleport: the hot-or-cold tracker measured afresh from here, and every sector's condition
  /// expressions evaluated once, so that no edge fires for the jump itself.
  void RestartTrackersAfterSpawn();
  /// Flight's part of the set-up (game type 3) on the flying camera's spline manager.
  void InitFlightLevel(CSplineManager* spline);
  /// In flight, the flying camera's manager rides `spline` from its start (nothing fired) and the craft is placed
  /// on it, moved into newRoom when given; 0 (nothing done) outside flight or without a spline.
  int TeleportToFlightSpline(CSplineManager* spline, CFWorldNodeRoom* newRoom);
  /// Flight's teardown: its manager switched off and forgotten.
  void EndFlight();
  /// Spline travel's and flight's restart: fuel, laser and shooting reset, the spline's speed, the spline at its
  /// start (atStart, saving the level) or at the checkpoint (the level loaded; the camera into the player's room,
  /// the giant boss's travel unfrozen); side-on the player at the spline's start before the load, in flight the
  /// craft at its flying place after it.
  void ResetSplineTravelLevel(int atStart);
  /// The Fly state's input step: kind 1 takes the profile's tilt response, kind 2 0.1, others 1.0.
  void FlightInput(int kind);
  /// A shake of the remote: the craft's next colour, the shake animation and then the breathing loop.
  void ShakeCraftColour();
  /// The frame of flight; fromUpdate when the node's own update runs it (no fuel, no death by distance).
  void FlightUpdate(int fromUpdate);
  /// A salvo while channel 4 is held, shooting is on and the shot interval has passed.
  void FlightShootingUpdate();
  /// The place on the flying spline plus forwardOffset ahead, plus the craft's offset unless ignoreOffset;
  /// orientation (optional) the spline's turned by the extra flight rotation.
  void GetFlyingPosition(float* position, float* orientation, float forwardOffset, int ignoreOffset);
  /// on -1 toggles; suppressed -1 keeps the previous value.
  void SwitchHeadlight(int on, int suppressed);
  void UpdateFuelBeepWarning();
  /// The looping laser sound on (at position, or the beam's start) or off.
  void PlayLaserSFX(int on, const float* position);
  /// Shows the flight message for time seconds (-1 until cleared); messages outside 0-6 are refused (0).
  int ShowFlightMessage(int message, float time);
  /// The flying camera's orientation, or identity.
  void FlyingCameraOrientation(float* out) const;
  /// The current profile word.
  float ProfileWord(int word) const { return flight.profile[word]; }
  /// In the level's checkpoint manager: previous active := active, active := the checkpoint box (current too
  /// for a marked or the start checkpoint); the first time, health refilled and the marker popped. Nothing for
  /// a node that is not a checkpoint box.
  static void ActivateCheckpoint(CFMode_World* world, CFWorldNode* checkpoint);
  /// A restart from the saved game: the checkpoint copy restored and taken as the snapshot, and the saved
  /// checkpoints found in the world and activated again.
  static void RestartLevelStatus(CFMode_World* world);
  /// The death box kills, the operate box hands its mechanism over.
  static void InTriggerBoxCallback(ETriggerState state, EQMVTriggerType type, CFWorldNode* boxNode,
                                   CFWorldNode* user, CTriggerBoxBase* box);
  /// 1 when a wall with a grabbable edge and room to hang below it stands in front of the record's probe (its
  /// output fields then filled); 0 otherwise, at once while the body still rises.
  int CheckForLedgeGrab(TLEDGEGRABDATA* record);
  /// The first player slot's main character, or null.
  static CPropMainCharacter* FirstPlayer();
  void ClearFlightMessages();
  /// The planar direction the player faces (its orientation's forward), unit length.
  void facingDirection(float* out) const;
  /// The target facing that looks along a planar direction.
  void lookAlong(const float* direction);
  /// Freezes the player with its velocity and movement class saved (1), or gives them back (0).
  void HoldPlayer(int hold);
  /// The body's collision callback on foot: a contact blow (kind 9) to the other prop, a recoil from an NPC met
  /// from above or below, then the bounce handling; always 1.
  static int CommonCollisionCallback(_TBSimulation* s, _TBBody* a, _TBBody* b, _TBSimulationCollision* contacts,
                                     int count);
  /// A bounce off the other prop when a contact's normal, seen from the player, is at least 0.707 upwards; 1.
  static int BounceHandlingCollisionCallback(_TBSimulation* s, _TBBody* a, _TBBody* b,
                                             _TBSimulationCollision* contacts, int count);
  /// A bounce off a prop whose class has the bounce flag: its speed and the request; 1 when requested.
  int ApplyBounce(CPropBase* other);
  /// The player's blow landing on target at position: the class's three hit effects not shown switched on there,
  /// and in level kinds 0 and 1 the impact sound, at most once in the cool-down. Nothing on a pickup, a speed pad
  /// or an NPC.
  void StartHitFX(CPropBase* target, const float* position);
  /// A hit in flight: with the class's stall flag the Stall state and the hit effect at the hit point, moving with
  /// the craft; then the profile's flash, out of reach of other collisions while it lasts.
  void FlightHit(const float* hitPosition);
  /// A sound at volume 255 at the player (near 300, far 3000), or without place when it has no transform; a CRC
  /// of 0 plays nothing.
  void PlaySoundAtPlayer(uint32_t sound);
  void UpdateInvulnerable();
  void UpdateFlashState();
  /// The outline parameters of a red-outline class (flash style 1): a normal pass and an outline; none otherwise.
  void CreateOutlineParms();
  /// With the actor's own passes copied in, the outline after the last pass it uses (none when all are used).
  void SetUpOutlineParms();
  /// While the player may act and flashes for a time: the outline in the actor's place (its own kept), pulsing
  /// twice a second and thinning with the time left; cleared while the flash mode is 0.
  void UpdateRedOutline();
  /// The actor's own render parameters back in place.
  void RestoreRenderParms();
  void ReleaseOutlineParms();
  void ShowPlayer(int show, int withExtras);

  /// The shared render target every player of shadow kind 2 draws its shadow image into (the global data's).
  static _TBRenderTarget*& ms_pxRenderTarget;
  /// The shadow image's target when the class's shadow kind is 2, else none.
  void TakeShadowImage();
  /// The texture the player's shadow decals bind: its class's own decal system's, else the world's.
  _TBTexture* ShadowTexture() const;
  /// The actor whose outline the shadow takes: the alternative body when shown, the bounce's stand-in when
  /// shown, else the player's own.
  CFActorResource* ShadowSourceActor();
  /// The silhouette drawn into the shadow image, the shadow texture's swap installed the first time.
  void RenderShadowImage();
  /// The shadow texture's bind callback: the shadow image in its place, unless the texture itself is drawn
  /// (usingOriginalTex) or the player is no main character (1: the texture kept).
  static int SwapShadowTextureCallback(_TBTexture* texture, int stage, void* player);
  /// The swap taken off the shadow texture.
  void ReleaseShadowTexture();
  /// The body's contact mode of the last fix-up pass.
  void TuneContacts();
  /// With the alternative flag, the world's "Burlow Hit Alt" node is the class's first hit effect.
  void UseAlternativeHitEffect(CFMode_World* w);
  /// The class's sounds and handling set that the states read, the quacking shot in its level.
  void CopySoundSet();
  _TBRenderTarget* shadowImage = nullptr;
  int32_t shadowTextureCallback = 0;
  _TBTexture* shadowCallbackTexture = nullptr;

  /// The main-character values of the node's class, or null. Inline: the flashing asks for them every frame.
  TECMainCharacterParameters* MainCharacterSettings() const { return fMainCharacterSettings(CFWorldNode::entityClass); }
  /// The class's level kind, 8 for a value outside 0-11.
  int32_t LevelKind() const;
  /// The world's game type, 0 without a world.
  static int32_t WorldGameType();
  /// The collision groups word as the body's member and ignored groups.
  void ApplyCollisionGroups() {
    // Tested inline too: a player without a body or collision node makes no call, frame after frame.
    if (body && body->collisionNode) setCollisionGroups(collisionGroups, collisionGroups);
  }
  /// The body's member and ignored collision groups set apart, as a mounted rider needs.
  void ApplyCollisionGroups(uint32_t member, uint32_t ignored) { setCollisionGroups(member, ignored); }
  /// Stops the body and the character's velocities, and the transform's unless it keeps them.
  void StopMovement();

  CMainCharacterStateSystem stateSystem{this};
  CStates states;
  int32_t gameType = MAINCHARACTER_NO_GAME_TYPE;
  int32_t moveState = MAINCHARACTER_IDLE;
  float health = 5.0f;
  float flashTime = 0.0f;
  int32_t flashMode = 1;
  int32_t hideRequest = 0;  // 1 keep hidden, -1 show once
  CFRenderParms* outlineParms = nullptr;     // owned, one reference
  CFRenderParms* savedRenderParms = nullptr;  // the actor's own while the outline stands in, one reference
  int32_t outlinePass = 1;
  TMainCharacterTuning tuning;
  float timeInAir = 0.0f;  // seconds
  int32_t held = 0;
  float heldVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t heldMoveState = MAINCHARACTER_IDLE;
  float heldInputVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the character controller's, while held
  float heldExtraVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float turnDivisor = 4.0f;
  float speedMultiplier = 1.0f;
  int32_t teleportRequested = 0;
  /// Seconds the class's effect node stays on (the operate effect, the sweat); 0 off.
  float effectTime = 0.0f;
  /// The states' sounds: the second word of each flight pair (values 144 to 156), then the sprint's (94).
  uint32_t soundSet[8] = {};
  static constexpr int MAINCHARACTER_SPRINT_SOUND = 7;
  int32_t handlingSet = 0;  // the driving handling set (value 162)
  uint32_t grantedMoves = 0xFFFFFFFFu;
  uint32_t movementFlags = MOVEFLAGS_DEFAULT;
  float planarVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // units per 60th
  int32_t onPlatform = 0;
  int32_t platformFrames = 0;    // frames on the present platform, for its log
  uint32_t riddenPlatform = 0;  // its name
  float lastTurnRate = 0.0f;  // this frame's share of the turn per 60th
  float hitFxTimer = MAINCHARACTER_HITFX_COOLDOWN;  // seconds since the blow's sound last played
  int32_t hitFxCooling = 0;
  float stumbleTime = 0.0f;
  float stumbleStepTime = 0.0f;
  float stumbleHeading = 0.0f;
  float targetFacing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float stick[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float stickMagnitude = 0.0f;
  // Last frame's stick and movement sums: a stick held still, a facing reached and a speed kept ask for them again.
  TFloatMemo<2, 2> stickLengthMemo;  // stick X and Z: its length and its share past the dead zone
  TFloatMemo<3, 4> stickFacingMemo;  // stick X, Z and the camera's yaw: the target facing
  TFloatMemo<10, 5> turnMemo;        // orientation, target facing, rate and time: the turned orientation, rate
  TFloatMemo<7, 3> driveMemo;        // facing, stick share, full speed and multiplier: the drive along the facing
  TFloatMemo<3, 1> speedMemo;        // planar X, Z velocity and full speed: the speed's share of full speed
  uint32_t inputWord = 0;
  int32_t splineSide = 1;
  int32_t recoilActive = 0;
  float recoilTime = 0.0f;
  float recoilSource[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t dustTrail = 0;  // set while the butt bounce dives, the sprint dashes
  int32_t bouncePending = 0;
  float bounceSpeed = 0.0f;  // units per second
  float sprintCooldown = 0.25f;  // seconds
  float sprintLowest = -5.57f;   // the newest sample's bounds
  float sprintHighest = -3.9f;
  float sprintAngleBase = 45.0f;  // degrees
  float sprintForward = 1.5f;     // the forward threshold
  CFController* controller = nullptr;
  /// Takes a pickup that reached the player (1) or refuses it (0: health pickups at full health; a type outside
  /// 0-10 or a negative amount, logged); a taken one counts for its type and is collected.
  int ProcessPickup(CPickup* pickup);
  /// The fuel effect restarted at a fuel pickup, half its height above it.
  void startFuelEffect(const CPickup* pickup);
  /// "s_ge_z_pickup.wav", flat, at full volume.
  void playPickupSound();
  CPickup* stretchArmsTarget = nullptr;  // the pickup the stretch arms fetch, or none
  CStretchArm arms[2] = {CStretchArm(0), CStretchArm(1)};  // right, then left (their sides)
  uint32_t shoulderCrcs[2] = {0, 0};  // the actor's shoulder nodes the arms leave from, once set up
  int32_t costume = -1;  // the costume shown; -1 before the first
  float fuel = 100.0f;  // 0 to 100
  float flightMessageTimers[16] = {};
  uint32_t flightMessageMask = 0;
  CFWorldNode* flyingCamera = nullptr;  // the camera node flight rides, whose record follows the player's
  float ledgeGrabWallLimit = 0.02f;  // a wall whose normal rises more is not steep enough to hang from
  int32_t flightRestartRequested = 0;
  /// Set by the spline restart: the level's start list runs in the node's updates until it reports done.
  int32_t startActionListPending = 0;
  TPlayerFlight flight;
  TPlayerLeaves leaves;  // the walking sphere and the landings' burst
  /// The transform's velocity (units per 60th), or null on a transform that does not move.
  float* TransformVelocity() const;
  /// A landing's leaf burst at the body, for lifetime 60ths with the landing's power.
  void LeafBurst(float lifetime, EQMVLeafBlowingPower power);
  /// This frame's outward wind of that strength at `at`, reaching sqrt(radiusSquared); dropped when the list is full.
  void BlowWind(const float* at, float strength, float radiusSquared);
  TBBodyCollisionCallback savedCollisionCallback = nullptr;
  /// The giant form's antennae, left then right, nodes 1 to 5 of the actor; one reference each, null outside it.
  CFTransform* giantAntennae[2][5] = {};
  CFWorldNode* operateObject = nullptr;     // what the operate box hands over
  CFWorldNode* operateStandNode = nullptr;
  TTriggerBoxWatcher triggerWatcher;
  CPlayerSplineTravel splineTravel;
  CFWorldNode* splineTravelCamera = nullptr;  // the camera active when spline travel was set up
  TBBodyContactCallback savedContactCallback = nullptr;  // the one spline travel replaced
  /// The giant boss's level on its spline: touching the boss kills, unless its contact node is set to push or
  /// it is attacking (the contact flag then says the player touches it).
  void BossContactCheck();
  const void* bossContactNode = nullptr;  // the boss actor's "bottom_bun_control", once found
  int32_t bossContact = 0;

  /// The vehicle the player drives: its speed factor is above 1 while it boosts.
  struct TVehicleRecord {
    float speedFactor = 1.0f;
  };
  // Driving, kept by the driving game type: the vehicle (none on foot). The lap and the start countdown are the
  // Drive state's.
  TVehicleRecord* vehicle = nullptr;

 private:
  void takePlayerSlot();
  /// At shutdown the flight's props are let go, disabled and hidden, and the flight's effects let go.
  void releaseAttachedNodes();
  /// The chosen costume's package may be evicted again.
  void releaseCostumePackage();
  /// The class's effect node switched on while the effect time lasts, off when it runs out.
  void updateEffectTime();
  /// The giant form's effect follows the antennae and shows the laser's charge.
  void updateGiantEffect();
  /// The laser cools by the profile's rate each input frame; below its release level it may fire again.
  void coolLaser();
  /// Unheld frames in the new level without the letterbox; past five the player counts as settled.
  void countSettledFrames();
  /// The bounce's stand-in's ground shadow from this frame's altitude probe (level kind 0).
  void updateBounceStandDecals();
  int32_t settledFrames = 0;
  /// The flight messages of this frame: the overheat, the stall's countdown, then the timers and the mask.
  void updateFlightMessages(bool stalling);
  /// The laser's time while it is on.
  void updatePlayerLaser();
  /// The node moved by the craft's velocity: through its body in a simulation, else by itself.
  void moveCraft();
  /// Registers the trigger-box watcher for the plain, death and operate boxes.
  void watchTriggerBoxes();
  void leavePlayerSlot();
  void setCollisionGroups(uint32_t member, uint32_t ignored);
  void updateStumble();
  /// The arms' frame, whatever the state.
  void updateArms();
  /// The shoulder node's place in the world; false without the actor's node.
  bool shoulderPosition(int side, float* out) const;
  int32_t loggedLevelKind = 0;
  int32_t worldGameTypeSeen = -1;
};

CFWorldNode* NodeFactory_CPropMainCharacter();
/// The factory row and the level's player hooks.
void gInitPlayer();
