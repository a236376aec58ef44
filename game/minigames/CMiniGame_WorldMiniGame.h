// A minigame played in a world of its own ("World Mini Game"): activated by
// the level's minigame manager, it ends the conversation, loads its world as
// a minigame mode over the level and hands it the manager, the level and
// whether a transition world waits, fading to black meanwhile. It is
// finished once that mode has gone and the manager's current minigame is
// cleared again.
#pragma once

#include "game/minigames/CMiniGameBase.h"

class CMiniGame_WorldMiniGame : public CMiniGameBase {
 public:
  /// Updated every frame, to notice the minigame world's return.
  CMiniGame_WorldMiniGame();
  /// The base's camera switch; then the world loaded and handed over (bit 0 of `difficulty`: a transition world
  /// waits), a 0.5 s fade to black. A world that cannot be loaded finishes the minigame at once.
  void Activate(CMiniGameManager* manager, int difficulty) override;
  /// Finished once the manager holds no minigame mode any more.
  void Update() override;

  CMiniGameManager* m_pxManager = nullptr;  // the manager it was launched from, while its world runs
};

CFWorldNode* NodeFactory_CMiniGame_WorldMiniGame();
