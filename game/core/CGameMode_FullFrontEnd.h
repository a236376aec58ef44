// The title and main-menu world mode over "Full Frontend Levels World": a fade
// in from black, rings of menu bubbles (built by the HUD, reached through
// g_frontEndHooks), the hint strings, the pulsing waves, the drifting debris,
// the water loops and the menu music, the attract movie after 30 s without
// input, and a fade out that ends in the credits, the shop or a level.
// With the configuration key "level" given the mode loads no world: it starts
// a new game in that level at once, as a level bubble would, without the menu.
// The key "attractidle" sets the seconds without input before the attract
// movie (30 unless given; the timed demo runs wait less).
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"
#include "nodes/CFWorldNodeEffect.h"

class CFPackage;
class CFTextureResource;
class CFWorldNodeOverlay;
class CFWorldNodeStringOverlay;
class CGroupFrontEndMenu;

/// Front-end states.
enum EFrontEndState : int32_t {
  FRONTENDSTATE_CONSTRUCTED = 0,
  FRONTENDSTATE_FADINGIN = 1,
  FRONTENDSTATE_RUNNING = 2,
  FRONTENDSTATE_FADINGOUT = 3,
  FRONTENDSTATE_SAVINGOPTIONS = 4,
};

/// What the fade out ends in.
enum EFrontEndNextAction : int32_t {
  FRONTENDNEXT_CREDITS = 0,
  FRONTENDNEXT_SHOP = 1,
  FRONTENDNEXT_LEVEL = 2,
  FRONTENDNEXT_NONE = 3,
};

class CGameMode_FullFrontEnd : public CGameMode_WorldBase {
 public:
  static constexpr int kWaves = 8;
  static constexpr int kDebris = 3;
  static constexpr int kMinigameOptions = 14;
  static constexpr float kAttractSeconds = 30.0f;
  static constexpr float kTransitionWaitSeconds = 5.0f;
  static constexpr int kWaveTop = 70;
  static constexpr int kBonusIcons = 29;

  /// The mode `name` at 4:3, Update and PreRender polled; becomes g_globalData's full front end.
  CGameMode_FullFrontEnd(unsigned int flags, const char* name);
  /// No full front end from now on; the sounds stop and "s_front_end" may go.
  ~CGameMode_FullFrontEnd() override;
  /// The maker that the return to the front end calls.
  static CFMode_World* Create();
  /// The continue step of a loaded save: the front end fades out into its transition world and level.
  static void ResumeSavedGame(const char* transitionWorld, const char* nextLevel);

  /// The world's push, unless "level" is given: then nothing loads.
  void Pushed(void* data) override;
  /// Without a world ("level" given) only the mode's own handling: no script is asked for.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The bloom on gaining render focus; the music start pending.
  void GainedFocus(TFModeStackFocusFlags flags) override;
  /// The bloom queue emptied on losing render focus.
  void LostFocus(TFModeStackFocusFlags flags) override;
  /// On the last pass: Init, RestoreSavedInfo and the logo package.
  void PostLoadFixup(int pass, int sector) override;
  void GlobalPackageLoaded() override;
  /// Pass 0: the music and the sound list stop; the last pass lets the logo package go.
  void PreShutdown(int pass) override;
  /// With "level" given: the new game in it, once, and the mode leaves. Else the world's update.
  void Update() override;
  void Update_Main() override;
  void Input(int player) override;
  void PreRender() override;
  void Render() override;
  void Render_WaitingForScript() override;
  void Render_WaitingForGlobalPackage() override;
  int GetFETDataSize() override { return kFETDataSize; }

