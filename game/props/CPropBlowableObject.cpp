/*
 * Gathers blows in Hit and spends them in Update: Hit raises the charge and sets the blowing flag,
 * and Update turns, drains and animates from that charge, then clears the flag for the next frame.
 * UpdateActivationChecks compares the same charge with the class's full charge and runs the action
 * list for the side that Hit recorded. The settings pointer is found once, at the last fixup pass;
 * the private helpers use it without a test and rely on their callers for that. The sound handle
 * and the pooled effect are held across frames, so each has its own rule for being let go.
 */
#include "game/props/CPropBlowableObject.h"

#include <cmath>

#include "actor/animqueue.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"
#include "world/CFActionListEntry.h"

namespace {
constexpr float kAnimBlend = 0.5f;

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}
/// The sound manager of the node's own world while it is the current one: a world that is going has moved the
/// role on (its sounds are cleared with it), and another world's handles are not ours.
CSFXManager* ownWorldSounds(const CFWorldNode* node) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w && static_cast<CFMode_World*>(w) == node->World() ? w->m_pxSFXManager : nullptr;
}
// The type tag is tested before the cast, so a settings entry that names a node of another type
// counts as no camera.
CFWorldNodeCamera* cameraOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_CAMERA ? static_cast<CFWorldNodeCamera*>(node) : nullptr;
}
}  // namespace

CPropBlowableObject::~CPropBlowableObject() {
  if (CSFXManager* m = m_pSpinSound ? ownWorldSounds(this) : nullptr) m->StopSound(m_pSpinSound);
  // The effect holds the address of this field, which is about to disappear, so the link is cut.
  // The comparison leaves alone a link that by now belongs to another holder.
  if (m_pSpinEffect && m_pSpinEffect->ptrToMe == &m_pSpinEffect) m_pSpinEffect->ptrToMe = nullptr;
}

// The handle is cleared even when there is no manager to stop it, so that turn() can start a new
// loop later.
void CPropBlowableObject::stopSpinSound() {
  if (!m_pSpinSound) return;
  if (CSFXManager* m = sounds()) m->StopSound(m_pSpinSound);
  m_pSpinSound = 0;
}

void CPropBlowableObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropInteractiveObject::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  // Until this pass the pointer is null, and Hit, Update and the activation check add nothing to
  // the base class.
  m_pBlowClass = fBlowableObjectSettings(CFWorldNode::entityClass);
  if (!m_pBlowClass) return;
  // Negating the comparison also catches a NaN, which a plain test for 0 or less would let
  // through.
  if (!(m_pBlowClass->fullCharge > 0.0f))
    bkPrintf("CPropBlowableObject: WARNING - node 0x%08X is full at a charge of %g: it is full at once\n",
             unsigned(nameCrc), double(m_pBlowClass->fullCharge));
  if (m_pBlowClass->pushesPlayer && body) SetContactCallback(ContactCallback);
}

// Hit caps a blow's charge at exactly the full charge, so the comparison has to include equality.
bool CPropBlowableObject::full() const { return m_pBlowClass && m_fCharge >= m_pBlowClass->fullCharge; }

float CPropBlowableObject::ChargeRatio() const {
  // Nothing to fill is full: the ratio is not worked out by a division by it.
  const float fullCharge = m_pBlowClass ? m_pBlowClass->fullCharge : 0.0f;
  return fullCharge > 0.0f ? m_fCharge / fullCharge : 1.0f;
}

int CPropBlowableObject::ContactCallback(_TBSimulation*, _TBBody* self, _TBBody* other, _TBSimulationContact*, int) {
  auto* object = self ? static_cast<CPropBlowableObject*>(static_cast<CFWorldNode*>(self->owner)) : nullptr;
  CFWorldNode* playerNode = g_globalData.m_apxPlayers[0];
  // Only the player in slot 0 is pushed; any other body, and any touch while activated, passes
  // without effect.
  if (!object || object->IsActivated() || !other || !playerNode || other->owner != playerNode) return 1;
  CPropBase* player = gPropBaseOf(playerNode);
  if (!player || !object->currentTransform || !playerNode->currentTransform) return 1;
  float away[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) {
    at[k] = object->currentTransform->position[k];
    // The direction runs from the object to the player, height included. A player 3 along x and 4
    // along z gives (3, 0, 4), of length 5, which is scaled to (60, 0, 80).
    away[k] = playerNode->currentTransform->position[k] - at[k];
  }
  bmVanillaVectorScaleToLength(away, BLOWABLE_PUSH_LENGTH);
  player->Hit(QMVHIT_DAMAGE, object, away, at, 1.0f);
  return 1;
}

