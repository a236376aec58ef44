// The character: the game object every player, enemy, NPC and minigame
// character stands on. It makes the facial expression and the overlay
// animations its class asks for, tracks the ground below it, lays footprints
// by surface (a wet trail after wading), wobbles the camera and plays
// footstep sounds when a foot comes down, stirs the wind while it moves and
// saves whether it was defeated.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CCharacterExpression;
class CPropCharacterAnimSystem;
struct TECCharacterParameters;

/// Seconds of wet footprints after wading.
constexpr float CHARACTER_TRAIL_DURATION = 5.0f;
/// A footprint needs ground at least this level (normal y).
constexpr float CHARACTER_FOOTPRINT_MIN_NORMAL_Y = 0.2f;
/// Footprints sit this far off the ground along its normal.
constexpr float FOOTPRINT_Y_OFFSET = 5.0f;
/// The footprint ray's length below the foot.
constexpr float CHARACTER_FOOTPRINT_RAY = 500.0f;
/// Below this height the ground's normal is the near one.
constexpr float CHARACTER_NEAR_GROUND = 20.0f;
/// trailKind with no trail.
constexpr int32_t CHARACTER_NO_TRAIL = 2;
// Character layers (midground, foreground) for renderLayerSet other than 0 and 1.
constexpr int8_t CHARACTER_LAYER_MIDGROUND = -10;
constexpr int8_t CHARACTER_LAYER_FOREGROUND = 20;
/// Collision groups of a character's body.
constexpr uint32_t CHARACTER_COLLISION_GROUP = 0x40000u;
/// The controller's wading bit and the bit of a contact it does not stand on.
constexpr uint32_t CHARACTER_CONTROLLER_WADING = 0x00010000u;
constexpr uint32_t CHARACTER_CONTROLLER_NOTSTANDING = 0x04000000u;
// Footstep sounds: volume and the ranges heard.
constexpr int CHARACTER_FOOTSTEP_VOLUME = 255;
constexpr float CHARACTER_FOOTSTEP_NEAR = 300.0f;
constexpr float CHARACTER_FOOTSTEP_FAR = 3000.0f;

/// The projectile a character's animation events hang at a bone and throw: what "SetCurrentProjectile" stored.
struct TCharacterCurrentProjectile {
  int32_t type = 0;        // EQMVProjectileType
  int32_t targetKind = 0;  // EQMVProjectileTarget, the launch mode
  float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // angular velocity at the launch
  CFWorldNode* targetNode = nullptr;
};

class CPropCharacter : public CPropGameObject {
 public:
  CPropCharacter();
  ~CPropCharacter() override;

  /// The prop base's, then the body in the characters' collision group.
  void ParseNode(CFMode_World* world) override;
  /// Last pass: the expression, the character layers and (for layered actors) the animation system.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  void Update() override;
  /// The simulated object's, then this frame's wind source when the character moves.
  void PostUpdate() override;
  /// `defeated`, then for a plain character the common prop record.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// With the outline on, depth write locked on around the prop's foreground pass.
  void Render_Foreground(TFRoomViewInfo* view) override;
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }
  int GetType() override { return QMVPROPTYPE_PROPBASE; }
  void HeightCalculated(float altitude, float hitFraction, float* hitPosition, float* hitNormal) override;

  virtual int GetMoveState() { return 0; }
  /// The expression of the class's expressionKind (none for 0, 2, 5 and outside 1-8); owned by the caller.
  virtual CCharacterExpression* CreateCharacterExpression();
  virtual void RecheckHealth() {}
  /// A foot (0-2) comes down at footPosition (null: none): footprint, camera wobble and footstep sound.
  /// Only on the ground unless `force`.
  virtual void FootDown(float* footPosition, int variant, int foot, int force);

  /// The sound of row `row` of the class's footstep table for the ground under the body, played following
  /// `transform`, else at `position`, else flat. The sound played; 0 when the table gives none.
  uint32_t PlayGroundSound(int row, CFTransform* transform, const float* position);
  /// 1 when standing on something: position and normal of the ground (either may be null).
  int OnGround(float* position, float* normal);
  /// OnGround without the position or normal. Inline: the player's states ask it several times a frame.
  bool Grounded() const {
    if (character) return character->groundBody && !(character->characterFlags & CHARACTER_CONTROLLER_NOTSTANDING);
    return body && body->groundContact;
  }
  /// The character values of the node's class, or null.
  TECCharacterParameters* CharacterSettings() const;

  CCharacterExpression* expression = nullptr;        // owned
  CPropCharacterAnimSystem* animSystem = nullptr;    // owned
  // Beside the parts and the trail: every update reads them. With the parts they fill the node's first 32
  // bytes past the game object, one heap granule, so they share one line however the node is placed.
  int32_t footstepSoundsOff = 0;
  float footstepSoundsOffTime = 0.0f;
  int32_t trailKind = CHARACTER_NO_TRAIL;  // 0 and 1: entries 15 and 16
  float trailTime = 0.0f;
  float characterSpare = 0.0f;
  int32_t defeated = 0;
  float heightAboveGround = 0.0f;
  float nearGroundNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float groundNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float spareVector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float spareUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  int32_t sprinting = 0;  // the player's sprint state sets it: only foot 2 steps then
  uint32_t lastFootstepSound = 0;  // the sound of the last FootDown, 0: none played

 private:
  // The footprint heading last worked out and the bits of the two terms it came from: a character walking
  // straight on keeps its rotation from step to step. atan2(+0, 1) is +0. Beside lastFootstepSound, on the
  // line a footfall writes, and filling the gap before the projectile.
  uint32_t headingTerms[2] = {0u, 0x3F800000u};
  float heading = 0.0f;

 public:
  TCharacterCurrentProjectile currentProjectile;

 private:
  uint32_t playGroundSound(const TECCharacterParameters& settings, int row, CFTransform* transform,
                           const float* position);
  void layFootprint(const TECCharacterParameters& settings, const float* footPosition, int variant, int foot);
  /// The ground surface under the body (its current contact's other body's material), else 0.
  unsigned contactSurface() const;
  void freeCharacterParts();
};

CFWorldNode* NodeFactory_CPropCharacter();
