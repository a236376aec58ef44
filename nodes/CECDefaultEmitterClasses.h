// The entity classes that sound and audio-stream emitters name: the header
// alone, no values. The emitters read their settings from their own records,
// and the record names the node class.
#pragma once
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTAUDIOSTREAMEMITTER = 7;
constexpr EFEntityClassId FENTCLASS_DEFAULTSOUNDEMITTER = 10;

inline constexpr TFEntityClassDescriptor fDefaultSoundEmitterDescriptor =
    fDescribeEntityClass("DefaultSoundEmitter", FENTCLASS_DEFAULTSOUNDEMITTER, nullptr, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultAudioStreamEmitterDescriptor =
    fDescribeEntityClass("DefaultAudioStreamEmitter", FENTCLASS_DEFAULTAUDIOSTREAMEMITTER, nullptr, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0);
