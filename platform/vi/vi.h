// The console's video interface: TV modes of 50 and 60 Hz, the vertical
// retrace, black output and the external frame buffer shown at the next
// retrace. The host shows frames in an SDL2 window or, headless, writes them
// to PNG files when asked (--capture DIR, --capture-every K).
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

// TV formats as VIGetTvFormat reports them.
enum { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };
// Scan modes; a TV mode is format × 4 + scan mode.
enum { VI_INTERLACE = 0, VI_NON_INTERLACE = 1, VI_PROGRESSIVE = 2 };
enum VITVMode {
  VI_TVMODE_NTSC_INT = 0,
  VI_TVMODE_NTSC_DS = 1,
  VI_TVMODE_NTSC_PROG = 2,
  VI_TVMODE_PAL_INT = 4,
  VI_TVMODE_PAL_DS = 5,
  VI_TVMODE_MPAL_INT = 8,
  VI_TVMODE_MPAL_DS = 9,
  VI_TVMODE_EURGB60_INT = 20,
  VI_TVMODE_EURGB60_DS = 21,
  VI_TVMODE_EURGB60_PROG = 22,
};
enum { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };
enum { VI_FIELD_BELOW = 0, VI_FIELD_ABOVE = 1 };

typedef void (*VIRetraceCallback)(uint32_t retraceCount);

void VIInit();
/// Takes the mode's timing and picture geometry; they take effect at VIFlush.
void VIConfigure(const GXRenderModeObj* mode);
/// Latches the configuration, the frame buffer and the black switch, and shows the picture.
void VIFlush();
/// Waits for the next vertical retrace (50 or 60 a second).
void VIWaitForRetrace();
void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetCurrentFrameBuffer();
/// Holds the output black (1) or shows the frame buffer (0), from the next VIFlush.
void VISetBlack(int black);
/// Lets the console dim the picture after a while without input (1) or not (0); the host never dims, it
/// only keeps the setting.
void VIEnableDimming(int enable);
/// VI_NTSC, VI_PAL, VI_MPAL or VI_EURGB60: the console's TV format.
uint32_t VIGetTvFormat();
/// 1 when a digital AV cable is connected (progressive scan possible).
uint32_t VIGetDTVStatus();
uint32_t VIGetRetraceCount();
/// The field shown at the next retrace: VI_FIELD_ABOVE or VI_FIELD_BELOW.
uint32_t VIGetNextField();
/// Installs the callback run after each retrace; returns the previous one.
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
