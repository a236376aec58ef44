/*
 * Runs an object that takes damage in stages, changes mesh, texture frame and animation as its
 * health falls, and leans when hit. Hit only records an accepted hit; Update applies it in
 * hitStep, or heals the object when no hit is waiting. InitStage derives the mesh and the damage
 * frame from the stage and its health, so it follows a stage change, healing or a restore. The
 * wobble uses the movement PostUpdate measured, and UserFunction3 writes the sheared matrices that
 * render then keeps. Destruction takes two updates, after which the live flag is cleared and
 * Update does no more of this.
 */
#include "game/props/CPropReactiveObject.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "display/view.h"
#include "display/texture.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/props/CMessageManager.h"
#include "game/props/CPropDestructionObject.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kThreeQuarterTurn = 4.712389f;
constexpr float kLeanSmoothing = 0.25f;
constexpr float kEffectCooldown = 1.0f;
constexpr float kRecentDamageTime = 1.0f;
constexpr uint32_t kNoPassFlag = 0x00040000u;  // actor flag: the wobble draws no pass of it
constexpr uint32_t kPlaceFlags = FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS;
constexpr uint32_t kShownEnabled = FNODE_SHOWN | FNODE_ENABLED;

const char* const kTextKeys[3] = {"FLOATING_HIT_REMAINING_PERCENT", "FLOATING_HIT_REMAINING_PLURAL",
                                  "FLOATING_HIT_REMAINING_SINGULAR"};

/// Whether a game string is safe as a format given `wanted` integer arguments (0 or 1): its conversions are
/// "%%" and, exactly `wanted` times, an integer one with flags and a width at most.
bool formatTakes(const unsigned short* text, int wanted) {
  // Precision, length modifiers and other conversions are refused. For one argument "%d left"
  // passes and "%s left" fails. A lone % at the end fails as well, because the terminator is not a
  // conversion, so the loop does not run past the text.
  int integers = 0;
  for (const unsigned short* c = text; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c == '-' || *c == '+' || *c == ' ' || *c == '0' || *c == '#') ++c;
    while (*c >= '0' && *c <= '9') ++c;
    if (*c != 'd' && *c != 'i') return false;
    ++integers;
  }
  return integers == wanted;
}

CMessageManager* messageManager() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxMessageManager : nullptr;
}

/// The overlay's colour, and the same with alpha 0, over `seconds`.
void fadeAlpha(CFWorldNodeOverlay* overlay, float seconds) {
  const uint8_t* c = overlay->colour;
  overlay->AlterColour(c[0], c[1], c[2], c[3], c[0], c[1], c[2], 0, seconds, 0.0f, 1, 0);
}
}  // namespace

CFWorldNode* NodeFactory_CPropReactiveObject() { return GAME_NEW CPropReactiveObject(); }

CPropReactiveObject::CPropReactiveObject() {
  SetPollingFlags(FPOLL_POSTUPDATE | FPOLL_PRERENDER, FPOLL_POSTUPDATE | FPOLL_PRERENDER);
}

CPropReactiveObject* gReactiveObjectOf(CFWorldNode* node) {
  // The cast below has no check at run time, so two things must hold: the class has reactive
  // settings and the node was made by one of the two listed factories.
  if (!node || !fReactiveObjectSettings(node->entityClass)) return nullptr;
  const TFNodeFactory made = fFindRegisteredNodeFactory(node->classNameCrc);
  for (TFNodeFactory f : {NodeFactory_CPropReactiveObject, NodeFactory_CPropDestructionObject})
    if (f && made == f) return static_cast<CPropReactiveObject*>(node);
  return nullptr;
}

// Gives 0 for a stage out of range or without a class. In hitStep a stage with no health of its
// own is cleared at once.
float CPropReactiveObject::StageHealth(int32_t s) const {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || s < 0 || s >= REACTIVE_MAX_STAGES) return 0.0f;
  const float health[REACTIVE_MAX_STAGES] = {c->stageHealth1, c->stageHealth2, c->stageHealth3, c->stageHealth4,
                                             c->stageHealth5};
  return health[s];
}

uint32_t CPropReactiveObject::StageMesh(int32_t s) const {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || s < 0 || s >= REACTIVE_MAX_STAGES) return 0;
  const uint32_t mesh[REACTIVE_MAX_STAGES] = {c->stageMesh1[0], c->stageMesh2[0], c->stageMesh3[0], c->stageMesh4[0],
                                              c->stageMesh5[0]};
  return mesh[s];
}

