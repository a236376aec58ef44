// The string overlay of the conversation subtitles: two copies of its text,
// one current. Each new line fades the current one out and the other in with
// the line, so old and new cross-fade; an empty line only fades out. With the
// subtitles option off, a subtitle line fades and hides.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableString.h"

class COverlayVariableDualString : public COverlayVariableString {
 public:
  ~COverlayVariableDualString() override = default;
  /// The string's; at the first pass the colour variable and the second text, a clone of the first.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Subtitles off: a shown line fades and then hides; else the string-id show and hide; then the base's.
  void Update() override;
  /// The current text fades out; a non-empty line flips to the other text, which fades in with it.
  void ValueChanged() override;

  /// The class's dual-string values, or null.
  TECVariableDualStringOverlayParameters* DualSettings();

  CVariablePointer m_xColour;
  int32_t m_nCurrent = 0;
  int32_t m_boReady = 0;
  CFWorldNodeStringOverlay* m_apxTexts[2] = {};

 private:
  // Tints a text at once with the colour variable's bytes when that is a colour.
  void tint(CFWorldNodeStringOverlay* text);
  float crossFadeTime();
  // The conversation line while the subtitles option is off.
  bool silencedSubtitle();
  void hideVariable();
};

CFWorldNode* NodeFactory_COverlayVariableDualString();
