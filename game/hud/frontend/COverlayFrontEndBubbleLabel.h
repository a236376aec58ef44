// A menu bubble's label: a string overlay whose glyphs are bent along an arc
// round the bubble each time the text is laid out. Button glyphs (the inline
// images of links) stay square and upright to the arc.
#pragma once

#include "nodes/CFWorldNodeStringOverlay.h"

struct TECOverlayFrontEndBubbleLabelParameters;

class COverlayFrontEndBubbleLabel : public CFWorldNodeStringOverlay {
 public:
  COverlayFrontEndBubbleLabel();
  ~COverlayFrontEndBubbleLabel() override;
  /// First pass: the shadow offset and both scales 1.0, the class kept as the label's parameters.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  /// Bends the corners of `count` laid-out glyphs round the centre angle at the class's radius.
  void PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count);
  static void PostProcessGlyphsCallback(CFWorldNodeStringOverlay* overlay, void* data, _TFGlyphPosColour* glyphs,
                                        int count);

  static float fAngleMulStatic;   // radians per unit of glyph width
  static float fMaxAngle;         // the largest arc of a whole label, radians
  static float fTextHeight;       // radial height of a glyph
  static int g_boSquareLetters;   // every glyph square when set

  TECOverlayFrontEndBubbleLabelParameters* m_pxParameters = nullptr;
};

CFWorldNode* NodeFactory_COverlayFrontEndBubbleLabel();