// Reaches two slots further than StageHealth and StageMesh: after the five stages come the destroy
// and after-destroy animations.
uint32_t CPropReactiveObject::HitAnim(int32_t s) const {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || s < 0 || s > REACTIVE_STAGE_AFTER_DESTROY) return 0;
  const uint32_t anim[7] = {c->hitAnim1, c->hitAnim2,   c->hitAnim3,       c->hitAnim4,
                            c->hitAnim5, c->destroyAnim, c->afterDestroyAnim};
  return anim[s];
}

uint32_t CPropReactiveObject::IdleAnim(int32_t s) const {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || s < 0 || s > REACTIVE_STAGE_AFTER_DESTROY) return 0;
  const uint32_t anim[7] = {c->idleAnim1, c->idleAnim2,   c->idleAnim3,       c->idleAnim4,
                            c->idleAnim5, c->destroyAnim, c->afterDestroyAnim};
  return anim[s];
}

// Null for an actor without animation data, which is how the callers leave out all animation work.
CFAnimatingActorResource* CPropReactiveObject::animations() const {
  CFAnimatingActorResource* a = AnimatingActor();
  return a && (a->actorFlags & FACTOR_ANIM_DATA) ? a : nullptr;
}

void CPropReactiveObject::playIdle(uint32_t anim) {
  // Queued, so it follows a hit animation started just before it instead of replacing it. An id of
  // 0 plays nothing.
  if (anim) PlayAnimOfType(anim, EFAnimLoopStyle(2), EFAnimIgnore(2), FANIM_QUEUE, -1, 0.5f, 1.0f, 0.0f);
}

void CPropReactiveObject::RegisterResourceClients(CFMode_World* w, unsigned int packageA, unsigned int packageB) {
  CPropGameObject::RegisterResourceClients(w, packageA, packageB);
  // Without this client nothing loads the node and it waits for ever.
  SetClientCRC(nameCrc);
  // The base call above may have registered this client already; it must not be registered twice.
  if (CFResourceClient::IsRegistered()) return;
  const EFDeployLocation at =
      deployLocation == FDEPLOY_NONE || deployLocation == FDEPLOY_ANY ? FDEPLOY_FIRST : EFDeployLocation(deployLocation);
  fRegisterResourceClientEx(this, w, packageA, packageB, at, 0);
}

void CPropReactiveObject::UnregisterResourceClients() {
  if (CFResourceClient::IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  CPropGameObject::UnregisterResourceClients();
}

int CPropReactiveObject::Load(_TBPackageIndex* index) {
  if (!CPropGameObject::Load(index)) return 0;
  m_bLoaded = 1;
  // The texture must not run by itself, because render picks its frame from the damage taken.
  if (actorResource) actorResource->textureSpeed = 0.0f;
  return 1;
}

void CPropReactiveObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) m_pReactiveClass = fReactiveObjectSettings(CFWorldNode::entityClass);
  // The state below is set up once, in the last pass and only with a world running; the class was
  // fetched in the first pass and may be null.
  if (pass != fLastFixupPassNumber || !g_globalData.m_pxCurrentWorld) return;
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  for (float* v : {m_vHitDirection, m_vFrameMove, m_vSmoothedLean}) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
  m_fRegenTimer = m_fReserved = m_fHealthPerFrame = m_fNextFrameThreshold = 0.0f;
  m_fWobbleTimer = m_fWobbleAmplitude = m_fWobblePeriod = 0.0f;
  m_fRecentDamageTimer = m_fRecentDamageRatio = m_fRecentDamage = 0.0f;
  // The recent damage that counts as a full lean; half of it sets off the hit effect.
  m_fRecentDamageFull = c ? float(c->hitEffectDamage) : 0.0f;
  m_nFramesRemaining = m_nFrameCount = m_nFrameIndex = 0;
  m_nStagesCleared = m_nStage = 0;
  m_nStageCount = c ? c->stageCount : 0;
  m_bNoStages = m_nStageCount == 0 ? 1 : 0;
  m_fStageHealth = StageHealth(0);
  m_uReactiveFlags |= REACTIVE_LIVE;
  m_bHasDestroyMesh = c && c->destroyedMesh[0] ? 1 : 0;
  if (animations()) playIdle(IdleAnim(0));
  m_nRunState = REACTIVE_RUN_WAITING;
  for (int s = 0; s < m_nStageCount; ++s) m_fTotalHealth += StageHealth(s);
  m_fTotalRemaining = m_fTotalHealth;
}

