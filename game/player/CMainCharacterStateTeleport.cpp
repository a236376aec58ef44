/*
 * Runs a teleport as a sequence of flags polled by the update. Gaining focus starts a fade to
 * black; once it is done, the update moves the player and starts a second fade that reports back
 * through the callback. When finished is set, an update opens the countdown page if asked and
 * picks the next state. Controller checks go off on entry and return when the second fade
 * completes, or at once without a screen fade.
 */
#include "game/player/CMainCharacterStateTeleport.h"

#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PauseMenuHooks.h"
#include "game/player/CPropMainCharacter.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"

namespace {
constexpr float kOneYear = 31536000.0f;  // seconds: invulnerable until the state ends
constexpr int32_t kGiantLevelKind = 7;
constexpr int32_t kLastPlainLevelKind = 2;

bool onFoot() { return CPropMainCharacter::WorldGameType() == MAINCHARACTER_ON_FOOT; }

void setBodyHeld(CPropMainCharacter* p, bool hold) {
  if (_TBBody* b = *p->bodyHandle) b->flags = hold ? b->flags | BBODYFLAG_NOGRAVITY : b->flags & ~BBODYFLAG_NOGRAVITY;
}

/// The level's warp-in effect (a teleport beam where a level has one) started where the player stands.
void warpEffectAtPlayer(const CPropMainCharacter* p) {
  CFWorldNode* n = g_globalData.m_pxGeneralWarpInEffect;
  // The type test also guards the cast to an effect node below.
  if (!n || n->type != FNODETYPE_EFFECT || !n->currentTransform || !p->currentTransform) return;
  for (int k = 0; k < 3; ++k) n->currentTransform->position[k] = p->currentTransform->position[k];
  n->Teleport();
  static_cast<CFWorldNodeEffect*>(n)->Restart();
}

/// Black reached after a fade to black, clear after one from black; anything else counts as done.
bool fadeOutDone(const CGameMode_ScreenFade* f) {
  if (f->m_eFadeType == FADETYPE_TOBLACK) return f->m_fLevel >= 1.0f;
  if (f->m_eFadeType == FADETYPE_FROMBLACK) return f->m_fLevel <= 0.0f;
  return true;
}
}  // namespace

void CMainCharacterStateTeleport::GainFocus() {
  CPropMainCharacter* p = Player();
  // Entered from itself, it keeps no way back, since returning here would start another teleport;
  // the update then falls back to Move.
  returnState = States()->previousState != this ? States()->previousState : nullptr;
  p->movementFlags &= ~MOVEFLAG_ENABLED;
  warpEffectAtPlayer(p);
  if (onFoot()) {
    p->flashTime = kOneYear;
    p->flashMode = 0;
    p->UpdateFlashState();
    holding = 1;
    p->HoldPlayer(1);
  }
  // No controller checks while the screen is dark; the fade's end turns them on again.
  g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_CONTROLLERCHECKS);
  if (fadeTime < 0.0f) fadeTime = 0.0f;
  if (CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade) f->StartFade(FADETYPE_TOBLACK, fadeTime, nullptr, nullptr);
  fadingOut = 1;
  finished = 0;
  for (float& t : p->flightMessageTimers) t = 0.0f;
  p->flightMessageMask = 0;
}

void CMainCharacterStateTeleport::moveBehindFade() {
  CPropMainCharacter* p = Player();
  if (destination) p->TeleportToNode(destination, true, false);
  warpEffectAtPlayer(p);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (camera && w && w->m_pxCameraManager) w->m_pxCameraManager->SwitchToCamera(camera, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  // Without the menu the state can leave on the next update, while the second fade still runs;
  // with it, leaving waits for the callback.
  finished = showMenu ? 0 : 1;
  fadingOut = 0;
  if (CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade) {
    // Gravity stays off until the fade-in begins or focus is lost, so the body does not fall
    // behind the black screen.
    if (onFoot()) setBodyHeld(p, true);
    f->StartFade(FADETYPE_HOLDBLACK, MAINCHARACTER_TELEPORT_FADE_IN, ScreenFadeCallback, this);
  } else {
    // Nothing to wait for: the fade is as good as done.
    finished = 1;
    g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
  }
}

void CMainCharacterStateTeleport::Update() {
  CPropMainCharacter* p = Player();
  if (fadingOut) {
    const CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade;
    if (f) p->CommonMovement();
    if (!f || fadeOutDone(f)) moveBehindFade();
    return;
  }
  if (!finished) return;
  if (showMenu) {
    CFMode* menu = g_globalData.m_pxPauseMenu;
    if (gPauseMenuOpen(menu, PAUSEPAGE_COUNTDOWN)) gPauseMenuSetupPage(menu, PAUSEPAGE_COUNTDOWN);
    showMenu = 0;
  }
  // Kind 7 goes to GiantSnivvet and kinds 0 to 2 to Move; another, such as 3 or -1, goes back to
  // the state kept on entry, or to Move if there is none.
  const int32_t kind = p->LevelKind();
  if (kind == kGiantLevelKind)
    States()->ChangeToState(&p->states.GiantSnivvet);
  else if (kind >= 0 && kind <= kLastPlainLevelKind)
    States()->ChangeToState(&p->states.Move);
  else
    States()->ChangeToState(returnState ? returnState : &p->states.Move);
}

void CMainCharacterStateTeleport::ScreenFadeCallback(EScreenFadeReason reason, void* data) {
  auto* s = static_cast<CMainCharacterStateTeleport*>(data);
  if (reason == SCREENFADE_STARTFADEIN) {
    if (onFoot()) setBodyHeld(s->Player(), false);
    s->fadingOut = 0;
  } else if (reason == SCREENFADE_COMPLETED) {
    // This can arrive after the state was left; the next entry clears the flag again.
    s->finished = 1;
    g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
  }
}

void CMainCharacterStateTeleport::LoseFocus() {
  CPropMainCharacter* p = Player();
  if (onFoot()) {
    p->flashTime = 0.0f;
    p->flashMode = 0;
    p->UpdateFlashState();
  }
  // A body flag held by a fade that never began its fade-in goes too.
  if (holding) {
    // The release follows the hold taken on entry, not the on-foot test, so the two stay paired.
    holding = 0;
    p->HoldPlayer(0);
    setBodyHeld(p, false);
  }
  // Cleared so that a later teleport given no camera does not cut to this one.
  camera = nullptr;
}
