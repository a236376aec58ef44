// The base of the in-level minigames' controllers: a data-table node whose
// rows are its game's schedule or levels, with an event word holding one bit
// per kind of event its game raises. The word is cleared at the start of
// every update, so a bit answers the world's conditions for the frame in
// which it was set.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeDataTable.h"

class CMiniGameController : public CFWorldNodeDataTable {
 public:
  /// Updated every frame, for its event word.
  CMiniGameController();
  /// The event word cleared, then the node's own update.
  void Update() override;
  /// Any of `bits` set this frame.
  bool EventRaised(uint32_t bits) const { return (m_unEventFlags & bits) != 0; }

  uint32_t m_unEventFlags = 0;
};

/// The controller `node` is when its node class is the one of that name CRC (bkStringCRC), or null.
CMiniGameController* gMiniGameControllerOf(CFWorldNode* node, uint32_t classNameCrc);
