// The actions on effect nodes and subtrees, and the ones animation events run
// at their bone. Run from an ordinary list an animation-event action has no
// bone: it places at the acting node, or does nothing without one.
#include <cstring>
#include <iterator>

#include "actor/actorinstance.h"
#include "framework/CFEnvVars.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/CFxLightShaft.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/CFActionListEntry.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {
// Switches, places, starts and times effect nodes for action lists and animation events. Each
// action casts its parms to its own type, checks the node it needs and returns 1 whether or not
// anything changed. The AnimEvent actions also read the shared fCurrentActionNode and
// fAnimEventParms, so these must be set before the call. eventPlace turns them into a world
// position and an optional rotation, which go on to the recursive switch or, through startPooled,
// to the effect pools. The plain recursive switches pass through logSwitch first.
CFWorldNodeEffect* effectOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

// A null node or one without a class gives false, so callers may pass an unchecked node and rely
// on entityClass being set after a true result.
bool ofClass(const CFWorldNode* node, EFEntityClassId id) {
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  return c && (c->classId == id || c->HasParentClass(id));
}

// Animation-event lists may be fixed up before the level's nodes exist: a reference still empty is looked up
// again in the current level, and kept.
CFWorldNode* lateNode(TFNodeValue& ref) {
  // The found node is written into the action's own parameters, so a successful search is not
  // repeated. A crc of 0 names nothing and is not searched; a failed search leaves the reference
  // empty and is tried again on the next run.
  if (!ref.node && ref.crc && g_globalData.m_pxCurrentWorld)
    ref.node = g_globalData.m_pxCurrentWorld->FindNodeByCrc(ref.crc, nullptr, 0);
  return ref.node;
}

// Where an animation event places: the offset through the event's bone and the animated node's world, with
// that frame's rotation when aligning. Outside an event the acting node's transform stands in for the bone;
// false without either.
bool eventPlace(const float offset[4], int align, float position[4], float rotation[4], bool& rotated) {
  // Cleared first, since rotation is written only when aligning. Callers must test rotated and
  // pass a null rotation otherwise.
  rotated = false;
  const _TBActorInstance* instance = fAnimEventParms.instance;
  const _TBActorNodeInstance* bone = fAnimEventParms.nodeInstance;
  float m[4][4];
  if (instance && bone) {
    // objectMatrix is in the actor's own space; worldMatrix carries it into the world, which is
    // why both the instance and the bone are needed.
    bmGCMatMultiply44(m, bone->objectMatrix, instance->worldMatrix);
  } else if (fCurrentActionNode && fCurrentActionNode->currentTransform) {
    fCurrentActionNode->currentTransform->GetMatrix(m);
  } else {
    return false;
  }
  // The fourth component is forced to 1, whatever offset[3] holds, so that the offset is moved as
  // a point and picks up the frame's translation.
  const float at[4] = {offset[0], offset[1], offset[2], 1.0f};
  bmGCMatMultiplyVector2(position, m, at);
  position[3] = 1.0f;
  // The offset has been turned by the frame in either case; align decides only whether the effect
  // takes the rotation too.
  if (align) {
    bmVanillaMatrixToQuat(rotation, m);
    rotated = true;
  }
  return true;
}

// The pools in their order, until one starts the template's effect.
void startPooled(const CFWorldNode* templateNode, const float* position, const float* rotation, CFWorldNode* attach,
                 int positionRelative, int rotationRelative, int reuseFarthest) {
  // Only the template's nameCrc is used, so templateNode must not be null. The stored count is
  // also held to the array's size, and empty slots are skipped. If no pool accepts the effect,
  // nothing is started or reported.
  CGlobalData& g = g_globalData;
  const int32_t count = g.m_nEffectPoolManagers;
  for (int32_t i = 0; i < count && i < int32_t(std::size(g.m_apxEffectPoolManagers)); ++i)
    if (g.m_apxEffectPoolManagers[i] &&
        g.m_apxEffectPoolManagers[i]->StartEffectByCRC(templateNode->nameCrc, position, rotation, attach,
                                                       positionRelative, rotationRelative, reuseFarthest, 0))
      return;
}
}  // namespace

int AnimEvent_SwitchOnEffect(CFFunctionActionParms* parms) {
  // Taken by non-const reference because lateNode may fill in the node.
  TFVerbNode& p = static_cast<CFAnimEvent_SwitchOnEffect*>(parms)->parameters;
  if (CFWorldNodeEffect* effect = effectOf(lateNode(p.node))) effect->SwitchOn();
  return 1;
}
FVERB_FACTORY(AnimEvent_SwitchOnEffect)

int AnimEvent_SwitchOffEffect(CFFunctionActionParms* parms) {
  TFVerbNode& p = static_cast<CFAnimEvent_SwitchOffEffect*>(parms)->parameters;
  if (CFWorldNodeEffect* effect = effectOf(lateNode(p.node))) effect->SwitchOff();
  return 1;
}
FVERB_FACTORY(AnimEvent_SwitchOffEffect)

