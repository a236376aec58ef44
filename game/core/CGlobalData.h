// The game's long-lived state: one object, g_globalData, alive for the whole
// run. It queues the boot modes, creates the game's managers and resident
// resources at game start, binds a level's named nodes and shuts down in
// order. A pointer field is the one place where the game finds "the" object
// of its kind; objects that exist at most once store themselves here.
#pragma once
#include <cstdint>

#include "game/core/CGameDisplay.h"
#include "game/core/CStringCRC.h"

class CFMode;
class CFMode_World;
class CGameMode_World;
class CGameMode_WorldBase;
class CGameMode_TransitionWorld;
class CLoadSaveManager;
class CFWorldNodeRoom;
class CFWorldSector;
struct _TBActor;
struct _TBTexture;
class COverlayManager;
class CFPackage;
class CFResource;
class CFResourceClient;
class CFTextureResource;
class CFStringTableResource;
class CFLightingContext;
class CFSoundContext;
class CFRenderParms;
class CFWorldNode;
class CSleepySeedLocator;
class CEffectPoolManager;
class CFWorldNodeOverlay;
class CGameMode_ScreenFade;
class CMusicHandler;
class CGameMode_HomeButtonMenu;
class CGameMode_ResidentData;
class CGameProgress;
class CHotOrColdManager;
class CProjectileManager;
class CBlockManager;
class CLocalStringTableResource;
class CStringTableManager;
struct _TBEventClient;
struct _TBHeapPool;

// Bits of m_unGameFlags.
enum : uint32_t {
  GAMEFLAG_STORYMODE = 0x80000000,
  GAMEFLAG_RESUME = 0x40000000,
  GAMEFLAG_SAVESLOTINUSE = 0x20000000,
  GAMEFLAG_CREDITSNEXT = 0x10000000,
  GAMEFLAG_PUSHCREDITS = 0x08000000,
  GAMEFLAG_CREDITSBYSTORY = 0x04000000,
  GAMEFLAG_OPTIONCHANGED = 0x02000000,
  GAMEFLAG_CONTROLLERCHECKS = 0x01000000,
  GAMEFLAG_REMOTEDISTANCE = 0x00800000,
};

// Bits of TGameOptions::m_unFlags.
enum : uint32_t {
  GAMEOPTION_INVERTX = 0x80000000,
  GAMEOPTION_INVERTY = 0x40000000,
  GAMEOPTION_HUDVARIABLE26 = 0x10000000,
  GAMEOPTION_INFOTEXTTIME = 0x08000000,
};

/// The player's options, saved as 24 bytes in the save slot.
struct TGameOptions {
  int32_t m_nMusicVolume;
  int32_t m_nEffectsVolume;
  int32_t m_nSpeechVolume;
  int32_t m_nScreenOffsetX;
  int32_t m_nScreenOffsetY;
  uint32_t m_unFlags;
};

/// The options of a new game.
extern const TGameOptions g_defaultGameOptions;

class CGlobalData {
 public:
  CGlobalData();
  ~CGlobalData() = default;  // runs at program exit and frees nothing

  /// From feClientEnterMainLoop: the boot's memory, language and modes (screen fade, home-button menu,
  /// health screen, queued in that order).
  void InitAtGameBoot();
  /// Once, when the legal screens have faded in: fixed CRCs, power tables, resident packages and resources,
  /// managers, options; then the resident-data mode and the pause menu.
  void InitAtGameStart();
  /// After a level's world script is parsed (m_pxCurrentWorld set): binds the level's named nodes, sets the
  /// fuel-pipe slider's alpha free of its parent, shows or hides the seed counters.
  void InitAtLevelStart();
  /// From feClientShutdown, after the mode stack has been flushed.
  void ShutdownAtGameEnd();
  /// Applies the options: music when the music handler exists, effects, speech when the resident mode's
  /// speech manager exists, the screen offset.
  void ApplyGameOptions();

