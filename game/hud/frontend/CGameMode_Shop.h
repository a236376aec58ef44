// The shop over "Full FrontEnd Shop World", reached from the front end's shop
// bubble and left back to a new front end: the prize machine, where 100
// collected Zs buy a random bonus prize, and the gallery of seventeen sets of
// concept pictures and music tracks that the prizes unlock, streamed in by
// sector, the current one and its two neighbours at a time. Leaving after a
// win saves first when saving is on. The shop keeps itself in the global
// data while it exists.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"

class CFController;
class CFPackage;
class CFTextureResource;
class CFWorldNodeEffect;
class CFWorldNodeOverlay;
class CFWorldNodeStringOverlay;
class CFWorldSector;
class CFWorldNodeProp;
class CRefPointShopConceptViewer;

/// The shop's states; 23 is none.
enum EShopState : int32_t {
  SHOPSTATE_LOADING = 0,
  SHOPSTATE_STARTING = 1,
  SHOPSTATE_FADINGIN = 2,
  SHOPSTATE_MACHINE = 3,
  SHOPSTATE_PAYING = 4,
  SHOPSTATE_MESSAGE = 5,
  SHOPSTATE_WINEFFECT = 6,
  SHOPSTATE_LEAVING = 8,
  SHOPSTATE_PANTOGALLERY = 9,
  SHOPSTATE_BROWSING = 10,
  SHOPSTATE_STARTGALLERY = 11,
  SHOPSTATE_BACKTOMACHINE = 12,
  SHOPSTATE_GALLERYLOADING = 13,
  SHOPSTATE_GALLERYSHOWN = 14,
  SHOPSTATE_NEXTGALLERY = 15,
  SHOPSTATE_PREVIOUSGALLERY = 16,
  SHOPSTATE_ZOOMINGIN = 17,
  SHOPSTATE_ZOOMEDIN = 18,
  SHOPSTATE_ZOOMINGOUT = 19,
  SHOPSTATE_PLAYING = 20,
  SHOPSTATE_PANBACK = 21,
  SHOPSTATE_SAVING = 22,
  SHOPSTATE_NONE = 23,
};

/// What the hints, title and counter show.
enum EShopHintStringMode : int32_t {
  SHOPHINTS_MACHINE = 0,
  SHOPHINTS_PICTURE = 1,
  SHOPHINTS_TRACK = 2,
  SHOPHINTS_ZOOMED = 3,
  SHOPHINTS_PLAYING = 4,
};

constexpr float SHOP_CURSOR_MOVE_DURATION = 0.2f;

/// One row of the gallery's music: row 2g + t is track t of level gallery g.
struct TShopMusicTrack {
  char package[32];
  char stream[32];
  uint32_t streamCrc;  // filled from the name when the shop's world is fixed up
  uint32_t subStream;  // the one sub-stream brought up
};
extern TShopMusicTrack g_axMusicTracks[18];
/// The viewer character's reaction to each picture, five a gallery; filled by SetupMolletAnims.
extern uint32_t g_aunMolletImageAnims[85];

class CGameMode_Shop : public CGameMode_WorldBase {
 public:
  static constexpr int kGalleries = 17;
  static constexpr int kLevelGalleries = 9;
  static constexpr int kPictures = 5;
  static constexpr int kTracks = 2;
  static constexpr int kIcons = 7;  // 0-4 pictures, 5-6 tracks
  static constexpr int kPrizeCount = 121;
  static constexpr int kFirstPrizeBit = 17;
  static constexpr int kPrice = 100;
  static constexpr int kTitleBytes = 40;

  /// The mode over the world `name`; becomes the global data's shop.
  explicit CGameMode_Shop(const char* name = "Full FrontEnd Shop World");
  /// All sounds stopped, the front-end package let go, then the world base's teardown.
  ~CGameMode_Shop() override;

  void PreRender() override {}
  /// In 16:9 when the display is wide and the world allows it, else 4:3.
  void Render() override;
  void Input(int player) override;
  void GainedFocus(TFModeStackFocusFlags) override {}
  void LostFocus(TFModeStackFocusFlags) override {}
  /// On the last pass (and the second argument 0): black at once, the front-end package asked for, the nodes
  /// found, the icon textures registered, the title prefix, the track CRCs and the reactions.
  void PostLoadFixup(int pass, int sector) override;
  void GlobalPackageLoaded() override;
  /// The four icon textures released.
  void PreShutdown(int pass) override;
  /// The world's update, then the shop state and the arrow restore.
  void Update_Main() override;
  void Render_WaitingForScript() override;
  void Render_WaitingForGlobalPackage() override;

  /// Runs one frame of the current state (also the tests' step).
  void UpdateState();
  void JellyJumbleInput();
  void ConceptViewerInput();
  void MusicPlaybackInput();
  void SetCurrentTexture();
  void SetupLockedIcons();
  void ShowConceptItems(int show, float time);
  void ShowContent();
  void SetHintStringMode(EShopHintStringMode mode);
  void SetupMolletAnims();
  /// Leaves the shop: music and machine sound stopped, then a save when a prize was won and saving is on.
  void LeaveShop();
  /// A prize bit from a fresh draw, never one already owned.
  int DrawPrize();
  /// Opens the message page with the entry `offset` places after `entry`; 0 when the pause menu is busy.
  int OpenMessage(const char* entry, int offset);