int AnimEvent_EmitParticles(CFFunctionActionParms*) {
  // Only the direct children of the acting node are visited; deeper nodes are left alone.
  CFWorldNode* node = fCurrentActionNode;
  CFWorldNode* first = node ? node->firstChild : nullptr;
  if (!first) return 1;
  CFWorldNode* child = first;
  // The walk ends on a null sibling or on coming back to the first child, so it copes with a list
  // that closes into a ring.
  do {
    // Read before the child is touched, so the walk does not depend on what the calls below do to
    // its links.
    CFWorldNode* next = child->nextSibling;
    // The type, the class and the C++ type must all agree; any other child is passed over.
    auto* system = child->type == FNODETYPE_EFFECT && ofClass(child, FENTCLASS_DEFAULTPARTICLESYSTEM)
                       ? dynamic_cast<CFWorldNodeParticleSystem*>(child)
                       : nullptr;
    if (system) {
      // The attachment update and teleport come before the copy of the emitter position, so that
      // the copy takes the place they leave. Copied earlier, it would hold the old one.
      system->emissionTimer = 0.0f;
      system->UpdateAttachment();
      system->Teleport();
      // No particles strewn along the move.
      if (system->currentTransform)
        std::memcpy(system->previousEmitterPosition, system->currentTransform->position,
                    sizeof system->previousEmitterPosition);
      system->SwitchOn();
    }
    child = next;
  } while (child && child != first);
  return 1;
}
FVERB_FACTORY(AnimEvent_EmitParticles)

int AnimEvent_SwitchOnEffectRecursive(CFFunctionActionParms* parms) {
  const TFVerbAnimEventSwitchOnEffectRecursive& p =
      static_cast<CFAnimEvent_SwitchOnEffectRecursive*>(parms)->parameters;
  CFWorldNode* target = p.effect.node;
  if (!target) {
    // A crc without a node is a named effect that was not found, and nothing else is switched in
    // its place. Only an empty reference, crc 0, falls back to the acting node's first child.
    if (p.effect.crc != 0 || !fCurrentActionNode) return 1;
    target = fCurrentActionNode->firstChild;
  }
  if (!target) return 1;
  float position[4], rotation[4];
  bool rotated = false;
  if (!eventPlace(p.offset, p.alignToBone, position, rotation, rotated)) return 1;
  UtilSwitchOnEffectRecursive(target, position, rotated ? rotation : nullptr, 0, p.positionRelative, nullptr,
                              p.rotationRelative, nullptr, 0, 0, 0);
  return 1;
}
FVERB_FACTORY(AnimEvent_SwitchOnEffectRecursive)

int AnimEvent_StartPooledEffect(CFFunctionActionParms* parms) {
  const TFVerbAnimEventStartPooledEffect& p = static_cast<CFAnimEvent_StartPooledEffect*>(parms)->parameters;
  if (!p.templateNode.node) return 1;
  // Without an acting node or a place these values stand: an offset of (0, 50, 0) is then used as
  // the position itself, with no rotation and nothing to attach to.
  float position[4] = {p.offset[0], p.offset[1], p.offset[2], 1.0f};
  float rotation[4];
  bool rotated = false;
  CFWorldNode* attach = nullptr;
  if (fCurrentActionNode && eventPlace(p.offset, p.alignToBone, position, rotation, rotated))
    attach = fCurrentActionNode;
  // The closing 1 is reuseFarthest.
  startPooled(p.templateNode.node, position, rotated ? rotation : nullptr, attach, p.positionRelative,
              p.rotationRelative, 1);
  return 1;
}
FVERB_FACTORY(AnimEvent_StartPooledEffect)

int AnimEvent_SwitchOffEffectRecursive(CFFunctionActionParms* parms) {
  const TFVerbNode& p = static_cast<CFAnimEvent_SwitchOffEffectRecursive*>(parms)->parameters;
  // Switching off needs no position, so the event's bone is not consulted.
  CFWorldNode* target = p.node.node ? p.node.node : fCurrentActionNode ? fCurrentActionNode->firstChild : nullptr;
  UtilSwitchOffEffectRecursive(target, 0, 0, 0);
  return 1;
}
FVERB_FACTORY(AnimEvent_SwitchOffEffectRecursive)

int AnimEvent_SwitchOffStunnedEffect(CFFunctionActionParms*) {
  CFWorldNode* node = fCurrentActionNode;
  if (!ofClass(node, FENTCLASS_ARMOUREDENEMY)) return 1;
  // The effect to stop is named by the settings of the enemy's class, not by the action's
  // parameters.
  if (const TECArmouredEnemyParameters* s = fArmouredEnemySettings(node->entityClass))
    UtilSwitchOffEffectRecursive(s->stunEffectNode.node, 0, 0, 0);
  return 1;
}
FVERB_FACTORY(AnimEvent_SwitchOffStunnedEffect)

