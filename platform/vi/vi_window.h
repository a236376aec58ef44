// Where the TV picture sits in the window: the console's aspect setting (4:3 or 16:9) kept whatever the
// window's shape, with black bars on the long sides.
#pragma once

struct HostViRect {
  int x = 0, y = 0, w = 0, h = 0;
};

/// The largest rectangle of the TV's aspect (16:9 when wide, else 4:3) centred in a window of
/// windowW × windowH; empty for an empty window.
HostViRect hostViPictureRect(int windowW, int windowH, bool wide);
