// The shop's second place: the gallery's states, its cursor over five
// pictures and (in the nine level galleries) two tracks, the zoom, the music
// player and the viewer character's reactions.
#include <cmath>
#include <cstdio>

#include "framework/CFController.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CStringCRC.h"
#include "game/hud/frontend/CGameMode_Shop.h"
#include "game/hud/frontend/CRefPointShopConceptViewer.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"
#include "game/props/CPropBase.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeProp.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "world/CFWorldSector.h"

namespace {
// Used only in the two camera pans, where sin(pi/4 * t) makes one quarter wave last two seconds.
constexpr float kPi = 3.14159265f;
constexpr float kArrowY = -100.0f;
constexpr float kLoadedArrowX = -189.0f;
constexpr float kMutedScale = 0.25f;

// S scared, K shock, H happy: pictures 1-5 of galleries 1-17.
constexpr const char kReactions[CGameMode_Shop::kGalleries][6] = {
    "SKSHK", "SKSSS", "SSKSH", "SKHHK", "SKSHK", "SHSHH", "HKSHK", "SSKSS", "SSKSK",
    "HSSHS", "KSSKS", "KSSHS", "KSKHS", "SKKSK", "HKSSK", "SHKSS", "KSKHS"};

// Gallery indexes 9 to 16 have no tracks, so the cursor, the icons and ShowConceptItems ask this
// before they bring up a track slot.
bool extraGallery(int gallery) { return gallery >= CGameMode_Shop::kLevelGalleries; }

void menuSound(const char* name) {
  if (!gPauseMenuControllerStatusShown(g_globalData.m_pxPauseMenu)) gPauseMenuSound(name);
}

bool pressed(const CFController* c, int channel) { return gPauseChannelPressed(c, channel); }

int32_t value(const CFController* c, int channel) {
  const _TBIInputChannel* ch = c ? c->Channel(channel) : nullptr;
  return ch ? ch->value : 0;
}

CFWorldNodeTextureOverlay* asTextureOverlay(CFWorldNodeOverlay* overlay) {
  return dynamic_cast<CFWorldNodeTextureOverlay*>(overlay);
}

float musicScale() {
  const CMusicHandler* music = g_globalData.m_pxMusicHandler;
  return music && music->m_boMuted ? kMutedScale : 1.0f;
}
}  // namespace

// Turns the letter table into animation CRCs, one for each picture at 5g + i, the index
// SetCurrentTexture reads back. Gallery 2 with picture 3 is the second-last letter of SSKSH, an S,
// so entry 13 gets MOLLET_SCARED.
void CGameMode_Shop::SetupMolletAnims() {
  const uint32_t* crcs = g_globalData.m_aunFixedNameCRCs;
  for (int g = 0; g < kGalleries; ++g)
    for (int i = 0; i < kPictures; ++i) {
      const char r = kReactions[g][i];
      // A letter other than S or K counts as happy, so a mistyped letter in the table shows no
      // error.
      const int row = r == 'S' ? CStringCRC::MOLLET_SCARED : r == 'K' ? CStringCRC::MOLLET_SHOCK : CStringCRC::MOLLET_HAPPY;
      g_aunMolletImageAnims[kPictures * g + i] = crcs[row];
    }
}

// The first bit of the current gallery's pictures and of its tracks. Index 2 gives 63 and 25.
// Index 16 gives pictures 133 to 137, and 137 is the last of the 121 prize bits counted from 17.
// Both follow m_nCurrentGallery, so this must run after each change of it.
void CGameMode_Shop::setBitBases() {
  m_nPictureBitBase = 53 + 5 * m_nCurrentGallery;
  m_nTrackBitBase = 21 + 2 * m_nCurrentGallery;
}

void CGameMode_Shop::requestGallerySector(int gallery, int needed) {
  // A world with fewer gallery sectors than galleries leaves the rest without pictures.
  if (gallery < 0 || gallery >= m_nGallerySectors || !m_ppxGallerySectors[gallery]) return;
  m_ppxGallerySectors[gallery]->SetPackageNeeded(needed);
}

// A gallery without a sector reports loaded, since nothing will arrive for it; otherwise
// SHOPSTATE_GALLERYLOADING would wait for ever.
bool CGameMode_Shop::galleryLoaded(int gallery) const {
  if (gallery < 0 || gallery >= m_nGallerySectors || !m_ppxGallerySectors[gallery]) return true;
  return m_ppxGallerySectors[gallery]->IsLoaded() != 0;
}

