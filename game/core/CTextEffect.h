// The text effects ("POW", "WHACK", ...) copy one of six source nodes of the
// level. Least form until the effects are built: the table of source nodes
// that level start binds.
#pragma once

class CFWorldNode;

struct TTextEffectSourceNode {
  const char* m_szName;
  CFWorldNode* m_pxNode;  // cleared when the node goes
};

class CTextEffect {
 public:
  static constexpr int STANDARD_SOURCE_NODES = 6;
  static TTextEffectSourceNode s_axStandardSourceNodes[STANDARD_SOURCE_NODES];
};