// Waits for the actor, then handles one recorded hit or a step of healing per frame, followed by
// the timers.
void CPropReactiveObject::Update() {
  CPropGameObject::Update();
  if (!(m_uReactiveFlags & REACTIVE_LIVE)) return;
  if (m_nRunState == REACTIVE_RUN_WAITING) {
    // An object with no actor has nothing to wait for.
    if (!actorResource || (m_bLoaded && actorResource->IsLoaded())) {
      // InitStage needs the loaded actor to set a mesh, so it runs on leaving the waiting state.
      // Hits are handled from the next update on.
      InitStage();
      m_nRunState = REACTIVE_RUN_RUNNING;
    }
    return;
  }
  if (m_nRunState != REACTIVE_RUN_RUNNING) return;
  if (m_uReactiveFlags & REACTIVE_HIT_PENDING) {
    const bool wasDestroyed = IsDestroyed();
    hitStep();
    // Leaves early in the frame of the destruction, so that afterDestroyStep runs one update after
    // destroy has started its animation.
    if (!wasDestroyed && IsDestroyed()) return;
  } else if (!IsDestroyed()) {
    regenerationStep();
  }
  if (IsDestroyed()) afterDestroyStep();
  timers();
}

void CPropReactiveObject::hitStep() {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c) return;
  // The periods differ before the first hit and again once the swing has decayed, so a hit starts
  // a full wobble then. A hit during the first full swing leaves it running.
  if (c->wobbleOnHit && c->wobblePeriod != m_fWobblePeriod) {
    m_fWobblePeriod = m_fWobbleTimer = c->wobblePeriod;
    m_fWobbleAmplitude = c->wobbleAmplitude;
    m_uReactiveFlags = (m_uReactiveFlags | REACTIVE_WOBBLING) & ~REACTIVE_WOBBLE_SETTLING;
  }
  // Each hit starts the wait for regeneration afresh.
  m_fRegenTimer = c->regenDelay;
  m_uReactiveFlags &= ~REACTIVE_HIT_PENDING;
  // The stage's health may fall below 0 here; the loop below carries the excess into the next
  // stage. The total for the text stops at 0.
  m_fStageHealth -= m_fHitAmount;
  m_fTotalRemaining = std::fmax(m_fTotalRemaining - m_fHitAmount, 0.0f);
  m_fRecentDamage += m_fHitAmount;
  // Sums up small hits: with a full damage of 40 the effect starts once 20 has gathered, and then
  // not again until the cooldown has run out.
  if (m_fEffectCooldown <= 0.0f && m_fRecentDamage >= 0.5f * m_fRecentDamageFull && c->hitEffect.node) {
    if (currentTransform) startPooledEffect(c->hitEffect.node, currentTransform->position, currentTransform->rotation, 1);
    m_fEffectCooldown = kEffectCooldown;
  }
  // Capped after the test above, so the ratio that scales the lean stays at 1 or less.
  m_fRecentDamage = std::fmin(m_fRecentDamage, m_fRecentDamageFull);
  m_fRecentDamageTimer = kRecentDamageTime;
  // A full damage of 0 leans nothing.
  m_fRecentDamageRatio = m_fRecentDamageFull > 0.0f ? m_fRecentDamage / m_fRecentDamageFull : 0.0f;
  bool cleared = false;
  // One hit can clear several stages. With stages of 30, 20 and 10, a hit of 55 leaves -25, then
  // -5, then 5: two stages are cleared and the third has 5 left. The cleared count rises on each
  // turn, so the loop ends even if the stages have no health.
  while (m_fStageHealth <= 0.0f) {
    if (++m_nStagesCleared >= m_nStageCount) {
      destroy();
      return;
    }
    // Held at 4, the last stage with a health and a mesh of its own.
    m_nStage = m_nStagesCleared < 4 ? m_nStagesCleared : 4;
    m_fStageHealth += StageHealth(m_nStage);
    cleared = true;
  }
  // Runs once after the loop, so just the stage finally reached has its mesh set.
  if (cleared) InitStage();
  if (c->showHitText)
    if (CMessageManager* messages = messageManager()) showHitText(messages);
  // Moves the damage texture on when the health has dropped by a frame's worth. With 100 health
  // and 4 frames, the first step comes at 75 and the threshold becomes 75.
  if ((m_uReactiveFlags & REACTIVE_DAMAGE_TEXTURE) && m_nFramesRemaining != 0 &&
      m_fStageHealth <= m_fNextFrameThreshold - m_fHealthPerFrame) {
    m_fNextFrameThreshold -= m_fHealthPerFrame;
    --m_nFramesRemaining;
    if (++m_nFrameIndex > m_nFrameCount - 1) {
      m_nFrameIndex = m_nFrameCount - 1;
      m_nFramesRemaining = 0;
    }
  }
  const uint32_t hit = HitAnim(m_nStage);
  if (CFAnimatingActorResource* a = hit ? animations() : nullptr) {
    // The idle still playing is dropped so that the hit shows at once; the stage's idle is then
    // queued behind it.
    a->FlushAnims();
    PlayAnimOfType(hit, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
    playIdle(IdleAnim(m_nStage));
  }
}

