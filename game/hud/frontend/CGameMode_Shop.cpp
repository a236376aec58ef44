/*
 * Runs the shop as a state machine: a prize machine that trades tokens for random bonus bits, and
 * a concept gallery whose pictures and music tracks those bits unlock. PostLoadFixup gathers the
 * scene nodes and starts behind a black screen, then Update_Main advances m_nState through
 * UpdateState while Input accepts buttons in four of the states. A purchase crosses both paths:
 * input lowers m_nTargetZCount, the update drains the tokens to it, draws the prize and opens a
 * message whose callback hands control back to the machine. Leaving goes through an optional save
 * and a fade to black, and the fade's callback removes the mode.
 */
#include "game/hud/frontend/CGameMode_Shop.h"

#include <cstdio>
#include <cstring>

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CSFXManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/UtilRenderLoadingText.h"
#include "game/hud/frontend/CRefPointShopConceptViewer.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "game/props/CPropBase.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeProp.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "world/CFWorldSector.h"

namespace {
constexpr const char* kFrontEndPackage = "s_front_end";
constexpr const char* kShopMusicPackage = "m_fnd";
constexpr const char* kShopMusic = "mu_shop.wav";
constexpr const char* kMotorLoop = "s_motor_loop.wav";
// Upper bound for every bonus bit read or set here; BonusBitSet answers false from this number on,
// and the win state does not set a bit at or past it.
constexpr int kBonusBitLimit = 184;
constexpr float kCameraY = 160.0f;
constexpr float kCameraZ = -25.0f;
constexpr uint32_t kSurviveFlush = 0x40000000u;
constexpr uint32_t kUnloadWhenReleased = 0x00800000u;

// These four casts check the node's type first and pass null through, so a missing or wrongly
// typed scene node ends up as a null member. The helpers that take the members accept null, which
// lets the shop run with parts of its scene absent.
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
CFWorldNodeStringOverlay* asString(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = asOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}
CFWorldNodeProp* asProp(CFWorldNode* node) {
  return node && (node->type == FNODETYPE_PROP || node->type == FNODETYPE_SIMULATIONOBJECT)
             ? static_cast<CFWorldNodeProp*>(node)
             : nullptr;
}
CFWorldNodeEffect* asEffect(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

// Sets the alpha with a time of zero, where fadeTo takes a duration. The node itself is switched
// on even for alpha 0, so hidden overlays here are shown nodes with no opacity.
void showAt(CFWorldNodeOverlay* overlay, int alpha) {
  if (!overlay) return;
  overlay->ShowNode(1);
  overlay->AlterToAlpha(uint8_t(alpha), 0.0f, 0);
}

// A missing screen fade counts as finished, otherwise the fade-in state would never hand over to
// the machine.
bool fadeFinished() {
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  return !fade || fade->Settled();
}

// Without a screen fade nothing is started and the callback is not called either, so work that
// must happen regardless does not belong in the callback.
void startFade(EFadeType type, float seconds, TScreenFadeCallback callback = nullptr, void* data = nullptr) {
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(type, seconds, callback, data, 0, 0);
}

int tokens() {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  return progress ? progress->m_nTokens : 0;
}

// A number as the counter shows it.
void showNumber(CFWorldNodeStringOverlay* text, int number) {
  // Digits are widened one by one because the overlay takes 16-bit text. The longest int,
  // -2147483648, is 11 characters and fits the 15 that the loop allows before the terminator.
  if (!text) return;
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", number);
  unsigned short wide[16];
  int i = 0;
  for (; narrow[i] && i < 15; ++i) wide[i] = static_cast<unsigned char>(narrow[i]);
  wide[i] = 0;
  text->SetString(wide);
}

void menuSound(const char* name) {
  if (!gPauseMenuControllerStatusShown(g_globalData.m_pxPauseMenu)) gPauseMenuSound(name);
}
}  // namespace

// Package, stream, name CRC (filled at fix-up), sub-stream.
TShopMusicTrack g_axMusicTracks[18] = {
    {"m_l1", "0_0_mu_hr.wav", 0, 0},        {"m_l1", "0_0_mu_hr.wav", 0, 1},
    {"m_l2", "0_mu_ph.wav", 0, 1},          {"m_l2", "0_mu_ph.wav", 0, 2},
    {"m_l3", "0_0_mu_pc.wav", 0, 0},        {"m_l3", "0_0_mu_pc.wav", 0, 2},
    {"m_l4", "0_mu_aw_acid.wav", 0, 1},     {"m_l4", "mu_aw_hub.wav", 0, 0},
    {"m_l5", "mu_os_minigame.wav", 0, 0},   {"m_l5", "mu_level5_rocket.wav", 0, 1},
    {"m_l6", "mu_gp_action.wav", 0, 0},     {"m_l4", "0_mu_aw_village.wav", 0, 2},
    {"m_l7", "mu_level7_action.wav", 0, 0}, {"m_l5", "mu_level5_rocket.wav", 0, 0},
    {"m_l8", "0_02_mu_rr.wav", 0, 0},       {"m_l4", "0_mu_aw_acid.wav", 0, 2},
    {"m_l9", "0_2_mu_hh.wav", 0, 0},        {"m_l4", "0_mu_aw_mech.wav", 0, 2},
};
uint32_t g_aunMolletImageAnims[85] = {};

// The target starts equal to the token count. The paying state relies on the two being equal
// whenever no purchase is running, since a purchase only subtracts the price from the target.
CGameMode_Shop::CGameMode_Shop(const char* name) : CGameMode_WorldBase(0, name) {
  g_globalData.m_pxShop = this;
  m_nTargetZCount = tokens();
}

// The global pointer is cleared only if it still names this object, so a shop created later keeps
// its registration. The front end package loses its survive flag before its priority is dropped,
// undoing what PostLoadFixup set.
CGameMode_Shop::~CGameMode_Shop() {
  if (g_globalData.m_pxShop == this) g_globalData.m_pxShop = nullptr;
  bsStopAllSoundPatches();
  bsStopAllChannels();
  if (m_pxFrontEndPackage && fePackageHandler) {
    m_pxFrontEndPackage->flags &= ~kSurviveFlush;
    fePackageHandler->SetPackagePriority(m_pxFrontEndPackage, FPACKAGEPRIORITY_NONE, nullptr, 0);
  }
  // Only the array of pointers is freed; the sectors in it were copied from the world's sector
  // table and are not deleted here.
  delete[] m_ppxGallerySectors;
}

// With no game progress, or with a bit outside the range, the answer is false, so everything then
// reads as not owned.
bool CGameMode_Shop::BonusBitSet(int bit) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  return progress && bit >= 0 && bit < kBonusBitLimit && progress->m_xBonusBits.Test(unsigned(bit));
}

