// Working a mechanism: taken up from Move while the player stands in an
// operator box with B held, on a mover that can still work. The mover is out
// of the simulation and its start list runs; each frame the player operates
// it by its method; letting go (B released, the mover completed, or a
// counted mover's objects all at their end) plays its release sound, puts it
// back, runs its stop list and gives it its release boost. A power generator
// worked by the direct measure shows the HUD's power bar while worked.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

class CPropObjectMover;
class CPropPowerGenerator;
class CFWorldNode;

class CMainCharacterStateOperate : public CMainCharacterState {
 public:
  void GainFocus() override;
  void Input() override;
  void Update() override;
  void LoseFocus() override;

  /// 1 when the player may take the mover up: enabled, not completed, not all locked, of object type 0, 1 or 3.
  static int CanTakeUp(CPropObjectMover* mover);

  CPropObjectMover* mover = nullptr;  // set by the requester before the change
  CFWorldNode* standNode = nullptr;   // where the player stands, or null
  int32_t operating = 0;              // 1 from taking the mover up to letting it go
  /// The rate the circling and stroke methods (0, 1 and 2) hand the mover each frame: what the gestures measure
  /// once they come; until then what a test sets.
  float gestureInput = 0.0f;
  /// The measure of the direct method (3), 0 to 2.
  float directMeasure = 1.0f;

 private:
  /// The mover as a power generator worked by the direct measure, whose power the HUD's bar shows; else null.
  CPropPowerGenerator* measuredGenerator() const;
};