// Stricter than PictureOwned: an owned picture whose gallery has no sector counts as locked, as
// there is no texture to show for it.
bool CGameMode_Shop::pictureShown(int picture) const {
  const int g = m_nCurrentGallery;
  return g >= 0 && g < m_nGallerySectors && m_ppxGallerySectors[g] && PictureOwned(g, picture);
}

// Fills the five current texture slots from m_apxGalleryTextures and registers a client only when
// that gallery has none yet. Each slot is cleared first, so a gallery without a sector does not
// show the last one's pictures.
void CGameMode_Shop::registerGalleryPictures() {
  const bool present = m_nCurrentGallery >= 0 && m_nCurrentGallery < m_nGallerySectors &&
                       m_ppxGallerySectors[m_nCurrentGallery];
  const unsigned int package = present ? fSectorLocation(m_ppxGallerySectors[m_nCurrentGallery]) : 0u;
  for (int i = 0; i < kPictures; ++i) {
    m_apxConceptTextures[i] = nullptr;
    if (!present) continue;
    // A gallery seen before keeps the clients it registered then.
    CFTextureResource*& kept = m_apxGalleryTextures[kPictures * m_nCurrentGallery + i];
    if (!kept) {
      char name[24];
      // Names count from 1: gallery index 3 with picture 1 gives L4_Concept02. The longest,
      // L17_Concept05, takes 14 bytes with its terminator and fits the 24.
      std::snprintf(name, sizeof name, "L%d_Concept0%d", m_nCurrentGallery + 1, i + 1);
      kept = static_cast<CFTextureResource*>(fRegisterResourceClientEx(GAME_NEW CFTextureResource(package, name), this,
                                                                       package, package, FDEPLOY_FIRST, 0));
    }
    m_apxConceptTextures[i] = kept;
  }
}

// Picture slots are 74 units apart: picture 0 is at -193 and picture 4 at 103. The track slots
// keep that spacing but start at 173.62.
void CGameMode_Shop::moveArrowToPicture(int picture, float time) {
  if (m_pxArrow) m_pxArrow->AlterToPosition(-193.0f + 74.0f * float(picture), kArrowY, time, 0, 0);
}

void CGameMode_Shop::moveArrowToTrack(int track, float time) {
  if (m_pxArrow) m_pxArrow->AlterToPosition(173.62f + 74.0f * float(track), kArrowY, time, 0, 0);
}

