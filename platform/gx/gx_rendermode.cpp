// The render modes the display chooses from: timing and frame-buffer
// geometry of NTSC, PAL (50 Hz), MPAL and EuRGB60, with and without
// anti-aliasing, and progressive NTSC.
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

namespace {
#define GX_SAMPLES_CENTRED {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}
// Three points for each pixel of a 2x2 block: the first two pixels share a triple, the last two
// mirror it across (x becomes 12 − x).
#define GX_SAMPLES_AA {{3, 2}, {9, 6}, {3, 10}, {3, 2}, {9, 6}, {3, 10}, {9, 2}, {3, 6}, {9, 10}, {9, 2}, {3, 6}, {9, 10}}
#define GX_DEFLICKER {8, 8, 10, 12, 10, 8, 8}
#define GX_AA_FILTER {4, 8, 12, 16, 12, 8, 4}
// Like the other two filters, the weights sum to 64, which keeps brightness; the zero outer taps
// leave out the neighbouring lines.
#define GX_NO_FILTER {0, 0, 21, 22, 21, 0, 0}
}  // namespace

GXRenderModeObj GXNtsc480IntDf = {VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0,
                                  GX_SAMPLES_CENTRED, GX_DEFLICKER};
// Anti-aliasing leaves fewer embedded rows, so the frame takes two passes: 2 · 242 = 484 rows
// cover the 480 lines with four to spare.
GXRenderModeObj GXNtsc480IntAa = {VI_TVMODE_NTSC_INT, 640, 242, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 1,
                                  GX_SAMPLES_AA, GX_AA_FILTER};
GXRenderModeObj GXNtsc480Prog = {VI_TVMODE_NTSC_PROG, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_SF, 0, 0,
                                 GX_SAMPLES_CENTRED, GX_NO_FILTER};
// The origins centre the picture in PAL's 720 by 574 area: (720 − 640) / 2 = 40 and (574 − 528) /
// 2 = 23.
GXRenderModeObj GXPal528IntDf = {VI_TVMODE_PAL_INT, 640, 528, 528, 40, 23, 640, 528, VI_XFBMODE_DF, 0, 0,
                                 GX_SAMPLES_CENTRED, GX_DEFLICKER};
// Two passes of 264 rows give 528, again four above the 524 lines shown, and (574 − 524) / 2 = 25.
GXRenderModeObj GXPal524IntAa = {VI_TVMODE_PAL_INT, 640, 264, 524, 40, 25, 640, 524, VI_XFBMODE_DF, 0, 1,
                                 GX_SAMPLES_AA, GX_AA_FILTER};
GXRenderModeObj GXMpal480IntDf = {VI_TVMODE_MPAL_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0,
                                  GX_SAMPLES_CENTRED, GX_DEFLICKER};
GXRenderModeObj GXMpal480IntAa = {VI_TVMODE_MPAL_INT, 640, 242, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 1,
                                  GX_SAMPLES_AA, GX_AA_FILTER};
GXRenderModeObj GXEurgb60Hz480IntDf = {VI_TVMODE_EURGB60_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0,
                                       GX_SAMPLES_CENTRED, GX_DEFLICKER};
GXRenderModeObj GXEurgb60Hz480IntAa = {VI_TVMODE_EURGB60_INT, 640, 242, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 1,
                                       GX_SAMPLES_AA, GX_AA_FILTER};
