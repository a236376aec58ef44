// The intro and results screens of a world minigame ("Mini Game Overlay
// Set"): screen 0 is the intro, screen 1 the results. Each screen change
// shows and hides the class's items, empties the three result rows and
// hides the delayed item (the screen's prompt), which appears once the
// class's delay has run out; the delay counts while the set is drawn, as
// the world stands still under a screen. The controller of the game adds up
// to three result rows: a label string and a number, or a percentage.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

struct TECMiniGameOverlaySetParameters;

/// The two screens.
enum EMiniGameScreen : int32_t { MINIGAMESCREEN_INTRO = 0, MINIGAMESCREEN_RESULTS = 1 };

class CMiniGameOverlaySet : public CFWorldNodeOverlaySet {
 public:
  /// The items of that screen shown, the others hidden; the rows emptied; the prompt hidden, its delay restarted.
  void ShowItemsForScreen(int screen);
  /// The next row: its label shows the string of `labelCrc`, its value `value` ("%d"), or with `percent` the
  /// number in the "PERCENT" format; a value of -1 hides the value. False, nothing changed, past three rows.
  bool AddResultsItem(uint32_t labelCrc, int value, int percent);
  /// The prompt is shown, or the set has none.
  bool PromptShown() const;
  /// Once a frame (later calls in the same frame count nothing): the delay moves on; the prompt appears when it
  /// has run out, and the HUD overlay of game variable 26 goes.
  void CountPromptDelay();
  /// The prompt's delay counted, then the set's drawing.
  void Render_Foreground(TFRoomViewInfo* view) override;

  int32_t m_nRows = 0;            // result rows added since the last screen change
  float m_fPromptTime = 0.0f;     // seconds since the last screen change
  float m_fLastFrameTime = -1.0f; // the frame the delay last counted in (CFSystem::timeRunningSeconds)

 private:
  TECMiniGameOverlaySetParameters* settings() const;
};

/// The minigame overlay set `node` is, or null.
CMiniGameOverlaySet* gMiniGameOverlaySetOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CMiniGameOverlaySet();
