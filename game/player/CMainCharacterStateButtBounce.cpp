/*
 * Drives the player's bounce attack through three phases: a short hang in the air, a dive with
 * added gravity, and a landing that sends out a shockwave. GainFocus swaps in a contact callback
 * of its own, and Land is reached either from that callback or from Update's ground test,
 * whichever comes first. The callback also hits what lies underneath and may request Jump, while
 * Update requests Move after the landing time or Death when the state lasts too long. Callbacks,
 * gravity and invulnerability changed at the start are put back by Land and LoseFocus.
 */
#include "game/player/CMainCharacterStateButtBounce.h"

#include <cmath>
#include <cstring>

#include "framework/CFCameraContext.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CQLController.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeEffect.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"

namespace {
constexpr EQMVOverlayAnimID kFall = 17;
constexpr EQMVOverlayAnimID kLand = 18;
constexpr float kYear = 31536000.0f;  // seconds: invulnerable until the state ends
constexpr float kLandingNormal = 0.7f;
constexpr unsigned kMaxShockwaveHits = 16;
constexpr float kPushBase = 400.0f;
constexpr float kPushTooClose = 1e-6f;
constexpr EQMVHitType kShockwaveHit = EQMVHitType(3);
constexpr float kDiveWind = 500.0f;  // outward strengths, reaching three body radii
constexpr float kLandingWind = 5000.0f;
constexpr float kWindReach = 3.0f;
constexpr float kBodyBlend = 0.1f;
constexpr unsigned kAttachFlags = 0xC0000000u;
constexpr float kShockwaveLift = 10.0f;  // above the ground it rings out over
constexpr uint32_t kBounceHitBit = 1u << (31 - QMVHIT_BOUNCEHARD);  // a hit mask's bit for the landing's hit

/// Level kind 0's stand-in body for the bounce, or null.
CPropBase* bounceBody(const CPropMainCharacter* p) {
  const TECMainCharacterParameters* m = p->LevelKind() == 0 ? p->MainCharacterSettings() : nullptr;
  return m ? gPropBaseOf(m->buttBounceProp.node) : nullptr;
}

void playBody(CPropBase* body, uint32_t anim, EFAnimLoopStyle loop, uint32_t flags) {
  body->PlayAnimOfType(anim, loop, FANIMIGNORE_NONE, flags, -1, kBodyBlend, 1.0f, 0.0f);
}

// The contact callback is static and gets only bodies, so it finds its state through the player.
// Null means another state has focus and the contact is not the bounce's to handle.
CMainCharacterStateButtBounce* current(CPropMainCharacter* p) {
  return p->stateSystem.currentState == &p->states.ButtBounce ? &p->states.ButtBounce : nullptr;
}

/// The bounce's outward gust at the player, reaching a few body radii.
void bounceWind(CPropMainCharacter* p, float strength) {
  const _TBBody* body = *p->bodyHandle;
  if (!body || !body->geometry || !p->currentTransform) return;
  // BlowWind is given the reach squared: a body radius of 20 reaches 60 and passes 3600.
  const float reach = kWindReach * body->geometry->radius;
  p->BlowWind(p->currentTransform->position, strength, reach * reach);
}

/// A short full-strength rumble on the player's remote for a landing on something.
void landingRumble(CPropMainCharacter* p) {
  auto* c = dynamic_cast<CQLController*>(p->controller);
  // The cast gives null for a missing controller or one of another type, and then no rumble is
  // created.
  CControllerRumble* r = c ? GAME_NEW CControllerRumble() : nullptr;
  if (!r) return;
  r->amplitude = 1.0f;
  r->duration = 0.5f;
  r->attack = 0.0f;
  r->release = 0.5f;
  r->waveform = 0;
  r->motorMask = 1;
  r->state = 1;
  c->AddRumble(r);
}

}  // namespace