// Five bits per gallery from 53: gallery 2, picture 3 is 53 + 10 + 3 = bit 66. The gallery must be
// a real index, because a negative one lands on lower bits that belong to tracks.
bool CGameMode_Shop::PictureOwned(int gallery, int picture) { return BonusBitSet(53 + 5 * gallery + picture); }

// Two bits per gallery from 21: gallery 3, track 1 is 21 + 6 + 1 = bit 28. The range check matters
// because gallery 16 would give 21 + 32 = 53, which is the first picture's bit.
bool CGameMode_Shop::TrackOwned(int gallery, int track) {
  return gallery >= 0 && gallery < kLevelGalleries && BonusBitSet(21 + 2 * gallery + track);
}

bool CGameMode_Shop::AllPrizesOwned() {
  for (int bit = kFirstPrizeBit; bit < kFirstPrizeBit + kPrizeCount; ++bit)
    if (!BonusBitSet(bit)) return false;
  return true;
}

void CGameMode_Shop::Render() {
  // The shop widens with the display when its world allows it: the world base draws the projection and overlays.
  m_boWideProjection = m_boWideScreenAllowed ? 1 : 0;
  // Overlays widen only when the display is wide as well, while the projection follows the world's
  // permission alone. Both are set before the base renders, since it draws with them.
  m_boWideOverlays = g_globalData.m_boWideScreen && m_boWideScreenAllowed ? 1 : 0;
  CGameMode_WorldBase::Render();
}

void CGameMode_Shop::Render_WaitingForScript() { UtilRenderLoadingText(0); }
void CGameMode_Shop::Render_WaitingForGlobalPackage() { UtilRenderLoadingText(0); }

void CGameMode_Shop::GlobalPackageLoaded() { CGameMode_WorldBase::GlobalPackageLoaded(); }

