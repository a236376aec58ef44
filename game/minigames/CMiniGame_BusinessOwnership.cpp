/*
 * Runs a tug-of-war over a sign as a small state machine: Activate checks the set-up, takes the
 * character, the HUD and the prop and starts the shaking; Update then plays one step a frame until
 * end() settles the result and its text. The meters and the text's CRC are static, one set for the
 * whole class, which Activate refills. Deactivate gives back what Activate took, guided by
 * m_boTaken, so it has to follow a game that was won, lost or cut short.
 */
#include "game/minigames/CMiniGame_BusinessOwnership.h"

#include "actor/actorinstance.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"

const char* const BUSINESSOWNERSHIP_TEXT_SHAKE = "ownership_shake";
const char* const BUSINESSOWNERSHIP_TEXT_WON = "ownership_won";
const char* const BUSINESSOWNERSHIP_TEXT_LOST = "ownership_lost";

uint32_t CMiniGame_BusinessOwnership::ms_unInfoStringCRC = 0;
float CMiniGame_BusinessOwnership::ms_afMeter[2] = {};
float CMiniGame_BusinessOwnership::ms_afMeterMaximum[2] = {BUSINESSOWNERSHIP_TUG_FULL, BUSINESSOWNERSHIP_SECONDS};

namespace {
// The cast makes a link to another kind of node look the same as an empty one: both give null, and
// MissingPart reports both.
CPropMainCharacter* shakerOf(const TECMiniGameBusinessOwnershipParameters* s) {
  return s ? dynamic_cast<CPropMainCharacter*>(s->character.node) : nullptr;
}

CPropBase* signOf(const TECMiniGameBusinessOwnershipParameters* s) {
  return s ? dynamic_cast<CPropBase*>(s->sign.node) : nullptr;
}

void showInfo(uint32_t text) {
  if (text == CMiniGame_BusinessOwnership::ms_unInfoStringCRC) return;
  CMiniGame_BusinessOwnership::ms_unInfoStringCRC = text;
  bkPrintf("BusinessOwnership: info text 0x%08X\n", text);
}
}  // namespace

CMiniGame_BusinessOwnership::CMiniGame_BusinessOwnership() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

const TECMiniGameBusinessOwnershipParameters* CMiniGame_BusinessOwnership::GameSettings() const {
  return fMiniGameBusinessOwnershipSettings(entityClass);
}

// The checks run from the class to what it links to, as the later ones read through it. Activate
// uses the standing point's transform and winSign the sign without testing them again, so any
// further part they come to rely on must be tested here too.
const char* CMiniGame_BusinessOwnership::MissingPart() const {
  const TECMiniGameBusinessOwnershipParameters* s = GameSettings();
  if (!s) return "no business-ownership class";
  if (!shakerOf(s)) return "no main character";
  if (!s->standPoint.node || !s->standPoint.node->currentTransform) return "no standing point";
  if (!signOf(s)) return "no sign";
  return nullptr;
}

// The removed prop: out of play (hidden, disabled, out of the simulation) or back in. The prop has no link of
// its own to another node here, so only the prop itself is switched.
void CMiniGame_BusinessOwnership::takeProp(bool out) {
  const TECMiniGameBusinessOwnershipParameters* s = GameSettings();
  CFWorldNode* prop = s ? s->removedProp.node : nullptr;
  if (!prop) return;
  prop->ShowNode(out ? 0 : 1);
  prop->EnableNode(out ? 0 : 1);
  // The flag is the reverse of the two above: taking the prop out passes 0 to show and enable, but
  // 1 to exclude.
  if (auto* body = dynamic_cast<CFWorldNodeSimulationObject*>(prop)) body->ExcludeFromSimulation(out ? 1 : 0);
}

