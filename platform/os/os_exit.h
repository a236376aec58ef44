// How the program ends: its exit statuses, and the failures a headless run
// with --frames ends with a status of its own for. Such a run goes on to its
// last frame; the status then says what went wrong, and the last line why.
#pragma once

/// The program's exit statuses (--help lists them).
enum HostExitStatus {
  HOST_EXIT_OK = 0,         // the run ended in order
  HOST_EXIT_STOPPED = 1,    // the program stopped on a panic
  HOST_EXIT_REFUSED = 2,    // refused at start: a bad option, input script, capture folder or audio file
  HOST_EXIT_NO_DISC = 3,    // no disc at --disc, or (headless, --frames) nothing on it could be read
  HOST_EXIT_NO_WORLD = 4,   // (headless, --frames) a world could not be loaded at all
  HOST_EXIT_OUTPUT = 5,     // (headless, --frames) writing --capture or --audio-out failed
};

/// Records a failure of the run (status HOST_EXIT_NO_DISC and above; the text without a newline; the first of
/// each status is kept). The run goes on; a headless run with --frames ends with the lowest status recorded.
void hostOsFailRun(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Registers a check to run once the program has ended in order, before its status is chosen (a count of
/// the frames lost, say, or whether anything was read at all). At most 8; the same one twice counts once.
void hostOsAtOrderedEnd(void (*check)());
/// At the ordered end: runs the checks and, in a headless run with --frames, writes a line "game: TEXT" for each
/// failure recorded to stderr, the one whose status is returned last; else HOST_EXIT_OK.
int hostOsOrderedEndStatus();
/// Forgets the failures and checks (tests).
void hostOsClearRunFailures();