  /// Makes and pushes the world mode for `name`: exactly "FennBand World" the band mode (the current world
  /// stays), a name of more than four characters beginning "mini" a minigame, any other a level named "Level",
  /// handed `fromTransition` (1: loaded behind a transition world); `miniGameArg` goes to a minigame only.
  /// The current world becomes the previous one; the level's HUD strings, objectives and the player-settled
  /// flag are cleared. Null, with a log line, for a name that is no plain world name on the disc.
  CGameMode_WorldBase* LoadLevel(const char* name, int fromTransition, int miniGameArg);
  /// Ends the current world. With a transition world prepared: it is entered through a 0.15 s fade to black,
  /// the level's pickups committed; `offerSave` non-zero has a save offered (the transition waits for it),
  /// `extractWorld` bit 0 has the save flow take the current world off the stack first. Without one: a save
  /// before the credits or the front end, or straight back to the front end. Nothing during a reset.
  void ActivateTransitionWorld(int offerSave, int extractWorld);
  /// The level a world minigame runs over, or null (none, or not a minigame).
  CGameMode_World* LevelUnder(const CGameMode_World* world) const;
  /// Takes the current world (and a minigame's level) off the stack: no objective text, the pause menu's
  /// pending screens dropped, the conversation ended.
  void CloseCurrentWorld();
  /// Closes the current world, takes the band off the stack and pushes the front end.
  void ReturnToFrontEnd();
  /// Closes the current world, takes the transition world (no longer held) and the band off the stack, pushes the
  /// front end unless a reset runs, and the HUD is hidden by nothing.
  void ExitToFrontEnd();
  /// A new full front end on "Full Frontend Levels World", in the front-end pool when there is one, pushed.
  void PushFullFrontEnd();
  /// The node's sector into *outSector and its room into *outRoom (when given); with rooms in use, the room
  /// beyond the first portal open from the room's side that the line from the node along `offset` (3 floats)
  /// passes instead. Nothing for a null node.
  void FindRoomAndSectorFromNodeAndOffset(CFWorldNode* node, const float* offset, CFWorldNodeRoom** outRoom,
                                          CFWorldSector** outSector);
  /// The first texture the actor's mesh nodes use (pre-order, each batch's first reference before its second),
  /// else a soft-skinned actor's own; null when there is none.
  _TBTexture* GetFirstActorTexture(_TBActor* actor);

  /// The text of the entry with name CRC `crc`, or of the entry `offset` places after it: from the current
  /// level's table (unless `skipLevelTable`), its speech group's table, then the resident table. A miss gives
  /// the placeholder string when the resident table exists, else null.
  unsigned short* GetStringByCRC(unsigned int crc, int offset, int skipLevelTable);
  /// The first of the resident table, the level's table and the current speech group's table that holds
  /// `crc`; null when none does.
  CFStringTableResource* FindStringTableForString(unsigned int crc);
  /// Once, at game start: registers the 11 button textures of the resident package into
  /// m_apxButtonTextures and has each animate itself whenever it is drawn, once it has loaded.
  void SetupButtonTextures();