void CMiniGame_BusinessOwnership::Activate(CMiniGameManager* manager, int difficulty) {
  CMiniGameBase::Activate(manager, difficulty);
  if (const char* missing = MissingPart()) {
    // Logged once a game: the manager ends it at its next update and the level goes on.
    bkPrintf("BusinessOwnership: ERROR - node 0x%08X: %s: the game is skipped\n", nameCrc, missing);
    m_ePhase = BUSINESSOWNERSHIP_OVER;
    m_boFinished = 1;
    m_boWon = 0;
    return;
  }
  const TECMiniGameBusinessOwnershipParameters* s = GameSettings();
  CPropMainCharacter* shaker = shakerOf(s);
  const CFTransform* stand = s->standPoint.node->currentTransform;
  shaker->TeleportToPoint(stand->position, stand->rotation, nullptr);
  // The player's ownership state holds the character still; the shaking, its meters and its end are the game's.
  shaker->stateSystem.ChangeToState(&shaker->states.MiniGame_Ownership);
  COverlayManager* hud = g_globalData.m_pxOverlayManager;
  gHudSuspendHud(hud, 0);
  gHudShowOverlayByType(hud, BUSINESSOWNERSHIP_HUD_METER);
  gHudShowOverlayByType(hud, BUSINESSOWNERSHIP_HUD_INFO);
  takeProp(true);
  if (CProjectileManager* projectiles = g_globalData.m_pxProjectileManager) projectiles->m_nCreationBlocked = 1;
  m_boTaken = 1;
  // Difficulty 2 gives 10 + 5 * 2 = 20 a second, so an unshaken sign is lost in 50 / 20 = 2.5
  // seconds and four shakes a second just hold it. A difficulty below zero counts as 0, for a pull
  // of 10.
  m_fPull = BUSINESSOWNERSHIP_PULL + BUSINESSOWNERSHIP_PULL_PER_DIFFICULTY * float(difficulty < 0 ? 0 : difficulty);
  m_nShakes = 0;
  ms_afMeter[0] = BUSINESSOWNERSHIP_TUG_START;
  ms_afMeter[1] = BUSINESSOWNERSHIP_SECONDS;
  ms_unInfoStringCRC = 0;
  showInfo(bkStringCRC(BUSINESSOWNERSHIP_TEXT_SHAKE, 0));
  m_ePhase = BUSINESSOWNERSHIP_SHAKING;
  bkPrintf("BusinessOwnership: the game begins at difficulty %d\n", difficulty);
}

// One step adds at most one shake, then takes off the pull and the time. The win is tested before
// the loss, so a shake that fills the tug in the very step in which the clock runs out still wins.
void CMiniGame_BusinessOwnership::shake(CPropMainCharacter* shaker) {
  if (shaker->inputWord & INPUT_JUMP_PRESSED) {
    ms_afMeter[0] += BUSINESSOWNERSHIP_SHAKE;
    ++m_nShakes;
  }
  ms_afMeter[0] -= m_fPull * CFSystem::deltaTSeconds;
  ms_afMeter[1] -= CFSystem::deltaTSeconds;
  if (ms_afMeter[0] >= BUSINESSOWNERSHIP_TUG_FULL) {
    ms_afMeter[0] = BUSINESSOWNERSHIP_TUG_FULL;
    end(true);
  } else if (ms_afMeter[0] <= 0.0f || ms_afMeter[1] <= 0.0f) {
    if (ms_afMeter[0] < 0.0f) ms_afMeter[0] = 0.0f;
    if (ms_afMeter[1] < 0.0f) ms_afMeter[1] = 0.0f;
    end(false);
  }
}

void CMiniGame_BusinessOwnership::Update() {
  CMiniGameBase::Update();
  const TECMiniGameBusinessOwnershipParameters* s = GameSettings();
  CPropMainCharacter* shaker = shakerOf(s);
  if (!shaker) return;
  switch (m_ePhase) {
    case BUSINESSOWNERSHIP_SHAKING:
      shake(shaker);
      break;
    case BUSINESSOWNERSHIP_RESULT:
      // The switch has already chosen its case when shake() ends the game, so this count starts
      // with the next update.
      m_fResultTime -= CFSystem::deltaTSeconds;
      if (m_fResultTime <= 0.0f) {
        m_ePhase = BUSINESSOWNERSHIP_OVER;
        m_boFinished = 1;
      }
      break;
    default:
      break;
  }
}

