// Input scripts: the readings of the four ports, frame by frame, for tests
// and replays (--input FILE). A text file, one statement a line; blank lines
// and everything after '#' are ignored; words are separated by blanks.
//
//   frame N                        the lines below apply from read pass N on
//                                  (N counts up strictly; 0 is the read at start-up,
//                                  then one pass a game frame)
//   port P type KIND               KIND: none, remote, nunchuk, classic, busy
//   port P buttons NAME...         buttons held, replacing the previous set: LEFT RIGHT UP
//                                  DOWN A B 1 2 PLUS MINUS HOME Z C, or the single word none
//   port P stick X Y               nunchuk stick as the remote reports it, -1..1, +Y forward
//   port P accel X Y Z             remote acceleration, g, -8..8 (at rest 0 -1 0)
//   port P nunchuk-accel X Y Z     nunchuk acceleration, g, -8..8
//   port P pointer X Y             pointer on screen, -1..1, +Y down
//   port P pointer off             pointer not seen
//   port P distance D              metres to the sensor bar while the pointer is seen, 0..10
//   console reset                  the console's reset button is pressed at this pass
//   drive STATE                    the disc drive reports STATE from this pass on: cover-open,
//                                  no-disk, wrong-disk, retry, fatal-error, or ready (no fault)
//
// P is 0 to 3. Every port starts as "type none" with nothing held, the
// stick centred, both accelerations at rest, the pointer off at 2 metres; a reading
// keeps its value until a later frame changes it, and after the last frame
// the readings stay as they are. The console and drive lines are events: each
// happens once, when its frame's pass is read. A "port", "console" or "drive"
// line before the first "frame" line,
// an unknown word, a number that is malformed or out of range, or a missing
// or extra word stops the load with a message naming the line.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wpad/wpad_host.h"

/// What happens to the console at a read pass, besides the readings.
struct HostInputScriptEvent {
  enum Kind { reset, drive } kind;
  int32_t driveStatus;  // DVD_STATE_* for drive; DVD_STATE_END for ready
};

struct HostInputScript {
  std::vector<int> frames;  // first read pass of each block, increasing
  std::vector<std::array<HostRemoteReading, HOST_REMOTE_PORTS>> states;  // readings from that pass on
  std::vector<std::vector<HostInputScriptEvent>> events;  // of each block, in the script's order
};

/// Parses a script; false with "NAME line L: …" in error.
bool hostParseInputScript(const std::string& text, const std::string& name, HostInputScript& out,
                          std::string& error);
/// Reads a script file whole (at most 64 MB); false with "PATH: …" in error.
bool hostReadInputScriptFile(const std::string& path, std::string& text, std::string& error);
/// Reads and parses a script file, as the program checks it before start-up; false with the message in error.
bool hostCheckInputScript(const std::string& path, std::string& error);
/// The readings for a read pass: those of the last block starting at or before it, or the initial ones.
std::array<HostRemoteReading, HOST_REMOTE_PORTS> hostInputScriptAt(const HostInputScript& script, int pass);
/// The events of the block starting exactly at the pass (none otherwise).
const std::vector<HostInputScriptEvent>* hostInputScriptEventsAt(const HostInputScript& script, int pass);
