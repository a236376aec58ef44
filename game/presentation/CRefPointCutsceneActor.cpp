/*
 * Lends a prop to a cutscene and gives it back afterwards. SetupActor saves what it is about to
 * change, and ResetActor undoes the steps marked as done (lent, detached) before it places the
 * prop for the end. Both read the entity class afresh, so the class must stay the same in between.
 * Separately, a cut sets a countdown that Update runs down while the animation speed of the prop
 * taken over is 0.
 */
#include "game/presentation/CRefPointCutsceneActor.h"

#include <cmath>
#include <cstring>

#include "framework/CFAnimationResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/props/CPropBase.h"

namespace {
constexpr float kCutsceneBlend = 0.0f;  // the cutscene's clip takes the pose at once
constexpr int kNormalSpeed = 1024;
constexpr uint32_t kShownEnabled = FNODE_SHOWN | FNODE_ENABLED;
}  // namespace

const TECRefPointCutsceneActorParameters* CRefPointCutsceneActor::Settings() const {
  return fRefPointCutsceneActorSettings(entityClass);
}

CPropBase* CRefPointCutsceneActor::Prop() const {
  const TECRefPointCutsceneActorParameters* k = Settings();
  return k ? dynamic_cast<CPropBase*>(k->prop.node) : nullptr;
}

// The flag keeps the speed from being set again for a state it already has. Nothing happens
// without a prop, so a hold has to be released while acting is still set.
void CRefPointCutsceneActor::HoldAnimation(bool hold) {
  if (!acting || hold == animationHeld) return;
  animationHeld = hold;
  acting->SetAnimSpeed(hold ? 0 : kNormalSpeed, 0.0f, 0.0f, 1);
}

void CRefPointCutsceneActor::SetCutTime(float sixtieths) {
  // A time that is no number holds nothing.
  cutTime = std::isfinite(sixtieths) && sixtieths > 0.0f ? sixtieths : 0.0f;
  // The update flag goes on for a cut and off without one: 30 sixtieths at 2 per frame last 15
  // updates, after which Update clears it.
  SetPollingFlags(IsCut() ? FPOLL_UPDATE : 0u, FPOLL_UPDATE);
  HoldAnimation(IsCut());
}

void CRefPointCutsceneActor::Update() {
  CFWorldNodeRefPoint::Update();
  if (!IsCut()) return;
  cutTime -= CFSystem::deltaT60ths;
  if (cutTime <= 0.0f) {
    cutTime = 0.0f;
    SetPollingFlags(0u, FPOLL_UPDATE);
    HoldAnimation(false);
  }
}

int CRefPointCutsceneActor::SetupActor(CPropBase* prop, unsigned int animCrc, CFTransform* transform,
                                       CFWorldNodeRoom* placeRoom) {
  const TECRefPointCutsceneActorParameters* k = Settings();
  if (!prop || !k) return 0;
  // Giving the earlier prop back first keeps its saved state and held references from being
  // overwritten by those of the new one.
  if (acting) ResetActor();
  acting = prop;
  prop->PrepareForCutscene();
  savedFlags = prop->nodeFlags;
  if (const CFTransform* t = prop->currentTransform) {
    std::memcpy(savedPosition, t->position, sizeof savedPosition);
    std::memcpy(savedRotation, t->rotation, sizeof savedRotation);
    std::memcpy(savedScale, t->scale, sizeof savedScale);
  }
  if (k->hideProp) {
    // Hidden instead of moved, animated or detached.
    prop->nodeFlags &= ~kShownEnabled;
    // Neither lent nor detached is set on this path, so ResetActor skips those steps and puts back
    // the two flag bits.
    return 1;
  }
  if (k->detach && prop->attachment) {
    TFAttachment* a = prop->attachment;
    attachedTo = a->target;
    attachedSubNode = a->subNodeCrc;
    attachedFlags = a->flags;
    attachedOffset = a->offset;
    // Taken before BreakAttachment, so the offset outlives the attachment and can be handed to
    // MakeAttachment at the end.
    if (attachedOffset) attachedOffset->AddRef(FREF_STRONG);
    detached = true;
    prop->BreakAttachment();
  }
  // 2 uses this node's own place and room, any other value but 0 uses the caller's, and 0 leaves
  // the prop where it stands.
  if (k->startPlacement == 2) {
    if (currentTransform) prop->TeleportToPoint(currentTransform->position, currentTransform->rotation, room);
  } else if (k->startPlacement != 0) {
    static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    prop->TeleportToPoint(transform ? transform->position : kOrigin, transform ? transform->rotation : kNoTurn,
                          placeRoom);
  }
  CFAnimatingActorResource* actor = prop->AnimatingActor();
  auto* lend = dynamic_cast<CFAnimationResource*>(k->animation.client);
  auto* own = actor ? dynamic_cast<CFAnimationResource*>(actor->animationResource) : nullptr;
  // Only an animation resource can be put back: a prop whose clips come from elsewhere keeps its own.
  if (actor && lend && (own || !actor->animationResource)) {
    // The link holds the lent set; the own set is held here while it is unlinked.
    if (own) own->AddRef();
    savedAnimation = own;
    // The reference above has to be taken first, since this swap may drop the actor's hold on its
    // old set.
    actor->SetAnimationResource(lend);
    // A separate mark is needed because savedAnimation is also null when the actor had no set to
    // begin with.
    lent = true;
  }
  if (actor) {
    actor->FlushAnims();
    prop->PlayAnimOfType(animCrc, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, kCutsceneBlend, 1.0f, 0.0f);
  }
  return 1;
}