  uint32_t m_unGameFlags{};
  uint32_t m_aunFixedNameCRCs[CStringCRC::NOOF_STRINGS]{};
  TGameOptions* m_pxGameOptions{};
  CGameDisplay* m_pxCameraMotion{};
  CGameProgress* m_pxGameProgress{};
  CFMode* m_pxPauseMenu{};  // the HUD's pause mode, reached through g_pauseMenuHooks
  CGameMode_World* m_pxCurrentWorld{};
  CGameMode_World* m_pxPreviousWorld{};
  CGameMode_TransitionWorld* m_pxTransitionWorld{};
  _TBHeapPool* m_pxTransitionWorldPool{};
  _TBHeapPool* m_pxPackageCallbackPool{};
  _TBHeapPool* m_pxFrontEndPool{};
  CFMode* m_pxFullFrontEnd{};
  CGameMode_ScreenFade* m_pxScreenFade{};
  CGameMode_ResidentData* m_pxResidentData{};
  CFMode* m_pxShop{};
  CGameMode_HomeButtonMenu* m_pxHomeButtonMenu{};
  CFMode* m_pxBandMode{};
  CFWorldNode* m_pxDPDReticule{};
  int32_t m_boWideScreen{};  // the display is 16:9
  int32_t m_boNunchukRequired{};
  float m_fRemoteDistanceLimit{};
  CFMode* m_pxCredits{};
  CFRenderParms* m_pxRenderParms{};
  CFLightingContext* m_pxLightingContext{};
  CFPackage* m_pxResidentPackage{};
  CFPackage* m_pxGenericSoundPackage{};
  CFResourceClient* m_pxFontResource{};
  CFResourceClient* m_pxResidentStringTable{};
  CFSoundContext* m_pxSoundContext{};
  CMusicHandler* m_pxMusicHandler{};
  void* m_pxPlatformManager{};
  CFWorldNode* m_apxPlayers[2]{};
  CFWorldNode* m_pxBoss{};
  CProjectileManager* m_pxProjectileManager{};
  CBlockManager* m_pxBlockManager{};
  void* m_pxPickupManager{};
  void* m_pxSpriteManager{};
  void* m_pxGrappleTargets{};
  CHotOrColdManager* m_pxHotOrColdManager{};  // the level's tracker, or none
  void* m_pxWindManager{};
  void* m_pxElectricityLists{};
  void* m_pxLeafManager{};
  uint32_t* m_pxEffectPoolList{};  // six words
  COverlayManager* m_pxOverlayManager{};
  CFWorldNode* m_pxWaftingFan{};
  CLoadSaveManager* m_pxLoadSaveManager{};
  CSleepySeedLocator* m_pxSleepySeedLocator{};
  CStringTableManager* m_pxStringTableManager{};
  float m_fGravity{};
  float m_fCameraPitch{};
  float m_fCameraPitchMin{};
  float m_fCameraPitchMax{};
  uint32_t m_unFrameCounter{};
  uint32_t m_unSubtitleInfo{};
  uint8_t m_aucSubtitleColour[4]{};
  float m_fSubtitleTime{};
  int32_t m_boSkipRequiredSectors{};
  CFWorldNode* m_pxWarpInEffect{};
  CFWorldNode* m_pxGeneralWarpInEffect{};
  int32_t m_eMajorLevel{};
  CFWorldNodeOverlay* m_pxFuelPipeSlider{};
  CFTextureResource* m_apxButtonTextures[11]{};
  CFResourceClient* m_pxSaveTextStringTable{};
  CFResourceClient* m_pxSaveIconTexture{};
  CFResourceClient* m_pxSaveBannerTexture{};
  _TBEventClient* m_pxDiskErrorEventClient{};
  _TBEventClient* m_pxResetEventClient{};
  int32_t m_nControllerCheckState{};
  int32_t m_boControllerStatusPending{};
  int32_t m_boControllerCheckArmed{};
  int32_t m_boControllerReady{1};    // the pause menu's pages take input
  int32_t m_boMenuSoundsAllowed{1};  // the menus' move, select and cancel sounds play
  int32_t m_nSavedFadeState{};
  uintptr_t m_anSavedFadeValues[2]{};  // the fade's callback and its data: pointers, so pointer-sized
  uint32_t m_unCheckpointRoomCRC{};
  uint16_t m_auSaveDescription[18]{};
  int32_t m_nDetectSaveResult{};
  uint32_t m_unDiskErrorFlags{};
  uint32_t m_unResetFlags{};
  uint64_t m_ulDiskErrorTime{};

  // The boot's texture client of "info_bar_t", kept so that the game's end can give it back.
  CFResourceClient* m_pxInfoBarTexture{};
  // The speech streams' static data.
  void* m_pbSpeechStreamData{};
  // The player's render target.
  struct _TBRenderTarget* m_pxPlayerRenderTarget{};
  // The level's effect pool managers, the first five of them: pooled effects are asked of these.
  CEffectPoolManager* m_apxEffectPoolManagers[5]{};
  int32_t m_nEffectPoolManagers{};
};

extern CGlobalData g_globalData;

/// Makes the full front end (mode "FullFrontEnd"), a world mode of the menus' tier above the game core, which
/// installs it at start-up; null until then.
extern CFMode_World* (*g_pfnCreateFullFrontEnd)();
