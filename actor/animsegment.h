// Posing an instance from a clip (directly, forced or blended) and the
// queries about clips: by name, by group, the first clip, what is playing,
// and conversions between a 0-1 position within a clip and its time.
#pragma once
#include "actor/actorinstance.h"

/// Poses the instance from the actor's first clip that holds time (start <= time <= end).
void baSetActorInstanceFrame(_TBActorInstance* instance, _TBActor* actor, unsigned int time);
/// Poses at start + (int)(position × (end − start)) of the segment.
void baSetAnimSegmentFrame(_TBActorInstance* instance, _TBActorAnimSegment* segment, float position);
/// Poses every node from whatever tracks the clip holds, whatever the node flags.
void baForceNodeInstanceFrame(_TBActorInstance* instance, _TBActor* actor, unsigned int time);
/// Moves every node's pose the fraction weight of the way to the clip's pose at time.
void baSetAnimBlendTargetValue(_TBActorInstance* instance, _TBActor* actor, unsigned int time, float weight);
/// The clip with the smallest start (the first among equals), its start in *startTime; null without clips.
_TBActorAnimSegment* baGetFirstFrame(_TBActor* actor, int* startTime);
/// The first clip with that name CRC; null when none.
_TBActorAnimSegment* baFindAnimSegmentByCRC(_TBActor* actor, unsigned int crc);
/// Member n of the first group with that CRC (negative n: a random member); null when n is not below its size.
_TBActorAnimSegment* baFindAnimSegmentOfTypeByCRC(_TBActor* actor, unsigned int groupCrc, int n);
/// 1 while the current queue slot is in use (its clip in *segment), else 0.
int baIsActorAnimPlaying(_TBActorInstance* instance, _TBActorAnimSegment** segment);
/// start + (int)(position × (end − start)).
int baAnimSegmentDeltaToFrame(_TBActorAnimSegment* segment, float position);
/// (time − start) ÷ (end − start); 0 for a clip whose end is its start.
float baAnimSegmentFrameToDelta(_TBActorAnimSegment* segment, int time);
