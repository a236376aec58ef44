// One-shot animations on props: a clip by the prop's animation player, or a
// node of its animation tree.
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "game/props/CPropBase.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "game/script/actions/fPropActionVerbs.h"
#include "nodes/CFWorldNodeProp.h"
#include "world/fVerbFactories.h"

namespace {
/// The tree node's flags for a one-shot animation.
constexpr unsigned short kTreeAnimFlags = 0x80;
}  // namespace

int PlayAnimAdvanced(CFFunctionActionParms* parms) {
  const TFVerbPlayAnimAdvanced& p = static_cast<CFPlayAnimAdvanced*>(parms)->parameters;
  gPlayPropAnim(fPropNodeOf(p.node.node), p.animCrc, p.loop ? FANIMLOOP_LOOP : FANIMLOOP_ONCE, p.animValue3,
                p.animValue1, p.animValue2);
  return 1;
}
FVERB_FACTORY(PlayAnimAdvanced)

int PlayAnimTreeAnim(CFFunctionActionParms* parms) {
  const TFVerbSetDefaultAnim& p = static_cast<CFPlayAnimTreeAnim*>(parms)->parameters;
  CFWorldNodeProp* prop = fPropNodeOf(p.node.node);
  CFActorResource* actor = prop ? prop->actorResource : nullptr;
  if (!actor || !(actor->actorFlags & FACTOR_ANIM_TREE)) return 1;
  static_cast<CFAnimTreeActorResource*>(actor)->AttachAnimationNode(nullptr, p.animationCrc, 1.0f, 0.0f,
                                                                    kTreeAnimFlags, p.value ? -1 : 1);
  return 1;
}
FVERB_FACTORY(PlayAnimTreeAnim)
