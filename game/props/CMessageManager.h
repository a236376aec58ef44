// The level's floating hit texts: the overlays under the level's node named
// "Floating Hit Strings", handed out in turn to the reactive objects that
// show what is left after a hit. The overlay class lives in the HUD, which
// fills the table below at start-up; without it no text is shown.
#pragma once
#include <cstdint>

class CFWorldNode;
class CFWorldNodeOverlay;
class CFMode_World;

/// What the message manager and its users ask of a floating-text overlay; an empty entry shows nothing.
struct TFloatingTextHooks {
  /// The node as a floating-text overlay, or null.
  CFWorldNodeOverlay* (*asFloatingText)(CFWorldNode* node);
  /// The text (copied; null changes nothing) and the owner's name CRC.
  void (*setOverlayString)(CFWorldNodeOverlay* overlay, unsigned short* text, unsigned int owner);
  unsigned int (*owner)(const CFWorldNodeOverlay* overlay);
  /// Shown and enabled at the world point for the seconds.
  void (*showAt)(CFWorldNodeOverlay* overlay, const float* position, float seconds);
  /// The seconds it stays shown, which the caller may shorten.
  float* (*displayTime)(CFWorldNodeOverlay* overlay);
  /// The first and second values of its class: display time and end scale.
  void (*classTiming)(const CFWorldNodeOverlay* overlay, float* displayTime, float* scale);
};
extern TFloatingTextHooks g_floatingTextHooks;

class CMessageManager {
 public:
  CMessageManager() = default;
  virtual ~CMessageManager() = default;
  CMessageManager(const CMessageManager&) = delete;
  CMessageManager& operator=(const CMessageManager&) = delete;

  /// The strings node of the world and its first child; the cursor back at that child.
  void WorldFixedUp(CFMode_World* world);
  /// The overlay at the cursor (a floating text), the cursor then on its next sibling; null when none is
  /// left.
  CFWorldNodeOverlay* TakeNextString();

  CFWorldNode* m_pStringsNode = nullptr;
  CFWorldNode* m_pFirstString = nullptr;
  CFWorldNode* m_pNextString = nullptr;
};

/// The current level's message manager, or null.
CMessageManager* gMessageManager();
