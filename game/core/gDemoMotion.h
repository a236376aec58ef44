// What the game lends the demo's input section: port 0's motion controller,
// whose swipes and strikes are logged, and a game controller on port 0 whose
// rumble a strike sets off.
#pragma once

/// Fills the demo's hooks (with --demo, before the demo mode is pushed).
void gLendDemoMotion();