  /// Picture i of gallery g is owned; track t of level gallery g is owned.
  static bool PictureOwned(int gallery, int picture);
  static bool TrackOwned(int gallery, int track);
  static bool BonusBitSet(int bit);
  /// Every prize of the machine is owned.
  static bool AllPrizesOwned();

  static void ShopFadeCallback(EScreenFadeReason reason, void* shop);
  static void MessageCallback(const char* name, int32_t* result, void* shop);

  CFWorldNodeStringOverlay* m_pxSelectHint = nullptr;
  CFWorldNodeStringOverlay* m_pxBackHint = nullptr;
  CFWorldNodeStringOverlay* m_pxRotateHint = nullptr;
  CFWorldNodeStringOverlay* m_pxPlayHint = nullptr;
  CFWorldNodeStringOverlay* m_pxZCount = nullptr;
  CFWorldNodeOverlay* m_pxZIcon = nullptr;
  CFWorldNodeStringOverlay* m_pxTitle = nullptr;
  CFWorldNodeOverlay* m_pxCost = nullptr;
  CFWorldNodeOverlay* m_pxFilmStrip = nullptr;
  CFWorldNodeOverlay* m_apxIcons[kIcons] = {};
  CFTextureResource* m_apxConceptTextures[kPictures] = {};
  CFTextureResource* m_pxGrayConcept = nullptr;
  CFTextureResource* m_pxColourConcept = nullptr;
  CFTextureResource* m_pxGrayNote = nullptr;
  CFTextureResource* m_pxColourNote = nullptr;
  int32_t m_nPicture = 0;
  int32_t m_nTrack = 0;
  int32_t m_nRow = 0;  // 0 pictures, 1 tracks
  CFWorldNodeOverlay* m_pxArrow = nullptr;
  CFWorldNodeOverlay* m_pxUpArrow = nullptr;
  CFWorldNodeOverlay* m_pxDownArrow = nullptr;
  CFWorldNode* m_pxCamera = nullptr;
  CFController* m_pxController = nullptr;
  // Props with or without a game class: the clips play through either (gPlayPropAnim).
  CFWorldNodeProp* m_pxMachine = nullptr;
  CFWorldNodeProp* m_pxMachineOperator = nullptr;
  CFWorldNode* m_pxPrize = nullptr;
  CFWorldNode* m_pxViewer = nullptr;
  CFWorldNodeProp* m_pxViewerCharacter = nullptr;
  int32_t m_nTargetZCount = 0;
  int32_t m_nPrizeCount = kPrizeCount;
  CFWorldNodeEffect* m_pxWonEffect = nullptr;
  float m_fPanTimer = 0.0f;
  float m_fCameraX = 0.0f;
  float m_fCameraZ = 0.0f;
  float m_fTimer = 0.0f;
  int32_t m_nPreviousGallery = -1;
  int32_t m_nCurrentGallery = -1;
  int32_t m_nNextGallery = -1;
  CFWorldSector** m_ppxGallerySectors = nullptr;  // the world's sectors after the first
  int32_t m_nGallerySectors = 0;                  // how many of them there are
  uint32_t m_aunGalleryPackages[kGalleries] = {};
  CFWorldNodeOverlay* m_pxLoadingText = nullptr;
  CFWorldNodeOverlay* m_pxLockedText = nullptr;
  int32_t m_nPictureBitBase = 0;
  int32_t m_nTrackBitBase = 0;
  int32_t m_boPrizeWon = 0;
  float m_afZoomInPoint[4] = {-1040.0f, 186.0f, 142.0f, 1.0f};
  float m_afZoomOutPoint[4] = {-1000.0f, 160.0f, -52.0f, 1.0f};
  CRefPointShopConceptViewer* m_pxPicture = nullptr;
  char m_szTitlePrefix[kTitleBytes] = {};
  int32_t m_nMachineSound = 0;  // its handle, 0 when none
  CFPackage* m_pxFrontEndPackage = nullptr;
  int32_t m_boArrowRestorePending = 0;
  float m_fArrowRestoreTimer = 0.0f;
  int32_t m_nState = SHOPSTATE_NONE;

  int32_t m_boMessagePending = 0;      // the prize's message waits for the pause menu
  int32_t m_nPendingMessageBit = 0;
  int32_t m_nPlayingRow = -1;          // the track row whose package is loaded or asked for
  int32_t m_boTrackWaiting = 0;        // its package is on its way
  // Every gallery's picture clients once registered; all are let go when the mode ends.
  CFTextureResource* m_apxGalleryTextures[kGalleries * kPictures] = {};

 private:
  void updateGallery();
  void updateArrowRestore();
  void startShopMusic();
  void stopShopMusic();
  void startMachineSound();
  void stopMachineSound();
  void setHint(CFWorldNodeStringOverlay* hint, const char* entry);
  void fadeTo(CFWorldNodeOverlay* overlay, int alpha, float time);
  void setTitleForGallery();
  void setCamera(float x, float y, float z, bool withY);
  void moveCameraToward(const float* point);
  void setBitBases();
  void requestGallerySector(int gallery, int needed);
  bool galleryLoaded(int gallery) const;
  /// Picture i of the current gallery is owned and its gallery has a sector to hold it.
  bool pictureShown(int picture) const;
  void registerGalleryPictures();
  void moveArrowToPicture(int picture, float time);
  void moveArrowToTrack(int track, float time);
  void switchGallery(bool up);
  void startTrackWhenLoaded();
  void enableMachine(int on);
};