// Called from hitStep, which has made sure that there is a class. The flag set here makes Hit
// refuse further hits and sends Update to afterDestroyStep.
void CPropReactiveObject::destroy() {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  m_nStage = REACTIVE_STAGE_DESTROYED;
  if (animations()) PlayAnimOfType(c->destroyAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
  ExcludeFromSimulation(c->excludeWhenDestroyed);
  m_uReactiveFlags |= REACTIVE_DESTROYED;
  bkPrintf("CPropReactiveObject: 0x%08X destroyed after %d stages\n", unsigned(nameCrc), int(m_nStagesCleared));
  if (c->destroyActions) frExecCompleteActionList(c->destroyActions);
  if (messageManager()) {
    fadeOwnText();
    m_pHitText = nullptr;
  }
  // Comes last, replacing the stage's mesh and ending the damage frames.
  if (m_bHasDestroyMesh) SetupDestroyMesh();
}

// Returns false only when the game has no such string. A null value means that the text takes no
// argument.
bool CPropReactiveObject::formatText(unsigned short* out, const char* key, const int* value) {
  const unsigned short* text = g_globalData.GetStringByCRC(bkStringCRC(key, 0), 0, 0);
  if (!text) return false;
  // The text is game data used as a format. A conversion without a matching argument would be
  // undefined behaviour, so a text that does not fit is copied instead.
  if (formatTakes(text, value ? 1 : 0)) {
    if (value)
      bkStringNSprintf16(out, REACTIVE_TEXT_LENGTH, text, *value);
    else
      bkStringNSprintf16(out, REACTIVE_TEXT_LENGTH, text);
    return true;
  }
  // Not a format the value fits: the text as it stands.
  int k = 0;
  for (const char* const* known = kTextKeys; known < kTextKeys + 3; ++known)
    if (std::strcmp(*known, key) == 0) k = int(known - kTextKeys);
  // One bit per key, so this object logs a given string once. A key not in the table would share
  // bit 0.
  if (!(m_uLoggedKeys & (1u << k)))
    bkPrintf("CPropReactiveObject: ERROR - node 0x%08X: the string %s takes other than %d integer; it is shown "
             "as it is\n",
             unsigned(nameCrc), key, value ? 1 : 0);
  m_uLoggedKeys |= 1u << k;
  int n = 0;
  // Stops one short of the buffer's length to leave room for the terminator.
  for (; n < REACTIVE_TEXT_LENGTH - 1 && text[n]; ++n) out[n] = text[n];
  out[n] = 0;
  return true;
}

// Fades the previous text and shows a new one for the health left. On every way out m_pHitText is
// either the new overlay or null.
void CPropReactiveObject::showHitText(CMessageManager* messages) {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  unsigned short text[REACTIVE_TEXT_LENGTH] = {};
  bool made = false;
  if (c->hitTextPercent) {
    // No total health counts as nothing left.
    const int p = m_fTotalHealth > 0.0f ? int(100.0f * m_fTotalRemaining / m_fTotalHealth) : 0;
    // The percentage is cut, not rounded: 5 of 60 gives 8, and anything under 1% counts as
    // nothing, which just fades the old text.
    if (p < 1) {
      fadeOwnText();
      m_pHitText = nullptr;
      return;
    }
    made = formatText(text, kTextKeys[0], &p);
  } else if (m_fStageHealth > 1.0f) {
    const int left = int(m_fStageHealth);
    made = formatText(text, kTextKeys[1], &left);
  } else {
    made = formatText(text, kTextKeys[2], nullptr);
  }
  // Has to come before the new overlay is taken, because m_pHitText is the only hold on the old
  // one.
  fadeOwnText();
  if (!made || !nextTransform || !g_floatingTextHooks.setOverlayString || !g_floatingTextHooks.showAt ||
      !g_floatingTextHooks.classTiming) {
    m_pHitText = nullptr;
    return;
  }
  CFWorldNodeOverlay* overlay = messages->TakeNextString();
  m_pHitText = overlay;
  if (!overlay) return;
  // The object's name goes in as the owner, which fadeOwnText later compares.
  g_floatingTextHooks.setOverlayString(overlay, text, nameCrc);
  float seconds = 0.0f, scale = 1.0f;
  // The same duration drives the display, the scaling and the fade, so the three end together.
  g_floatingTextHooks.classTiming(overlay, &seconds, &scale);
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) at[k] = nextTransform->position[k] + c->hitTextOffset[k];
  g_floatingTextHooks.showAt(overlay, at, seconds);
  overlay->AlterScale(1.0f, 1.0f, scale, scale, seconds, 0.0f, 0, 0, 0);
  fadeAlpha(overlay, seconds);
}