// Relies on the class, character and sign that MissingPart found before the shaking could begin.
// The class's variant chooses both the sign's animation and the character's overlay, so the two
// match.
void CMiniGame_BusinessOwnership::winSign() {
  const TECMiniGameBusinessOwnershipParameters* s = GameSettings();
  CPropBase* sign = signOf(s);
  sign->PlayAnimOfType(bkStringCRC(s->winVariant ? "signfightawinb" : "signfightawin", 0), FANIMLOOP_ONCE,
                       FANIMIGNORE_NONE, 0, -1, 0.2f, 1.0f, 0.0f);
  CPropMainCharacter* shaker = shakerOf(s);
  const int overlay = s->winVariant ? BUSINESSOWNERSHIP_WIN_OVERLAY_B : BUSINESSOWNERSHIP_WIN_OVERLAY;
  if (shaker->animSystem) shaker->animSystem->OverlaySingleAnim(overlay, 0.2f, 0.2f, 0);
  if (!s->winEffect.node) return;
  // At the sign's effect point when its actor has one, else at the sign itself.
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBActorInstance* instance = sign->actorResource ? sign->actorResource->instance : nullptr;
  _TBActorNodeInstance* point =
      instance && instance->nodes ? baFindNodeByCRC(instance->nodes, s->effectPoint) : nullptr;
  if (point) {
    // The node's matrix is in the actor's space, its fourth row being the node's place; the world
    // matrix carries that into the world.
    bmVanillaMatMultiplyVector2(at, instance->worldMatrix, point->objectMatrix[3]);
  } else if (sign->currentTransform) {
    for (int i = 0; i < 3; ++i) at[i] = sign->currentTransform->position[i];
  }
  at[1] += s->effectHeight;
  at[3] = 1.0f;
  UtilSwitchOnEffectRecursive(s->winEffect.node, at, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
}

void CMiniGame_BusinessOwnership::end(bool won) {
  m_ePhase = BUSINESSOWNERSHIP_RESULT;
  m_fResultTime = BUSINESSOWNERSHIP_RESULT_SECONDS;
  m_boWon = won ? 1 : 0;
  if (won) winSign();
  showInfo(bkStringCRC(won ? BUSINESSOWNERSHIP_TEXT_WON : BUSINESSOWNERSHIP_TEXT_LOST, 0));
  // Adding 0.5 before the cut to int rounds to the nearest percent: 62.6 becomes 63.1 and prints
  // as 63.
  bkPrintf("BusinessOwnership: the game is %s after %d shakes, the sign at %d percent\n", won ? "won" : "lost",
           m_nShakes, int(ms_afMeter[0] * 100.0f / BUSINESSOWNERSHIP_TUG_FULL + 0.5f));
}

// Leaves HUD, prop and character alone unless Activate took them, as after a skipped game, and
// clears the mark so that a second call gives nothing back again. The character ends in the
// GiantSnivvet state whatever state it had before the game, and projectile creation is set to
// allowed, not to an earlier value.
void CMiniGame_BusinessOwnership::Deactivate() {
  if (m_boTaken) {
    COverlayManager* hud = g_globalData.m_pxOverlayManager;
    gHudHideOverlayByType(hud, BUSINESSOWNERSHIP_HUD_METER, 0);
    gHudHideOverlayByType(hud, BUSINESSOWNERSHIP_HUD_INFO, 0);
    gHudRestoreHud(hud, 0);
    takeProp(false);
    if (CProjectileManager* projectiles = g_globalData.m_pxProjectileManager) projectiles->m_nCreationBlocked = 0;
    if (CPropMainCharacter* shaker = shakerOf(GameSettings()))
      shaker->stateSystem.ChangeToState(&shaker->states.GiantSnivvet);
    m_boTaken = 0;
  }
  ms_unInfoStringCRC = 0;
  m_ePhase = BUSINESSOWNERSHIP_IDLE;
  CMiniGameBase::Deactivate();
}

CFWorldNode* NodeFactory_CMiniGame_BusinessOwnership() { return gNodeFactory<CMiniGame_BusinessOwnership>(); }