void CGameMode_Shop::updateGallery() {
  const float dt = CFSystem::deltaTSeconds;
  switch (m_nState) {
    // A quarter sine eases the camera out over two seconds. After one second s is about 0.707, so
    // x is about -707 and z about -44.
    case SHOPSTATE_PANTOGALLERY: {
      m_fPanTimer += dt;
      const float s = std::sin(kPi / 4.0f * m_fPanTimer);
      m_fCameraX = -1000.0f * s;
      m_fCameraZ = -25.0f - 27.0f * s;
      if (m_fPanTimer >= 2.0f) {
        // The end point is set exactly because the last frame usually runs past two seconds, where
        // the sine is already falling again.
        m_fCameraX = -1000.0f;
        m_fCameraZ = -52.0f;
        m_nState = SHOPSTATE_STARTGALLERY;
        m_nPicture = 0;
        m_nRow = 0;
        fadeTo(m_pxLoadingText, 127, 0.5f);
        fadeTo(m_pxArrow, 127, 0.5f);
        if (m_pxArrow) m_pxArrow->AlterToPosition(kLoadedArrowX, kArrowY, 0.0f, 0, 0);
        fadeTo(m_pxUpArrow, 127, 0.5f);
        fadeTo(m_pxDownArrow, 127, 0.5f);
        m_fTimer = 0.0f;
      }
      setCamera(m_fCameraX, 0.0f, m_fCameraZ, false);
      break;
    }
    case SHOPSTATE_STARTGALLERY:
      m_fTimer += dt;
      if (m_fTimer <= 0.5f) break;
      // A second visit lets the last one's sectors go and starts at gallery 1 again.
      for (int g : {m_nPreviousGallery, m_nCurrentGallery, m_nNextGallery}) requestGallerySector(g, 0);
      m_nPreviousGallery = kGalleries - 1;
      m_nCurrentGallery = 0;
      m_nNextGallery = 1;
      // This has to follow the release loop above: a gallery can be in both sets, and releasing it
      // last would undo the new request. On a first visit the old indexes are -1 and
      // requestGallerySector ignores them.
      for (int g : {m_nPreviousGallery, m_nCurrentGallery, m_nNextGallery}) requestGallerySector(g, 1);
      setBitBases();
      m_nState = SHOPSTATE_GALLERYLOADING;
      for (CFWorldNodeOverlay* o : {m_pxFilmStrip, m_pxArrow, m_pxUpArrow, m_pxDownArrow}) fadeTo(o, 127, 0.5f);
      break;
    case SHOPSTATE_GALLERYLOADING:
      if (!galleryLoaded(m_nPreviousGallery) || !galleryLoaded(m_nCurrentGallery) || !galleryLoaded(m_nNextGallery))
        break;
      // The order matters: registerGalleryPictures fills the slots, the cursor goes to picture 0,
      // and only then can SetCurrentTexture show that slot. Setting the row to 0 also takes the
      // cursor off the track slots before an extra gallery comes up.
      registerGalleryPictures();
      m_nPicture = 0;
      m_nRow = 0;
      if (m_pxArrow) m_pxArrow->AlterToPosition(kLoadedArrowX, kArrowY, 0.0f, 0, 0);
      SetCurrentTexture();
      SetupLockedIcons();
      m_fTimer = 0.0f;
      for (int i = 0; i < kIcons; ++i) fadeTo(m_apxIcons[i], i >= kPictures && extraGallery(m_nCurrentGallery) ? 0 : 127, 0.5f);
      fadeTo(m_pxLoadingText, 0, 0.5f);
      bkPrintf("CGameMode_Shop: gallery %d loaded\n", m_nCurrentGallery + 1);
      m_nState = SHOPSTATE_GALLERYSHOWN;
      break;
    case SHOPSTATE_GALLERYSHOWN:
      m_fTimer += dt;
      if (m_fTimer <= 0.5f) break;
      m_fTimer = 0.0f;
      m_nState = SHOPSTATE_BROWSING;
      setTitleForGallery();
      fadeTo(m_pxTitle, 127, 0.5f);
      break;
    // switchGallery has released the old previous sector; a new one is requested only once that
    // has gone, which holds the shop to three gallery sectors. Then the ring turns one step: 16,
    // 0, 1 becomes 0, 1, 2 and only gallery 2 is requested.
    case SHOPSTATE_NEXTGALLERY:
      // A gallery index past the sectors counts as loaded, so the second test lets it through; the
      // first alone would never pass.
      if (!galleryLoaded(m_nPreviousGallery) || m_nPreviousGallery >= m_nGallerySectors) {
        m_nPreviousGallery = m_nCurrentGallery;
        m_nCurrentGallery = m_nNextGallery;
        m_nNextGallery = (m_nNextGallery + 1) % kGalleries;
        setBitBases();
        requestGallerySector(m_nNextGallery, 1);
        m_nState = SHOPSTATE_GALLERYLOADING;
      }
      break;
    // The same step the other way: 16, 0, 1 becomes 15, 16, 0, and only gallery 15 is requested.
    case SHOPSTATE_PREVIOUSGALLERY:
      if (!galleryLoaded(m_nNextGallery) || m_nNextGallery >= m_nGallerySectors) {
        m_nNextGallery = m_nCurrentGallery;
        m_nCurrentGallery = m_nPreviousGallery;
        m_nPreviousGallery = m_nPreviousGallery == 0 ? kGalleries - 1 : m_nPreviousGallery - 1;
        setBitBases();
        requestGallerySector(m_nPreviousGallery, 1);
        m_nState = SHOPSTATE_GALLERYLOADING;
      }
      break;
    case SHOPSTATE_ZOOMINGIN:
    case SHOPSTATE_ZOOMINGOUT: {
      const bool in = m_nState == SHOPSTATE_ZOOMINGIN;
      m_fTimer += dt;
      moveCameraToward(in ? m_afZoomInPoint : m_afZoomOutPoint);
      if (m_fTimer < 1.0f) break;
      m_fTimer = 0.0f;
      if (in) {
        m_nState = SHOPSTATE_ZOOMEDIN;
        break;
      }
      ShowConceptItems(1, 0.2f);
      m_nState = SHOPSTATE_BROWSING;
      for (CFWorldNodeOverlay* o : {static_cast<CFWorldNodeOverlay*>(m_pxSelectHint),
                                    static_cast<CFWorldNodeOverlay*>(m_pxRotateHint),
                                    static_cast<CFWorldNodeOverlay*>(m_pxTitle)})
        fadeTo(o, 127, 0.5f);
      break;
    }
    case SHOPSTATE_PLAYING:
      startTrackWhenLoaded();
      break;
    case SHOPSTATE_BACKTOMACHINE:
      m_fTimer += dt;
      // Half a second lets the fades started by ConceptViewerInput end before the picture is
      // hidden and the texts change to the machine's.
      if (m_fTimer <= 0.5f) break;
      if (m_pxPicture) m_pxPicture->m_boVisible = 0;
      m_nState = SHOPSTATE_PANBACK;
      m_fPanTimer = 0.0f;
      m_fCameraX = -1000.0f;
      setHint(m_pxTitle, "MENU_SHOP_JELLY_TITLE");
      setHint(m_pxRotateHint, "MENU_SHOP_MOVETOCONCEPT");
      setHint(m_pxSelectHint, "MENU_SHOP_BUY");
      fadeTo(m_pxSelectHint, m_nTargetZCount >= kPrice ? 127 : 0, 0.5f);
      break;
    case SHOPSTATE_PANBACK: {
      m_fPanTimer += dt;
      const float s = std::sin(kPi / 4.0f * m_fPanTimer);
      m_fCameraX = -1000.0f + 1000.0f * s;
      m_fCameraZ = -52.0f + 27.0f * s;
      if (m_fPanTimer >= 2.0f) {
        m_fCameraX = 0.0f;
        m_fCameraZ = -25.0f;
        m_nState = SHOPSTATE_MACHINE;
        SetHintStringMode(SHOPHINTS_MACHINE);
      }
      setCamera(m_fCameraX, 0.0f, m_fCameraZ, false);
      break;
    }
    default:
      break;
  }
}