void CGameMode_Shop::PostLoadFixup(int pass, int sector) {
  CGameMode_WorldBase::PostLoadFixup(pass, sector);
  // The set-up below belongs to the last pass of sector 0 alone. Running it for another sector
  // would put the shop back into its loading state and forget the current gallery.
  if (pass != fLastFixupPassNumber || sector != 0) return;
  // Black at once, with no duration, so the half-prepared scene stays covered until the starting
  // state fades it in.
  startFade(FADETYPE_TOBLACK, 0.0f);
  m_nState = SHOPSTATE_LOADING;
  if (fePackageHandler) {
    m_pxFrontEndPackage = fePackageHandler->SetPackagePriority(kFrontEndPackage, EFPackagePriority(4), nullptr, 0);
    if (m_pxFrontEndPackage) m_pxFrontEndPackage->flags |= kSurviveFlush | kUnloadWhenReleased;
  }

  m_pxSelectHint = asString(FindNode("SelectString", nullptr, 0));
  m_pxBackHint = asString(FindNode("BackString", nullptr, 0));
  m_pxRotateHint = asString(FindNode("RotateString", nullptr, 0));
  m_pxPlayHint = asString(FindNode("PlayString", nullptr, 0));
  m_pxZCount = asString(FindNode("Number of Zs", nullptr, 0));
  m_pxZIcon = asOverlay(FindNode("Z Icon", nullptr, 0));
  m_pxTitle = asString(FindNode("Title", nullptr, 0));
  m_pxCost = asOverlay(FindNode("CostString", nullptr, 0));
  m_pxFilmStrip = asOverlay(FindNode("Film Strip", nullptr, 0));
  for (int i = 0; i < kIcons; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Icon%d", i);
    m_apxIcons[i] = asOverlay(FindNode(name, nullptr, 0));
    showAt(m_apxIcons[i], 0);
  }
  m_pxArrow = asOverlay(FindNode("Arrow", nullptr, 0));
  m_pxUpArrow = asOverlay(FindNode("UpArrow", nullptr, 0));
  m_pxDownArrow = asOverlay(FindNode("DownArrow", nullptr, 0));
  m_pxCamera = FindNode("Camera", nullptr, 0);
  CFWorldNode* controller = FindNode("Controller", nullptr, 0);
  m_pxController = controller && controller->type == FNODETYPE_CONTROLLER
                       ? static_cast<CFWorldNodeController*>(controller)->controller
                       : nullptr;
  m_pxMachine = asProp(FindNode("JellyJumble", nullptr, 0));
  m_pxMachineOperator = asProp(FindNode("FennJellyJumble", nullptr, 0));
  m_pxPrize = FindNode("JellyPrize", nullptr, 0);
  m_pxViewer = FindNode("ConceptViewer", nullptr, 0);
  m_pxViewerCharacter = asProp(FindNode("ConceptViewerMollet", nullptr, 0));
  m_pxWonEffect = asEffect(FindNode("WonEffect", nullptr, 0));
  CFWorldNode* picture = FindNode("ConceptRefPoint", nullptr, 0);
  m_pxPicture = picture && picture->type == FNODETYPE_REFERENCEPOINT
                    ? dynamic_cast<CRefPointShopConceptViewer*>(picture)
                    : nullptr;

  // The casts give all entries one pointer type, which a braced list in a range-based for needs; a
  // null string overlay stays null through the cast and showAt ignores it.
  for (CFWorldNodeOverlay* o : {static_cast<CFWorldNodeOverlay*>(m_pxBackHint),
                                static_cast<CFWorldNodeOverlay*>(m_pxSelectHint),
                                static_cast<CFWorldNodeOverlay*>(m_pxRotateHint),
                                static_cast<CFWorldNodeOverlay*>(m_pxPlayHint),
                                static_cast<CFWorldNodeOverlay*>(m_pxZCount), m_pxZIcon,
                                static_cast<CFWorldNodeOverlay*>(m_pxTitle), m_pxCost, m_pxFilmStrip, m_pxArrow,
                                m_pxUpArrow, m_pxDownArrow})
    showAt(o, 0);
  setHint(m_pxBackHint, "MENU_BUTTON_BACK");
  setHint(m_pxSelectHint, "MENU_SHOP_BUY");
  setHint(m_pxRotateHint, "MENU_SHOP_MOVETOCONCEPT");
  if (m_pxRotateHint) m_pxRotateHint->AlterToAlpha(127, 0.0f, 0);
  if (m_pxPrize) m_pxPrize->ShowNode(1);
  setCamera(0.0f, kCameraY, kCameraZ, true);

  m_nPreviousGallery = m_nCurrentGallery = m_nNextGallery = -1;
  delete[] m_ppxGallerySectors;
  m_ppxGallerySectors = nullptr;
  // Sector 0 is the shop itself, so gallery g sits at sectorTable[g + 1] and at index g of this
  // array. With a sectorCount of 4 there are three galleries, 0 to 2; with 1 or none the array
  // stays null.
  m_nGallerySectors = sectorCount > 1 ? sectorCount - 1 : 0;
  if (m_nGallerySectors > 0) {
    m_ppxGallerySectors = new CFWorldSector*[m_nGallerySectors];
    for (int i = 0; i < m_nGallerySectors; ++i) m_ppxGallerySectors[i] = sectorTable[i + 1];
  }
  if (m_nGallerySectors < kGalleries)
    bkPrintf("CGameMode_Shop: %d gallery sectors of %d; the missing galleries stay locked\n", m_nGallerySectors,
             kGalleries);
  for (int g = 0; g < kGalleries; ++g)
    m_aunGalleryPackages[g] = g_globalData.m_aunFixedNameCRCs[CStringCRC::SHOP_GALLERY_FIRST + g];
  m_pxLoadingText = asOverlay(FindNode("Shop Loading String", nullptr, 0));
  m_pxLockedText = asOverlay(FindNode("Item Locked String", nullptr, 0));
  showAt(m_pxLoadingText, 0);
  showAt(m_pxLockedText, 0);

  const unsigned int globalPackage = sectorCount > 0 ? fSectorLocation(sectorTable[0]) : 0u;
  auto icon = [&](const char* name) {
    return static_cast<CFTextureResource*>(fRegisterResourceClientEx(
        GAME_NEW CFTextureResource(globalPackage, name), this,
        globalPackage, globalPackage, FDEPLOY_FIRST, 0));
  };
  // These four icons are held until PreShutdown releases them.
  m_pxGrayConcept = icon("concept_gray");
  m_pxColourConcept = icon("concept_colour");
  m_pxGrayNote = icon("music_note_gray");
  m_pxColourNote = icon("music_note_colour");
  m_fTimer = 0.0f;

  // The prefix in 8 bits, cut to leave room for the terminator.
  std::memset(m_szTitlePrefix, 0, sizeof m_szTitlePrefix);
  // The loop writes no terminator itself: the cleared buffer supplies it. A missing entry leaves
  // the prefix empty, and a character above 255 keeps only its low byte.
  if (const unsigned short* text = g_globalData.GetStringByCRC(bkStringCRC("MENU_SHOP_CONCEPT_VIEWER", 0), 0, 0))
    for (int i = 0; text[i] && i < kTitleBytes - 1; ++i) m_szTitlePrefix[i] = char(text[i] & 0xFF);

  for (TShopMusicTrack& track : g_axMusicTracks) track.streamCrc = bkStringCRC(track.stream, 0);
  SetupMolletAnims();
}

