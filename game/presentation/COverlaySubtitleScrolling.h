// The paging text: a text overlay that shows its text a few lines at a time
// and moves on by pages. A page is the class's lines per page; it lasts that
// many times the time of one text line: the spoken line's time (global data
// word 543) spread over the text while a conversation runs and the class
// paces by it, else the caller's time spread over the text, else the class's
// seconds per line. The last page stays.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "nodes/CFWorldNodeStringOverlay.h"

class COverlaySubtitleScrolling : public CFWorldNodeStringOverlay {
 public:
  COverlaySubtitleScrolling();
  /// Restarts the paging: time is the seconds the whole text stays (0: none given), mode 1 timed.
  void Init(float time, int mode);
  /// Moves the paging on by the frame, then draws the page.
  void Render() override;
  /// Seconds one text line shows, for a text of `lines` lines.
  float SecondsPerLine(int lines) const;
  /// The first line of the page shown after `elapsed` seconds, for a text of `lines` lines.
  int FirstLineAt(float elapsed, int lines) const;
  /// The laid-out text's line count (0 before a layout).
  int LineCount() const;

  int32_t m_nRestarts = 0;
  float m_fTime = 0.0f;
  int32_t m_nMode = 0;
  float m_fElapsed = 0.0f;  // since the restart
  int32_t m_nFirstLine = 0;  // of the page shown

 private:
  int linesPerPage() const;
  static void keepPage(CFWorldNodeStringOverlay* overlay, void*, _TFGlyphPosColour* glyphs, int count);
};

CFWorldNode* NodeFactory_COverlaySubtitleScrolling();
/// The text as a paging text when its factory made it and its class is the paging text's or one on it, else
/// null.
COverlaySubtitleScrolling* fAsPagingText(CFWorldNode* text);
