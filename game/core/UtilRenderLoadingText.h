// The loading text drawn over a black screen while a level loads.
#pragma once

/// Draws the resident string table's entry `crc` (0: "TITLE_LOADING") in the game font, in the loading box;
/// nothing without the font or the table.
void UtilRenderLoadingText(unsigned int crc);