// Treats the seven icons as one line, pictures 0 to 4 and then tracks 0 and 1, kept as m_nRow and
// an index. The ends do not wrap: left on picture 0 and right on track 1 do nothing. Row and index
// change before SetCurrentTexture, which reads both.
void CGameMode_Shop::ConceptViewerInput() {
  const CFController* c = m_pxController;
  if (pressed(c, 3)) {
    LeaveShop();
    return;
  }
  if (pressed(c, 2)) {
    menuSound("s_select.wav");
    ShowContent();
  }
  if (pressed(c, 0)) {
    const bool right = value(c, 0) > 0;
    if (m_nRow == 0 && right) {
      if (m_nPicture + 1 >= kPictures) {
        m_nPicture = kPictures - 1;
        if (!extraGallery(m_nCurrentGallery)) {
          menuSound("s_move.wav");
          m_nRow = 1;
          m_nTrack = 0;
          moveArrowToTrack(0, SHOP_CURSOR_MOVE_DURATION);
          SetHintStringMode(SHOPHINTS_TRACK);
          SetCurrentTexture();
        }
      } else {
        ++m_nPicture;
        menuSound("s_move.wav");
        SetHintStringMode(SHOPHINTS_PICTURE);
        SetCurrentTexture();
        moveArrowToPicture(m_nPicture, SHOP_CURSOR_MOVE_DURATION);
      }
    } else if (m_nRow == 1 && right) {
      if (m_nTrack + 1 < kTracks) {
        ++m_nTrack;
        menuSound("s_move.wav");
        SetHintStringMode(SHOPHINTS_TRACK);
        moveArrowToTrack(m_nTrack, SHOP_CURSOR_MOVE_DURATION);
        SetCurrentTexture();
      }
    } else if (m_nRow == 0) {
      if (m_nPicture > 0) {
        --m_nPicture;
        menuSound("s_move.wav");
        SetHintStringMode(SHOPHINTS_PICTURE);
        SetCurrentTexture();
        moveArrowToPicture(m_nPicture, SHOP_CURSOR_MOVE_DURATION);
      }
    } else {
      menuSound("s_move.wav");
      // Track 0 steps to -1 here; the index is set back to 0 before anything reads it.
      if (--m_nTrack < 0) {
        m_nRow = 0;
        m_nTrack = 0;
        m_nPicture = kPictures - 1;
        moveArrowToPicture(m_nPicture, SHOP_CURSOR_MOVE_DURATION);
        SetCurrentTexture();
        SetHintStringMode(SHOPHINTS_PICTURE);
      } else {
        SetHintStringMode(SHOPHINTS_TRACK);
        moveArrowToTrack(m_nTrack, SHOP_CURSOR_MOVE_DURATION);
        SetCurrentTexture();
      }
    }
  }
  if (pressed(c, 1)) {
    // Positive is up, which goes to the previous gallery. The return leaves channel 5 unread in
    // this frame, so the state set by the switch stands.
    switchGallery(value(c, 1) > 0);
    return;
  }
  if (pressed(c, 5)) {
    menuSound("s_move.wav");
    m_nState = SHOPSTATE_BACKTOMACHINE;
    m_fTimer = 0.0f;
    if (m_pxPicture) m_pxPicture->StartFadeOut();
    for (CFWorldNodeOverlay* o : {m_pxArrow, m_pxUpArrow, m_pxDownArrow}) fadeTo(o, 0, 0.0f);
    fadeTo(m_pxFilmStrip, 0, 0.5f);
    for (CFWorldNodeOverlay* icon : m_apxIcons) fadeTo(icon, 0, 0.5f);
    fadeTo(m_pxLockedText, 0, 0.5f);
    fadeTo(m_pxLoadingText, 0, 0.5f);
  }
}

