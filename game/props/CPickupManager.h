// The level's pickups: the lists of present, waiting and collected pickups,
// which of them a level start brings back from the progress bits, the
// per-frame collection test against the player, the regenerating pickups'
// return, and the spawn templates' pools.
#pragma once
#include <cstdint>

#include "game/core/CGameProgress.h"
#include "game/core/Util_CList.h"
#include "game/props/CSleepySeedLocator.h"

class CFTransform;
class CGameMode_World;
class CPickup;
class CPropMainCharacter;
struct _TBBody;

constexpr int PICKUP_MAX_SPAWN_TYPES = 3;
constexpr int PICKUP_MAX_SPAWN_CLONES = 100;
constexpr float PICKUP_SPAWN_GRAVITY = -2000.0f;
constexpr float PICKUP_SPAWN_BOUNCE = 0.6f;
constexpr float PICKUP_SPAWN_REST_SPEED = 2.0f;
/// The range of the stretch arms' nearest-pickup query.
constexpr float PICKUP_STRETCH_ARMS_RANGE = 525.0f;
/// The active pickups the placed walk keeps in order beside the list (above the 1,032 progress bits of all types);
/// a longer list is walked by its links.
constexpr int PICKUP_MAX_WALKED = 1088;

/// The active pickups' list: it counts its additions, so that with its count it tells whether it has changed.
class CPickupList : public Util_CList {
 public:
  Util_CListEntry* AddEntry(Util_CListEntry* entry, int atTail) override {
    ++additions;
    return Util_CList::AddEntry(entry, atTail);
  }
  uint32_t additions = 0;
};

class CPickupManager {
 public:
  explicit CPickupManager(CGameMode_World* world) : m_pxWorld(world) {}
  /// Unlinks every pickup: the nodes are the sectors'.
  virtual ~CPickupManager();
  /// Level start: which placed pickups are there, from the level's stored bits.
  virtual void PostScriptParse();
  virtual void PreShutdown(int) {}
  /// The pickups' frame, then the seed locator's.
  virtual void Update();

