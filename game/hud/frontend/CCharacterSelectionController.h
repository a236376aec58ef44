// The selection world's controller: the player moves a highlight over the
// three characters that are available, sees how many seeds the locked ones
// still need, and on confirming goes on to the chosen character's level
// through the prepared transition world.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

class CFController;
class CFWorldNodeStringOverlay;
class CGameProgress;
class CPropSelectableCharacter;
struct TECCharacterSelectionControllerParameters;

/// Seeds of a kind that unlock its character, and the most a kind counts.
constexpr int32_t SELECTION_SEEDS_NEEDED = 25;
constexpr int32_t SELECTION_SEEDS_MOST = 27;

class CCharacterSelectionController : public CFWorldNodeRefPoint {
 public:
  /// First pass: the class, controller and highlight, the middle character selected. Last pass: each
  /// character's availability and mesh fade, the highlight on the selection, the texts pending, the controller
  /// debounced.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The texts once the progress exists; then, while no fade runs, confirm or a step left or right; once
  /// confirmed, the transition world to the chosen level.
  void Update() override;

  /// The next available character to the right (or left) of the selection, else the selection itself; never
  /// wraps.
  int DetermineNextSelection(int right) const;
  /// The highlight follows the character's marker node (or the character), reset and switched on.
  void PutHighlightOn(CPropSelectableCharacter* character);
  /// Whether a character of `kind` may be chosen: kinds 7 and 8 from 25 seeds of that kind, any other always,
  /// every kind without a progress record.
  static bool KindAvailable(int32_t kind, const CGameProgress* progress);

  const TECCharacterSelectionControllerParameters* m_pxEntityClass = nullptr;
  CFController* m_pxController = nullptr;
  CFWorldNode* m_pxHighlight = nullptr;
  CPropSelectableCharacter* m_apxCharacters[3] = {};
  CFWorldNodeStringOverlay* m_pxCompletionText = nullptr;
  CFWorldNodeStringOverlay* m_pxPointsTextA = nullptr;  // seeds of kind 7
  CFWorldNodeStringOverlay* m_pxSpareText = nullptr;    // always hidden
  CFWorldNodeStringOverlay* m_pxPointsTextB = nullptr;  // seeds of kind 8
  int32_t m_nSelection = 0;
  int32_t m_bActive = 1;
  int32_t m_bConfirmed = 0;
  int32_t m_bTextsPending = 0;
  int32_t m_bAllAvailable = 0;

 private:
  void WriteTexts(const CGameProgress& progress);
};

CFWorldNode* NodeFactory_CCharacterSelectionController();
