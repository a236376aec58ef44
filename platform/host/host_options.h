// The program's own options. The host parses and strips them from the command
// line; what is left (the program name and the name=value pieces) is the
// system's command line. Other host libraries read their settings from here.
#pragma once
#include <string>
#include <vector>

struct HostOptions {
  std::string discDir;        // --disc DIR: the directory that stands for the disc root
  bool headless = false;      // --headless: no window even when a display is there
  bool demo = false;          // --demo: start the engine's demo mode instead of the game
  int frames = 0;             // --frames N: quit after N frames (0: run until asked to quit)
  std::string captureDir;     // --capture DIR: write shown frames as PNG files there
  int captureEvery = 1;       // --capture-every K: capture every K-th frame
  std::string inputFile;      // --input FILE: an input script instead of live devices
  std::string nandDir;        // --nand DIR: the directory that stands for flash memory
  int nandRoomBlocks = -1;    // --nand-room BLOCKS FILES: the title's room on the flash memory (-1: default)
  int nandRoomFiles = -1;
  std::string audioOut;       // --audio-out FILE: write the mixed audio to a WAV file
  std::vector<std::string> settings;  // --sc KEY=VALUE: console settings (see platform/sc)
  // --resume-at PASS FRAMES PICTURES: what a restart of a repeatable run has already done (the input
  // script's read pass, the frames run, the pictures shown), so that the new process goes on from there.
  int resumePass = 0;
  int resumeFrames = 0;
  int resumePictures = 0;
  std::vector<std::string> systemArgs;  // the system's command line, program name first
  std::vector<std::string> programArgs;  // the whole command line as given (for a restart)
};

/// Parses argv into options. Returns false with a message in error on a bad option;
/// sets wantHelp for --help / -h. Unknown "--" options are errors; anything else goes
/// to the system's command line.
bool hostParseOptions(int argc, char** argv, HostOptions& out, std::string& error, bool& wantHelp);
/// Checks what the options name before start-up: the input script reads and parses. False with a message in error.
bool hostCheckOptions(const HostOptions& options, std::string& error);
/// Makes the capture folder and the audio file, once everything else was accepted, so that a refused start
/// leaves nothing behind. False with a message in error, and nothing made.
bool hostMakeOutputs(const HostOptions& options, std::string& error);
/// The command line for a restart: the one given, with --resume-at PASS FRAMES PICTURES in place of
/// any earlier one.
std::vector<std::string> hostRestartArgs(const std::vector<std::string>& given, int pass, int frames, int pictures);
/// The usage text printed by --help.
const char* hostUsage();

/// The options of this run (defaults until hostSetOptions is called).
const HostOptions& hostOptions();
/// Installs the options of this run (main at start-up; tests with their own values).
void hostSetOptions(const HostOptions& options);

/// The disc root: --disc, or the demo disc the build assembled.
std::string hostDiscDir();

/// The system's command line as argc/argv; pointers stay valid until hostSetOptions is called again.
int hostSystemArgc();
char** hostSystemArgv();