int CPropBlowableObject::Hit(EQMVHitType kind, CPropBase*, float* direction, float*, float) {
  const TECBlowableObjectParameters* s = m_pBlowClass;
  if (!s || IsActivated()) return 0;
  const float length = direction ? std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                             direction[2] * direction[2])
                                 : 0.0f;
  // The blow mask is tested first, so a kind that is in both masks counts as a blow.
  if (gHitMaskPasses(s->blowHitMask, kind)) {
    // By strength, a direction of length 4 at a scale of 0.5 adds 2. A null direction adds nothing
    // that way but still counts as a blow: it holds off the drain and restarts the camera timer.
    const float amount = s->chargeByStrength ? s->strengthScale * length : s->chargePerHit;
    if (m_fCharge < s->fullCharge) m_fCharge = std::fmin(m_fCharge + amount, s->fullCharge);
    m_bBlowing = 1;
    if (s->blowCameraEnabled) m_fBlowCameraTimer = s->blowCameraHold;
  } else if (gHitMaskPasses(s->fillHitMask, kind)) {
    // A fill leaves the blowing flag alone, so unlike a blow it does not hold off the drain in the
    // next Update.
    if (m_fCharge < s->fullCharge) m_fCharge = s->fullCharge;
  } else {
    return 0;
  }
  // The side is taken only from a hit that finds or makes the object full; the directions of
  // earlier blows do not matter.
  if (s->twoSided && full() && direction && currentTransform) {
    float facing[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bmVanillaQuatToDirection(facing, currentTransform->rotation, nullptr);
    float blow[4] = {direction[0], 0.0f, direction[2], 1.0f};
    facing[1] = 0.0f;
    bmVanillaVectorScaleToLength(facing, 1.0f);
    bmVanillaVectorScaleToLength(blow, 1.0f);
    // Both vectors are flat and of length 1, so this is the cosine of the angle between them. A
    // blow directed along the facing gives 1 and clears the flag; one directed against it gives -1
    // and sets it.
    const float dot = facing[0] * blow[0] + facing[2] * blow[2];
    m_bBlownFromBehind = dot <= 0.0f ? 1 : 0;  // side-on counts as from behind
  }
  return 0;
}

int CPropBlowableObject::UpdateActivationChecks() {
  const TECBlowableObjectParameters* s = m_pBlowClass;
  if (!s || !full()) return 0;
  fCurrentActionNode = this;
  frExecCompleteActionList(!s->twoSided           ? s->fullActions
                           : m_bBlownFromBehind ? s->fullBackwardActions
                                                : s->fullForwardActions);
  m_bBlowing = 0;
  bkPrintf("CPropBlowableObject: 0x%08X full%s\n", unsigned(nameCrc),
           s->twoSided ? (m_bBlownFromBehind ? " from behind" : " from ahead") : "");
  return 1;
}

// Hit ignores everything while the object is activated, so the side flag still matches the list
// that ran on activation. Update goes on draining in the meantime, so the charge kept may be lower
// than it was then.
void CPropBlowableObject::Reactivate() {
  CPropInteractiveObject::Reactivate();
  const TECBlowableObjectParameters* s = m_pBlowClass;
  if (!s) return;
  fCurrentActionNode = this;
  frExecCompleteActionList(!s->twoSided           ? s->resetActions
                           : m_bBlownFromBehind ? s->resetBackwardActions
                                                : s->resetForwardActions);
}

bool CPropBlowableObject::blowAnimPlaying() {
  CFAnimatingActorResource* actor = AnimatingActor();
  if (!actor || !actor->IsLoaded()) return false;
  const uint32_t anim = m_pBlowClass->blowAnim;
  // Without a blow clip in the settings, any clip that is playing counts.
  return (anim ? actor->IsAnimPlaying(anim) : actor->IsAnimPlaying()) != 0;
}