// Releases the neighbour on the far side: going up from 16, 0, 1 lets gallery 1 go, as 15, 16 and
// 0 are wanted next. The three indexes are not moved here but in the state set below, after that
// sector has gone.
void CGameMode_Shop::switchGallery(bool up) {
  menuSound("s_move.wav");
  requestGallerySector(up ? m_nNextGallery : m_nPreviousGallery, 0);
  fadeTo(m_pxLoadingText, 127, 0.0f);
  if (m_pxPicture) m_pxPicture->StartFadeOut();
  fadeTo(m_pxLockedText, 0, 0.0f);
  setTitleForGallery();
  m_nState = up ? SHOPSTATE_PREVIOUSGALLERY : SHOPSTATE_NEXTGALLERY;
  m_boArrowRestorePending = 1;
  m_fArrowRestoreTimer = 0.25f;
  if (CFWorldNodeOverlay* arrow = up ? m_pxUpArrow : m_pxDownArrow) arrow->AlterToScale(1.3f, 1.3f, 0.25f, 0, 0);
  fadeTo(m_pxFilmStrip, 0, 0.25f);
  for (CFWorldNodeOverlay* icon : m_apxIcons) fadeTo(icon, 0, 0.25f);
}

// Brings the viewer in line with the cursor: an owned item plays the character's clip and shows
// the select hint, a locked one shows the locked text. A track has no picture, so it hides the
// picture either way.
void CGameMode_Shop::SetCurrentTexture() {
  const int g = m_nCurrentGallery;
  auto reveal = [&](bool owned) {
    fadeTo(m_pxLockedText, owned ? 0 : 127, 0.5f);
    fadeTo(m_pxSelectHint, owned ? 127 : 0, 0.5f);
  };
  if (m_nRow == 0) {
    const bool owned = pictureShown(m_nPicture);
    if (owned) {
      if (g >= 0)
        gPlayPropAnim(m_pxViewerCharacter, g_aunMolletImageAnims[kPictures * g + m_nPicture], FANIMLOOP_ONCE, 0.5f,
                      1.0f, 0.0f);
      CFTextureResource* client = m_apxConceptTextures[m_nPicture];
      if (m_pxPicture) m_pxPicture->ShowPicture(client ? client->texture : nullptr);
    } else if (m_pxPicture) {
      m_pxPicture->m_boVisible = 0;
    }
    reveal(owned);
  } else {
    const bool owned = TrackOwned(g, m_nTrack);
    if (owned)
      gPlayPropAnim(m_pxViewerCharacter, g_globalData.m_aunFixedNameCRCs[CStringCRC::MOLLET_DANCE],
                    FANIMLOOP_LOOP_RANDOM, 0.5f, 1.0f, 0.0f);
    if (m_pxPicture) m_pxPicture->m_boVisible = 0;
    reveal(owned);
  }
  m_fTimer = 0.0f;
}

void CGameMode_Shop::SetupLockedIcons() {
  const int g = m_nCurrentGallery;
  for (int i = 0; i < kPictures; ++i)
    if (CFWorldNodeTextureOverlay* icon = asTextureOverlay(m_apxIcons[i]))
      icon->SetTexture(pictureShown(i) ? m_pxColourConcept : m_pxGrayConcept);
  for (int t = 0; t < kTracks; ++t) {
    CFWorldNodeOverlay* icon = m_apxIcons[kPictures + t];
    if (extraGallery(g)) {
      fadeTo(icon, 0, 0.5f);
      continue;
    }
    fadeTo(icon, 127, 0.5f);
    if (CFWorldNodeTextureOverlay* texture = asTextureOverlay(icon))
      texture->SetTexture(TrackOwned(g, t) ? m_pxColourNote : m_pxGrayNote);
  }
}