// Overlays are handed out again by the message manager, so the stored one may by now show another
// object's text. It is touched only if its owner is still this object and it is shown or enabled.
void CPropReactiveObject::fadeOwnText() {
  CFWorldNodeOverlay* t = m_pHitText;
  if (!t || !g_floatingTextHooks.owner || g_floatingTextHooks.owner(t) != nameCrc || !(t->nodeFlags & kShownEnabled))
    return;
  float seconds = REACTIVE_TEXT_FADE_TIME;
  // Shortens the time the text has left to the fade time but does not lengthen it, so the fade
  // ends with the display.
  if (g_floatingTextHooks.displayTime)
    if (float* left = g_floatingTextHooks.displayTime(t)) seconds = *left = std::fmin(*left, REACTIVE_TEXT_FADE_TIME);
  fadeAlpha(t, seconds);
}

// Gives back one point of health per delay. The timer is started by a hit, so a class with a delay
// of 0 does not heal.
void CPropReactiveObject::regenerationStep() {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || !c->regenerates || !(m_fRegenTimer > 0.0f)) return;
  m_fRegenTimer -= CFSystem::deltaTSeconds;
  if (m_fRegenTimer > 0.0f) return;
  if (m_fStageHealth >= FullHealth()) {
    // A full stage brings back the one before it, starting at 0 health. At the first stage nothing
    // is left to heal, and the timer stays off until the next hit.
    if (m_nStagesCleared > 0) {
      --m_nStagesCleared;
      m_fStageHealth = 0.0f;
      m_nStage = m_nStagesCleared;
      m_fRegenTimer = c->regenDelay;
      if (CFAnimatingActorResource* a = animations()) {
        a->FlushAnims();
        playIdle(IdleAnim(m_nStage));
      }
    }
  } else {
    m_fStageHealth += 1.0f;
    m_fRegenTimer = c->regenDelay;
  }
  // Works out the mesh and damage frame again, so the texture also steps back as health returns.
  InitStage();
}

// Runs once, as clearing the live flag makes Update return early from then on. Without an
// after-destroy animation the object is reported through CanDestroy instead of looping one.
void CPropReactiveObject::afterDestroyStep() {
  m_nStage = REACTIVE_STAGE_AFTER_DESTROY;
  const uint32_t after = m_pReactiveClass ? m_pReactiveClass->afterDestroyAnim : 0;
  if (animations() && after)
    PlayAnimOfType(after, FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_NONE, FANIM_QUEUE, -1, 0.5f, 1.0f, 0.0f);
  else
    CanDestroy();
  m_uReactiveFlags &= ~REACTIVE_LIVE;
}

void CPropReactiveObject::timers() {
  const float dt = CFSystem::deltaTSeconds;
  if (m_fEffectCooldown > 0.0f) m_fEffectCooldown -= dt;
  m_fRecentDamageTimer -= dt;
  // A second without a hit forgets the gathered damage. The ratio is left alone, so a wobble still
  // running keeps its strength.
  if (m_fRecentDamageTimer <= 0.0f) m_fRecentDamageTimer = m_fRecentDamage = 0.0f;
}

void CPropReactiveObject::startPooledEffect(const CFWorldNode* effect, const float* position, const float* orientation,
                                            int last) {
  gStartPooledEffect(effect->nameCrc, position, orientation, this, 1, 1, 1, last);
}

void CPropReactiveObject::InitStage() {
  if (!actorResource) return;
  const uint32_t mesh = StageMesh(m_nStage);
  // Without a loaded actor or a mesh for the stage the flag goes off, and neither hitStep nor
  // render touches the texture frame.
  if (!actorResource->IsLoaded() || !mesh) {
    m_uReactiveFlags &= ~REACTIVE_DAMAGE_TEXTURE;
    return;
  }
  actorResource->SetMesh(mesh, 0, 0);
  const _TBTexture* texture = g_globalData.GetFirstActorTexture(actorResource->meshes[0]);
  m_nFrameCount = texture ? texture->frameCount : 0;
  const float full = FullHealth();
  // Fewer than two frames leave nothing to step through.
  if (m_nFrameCount < 2 || !(full > 1.0f)) {
    m_uReactiveFlags &= ~REACTIVE_DAMAGE_TEXTURE;
    return;
  }
  m_uReactiveFlags |= REACTIVE_DAMAGE_TEXTURE;
  // With 100 health, 4 frames and 40 left, a frame is worth 25 and 2.4 frames are taken. The index
  // becomes 2, one frame remains and the threshold is 50, so the next step comes at 25.
  m_fHealthPerFrame = full / float(m_nFrameCount);
  m_nFramesRemaining = m_nFrameCount - 1;
  // Damage beyond the stage's health (a negative stage health) still shows at most the last frame.
  const float taken = std::fmax((full - m_fStageHealth) / m_fHealthPerFrame, 0.0f);
  // Compared as a float before the conversion, so a value too large for an integer is not
  // converted.
  const int32_t n = taken < float(m_nFramesRemaining) ? int32_t(taken) : m_nFramesRemaining;
  m_nFrameIndex = n;
  m_nFramesRemaining -= n;
  m_fNextFrameThreshold = full - float(n) * m_fHealthPerFrame;
}

