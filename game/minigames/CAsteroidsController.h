// The asteroids' controller (class "Asteroids Controller"): the player's
// turret guards a station against a schedule of asteroids and craft. Each
// kind has four slots: the kind's template node and three copies. On the
// scaled game clock the schedule launches items down their lanes toward the
// station; the turret's laser wears them down; a kind-5 asteroid blasts its
// neighbours; an asteroid reaching the station costs one health and flashes
// the shield; a friendly item reaching it scores. The game ends when the
// station falls, the time runs out, or 2 s after the last scheduled item.
#pragma once
#include <cstdint>

#include "game/entityclasses/managers/CECAsteroidsClasses.h"
#include "game/minigames/CMiniGameController.h"

class CFActionListEntry;

/// Its events.
enum : uint32_t {
  ASTEROIDS_DESTROYED = 0x80000000u,  // an asteroid was shot down
  ASTEROIDS_SHIELDHIT = 0x40000000u,  // something reached the station's shield
};

/// Seconds after the last scheduled item has gone before the game ends.
constexpr float ASTEROIDS_END_DELAY = 2.0f;
/// Sideways units between two lanes.
constexpr float ASTEROIDS_LANE_WIDTH = 250.0f;
constexpr int ASTEROIDS_SHIELD_HITS = 10;

/// One flying item.
struct TAsteroidsItem {
  CFWorldNode* node = nullptr;  // the slot's node: the kind's template or a copy of it
  int32_t live = 0;
  float position[3] = {};  // field coordinates: x 0, y height above the station, z sideways
  float velocity[3] = {};
  float spinAxis[3] = {0.0f, 0.0f, 1.0f};
  float spinSpeed = 0.0f;  // radians per second
  float spin = 0.0f;
  int32_t hitPoints = 0;
  uint8_t friendly = 0;
  uint8_t points = 0;
};

class CAsteroidsController : public CMiniGameController {
 public:
  /// The data table's fix-up; at the first pass the callback registered with the world's mode.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Set up on the first frame; while playing: the clock, the schedule, the flight of every item, the pending list and the ends.
  void Update() override;
  /// The intro shows nothing of its own; the results give the score, the craft home and the health left.
  void FillScreen(EMINIGAMECALLBACKREASON reason) override;

  /// The tuning from the class, the turret, the world's camera and the slots from the item table; false
  /// (logged once, the game to end lost) when it cannot be played.
  bool Setup();
  /// One frame of play of `seconds` (before the time scale).
  void Step(float seconds);
  /// The item of `kind` in its first free slot down `lane`; false when all four fly.
  bool Launch(int kind, int lane);
  /// The laser from the station along `yaw` (radians from the field's y axis toward z): every live item within
  /// the laser radius of the line takes the laser damage. The items hit.
  int FireLaser(float yaw);
  /// The item destroyed: its effect, a kind-5 blast, a craft's list.
  void Destroy(int kind, int slot);
  /// Where an item of field position `field` stands in the world.
  void WorldPosition(const float* field, float* world) const;

  const TECAsteroidsControllerParameters* Settings() const { return fAsteroidsControllerSettings(entityClass); }
  int LiveItems() const;

  TAsteroidsItem m_axItems[ASTEROIDS_ITEMKINDS][ASTEROIDS_SLOTSPERKIND];
  float m_fClock = 0.0f;        // seconds of play on the scaled clock
  float m_fDuration = 0.0f;
  float m_fTimeRemaining = 0.0f;
  float m_fFieldAngle = 0.0f;   // radians
  float m_fBlastRadiusSquared = 0.0f;
  float m_fStationHealth = 0.0f;
  float m_fEndTimer = -1.0f;    // counting to the end once the schedule is done and the field empty
  int32_t m_nNextRow = 0;
  int32_t m_nScore = 0;
  int32_t m_anCraftHome[3] = {};  // friendly craft of kinds 6, 7 and 8 that reached the station
  int32_t m_nDestroyed = 0;
  CFActionListEntry* m_pxPendingList = nullptr;
  float m_aafShieldHits[ASTEROIDS_SHIELD_HITS][3] = {};
  int32_t m_nShieldHits = 0;
  int32_t m_boSetUp = 0;
  CFMode_World* m_pxWorld = nullptr;  // the world it was fixed up in

  // What the HUD shows of the game (variables 76 and 77), published each frame of play.
  static float ms_fStationHealth;
  static float ms_fMaxStationHealth;
  static float ms_fTimeRemaining;  // seconds
  static float ms_fGameDuration;

 private:
  void flyItems(float seconds);
  void reachStation(TAsteroidsItem& item, int kind);
  void takePending(CFActionListEntry* list);
  void end(bool stationStanding);
  void placeNode(TAsteroidsItem& item) const;
};

/// The controller `node` is, or null.
CAsteroidsController* gAsteroidsControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CAsteroidsController();
