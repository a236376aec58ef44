// The level's minigame manager: the minigame mode running from the level, and
// the minigame a script asked for (its reference point, type and value, and
// the two progress words the minigame fills), which the minigames start.
#pragma once
#include <cstdint>

class CFMode;
class CFWorldNode;

struct CMiniGameManager {
  /// No minigame asked for and none running.
  bool IsIdle() const { return !m_pxCurrentMiniGame && !m_pxMiniGameNode; }
  /// The minigame of that reference point asked for: its type and value kept, its progress cleared.
  void Start(CFWorldNode* node, int32_t type, int32_t value) {
    m_pxMiniGameNode = node;
    m_nMiniGameType = type;
    m_nMiniGameValue = value;
    m_anProgress[0] = m_anProgress[1] = 0;
  }

  CFMode* m_pxCurrentMiniGame = nullptr;   // the minigame mode running, launched from the level
  CFWorldNode* m_pxMiniGameNode = nullptr;  // the reference point of the minigame asked for
  int32_t m_nMiniGameType = 0;
  int32_t m_nMiniGameValue = 0;  // the value the script gave with the reference point
  int32_t m_anProgress[2] = {};
};