void CPropReactiveObject::SetupDestroyMesh() {
  if (m_bLoaded && actorResource && m_pReactiveClass) actorResource->SetMesh(m_pReactiveClass->destroyedMesh[0], 0, 0);
  // Ends the frame choice in render, even if the mesh could not be set because the actor was not
  // loaded.
  m_uReactiveFlags &= ~REACTIVE_DAMAGE_TEXTURE;
}

int CPropReactiveObject::Hit(EQMVHitType kind, CPropBase*, float* vector, float*, float amount) {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  // The mask is read from its top bit down: kind 0 tests bit 31 and kind 12 tests bit 19. A
  // negative kind turns into a large unsigned number and is refused with those above 31, before
  // the shift.
  if (!c || unsigned(kind) > 31u || !(c->hitMask & (1u << (31 - int(kind))))) return 0;
  // Until the step after destruction clears the live flag a hit would clear the stages again.
  if (!(m_uReactiveFlags & REACTIVE_LIVE) || (m_uReactiveFlags & REACTIVE_DESTROYED)) return 0;
  // Stored for hitStep to apply at the next update; health does not change here.
  m_fHitAmount = amount;
  m_uReactiveFlags |= REACTIVE_HIT_PENDING;
  if (c->wobbleOnHit && vector) {
    // The height is dropped, so the object leans along the ground whatever the slope of the hit.
    const float flat[4] = {vector[0], 0.0f, vector[2], 1.0f};
    bmVanillaVectorNorm(m_vHitDirection, flat);
    m_vHitDirection[3] = 1.0f;
  }
  if (const TECReactiveObjectBossFlasherParameters* f = fReactiveObjectBossFlasherSettings(CFWorldNode::entityClass))
    if (CPropGiantSnivvetBoss* boss = gGiantSnivvetBossOf(f->boss.node)) boss->FlashRed();
  bkPrintf("CPropReactiveObject: 0x%08X hit by kind %d for %.2f (stage %d, %.2f left)\n", unsigned(nameCrc),
           int(kind), double(amount), int(m_nStage), double(m_fStageHealth));
  return 1;
}

