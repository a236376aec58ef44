// What the cameras ask of the pointer reticule (the node "dpd-reticule"),
// whose class lives in the HUD tier above them: the HUD fills the table at
// its start-up. An empty table, like a level without the reticule, leaves
// the stick without a say over the camera.
#pragma once
#include <cstdint>

class CFWorldNode;

// Display flags of the reticule that the cameras read or write.
enum : uint32_t {
  RETICULE_FOLLOWPOINTER = 0x20000000u,  // the reticule follows the pointer each frame
  RETICULE_HIDDEN = 0x00040000u,
  RETICULE_CAMERACONTROL = 0x00080000u,  // the stick steers the camera
};

struct TReticuleHooks {
  /// 1 when the node is the reticule, whose display flags the other entries read and write.
  int (*isReticule)(CFWorldNode* node);
  uint32_t (*displayFlags)(CFWorldNode* reticule);
  void (*changeDisplayFlags)(CFWorldNode* reticule, uint32_t set, uint32_t clear);
  /// The two display values a camera sets when it hides the reticule.
  void (*setDisplayValues)(CFWorldNode* reticule, float first, float second);
  /// The look stretched toward the player in flight, on (non-zero) or off.
  void (*setSquidgy)(CFWorldNode* reticule, int on);
  /// The reticule's screen position (x, y, 0, 1), origin at the screen's centre and y up.
  const float* (*position)(CFWorldNode* reticule);
  /// The look an owner asks for: shown, target colour grey on each channel, the target alpha, and the current
  /// alpha and the scale with its base when not below 0.
  void (*setLook)(CFWorldNode* reticule, int32_t grey, int32_t targetAlpha, int32_t alpha, float scale);
};
extern TReticuleHooks g_reticuleHooks;