  /// The collection test of one pickup against the player.
  void CheckForPickupCollection(CPickup* p);
  /// A collected or expired pickup out of play: to its pool, to the waiting list, or collected for good.
  void DestroyPickup(CPickup* p);
  /// The nearest pickup within `range` in a quarter-turn either side of `from`'s forward; its distance, or -1.
  float GetNearestPickupTarget(CPickup** out, CFTransform* from, float range);
  /// Every placed pickup's node enabled (a snapshot's records are read back next).
  void EnableAllPickups();
  /// Spawns `count` pickups of `type` at `position` (w = 1) with `velocity` (units per second; null: a random
  /// horizontal one), ignoring `spawner`'s body until their first hit; an exhausted pool gives its oldest out
  /// with `recycle`, else spawns nothing more. The first spawned, or null.
  virtual CPickup* ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner,
                                           const float* velocity, int count, int recycle);
  /// The same, `count` pickups spread evenly on a circle from a random start angle, thrown out at
  /// `horizontalSpeed` and up at `verticalSpeed`.
  virtual CPickup* ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner,
                                           float horizontalSpeed, float verticalSpeed, int count, int recycle);
  /// A spawnable pickup (hidden and disabled here) as its type's template; 0 when its type has one already, or
  /// when three types have (logged).
  int RegisterSpawnTemplate(CPickup* p);

  /// The level start of level `level` (0: none): the level's blocks from the stored ones, seeds kept, the rest
  /// back, and every placed pickup on the list its bit calls for.
  void RestoreLevel(int32_t level);
  /// A registered pickup joins the active list and takes the next progress bit of its type when it has none.
  void AddPlacedPickup(CPickup* p);

  CGameMode_World* m_pxWorld;
  CPickupList m_xActive;
  Util_CList m_xWaiting;
  Util_CList m_xCollected;
  int32_t m_anPlacedCount[NOOF_PICKUPTYPES] = {};
  CPickup* m_apxSpawnTemplates[PICKUP_MAX_SPAWN_TYPES] = {};
  CPickup* m_apxSpawnClones[PICKUP_MAX_SPAWN_CLONES] = {};
  int32_t m_nSpawnKinds = 0;
  int32_t m_anSpawnPoolSize[PICKUP_MAX_SPAWN_TYPES] = {};
  Util_CList m_axActiveSpawned[PICKUP_MAX_SPAWN_TYPES];
  Util_CList m_axFreeSpawned[PICKUP_MAX_SPAWN_TYPES];
  float m_fSpawnGravity = PICKUP_SPAWN_GRAVITY;
  float m_fSpawnBounce = PICKUP_SPAWN_BOUNCE;
  float m_fSpawnRestSpeed = PICKUP_SPAWN_REST_SPEED;
  CSleepySeedLocator m_xSeedLocator;  // the level's seed locator, run after the pickups

  /// An active pickup as last seen: whether its class runs the prop pickup's own update, and then its node's next
  /// transform as last seen (checked at every step, so that its place is read beside the node, not after it).
  struct WalkRecord {
    CPickup* pickup;
    const CFTransform* transform;
    int32_t propUpdate;
  };

 private:
  /// The active list's entries in order as last seen, while its count and additions are those recorded: the walk
  /// reads them side by side rather than one link after another. -1: not kept (too many).
  WalkRecord m_axWalk[PICKUP_MAX_WALKED] = {};
  int32_t m_nWalked = -1;
  uint32_t m_uWalkAdditions = 0;
  /// The record again when the list has changed since.
  void refreshWalk();
  /// The recorded walk from step `i`, testing with `kTest`: the step after the first within reach (`unsettled`) or
  /// the record's end; -1, with `e` the entry to go on from by the links, when an update changed the list.
  template <bool kTest>
  int32_t walkRecorded(int32_t i, Util_CListEntry*& e, const float* at, float reach, float bound, bool giant,
                       Util_CListEntry*& unsettled);
  /// The update (and with `test` the collection test) of the active pickups from `e` by the links; the first
  /// within reach in `unsettled`. The entry after the last visited.
  Util_CListEntry* walkLinks(Util_CListEntry* e, const float* at, float reach, float bound, bool giant, bool test,
                             Util_CListEntry*& unsettled);
  /// Walks a list calling UpdatePickup.
  static void updateList(Util_CList& list);
  /// Updates the shown placed pickups; with the player's place `at` (else null), also the collection test of
  /// each that stays, up to the first within reach, which it returns (else null).
  Util_CListEntry* updatePlaced(const float* at, float reach, bool giant);
  void updatePickups();
  /// True when a collection test at `a` leaves `p` as it is: hidden, without a transform or out of reach (`bound`:
  /// the box test's for `reach`); else the distance for the rest of it in `d`.
  [[gnu::always_inline]] static inline bool outOfReach(const CPickup* p, const float* a, float reach, float bound,
                                                       bool giant, float& d);
  /// The collection test against the player `me` (with a transform), in its giant form or not.
  [[gnu::always_inline]] inline void checkCollection(CPickup* p, CPropMainCharacter* me, bool giant);
  /// The rest of it for a pickup at distance `d`, within the attraction reach.
  void collectWithinReach(CPickup* p, CPropMainCharacter* me, bool giant, float d);
  /// Clones every template's pool into the world, at most PICKUP_MAX_SPAWN_CLONES in all.
  void buildPools();
};

/// True when one coordinate difference alone puts `b` at least `reach` from `a` by the approximate distance
/// (over x and z only with `xzOnly`); false leaves it to that distance.
bool gPickupBeyondReach(const float* a, const float* b, float reach, bool xzOnly);

/// The current world's pickup manager, or null.
CPickupManager* gPickupManager();
