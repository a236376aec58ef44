/*
 * Runs the dash as a state with two phases, a short start in which normal movement is off and a
 * fast run that follows it. GainFocus sets up the animation, the attached prop and a contact
 * callback on the player's body; Update counts down the start and switches the run on; Input
 * decides when to stop. Contacts reach the state through the static callback, which strikes what
 * was touched and hands walls and enemies to crash. The exits shown go to Move on a stop or to Hit
 * on a crash, and LoseFocus undoes the flags, speed, prop and callback.
 */
#include "game/player/CMainCharacterStateSprint.h"

#include <cmath>

#include "framework/CFCameraContext.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraManager.h"
#include "nodes/CFWorldNodeCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/crc.h"
#include "simulation/simulation_contact.h"

namespace {
constexpr EQMVOverlayAnimID kStartAnims[] = {9, 10};  // "sprintstart"
constexpr EQMVOverlayAnimID kSprintAnim = 11;         // "sprint"
constexpr float kStopNow = 0.0f;
constexpr float kBlend = 0.2f;
constexpr float kAttachmentBlend = 0.1f;
constexpr unsigned kAttachFlags = 0xC0000000u;
constexpr float kBlowUpright = 0.9f;  // normals this steep get no dash blow
// Compared with the dot product of two directions: a wall met head on gives 1, one grazed side on
// gives 0, and anything above 0.5 counts as a crash.
constexpr float kWallCos = 0.5f;      // cos(pi / 3): a wall within 60 degrees of the heading
constexpr float kPi = 3.14159265f;
constexpr EQMVHitType kStartBlow = QMVHIT_CONTACT;
constexpr EQMVHitType kDashBlow = QMVHIT_SPRINT;
constexpr int kRemotePorts = 4;
// Sounds of the two character groups, by level kind: the charge and the dash, and the loop a dash leaves.
constexpr const char* kChargeSounds[] = {"ql_sprint_charge.wav", "brl_charge_start.wav"};
constexpr const char* kDashSounds[] = {"ql_sprint_whoosh.wav", "brl_charge_ricochet.wav"};
constexpr const char* kLoopSounds[] = {"s_ql_sprint.wav", "s_brl_dash.wav"};

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

void rotateCameraBehind() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CCameraManager* m = w ? w->m_pxCameraManager : nullptr;
  if (CCameraBase* camera = m ? CCameraBase::OfNode(m->GetActiveCamera()) : nullptr) camera->ForceRotateBehind();
}

// An overlay that isn't playing is left alone, so callers can pass ids without knowing which of
// them are active.
void stopOverlay(CPropCharacterAnimSystem* anims, EQMVOverlayAnimID id, float time) {
  if (anims && anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, time);
}

CPropBase* attachmentOf(const CPropMainCharacter* p) {
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  return m ? gPropBaseOf(m->sprintBreathProp.node) : nullptr;
}

void playAttachment(CPropBase* node, const char* anim, EFAnimLoopStyle loop, float blend) {
  node->PlayAnimOfType(bkStringCRC(anim, 0), loop, FANIMIGNORE_NONE, 0, -1, blend, 1.0f, 0.0f);
}

// The contact callback is static and gets only bodies, so it finds its state through the player.
// Null means another state is current and the contact must not be treated as a dash.
CMainCharacterStateSprint* current(CPropMainCharacter* p) {
  return p->stateSystem.currentState == &p->states.Sprint ? &p->states.Sprint : nullptr;
}
}  // namespace

