// Host controls of the video interface: where frames go (window, PNG files or
// nowhere), the pace of retraces, and injected console facts for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// No window even when a display is there (--headless). Read at VIInit; set before it.
void hostViSetHeadless(bool headless);
/// Write every every-th shown frame as "frame%05d.png" into dir (--capture, --capture-every); "" for none.
void hostViSetCapture(const std::string& dir, int every);
/// Retraces at the TV's pace in real time (default with a window) or at once (headless default).
void hostViSetRealTimeRetrace(bool realTime);
/// The TV format VIGetTvFormat reports (default from the console settings: NTSC).
void hostViSetTvFormat(uint32_t format);
/// Whether a digital AV cable is reported connected (default not).
void hostViSetDTVStatus(bool connected);
/// Back to the defaults (tests): no window, no capture, NTSC, no cable, nothing shown.
void hostViReset();
/// Closes the window (at host shutdown, before SDL goes down).
void hostViShutdown();

/// The last VIEnableDimming setting (0 until it is called).
int hostViDimmingEnabled();
/// True while the output is held black.
bool hostViIsBlack();
/// Frames shown so far (a new frame buffer latched by VIFlush while not black).
int hostViShownFrames();
/// The picture last shown, as RGB bytes of width × height (640 by 480, or 574 in PAL).
const std::vector<uint8_t>& hostViPicture(int* width, int* height);