  void Init();
  void UpdateWaveOverlays();
  void UpdateStateFadingOut();
  /// Each hint fades to 127 (non-zero) or 0 over 1 s when its remembered state differs.
  void EnableHintStrings(int select, int back, int rotate, int play);
  /// The loaded slot's status (or a new game's), the continue and status bubbles' locks, the unlock reset.
  void RestoreSavedInfo();
  /// Each minigame option locked unless its unlock bit (39 + its place among the fourteen) is set.
  void LockMinigameOptions();
  /// A load from the Load bubble has ended: the minigame options locked by their unlock bits, the saved info
  /// restored, and the menu on show gives way to its parent.
  void AfterLoad();
  /// A copy of "Bubble Spawn" at the group, unless one is playing.
  void SpawnRandomBubbles(CFWorldNode* group);
  /// A state change runs the new state's entry step; the same state does nothing.
  void ChangeState(int state);
  static void BubbleSpawnCallBack(CFWorldNodeEffect* effect, void* frontEnd, EFEffectCallbackReason reason);
  static void AttractFinishedCallback(void* frontEnd);

  /// An unlock bit of the progress's bonus bits; index 184 and beyond the set count as clear.
  static bool UnlockBitSet(int index);

  static constexpr int kFETDataSize = 323000;

  int32_t m_boMusicStartPending = 0;
  uint32_t m_unSavedObjective = 0;
  CFWorldNodeOverlay* m_apxWaveOverlays[kWaves] = {};
  CFWorldNode* m_pxBackgroundSet = nullptr;
  CGroupFrontEndMenu* m_pxCurrentMenuGroup = nullptr;
  CFWorldNodeEffect* m_pxBurstTemplate = nullptr;
  CFWorldNodeEffect* m_pxSpawnTemplate = nullptr;
  CFWorldNode* m_pxTrailNode = nullptr;
  CFWorldNodeOverlay* m_apxHintOverlays[4] = {};  // select, back, rotate, play
  CFPackage* m_pxLogoPackage = nullptr;
  CFWorldNodeStringOverlay* m_pxMenuLabelOverlay = nullptr;
  CFWorldNodeOverlay* m_pxTitleOverlay = nullptr;
  CFWorldNodeOverlay* m_apxLogoOverlays[2] = {};
  int32_t m_anHintStates[4] = {};
  CFWorldNode* m_apxDebris[kDebris] = {};
  float m_afStartPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afEndPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fDebrisTimer = 0.0f;
  float m_fTenSecondTimer = 0.0f;
  int32_t m_anWaterLoopHandles[2] = {};  // the two water loops; 0 when not running
  CFPackage* m_pxFrontEndPackage = nullptr;
  int32_t m_nState = FRONTENDSTATE_CONSTRUCTED;
  char m_szLevelName[64] = {};
  char m_szTransitionWorldName[64] = {};
  struct TWaveSlot {
    int32_t index;
    int32_t alpha;
    int32_t rising;
  } m_axWaveSlots[2] = {};
  int32_t m_boSpawnActive = 0;
  int32_t m_boAttractEnabled = 1;
  float m_fAttractTimer = 0.0f;
  int32_t m_boAttractFading = 0;
  float m_fAttractIdleSeconds = kAttractSeconds;  // "attractidle", else 30
  int32_t m_nNextAction = FRONTENDNEXT_NONE;
  int32_t m_boContinueSavedGame = 0;
  int32_t m_nLevelFlag = 0;
  float m_fTransitionWait = 0.0f;
  // The bonus pages' icons, "bonus_icon_00" … "bonus_icon_28", from the front-end world's package.
  CFTextureResource* m_apxBonusIconTextures[kBonusIcons] = {};
  float m_fShakeValue = 0.0f;
  CFWorldNode* m_apxMinigameOptions[kMinigameOptions] = {};

  // Without a world: the level that "level" names, started at the first update.
  int32_t m_boDirectLevel = 0;
  int32_t m_boGameStarted = 0;

 private:
  void stepWaveSlot(int slot);
  void startWaterLoops();
  void updateDebris();
  void updateAttract();
  void registerBonusIcons();
  void releaseBonusIcons();
};