void CMainCharacterStateSprint::GainFocus() {
  CPropMainCharacter* p = Player();
  CPropCharacterAnimSystem* anims = p->animSystem;
  if (!anims) return;
  const int32_t kind = p->LevelKind();
  // Only kinds 0 and 1 index the two-entry sound tables. Another kind gets sound 0, which is not
  // played.
  const bool group = kind == 0 || kind == 1;
  chargeSound = group ? bkStringCRC(kChargeSounds[kind], 0) : 0;
  dashSound = group ? bkStringCRC(kDashSounds[kind], 0) : 0;
  startPhase = STARTING;
  for (EQMVOverlayAnimID id : kStartAnims) stopOverlay(anims, id, kStopNow);
  anims->OverlaySingleAnim(kSprintAnim, kBlend, kBlend, 0);
  startTimer = startDelay;
  if (CPropBase* node = attachmentOf(p)) {
    node->ShowNode(1);
    node->EnableNode(1);
    node->MakeAttachment(p, bkStringCRC("head", 0), kAttachFlags, nullptr);
    playAttachment(node, "sprintstart", FANIMLOOP_ONCE, 0.0f);
  }
  // Movement stays off through the start; Update sets the flag again when the dash begins.
  p->movementFlags &= ~MOVEFLAG_ENABLED;
  // Read before the dash's own callback goes in, otherwise the restore would put the dash's
  // callback back. contactSaved marks that a restore is owed, since the saved pointer may itself
  // be null.
  savedContact = ContactCallbackOf(p);
  contactSaved = 1;
  SetContactCallback(p, SprintContactCallback);
  stopRequest = RUNNING;
  // Decided once on entry: a dash begun with the button held ends when it is released, while one
  // begun without it is judged by the remote's motion and the other buttons.
  buttonDash = (p->inputWord & INPUT_ONE_HELD) ? 1 : 0;
  if (CSFXManager* s = sounds(); s && dashSound) s->PlayAdvancedSound(dashSound, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  rotateCameraBehind();
}

void CMainCharacterStateSprint::Input() {
  CPropMainCharacter* p = Player();
  CStates& s = p->states;
  const uint32_t in = p->inputWord;
  // No stop is taken until the start delay has run out, so a dash lasts at least that long unless
  // a contact or a jump ends it.
  if (stopRequest == RUNNING && startTimer <= 0.0f) {
    if (buttonDash) {
      if (!(in & INPUT_ONE_HELD)) stopRequest = STOP;
    } else {
      const int port = p->controller ? p->controller->pad : -1;
      // The port indexes the controller array, so a player without a controller (-1) or with a
      // port past the last remote skips the motion test; the button test below still applies.
      if (port >= 0 && port < kRemotePorts) {
        CRevolutionController& remote = CRevolutionController::ms_Controllers[port];
        const float rate = remote.orientation[remote.head][CONTROLLERPART_NUNCHUK].angleChange;
        float mean[4] = {};
        remote.GetAccPosition(mean, CONTROLLERPART_NUNCHUK, ACCSAMPLING_AVERAGE, 4);
        // Two separate ways to break the pose: an angle change strictly between 1.85 and 3.85 with
        // the default band, or a mean reading below -10 * pi / 180, about -0.175.
        if ((rate > remoteBandLow && rate < remoteBandHigh) || mean[2] < pitchLimit * kPi / 180.0f) stopRequest = STOP;
      }
      if (in & (INPUT_SPECIAL_HELD | INPUT_ATTACK_HELD | INPUT_BOUNCE_HELD | INPUT_TWO_PRESSED)) stopRequest = STOP;
    }
  }
  if (stopRequest == STOP) {
    States()->ChangeToState(&s.Move);
    p->sprintCooldown = SPRINT_COOLDOWN;
    const uint32_t sound = p->soundSet[CPropMainCharacter::MAINCHARACTER_SPRINT_SOUND];
    if (CSFXManager* sfx = sounds(); sfx && sound) sfx->StopSoundByName(sound);
  }
  // Reached on the stopping frame too, after the change to Move has been asked for.
  JumpIfAsked(FallAfter(p->tuning.spare5));
  s.Jump.secondJumpAllowed = 0;
}

void CMainCharacterStateSprint::Update() {
  CPropMainCharacter* p = Player();
  // At 60 frames a second the 0.075 s delay is down to about 0.008 after four updates and below
  // zero on the fifth, which starts the dash. The floor keeps a long dash from counting down
  // without end.
  startTimer = std::fmax(startTimer - CFSystem::deltaTSeconds, SPRINT_START_TIMER_FLOOR);
  p->CommonMovement();
  if (startPhase != STARTING) return;
  // The start animation hands over once the start delay has run.
  if (startTimer <= 0.0f) {
    startPhase = DASHING;
    if (CPropBase* node = attachmentOf(p)) playAttachment(node, "endbreathe", FANIMLOOP_LOOP_RANDOM, kAttachmentBlend);
    // These flags, the speed and the dust are switched on together here; LoseFocus takes off the
    // drive and strafe flags, the speed and the dust, but leaves MOVEFLAG_ENABLED set for the next
    // state.
    p->movementFlags |= MOVEFLAG_ENABLED | MOVEFLAG_FULL_DRIVE | MOVEFLAG_STRAFE;
    p->speedMultiplier = SPRINT_SPEED;
    p->dustTrail = 1;
  } else {
    rotateCameraBehind();
    p->planarVelocity[1] = 0.0f;
  }
}

// Goes through the whole contact list before crashing, so all the props touched get their blow
// even when the first contact is already a wall.
int CMainCharacterStateSprint::SprintContactCallback(_TBSimulation*, _TBBody* a, _TBBody*,
                                                     _TBSimulationContact* contacts, int count) {
  CPropBase* self = PropOfBody(a);
  if (!self || self->GetType() != QMVPROPTYPE_MAINCHARACTER) return 1;
  auto* p = static_cast<CPropMainCharacter*>(self);
  CMainCharacterStateSprint* state = current(p);
  if (!state) return 1;
  const _TBBody* mine = *p->bodyHandle;
  float forward[4];
  p->facingDirection(forward);
  bool wall = false, enemy = false;
  const float* crashPoint = nullptr;
  _TBSimulationContact* c = contacts;
  for (int i = 0; c && i < count; ++i, c = c->next) {
    const bool playerFirst = c->bodyA == mine;
    CPropBase* other = PropOfBody(playerFirst ? c->bodyB : c->bodyA);
    // A contact's normal points from its B to its A: turned into the other prop, as seen from the player.
    float into[4] = {c->collision.normal[0], c->collision.normal[1], c->collision.normal[2], 1.0f};
    // With the player as A the normal points back at the player, so it is flipped: a wall ahead
    // along +z has normal (0, 0, -1) and becomes (0, 0, 1), which agrees with the heading.
    if (playerFirst)
      for (int k = 0; k < 3; ++k) into[k] = -into[k];
    if (other) {
      // The start gives a contact blow of strength 0 whatever the slope. The dash gives strength
      // 1, except along steep normals, so the floor underfoot, with a vertical part near 1, is not
      // struck.
      if (state->startPhase == STARTING)
        other->Hit(kStartBlow, p, into, c->collision.point, 0.0f);
      else if (std::fabs(into[1]) < kBlowUpright)
        other->Hit(kDashBlow, p, into, c->collision.point, 1.0f);
    }
    const int type = other ? other->GetType() : -1;
    // The range test relies on the enemy types lying next to each other in the enum. An enemy's
    // point replaces a wall's, while a wall only fills in a point that is still unset.
    if (state->startPhase == DASHING && type >= QMVPROPTYPE_PLATFORMENEMY && type <= QMVPROPTYPE_FLYINGENEMY) {
      enemy = true;
      crashPoint = c->collision.point;
    }
    if (into[0] * forward[0] + into[1] * forward[1] + into[2] * forward[2] > kWallCos) {
      wall = true;
      if (!crashPoint) crashPoint = c->collision.point;
    }
  }
  if (enemy || wall)
    state->crash(p, crashPoint);
  return 1;
}

void CMainCharacterStateSprint::crash(CPropMainCharacter* p, const float* point) {
  // A wall met during the start just drops back to Move, with no recoil or camera shake.
  if (startPhase == STARTING) {
    States()->ChangeToState(&p->states.Move);
    return;
  }
  // A recoil already under way keeps its own source and time; restarting it on further contacts
  // would prolong it.
  if (p->recoilActive) return;
  p->recoilActive = 1;
  p->recoilTime = 0.0f;
  if (point) {
    for (int k = 0; k < 3; ++k) p->recoilSource[k] = point[k];
  } else if (p->currentTransform) {
    float forward[4];
    p->facingDirection(forward);
    for (int k = 0; k < 3; ++k) p->recoilSource[k] = p->currentTransform->position[k] - forward[k];
  }
  p->recoilSource[3] = 1.0f;
  States()->ChangeToState(&p->states.Hit);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext)
    w->cameraContext->Wobble(SPRINT_CRASH_WOBBLE, SPRINT_CRASH_WOBBLE_TIME, SPRINT_CRASH_WOBBLE_KIND,
                             SPRINT_CRASH_WOBBLE_FREQUENCY);
  // LoseFocus does the same restore. Clearing the flag makes it happen once, whichever of the two
  // comes first.
  if (contactSaved) {
    SetContactCallback(p, savedContact);
    contactSaved = 0;
  }
}

