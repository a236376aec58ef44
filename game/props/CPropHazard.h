// The hazard: a game object, armed or harmless, active or not, that watches
// one character (normally the player). Contact comes by a hit of an
// accepted kind, by the character standing in a trigger box, or by a sphere
// at a node of the hazard's own actor meeting anything solid; it then
// damages the character (directly or by a hit), may play an overlay
// animation on it and freeze it, and re-arms or switches itself off. A hit
// of another accepted kind destroys it: sound, pooled effects, a destroyed
// mesh, hidden or kept. It may travel a spline, pausing at the ends, with a
// looping sound while it is shown. Overlay animation 53 holds the player in
// a net it shakes the remote to escape. Subclasses stretch contact and
// destruction through the virtual steps.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CFAnimTreeActorResource;
class CFSplineTransform;
class CFWorldNodeSpline;
class CPropMainCharacter;
struct TECHazardParameters;
struct _TBActorNodeInstance;
struct _TBAnimTreeNode;

// m_uHazardFlags
constexpr uint32_t HAZARD_IN_CONTACT = 0x80000000u;
constexpr uint32_t HAZARD_DESTROYED = 0x40000000u;
constexpr uint32_t HAZARD_SPLINE_STOPPED = 0x20000000u;

// m_nHazardState
constexpr int32_t HAZARDSTATE_IDLE = 0;
constexpr int32_t HAZARDSTATE_ARMED = 1;
constexpr int32_t HAZARDSTATE_CONTACT = 2;
constexpr int32_t HAZARDSTATE_DESTROYING = 3;

// m_nSplinePhase
constexpr int32_t HAZARDSPLINE_PAUSING = 0;
constexpr int32_t HAZARDSPLINE_OUT = 1;
constexpr int32_t HAZARDSPLINE_BACK = 2;

/// The net struggle: caught, resting in the net, struggling, thrown free.
enum eNetStruggleState : int32_t {
  NETSTATE_STRUGGLE_START = 0,
  NETSTATE_BREATHING = 1,
  NETSTATE_STRUGGLING = 2,
  NETSTATE_THROWN_FREE = 3,
};
/// The overlay slot the net animation takes in the player's animation system.
constexpr int32_t HAZARD_NET_OVERLAY = 72;

/// The player's health the hazards lower directly stays within this.
constexpr float HAZARD_MAX_HEALTH = 5.0f;
/// Overlay animation ids a character's animation system holds.
constexpr int32_t HAZARD_OVERLAY_ANIM_COUNT = 104;
/// The overlay id that asks for the net struggle instead of an animation.
constexpr int32_t HAZARD_NET_STRUGGLE_ANIM = 53;

class CPropHazard : public CPropGameObject {
 public:
  /// Also names the three net animations again.
  CPropHazard();
  ~CPropHazard() override;

  /// The game object's; first pass: the class, arming, loop mode, spline and character; last pass: the spline
  /// transform, the exclusion seen now, a reset and the base mesh.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Deletes the spline transform, then the game object's.
  void PreShutdown(int pass) override;
  /// The game object's; while active: the pending looping sound, the state step and the spline step.
  void Update() override;
  /// The game object's; an active hazard on a spline hands its motion to its body (units per second).
  void PostUpdate() override;
  /// Contact (by an accepted contact kind, unless contact is by trigger box) or destruction; 0 while inactive
  /// or harmless. The source, vector and amount are not used.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* contactPoint, float amount) override;
  /// The common record and nine words; 0.
  int UserFunction1(void* cursor) override;
  /// Reads them back; the looping sound is not restarted, the mesh follows the destroyed flag; 0.
  int UserFunction2(void* cursor) override;
  /// The simulation object's; then the destroyed or the base mesh.
  int Load(_TBPackageIndex* index) override;

