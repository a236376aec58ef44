// What disturbs falling leaves: the spheres that moving things list (the
// player, landings, gusts, twisters), aged once a frame by the world, and the
// three falling-leaves nodes per leaf-pile type that piles borrow.
#pragma once
#include <cstdint>

class CFallingLeaves;
class CFWorldNode;

/// How hard a sphere blows; a pile bursts only under more than its required power.
enum EQMVLeafBlowingPower : int32_t {
  LEAFBLOWINGPOWER_NONE = 0,
  LEAFBLOWINGPOWER_WEAK = 1,
  LEAFBLOWINGPOWER_MEDIUM = 2,
  LEAFBLOWINGPOWER_STRONG = 3,
};

/// Leaf-pile types that own pile effects: 1 to 3.
enum EQMVLeafPileType : int32_t { LEAFPILETYPE_NONE = 0, LEAFPILETYPE_FIRST = 1, LEAFPILETYPE_LAST = 3 };

constexpr int LEAF_MANAGER_MAX_SPHERES = 20;
constexpr int LEAF_MANAGER_PILE_TYPES = 3;
constexpr int LEAF_MANAGER_PILE_SLOTS = 3;

/// A sphere that pushes leaves and kicks extra ones up; filled by its owner.
struct CLeafCheckSphere {
  int32_t listIndex = -1;          // -1 when not listed
  const float* position = nullptr;  // world frame
  float radius = 0.0f;
  float speed = 0.0f;  // the owner's; a timed sphere's radius grows by it per 60th
  const float* velocity = nullptr;
  float pushFactor = 0.0f;
  float liftFactor = 0.0f;
  float kickScale = 0.0f;
  float kickUpSpeedBase = 0.0f;
  float kickUpSpeedRandom = 0.0f;
  float kickSideSpeedRandom = 0.0f;
  float kickSpeedThreshold = 0.0f;
  float kickChanceScale = 0.0f;
  float lifetime = 0.0f;  // 60ths; 0 stays listed until removed
  int32_t blast = 0;      // a radial push
  EQMVLeafBlowingPower power = LEAFBLOWINGPOWER_NONE;
};

class CLeafManager {
 public:
  CLeafManager() { GlobalShutdownAtLevelEnd(); }
  /// No spheres and empty pile slots; the nodes belong to the world.
  void GlobalShutdownAtLevelEnd();
  /// Lists the sphere unless it is listed already or the list is full (then 0).
  int AddSphere(CLeafCheckSphere* sphere);
  /// Takes a listed sphere off the list; the last one moves into its place.
  void RemoveSphere(CLeafCheckSphere* sphere);
  /// Once a frame: timed spheres grow by their speed and leave the list when their lifetime runs out.
  void AgeSpheres(float deltaT60ths);
  /// The template of its pile type (1 to 3) and two clones of it, all hidden and disabled; other types make
  /// no pool.
  void CreateLeafPilePool(CFallingLeaves* leaves);
  /// The pile effect of the type with the fewest leaves in play (a free one first), placed on node, whose
  /// previous owner loses it; null when there is none.
  CFallingLeaves* AssignLeafPile(int32_t type, CFWorldNode* node, CFWorldNode** ownerSlot, float radius);
  /// Forgets a node that is going (its spheres stay with their owners).
  void ForgetNode(const CFWorldNode* node);
  /// Forgets a pile that is going as the owner of the effect it borrowed; the effect stays where it is.
  void ForgetOwner(const CFWorldNode* pile);

  int32_t sphereCount = 0;
  CLeafCheckSphere* spheres[LEAF_MANAGER_MAX_SPHERES] = {};
  CFallingLeaves* pileSlots[LEAF_MANAGER_PILE_TYPES][LEAF_MANAGER_PILE_SLOTS] = {};
};

/// The game's leaf manager (global data), or null before the game starts.
CLeafManager* gLeafManager();

/// The manager's hooks for the game (created at game start, aged each frame, emptied at level end).
void gInstallLeafManagerHooks();