void CGameMode_Shop::PreShutdown(int pass) {
  CGameMode_WorldBase::PreShutdown(pass);
  // Each pointer is nulled after its release, so a further shutdown pass finds nothing to release
  // twice.
  for (CFTextureResource** t : {&m_pxGrayConcept, &m_pxColourConcept, &m_pxGrayNote, &m_pxColourNote}) {
    if (*t) (*t)->Release();
    *t = nullptr;
  }
  for (CFTextureResource*& t : m_apxGalleryTextures) {
    if (t) t->Release();
    t = nullptr;
  }
  // Only the pointers are dropped here, with no Release, unlike the gallery textures above.
  // Update_Main reads through this array, so stale entries must not remain.
  for (CFTextureResource*& t : m_apxConceptTextures) t = nullptr;
}

void CGameMode_Shop::Update_Main() {
  CGameMode_WorldBase::Update_Main();
  UpdateState();
  updateArrowRestore();
  // A gallery's pictures finish loading after they are registered: the shown one takes its texture once in.
  if (m_pxPicture && m_pxPicture->m_boVisible && m_nRow == 0 && m_nPicture >= 0 && m_nPicture < kPictures)
    if (const CFTextureResource* client = m_apxConceptTextures[m_nPicture]; client && client->texture)
      m_pxPicture->m_pxTexture = client->texture;
}