  /// A changed value arms or disarms the hazard and resets it; the same value does nothing.
  virtual void MakeHazardous(int hazardous, int startMoving);
  /// 0 switches the hazard off (hidden and disabled when its class hides deactivated hazards).
  virtual void Activate(int active, int);
  /// State, flags, activity, visibility and the looping sound from the class; the spline travel from its start
  /// when restartSpline, standing when startMoving is 0.
  virtual void ResetHazard(int startMoving, int restartSpline);
  virtual void ObjectVisibility(int show, int exclude);
  virtual void EnableHazard(int enable);
  virtual int IsHazardInContact();
  virtual void HazardContactInit();
  virtual void HazardDestroyInit() {}
  /// 1 when the contact is over.
  virtual int UpdateContact();
  /// 1 when the destruction is over.
  virtual int UpdateDestroy() { return 1; }
  virtual void UpdateDamage();
  virtual void CompleteContact();
  virtual void CompleteDestroy();
  virtual void FinaliseDestroy();
  /// Puts the player's net animation of that state into its overlay slot; any other state attaches none.
  virtual void ChangeToNetState(eNetStruggleState state);
  /// One frame of the net struggle by the shake of the player's remote; 1 when it is over.
  virtual int UpdateNetState();
  virtual int IsHazardDestroyed() { return (m_uHazardFlags & HAZARD_DESTROYED) ? 1 : 0; }

  /// The hazard values of the node's class, or null.
  TECHazardParameters* HazardSettings() const;
  /// The character when it is the player (type 1 of the main-character class), else null: only the player's
  /// health, movement and overlay states are the hazard's to touch.
  CPropMainCharacter* Player() const;
  /// The character when it is a prop (only props take hits), else null.
  CPropBase* CharacterProp() const;
  /// 1 when the player's current state allows an overlay animation.
  static int PlayerAcceptsOverlay(CPropMainCharacter* player);

  _TBActorNodeInstance* m_pContactActorNode = nullptr;  // the actor's node the contact sphere sits at
  TECHazardParameters* m_pHazardClass = nullptr;
  CFWorldNode* m_pCharacter = nullptr;
  int32_t m_nHazardState = HAZARDSTATE_IDLE;
  int32_t m_nSplinePhase = HAZARDSPLINE_OUT;
  CFSplineTransform* m_pSplineTransform = nullptr;  // owned
  CFWorldNodeSpline* m_pSpline = nullptr;
  float m_fSplineDistance = 0.0f;  // 0 to twice the spline's length over one cycle
  float m_fPauseTimer = 0.0f;      // seconds
  int32_t m_nSplineLoopMode = 3;
  float m_vContactPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uBaseMesh = 0;
  int32_t m_bActive = 0;
  int32_t m_bSoundStartPending = 0;
  int32_t m_bSoundPlaying = 0;
  int32_t m_bHazardous = 1;
  int32_t m_nReserved = 0;  // saved and read back only
  int32_t m_bStartedExcluded = 0;
  uint32_t m_uHazardFlags = 0;
  eNetStruggleState m_eNetState = NETSTATE_BREATHING;
  _TBAnimTreeNode* m_pNetAnimNode = nullptr;
  int32_t m_bStrongShake = 0;  // a hard shake during the current net state

  /// "netstruggle_wii", "netbreath_wii" and "netthrow_wii".
  static uint32_t m_snNetStruggleCRC;
  static uint32_t m_snNetIdleCRC;
  static uint32_t m_snNetFreeCRC;

 protected:
  /// The class's overlay id when it plays one (0 to 103; 53 is the net struggle), else -1, logged once.
  int32_t overlayId();
  /// The looping sound stopped when it plays.
  void stopLoopSound();
  /// The destroyed mesh when destroyed and the class has one, else the base mesh, on a loaded actor.
  void restoreMesh();

 private:
  float splineLength() const;
  /// One frame of the spline travel: advance, ends and pauses, then the motion towards the evaluated point.
  void splineStep();
  /// The end of a half cycle: the pause or the stop, and the re-arming when the loop mode ends cycles here.
  void reachEnd(bool stopsHere, float pause);
  /// The spline orientation turned half a turn about y.
  void facingTarget(float* out) const;
  /// The player's animation tree when its actor is one, else null.
  CFAnimTreeActorResource* playerAnimTree() const;
  /// The shake of the player's remote (how long it has been shaken), 0 without one.
  float playerShake() const;
  /// The sphere at the actor's contact node tested against the world, the hazard's own body left out.
  int sphereInContact();
  int32_t m_bOverlayIdLogged = 0;
};

CFWorldNode* NodeFactory_CPropHazard();
/// The node as a hazard: its class is 216 or derives from it and a hazard factory made it; else null.
CPropHazard* gHazardOf(CFWorldNode* node);
