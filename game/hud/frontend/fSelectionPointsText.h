// The selection world's points text: the localised format of the seeds a
// character's kind has and needs, which comes from the disc and so is checked
// before it formats anything.
#pragma once

/// UTF-16 characters of a points text, its terminator included.
constexpr int SELECTION_POINTS_TEXT_SIZE = 16;

/// Formats `count` and `need` into out (SELECTION_POINTS_TEXT_SIZE characters, cut when longer). `format` is
/// used only when it holds exactly two integer conversions ("%d" or "%i", with flags and a width of at most
/// two digits; "%%" is a "%"); otherwise, or when null, "%d/%d" is. Returns whether `format` was used.
bool fFormatSelectionPoints(const unsigned short* format, int count, int need, unsigned short* out);
