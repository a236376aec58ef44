#include "game/effects/UtilEffects.h"

#include "nodes/CFWorldNodeEffect.h"

void UtilSwitchEffectsRecursive(CFWorldNode* node, bool on) {
  if (!node) return;
  if (node->type == FNODETYPE_EFFECT) {
    auto* effect = static_cast<CFWorldNodeEffect*>(node);
    if (on)
      effect->SwitchOn();
    else
      effect->SwitchOff();
  }
  if (CFWorldNode* first = node->firstChild) {
    CFWorldNode* child = first;
    do {
      UtilSwitchEffectsRecursive(child, on);
      child = child->nextSibling;
    } while (child && child != first);
  }
}