void CMainCharacterStateButtBounce::GainFocus() {
  CPropMainCharacter* p = Player();
  phase = HANG;
  _TBBody* body = *p->bodyHandle;
  // Gravity stays off for the hang; Update switches it on again when the dive starts.
  if (body) body->flags |= BBODYFLAG_NOGRAVITY;
  p->StopMovement();
  p->movementFlags &= ~MOVEFLAG_ENABLED;
  p->flashTime = kYear;
  p->flashMode = 0;
  p->UpdateFlashState();
  savedContact = ContactCallbackOf(p);
  // A flag is needed beside the pointer because the saved callback may itself be null, which must
  // still be restored.
  contactSaved = 1;
  SetContactCallback(p, ButtBounceContactCallback);
  if (body) {
    // The collision callback is suspended for the whole state and comes back only in LoseFocus,
    // unlike the contact callback, which Land already restores.
    savedCollision = body->collisionCallback;
    body->collisionCallback = nullptr;
  }
  const uint32_t* names = g_globalData.m_aunFixedNameCRCs;
  if (CPropBase* stand = bounceBody(p)) {
    stand->ShowNode(1);
    stand->EnableNode(1);
    p->ShowNode(0);
    // It follows the player's parent, or the player itself when it has none.
    CFWorldNode* parent = p->attachment && p->attachment->target ? p->attachment->target : p;
    stand->MakeAttachment(parent, 0, kAttachFlags, nullptr);
    p->PlaySoundAtPlayer(names[CStringCRC::S_QL_BOUNCE_CHANGE]);
    playBody(stand, names[CStringCRC::POP], FANIMLOOP_ONCE, 0);
    // Queued behind the pop, so the fall loop follows once that has played.
    playBody(stand, names[CStringCRC::FALL], FANIMLOOP_LOOP_RANDOM, FANIM_QUEUE);
  } else if (p->LevelKind() == 1) {
    p->PlaySoundAtPlayer(names[CStringCRC::S_BRL_HERO_CHANGE]);
  }
  if (p->animSystem) p->animSystem->OverlaySingleAnim(kFall, 0.2f, 0.0f, 0);
}

void CMainCharacterStateButtBounce::Update() {
  CPropMainCharacter* p = Player();
  p->CommonMovement();
  _TBBody* body = *p->bodyHandle;
  const float t = States()->timeInState;
  if (phase == HANG) {
    // The hang lasts for a tuned time, measured on the same 60ths clock as the rest of the state.
    if (t > p->tuning.spare[7]) {
      phase = DIVE;
      p->dustTrail = 1;
      if (body) body->flags &= ~BBODYFLAG_NOGRAVITY;
    } else {
      // Vertical speed is removed on each update of the hang, from both the planned velocity and
      // the transform's own motion, so that the player stays at the same height.
      p->planarVelocity[1] = 0.0f;
      if (p->currentTransform && (p->currentTransform->flags & FTRANSFORM_MOVING))
        static_cast<CFMovingTransform*>(p->currentTransform)->motion[0][1] = 0.0f;
    }
  } else if (phase == DIVE) {
    if (body && body->simulation) {
      const float g = body->simulation->gravity[1];
      const float s = body->simulation->scale;
      const float largest = p->tuning.spare[10] * s;
      if (body->velocity[1] > -largest)
        body->gravityFactor = g != 0.0f ? (g - p->tuning.spare[9] * s) / g : 1.0f;
      else
        body->gravityFactor = 0.0f;
    }
    bounceWind(p, kDiveWind);
    // Catches a landing the contact callback has not reported; Land ignores a second call.
    if (p->OnGround(nullptr, nullptr)) Land();
  } else {
    if (body) body->gravityFactor = 1.0f;
    if (!p->OnGround(nullptr, nullptr) && p->currentTransform && (p->currentTransform->flags & FTRANSFORM_MOVING)) {
      float& rise = static_cast<CFMovingTransform*>(p->currentTransform)->motion[0][1];
      // Removes upward motion while off the ground after landing, so the player is not thrown up
      // by the impact; falling is left alone.
      if (rise > 0.0f) rise = 0.0f;
    }
    if (t > landingTime + p->tuning.spare[8]) {
      States()->ChangeToState(&p->states.Move);
      if (CPropBase* stand = bounceBody(p)) {
        stand->ShowNode(0);
        stand->EnableNode(0);
        p->ShowNode(1);
      }
    } else {
      // Turns the time since landing into 0 to 1 over the effect's lifetime; the 60 converts its
      // seconds into 60ths. Past 1 the wave has ended, though the state may go on until the tuned
      // landing time is over.
      const float wave = (t - landingTime) / (60.0f * BUTTBOUNCE_SHOCKWAVE_EFFECT_LIFETIME);
      if (wave <= 1.0f) shockwave(wave);
    }
  }
  // Applies in every phase, and comes last so that this request replaces a change to Move made
  // above. The parameter is set first, for Death to read on gaining focus.
  if (t > BUTTBOUNCE_DEATH_TIME) {
    States()->changeParameter = MAINCHARACTER_CHANGE_FALLING_DEATH;
    States()->ChangeToState(&p->states.Death);
  }
}

