// Evaluation of quantised key tracks at a time in 1/1024 of a frame. Each
// track keeps a one-key cache in the shared actor, so forward playback finds
// its key in one or two comparisons; a miss costs a binary search. A time
// before the first key or after the last gives that key.
#pragma once
#include "actor/actor.h"

/// out[0..2] at time; callers pass a single key's frame × 1024 for a one-key track.
void bEvalAnimTrack3(float* out, _TBAnimQuantisation3* quantisation, int keyCount, const _TBAnimKey3* keys, int time);
/// out[0..3], a quaternion interpolated along the shorter arc.
void bEvalAnimTrack4(float* out, _TBAnimQuantisation4* quantisation, int keyCount, const _TBAnimKey4* keys, int time);
/// Six weights and their target numbers: targets of either key fade in or out between them.
void baEvalAnimTrackTarget3(float* weights, unsigned char* targets, _TBAnimTrackTarget3* track, int time);

/// The whole frame a time lies in (division toward minus infinity).
inline int bAnimFrameOf(int time) { return time >= 0 ? time / 1024 : -static_cast<int>((-static_cast<long long>(time) + 1023) / 1024); }
/// The node pose of one track part at a time: a one-key track at its key's frame, nothing for an empty one.
bool bEvalNodeTrack3(float* out, _TBAnimQuantisation3* quantisation, int keyCount, const _TBAnimKey3* keys, int time);
bool bEvalNodeTrack4(float* out, _TBAnimQuantisation4* quantisation, int keyCount, const _TBAnimKey4* keys, int time);
