/*
 * Looks up the loading string, puts the display into flat two-dimensional drawing and hands the
 * characters to the font printer, which calls back into the glyph function during printing. The
 * wave's phase comes from the system's running time alone, so nothing is kept between frames and
 * the text moves only if it is drawn again each frame.
 */
#include "game/core/UtilRenderLoadingText.h"

#include <cmath>

#include "display/font.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"

int LoadingFontCallback(EBFontCallbackReason reason, _TBFontCallbackInfo* info) {
  static const float s_fAmplitude = 2.0f;
  static const float s_fSpeed = 4.0f;
  static const float s_fPhaseStep = 5.0f;
  if (reason != BFONTCALLBACK_GLYPH) return 1;
  // The glyph's place in the laid-out text: four vertices each.
  const auto k = double(info->quad - info->vertices) / 4.0;
  // A quad 8 vertices into the array gives k = 2. At time 0, glyph 0 stays put and glyph 1 moves
  // by 2 × sin(5), about -1.92.
  const auto offset =
      float(s_fAmplitude * std::sin(double(CFSystem::timeRunningSeconds) * s_fSpeed + s_fPhaseStep * k));
  // All four corners get the same offset, so the glyph shifts without being distorted.
  for (int c = 0; c < 4; ++c) info->quad[c].y += offset;
  return 1;
}

void UtilRenderLoadingText(unsigned int crc) {
  const CGlobalData& g = g_globalData;
  auto* fontClient = static_cast<CFResource*>(g.m_pxFontResource);
  auto* table = static_cast<CFStringTableResource*>(g.m_pxResidentStringTable);
  if (!fontClient || !fontClient->resource || !table || !table->table) return;
  if (crc == 0) crc = g.m_aunFixedNameCRCs[CStringCRC::TITLE_LOADING];
  const _TBStringTableString* entry = table->FindStringTableEntryByCRC(crc, 0);
  if (!entry || !entry->text) return;
  // The printer takes a length, so the characters before the terminating zero are counted.
  int count = 0;
  while (entry->text[count]) ++count;
  bdSetProjectionMode(0, 0);
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  const _TBFontFormatting box = {-260.0f, -60.0f, 500.0f, 200.0f, 0, 2, 0, 0.0f};
  bdPrintFont(reinterpret_cast<const _TBFont*>(fontClient->resource), entry->text, count, &box, 127, 127, 127, 100,
              LoadingFontCallback, nullptr);
}
