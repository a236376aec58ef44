// The turret group: a group node whose members are turrets. Once activated
// it arms them in cycles, a fixed number at a time or, in roulette mode, the
// one a marker effect lands on after hopping between them; when every turret
// is destroyed it finishes and runs its finish list.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeGroup.h"

class CFWorldNodeEffect;
class CPropTurret;
struct TECTurretGroupParameters;

// m_uGroupFlags
constexpr uint32_t TURRETGROUP_ACTIVE = 0x80000000u;
constexpr uint32_t TURRETGROUP_MARKER_LANDED = 0x40000000u;
constexpr uint32_t TURRETGROUP_FINISHED = 0x20000000u;

enum ETurretGroupStage : int32_t {
  TURRETGROUP_STAGE_NEW_CYCLE = 0,
  TURRETGROUP_STAGE_WAIT = 1,
  TURRETGROUP_STAGE_ARM = 2,
  TURRETGROUP_STAGE_RUN = 3,
  TURRETGROUP_STAGE_FINISH = 4,
  TURRETGROUP_STAGE_IDLE = 5,
};

/// An armed-list entry: one member index.
class CTurretData : public Util_CListEntry {
 public:
  explicit CTurretData(int32_t index) : childIndex(index) {}
  int32_t childIndex;
};

class CTurretGroup : public CFWorldNodeGroup {
 public:
  CTurretGroup();
  ~CTurretGroup() override;

  /// The group's; first pass: the class, the marker and the turrets per cycle; last pass: the member count,
  /// and each member turret told it belongs here.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The group's; then, while active, the cycle's stages.
  void PostUpdate() override;
  /// Flags, member count, turrets per cycle, stage, cycle delay timer, the armed list's size and indices; 0.
  int UserFunction1(void* cursor) override;
  /// Reads them back; a record whose list does not fit the members is refused, logged; 0.
  int UserFunction2(void* cursor) override;

  /// The armed list emptied; then that many intact turrets chosen at random.
  void InitialiseTurrets();
  /// Entries of turrets no longer armed dropped; others chosen and armed to fill the list again.
  void CheckAndReplaceTurrets();
  /// One hop or the landing of the marker when the hop timer runs out; 1 once landed and held.
  int UpdateRandomPicker();

  /// The script's switch: on starts an idle, unfinished group with a class; off stops it and lets its
  /// turrets pack up.
  void Activate(int on);
  /// Stops the group and closes its listed turrets at once.
  void ResetGroup();

  /// The member turret at index i (null when it is none or out of range).
  CPropTurret* Turret(int32_t i) const;
  /// Member turrets not destroyed.
  int32_t IntactCount() const;
  int32_t ArmedListCount() const { return armedList.count; }
  /// The member index of the n-th armed-list entry, or -1.
  int32_t ArmedIndex(int32_t n);

  Util_CList armedList;
  CFWorldNodeEffect* m_pMarker = nullptr;
  TECTurretGroupParameters* m_pGroupClass = nullptr;
  uint32_t m_uChildCount = 0;
  uint32_t m_uTurretsPerCycle = 1;
  int32_t m_nHopsLeft = 0;
  int32_t m_nChosenIndex = -1;
  int32_t m_nPreviousHop = -1;
  float m_fCycleDelayTimer = 0.0f;
  float m_fHopTimer = 0.0f;
  int32_t m_nStage = TURRETGROUP_STAGE_IDLE;
  uint32_t m_uGroupFlags = 0;

 private:
  int onList(int32_t index);
  void freeList();
  void markerOff();
  /// The marker moved to the member turret and put under it, reset and switched on.
  void placeMarker(int32_t index);
  /// A random intact member not on the list, or -1.
  int32_t pickFree();
  int32_t wanted() const;
  void runList(int finish);
};

CFWorldNode* NodeFactory_CTurretGroup();
/// The node as a turret group when its factory made it, else null.
CTurretGroup* gTurretGroupOf(CFWorldNode* node);