// Tests the cylinder for one moment of the wave, with t from 0 to 1. Update calls it repeatedly
// with a growing t, and a prop inside the cylinder is hit on each of those calls.
void CMainCharacterStateButtBounce::shockwave(float t) {
  CPropMainCharacter* p = Player();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || !p->currentTransform) return;
  const float* at = p->currentTransform->position;
  _TBCollisionAACylinder cylinder = {{at[0], at[1] - 0.5f * BUTTBOUNCE_SHOCKWAVE_HEIGHT, at[2], 1.0f},
                                     ShockwaveRadius(t),
                                     BUTTBOUNCE_SHOCKWAVE_HEIGHT};
  _UBGeometryType shape;
  shape.aaCylinder = &cylinder;
  CSweptVolumeCollisioninfo hits[kMaxShockwaveHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_AACYLINDER, shape, nullptr, hits, kMaxShockwaveHits,
                                             kMaxShockwaveHits, *p->bodyHandle, 0, 0, 0);
  // The push gets stronger as the wave ages: 200 at t = 0, 300 at t = 0.5 and 400 at t = 1.
  const float length = kPushBase * (0.5f + 0.5f * t);
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    float push[4] = {point[0] - at[0], point[1] - at[1], point[2] - at[2], 1.0f};
    const float d = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A hit at the player's own position has no direction to push in.
    for (int k = 0; k < 3; ++k) push[k] = d > kPushTooClose ? push[k] * length / d : 0.0f;
    prop->Hit(kShockwaveHit, p, push, point, 1.0f);
  }
}

// Places the ring effect just off the ground along its normal, tilts it to match, and starts it
// from the beginning. Without settings or a ring of the effect type nothing happens.
void CMainCharacterStateButtBounce::ringShockwave() {
  CPropMainCharacter* p = Player();
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  auto* ring = m ? dynamic_cast<CFWorldNodeEffect*>(m->buttBounceLandEffect4.node) : nullptr;
  if (!ring) return;
  // Lifetime and radius are written to the parameters of the ring's entity class, before the
  // effect is reset and switched on.
  if (TECShockwaveEffectParameters* v = fShockwaveEffectParameters(ring->entityClass)) {
    v->lifetime = BUTTBOUNCE_SHOCKWAVE_EFFECT_LIFETIME;
    v->finalRadius = BUTTBOUNCE_SHOCKWAVE_EFFECT_FINAL_RADIUS;
  }
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) at[k] = groundPoint[k] + kShockwaveLift * groundNormal[k];
  // Its Y axis along the ground's normal: the shortest turn from straight up.
  const float* n = groundNormal;
  // The cross product of straight up and n, with 1 plus their dot product as w, becomes the wanted
  // half-angle rotation once normalised. Level ground gives (0, 0, 0, 2), which is no turn; n =
  // (0, 0.8, 0.6) gives (0.6, 0, 0, 1.8), normalised to about (0.316, 0, 0, 0.949), a turn of 37
  // degrees about X.
  float q[4] = {n[2], 0.0f, -n[0], 1.0f + n[1]};
  const float l = std::sqrt(q[0] * q[0] + q[2] * q[2] + q[3] * q[3]);
  // For n pointing straight down all four parts are zero, and dividing by the length would fail.
  if (l > 1e-6f) {
    for (float& c : q) c /= l;
  } else {
    q[0] = 1.0f;  // upside down: half a turn about X
    q[3] = 0.0f;
  }
  // A pending transform takes precedence over the current one.
  if (CFTransform* t = ring->nextTransform ? ring->nextTransform : ring->currentTransform) {
    std::memcpy(t->position, at, 3 * sizeof(float));
    std::memcpy(t->rotation, q, sizeof q);
    t->flags |= FTRANSFORM_CHANGED;
  }
  ring->Teleport();
  ring->Reset();
  UtilSwitchOnEffectRecursive(ring, at, q, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
}