void CMainCharacterStateSprint::LoseFocus() {
  CPropMainCharacter* p = Player();
  p->movementFlags &= ~(MOVEFLAG_FULL_DRIVE | MOVEFLAG_STRAFE);
  p->speedMultiplier = 1.0f;
  p->dustTrail = 0;
  // Relies on pendingState still naming the next state while this one is left. A crash cuts the
  // overlays at once so they don't blend into the hit; other exits fade over 0.2 seconds.
  const float stop = States()->pendingState == &p->states.Hit ? kStopNow : kBlend;
  for (EQMVOverlayAnimID id : {kStartAnims[0], kStartAnims[1], kSprintAnim}) stopOverlay(p->animSystem, id, stop);
  if (const TECMainCharacterParameters* m = p->MainCharacterSettings())
    UtilSwitchEffectsRecursive(m->sprintParticles.node, false);
  if (CPropBase* node = attachmentOf(p)) {
    node->BreakAttachment();
    playAttachment(node, "breathe", FANIMLOOP_LOOP_RANDOM, kAttachmentBlend);
    node->ShowNode(0);
    node->EnableNode(0);
  }
  for (int k = 0; k < 3; ++k) p->planarVelocity[k] = 0.0f;
  p->planarVelocity[3] = 1.0f;
  if (contactSaved) {
    SetContactCallback(p, savedContact);
    contactSaved = 0;
  }
  p->footstepSoundsOff = 1;
  p->footstepSoundsOffTime = SPRINT_FOOTSTEP_MUTE;
  const int32_t kind = p->LevelKind();
  if (CSFXManager* s = sounds(); s && (kind == 0 || kind == 1)) s->StopSoundByName(bkStringCRC(kLoopSounds[kind], 0));
}
