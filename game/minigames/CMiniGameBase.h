// A minigame played inside the level at its reference point ("Ref Point Mini
// Game", class id 337). The level's minigame manager prepares it, plays its
// intro, activates it, waits until it reports finished, deactivates it and
// plays its outro. The base switches to the minigame's camera on activation
// and back on deactivation as its class says; the games built on it (the
// world minigame, and later the sign shaking and train stoppers) set the
// finished and won flags.
#pragma once
#include <cstdint>

#include "game/core/CMiniGameManager.h"
#include "nodes/CFWorldNodeRefPoint.h"

struct TECRefPointMiniGameParameters;

/// Seconds of the blend to and from the minigame's camera when its class does not cut.
constexpr float MINIGAME_CAMERA_BLEND_SECONDS = 2.0f;

class CMiniGameBase : public CFWorldNodeRefPoint {
 public:
  /// A minigame going while the manager holds it is forgotten there.
  ~CMiniGameBase() override;

  /// Before the intro: not finished, not won.
  virtual void PreActivate();
  /// With class value 1: to the minigame's camera (value 2), a cut with value 3, else a 2.0 s blend.
  virtual void Activate(CMiniGameManager* manager, int difficulty);
  /// With values 1 and 5: back to the camera current before the last switch, a cut with value 4, else a 2.0 s
  /// blend. Without value 5 the minigame's camera stays.
  virtual void Deactivate();
  /// After the outro. Nothing of the base's is left to tidy.
  virtual void PostDeactivate() {}

  /// The camera node of the cutscene of that kind (class values 6, 7 and 8), or null for none.
  CFWorldNode* Cutscene(EMiniGameCutscene which) const;
  /// Its class's values, or null when it has no minigame class.
  const TECRefPointMiniGameParameters* Settings() const;

  int32_t m_boFinished = 0;  // its game is over: the manager deactivates it
  int32_t m_boWon = 0;       // that game was won
};

/// The minigame node `node` is, or null.
CMiniGameBase* gMiniGameOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CMiniGameBase();
