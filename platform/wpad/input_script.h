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
//
// P is 0 to 3. Every port starts as "type none" with nothing held, the
// stick centred, both accelerations at rest and the pointer off; a reading
// keeps its value until a later frame changes it, and after the last frame
// the readings stay as they are. A "port" line before the first "frame" line,
// an unknown word, a number that is malformed or out of range, or a missing
// or extra word stops the load with a message naming the line.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/wpad/wpad_host.h"

struct HostInputScript {
  std::vector<int> frames;  // first read pass of each block, increasing
  std::vector<std::array<HostRemoteReading, HOST_REMOTE_PORTS>> states;  // readings from that pass on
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
