// What the text effects ("POW", "WHACK", ...) share with the game core: the
// six source nodes of the level that level start binds, and the lighting
// context all text effects tint through, which the game makes at start and
// frees at its end. The effect node (game/effects/CTextEffect.h) derives
// from this, so both are reached as CTextEffect's own.
#pragma once

class CFLightingContext;
class CFWorldNode;

struct TTextEffectSourceNode {
  const char* m_szName;
  CFWorldNode* m_pxNode;  // cleared when the node goes
};

class CTextEffectShared {
 public:
  static constexpr int STANDARD_SOURCE_NODES = 6;
  static TTextEffectSourceNode s_axStandardSourceNodes[STANDARD_SOURCE_NODES];
  static CFLightingContext* s_pxLightingContext;
};
