// The level's world mode: a level or a world minigame. On the game world base
// it makes the game's node and sector classes for the script's records, starts
// the level from its world sector class (start room and camera, fade-in or
// intro, objectives or controller help, excitement, pointer, frame-rate
// lock), runs its frame and input with the pause button, applies the rooms'
// reverb and wobble and the sectors' excitement, clones nodes, and stays
// passive while it is loaded in the background.
#pragma once
#include <cstdint>

#include "game/core/CCheckpointManager.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CMiniGameManager.h"
#include "game/core/SectorSettings.h"

class CFStringTableResource;
class CFWorldNodeDecalSystem;
struct CBloomRequest;
class CQLController;
class CTriggerBoxManager;
class CGrappleTargetManager;
class CEnemyRegistry;
class CProjectileManager;
class CBlockManager;
class CMessageManager;

/// The level's own settings, from its world script.
struct TLevelSettings {
  int32_t m_nSeedCountA = 0;  // seeds of the first kind in the level
  int32_t m_nSeedCountB = 0;  // seeds of the second kind
};

/// What the level asks of the players and the controller-help node, filled at start-up by the tiers that build
/// them; an empty entry is skipped.
struct TLevelHooks {
  void (*clearInput)(CFWorldNode* player);      // the input word and the analogue value
  void (*readInput)(CFWorldNode* player);       // the controls read, then the state machine's Input
  int (*isDying)(CFWorldNode* player);          // non-zero in the Death state
  int (*controllerPort)(CFWorldNode* player);   // the port of its controller, or -1
  int (*helpEnabled)(CFWorldNode* helpNode);    // both enable bytes of its class are set
  CQLController* (*controller)(CFWorldNode* player);  // its controller, or null
  void (*pose)(CFWorldNode* player);            // its animation system's update, when it has one
};
extern TLevelHooks g_levelHooks;

/// The level's managers that the gameplay tier builds, made, run and deleted through these (filled at start-up
/// by that tier); an empty entry is skipped.
struct TLevelManagerHooks {
  CTriggerBoxManager* (*createTriggerBoxManager)();
  void (*updateTriggerBoxManager)(CTriggerBoxManager* manager);  // once a frame, before the nodes update
  void (*deleteTriggerBoxManager)(CTriggerBoxManager* manager);
  CGrappleTargetManager* (*createGrappleTargetManager)();
  void (*deleteGrappleTargetManager)(CGrappleTargetManager* manager);
};
extern TLevelManagerHooks g_levelManagerHooks;

/// The level's enemy registry (the attack budget and the enemies' list), which the enemies' tier builds and
/// fills these with at start-up; an empty entry is skipped.
struct TEnemyRegistryHooks {
  CEnemyRegistry* (*create)();
  /// Once a frame before the nodes update: the attack budget's refresh for the level's game type.
  void (*refresh)(CEnemyRegistry* registry, int gameType);
  void (*destroy)(CEnemyRegistry* registry);
};
extern TEnemyRegistryHooks g_enemyRegistryHooks;

class CGameMode_World : public CGameMode_WorldBase {
 public:
  /// The world base, then: the trigger-box and grapple-target managers; Input polled, opaque bit 0x01000000;
  /// a deferred level neither draws nor hides Input and Render below it; the listener follows the camera; 2000
  /// attachments; the subtitle words cleared.
  explicit CGameMode_World(unsigned int flags = 0, const char* name = "CGameMode_World", int deferred = 0);
  /// Deletes the trigger-box and grapple-target managers; hands the current-world role back to the previous
  /// world (never to this one), then the world base's.
  ~CGameMode_World() override;

