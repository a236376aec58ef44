/*
 * Walks node trees depth-first and applies one change to each effect node, or to nodes of any type
 * when hiding or testing visibility. Switching on also carries a placement down the tree: in a
 * relative switch-on the first effect turns the absolute target into an offset and a rotation, and
 * the recursion hands pointers to these to the nodes that follow. Both live in file-level arrays
 * shared by all calls, so one relative switch-on has to finish before another begins.
 */
#include "game/effects/UtilEffects.h"

#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/CFEntityClass.h"

namespace {
// The offset and rotation the first effect of a relative switch-on works out; its subtree reuses them.
float vMoveByAmount[4];
float qRotateByAmount[4];

template <class Visit>
void forEachChild(CFWorldNode* node, Visit visit) {
  // Siblings form a ring, so the loop ends on coming back to the first child; a null link ends it
  // too. The next link is read after the visit, so a visitor must not delete or unlink the child
  // it is given.
  CFWorldNode* first = node->firstChild;
  if (!first) return;
  CFWorldNode* child = first;
  do {
    visit(child);
    child = child->nextSibling;
  } while (child && child != first);
}

/// Visits every node of the tree, a node before its children.
template <class Visit>
void forEachInTree(CFWorldNode* node, Visit visit) {
  if (!node) return;
  visit(node);
  forEachChild(node, [&](CFWorldNode* child) { forEachInTree(child, visit); });
}

template <class Visit>
void forEachEffect(CFWorldNode* node, Visit visit) {
  forEachInTree(node, [&](CFWorldNode* n) {
    // The type tag is what makes the static_cast valid. Nodes of other types are skipped, but
    // their children are still walked.
    if (n->type == FNODETYPE_EFFECT) visit(static_cast<CFWorldNodeEffect*>(n));
  });
}

/// The other nodes attached to the same parent as a movable node.
template <class Visit>
void forEachAttachedBeside(CFWorldNode* node, Visit visit) {
  if (!(node->nodeFlags & FNODE_MOVABLE) || !node->attachment) return;
  // The walk starts after the node's own entry and stops on reaching it again, so the node itself
  // is not visited.
  for (TFAttachment* r = node->attachment->next; r && r != node->attachment; r = r->next)
    if (r->owner) visit(r->owner);
}

bool isParticleSystem(const CFWorldNode* node) {
  const CFEntityClass* c = node->entityClass;
  return c && (c->classId == FENTCLASS_DEFAULTPARTICLESYSTEM || c->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM));
}

void setEffectFlag(CFWorldNode* node, uint32_t flag, int on) {
  // Only bit 0 counts: 1 or 3 sets the flag, 0 or 2 clears it.
  forEachEffect(node, [&](CFWorldNodeEffect* e) { e->effectFlags = (on & 1) ? e->effectFlags | flag : e->effectFlags & ~flag; });
}
}  // namespace

void UtilSwitchEffectsRecursive(CFWorldNode* node, bool on) {
  forEachEffect(node, [&](CFWorldNodeEffect* effect) {
    if (on)
      effect->SwitchOn();
    else
      effect->SwitchOff();
  });
}

int UtilIsNodeVisibleRecursive(CFWorldNode* node) {
  if (!node) return 0;
  if (node->nodeFlags & FNODE_SHOWN) return 1;
  int shown = 0;
  // A hidden node can still have a shown child, so the children are asked too. Once one answers 1,
  // the short circuit skips the subtrees of the rest.
  forEachChild(node, [&](CFWorldNode* child) { shown = shown || UtilIsNodeVisibleRecursive(child); });
  return shown;
}

void UtilDisableAndHideRecursive(CFWorldNode* node) {
  forEachInTree(node, [](CFWorldNode* n) {
    n->ShowNode(0);
    n->EnableNode(0);
  });
}

void UtilSetDeleteWhenFinishedRecursive(CFWorldNode* node, int on) {
  setEffectFlag(node, FEFFECT_DELETEWHENFINISHED, on);
}

void UtilSetFinishedRecursive(CFWorldNode* node, int on) { setEffectFlag(node, FEFFECT_FINISHED, on); }

void UtilSetEffectIntensityRecursive(CFWorldNode* node, void* data) {
  forEachEffect(node, [&](CFWorldNodeEffect* e) { e->UserFunction4(data); });
}

