// The platform base: a game object that things stand on and ride. It owns
// what every platform kind shares: switching on and off (and the list of
// active platforms that goes with it), the run state and completion, the
// contact test the player's movement asks through the platform manager, the
// tilt under the player's weight, the start, move and stop sounds, the
// carrying of resting bodies by its body's velocity, and its save record.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "game/props/CPropGameObject.h"

class CPlatformManager;
struct TECPlatformParameters;

// m_uPlatformFlags
constexpr uint32_t PLATFORM_ACTIVE = 0x80000000u;
constexpr uint32_t PLATFORM_NO_RIDERS = 0x40000000u;

// m_nRunState
constexpr int32_t PLATFORM_RUN_DEACTIVATED = 0;
constexpr int32_t PLATFORM_RUN_ACTIVE = 1;
constexpr int32_t PLATFORM_RUN_COMPLETE = 2;
constexpr int32_t PLATFORM_RUN_NEVER_ACTIVE = 3;

/// cos 80°: a contact normal within 10° of horizontal carries nobody.
constexpr float PLATFORM_CONTACT_NORMAL_MIN = 0.17364818f;
/// The platform's collision groups: member and ignored, under the high half.
constexpr uint32_t PLATFORM_COLLISION_MEMBER = 0x00100000u;
constexpr uint32_t PLATFORM_COLLISION_IGNORED = 0x00130000u;

class CPropPlatform : public CPropGameObject, public Util_CListEntry {
 public:
  /// Unlisted before the prop parts go.
  ~CPropPlatform() override;

  /// The prop's, then the platform's collision groups on the body and the nodes below it.
  void ParseNode(CFMode_World* world) override;
  /// The game object's; the class every pass; the manager and the class's copies at the first pass; at the last
  /// the start-up activation and the body's pushing groups.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, then the pending start and move sounds.
  void Update() override;
  /// The simulation object's, the load tilt, then the body's velocity from the transform's motion.
  void PostUpdate() override;
  /// Stops a held move sound.
  void SectorUnloaded() override;
  /// A kind-3 platform shown again, a hidden-until-active one hidden; the load and the tilt cleared.
  void Reset() override;
  /// The common prop record, then the flags, the stop-sound arming and whether a move sound is held.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote, the active state applied again in its restoring form.
  int UserFunction2(void* cursor) override;
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }

  /// A rider has just stepped on; nothing here.
  virtual void InContactInit() {}
  /// 1 when the body rides this platform: within the contact radius and touching it on the side that counts.
  virtual int CheckContactWithBody(_TBBody* body, CFTransform* transform);
  /// Adds the rider's offset to the load when the platform tilts under load.
  virtual void ApplyContactFromBody(_TBBody* body, CFTransform* transform);
  /// The velocity a rider takes over (units per 60th).
  virtual void GetVelocity(float* out, CFTransform* rider);
  /// The turn handed to riders.
  virtual void GetOrientation(float* out);
  /// Switches the platform on or off: a change of `active` (or any call with `force`) lists or unlists it,
  /// sets the run state and the sounds; `reset` resets it on; `restoring` is a save being read.
  virtual void SetActiveState(int active, int reset, int force, int restoring);

  /// The end of a run: the completion kind applied. 1 when the kind ends the platform's frame (all but 0).
  int ApplyCompletion();
  /// The body's owner is a character whose controller stands on this platform's body.
  int RidesOnBody(_TBBody* body) const;
  /// The platform values of the node's class, or null.
  TECPlatformParameters* PlatformSettings() const;
  /// Shown, enabled and included (or not), on the attached nodes too when the class asks.
  void ShowAll(int on);

  uint32_t m_uPlatformFlags = 0;
  float m_vLoad[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fTiltX = 0.0f;  // radians
  float m_fTiltZ = 0.0f;
  float m_qRestOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qRiderOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // units per 60th
  float m_vContactReference[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPlatformManager* m_pManager = nullptr;
  CFEntityClass* m_pPlatformClass = nullptr;
  float m_fContactRadiusSq = 0.0f;
  float m_fContactSide = 0.0f;
  int32_t m_nRunState = PLATFORM_RUN_NEVER_ACTIVE;
  int32_t m_nCompletionKind = 4;
  int32_t m_bTiltAllowed = 1;
  int32_t m_bMoveSoundRequest = 0;
  int32_t m_bStartSoundRequest = 0;
  int32_t m_bStopSoundArmed = 0;
  int32_t m_bGroundBodyContact = 0;
  int32_t m_bSilent = 0;
  int32_t m_pMoveSound = 0;  // handle of the playing move sound, 0 for none

 protected:
  /// Stops: no velocity, no motion, no spin.
  void halt();
  /// The move sound stopped and forgotten, the stop sound played when armed (unless silent).
  void stopSounds();
  /// The same, silent or not: for kinds whose own timing starts and stops their sounds.
  void releaseSounds();
  /// A one-shot sound at the platform, as the start, stop and knot sounds play.
  void playOneShot(uint32_t sound);

 private:
  void tiltUnderLoad();
};

/// The node as a platform when its class is a platform kind whose node class is built, else null.
CPropPlatform* gPlatformOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropPlatform();
