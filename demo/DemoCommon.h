// What the demo's showcase sections share: the demo's clock, its display
// context and the render states of flat 2D drawing.
#pragma once

class CFDisplayContext;

/// Frames since the demo mode was pushed; the first update makes it 1.
extern int demoFrame;

/// The display context of the demo mode (null before the mode is on the stack).
CFDisplayContext* demoContext();

/// 2D drawing over the whole frame: identity view, no culling, no depth test, blended.
void demoFlatStates();
