// The level's minigame manager: the minigame mode running from the level, and
// the minigame a script asked for (its reference point, type and value, and
// the two progress words the minigame fills), which the manager then runs
// through its cycle: prepared, its intro cutscene with the music paused,
// activated, played until it reports finished, deactivated, its outro
// cutscene for a game won or lost, and let go.
#pragma once
#include <cstdint>

class CFMode;
class CFWorldNode;
struct CMiniGameManager;

/// Which of a minigame's cutscenes.
enum EMiniGameCutscene : int32_t { MINIGAMECUTSCENE_INTRO = 0, MINIGAMECUTSCENE_WON = 1, MINIGAMECUTSCENE_LOST = 2 };

/// What the manager asks of a minigame node, whose classes the minigames build above the core: they fill the
/// table at start-up. Without `isMiniGame`, or for a node it refuses, a request is dropped.
struct TMiniGameNodeHooks {
  int (*isMiniGame)(CFWorldNode* node);  // a node of a minigame class that is built
  void (*preActivate)(CFWorldNode* node);
  void (*activate)(CFWorldNode* node, CMiniGameManager* manager, int difficulty);
  int (*finished)(CFWorldNode* node);
  int (*won)(CFWorldNode* node);
  void (*deactivate)(CFWorldNode* node);
  void (*postDeactivate)(CFWorldNode* node);
  CFWorldNode* (*cutscene)(CFWorldNode* node, EMiniGameCutscene which);  // its camera node, or null for none
};
extern TMiniGameNodeHooks g_miniGameNodeHooks;

/// Where the manager's minigame is in its cycle.
enum EMiniGameManagerState : int32_t {
  MINIGAMEMANAGER_IDLE = 0,   // waiting for a request
  MINIGAMEMANAGER_INTRO = 1,  // the intro cutscene plays, the music paused
  MINIGAMEMANAGER_PLAYING = 2,
  MINIGAMEMANAGER_OUTRO = 3,  // the outro cutscene plays
};

struct CMiniGameManager {
  /// No minigame asked for and none running.
  bool IsIdle() const { return !m_pxCurrentMiniGame && !m_pxMiniGameNode; }
  /// The minigame of that reference point asked for: its type and value kept, its progress cleared.
  void Start(CFWorldNode* node, int32_t type, int32_t value) {
    m_pxMiniGameNode = node;
    m_nMiniGameType = type;
    m_nMiniGameValue = value;
    m_anProgress[0] = m_anProgress[1] = 0;
    m_pxRefusedNode = nullptr;
  }
  /// Once a frame: moves the minigame asked for through its cycle. The type is its difficulty.
  void Update();
  /// The node is going: when it is the manager's minigame, the manager forgets it (the music resumes when its
  /// intro was playing) and is idle again.
  void Forget(CFWorldNode* node);

  CFMode* m_pxCurrentMiniGame = nullptr;   // the minigame mode running, launched from the level
  CFWorldNode* m_pxMiniGameNode = nullptr;  // the reference point of the minigame asked for or running
  int32_t m_nMiniGameType = 0;
  int32_t m_nMiniGameValue = 0;  // the value the script gave with the reference point
  int32_t m_anProgress[2] = {};
  EMiniGameManagerState m_eState = MINIGAMEMANAGER_IDLE;
  CFWorldNode* m_pxRefusedNode = nullptr;  // the last node asked for while another ran, logged once

 private:
  void startPlay();
  void end();
};
