// The paging text: a text overlay that shows its text a few lines at a time
// and moves on by pages. Least form: a string overlay that counts how its
// paging was restarted; the paging itself comes with the presentation.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "nodes/CFWorldNodeStringOverlay.h"

class COverlaySubtitleScrolling : public CFWorldNodeStringOverlay {
 public:
  /// Restarts the paging: time is the seconds the text stays (0: as long as it is shown), mode 1 timed.
  void Init(float time, int mode);

  int32_t m_nRestarts = 0;
  float m_fTime = 0.0f;
  int32_t m_nMode = 0;
};

CFWorldNode* NodeFactory_COverlaySubtitleScrolling();
/// The text as a paging text when its factory made it and its class is the paging text's or one on it, else
/// null.
COverlaySubtitleScrolling* fAsPagingText(CFWorldNode* text);