// Handles one state per call, and a new state set here takes effect on the next update. States
// also change from Input and from the message callback, so each case has to cope with being
// entered from outside this switch.
void CGameMode_Shop::UpdateState() {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  switch (m_nState) {
    case SHOPSTATE_LOADING:
      // If the package could not be obtained there is nothing to wait for and the shop starts at
      // once.
      if (!m_pxFrontEndPackage || m_pxFrontEndPackage->state == FPACKAGESTATE_LOADED) m_nState = SHOPSTATE_STARTING;
      break;
    case SHOPSTATE_STARTING:
      startShopMusic();
      startMachineSound();
      startFade(FADETYPE_FROMBLACK, 1.0f);
      if (m_pxPrize) m_pxPrize->ShowNode(0);
      m_nState = SHOPSTATE_FADINGIN;
      break;
    case SHOPSTATE_FADINGIN:
      if (!fadeFinished()) break;
      SetHintStringMode(SHOPHINTS_MACHINE);
      m_nState = SHOPSTATE_MACHINE;
      break;
    case SHOPSTATE_PAYING: {
      if (!progress) break;
      // Tokens drain two per update, in both the live and the saved count so that they stay in
      // step: from 50 with a target of 40 takes five updates. The state ends only on exact
      // equality, so the price must be even; an odd difference would step from one above the
      // target to one below it and never match.
      if (m_nTargetZCount < progress->m_nTokens) {
        progress->m_nTokens -= 2;
        progress->m_nSavedTokens -= 2;
        showNumber(m_pxZCount, progress->m_nTokens);
      }
      CFAnimatingActorResource* actor = gPropAnimatingActor(m_pxMachine);
      // The prize also waits for the machine's animation, even when the count has already arrived.
      // A machine without an actor counts as finished.
      if (actor && actor->IsAnimPlaying()) break;
      if (progress->m_nTokens == m_nTargetZCount) {
        m_nState = SHOPSTATE_WINEFFECT;
        // Undoes the 1.1 scale that the purchase gave the counter.
        if (m_pxZCount) m_pxZCount->AlterToScale(1.0f, 1.0f, 0.5f, 0, 0);
      }
      break;
    }
    case SHOPSTATE_MESSAGE:
      // The message waits for the pause menu when it was busy at the draw.
      if (m_boMessagePending && OpenMessage("BONUS_UNLOCK_COSTUME_01", m_nPendingMessageBit)) m_boMessagePending = 0;
      break;
    case SHOPSTATE_WINEFFECT: {
      if (m_pxWonEffect && !(m_pxWonEffect->effectFlags & FEFFECT_FINISHED)) break;
      // The bit is set before the message opens, so the prize is owned even if the menu is busy,
      // and a later draw cannot pick it again. The bit is kept in m_nPendingMessageBit because a
      // delayed message still needs it.
      const int bit = DrawPrize();
      if (progress && bit < kBonusBitLimit) progress->m_xBonusBits.Set(unsigned(bit));
      bkPrintf("CGameMode_Shop: prize bit %d\n", bit);
      m_nPendingMessageBit = bit;
      m_boMessagePending = OpenMessage("BONUS_UNLOCK_COSTUME_01", bit) ? 0 : 1;
      m_boPrizeWon = 1;
      m_nState = SHOPSTATE_MESSAGE;
      break;
    }
    case SHOPSTATE_LEAVING:
      startFade(FADETYPE_TOBLACK, 1.0f, ShopFadeCallback, this);
      // Moving to the empty state keeps the fade from being restarted on the next update; from
      // here ShopFadeCallback completes the exit.
      m_nState = SHOPSTATE_NONE;
      break;
    case SHOPSTATE_SAVING: {
      const CLoadSaveManager* saves = g_globalData.m_pxLoadSaveManager;
      // The buffer going back to none marks the end of the save, and only then does the screen
      // start to fade.
      if (!saves || saves->m_nBufferState == LOADSAVEBUFFER_NONE) m_nState = SHOPSTATE_LEAVING;
      break;
    }
    default:
      // Reached by every state without a case above, which includes the machine and the empty
      // state as well as browsing, so updateGallery also runs while no gallery is in use.
      updateGallery();
      break;
  }
}

// Draws again until it hits a prize not yet owned, so the chance is shared evenly among those
// left. It returns only if one is left, which is why JellyJumbleInput tests AllPrizesOwned before
// it accepts a purchase.
int CGameMode_Shop::DrawPrize() {
  for (;;) {
    const float u = float(bkRandomDraw()) / 32767.0f;
    // Uniform over the 121 prizes: a rounded index would reach 121, the cheat bit just past the range.
    int index = int(float(kPrizeCount) * u);
    // With 121 prizes, a draw of 16384 gives about 60.5 and index 60, while 32767 makes u exactly
    // 1 and the index 121, which is brought back to 120.
    if (index > kPrizeCount - 1) index = kPrizeCount - 1;
    const int bit = index + kFirstPrizeBit;
    if (!BonusBitSet(bit)) return bit;
  }
}

