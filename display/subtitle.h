// Timed subtitles over full-motion video: "SUBT" resources hold items with a
// start time, a duration, an optional colour and two data references; the
// movie player calls bVideoUpdateSubtitles once a frame, which starts due
// items, asks the run's callback what to show and draws it over a box.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;
struct _TBFont;

struct _TBSubtitleItem {
  float startTime;  // milliseconds from the start of the run
  float duration;   // milliseconds
  uint8_t colour[4];  // red, green, blue, alpha; alpha 0: no colour of its own
  const uint8_t* data[2];  // the two data references, null for none
};

/// A loaded "SUBT" resource decoded into native items (always a copy of its entry, so always freed).
struct _TBSubtitle {
  _TBResourceInfo resource;  // package word, group, type 16, name CRC
  int32_t count;
  _TBSubtitleItem* items;  // count items
  uint8_t* bytes;          // the entry's bytes the references point into
  uint32_t size;
};

struct _TBSubtitleParams {
  float startTime;
  const uint8_t* data[2];
  const unsigned short* text;  // filled in by the callback
};

typedef int (*TBSubtitleCallback)(int reason, _TBSubtitleParams* params, void* context);

extern int bSubtitlesEnabled;
extern _TBSubtitle* bSubtitles;
extern _TBSubtitleItem* bSubtitleNext;
extern int bSubtitleIndex;
extern const _TBFont* bSubtitleFont;
extern TBSubtitleCallback bSubtitleCallback;
extern void* bSubtitleCBContext;
extern float bSubtitlesTimeElapsed;
extern float bSubtitleItemTimeRemaining;
extern uint8_t bSubtitleColour[4];
extern _TBSubtitleParams bSubtitleParams;
extern float bSubtitleRectX, bSubtitleRectY, bSubtitleRectW, bSubtitleRectH;
extern uint8_t bSubtitleRectColour[4];
extern uint8_t bSubtitleDefaultColour[4];
extern int bSubtitlePersistentColour;

/// Decodes a "SUBT" entry's bytes (copied) into a subtitle record; null (with a log line) when they are bad.
_TBSubtitle* bDecodeSubtitle(const uint8_t* bytes, uint32_t size);
/// The "SUBT" loader: the entry with that name CRC, or null.
_TBSubtitle* bLoadSubtitleByCRC(_TBPackageIndex* package, unsigned int crc);
/// Frees the record (a decoded copy, even when its entry lies in a package image).
void bDeleteSubtitle(_TBSubtitle* subtitle);
/// Starts a run of the record's items (a null font draws only the box, a null callback shows nothing); 0 without a record.
int bStartSubtitles(_TBSubtitle* subtitle, const _TBFont* font, TBSubtitleCallback callback, void* context);
/// Ends the run.
void bStopSubtitles();
/// One movie frame's update, dt in milliseconds since the previous; 0 when subtitles are off, else 1.
int bVideoUpdateSubtitles(float elapsedMilliseconds, void* unused);