void CGameMode_Shop::ShowConceptItems(int show, float time) {
  const int alpha = show ? 127 : 0;
  for (CFWorldNodeOverlay* o : {m_pxFilmStrip, m_pxArrow, m_pxUpArrow, m_pxDownArrow}) fadeTo(o, alpha, time);
  for (CFWorldNodeOverlay* icon : m_apxIcons) fadeTo(icon, alpha, time);
  // The loop above fades the track icons along with the rest, so an extra gallery sends its two
  // back to 0 afterwards.
  if (extraGallery(m_nCurrentGallery))
    for (int t = 0; t < kTracks; ++t) fadeTo(m_apxIcons[kPictures + t], 0, time);
}

void CGameMode_Shop::enableMachine(int on) {
  for (CFWorldNodeProp* prop : {m_pxMachine, m_pxMachineOperator})
    if (prop) prop->EnableNode(on);
}

// A picture starts the zoom; a track first silences the shop's music and the machine. A locked
// item returns before anything changes.
void CGameMode_Shop::ShowContent() {
  const int g = m_nCurrentGallery;
  if (m_nRow == 0) {
    if (!pictureShown(m_nPicture)) return;
    ShowConceptItems(0, 0.2f);
    m_nState = SHOPSTATE_ZOOMINGIN;
    m_fTimer = 0.0f;
    SetHintStringMode(SHOPHINTS_ZOOMED);
    return;
  }
  if (!TrackOwned(g, m_nTrack)) return;
  stopShopMusic();
  enableMachine(0);
  stopMachineSound();
  // Gallery 8 with track 1 gives row 17, the last of the 18, so a track may only be played in
  // galleries 0 to 8.
  m_nPlayingRow = 2 * g + m_nTrack;
  m_boTrackWaiting = 1;
  m_nState = SHOPSTATE_PLAYING;
  SetHintStringMode(SHOPHINTS_PLAYING);
  startTrackWhenLoaded();
}

// Both the failure and the success path clear m_boTrackWaiting, so the calls that PLAYING makes
// each frame cannot start the stream twice.
void CGameMode_Shop::startTrackWhenLoaded() {
  if (!m_boTrackWaiting || m_nPlayingRow < 0) return;
  const TShopMusicTrack& track = g_axMusicTracks[m_nPlayingRow];
  if (!feStreamHandler || !feStreamHandler->LoadStreamPackage(track.package)) {
    // Without the track's package the shop stays browsing, its music stopped and the machine off until it is left.
    bkPrintf("CGameMode_Shop: the track's package \"%s\" is not there\n", track.package);
    m_boTrackWaiting = 0;
    m_nPlayingRow = -1;
    m_nState = SHOPSTATE_BROWSING;
    return;
  }
  m_boTrackWaiting = 0;
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // Without a music handler the state stays PLAYING in silence, and channel 3 still leads out.
  if (!music) return;
  const float scale = musicScale();
  music->PlayStream(track.streamCrc, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  if (music->m_pxStreamHandle) {
    // Mutes the four sub-streams, then raises the one the track names; in the other order the loop
    // would mute it as well.
    for (int s = 0; s < 4; ++s) feStreamHandler->SetStreamVolume(music->m_pxStreamHandle, 0.0f, s, 0.0f);
    feStreamHandler->SetStreamVolume(music->m_pxStreamHandle, 1.0f * scale, int(track.subStream), 1.0f);
  }
  bkPrintf("CGameMode_Shop: track %d plays \"%s\"\n", m_nPlayingRow, track.stream);
}

// Undoes what ShowContent did for a track. The stream is stopped before its package is removed,
// and m_nPlayingRow is reset only afterwards because it names that package.
void CGameMode_Shop::MusicPlaybackInput() {
  if (!pressed(m_pxController, 3)) return;
  menuSound("s_cancel.wav");
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (music) {
    music->StopAndForget(1.0f);
  }
  if (m_nPlayingRow >= 0 && feStreamHandler) feStreamHandler->RemoveStreamPackage(g_axMusicTracks[m_nPlayingRow].package);
  m_nPlayingRow = -1;
  m_boTrackWaiting = 0;
  m_nState = SHOPSTATE_BROWSING;
  startShopMusic();
  enableMachine(1);
  startMachineSound();
  SetHintStringMode(SHOPHINTS_TRACK);
}