// Returns 1 once the pause menu has accepted the page, and 0 when there is no menu, no hook, or
// the menu refuses. The win state uses the 0 to try again later; the message for a full collection
// is attempted just once per press.
int CGameMode_Shop::OpenMessage(const char* entry, int offset) {
  CFMode* menu = g_globalData.m_pxPauseMenu;
  if (!menu || !g_pauseMenuHooks.openWithCallback || !g_pauseMenuHooks.openWithCallback(menu, PAUSEPAGE_MESSAGE,
                                                                                         MessageCallback, this))
    return 0;
  auto* pause = static_cast<CGameMode_PauseMenu*>(menu);
  // The cast to the message screen is valid only while that page is the current one, hence the
  // check on the page before the text is touched.
  if (pause->m_eCurrentPage == PAUSEMENU_MESSAGE && pause->m_pxCurrentScreen)
    gShowResidentString(static_cast<CPauseMenuScreen_Message*>(pause->m_pxCurrentScreen)->m_pxText, entry, offset);
  return 1;
}

// Acts only on a first result of 1. It also serves the message for a full collection, which is
// opened without leaving the machine state, so setting that state again changes nothing there.
void CGameMode_Shop::MessageCallback(const char*, int32_t* result, void* user) {
  auto* shop = static_cast<CGameMode_Shop*>(user);
  if (!shop || !result || result[0] != 1) return;
  if (shop->m_pxPrize) shop->m_pxPrize->ShowNode(0);
  shop->m_nState = SHOPSTATE_MACHINE;
}

void CGameMode_Shop::ShopFadeCallback(EScreenFadeReason reason, void* user) {
  auto* shop = static_cast<CGameMode_Shop*>(user);
  if (reason != SCREENFADE_COMPLETED || !shop) return;
  // The shop leaves the mode stack before the front end is pushed, and the shop pointer is not
  // used after this call.
  if (feModeStack) feModeStack->ExtractMode(shop, nullptr);
  g_globalData.PushFullFrontEnd();
}

void CGameMode_Shop::Input(int player) {
  CGameMode_WorldBase::Input(player);
  const CFController* c = m_pxController;
  // States without a case ignore the buttons. That is what keeps a second purchase or an exit from
  // starting while tokens are draining or a prize is being shown.
  switch (m_nState) {
    case SHOPSTATE_MACHINE: JellyJumbleInput(); break;
    case SHOPSTATE_BROWSING: ConceptViewerInput(); break;
    case SHOPSTATE_ZOOMEDIN:
      if (gPauseChannelPressed(c, 3)) {
        menuSound("s_cancel.wav");
        m_fTimer = 0.0f;
        m_nState = SHOPSTATE_ZOOMINGOUT;
        SetHintStringMode(SHOPHINTS_PICTURE);
      }
      break;
    case SHOPSTATE_PLAYING: MusicPlaybackInput(); break;
    default: break;
  }
}

// The channels are tested in a fixed order and one press is handled per call: buying wins over
// leaving, and leaving over the move to the gallery.
void CGameMode_Shop::JellyJumbleInput() {
  const CFController* c = m_pxController;
  if (gPauseChannelPressed(c, 2)) {
    menuSound("s_select.wav");
    if (AllPrizesOwned()) {
      OpenMessage("BONUS_UNLOCK_ALL_DONE", 0);
    } else if (tokens() >= kPrice) {
      m_nState = SHOPSTATE_PAYING;
      const uint32_t suck = g_globalData.m_aunFixedNameCRCs[CStringCRC::JUMBLESUCK];
      for (CFWorldNodeProp* prop : {m_pxMachine, m_pxMachineOperator})
        gPlayPropAnim(prop, suck, FANIMLOOP_ONCE, 0.05f, 1.0f, 0.0f);
      // No tokens are taken here. Lowering the target is what makes the paying state drain them,
      // so the check against the price must come before it.
      m_nTargetZCount -= kPrice;
      if (m_pxZCount) m_pxZCount->AlterToScale(1.1f, 1.1f, 0.5f, 0, 0);
    }
    return;
  }
  if (gPauseChannelPressed(c, 3)) {
    LeaveShop();
    return;
  }
  if (gPauseChannelPressed(c, 4)) {
    menuSound("s_move.wav");
    m_nState = SHOPSTATE_PANTOGALLERY;
    // The pan starts from zeroed time and camera offsets, so nothing carries over from an earlier
    // trip to the gallery.
    m_fPanTimer = m_fCameraX = m_fCameraZ = 0.0f;
    fadeTo(m_pxZCount, 0, 0.5f);
    fadeTo(m_pxZIcon, 0, 0.5f);
    setHint(m_pxTitle, "MENU_SHOP_CONCEPT_VIEWER");
    setHint(m_pxRotateHint, "MENU_SHOP_MOVETOSHOP");
    setHint(m_pxSelectHint, "MENU_SHOP_ZOOMIN");
    fadeTo(m_pxSelectHint, 127, 0.5f);
    fadeTo(m_pxCost, 0, 0.5f);
  }
}

