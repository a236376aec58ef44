// A rectangle of the screen filled without texture and without alpha test:
// the screen effects clear a channel of the frame with it (the halftone the
// alpha its objects then mark).
#pragma once

/// Fills (x, y, width, height) in display pixels with (r, g, b, a) and, with mask bit 16, the depth z; mask bits
/// 1, 2, 4 and 8 let red, green, blue and alpha be written. Every render state it changes is put back.
void MybClear(int r, int g, int b, int a, float z, int unused, unsigned mask, int x, int y, int width, int height);
