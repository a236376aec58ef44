// The sneaky sneaky's controller (class "SneakySneaky Manager"): the player,
// in the disguise, stands in one of three places under the shelves (the
// remote's pad held left or right, or neither for the middle) and catches
// the pickups that fall from them, and the vase, while the guard sleeps.
// Moving stirs the guard: its awareness grows while the disguise moves and
// fades while it stands still; at the wake threshold, or when the vase hits
// the floor, the guard wakes and looks. Moving while it looks squashes the
// player and ends the game; standing still sends it back to sleep. The
// game ends when the game time runs out, the results then running the win
// or the lose list.
#pragma once
#include <cstdint>

#include "game/entityclasses/managers/CECSneakySneakyManager.h"
#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  SNEAKYSNEAKY_NOTDETECTED = 0x80000000u,    // the guard looked and did not see the player
  SNEAKYSNEAKY_PICKUPCAUGHT = 0x40000000u,   // a pickup was caught before it hit the floor
  SNEAKYSNEAKY_SQUASHED = 0x20000000u,       // the guard squashed the player
  SNEAKYSNEAKY_VASEHITFLOOR = 0x10000000u,   // the vase hit the floor
};

constexpr int SNEAKYSNEAKY_PLACES = 3;   // left, middle, right: one pickup above each
/// Seconds the woken guard looks before it sleeps again.
constexpr float SNEAKYSNEAKY_LOOK_TIME = 1.0f;

/// A falling thing: a pickup or the vase.
struct TSneakyFaller {
  CFWorldNode* node = nullptr;
  int32_t falling = 0;
  int32_t place = 0;   // 0 to 2
  float timer = 0.0f;  // seconds until it falls
  float height = 0.0f;
  float speed = 0.0f;  // downward, units a second
};

/// The guard's states.
enum ESneakyGuardState : int32_t { SNEAKYGUARD_ASLEEP, SNEAKYGUARD_LOOKING };

class CSneakySneakyController : public CMiniGameController {
 public:
  /// The data table's fix-up; the first pass keeps the callback and the timers, the others find the pickups.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Set up on the first frame; while playing: the disguise, the pickups, the vase, the guard and the timer.
  void Update() override;
  /// The results: the pickups collected and the target, then the win or the lose list.
  void FillScreen(EMINIGAMECALLBACKREASON reason) override;

  /// The nodes and timers; false (logged once, the game to end lost) when it cannot be played.
  bool Setup();
  /// One frame of `seconds` with the place the pad asks for (-1 left, 0 middle, 1 right).
  void Step(float seconds, int place);
  void UpdatePickups(float seconds);
  void UpdateVase(float seconds);
  /// Pickup `index` (or the vase, -1) caught: its effect and sound where it was.
  void CollectPickup(int index);
  /// The guard: its awareness, its waking and its look.
  void UpdateDumrel(float seconds);

  const TECSneakySneakyManagerParameters* Settings() const { return fSneakySneakySettings(entityClass); }
  /// The x of a place.
  float PlaceX(int place) const;

  TSneakyFaller m_axPickups[SNEAKYSNEAKY_PLACES];
  TSneakyFaller m_xVase;
  float m_afDisguise[3] = {};  // the disguise's place at the start: the middle
  float m_fDisguiseX = 0.0f;
  float m_fDisguiseTarget = 0.0f;
  float m_fAwareness = 0.0f;  // seconds of stirring
  float m_fLookTimer = 0.0f;
  int32_t m_eGuard = SNEAKYGUARD_ASLEEP;
  int32_t m_boVaseWakes = 0;  // the vase hit the floor: the guard wakes
  int32_t m_boSetUp = 0;
  CFMode_World* m_pxWorld = nullptr;

  // What the HUD shows of the game (variables 38 to 40).
  static float m_fGameTimer;  // seconds
  static float m_fMaxTimer;
  static int32_t m_nPickupsCollected;
  static int32_t m_nTargetPickups;

 private:
  bool moving() const;
  /// Back on its shelf, hidden, to fall again after low to high seconds.
  void shelve(TSneakyFaller& faller, float low, float high);
  void fall(TSneakyFaller& faller, float seconds, float acceleration);
  void place(const TSneakyFaller& faller) const;
  void endPlay(bool squashed);
};

/// The shelf's height, from which pickups and the vase fall, above the disguise.
constexpr float SNEAKYSNEAKY_SHELF_HEIGHT = 320.0f;
/// The height above the disguise's own at which it catches what falls on it.
constexpr float SNEAKYSNEAKY_CATCH_HEIGHT = 40.0f;
/// The floor, below the disguise's height.
constexpr float SNEAKYSNEAKY_FLOOR_DEPTH = 80.0f;

/// The controller `node` is, or null.
CSneakySneakyController* gSneakySneakyControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CSneakySneakyController();