void CRefPointCutsceneActor::ResetActor() {
  CPropBase* prop = acting;
  const TECRefPointCutsceneActorParameters* k = Settings();
  if (!prop) return;
  // Has to run before acting is cleared, or HoldAnimation would return early and leave the speed
  // at 0.
  HoldAnimation(false);
  acting = nullptr;
  cutTime = 0.0f;
  // Just the shown and enabled bits go back; other flags keep what the cutscene did to them. A
  // prop that came in shown but disabled ends shown and disabled.
  if (k && k->hideProp) prop->nodeFlags = (prop->nodeFlags & ~kShownEnabled) | (savedFlags & kShownEnabled);
  CFAnimatingActorResource* actor = prop->AnimatingActor();
  if (lent) {
    // The own set is linked again before the held reference is released, so it has a reference
    // throughout.
    if (actor) actor->SetAnimationResource(savedAnimation);
    if (savedAnimation) savedAnimation->Release();
    savedAnimation = nullptr;
    lent = false;
  }
  // SetupActor left a hidden prop's clips alone, so they are not restarted here.
  if (actor && !(k && k->hideProp)) {
    actor->FlushAnims();
    actor->PlayDefaultAnim(0.0f, 0);
  }
  if (detached) {
    // An attachment made during the cutscene goes first.
    if (prop->attachment) prop->BreakAttachment();
    if (attachedTo) prop->MakeAttachment(attachedTo, attachedSubNode, attachedFlags, attachedOffset);
    if (attachedOffset) attachedOffset->Release(FREF_STRONG);
    attachedTo = nullptr;
    attachedOffset = nullptr;
    detached = false;
  }
  // 1 returns the prop to its saved place, 2 puts it at this node, and any other value, or a
  // missing class, leaves it where the cutscene did.
  const int32_t end = k ? k->endPlacement : 0;
  if (end == 1) {
    // TeleportToPoint is given position and rotation but no scale, so the scale is written
    // directly, to nextTransform when there is one.
    if (CFTransform* t = prop->nextTransform ? prop->nextTransform : prop->currentTransform) {
      std::memcpy(t->scale, savedScale, sizeof savedScale);
      t->flags |= FTRANSFORM_CHANGED;
    }
    prop->TeleportToPoint(savedPosition, savedRotation, nullptr);
  } else if (end == 2 && currentTransform) {
    if (CFTransform* t = prop->nextTransform ? prop->nextTransform : prop->currentTransform) {
      std::memcpy(t->scale, savedScale, sizeof savedScale);
      t->flags |= FTRANSFORM_CHANGED;
    }
    prop->TeleportToPoint(currentTransform->position, currentTransform->rotation, room);
  }
  prop->ExitCutscene();
}

CRefPointCutsceneActor* gCutsceneActorOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_REFERENCEPOINT ? dynamic_cast<CRefPointCutsceneActor*>(node) : nullptr;
}

CFWorldNode* NodeFactory_CRefPointCutsceneActor() { return gNodeFactory<CRefPointCutsceneActor>(); }