// Works out the frame's lean and writes the sheared matrices straight into the actor instance.
// Does nothing unless the class wobbles and a wobble is running.
int CPropReactiveObject::UserFunction3(void*) {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  if (!c || !c->wobbleOnHit || !(m_uReactiveFlags & REACTIVE_WOBBLING) || !instance || !currentTransform) return 0;
  const bool scaled = !(instance->flags & BACTORINST_NOSCALE);
  float m[4][4], unscaled[4][4];
  currentTransform->GetMatrix(m);
  if (scaled) currentTransform->GetMatrixNoScale(unscaled);
  CalculateBounds();
  const float r = boundingRadius;
  // Starts at 1, passes 0 after a third of the period and -1 after two thirds, and ends at 0, so
  // the object is upright when a period ends.
  const float swing = m_fWobblePeriod > 0.0f ? std::cos(kThreeQuarterTurn * (1.0f - m_fWobbleTimer / m_fWobblePeriod))
                                             : 0.0f;
  // A length in world units: radius 2, amplitude 0.5, ratio 0.5 and a swing of 1 give 0.5.
  // Dividing by the radius below turns it into a lean of 0.25.
  const float size = swing * (r * m_fWobbleAmplitude) * m_fRecentDamageRatio;
  float lean[4] = {m_vHitDirection[0] * size, m_vHitDirection[1] * size, m_vHitDirection[2] * size, 1.0f};
  // The timer stands at 0 once the amplitude has died away. The first such call marks the wobble
  // as settling and the second ends it.
  if (m_fWobbleTimer <= 0.0f) {
    if (m_uReactiveFlags & REACTIVE_WOBBLE_SETTLING)
      m_uReactiveFlags &= ~REACTIVE_WOBBLING;
    else
      m_uReactiveFlags |= REACTIVE_WOBBLE_SETTLING;
  }
  // Subtracting the frame's movement makes the object lean back against its own motion.
  if (currentTransform->flags & FTRANSFORM_MOVING)
    for (int k = 0; k < 3; ++k) lean[k] -= m_vFrameMove[k];
  // An object of no size leans nothing.
  const float inverse = r > 0.0f ? 1.0f / r : 0.0f;
  for (int k = 0; k < 3; ++k) lean[k] *= inverse;
  // Limits the lean to 1, a sideways shift as large as the height.
  if (lean[0] * lean[0] + lean[1] * lean[1] + lean[2] * lean[2] > 1.0f) bmVanillaVectorScaleToLength(lean, 1.0f);
  float toObject[4][4];
  // The lean is in world axes but the shear is combined with the object's matrix, so it is turned
  // into the object's axes first.
  bmVanillaQuatInvToMatrix(toObject, currentTransform->rotation);
  bmGCMatMultiplyVector(toObject, lean);
  // Covers a quarter of the gap per call: towards 0.4 from 0 it goes to 0.1 and then 0.175, so a
  // new hit does not make the object jump.
  bmVanillaVectorLerp(m_vSmoothedLean, m_vSmoothedLean, lean, kLeanSmoothing);
  float shear[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  shear[1][0] = m_vSmoothedLean[0];
  shear[1][2] = m_vSmoothedLean[2];
  bmGCMatMultiply44(instance->worldMatrix, m, shear);
  if (scaled) bmGCMatMultiply44(instance->unscaledWorldMatrix, unscaled, shear);
  // The world matrix has changed, so the inverse kept with it no longer counts as valid, and the
  // visibility is tested again with the new matrix.
  instance->flags = uint16_t(instance->flags & ~BACTORINST_WTOOVALID);
  instance->visibility = uint16_t(bdTestBBVisibility(instance->worldMatrix, instance->boxMin, instance->boxMax));
  m_fWobbleTimer -= CFSystem::deltaTSeconds;
  if (m_fWobbleTimer <= 0.0f) {
    const float a = m_fWobbleAmplitude;
    // Equals the amplitude less three quarters of the decay: 0.4 with a decay of 0.1 over one 60th
    // becomes 0.325.
    m_fWobbleAmplitude = 0.25f * a + 0.75f * (a - c->wobbleDecay * CFSystem::deltaT60ths);
    // A class amplitude of 0 also ends the wobble, as it would be the divisor below.
    if (m_fWobbleAmplitude <= 0.0f || !(c->wobbleAmplitude > 0.0f)) {
      m_fWobbleAmplitude = m_fWobbleTimer = 0.0f;
    } else {
      // The period shrinks with the amplitude: from 0.4 to 0.325, a class period of 0.8 becomes
      // 0.65. The changed period is also what lets the next hit restart the wobble in hitStep.
      m_fWobblePeriod = m_fWobbleTimer = c->wobblePeriod * m_fWobbleAmplitude / c->wobbleAmplitude;
    }
  }
  return 0;
}

void CPropReactiveObject::PostUpdate() {
  CPropGameObject::PostUpdate();
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (!c || !c->wobbleOnHit || !(m_uReactiveFlags & REACTIVE_WOBBLING)) return;
  // An attached object is moved with its target first, so the movement measured below includes the
  // target's.
  if (attachment && attachment->target) UpdateAttachment();
  if (!currentTransform || !nextTransform) return;
  for (int k = 0; k < 3; ++k) m_vFrameMove[k] = nextTransform->position[k] - currentTransform->position[k];
}

// Tells whether a wobbling object has something to draw in this pass. In the foreground that is an
// alpha pass of the actor or of its lightmap actor.
bool CPropReactiveObject::wobbleDraws(bool foreground) const {
  const CFActorResource* a = actorResource;
  if (!foreground) return a && !(a->actorFlags & kNoPassFlag);
  return (a && !(a->actorFlags & kNoPassFlag) && (a->actorFlags & FACTOR_PASS_ALPHA)) ||
         (lightmapActorResource && (lightmapActorResource->actorFlags & FACTOR_PASS_ALPHA));
}

void CPropReactiveObject::render(TFRoomViewInfo* view, bool foreground) {
  const TECReactiveObjectParameters* c = m_pReactiveClass;
  if (c && c->wobbleOnHit && (m_uReactiveFlags & REACTIVE_WOBBLING)) {
    if (!wobbleDraws(foreground)) return;
    // The sheared matrix stays: the draw does not place the instance again.
    if (actorResource && actorResource->instance) actorResource->actorFlags &= ~kPlaceFlags;
  }
  if ((m_uReactiveFlags & REACTIVE_DAMAGE_TEXTURE) && actorResource) {
    bdSetTexture(0, nullptr);
    actorResource->textureFrame = int16_t(m_nFrameIndex);
  }
  if (foreground)
    CPropGameObject::Render_Foreground(view);
  else
    CPropGameObject::Render_Midground(view);
}

void CPropReactiveObject::Render_Midground(TFRoomViewInfo* view) { render(view, false); }
void CPropReactiveObject::Render_Foreground(TFRoomViewInfo* view) { render(view, true); }

// Writes sixteen values after the graphic status, with the mesh last. UserFunction2 reads them in
// exactly this order, so a change here needs the same change there.
int CPropReactiveObject::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  const float floats[] = {m_fStageHealth,   m_fRegenTimer,         m_fReserved,     m_fHitAmount,
                          m_fHealthPerFrame, m_fNextFrameThreshold, m_fRecentDamage, m_fTotalRemaining};
  // Saves the mesh actually in use, which after destruction may not be a stage's. 0 stands for no
  // actor.
  const uint32_t mesh = actorResource ? actorResource->meshNames[actorResource->currentLevel] : 0;
  const uint32_t before[1] = {uint32_t(m_nStagesCleared)};
  const uint32_t between[2] = {uint32_t(m_nStage), uint32_t(m_nRunState)};
  const uint32_t after[5] = {uint32_t(m_nFramesRemaining), uint32_t(m_nFrameCount), uint32_t(m_nFrameIndex),
                             m_uReactiveFlags, mesh};
  auto word = [out](uint32_t v) { out->Align(), out->PutInt(v); };
  auto real = [out](float v) { out->Align(), out->PutFloat(v); };
  word(before[0]);
  real(floats[0]);
  for (uint32_t v : between) word(v);
  for (int i = 1; i < 8; ++i) real(floats[i]);
  for (uint32_t v : after) word(v);
  return 0;
}

