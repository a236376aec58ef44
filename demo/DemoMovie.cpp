// Movie: the opening movie of the demo disc plays full screen with its
// subtitles before the demo's first frame. The subtitle set comes from the
// media package through the resource registry; its text is drawn in the disc's
// font ("demofont" in the media package).
#include "demo/DemoMode.h"
#include "display/font.h"
#include "display/movie.h"
#include "display/subtitle.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

constexpr int kSubtitleGroup = 0x0D;
constexpr int kMaxText = 128;

// Turns an item's first data reference (big-endian UTF-16 inside the set's bytes) into the text to show.
int subtitleText(int, _TBSubtitleParams* params, void* context) {
  static unsigned short text[kMaxText];
  const _TBSubtitle* set = static_cast<const _TBSubtitle*>(context);
  const uint8_t* p = params->data[0];
  const uint8_t* end = set->bytes + set->size;
  if (!p) return 0;
  int n = 0;
  for (; n < kMaxText - 1 && end - p >= 2 && (p[0] || p[1]); p += 2) text[n++] = static_cast<unsigned short>(p[0] << 8 | p[1]);
  text[n] = 0;
  params->text = text;
  return 1;
}

void movieStart() {
  _TBPackageIndex* media = bkOpenPackage("media");
  _TBSubtitle* set = nullptr;
  if (media)
    set = reinterpret_cast<_TBSubtitle*>(
        bLoadResourceByCRC(media, bkStringLwrCRC("movie.uk", 0), EBRESTYPE_SUBTITLE, kSubtitleGroup));
  _TBFont* font = media ? bLoadFontByCRC(media, bkStringLwrCRC("demofont", 0)) : nullptr;
  if (set && font)
    bStartSubtitles(set, font, subtitleText, set);
  else
    bkPrintf("CDemoMode: the movie plays without subtitles (no set or no font in the media package)\n");
  // The movie plays through without reading the remotes, so the input script keeps its frames for the demo.
  char path[] = "MOVIES\\demo.thp";
  const int result = bdVideoPlayStream(path, BVIDEOFLAG_PLAY | BVIDEOFLAG_NOSKIP | BVIDEOFLAG_NOINPUT, nullptr,
                                       nullptr, 255, 0);
  bkPrintf("CDemoMode: movie played (%d frames, result %d)\n", bVideoFrameCount, result);
  bStopSubtitles();
  if (font) bDeleteFont(font);
  if (set) bDeleteResource(set);
  if (media) bkClosePackage(media);
}

}  // namespace

extern const DemoSection demoMovieSection = {"movie", movieStart, nullptr, nullptr, nullptr};