void CGameMode_Shop::LeaveShop() {
  menuSound("s_cancel.wav");
  stopShopMusic();
  stopMachineSound();
  CLoadSaveManager* saves = g_globalData.m_pxLoadSaveManager;
  // A save is worth making only if a prize was won on this visit, and it also needs a save slot in
  // use and a save manager; otherwise the exit goes straight to the fade.
  if (m_boPrizeWon && (g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) && saves) {
    saves->Begin(LOADSAVE_SAVE, LOADSAVEMODE_SHOP, this);
    m_nState = SHOPSTATE_SAVING;
    return;
  }
  m_nState = SHOPSTATE_LEAVING;
}

void CGameMode_Shop::SetHintStringMode(EShopHintStringMode mode) {
  const bool rich = tokens() >= kPrice;
  switch (mode) {
    case SHOPHINTS_MACHINE:
      setHint(m_pxTitle, "MENU_SHOP_JELLY_TITLE");
      fadeTo(m_pxTitle, 127, 0.5f);
      setHint(m_pxBackHint, "MENU_BUTTON_BACK");
      fadeTo(m_pxBackHint, 127, 0.5f);
      setHint(m_pxSelectHint, "MENU_SHOP_BUY");
      // The buy hint fades out when the tokens do not cover the price, the same test that
      // JellyJumbleInput makes before it sells.
      fadeTo(m_pxSelectHint, rich ? 127 : 0, 0.5f);
      fadeTo(m_pxCost, 127, 0.5f);
      setHint(m_pxRotateHint, "MENU_SHOP_MOVETOCONCEPT");
      fadeTo(m_pxRotateHint, 127, 0.5f);
      showNumber(m_pxZCount, tokens());
      fadeTo(m_pxZCount, 127, 1.0f);
      fadeTo(m_pxZIcon, 127, 1.0f);
      fadeTo(m_pxPlayHint, 0, 0.5f);
      break;
    case SHOPHINTS_PICTURE:
    case SHOPHINTS_TRACK: {
      const bool pictures = mode == SHOPHINTS_PICTURE;
      setTitleForGallery();
      fadeTo(m_pxTitle, 127, 0.5f);
      setHint(m_pxBackHint, "MENU_BUTTON_BACK");
      fadeTo(m_pxBackHint, 127, 0.5f);
      // The select hint appears only for something already owned, so m_nCurrentGallery and the
      // picture or track index must be up to date before this mode is set.
      const bool owned = pictures ? PictureOwned(m_nCurrentGallery, m_nPicture) : TrackOwned(m_nCurrentGallery, m_nTrack);
      setHint(m_pxSelectHint, pictures ? "MENU_SHOP_ZOOMIN" : "MENU_BUTTON_PLAY");
      fadeTo(m_pxSelectHint, owned ? 127 : 0, 0.5f);
      setHint(m_pxRotateHint, "MENU_SHOP_MOVETOSHOP");
      fadeTo(m_pxRotateHint, 127, 0.5f);
      // Coming from the machine, the price and token counter have to go; for a track they are left
      // as they are.
      if (pictures) {
        fadeTo(m_pxCost, 0, 0.5f);
        fadeTo(m_pxZCount, 0, 1.0f);
        fadeTo(m_pxZIcon, 0, 1.0f);
      }
      fadeTo(m_pxPlayHint, 0, 0.5f);
      break;
    }
    case SHOPHINTS_ZOOMED:
    case SHOPHINTS_PLAYING:
      fadeTo(m_pxTitle, 0, 0.5f);
      setHint(m_pxBackHint, mode == SHOPHINTS_ZOOMED ? "MENU_SHOP_ZOOMOUT" : "MENU_BUTTON_STOP");
      fadeTo(m_pxBackHint, 127, 0.5f);
      fadeTo(m_pxSelectHint, 0, 0.5f);
      fadeTo(m_pxRotateHint, 0, 0.5f);
      fadeTo(m_pxPlayHint, 0, 0.5f);
      break;
  }
}

void CGameMode_Shop::setHint(CFWorldNodeStringOverlay* hint, const char* entry) {
  if (!hint) return;
  // A missing entry leaves the text as it was.
  if (const unsigned short* text = g_globalData.GetStringByCRC(bkStringCRC(entry, 0), 0, 0)) hint->SetString(text);
}

