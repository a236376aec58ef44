// The number line of the driving messages: a level string-table format that
// takes one integer, filled in with bounds. A format from the disc is text
// like any other: one that asks for anything but a single integer is not
// used, and the number is shown alone.
#pragma once
#include <cstdint>

/// The line's length in UTF-16 units, terminator included.
constexpr int FDRIVINGNUMBERLINE_SIZE = 64;

/// out (FDRIVINGNUMBERLINE_SIZE units, terminated) := format with its one integer conversion (%d or %i, with
/// flags "-+ 0" and a width of at most two digits; "%%" is a percent sign) given value, cut to the line. Without
/// a format, or with any other conversion or a count other than one, the number alone. Returns 1 when the
/// format was used.
int fFormatDrivingNumberLine(unsigned short* out, const unsigned short* format, int32_t value);
