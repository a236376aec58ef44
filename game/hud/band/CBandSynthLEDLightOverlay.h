// The synth's level light ("Band Instrument Overlay Synth Main Light"): a
// texture overlay shaded from red to green by its level (0 to 1) and scaled
// across by it, with a red part shown above 0 and a green part at 1.
#pragma once

#include "nodes/CFWorldNodeTextureOverlay.h"

class CBandSynthLEDLightOverlay : public CFWorldNodeTextureOverlay {
 public:
  ~CBandSynthLEDLightOverlay() override = default;
  /// First pass: the two parts taken and tinted, the level 0.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// `level` held to 0..1; nothing when it is the level already.
  void SetLevel(float level);

  CFWorldNode* m_pxRed = nullptr;
  CFWorldNode* m_pxGreen = nullptr;
  float m_fLevel = -1.0f;  // -1: not set yet
};

/// The synth light `node` is, or null.
CBandSynthLEDLightOverlay* gBandSynthLightOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CBandSynthLEDLightOverlay();