// Reads the values into locals and checks them before storing them, so a short or refused record
// leaves the stage, health and flags as they were.
int CPropReactiveObject::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  // In order: stages cleared, stage, run state, frames remaining, frame count, frame index and
  // flags.
  uint32_t w[7];  // the words of the record besides its floats and the mesh
  float f[8];
  auto word = [in]() { return in->Align(), in->GetInt(); };
  auto real = [in]() { return in->Align(), in->GetFloat(); };
  w[0] = word();
  f[0] = real();
  w[1] = word(), w[2] = word();
  for (int i = 1; i < 8; ++i) f[i] = real();
  for (int i = 3; i < 7; ++i) w[i] = word();
  if (!in->ok()) return 0;
  const int32_t stage = int32_t(w[1]), run = int32_t(w[2]), frames = int32_t(w[4]), index = int32_t(w[5]),
                left = int32_t(w[3]);
  bool finite = true;
  for (float v : f) finite = finite && std::isfinite(v);
  // The stage indexes the class's stages and the frame the actor's texture: a record out of range is refused.
  if (!finite || stage < 0 || stage > REACTIVE_STAGE_AFTER_DESTROY || run < REACTIVE_RUN_WAITING ||
      run > REACTIVE_RUN_UNFIXED || int32_t(w[0]) < 0 || frames < 0 || frames > 255 || index < 0 ||
      (frames > 0 && index >= frames) || left < 0 || left > frames) {
    bkPrintf("CPropReactiveObject: ERROR - node 0x%08X: a saved stage %d, run state %d or frame %d of %d is out "
             "of range; it is not restored\n",
             unsigned(nameCrc), int(stage), int(run), int(index), int(frames));
    return 0;
  }
  m_nStagesCleared = int32_t(w[0]);
  m_fStageHealth = f[0];
  m_nStage = stage;
  m_nRunState = run;
  m_fRegenTimer = f[1];
  m_fReserved = f[2];
  m_fHitAmount = f[3];
  m_fHealthPerFrame = f[4];
  m_fNextFrameThreshold = f[5];
  m_fRecentDamage = f[6];
  m_fTotalRemaining = f[7];
  m_nFramesRemaining = left;
  m_nFrameCount = frames;
  m_nFrameIndex = index;
  m_uReactiveFlags = w[6];
  // Needs the stage and health restored above. When the stage has a damage texture, the frame
  // values are worked out again from the health and replace those just read.
  InitStage();
  const bool destroyed = IsDestroyed();
  // An object that is already excluded and not destroyed stays excluded. Otherwise a destroyed one
  // follows its class and a live one returns to the simulation.
  if (!((simFlags & FSIMOBJ_EXCLUDED) && !destroyed))
    ExcludeFromSimulation(destroyed && m_pReactiveClass ? m_pReactiveClass->excludeWhenDestroyed : 0);
  in->Align();
  const uint32_t mesh = in->GetInt();
  // Set after InitStage, which has put on the stage's mesh, so that the saved mesh has the last
  // word.
  if (in->ok() && mesh && actorResource) actorResource->SetMesh(mesh, 0, 0);
  return 0;
}
