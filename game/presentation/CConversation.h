// A scripted conversation: a data-table node whose rows are its speakers and
// whose class names its line, its camera, its tables of standard speakers and
// of line overrides and its end actions. The conversation manager plays it;
// the node keeps whether it is running and whether it has played.
#pragma once
#include <cstdint>

#include "game/core/CConversationManager.h"
#include "nodes/CFWorldNodeDataTable.h"

class CConversation : public CFWorldNodeDataTable {
 public:
  /// A conversation still playing ends first: the manager must not keep the node's flags.
  ~CConversation() override;
  bool Active() const { return (m_unConversationFlags & CONVERSATIONNODE_ACTIVE) != 0; }
  bool HasPlayed() const { return (m_unConversationFlags & CONVERSATIONNODE_PLAYED) != 0; }

  uint32_t m_unConversationFlags = 0;  // CONVERSATIONNODE_*
};

/// The conversation node `node` is, or null.
CConversation* gConversationOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CConversation();