void CMainCharacterStateButtBounce::Land() {
  CPropMainCharacter* p = Player();
  // Cleared ahead of the early return, because the callback may set the bit again for another
  // contact after the landing has been handled.
  p->gameObjectFlags &= ~BUTTBOUNCE_GROUND_CONTACT;
  // Several contacts in one callback and the ground test in Update can all lead here; only the
  // first plays the effects and records the landing time.
  if (phase == LANDED) return;
  phase = LANDED;
  p->dustTrail = 0;
  if (CPropCharacterAnimSystem* anims = p->animSystem) {
    if (anims->IsOverlayAnimActive(kFall)) anims->OverlaySingleAnimFinalise(kFall, 0.0f, 0.05f);
    anims->OverlaySingleAnim(kLand, 0.0f, 0.2f, 0);
  }
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext) w->cameraContext->Wobble(25.0f, 0.5f, 2, 6.0f);
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (CWibbleEffect* screen = resident ? resident->m_pxWibbleEffect : nullptr)
    screen->StartWibble(BUTTBOUNCE_WIBBLE_DURATION, BUTTBOUNCE_WIBBLE_TRANSITION_IN, BUTTBOUNCE_WIBBLE_TRANSITION_OUT,
                        wibble, WIBBLEFLAG_KEEP_COLOUR);
  p->LeafBurst(PLAYER_LEAVES_BUTTBOUNCE_LIFETIME, LEAFBLOWINGPOWER_MEDIUM);
  bounceWind(p, kLandingWind);
  ringShockwave();
  if (const TECMainCharacterParameters* m = p->MainCharacterSettings())
    for (const TFNodeValue& effect : m->buttBounceLandEffect)
      if (CFWorldNode* e = effect.node) {
        // Switched off first so that an effect still running from an earlier landing starts
        // afresh, with its attachment brought up to date in between.
        UtilSwitchOffEffectRecursive(e, 0, 0, 0);
        e->FixupAttachment();
        e->UpdateAttachment();
        UtilSwitchEffectsRecursive(e, true);
      }
  if (CPropBase* stand = bounceBody(p)) {
    static const uint32_t kBounce = bkStringCRC("bounce", 0);
    playBody(stand, kBounce, FANIMLOOP_ONCE, 0);
  }
  // The callback saved at GainFocus goes back once; LoseFocus then has nothing left to restore.
  if (contactSaved) {
    SetContactCallback(p, savedContact);
    contactSaved = 0;
  }
  // Start of the wave and of the wait before Move, both counted from here in Update.
  landingTime = States()->timeInState;
}

