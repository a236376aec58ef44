#include "actor/actorinstance.h"

_TBActorNodeInstance* baFindNodeByCRC(_TBActorNodeInstance* from, unsigned int nameCrc) {
  // Walked by the links rather than by recursion, so a deep tree costs no stack.
  _TBActorNodeInstance* node = from;
  while (node) {
    if (node->nameCRC == nameCrc) return node;
    if (node->children) {
      node = node->children;
      continue;
    }
    while (node && node != from && !node->next) node = node->parent;
    if (!node || node == from) return nullptr;
    node = node->next;
  }
  return nullptr;
}
