// The loading text drawn over a black screen while a level loads, each
// character waving up and down.
#pragma once

#include "display/font.h"

/// Per-glyph callback of the loading text: a printed glyph's quad moves up or down by 2 × sin(4 × the running
/// time + 5 × its index). Always 1.
int LoadingFontCallback(EBFontCallbackReason reason, _TBFontCallbackInfo* info);

/// Draws the resident string table's entry `crc` (0: "TITLE_LOADING") in the game font, in the loading box,
/// waving; nothing without the font or the table.
void UtilRenderLoadingText(unsigned int crc);
