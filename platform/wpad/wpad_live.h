// Live remotes: SDL2 keyboard and mouse on port 0, game controllers on the
// ports they are given as they are plugged in. Inside the remotes host only.
#pragma once
#include <vector>

#include "platform/wpad/wpad_host.h"

/// Starts listening to SDL's events and opens game controllers as they appear.
void hostWpadLiveStart();
/// Stops listening and closes the game controllers.
void hostWpadLiveStop();
/// Appends the samples of the port since its last read (one every 5 ms, 1 to 10) to queue.
void hostWpadLiveFill(int port, std::vector<HostRemoteReading>& queue);
/// Switches the rumble of the game controller on that port.
void hostWpadLiveMotor(int port, bool on);
/// The nunchuk stick clamp last set through KPAD, in raw stick units.
void hostWpadStickClamp(int& min, int& max);
