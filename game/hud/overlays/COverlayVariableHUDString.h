// A HUD objective text: a string overlay entered in one of the overlay
// manager's 17 objective slots, whose slot flag shows or hides it and is
// kept in the level's snapshot (one word per node).
#pragma once
#include "game/hud/overlays/COverlayVariableString.h"

class COverlayVariableHUDString : public COverlayVariableString {
 public:
  ~COverlayVariableHUDString() override = default;
  /// The string's; at the last pass the slot entered with its starting flag, applied.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The string's, then every overlay of the set opaque at once.
  void ValueChanged() override;
  /// Writes the flag of the first slot holding an overlay of this variable (1 when none does).
  int UserFunction1(void* cursor) override;
  /// Reads the flag back into the class's slot (any word but 0 is 1) and applies it.
  int UserFunction2(void* cursor) override;

 private:
  // The class's slot, or -1 when it names none.
  int slot();
};

CFWorldNode* NodeFactory_COverlayVariableHUDString();