  /// Nothing while deferred and loaded; else the world base's.
  void Update() override;
  /// Nothing while deferred; else the players' input (read only while the fade is clear) and the pause button.
  void Input(int input) override;
  /// The world base's; the grapple-target manager published; with the Update kind the frame-rate lock, with the
  /// Input kind the pointer.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The world base's; the grapple-target manager withdrawn; the remotes' pointers off.
  void LostVisibility(TFModeStackFocusFlags flags) override;
  /// With an entity class the framework's choice; else the game's node of the record's type.
  CFWorldNode* ReturnParseNode(char type, char subType, unsigned int nameCrc, CFEntityClass* entityClass) override;
  /// A sector of the game.
  CFWorldSector* ReturnParseSector(const char* name, CFEntityClass* entityClass) override;
  /// The framework's; pass 0 of sector 0 reads the game type and character light from the world sector class.
  void PostLoadFixup(int pass, int sector) override;
  /// The world base's; then the level starts unless deferred.
  void GlobalPackageLoaded() override;
  /// The world base's, then the start room (a checkpoint room when resuming), the level start and the cameras.
  void PostScriptParse() override;
  /// The excitement of a normal sector, then the framework's.
  int SetCurrentSector(CFWorldSector* sector) override;
  /// The framework's, then the reverb and screen wobble of the room's, sector's or level's settings.
  int SetCurrentRoom(CFWorldNodeRoom* room) override;
  /// The controller-help request, the one-shot camera's expiry, the trigger boxes, the minigame manager, then the
  /// nodes' updates.
  void Update_Main() override;
  /// Not while a cutscene plays.
  void EvalConditions() override;
  /// Nothing while deferred; else the world base's.
  void PostUpdate_Main() override;
  /// Stage 0: the music's excitement off at once, its stream stopped and the level's stream package removed; the
  /// level's speech group unloaded and its bloom request given back.
  void PreShutdown(int stage) override;
  /// Nothing while deferred; else culling off and the texture filter around the world base's drawing.
  void RenderNodes() override;
  int SetupRenderCallbacks() override { return 1; }
  /// While running: 60 frames a second in a minigame or a cutscene; else 30 for a half-rate level, else 60.
  void SetFPSLock() override;
  /// Music and its volumes, bloom, level reference, intro or fade-in with the objectives or help, excitement,
  /// pointer, frame rate.
  void WorldActivation() override;
  /// Called on the current world when a deferred transition world has been created; nothing here.
  virtual void TransitionWorldLoaded() {}

  /// A copy named "copy%3d" from the engine's random numbers, its effects finished; null for no node.
  CFWorldNode* CloneNode(CFWorldNode* node, int keepAttach, CFWorldSector* sector, int showAndEnable,
                         CFWorldNode* after, int flags);
  /// 1 when the controller help was handled (shown, asked for, or not wanted), else 0.
  int ShowControllerHelpMenu(int immediately);

  /// The world sector class's settings, or null when the global sector's class is none.
  TECWorldSectorParameters* WorldSettings() const;

  static int s_textureFilterMode;

  int32_t m_boDeferred = 0;
  int32_t m_boHelpPending = 0;
  int32_t m_boHelpShown = 0;
  int32_t m_boPointerWanted = 0;
  int32_t m_eGameType = 0;
  CFWorldNode* m_pxTravelSpline = nullptr;
  CFWorldNodeDecalSystem* m_pxShadowDecalSystem = nullptr;  // the level's shadow decals, or none
  uint32_t m_unActiveMask = 0xFFFFFFFFu;  // bit 0x20000000: the players take input
  int32_t m_boHoldLocked = 0;
  int32_t m_nWibbleSlot = -1;
  int32_t m_boMiniGameWorld = 0;
  CFStringTableResource* m_pxLevelStringTable = nullptr;  // the level's own strings, from its world sector class
  CBloomRequest* m_pxLevelBloom = nullptr;  // the level's bloom request for its whole run, or none
  TLevelSettings m_xLevelSettings;
  void* m_pxPickupManager = nullptr;  // published in the global data while the world is shown
  CProjectileManager* m_pxProjectileManager = nullptr;  // likewise
  CBlockManager* m_pxBlockManager = nullptr;            // likewise
  CMessageManager* m_pxMessageManager = nullptr;        // made with the mode, deleted with it
  CCheckpointManager m_xCheckpointInfo;
  CTriggerBoxManager* m_pxTriggerBoxManager = nullptr;  // made with the mode, deleted with it
  CGrappleTargetManager* m_pxGrappleTargetManager = nullptr;  // the same; published while the mode is visible
  CEnemyRegistry* m_pxEnemyRegistry = nullptr;  // made with the mode, deleted with it
  void* m_pxElectricityLists = nullptr;  // the conductors and arcs; made and deleted with the mode, published while shown
  CFWorldNode* m_pxFleeingCrowdManager = nullptr;  // the level's first node of the crowd manager's class
  CMiniGameManager m_xMiniGameManager;  // the minigames played inside the level

 private:
  /// The level's bloom request from its settings, when it has a bloom and a request is free.
  void startBloom(const TECWorldSectorParameters& settings);
  /// The music's excitement from a settings block.
  static void applyExcitement(const TECNormalSectorParameters& settings);
  /// Opens the pause menu on a page; 0 when it did not open.
  static int openPauseMenuPage(int page);
  /// The help page: on the open menu, else by opening it.
  static void showHelpPage();
  /// The screen wobble of a settings block.
  void applyWobble(const TECNormalSectorParameters& settings);
  /// The global reverb a room change gives: off when the block's ambience is off, else its fourth or first set.
  void applyReverb(const TECNormalSectorParameters& settings, const CFWorldNodeRoom* room);
};
