// Sprite pickups: pickups drawn as camera-facing sprites on a reference
// point. Placed ones stay put; a spawnable one becomes the hidden template of
// its type's pool, and the pool's clones are thrown out, fall, bounce off the
// world, settle and vanish after their lifetime unless the player takes them.
#pragma once
#include "game/props/CPickup.h"
#include "game/props/CRefPointSprite.h"

class CFMode_World;
struct _TBBody;

constexpr float SPRITEPICKUP_FADE_IN_TIME = 0.5f;
constexpr float SPRITEPICKUP_SPAWN_BLOCK_TIME = 0.5f;  // a spawned pickup cannot be taken before
constexpr int SPRITEPICKUP_MAX_SWEEPS = 4;

class CRefPointSpritePickup : public CPickup, public CRefPointSprite {
 public:
  /// The sprite's fix-up; at the first pass polled and shown as enabled, at the last registered: a placed one on
  /// the manager's active list, a spawnable one as its type's template (not a clone, and only the first class of
  /// its type), a type outside the twelve left an ordinary sprite.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Shown and enabled together; the attached effects follow; hiding hands the shadow back.
  void ShowNode(int show) override;
  /// The pickup moves itself (UpdatePickup): the commit only marks the transform changed.
  void PostUpdate() override;
  /// The snapshot record: the node's flag word and the appear timer.
  int UserFunction1(void*) override;
  /// Reads it back: shown and enabled as saved, then the list its bit calls for.
  int UserFunction2(void*) override;

  /// The flight, or the fall with its bounces, then the lifetime, then the base's frame.
  CPickup* UpdatePickup() override;
  /// The base's, then the collect sound.
  void CollectPickup() override;
  /// The base's, then the fade-in and the appear sound.
  void Appear() override;
  /// A falling pickup stops falling, then the base's.
  int StartCollection() override;
  /// A clone made by this node's factory is a sprite pickup too.
  CPickup* PickupOfClone(CFWorldNode* copy) override;
  /// Placed there with the velocity (per sixtieth on the moving transform) and the spawner's body ignored.
  void Launch(const float* position, const float* velocity, _TBBody* spawner) override;
  /// The sprite's size / 32.
  float ShadowScale() const override;

  /// The sweeps of this frame's move: at a hit the velocity bounces or, slow enough, the pickup lies still.
  void UpdateCollision(float dt60);
  /// One sphere sweep from `start` along `move`; non-zero on a hit, with the resolved end, the normal, the contact
  /// and the surface point.
  int CheckForAndResolveCollisions(const float* start, const float* move, float* end, float* normal, float* contact,
                                   float* surfacePoint);
  /// The velocity of the moving transform (units per sixtieth), or null without one.
  float* Velocity();

  CFMode_World* world = nullptr;
  _TBBody* ignoredBody = nullptr;
  float previousPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t hitThisFrame = 0;
  int32_t registered = 0;
};

CFWorldNode* NodeFactory_CRefPointSprite();
CFWorldNode* NodeFactory_CRefPointSpritePickup();
