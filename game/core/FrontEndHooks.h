// What the front-end mode asks of its bubble menus, which the HUD builds above
// the game core: the HUD fills the table at start-up. An empty entry is
// skipped, so the mode runs (without menus) when no HUD is linked.
#pragma once

class CFController;
class CFStringTableResource;
class CFMode_World;
class CFWorldNode;
class CGameMode_TransitionWorld;
class CGroupFrontEndMenu;

struct TFrontEndHooks {
  void (*input)(CGroupFrontEndMenu* group, int player);
  void (*preRender)(CGroupFrontEndMenu* group);
  CFController* (*controller)(const CGroupFrontEndMenu* group);
  /// Each bubble of the group gets a random shake offset of that length (0: none).
  void (*shake)(CGroupFrontEndMenu* group, float amount);
  /// Locks or unlocks a locked menu bubble; any other node is left alone.
  void (*setLocked)(CFWorldNode* bubble, int locked);
  /// A new shop mode over "Full FrontEnd Shop World", its world set; null when none could be made.
  CFMode_World* (*makeShop)();
  /// The press-to-continue transition world on `world`, leading to `next` (bit 0 of `flag` as the plain
  /// transition's); null when none could be made.
  CGameMode_TransitionWorld* (*makeShowcaseTransition)(const char* world, const char* next, int flag);
  /// The credits overlay node is given the table (when there is one), made ready and started; any other node
  /// is left alone.
  void (*startCredits)(CFWorldNode* overlay, CFStringTableResource* table);
  /// The group's bubbles come round again, each level bubble locked by its level's unlocked word.
  void (*updateLockedStatus)(CGroupFrontEndMenu* group);
  /// After a load: every bubble of the group leaves, its title fades out and its parent menu opens.
  void (*closeAfterLoad)(CGroupFrontEndMenu* group);
};
extern TFrontEndHooks g_frontEndHooks;