void UtilSwitchOnEffectRecursive(CFWorldNode* node, const float* position, const float* orientation,
                                 int deleteWhenFinished, int positionRelative, const float* moveBy,
                                 int orientationRelative, const float* rotateBy, int reset, int followAttached,
                                 int repeat) {
  if (!node) return;
  if (node->type == FNODETYPE_EFFECT) {
    auto* effect = static_cast<CFWorldNodeEffect*>(node);
    if (deleteWhenFinished) effect->effectFlags |= FEFFECT_DELETEWHENFINISHED;
    if (repeat) effect->effectFlags |= FEFFECT_REPEAT;
    const bool particles = isParticleSystem(node);
    CFTransform* current = node->currentTransform;
    // The place is written to the next transform where there is one, while offsets are measured
    // from the current one.
    CFTransform* local = node->nextTransform ? node->nextTransform : current;
    float p[4];
    bool newPosition = false;
    if (position && current && local) {
      // Absolute placement, or the first effect of a relative one, takes the target as it is. With
      // the target at x = 10 and the effect at x = 4 the offset is 6, so a particle system below
      // it at x = 5 goes to 11. The offset has to be taken here, before the current transform is
      // overwritten further down.
      if (!positionRelative || !moveBy) {
        std::memcpy(p, position, sizeof p);
        newPosition = true;
        if (positionRelative) {
          for (int k = 0; k < 3; ++k) vMoveByAmount[k] = position[k] - current->position[k];
          vMoveByAmount[3] = 0.0f;
          moveBy = vMoveByAmount;
        }
      } else if (particles) {
        for (int k = 0; k < 3; ++k) p[k] = current->position[k] + moveBy[k];
        p[3] = 1.0f;
        newPosition = true;
      } else {
        // Another effect moves from where game code last put it.
        for (int k = 0; k < 3; ++k) local->position[k] += moveBy[k];
      }
    }
    float q[4];
    bool newOrientation = false;
    if (orientation && current && local) {
      if (!orientationRelative || !rotateBy) {
        std::memcpy(q, orientation, sizeof q);
        newOrientation = true;
        if (orientationRelative) {
          // The conjugate is the inverse only of a unit quaternion, so the current rotation must
          // be normalised.
          const float conjugate[4] = {-current->rotation[0], -current->rotation[1], -current->rotation[2],
                                      current->rotation[3]};
          bmVanillaQuatMultiply(qRotateByAmount, orientation, conjugate);
          rotateBy = qRotateByAmount;
        }
      } else if (particles) {
        bmVanillaQuatMultiply(q, current->rotation, rotateBy);
        newOrientation = true;
      } else {
        float turned[4];
        bmVanillaQuatMultiply(turned, local->rotation, rotateBy);
        std::memcpy(local->rotation, turned, sizeof turned);
      }
    }
    if (particles) {
      // The system is off while it is moved, and the new place is written after the attachment
      // update, so that update works from the old values.
      effect->SwitchOff();
      node->UpdateAttachment();
      if (local && current) {
        if (newPosition) std::memcpy(local->position, p, sizeof p);
        if (newOrientation) std::memcpy(local->rotation, q, sizeof q);
        // The emitter jumps: nothing is strewn between the old place and the new.
        std::memcpy(current->position, local->position, sizeof current->position);
        std::memcpy(current->rotation, local->rotation, sizeof current->rotation);
        if (auto* system = dynamic_cast<CFWorldNodeParticleSystem*>(node))
          std::memcpy(system->previousEmitterPosition, local->position, sizeof local->position);
      }
      // Clears the flag set above for repeat as well as one the node already carried.
      effect->effectFlags &= ~FEFFECT_REPEAT;
    } else {
      if (newPosition) std::memcpy(local->position, p, sizeof p);
      if (newOrientation) std::memcpy(local->rotation, q, sizeof q);
      if (position || orientation) node->Teleport();
    }
    // Reset comes after the placement and before the switch-on, so it runs with the effect already
    // in its new place.
    if (reset) node->Reset();
    effect->SwitchOn();
  }
  // An offset worked out above goes down to the children. Below a node that is not an effect
  // moveBy is still null, so each effect child reached that way works out its own.
  forEachChild(node, [&](CFWorldNode* child) {
    UtilSwitchOnEffectRecursive(child, position, orientation, deleteWhenFinished, positionRelative, moveBy,
                                orientationRelative, rotateBy, reset, followAttached, repeat);
  });
  // The calls pass 0 for followAttached: two nodes on the same ring would otherwise start each
  // other without end.
  if (followAttached)
    forEachAttachedBeside(node, [&](CFWorldNode* other) {
      UtilSwitchOnEffectRecursive(other, position, orientation, deleteWhenFinished, positionRelative, moveBy,
                                  orientationRelative, rotateBy, reset, 0, repeat);
    });
}

void UtilSwitchOffEffectRecursive(CFWorldNode* node, int hide, int followAttached, int clearRepeat) {
  if (!node) return;
  if (node->type == FNODETYPE_EFFECT) {
    auto* effect = static_cast<CFWorldNodeEffect*>(node);
    if (clearRepeat) effect->effectFlags &= ~FEFFECT_REPEAT;
    effect->SwitchOff();
    // Only effect nodes are hidden and disabled here; other nodes in the tree keep their state,
    // unlike in UtilDisableAndHideRecursive.
    if (hide) {
      node->ShowNode(0);
      node->EnableNode(0);
    }
  }
  forEachChild(node, [&](CFWorldNode* child) { UtilSwitchOffEffectRecursive(child, hide, followAttached, clearRepeat); });
  // As when switching on, the 0 keeps nodes of one ring from calling each other for ever.
  if (followAttached)
    forEachAttachedBeside(node, [&](CFWorldNode* other) { UtilSwitchOffEffectRecursive(other, hide, 0, clearRepeat); });
}
