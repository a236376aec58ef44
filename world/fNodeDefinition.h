// Which definition of a node's virtual AttachmentActor its class runs, read from its vtable without a call
// (GCC's conversion of a bound member-function pointer); elsewhere it cannot be told.
#pragma once
#include "world/CFWorldNode.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
/// True when the node's class runs Node's AttachmentActor (Node's own, or the one Node inherits); false when it
/// runs another or the compiler cannot tell.
template <class Node>
inline bool fRunsAttachmentActorOf(CFWorldNode* node) {
  using Definition = CFActorResource* (*)(CFWorldNode*);
  return (Definition)(node->*(&CFWorldNode::AttachmentActor)) == (Definition)(&Node::AttachmentActor);
}
#pragma GCC diagnostic pop
#else
template <class Node>
inline bool fRunsAttachmentActorOf(CFWorldNode*) {
  return false;
}
#endif