void CGameMode_Shop::fadeTo(CFWorldNodeOverlay* overlay, int alpha, float time) {
  if (!overlay) return;
  overlay->ShowNode(1);
  overlay->AlterToAlpha(uint8_t(alpha), time, 0);
}

void CGameMode_Shop::setTitleForGallery() {
  if (!m_pxTitle) return;
  // The prefix and the gallery number share the title's 40 bytes; what is past them is cut.
  char narrow[kTitleBytes + 24];
  std::snprintf(narrow, sizeof narrow, "%s (%d/%d)", m_szTitlePrefix, m_nCurrentGallery + 1, kGalleries);
  unsigned short wide[kTitleBytes];
  int i = 0;
  // The step through unsigned char keeps codes above 127 intact where char is signed: 0xE9 stays
  // 233 instead of becoming 65513. A prefix of 39 characters fills the title and pushes the
  // gallery number out entirely.
  for (; narrow[i] && i < kTitleBytes - 1; ++i) wide[i] = static_cast<unsigned char>(narrow[i]);
  wide[i] = 0;
  m_pxTitle->SetString(wide);
}

void CGameMode_Shop::startShopMusic() {
  // The stream lives in its own package, so playback is requested only after that package has
  // loaded.
  if (feStreamHandler && feStreamHandler->LoadStreamPackage(kShopMusicPackage))
    if (CMusicHandler* music = g_globalData.m_pxMusicHandler)
      music->PlayStream(bkStringCRC(kShopMusic, 0), 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CGameMode_Shop::stopShopMusic() {
  // Playback is stopped before the package that holds its stream is removed.
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler) {
    music->StopAndForget(1.0f);
  }
  if (feStreamHandler) feStreamHandler->RemoveStreamPackage(kShopMusicPackage);
}

void CGameMode_Shop::startMachineSound() {
  // A non-zero handle means the loop is already playing, so repeated calls do not stack a second
  // one; stopMachineSound sets it back to zero.
  if (!m_pxSFXManager || m_nMachineSound) return;
  CFTransform* at = m_pxMachine ? m_pxMachine->currentTransform : nullptr;
  m_nMachineSound = m_pxSFXManager->PlayPositionalRangeSound(bkStringCRC(kMotorLoop, 0), 255, 1, 250.0f, 500.0f, at,
                                                             at ? at->position : nullptr, 0, 0, 0, 0, 0.0f);
}

void CGameMode_Shop::stopMachineSound() {
  if (m_pxSFXManager && m_nMachineSound) m_pxSFXManager->StopSound(m_nMachineSound);
  m_nMachineSound = 0;
}

void CGameMode_Shop::setCamera(float x, float y, float z, bool withY) {
  if (!m_pxCamera) return;
  // Current and next transforms get the same position, so the two do not disagree after a jump.
  // With withY false the camera keeps its height.
  for (CFTransform* t : {m_pxCamera->currentTransform, m_pxCamera->nextTransform}) {
    if (!t) continue;
    t->position[0] = x;
    if (withY) t->position[1] = y;
    t->position[2] = z;
    t->flags |= FTRANSFORM_CHANGED;
  }
}

void CGameMode_Shop::moveCameraToward(const float* point) {
  if (!m_pxCamera) return;
  for (CFTransform* t : {m_pxCamera->currentTransform, m_pxCamera->nextTransform}) {
    if (!t) continue;
    // Covers a tenth of the remaining distance per call: from 0 towards 100 it reaches 10, 19,
    // then 27.1. It nears the point without landing on it exactly, and its speed depends on how
    // often it is called, as no frame time enters.
    for (int k = 0; k < 3; ++k) t->position[k] += (point[k] - t->position[k]) * 0.1f;
    t->flags |= FTRANSFORM_CHANGED;
  }
}

void CGameMode_Shop::updateArrowRestore() {
  // One-shot: the flag arms the timer, and once the time has run out it is cleared first, so the
  // scales and fades below are started once and not on every update.
  if (!m_boArrowRestorePending) return;
  m_fArrowRestoreTimer -= CFSystem::deltaTSeconds;
  if (m_fArrowRestoreTimer > 0.0f) return;
  m_boArrowRestorePending = 0;
  for (CFWorldNodeOverlay* arrow : {m_pxUpArrow, m_pxDownArrow})
    if (arrow) arrow->AlterToScale(1.0f, 1.0f, 0.25f, 0, 0);
  fadeTo(m_pxFilmStrip, 127, 0.25f);
  for (CFWorldNodeOverlay* icon : m_apxIcons) fadeTo(icon, 127, 0.25f);
}