void CPropBlowableObject::setAnimRate(float rate) {
  CFAnimatingActorResource* actor = AnimatingActor();
  if (!actor || !actor->instance) return;
  // The rate becomes a whole number: a ratio of 0.5 gives 512, and 0 holds the clip still.
  baSetAnimSpeed(actor->instance, int(float(BLOWABLE_NORMAL_ANIM_RATE) * rate), 0.0f, 0.0f, 0x1);
}

void CPropBlowableObject::turn() {
  const TECBlowableObjectParameters* s = m_pBlowClass;
  // A charge of 40 at a spin scale of 1 gives 0.4 per frame unless maxSpin is lower. The step is
  // not scaled by the frame time.
  m_fSpinSpeed = std::fmin(BLOWABLE_SPIN_PER_CHARGE * m_fCharge * s->spinScale, s->maxSpin);
  if (m_fSpinSpeed < BLOWABLE_STOP_SPIN) {
    m_fSpinSpeed = 0.0f;
    stopSpinSound();
    return;
  }
  const float angle = s->reverseSpin ? -m_fSpinSpeed : m_fSpinSpeed;
  if (CFTransform* placing = nextTransform ? nextTransform : currentTransform) {
    float rotation[4];
    bmVanillaEulerToQuatXYZ(rotation, s->spinAxis == 0 ? angle : 0.0f, s->spinAxis == 1 ? angle : 0.0f,
                            s->spinAxis == 2 ? angle : 0.0f);
    float current[4];
    // The step is added to the current rotation even when the result goes to the next transform,
    // so it is one step on from the pose now in use.
    for (int k = 0; k < 4; ++k) current[k] = currentTransform ? currentTransform->rotation[k] : placing->rotation[k];
    bmVanillaQuatMultiply(placing->rotation, rotation, current);
    placing->flags |= FTRANSFORM_CHANGED;
  }
  if (!m_pSpinEffect && s->spinEffect.node && currentTransform) {
    float at[4] = {currentTransform->position[0], currentTransform->position[1] + s->spinEffectHeight,
                   currentTransform->position[2], 1.0f};
    for (CEffectPoolManager* pools : g_globalData.m_apxEffectPoolManagers) {
      CFWorldNode* e = pools ? pools->StartEffectByCRC(s->spinEffect.node->nameCrc, at, nullptr, this, 0, 0, 1, 0)
                             : nullptr;
      if (!e) continue;
      // A pooled effect may still be linked to an earlier holder. That holder's pointer is cleared
      // first, so that two objects never steer the same effect.
      if (e->ptrToMe && e->ptrToMe != &m_pSpinEffect) *e->ptrToMe = nullptr;
      m_pSpinEffect = e;
      e->SetPtrToMe(&m_pSpinEffect);
      break;
    }
  }
  CSFXManager* m = sounds();
  if (!m) return;
  if (!m_pSpinSound && s->spinSound)
    m_pSpinSound = m->PlayAdvancedSound(s->spinSound, 0, 1, currentTransform,
                                        currentTransform ? currentTransform->position : nullptr, 1, 0, 0, 0xFFFFFFFFu,
                                        0.0f);
  if (!m_pSpinSound) return;
  // With a reference spin of 0.4, turning at 0.2 gives a ratio of 0.5, a shift of -6 before the
  // limits and a volume of 127; at 0.4 the shift is 0 and the volume 255.
  const float ratio = m_fSpinSpeed / s->soundReferenceSpin;
  m->ShiftSoundResourceFrequency(m_pSpinSound,
                                 std::fmax(s->minPitchShift, std::fmin(12.0f * (ratio - 1.0f), s->maxPitchShift)));
  m->SetSoundVolume(m_pSpinSound, ratio >= 1.0f ? 255 : ratio > 0.0f ? int(255.0f * ratio) : 0);
}

