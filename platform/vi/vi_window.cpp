#include "platform/vi/vi_window.h"

#include <cstdint>

HostViRect hostViPictureRect(int windowW, int windowH, bool wide) {
  if (windowW <= 0 || windowH <= 0) return {};
  const int64_t aw = wide ? 16 : 4, ah = wide ? 9 : 3;
  HostViRect r;
  // Whole pixels, rounded to the nearest; 64-bit so that a huge window cannot overflow the products.
  if (int64_t{windowW} * ah > int64_t{windowH} * aw) {  // wider than the TV: bars left and right
    r.h = windowH;
    r.w = static_cast<int>((int64_t{windowH} * aw * 2 + ah) / (ah * 2));
  } else {  // taller: bars above and below
    r.w = windowW;
    r.h = static_cast<int>((int64_t{windowW} * ah * 2 + aw) / (aw * 2));
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}