int CMainCharacterStateButtBounce::ButtBounceContactCallback(_TBSimulation*, _TBBody* a, _TBBody* b,
                                                             _TBSimulationContact* contacts, int count) {
  CPropBase* ownerA = PropOfBody(a);
  // The player may be either body of the pair, so both are tried before the contact is passed
  // over.
  CPropBase* player = ownerA && ownerA->GetType() == QMVPROPTYPE_MAINCHARACTER ? ownerA : PropOfBody(b);
  if (!player || player->GetType() != QMVPROPTYPE_MAINCHARACTER) return 1;
  auto* p = static_cast<CPropMainCharacter*>(player);
  CMainCharacterStateButtBounce* state = current(p);
  if (!state) return 1;
  _TBBody* mine = *p->bodyHandle;
  bool bounce = false, landed = false, recoil = false;
  float recoilAt[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropBase* landedOn = nullptr;
  for (int i = 0; i < count && contacts; ++i) {
    _TBSimulationContact& c = contacts[i];
    // The normal's sign depends on which body comes first: ground under the player gives an upward
    // normal when the player is body A and a downward one when it is body B. For a unit normal,
    // 0.7 allows slopes of up to about 45 degrees.
    const bool first = c.bodyA == mine;
    _TBBody* otherBody = first ? c.bodyB : c.bodyA;
    CPropBase* other = PropOfBody(otherBody);
    const float up = c.collision.normal[1];
    bool landing = false;
    if ((first && up > kLandingNormal) || (!first && up < -kLandingNormal)) {
      if (other) other->Hit(QMVHIT_BOUNCEHARD, p, nullptr, nullptr, 1.0f);
      for (int k = 0; k < 4; ++k) {
        // Stored before Land runs, since ringShockwave places and tilts the ring from these
        // values.
        state->groundPoint[k] = c.collision.point[k];
        state->groundNormal[k] = c.collision.normal[k];
      }
      p->gameObjectFlags |= BUTTBOUNCE_GROUND_CONTACT;
      landing = true;
      // With several landing contacts the last prop is the one offered to ApplyBounce.
      if (other) landedOn = other;
      if (first) landingRumble(p);
    }
    const int type = other ? other->GetType() : -1;
    if (type == QMVPROPTYPE_PLATFORMENEMY || type == QMVPROPTYPE_RAMMINGENEMY) {
      if (landing) bounce = true;
      // The first contact that qualifies sets the point to recoil from; later ones do not move it.
      if (!recoil) {
        recoil = true;
        for (int k = 0; k < 3; ++k) recoilAt[k] = c.collision.point[k];
      }
    } else if (type == QMVPROPTYPE_NPC && std::fabs(up) >= kLandingNormal && !recoil) {
      recoil = true;
      for (int k = 0; k < 3; ++k) recoilAt[k] = c.collision.point[k];
    } else if (type == QMVPROPTYPE_INTERACTIVEBUTTON || type == QMVPROPTYPE_INTERACTIVEBOUNCEPEG) {
      // A button or peg counts as a landing at any contact angle, but only a contact passing the
      // normal test above sends the hard hit and sets landedOn.
      landing = true;
    } else if (type == QMVPROPTYPE_REACTIVEOBJECT) {
      // A reactive object taking the bounce's hit (kind 2) is ground to land on.
      const TECReactiveObjectParameters* r = fReactiveObjectSettings(other->CFWorldNode::entityClass);
      // A mask holds hit kind 0 in its top bit, so kind 2 is bit 29, 0x20000000.
      if (r && (r->hitMask & kBounceHitBit)) landing = true;
    }
    if (landing) {
      landed = true;
      state->Land();
    }
  }
  // Landing on an enemy bounces by itself; for other props ApplyBounce decides.
  if (landed && landedOn && p->ApplyBounce(landedOn)) bounce = true;
  // A recoil already under way is not restarted or redirected.
  if (recoil && !p->recoilActive) {
    p->recoilActive = 1;
    p->recoilTime = 0.0f;
    for (int k = 0; k < 4; ++k) p->recoilSource[k] = recoilAt[k];
  }
  if (!bounce) return 1;
  p->stateSystem.ChangeToState(&p->states.Jump);
  // Zero is returned only when the contact ends in a bounce; the other paths return 1.
  return 0;
}

void CMainCharacterStateButtBounce::LoseFocus() {
  CPropMainCharacter* p = Player();
  // Still set when the state ends without a landing, for example through Death. Restoring twice
  // could overwrite a callback set since then.
  if (contactSaved) {
    SetContactCallback(p, savedContact);
    contactSaved = 0;
  }
  _TBBody* body = *p->bodyHandle;
  if (body) {
    body->collisionCallback = savedCollision;
    // Needed when the state is left during the hang or dive; otherwise the body would keep
    // floating or keep the dive's gravity factor.
    body->flags &= ~BBODYFLAG_NOGRAVITY;
    body->gravityFactor = 1.0f;
  }
  if (p->animSystem && p->animSystem->IsOverlayAnimActive(kFall))
    p->animSystem->OverlaySingleAnimFinalise(kFall, 0.0f, 0.05f);
  // Ends the year-long invulnerability begun in GainFocus.
  p->flashTime = 0.0f;
  p->flashMode = 1;
  p->UpdateFlashState();
  p->gameObjectFlags &= ~BUTTBOUNCE_GROUND_CONTACT;
  p->dustTrail = 0;
}