void CPropBlowableObject::updateBlowCamera() {
  const TECBlowableObjectParameters* s = m_pBlowClass;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CCameraManager* cameras = w ? w->m_pxCameraManager : nullptr;
  if (!s->blowCameraEnabled || !cameras) return;
  CFWorldNodeCamera* blow = cameraOf(s->blowCamera.node);
  // A blend already heading for the blow camera counts as being on it; otherwise the switch would
  // be asked for again on every frame of the blend.
  const bool onBlow = blow && (cameras->GetActiveCamera() == blow || cameras->m_pxBlendDestination == blow);
  // Each blow restarts the timer, so the camera stays until the hold time has passed without one.
  // Activation ends the hold at once.
  if (!IsActivated() && m_fBlowCameraTimer > 0.0f) {
    m_fBlowCameraTimer -= CFSystem::deltaTSeconds;
    if (blow && !onBlow)
      cameras->SwitchToCamera(blow, s->cameraSwitchType, s->cameraBlendMethod, s->cameraBlendTime, 0, 0, 0, 0, 0);
    return;
  }
  CFWorldNodeCamera* back = cameraOf(s->returnCamera.node);
  // The return happens only from the blow camera, so a camera that something else has switched to
  // meanwhile is left in place.
  if (back && onBlow)
    cameras->SwitchToCamera(back, s->cameraSwitchType, s->cameraBlendMethod, s->cameraBlendTime, 0, 0, 0, 0, 0);
}

void CPropBlowableObject::updateSpinEffect() {
  const TECBlowableObjectParameters* s = m_pBlowClass;
  if (!m_pSpinEffect) return;
  if (s->maxSpin != 0.0f) {
    float intensity = m_fSpinSpeed / s->maxSpin;
    // The exact test works because turn() sets the speed to exactly 0 below the stopping limit.
    if (intensity == 0.0f) {
      if (m_pSpinEffect->type == FNODETYPE_EFFECT) static_cast<CFWorldNodeEffect*>(m_pSpinEffect)->SwitchOff();
    } else {
      UtilSetEffectIntensityRecursive(m_pSpinEffect, &intensity);
    }
  }
  // Once the effect is no longer shown it is let go, and turn() may then ask the pools for a new
  // one.
  if (!(m_pSpinEffect->nodeFlags & FNODE_SHOWN)) {
    if (m_pSpinEffect->ptrToMe == &m_pSpinEffect) m_pSpinEffect->ptrToMe = nullptr;
    m_pSpinEffect = nullptr;
  }
}

void CPropBlowableObject::Update() {
  CPropInteractiveObject::Update();
  const TECBlowableObjectParameters* s = m_pBlowClass;
  if (!s) return;
  // The drain ends at exactly 0 in both modes, so this comparison is reliable.
  if (m_fCharge == 0.0f && !m_bBlowing) {
    if (blowAnimPlaying()) setAnimRate(0.0f);  // at rest the blow's clip stands still
  } else {
    // Turning comes before the drain and uses the charge as the frame began; the animation rate
    // below uses what is left.
    if (s->spins) turn();
    if (!m_bBlowing) {
      if (s->decayMode == 1 && m_fCharge > 0.0f)
        m_fCharge = std::fmax(m_fCharge - s->decayPerFrame, 0.0f);  // per frame, whatever its length
      else if (s->decayMode == 2)
        m_fCharge = 0.0f;
    }
    const float ratio = ChargeRatio();
    setAnimRate(ratio);
    // While activated the blow clip is not requested, though the rate set above still follows the
    // charge.
    if (!IsActivated() && s->blowAnim)
      PlayAnimOfType(s->blowAnim, FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_SAME_TYPE, 0, -1, kAnimBlend, ratio, 0.0f);
  }
  updateBlowCamera();
  // Cleared only after the drain test has read it; a hit before the next Update sets it again.
  m_bBlowing = 0;
  updateSpinEffect();
}

CPropBlowableObject* gBlowableObjectOf(CFWorldNode* node) {
  CPropInteractiveObject* o = gInteractiveObjectOf(node);
  // The downcast relies on both tests: the node is an interactive object, and its class carries
  // blowable settings.
  return o && fBlowableObjectSettings(node->entityClass) ? static_cast<CPropBlowableObject*>(o) : nullptr;
}

CFWorldNode* NodeFactory_CPropBlowableObject() { return gNodeFactory<CPropBlowableObject>(); }
