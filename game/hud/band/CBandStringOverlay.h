// The strings of the harp and the ukulele ("Band Instrument Overlay
// Strings"): a texture overlay drawn as its instrument's strings, evenly
// spaced across its rectangle, each a thin sprite that swings sideways when
// plucked and settles again.
#pragma once

#include "nodes/CFWorldNodeTextureOverlay.h"

constexpr int BAND_MAX_STRINGS = 24;

class CBandStringOverlay : public CFWorldNodeTextureOverlay {
 public:
  ~CBandStringOverlay() override = default;
  /// Each string as a sprite of its own over the rectangle's height.
  void Render() override;

  /// `count` strings (held to 1..BAND_MAX_STRINGS), all at rest.
  void SetStrings(int count);
  /// String `k` swings at full width; one outside the strings is ignored.
  void Pluck(int k);
  /// Every string a frame of `seconds` nearer rest.
  void Advance(float seconds);
  /// String `k`'s sideways offset now, in the overlay's units.
  float Offset(int k) const;

  int32_t m_nStrings = 1;
  float m_afSwing[BAND_MAX_STRINGS] = {};  // 1 just plucked, 0 at rest
  float m_fTime = 0.0f;                    // seconds, for the swing's wave
};

/// The strings overlay `node` is, or null.
CBandStringOverlay* gBandStringsOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CBandStringOverlay();