namespace {
// The particles alive in the subtree, for the switches' log.
int liveParticles(CFWorldNode* node) {
  // Counts this node and then every subtree below it. Lives of 0.5, 0 and 1.2 add 2, and a system
  // whose particle array is null adds 0.
  if (!node) return 0;
  int live = 0;
  if (auto* system = dynamic_cast<CFWorldNodeParticleSystem*>(node))
    for (int i = 0; system->particles && i < system->particleCount; ++i) live += system->particles[i].life > 0.0f;
  if (CFWorldNode* first = node->firstChild) {
    CFWorldNode* child = first;
    do {
      live += liveParticles(child);
      child = child->nextSibling;
    } while (child && child != first);
  }
  return live;
}

// Under effectlog=1 each recursive switch logs the subtree and its live particles.
void logSwitch(const char* verb, CFWorldNode* node) {
  // Read once, on the first call, so a later change of the variable is not seen. Only the lowest
  // bit counts: 1 and 3 log, 2 does not. The subtree is walked only when logging.
  static const int logged = feEnvGetInt("effectlog", nullptr, 0) & 1;
  if (logged && node)
    bkPrintf("%s: 0x%08X, %d particles alive\n", verb, unsigned(node->nameCrc), liveParticles(node));
}
}  // namespace

int SwitchOnEffectRecursive(CFFunctionActionParms* parms) {
  const TFVerbSwitchOnEffectRecursive& p = static_cast<CFSwitchOnEffectRecursive*>(parms)->parameters;
  // Logged before the switch, so the count shows the particles alive beforehand.
  logSwitch("Switch On Effect Recursive", p.effect.node);
  UtilSwitchOnEffectRecursive(p.effect.node, nullptr, nullptr, 0, p.positionRelative, nullptr, p.rotationRelative,
                              nullptr, 0, 0, p.repeat);
  return 1;
}
FVERB_FACTORY(SwitchOnEffectRecursive)

int SwitchOffEffectRecursive(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFSwitchOffEffectRecursive*>(parms)->parameters;
  logSwitch("Switch Off Effect Recursive", p.node.node);
  UtilSwitchOffEffectRecursive(p.node.node, 0, 0, p.flag);
  return 1;
}
FVERB_FACTORY(SwitchOffEffectRecursive)

int MakeEffectIntermittent(CFFunctionActionParms* parms) {
  const TFVerbMakeEffectIntermittent& p = static_cast<CFMakeEffectIntermittent*>(parms)->parameters;
  CFWorldNodeEffect* effect = effectOf(p.effect.node);
  if (!effect) return 1;
  const bool endless = p.intermittent == 0;
  // An effect already in the wanted mode is left as it is, including its two times.
  if (((effect->effectFlags & FEFFECT_NOLIFETIME) != 0) == endless) return 1;
  // The two flags always change in opposite directions: endless sets NOLIFETIME and clears REPEAT,
  // intermittent the reverse. With intermittent 1, onTime 2 and offTime 3, the effect repeats with
  // lifetime 2 and restart delay 3.
  effect->effectFlags = endless ? effect->effectFlags | FEFFECT_NOLIFETIME : effect->effectFlags & ~FEFFECT_NOLIFETIME;
  effect->effectFlags = endless ? effect->effectFlags & ~FEFFECT_REPEAT : effect->effectFlags | FEFFECT_REPEAT;
  effect->lifetime = p.onTime;
  effect->restartDelay = p.offTime;
  return 1;
}
FVERB_FACTORY(MakeEffectIntermittent)

int MoveLightShaft(CFFunctionActionParms* parms) {
  const TFVerbNodeNode& p = static_cast<CFMoveLightShaft*>(parms)->parameters;
  if (CFxLightShaft* shaft = CFxLightShaft::From(p.node.node)) shaft->MoveTo(p.other.node);
  return 1;
}
FVERB_FACTORY(MoveLightShaft)

int SetEffectIntensity(CFFunctionActionParms* parms) {
  TFVerbNodeFloat& p = static_cast<CFSetEffectIntensity*>(parms)->parameters;
  // UserFunction4 takes a pointer, so it gets a local copy and cannot alter the stored parameter.
  float intensity = p.value;
  if (CFWorldNodeEffect* effect = effectOf(p.node.node)) effect->UserFunction4(&intensity);
  return 1;
}
FVERB_FACTORY(SetEffectIntensity)

int SetEffectDuration(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetEffectDuration*>(parms)->parameters;
  CFWorldNodeEffect* effect = effectOf(p.node.node);
  if (!effect) return 1;
  // Exactly 0 means endless: only the flag is set and the old lifetime stays stored. Any other
  // value becomes the lifetime and clears the flag. FEFFECT_REPEAT is not touched here.
  if (p.value == 0.0f) {
    effect->effectFlags |= FEFFECT_NOLIFETIME;
  } else {
    effect->lifetime = p.value;
    effect->effectFlags &= ~FEFFECT_NOLIFETIME;
  }
  return 1;
}
FVERB_FACTORY(SetEffectDuration)
